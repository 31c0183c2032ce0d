// The window's way into the commercial motor catalogue: the dialog, run for one choice, and the
// folder of its listing cache.
#include "app/window/main_window.h"

#include "motors/catalog/catalog_records.h"
#include "motors/catalog/catalog_transport.h"
#include "pages/catalog/motor_catalog_dialog.h"

#include <QDir>
#include <QFileInfo>

namespace thlm {

QString MainWindow::motorCatalogCacheDirectory() const
{
    return QFileInfo(repository.databasePath()).absoluteDir().absolutePath() + QStringLiteral("/motor_catalog");
}

void MainWindow::browseCommercialMotorsFromUi(bool sustainer)
{
    MotorCatalogDialog dialog(motorCatalogCacheDirectory(), networkMotorCatalogTransport(), this);
    dialog.setWindowTitle(sustainer ? QStringLiteral("Commercial motors: the sustainer's motor")
                                    : QStringLiteral("Commercial motors"));
    const int result = motorCatalogDialogHook ? motorCatalogDialogHook(dialog) : dialog.exec();
    // Result 2 asks for a motor file of the user's own.
    if (result == 2) {
        importMotorFileFromUi(sustainer);
        return;
    }
    if (result != QDialog::Accepted || dialog.chosenFile.timeS.empty())
        return;
    const MotorFileSource& source = dialog.chosenFile.source;
    useMotorFile(dialog.chosenFile, sustainer);
    setStatus(QStringLiteral("%1 %2 chosen (%3, %4). Solve to fly it.")
                  .arg(source.manufacturer, source.designation, catalogDataSourceText(source.dataSource),
                       catalogLicenseText(source.license)));
}

}  // namespace thlm
