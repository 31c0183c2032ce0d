#pragma once

// The project JSON body: the one object that holds every input of a project. The same body is the
// "project" member of a project file and the payload of a project-history row.
//
// The top level is flat: 96 liquid-engine members written always, then the engine type, the nested
// "solid", "hybrid" and "flight" sections, "projectPurpose" and "keptResults", written only when
// they matter. A given record always gives the same body, so callers may compare bodies to tell
// whether two records hold the same inputs.

#include "project/project_data.h"

#include <QJsonObject>

namespace thlm {

QJsonObject projectToJson(const ProjectData& project);

// The most JSON values (numbers, texts, flags, nulls, arrays and objects, nested ones included) a
// project file or history row may hold. The readers turn each value into records and problem texts
// of several hundred bytes, so this bounds the memory a damaged or hostile file can take; the
// writers refuse a project above it, so that every saved project opens again.
inline constexpr qsizetype kProjectMaxJsonValues = 2'000'000;

// Whether `value` holds at most `limit` values, itself included; the walk stops once past it.
bool jsonValueCountWithin(const QJsonValue& value, qsizetype limit);

// Reads leniently over the default project: a flat member of the wrong type keeps its default and
// a member the reader does not know is dropped, both without a report. The engine type is kept as
// read when not recognized; problems of "projectPurpose", "keptResults" and of the nested sections
// go to the record's problem lists. Never fails.
ProjectData projectFromJson(const QJsonObject& body);

// Whether the object holds at least one member the body reader knows: a flat liquid-engine member,
// "engineType", "solid", "hybrid", "flight", "projectPurpose" or "keptResults".
bool hasProjectBodyMember(const QJsonObject& object);

}  // namespace thlm
