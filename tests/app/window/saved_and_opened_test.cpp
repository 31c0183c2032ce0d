// A window shows the project it holds as a new window shows it after opening the project's saved
// file, whatever way the project came: the window as it starts, a new project of each kind, an
// engine-type switch on Define, an example, a change of the unit system, kept inputs loaded on
// Compare. The window saves its project through Save As, a new window opens that file through
// Load, and every widget of the two must read the same; with a solve at the end, in both, the
// results and every page too. An engine-type switch has no undo (only the Vehicle Studio's edits
// of the vehicle have one), so no path undoes one.

#include "app/window/example_projects.h"
#include "app/window/main_window.h"
#include "pages/compare/compare_pages.h"
#include "pages/compare/compare_panel.h"
#include "pages/flight/flight_pages.h"
#include "pages/liquid_definition/liquid_definition_pages.h"
#include "studio/vehicle_studio.h"
#include "studio/viewport.h"
#include "tests/app/window/catalogue_vehicle.h"
#include "tests/app/window/compared_windows.h"
#include "tests/app/window/window_texts.h"
#include "tests/support/unit_system_scope.h"
#include "ui/grain_sketch.h"
#include "ui/shown_tabs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace thlm;

namespace {

using test::dataDir;
using test::exactKey;
using test::Kept;

const QString kSavedFile = QStringLiteral("/saved_and_opened.kvrproj");

using Run = std::function<void(MainWindow&)>;

// The Define page's engine-type button of the type, pressed as the user presses it.
void pressEngineType(MainWindow& w, const char* key)
{
    w.showMainSection(QStringLiteral("Define"), 1);
    for (QPushButton* button : w.engineTypeButtons)
        if (button->property("engineTypeKey").toString() == QLatin1String(key)) {
            ASSERT_TRUE(button->isVisibleTo(&w)) << key;
            button->click();
            return;
        }
    FAIL() << "no engine-type button " << key;
}

Run newOfKind(MainWindow::NewProjectKind kind)
{
    return [kind](MainWindow& w) { w.testNewProject(true, kind, QMessageBox::Discard); };
}

Run example(const QString& resource)
{
    return [resource](MainWindow& w) { w.openExample(resource); };
}

Run then(Run first, Run next)
{
    return [first, next](MainWindow& w) {
        first(w);
        next(w);
    };
}

Run engineType(const char* key)
{
    return [key](MainWindow& w) { pressEngineType(w, key); };
}

// Tools › Engineering Settings..., answered with the unit system given and OK.
Run unitsSwitchedTo(EngineeringUnitSystem units)
{
    return [units](MainWindow& w) {
        bool answered = false;
        QTimer::singleShot(0, &w, [&answered, units]() {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != QLatin1String("engineeringSettingsDialog"))
                return;
            auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("unitSystemCombo"));
            combo->setCurrentIndex(combo->findData(unitSystemKey(units)));
            answered = true;
            dialog->accept();
        });
        w.openEngineeringSettingsDialog();
        ASSERT_TRUE(answered);
        ASSERT_EQ(w.engineeringUnitSystem, units);
    };
}

// The solid example solved and kept, then with a longer rail solved and kept again, and the inputs
// of the first kept result loaded on Compare. Loading asks that the design on the pages be kept
// first, so the path solves before it loads; loading lets the result go.
void keptInputsLoaded(MainWindow& w)
{
    w.openExample(test::kSolidExample);
    w.solveCase();
    QString why;
    ASSERT_TRUE(w.keepPresentResult(QStringLiteral("As opened"), &why)) << qPrintable(why);
    w.flightPages->railLengthEdit->setText(QStringLiteral("8"));
    w.solveCase();
    ASSERT_TRUE(w.keepPresentResult(QStringLiteral("Longer rail"), &why)) << qPrintable(why);
    ASSERT_TRUE(w.loadKeptInputs(0, &why)) << qPrintable(why);
    ASSERT_FALSE(w.hasResult);
}

struct Path {
    std::string name;
    EngineeringUnitSystem units;
    Run run;  // null for the window as it starts
    // A solve at the end, in both windows.
    bool solved = false;
    // The path's own tool solves (the layout of a vehicle around a chosen motor flies it): the path
    // is met only with a solve at the end.
    bool endsSolved = false;
};

void PrintTo(const Path& path, std::ostream* os) { *os << path.name; }

QString engineTypeKeyOf(const QString& resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // A project body without an engine type is a liquid engine.
    const QJsonObject body = QJsonDocument::fromJson(file.readAll()).object();
    return body.value(QStringLiteral("engineType")).toString(QStringLiteral("liquid"));
}

const char* typeWord(const char* key)
{
    const std::string k = key;
    return k == "liquid" ? "Liquid" : (k == "solid" ? "Solid" : "Hybrid");
}

std::vector<Path> pathsToTheProject()
{
    using U = EngineeringUnitSystem;
    std::vector<Path> paths = {
        {"Started", U::UsCustomary, nullptr},
        {"NewLiquid", U::Si, newOfKind(MainWindow::LiquidEngine)},
        {"NewSolid", U::UsCustomary, newOfKind(MainWindow::SolidMotor)},
        {"NewHybrid", U::Si, newOfKind(MainWindow::HybridMotor)},
        {"NewVehicleChooserClosed", U::UsCustomary, [](MainWindow& w) { w.newVehicleProject(); }},
        {"NewVehicleOnCatalogueMotor", U::Si, [](MainWindow& w) { test::startVehicleOnCatalogueMotor(w); }, false,
         true},
    };
    // The engine type switched each way on Define, from a new project of each kind.
    const struct {
        const char* name;
        MainWindow::NewProjectKind kind;
        const char* key;
    } newKinds[] = {{"NewLiquid", MainWindow::LiquidEngine, "liquid"},
                    {"NewSolid", MainWindow::SolidMotor, "solid"},
                    {"NewHybrid", MainWindow::HybridMotor, "hybrid"}};
    const char* keys[] = {"liquid", "solid", "hybrid"};
    int n = 0;
    for (const auto& from : newKinds)
        for (const char* to : keys)
            if (std::string(from.key) != to)
                paths.push_back({std::string(from.name) + "To" + typeWord(to), n++ % 2 ? U::Si : U::UsCustomary,
                                 then(newOfKind(from.kind), engineType(to))});
    // Each shipped example as opened, then with its engine type switched each way. An example
    // added to the menu later is met here under its place in the menu.
    const struct {
        QString resource;
        const char* name;
    } named[] = {{test::kSolidExample, "SolidExample"},
                 {test::kHybridExample, "HybridExample"},
                 {test::kTwoStageExample, "TwoStageExample"},
                 {test::kLiquidExample, "LiquidExample"}};
    const std::vector<ExampleProject> shipped = shippedExampleProjects();
    for (size_t i = 0; i < shipped.size(); ++i) {
        const QString resource = shipped[i].resource;
        std::string name = "Example" + std::to_string(i + 1);
        for (const auto& entry : named)
            if (entry.resource == resource)
                name = entry.name;
        paths.push_back({name, n++ % 2 ? U::Si : U::UsCustomary, example(resource)});
        for (const char* to : keys)
            if (engineTypeKeyOf(resource) != QLatin1String(to))
                paths.push_back({name + "To" + typeWord(to), n++ % 2 ? U::Si : U::UsCustomary,
                                 then(example(resource), engineType(to))});
    }
    // There and back: the other type's inputs stay in the project.
    paths.push_back({"SolidExampleToHybridAndBack", U::Si,
                     then(then(example(test::kSolidExample), engineType("hybrid")), engineType("solid"))});
    paths.push_back({"NewLiquidToSolidAndBack", U::UsCustomary,
                     then(then(newOfKind(MainWindow::LiquidEngine), engineType("solid")), engineType("liquid"))});
    // The unit system switched, each way.
    paths.push_back({"StartedThenSi", U::UsCustomary, unitsSwitchedTo(U::Si)});
    paths.push_back({"HybridExampleThenUsCustomary", U::Si,
                     then(example(test::kHybridExample), unitsSwitchedTo(U::UsCustomary))});
    paths.push_back({"KeptInputsLoaded", U::UsCustomary, keptInputsLoaded});
    return paths;
}

// The paths met again with a solve at the end, in both windows: one of each kind of result (the
// default liquid engine, a new solid and hybrid motor, a vehicle with and without a motor, each
// engine type reached by a switch, each example's, and the solve after a change of units or after
// kept inputs were loaded). The others differ from one of these only before the solve, which the
// unsolved path shows; with all of them the suite would take a third longer on two cores.
const char* const kSolvedToo[] = {
    "Started",          "NewSolid",         "NewHybrid",             "NewVehicleChooserClosed",
    "NewVehicleOnCatalogueMotor", "NewLiquidToSolid", "NewSolidToHybrid", "HybridExampleToLiquid",
    "SolidExample",     "TwoStageExample",  "LiquidExample",         "StartedThenSi",
    "HybridExampleThenUsCustomary", "KeptInputsLoaded",
};

bool solvedToo(const Path& path)
{
    for (const char* name : kSolvedToo)
        if (path.name == name)
            return true;
    return false;
}

std::vector<Path> allPaths()
{
    std::vector<Path> paths;
    for (const Path& p : pathsToTheProject())
        if (!p.endsSolved)
            paths.push_back(p);
    for (Path p : pathsToTheProject())
        if (p.endsSolved || solvedToo(p)) {
            p.name += "ThenSolved";
            p.solved = true;
            paths.push_back(p);
        }
    return paths;
}

// The tab widgets whose page in front is the user's own going about the window, or the window's
// choice for the way the project came (a new vehicle project puts Flight's "Launch and recovery" in front).
std::vector<QTabWidget*> pagesInFront(MainWindow& w)
{
    return {w.mainTabs, w.defineTabs, w.flightTabs, w.cfdTabs};
}

// What a window that came to a project its own way rightly shows otherwise than a new window that
// opened the project's file.
std::vector<Kept> keptOfTheWay(MainWindow& w)
{
    const auto exact = [&w](QWidget* widget, const char* property) { return exactKey(w, widget, property); };
    std::vector<Kept> kept = {
        {exact(w.statusLabel, "text"), "the status line tells what was done last: saved here, opened there"},
        {exact(w.headerStatusLabel, "text"), "the header's activity line tells what was done last, and when"},
        {exact(w.defineSectionList, "current row"), "the section in front stays where the user was"},
        // The first apply of a project opens the parts box for an empty vehicle and closes it for a
        // built one; later applies of the same project only ever open it.
        {exact(w.flightPages->vehicleTablesToggle, "checked"),
         "the parts box stays open once a project's empty vehicle opened it"},
        {exact(w.flightPages->vehicleTablesToggle, "arrow"),
         "the parts box stays open once a project's empty vehicle opened it"},
        {test::keysUnder(w, w.flightPages->vehicleTablesBox),
         "the parts box stays open once a project's empty vehicle opened it"},
        // A design tool's note tells what the tool did last, as the status line does.
        {test::keysUnder(w, w.flightPages->vehicleToolNote), "the design tools' note tells what the last tool did"},
        // Within one project a vehicle that does not build keeps the last drawing, under the banner
        // that says it is not drawn as entered.
        {exact(w.testStudio()->viewport(), "mesh"),
         "within one project the studio keeps its last drawing of a vehicle that no longer builds, under "
         "its banner",
         [](const QString& first, const QString& second) {
             const QString banner = QStringLiteral("Not drawn as entered. ");
             return first.section(QLatin1Char(' '), 1) == second.section(QLatin1Char(' '), 1) &&
                    first.section(QLatin1Char(' '), 1).startsWith(banner);
         }},
        // The motor pages show their numbers as cell text, within 5e-6 of the value, and what they
        // show is what Save reads and writes. What was written from the value before that read (the
        // Home motor card; the ambient pressure on the liquid Engine page, hidden for a motor and
        // written again by the switch that shows it) is the same to the last digit it shows.
        {exact(w.homeMotorLabel, "text"), "the Home motor card, written before the motor pages were read back",
         test::alikeToTheLastDigitShown},
        {exact(w.homeGrainSketch, "motor"), "the Home motor drawing, written before the motor pages were read back",
         test::alikeWithin(1e-5)},
        {exact(w.liquidDefinition->ambientPressureEdit, "text"),
         "the hidden liquid Engine page's ambient pressure, written before the motor page's was read back",
         test::alikeToTheLastDigitShown},
    };
    // The window knows that the pages hold the inputs of a kept record until the next edit, and
    // may then load another record's; a file opened does not say so.
    if (!w.presentKeptResultId.isEmpty())
        kept.push_back({exact(w.comparePages->panel->loadInputsButton, "tooltip"),
                        "inputs loaded from a kept result may give way to another kept result's"});
    for (QTabWidget* tabs : pagesInFront(w)) {
        kept.push_back({exact(tabs, "current tab"), "the page in front stays where the user was"});
        kept.push_back({exact(tabs->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly), "page"),
                        "the page in front stays where the user was"});
    }
    return kept;
}

// The pair of records the user chose to compare survives every refresh of the Compare page; what
// the comparison shows follows that pair.
QString comparedPair(MainWindow& w)
{
    const ComparePanel& panel = *w.comparePages->panel;
    return panel.baselineCombo->currentText() + QStringLiteral(" against ") + panel.candidateCombo->currentText();
}

std::vector<Kept> keptOfAnotherPair(MainWindow& w)
{
    const ComparePanel& panel = *w.comparePages->panel;
    const char* why = "the comparison shows the pair of records the user chose, which stays chosen";
    return {{exactKey(w, panel.baselineCombo, "current"), why},
            {exactKey(w, panel.candidateCombo, "current"), why},
            {test::keysUnder(w, panel.comparisonArea), why}};
}

// The page in front of each excused tab widget is one the project shows, and so is the section.
void expectShownPagesInFront(MainWindow& w, const char* which)
{
    for (QTabWidget* tabs : pagesInFront(w))
        EXPECT_TRUE(tabIsShown(tabs, tabs->currentIndex()))
            << which << ": a hidden page is in front, tab " << tabs->currentIndex() << " of "
            << qPrintable(tabs->objectName());
    const int row = w.defineSectionList->currentRow();
    EXPECT_TRUE(row >= 0 && !w.defineSectionList->item(row)->isHidden()) << which << ": section row " << row;
}

class SavedAndOpened : public ::testing::TestWithParam<Path> {
protected:
    void SetUp() override
    {
        QSettings(QStringLiteral("Kavrix"), QStringLiteral("Loomwright")).clear();
        test::removeRecoveryFiles();
        removeFiles();
        units_ = std::make_unique<UnitSystemScope>(GetParam().units);
    }
    void TearDown() override
    {
        test::removeRecoveryFiles();
        removeFiles();
        QSettings(QStringLiteral("Kavrix"), QStringLiteral("Loomwright")).clear();
        units_.reset();
    }

    // Each window starts as a new window does on a first start: no project in its history.
    static void removeFiles()
    {
        for (const QString& name : {kSavedFile, QStringLiteral("/projects.sqlite3")})
            QFile::remove(dataDir() + name);
    }

    test::ModalWatch watch_;

private:
    std::unique_ptr<UnitSystemScope> units_;
};

TEST_P(SavedAndOpened, TheWindowShowsWhatANewWindowShowsAfterOpeningTheSavedFile)
{
    const Path& path = GetParam();
    const QString file = dataDir() + kSavedFile;

    auto way = test::makeWindow(path.units);
    if (path.run) {
        test::discardUnsaved(*way);
        path.run(*way);
        way->presetSaveAnswerSet = false;
    }
    if (HasFatalFailure())
        return;
    QString asked;
    way->projectFileDialogHook = [&asked, file](const QString& caption, const QString&, const QString&) {
        asked = caption;
        return file;
    };
    way->saveProjectAs();
    ASSERT_EQ(asked, QStringLiteral("Save Project As"));
    ASSERT_TRUE(QFileInfo::exists(file));
    ASSERT_FALSE(way->projectModified);
    if (path.solved)
        way->solveCase();
    const test::WindowTexts came = test::readAsShown(*way);
    expectShownPagesInFront(*way, "the path's window");
    std::vector<Kept> kept = keptOfTheWay(*way);
    const QString pairCame = comparedPair(*way);
    std::vector<Kept> anotherPair = keptOfAnotherPair(*way);
    const bool cameWithResult = way->hasResult;
    test::closeWindow(way);
    QFile::remove(dataDir() + QStringLiteral("/projects.sqlite3"));

    auto opened = test::makeWindow(path.units);
    opened->projectFileDialogHook = [&asked, file](const QString& caption, const QString&, const QString&) {
        asked = caption;
        return file;
    };
    opened->loadProject();
    ASSERT_EQ(asked, QStringLiteral("Open Project"));
    ASSERT_EQ(opened->currentFilePath, file);
    if (path.solved)
        opened->solveCase();
    const test::WindowTexts fresh = test::readAsShown(*opened);
    expectShownPagesInFront(*opened, "the window that opened the file");
    EXPECT_EQ(cameWithResult, opened->hasResult);
    if (comparedPair(*opened) != pairCame)
        for (Kept& k : anotherPair)
            kept.push_back(std::move(k));
    test::closeWindow(opened);

    const QStringList lines = test::unexcusedDifferences(came, fresh, kept, QString::fromStdString(path.name),
                                                         QStringLiteral("opened from its file"));
    EXPECT_TRUE(lines.isEmpty()) << lines.size() << " differences after " << path.name << ":\n"
                                 << qPrintable(lines.join(QStringLiteral("\n")));
    const QStringList unread(came.unreadPictures.begin(), came.unreadPictures.end());
    EXPECT_TRUE(unread.isEmpty()) << "pictures the comparison does not read: "
                                  << qPrintable(unread.join(QStringLiteral(", ")));
}

TEST(SavedAndOpenedPaths, EverySolvedPathIsAPath)
{
    for (const char* name : kSolvedToo) {
        bool found = false;
        for (const Path& p : pathsToTheProject())
            found = found || p.name == name;
        EXPECT_TRUE(found) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, SavedAndOpened, ::testing::ValuesIn(allPaths()),
                         [](const ::testing::TestParamInfo<Path>& info) { return info.param.name; });

}  // namespace
