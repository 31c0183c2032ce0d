// The run strip and the mesh estimate on Motor CFD describe the engine of the project the window
// holds, however it came there: a new solid or hybrid project, or an engine type switched on
// Define, read as in a new window that opened the same project from its saved file. The strip had
// gone on describing the default liquid engine after both.

#include "app/window/main_window.h"
#include "app/window/project_document.h"
#include "pages/flowfield/flowfield_pages.h"
#include "project/project_file.h"
#include "project/project_json.h"
#include "tests/app/window/compared_windows.h"
#include "tests/support/test_environment.h"
#include "tests/support/unit_system_scope.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>

using namespace thlm;

namespace {

using test::closeWindow;
using test::dataDir;
using test::kHybridExample;
using test::removeRecoveryFiles;

QString unitKey(EngineeringUnitSystem units)
{
    return units == EngineeringUnitSystem::Si ? QStringLiteral("si") : QStringLiteral("us_customary");
}

// A window as a first start gives it, in the units of the settings: the default liquid engine,
// with no project of an earlier test reopened.
std::unique_ptr<MainWindow> startWindow()
{
    QDir().mkpath(dataDir());
    qApp->setStyleSheet(QString());
    auto window = std::make_unique<MainWindow>(dataDir() + QStringLiteral("/projects.sqlite3"));
    // The motor chooser of a new vehicle project is closed with nothing chosen.
    window->motorCatalogDialogHook = [](MotorCatalogDialog&) { return 0; };
    window->resize(1280, 800);
    window->show();
    QApplication::processEvents();
    return window;
}

// Define › Engine › the engine-type button, pressed as the user does.
void pressEngineType(MainWindow& w, const char* key)
{
    for (QPushButton* button : w.engineTypeButtons)
        if (button->property("engineTypeKey").toString() == QLatin1String(key)) {
            button->click();
            return;
        }
    FAIL() << "no engine-type button " << key;
}

void newOfKind(MainWindow& w, MainWindow::NewProjectKind kind) { w.testNewProject(true, kind, QMessageBox::Discard); }

// The recovery copy of the hybrid example, restored as at the start after a crash.
void restoreHybridCopy(MainWindow& w)
{
    QFile resource(kHybridExample);
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    const ProjectData body = projectFromJson(QJsonDocument::fromJson(resource.readAll()).object());
    QString error;
    ASSERT_TRUE(writeProjectFile(w.recoveryFilePath(), currentProjectDocument(body, w.engineeringUnitSystem, {}),
                                 QStringLiteral("test"), error))
        << qPrintable(error);
    w.testRestoreRecoveryCopy(w.storedCustomPropellants);
}

// Edit › Engineering Settings, the other unit system chosen and accepted.
void switchUnits(MainWindow& w)
{
    const EngineeringUnitSystem other =
        w.engineeringUnitSystem == EngineeringUnitSystem::Si ? EngineeringUnitSystem::UsCustomary : EngineeringUnitSystem::Si;
    // The dialog is answered once it waits; anything else that waits is turned away.
    QTimer::singleShot(0, [other]() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        auto* units = dialog ? dialog->findChild<QComboBox*>(QStringLiteral("unitSystemCombo")) : nullptr;
        if (!units) {
            ADD_FAILURE() << "no Engineering Settings dialog with its unit choice";
            if (dialog)
                dialog->reject();
            return;
        }
        units->setCurrentIndex(units->findData(unitKey(other)));
        dialog->accept();
    });
    w.openEngineeringSettingsDialog();
    ASSERT_EQ(w.engineeringUnitSystem, other);
}

struct StripPath {
    const char* name;
    EngineeringUnitSystem units;
    std::function<void(MainWindow&)> run;
    // The words the engine line names the engine by.
    std::function<QString(const ProjectData&)> engineWords;
};

void PrintTo(const StripPath& p, std::ostream* os) { *os << p.name; }

QString motorWords(const ProjectData& p)
{
    return p.engineType == EngineType::Solid ? QStringLiteral("<b>solid motor, ") : QStringLiteral("<b>hybrid motor, ");
}

QString liquidWords(const ProjectData& p) { return QStringLiteral("<b>%1/%2</b>").arg(p.oxidizer, p.fuel); }

const StripPath kPaths[] = {
    {"NewSolid", EngineeringUnitSystem::UsCustomary, [](MainWindow& w) { newOfKind(w, MainWindow::SolidMotor); },
     motorWords},
    {"NewHybrid", EngineeringUnitSystem::Si, [](MainWindow& w) { newOfKind(w, MainWindow::HybridMotor); }, motorWords},
    {"LiquidToSolid", EngineeringUnitSystem::Si, [](MainWindow& w) { pressEngineType(w, "solid"); }, motorWords},
    {"LiquidToHybrid", EngineeringUnitSystem::UsCustomary, [](MainWindow& w) { pressEngineType(w, "hybrid"); },
     motorWords},
    {"SolidBackToLiquidUs", EngineeringUnitSystem::UsCustomary,
     [](MainWindow& w) {
         pressEngineType(w, "solid");
         pressEngineType(w, "liquid");
     },
     liquidWords},
    {"SolidBackToLiquidSi", EngineeringUnitSystem::Si,
     [](MainWindow& w) {
         pressEngineType(w, "solid");
         pressEngineType(w, "liquid");
     },
     liquidWords},
    {"NewHybridBackToLiquidUs", EngineeringUnitSystem::UsCustomary,
     [](MainWindow& w) {
         newOfKind(w, MainWindow::HybridMotor);
         pressEngineType(w, "liquid");
     },
     liquidWords},
    {"NewHybridBackToLiquidSi", EngineeringUnitSystem::Si,
     [](MainWindow& w) {
         newOfKind(w, MainWindow::HybridMotor);
         pressEngineType(w, "liquid");
     },
     liquidWords},
    {"NewSolidToHybrid", EngineeringUnitSystem::Si,
     [](MainWindow& w) {
         newOfKind(w, MainWindow::SolidMotor);
         pressEngineType(w, "hybrid");
     },
     motorWords},
    {"HybridExampleToSolid", EngineeringUnitSystem::UsCustomary,
     [](MainWindow& w) {
         w.openExample(kHybridExample);
         pressEngineType(w, "solid");
     },
     motorWords},
    {"HybridExampleToLiquid", EngineeringUnitSystem::Si,
     [](MainWindow& w) {
         w.openExample(kHybridExample);
         pressEngineType(w, "liquid");
     },
     liquidWords},
    {"NewVehicleProject", EngineeringUnitSystem::UsCustomary, [](MainWindow& w) { w.newVehicleProject(); }, motorWords},
    {"HybridRecoveryCopy", EngineeringUnitSystem::Si, restoreHybridCopy, motorWords},
    {"UnitsSwitchedToSi", EngineeringUnitSystem::UsCustomary, switchUnits, liquidWords},
    {"UnitsSwitchedToUs", EngineeringUnitSystem::Si, switchUnits, liquidWords},
};

// The run strip's five lines and the mesh estimate's report.
struct StripTexts {
    QString engine, mesh, backend, readiness, state, preflight;
};

StripTexts stripTexts(const MainWindow& w)
{
    const FlowfieldPages& f = *w.flowfieldPage;
    return {f.stripEngine->text(),    f.stripMesh->text(),  f.stripBackend->text(),
            f.stripReadiness->text(), f.stripState->text(), f.meshPreflightText->toPlainText()};
}

void expectSame(const StripTexts& seen, const StripTexts& wanted, const char* against)
{
    SCOPED_TRACE(against);
    EXPECT_EQ(seen.engine, wanted.engine);
    EXPECT_EQ(seen.mesh, wanted.mesh);
    EXPECT_EQ(seen.backend, wanted.backend);
    EXPECT_EQ(seen.readiness, wanted.readiness);
    EXPECT_EQ(seen.state, wanted.state);
    EXPECT_EQ(seen.preflight, wanted.preflight);
}

// With THLM_CAPTURE_DIR set, Motor CFD as the user meets it, to look at.
void captureMotorCfd(MainWindow& w, const QString& which)
{
    const QString dir = qEnvironmentVariable("THLM_CAPTURE_DIR");
    if (dir.isEmpty())
        return;
    w.showCfdPage(QStringLiteral("Nozzle and plume"));
    QApplication::processEvents();
    const QString path = QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->value_param());
    w.grab().save(QStringLiteral("%1/strip-%2-%3.png").arg(dir, path, which));
}

class MotorCfdStrip : public ::testing::TestWithParam<StripPath> {
protected:
    void SetUp() override
    {
        QSettings settings(QStringLiteral("Kavrix"), QStringLiteral("Loomwright"));
        settings.clear();
        settings.setValue(QStringLiteral("preferences/reopenLastProjectOnLaunch"), false);
        settings.setValue(QStringLiteral("engineering/engineeringUnitSystem"), unitKey(GetParam().units));
        removeRecoveryFiles();
        units_ = std::make_unique<UnitSystemScope>(GetParam().units);
    }
    void TearDown() override
    {
        removeRecoveryFiles();
        QFile::remove(savedPath());
        QSettings(QStringLiteral("Kavrix"), QStringLiteral("Loomwright")).clear();
        units_.reset();
    }
    static QString savedPath() { return dataDir() + QStringLiteral("/strip_path.kvrproj"); }

private:
    std::unique_ptr<UnitSystemScope> units_;
};

TEST_P(MotorCfdStrip, DescribesTheEngineAsAWindowThatOpenedItsSavedFile)
{
    const StripPath& path = GetParam();
    auto window = startWindow();
    ASSERT_EQ(window->project.engineType, EngineType::Liquid);
    path.run(*window);
    window->presetSaveAnswerSet = false;
    const StripTexts afterPath = stripTexts(*window);
    EXPECT_TRUE(afterPath.engine.contains(path.engineWords(window->project))) << qPrintable(afterPath.engine);

    // The page's own refresh finds nothing to change: the strip was current.
    window->updateFlowfieldMeshEstimate();
    expectSame(afterPath, stripTexts(*window), "the page's own refresh");

    // Saved as Save As saves it, then opened in a new window.
    window->readProjectFromUi();
    QString error;
    ASSERT_TRUE(writeProjectFile(savedPath(),
                                 currentProjectDocument(window->project, window->engineeringUnitSystem,
                                                        window->storedCustomPropellants),
                                 QStringLiteral("test"), error))
        << qPrintable(error);
    captureMotorCfd(*window, QStringLiteral("path"));
    closeWindow(window);

    auto opened = startWindow();
    opened->openProjectFile(savedPath());
    expectSame(afterPath, stripTexts(*opened), "a new window that opened the saved file");
    captureMotorCfd(*opened, QStringLiteral("opened"));
    closeWindow(opened);
}

INSTANTIATE_TEST_SUITE_P(Paths, MotorCfdStrip, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<StripPath>& info) { return std::string(info.param.name); });

}  // namespace
