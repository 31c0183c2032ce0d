#pragma once

#include "project/motor_file_data.h"

#include <QString>

namespace thlm {

struct MotorCatalog;

// Picks a flyable H or I motor of 29 or 38 mm for an example vehicle: the first, in catalogue
// order, whose loadable data file gives a clean curve with a total impulse inside its class
// (H 160 to 320 N·s, I 320 to 640 N·s, both ends included). Failing that, the first clean curve
// found at all, with outsideClass set and the impulse named in the note. False, with motor and
// note untouched, when no motor qualifies.
bool exampleCatalogueMotor(MotorFileData& motor, QString& note, bool& outsideClass);
// The same over any catalogue; the one above walks the built-in catalogue.
bool exampleCatalogueMotor(const MotorCatalog& catalog, MotorFileData& motor, QString& note, bool& outsideClass);

} // namespace thlm
