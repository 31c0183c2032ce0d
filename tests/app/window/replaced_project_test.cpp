// A project that replaces another leaves nothing of the one before on the pages: after project A
// is solved and worked on with the Flight tools, and B replaces it, every page and section reads
// as in a new window that opened B first.

#include "app/window/main_window.h"
#include "app/window/project_document.h"
#include "pages/compare/compare_pages.h"
#include "pages/compare/compare_panel.h"
#include "pages/flight/flight_pages.h"
#include "project/project_file.h"
#include "project/project_json.h"
#include "tests/app/window/catalogue_vehicle.h"
#include "tests/app/window/compared_windows.h"
#include "tests/app/window/window_texts.h"
#include "tests/support/unit_system_scope.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QSettings>
#include <QStackedWidget>
#include <QTabWidget>

#include <functional>
#include <memory>
#include <optional>

using namespace thlm;

namespace {

using test::dataDir;
using test::discardUnsaved;
using test::exactKey;
using test::Kept;
using test::makeWindow;
using test::removeRecoveryFiles;

const QString kSolid = test::kSolidExample;
const QString kHybrid = test::kHybridExample;
const QString kTwoStage = test::kTwoStageExample;
const QString kLiquid = test::kLiquidExample;

// The Flight tools a motor or vehicle project offers, each leaving its texts on the pages.
void useFlightTools(MainWindow& window, bool layOut)
{
    FlightPages& f = *window.flightPages;
    if (layOut)
        window.layOutVehicleFromUi();
    f.finMarginEdit->setText(QStringLiteral("1.5"));
    window.sizeFinsFromUi();
    window.testSizeParachute(QStringLiteral("6"), QStringLiteral("1.5"));
    window.runDispersionFromUi();
    ASSERT_TRUE(window.hasResult);
}

struct Step {
    const char* name;
    std::function<void(MainWindow&)> run;
};

// An example opened, solved and worked on with the Flight tools.
Step workedExample(const char* name, const QString& resource, bool layOut)
{
    return {name, [resource, layOut](MainWindow& w) {
                w.openExample(resource);
                w.solveCase();
                useFlightTools(w, layOut);
            }};
}

const Step kSolidWorked = workedExample("solid example solved, laid out, fins and parachute sized", kSolid, true);
const Step kHybridWorked = workedExample("hybrid example solved, laid out, fins and parachute sized", kHybrid, true);
// The two-stage vehicle keeps its own two stages.
const Step kTwoStageWorked = workedExample("two-stage example solved, fins and parachute sized", kTwoStage, false);
const Step kLiquidWorked{"liquid example solved and swept", [](MainWindow& w) {
                             w.openExample(kLiquid);
                             w.solveCase();
                             w.runMixtureSweep();
                         }};
const Step kVehicleWorked{"vehicle project laid out around a catalogue motor, flown, fins and parachute sized",
                          [](MainWindow& w) {
                              test::startVehicleOnCatalogueMotor(w);
                              w.solveCase();
                              useFlightTools(w, false);
                          }};

Step example(const char* name, const QString& resource)
{
    return {name, [resource](MainWindow& w) { w.openExample(resource); }};
}

Step newOfKind(const char* name, MainWindow::NewProjectKind kind)
{
    return {name, [kind](MainWindow& w) { w.testNewProject(true, kind, QMessageBox::Discard); }};
}

// A project file of the hybrid example, saved as the user would, opened through File › Load.
Step openedFile()
{
    return {"the hybrid example opened from a project file", [](MainWindow& w) {
                QFile resource(kHybrid);
                ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
                const ProjectData body = projectFromJson(QJsonDocument::fromJson(resource.readAll()).object());
                const QString path = dataDir() + QStringLiteral("/replacing.kvrproj");
                QString error;
                ASSERT_TRUE(writeProjectFile(path, currentProjectDocument(body, w.engineeringUnitSystem, {}),
                                             QStringLiteral("test"), error))
                    << qPrintable(error);
                if (w.maybeSaveBeforeClose())
                    w.openProjectFile(path);
            }};
}

// The recovery copy of the two-stage example, restored as at the start after a crash.
Step restoredCopy()
{
    return {"the two-stage example restored from a recovery copy", [](MainWindow& w) {
                QFile resource(kTwoStage);
                ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
                const ProjectData body = projectFromJson(QJsonDocument::fromJson(resource.readAll()).object());
                QString error;
                ASSERT_TRUE(writeProjectFile(w.recoveryFilePath(),
                                             currentProjectDocument(body, w.engineeringUnitSystem, {}),
                                             QStringLiteral("test"), error))
                    << qPrintable(error);
                w.testRestoreRecoveryCopy(w.storedCustomPropellants);
            }};
}

// The solid example solved and kept, worked on with the Flight tools and kept again, then the
// inputs of the first kept result loaded on Compare. The project it gives is written to a file,
// which the new window opens.
const QString kKeptLoaded = QStringLiteral("/kept_inputs_loaded.kvrproj");

const Step kSolidKeptWorked{"solid example solved and kept, laid out, fins and parachute sized, kept again",
                            [](MainWindow& w) {
                                w.openExample(kSolid);
                                w.solveCase();
                                QString why;
                                ASSERT_TRUE(w.keepPresentResult(QStringLiteral("As opened"), &why)) << qPrintable(why);
                                useFlightTools(w, true);
                                ASSERT_TRUE(w.keepPresentResult(QStringLiteral("Worked on"), &why)) << qPrintable(why);
                            }};

Step keptInputsLoaded()
{
    return {"the inputs of the first kept result loaded", [](MainWindow& w) {
                QString why;
                ASSERT_TRUE(w.loadKeptInputs(0, &why)) << qPrintable(why);
                QString error;
                ASSERT_TRUE(writeProjectFile(dataDir() + kKeptLoaded,
                                             currentProjectDocument(w.project, w.engineeringUnitSystem, {}),
                                             QStringLiteral("test"), error))
                    << qPrintable(error);
            }};
}

Step keptInputsOpened()
{
    return {"the project those inputs gave, opened from a file", [](MainWindow& w) {
                w.openProjectFile(dataDir() + kKeptLoaded);
            }};
}

struct Pair {
    const char* name;
    Step before;
    Step replacing;
    EngineeringUnitSystem units;
    // What the new window does to hold the replacing project; by default the replacing step.
    std::optional<Step> fresh = std::nullopt;
    // What this replacement keeps of the way it came, beyond what every one keeps.
    std::function<std::vector<Kept>(MainWindow&)> alsoKept = nullptr;
};

std::vector<Kept> keptOfALoadedKeptResult(MainWindow& w)
{
    return {{exactKey(w, w.comparePages->panel->loadInputsButton, "tooltip"),
             "inputs loaded from a kept result may give way to another kept result's, which a project opened from a "
             "file may not before it is kept"},
            {exactKey(w, &w, "title"), "the loaded inputs are untitled; the new window names the file it opened"}};
}

void PrintTo(const Pair& pair, std::ostream* os) { *os << pair.name; }

const Pair kPairs[] = {
    {"SolidThenLiquidExample", kSolidWorked, example("the liquid example", kLiquid), EngineeringUnitSystem::UsCustomary},
    {"LiquidThenSolidExample", kLiquidWorked, example("the solid example", kSolid), EngineeringUnitSystem::Si},
    {"LiquidThenNewLiquid", kLiquidWorked, newOfKind("New Project › Liquid engine", MainWindow::LiquidEngine),
     EngineeringUnitSystem::UsCustomary},
    {"HybridThenTwoStageExample", kHybridWorked, example("the two-stage example", kTwoStage),
     EngineeringUnitSystem::UsCustomary},
    {"VehicleThenSolidExample", kVehicleWorked, example("the solid example", kSolid), EngineeringUnitSystem::Si},
    {"SolidThenNewHybrid", kSolidWorked, newOfKind("New Project › Hybrid motor", MainWindow::HybridMotor),
     EngineeringUnitSystem::UsCustomary},
    {"TwoStageThenNewVehicleProject", kTwoStageWorked,
     {"New vehicle project, the chooser closed", [](MainWindow& w) { w.newVehicleProject(); }},
     EngineeringUnitSystem::Si},
    {"HybridThenNewLiquid", kHybridWorked, newOfKind("New Project › Liquid engine", MainWindow::LiquidEngine),
     EngineeringUnitSystem::Si},
    {"VehicleThenNewSolid", kVehicleWorked, newOfKind("New Project › Solid motor", MainWindow::SolidMotor),
     EngineeringUnitSystem::UsCustomary},
    {"SolidThenOpenedFile", kSolidWorked, openedFile(), EngineeringUnitSystem::Si},
    {"HybridThenRecoveryCopy", kHybridWorked, restoredCopy(), EngineeringUnitSystem::UsCustomary},
    {"SolidThenKeptInputs", kSolidKeptWorked, keptInputsLoaded(), EngineeringUnitSystem::Si, keptInputsOpened(),
     keptOfALoadedKeptResult},
};

std::vector<Kept> keptAcrossProjects(MainWindow& w)
{
    const auto exact = [&w](QWidget* widget, const char* property) { return exactKey(w, widget, property); };
    auto* mainPages = w.mainTabs->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    return {
        {exact(w.statusLabel, "text"), "the status line tells what was done last, and when"},
        {exact(w.headerStatusLabel, "text"), "the header's activity line ends in the time of day"},
        // Which shown page is in front is the user's own going about the window.
        {exact(w.mainTabs, "current tab"), "the page in front stays where the user was, when the project shows it"},
        {exact(mainPages, "page"), "the page in front stays where the user was, when the project shows it"},
        {exact(w.flightPages->descentRateEdit, "text"),
         "the descent rate wanted is no input of the project: it stays as typed until the window closes"},
    };
}

// With THLM_CAPTURE_DIR set, the Home page and Flight › Launch and recovery as the user meets
// them, to look at; the pages are read before this moves the window to them.
void capturePages(MainWindow& w, const char* which)
{
    const QString dir = qEnvironmentVariable("THLM_CAPTURE_DIR");
    if (dir.isEmpty())
        return;
    const QString pair = QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->value_param());
    for (const char* page : {"Home", "Flight"}) {
        if (!w.testVisibleMainTabs().contains(QLatin1String(page)))
            continue;
        w.showMainSection(QString::fromLatin1(page), -1);
        if (QLatin1String(page) == QLatin1String("Flight")) {
            for (int i = 0; i < w.flightTabs->count(); ++i)
                if (w.flightTabs->tabText(i) == QLatin1String("Launch and recovery"))
                    w.flightTabs->setCurrentIndex(i);
            QApplication::processEvents();
            // The design tools and their note, under the launch card.
            QWidget* tools = w.flightPages->vehicleActionsBox;
            for (QWidget* up = tools->parentWidget(); up; up = up->parentWidget())
                if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
                    scroll->ensureWidgetVisible(tools, 0, 300);
                    break;
                }
        }
        QApplication::processEvents();
        w.grab().save(QStringLiteral("%1/%2-%3-%4.png").arg(dir, pair.section(QLatin1Char(' '), -1), QLatin1String(which),
                                                            QLatin1String(page)));
    }
}

class ReplacedProject : public ::testing::TestWithParam<Pair> {
protected:
    void SetUp() override
    {
        QSettings(QStringLiteral("Kavrix"), QStringLiteral("Loomwright")).clear();
        removeRecoveryFiles();
        units_ = std::make_unique<UnitSystemScope>(GetParam().units);
    }
    void TearDown() override
    {
        removeRecoveryFiles();
        QFile::remove(dataDir() + QStringLiteral("/replacing.kvrproj"));
        QFile::remove(dataDir() + kKeptLoaded);
        units_.reset();
    }

    // Runs the steps on a new window and reads it; the window leaves no recovery copy behind.
    test::WindowTexts textsAfter(const std::vector<const Step*>& steps, std::vector<Kept>* kept)
    {
        auto window = makeWindow(GetParam().units);
        for (size_t i = 0; i < steps.size(); ++i) {
            if (i > 0)
                discardUnsaved(*window);
            steps[i]->run(*window);
            window->presetSaveAnswerSet = false;
        }
        test::WindowTexts texts = test::readAsShown(*window);
        capturePages(*window, kept ? "replaced" : "fresh");
        if (kept) {
            *kept = keptAcrossProjects(*window);
            if (GetParam().alsoKept)
                for (Kept& k : GetParam().alsoKept(*window))
                    kept->push_back(std::move(k));
        }
        test::closeWindow(window);
        return texts;
    }

    test::ModalWatch watch_;

private:
    std::unique_ptr<UnitSystemScope> units_;
};

TEST_P(ReplacedProject, PagesReadAsInAWindowThatOpenedItFirst)
{
    const Pair& pair = GetParam();
    // The replacing window first: a new window may open what the replacement gave.
    std::vector<Kept> kept;
    const test::WindowTexts replaced = textsAfter({&pair.before, &pair.replacing}, &kept);
    const test::WindowTexts fresh = textsAfter({pair.fresh ? &*pair.fresh : &pair.replacing}, nullptr);

    const QStringList lines =
        test::unexcusedDifferences(replaced, fresh, kept, QStringLiteral("after ") + QString::fromUtf8(pair.before.name),
                                   QStringLiteral("fresh"));
    EXPECT_TRUE(lines.isEmpty()) << lines.size() << " differences after " << pair.before.name << ", then "
                                 << pair.replacing.name << ":\n"
                                 << qPrintable(lines.join(QStringLiteral("\n")));
    // A painted widget that the reader cannot read would hide what it draws from the comparison.
    QStringList unread;
    for (const QString& name : replaced.unreadPictures)
        unread << name;
    EXPECT_TRUE(unread.isEmpty()) << "pictures the comparison does not read: " << qPrintable(unread.join(QStringLiteral(", ")));
}

INSTANTIATE_TEST_SUITE_P(Pairs, ReplacedProject, ::testing::ValuesIn(kPairs),
                         [](const ::testing::TestParamInfo<Pair>& info) { return std::string(info.param.name); });

}  // namespace
