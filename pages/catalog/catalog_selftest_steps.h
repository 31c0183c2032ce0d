#pragma once

#include "motors/catalog/catalog_records.h"
#include "project/motor_file_data.h"

#include <QString>

#include <functional>
#include <vector>

namespace thlm {

class MotorCatalogDialog;

// Steps the command-line self-tests take through the catalogue without a user.

// The id of the first motor with exactly this manufacturer and designation; empty when none.
QString findCatalogueMotorId(const std::vector<CatalogMotor>& motors, const QString& manufacturer,
                             const QString& designation);

// Searches, selects the motor and chooses its current curve, as a user would; the motor file
// chosen, or an empty one when the motor is not listed or has no curve to choose.
MotorFileData chooseCatalogueMotor(MotorCatalogDialog& dialog, const QString& searchText, const QString& motorId);

// A scripted answer to the catalogue dialog, run in place of exec(): it gives the dialog's result.
using CatalogDialogAnswer = std::function<int(MotorCatalogDialog&)>;

// Searches "C6-5", selects the motor by id and chooses it.
CatalogDialogAnswer chooseMotorAnswer(const QString& motorId);
// Cancels the dialog.
CatalogDialogAnswer cancelCatalogAnswer();

}  // namespace thlm
