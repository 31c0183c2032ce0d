/*
 * Plays the part of a user at the catalogue dialog: finds a motor id, then searches, selects and
 * chooses, either at once or as a callable run later in place of exec().
 */
#include "pages/catalog/catalog_selftest_steps.h"

#include "pages/catalog/motor_catalog_dialog.h"

#include <algorithm>

namespace thlm {

QString findCatalogueMotorId(const std::vector<CatalogMotor>& motors, const QString& manufacturer,
                             const QString& designation)
{
    const auto it = std::find_if(motors.begin(), motors.end(), [&](const CatalogMotor& m) {
        return m.manufacturer == manufacturer && m.designation == designation;
    });
    return it == motors.end() ? QString() : it->motorId;
}

MotorFileData chooseCatalogueMotor(MotorCatalogDialog& dialog, const QString& searchText, const QString& motorId)
{
    dialog.setSearchText(searchText);
    if (!dialog.selectMotor(motorId) || !dialog.canChoose())
        return {};
    dialog.choose();
    return dialog.chosenFile;
}

CatalogDialogAnswer chooseMotorAnswer(const QString& motorId)
{
    // Captured by value, because the callable may outlive this function's argument. If the motor
    // cannot be selected, nothing is chosen and the dialog's result stays as it was.
    return [motorId](MotorCatalogDialog& dialog) {
        dialog.setSearchText(QStringLiteral("C6-5"));
        if (dialog.selectMotor(motorId))
            dialog.choose();
        return dialog.result();
    };
}

CatalogDialogAnswer cancelCatalogAnswer()
{
    return [](MotorCatalogDialog& dialog) {
        dialog.reject();
        return dialog.result();
    };
}

}  // namespace thlm
