#pragma once

#include "app/modekit/cli_context.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace thlm {

struct EngineSolveResult;

// --vehicle-first-selftest [dir]: a vehicle-flight project on a real window, from the fresh project
// to its kept records and its project file, and the motor-design examples solved before and after
// it, one line per check; pictures at 1280 x 800 when a folder is given. Returns the exit code.
int runVehicleFirstSelftest(const QString& outputDirectory);
int runVehicleFirstSelftestMode(const CliContext& context);

// The members of the two results' "flight" JSON objects that differ: the first's keys in order
// (a key the second lacks counts as differing), then the keys only the second has, each followed
// by " (only in the second)". Empty exactly when the two flights are equal.
QList<QString> flightFieldDifferences(const EngineSolveResult& first, const EngineSolveResult& second);

// The given keys that the object holds, in the order given.
QList<QString> presentKeys(const QList<QString>& keys, const QJsonObject& object);

}  // namespace thlm
