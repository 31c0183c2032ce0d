#pragma once

// The inputs a kept result records: what the project solved from, without the records it keeps.

#include <QJsonObject>

namespace thlm {

struct ProjectData;

// The project body without its kept results and without the flight's kept wind-tunnel solves,
// otherwise unchanged.
QJsonObject keptInputsOf(const ProjectData& project);

}  // namespace thlm
