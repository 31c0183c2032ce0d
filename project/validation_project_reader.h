#pragma once

// Reads the short project objects of reference cases and test fixtures: the default project with
// only the values that differ. Stricter about names than the body reader: the first key it does not
// know stops reading and is handed back as the error.

#include "project/project_data.h"

#include <QJsonObject>
#include <QString>

namespace thlm {

// Resets project to the default project, then applies the members in the object's key order. True
// when every key was accepted; false at the first key that was not, with error set to that key
// exactly and project holding what was read before it. Values of the wrong JSON type keep the
// default without a report; the section readers' problems stay in the record.
bool validationProjectFromJson(const QJsonObject& object, ProjectData& project, QString& error);

}  // namespace thlm
