// The window's way into the catalogue: the cache folder beside the database, and a choice that
// becomes the flight's motor file.

#include "app/window/main_window.h"
#include "motors/catalog/catalog_bundle.h"
#include "pages/catalog/catalog_selftest_steps.h"
#include "pages/catalog/motor_catalog_dialog.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace thlm {
namespace {

const QString kC6 = QStringLiteral("5f4294d20002310000000015");

std::unique_ptr<MainWindow> windowIn(const QTemporaryDir& dir)
{
    QDir().mkpath(dir.filePath(QStringLiteral(".thlm_native")));
    return std::make_unique<MainWindow>(dir.filePath(QStringLiteral(".thlm_native/projects.sqlite3")));
}

TEST(MainWindowCatalog, CacheFolderBesideTheDatabase)
{
    QTemporaryDir dir;
    auto window = windowIn(dir);
    EXPECT_EQ(window->motorCatalogCacheDirectory(),
              QDir(dir.path()).absolutePath() + QStringLiteral("/.thlm_native/motor_catalog"));
    EXPECT_FALSE(QDir(window->motorCatalogCacheDirectory()).exists());  // made only when a listing is kept
    window->projectModified = false;
}

TEST(MainWindowCatalog, AChoiceBecomesTheFlightsMotorFileOrTheSustainers)
{
    QTemporaryDir dir;
    auto window = windowIn(dir);
    QString title;
    window->motorCatalogDialogHook = [&](MotorCatalogDialog& d) {
        title = d.windowTitle();
        return chooseMotorAnswer(kC6)(d);
    };
    window->browseCommercialMotorsFromUi(false);
    EXPECT_EQ(title, QStringLiteral("Commercial motors"));
    EXPECT_EQ(window->project.flight.motorFile.source.motorId, kC6);
    EXPECT_EQ(window->project.flight.motorSource, FlightMotorSource::File);
    EXPECT_EQ(window->statusLabel->text(),
              QStringLiteral("Estes Industries C6 chosen (origin not stated, ISC licence of the thrustcurve-db 3.0.4 "
                             "package). Solve to fly it."));

    window->project.flight.motorFile = MotorFileData{};
    window->project.flight.motorSource = FlightMotorSource::Project;
    window->applyFlightToUi();  // a choice reads the Flight tab first
    window->browseCommercialMotorsFromUi(true);
    EXPECT_EQ(title, QStringLiteral("Commercial motors: the sustainer's motor"));
    EXPECT_EQ(window->project.flight.stage2.motor.source.motorId, kC6);
    EXPECT_TRUE(window->project.flight.motorFile.timeS.empty());
    EXPECT_EQ(window->project.flight.motorSource, FlightMotorSource::Project);

    // Cancel and the import answer change nothing.
    window->project.flight.stage2.motor = MotorFileData{};
    window->applyFlightToUi();
    window->motorCatalogDialogHook = cancelCatalogAnswer();
    window->browseCommercialMotorsFromUi(false);
    // The import answer asks for a file of the user's own; cancelling that changes nothing either.
    QStringList asked;
    window->importFileDialogHook = [&asked](const QString& caption, const QString&, const QString&) {
        asked << caption;
        return QString();
    };
    window->motorCatalogDialogHook = [](MotorCatalogDialog&) { return 2; };
    window->browseCommercialMotorsFromUi(false);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Import motor file")});
    EXPECT_TRUE(window->project.flight.motorFile.timeS.empty());
    EXPECT_TRUE(window->project.flight.stage2.motor.timeS.empty());
    window->projectModified = false;
}

}  // namespace
}  // namespace thlm
