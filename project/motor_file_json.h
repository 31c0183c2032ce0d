#pragma once

#include "project/motor_file_data.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

namespace thlm {

// The object "flight.motorFile" of a project: the whole record, curve included, in SI units.
QJsonObject motorFileToJson(const MotorFileData& file);

// Reads "flight.motorFile" strictly: unknown keys and values of the wrong type are appended to
// errors as sentences with dotted paths, and reading goes on so that every error is reported.
MotorFileData motorFileFromJson(const QJsonValue& value, QStringList& errors);

}  // namespace thlm
