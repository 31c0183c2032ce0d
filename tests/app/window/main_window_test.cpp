/*
 * Drives a real main window, built on a throwaway home folder, and checks its pages, menus,
 * themes, settings, file reopening, field rules and layout by reading its members directly. A test
 * builds the window, changes a member or answers a dialog, lets Qt's event loop run where the
 * effect is queued, and then compares what the window shows. The windows share the database path,
 * the stored settings and the process-wide unit system, so a test that changes the settings or
 * units has to put them back. Settings are read while the window is being built, so a test that
 * depends on them clears or writes them before making the window.
 */
#include "app/window/main_window.h"

#include "ui/page_building.h"
#include "app/selftests/window/window_selftest_steps.h"
#include "pages/flight/flight_pages.h"
#include "pages/hybrid/hybrid_pages.h"
#include "pages/liquid_definition/liquid_definition_pages.h"
#include "pages/liquid_review/liquid_review_pages.h"
#include "pages/solid/solid_pages.h"
#include "project/project_file.h"
#include "project/units.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QLocale>
#include <QValidator>
#include <QVBoxLayout>
#include <QFormLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QWheelEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <memory>

using namespace thlm;

namespace {

// Has to lie in the folder that makeWindow creates. The path is the same for each call, so two
// windows made in one process work on the same database.
QString databasePath() { return test::isolatedHome() + QStringLiteral("/.thlm_native/projects.sqlite3"); }

// Gives the caller a window that is already shown and has handled its first events. Launch-time
// settings have taken effect by then, so clearSettings or a stored preference has to come before
// this call, not after it.
std::unique_ptr<MainWindow> makeWindow()
{
    // SQLite creates a missing database file but not a missing folder, so the folder has to exist
    // before the window opens the database. mkpath also succeeds when the folder is already there.
    QDir().mkpath(test::isolatedHome() + QStringLiteral("/.thlm_native"));
    auto window = std::make_unique<MainWindow>(databasePath());
    window->show();
    QApplication::processEvents();
    return window;
}

// Empties the same store that the tests open by hand under these two names. It runs at the start
// so that values left by an earlier test cannot change the defaults, and again at the end of tests
// that store something.
void clearSettings()
{
    QSettings(QStringLiteral("Kavrix"), QStringLiteral("Loomwright")).clear();
}

// Answers the next modal dialog: lets `edit` change it, then accepts it.
void answerNextDialog(const std::function<void(QDialog*)>& edit)
{
    // Call this before the dialog opens. Opening a modal dialog blocks the caller in a nested
    // event loop, and the zero-delay timer fires inside that loop, when the dialog is the active
    // modal widget. The function is captured by value because it runs after answerNextDialog has
    // returned. A failed ASSERT leaves only this lambda, not the test that queued it.
    QTimer::singleShot(0, [edit]() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        edit(dialog);
        dialog->accept();
    });
}

// Renders the window as the user sees it; kept as a PNG when THLM_CAPTURE_DIR is set.
QImage capture(MainWindow& window, const QString& name)
{
    // The image is returned whether or not a file is written, so tests can compare pixels without
    // the environment variable being set.
    const QImage image = window.grab().toImage();
    const QByteArray dir = qgetenv("THLM_CAPTURE_DIR");
    if (!dir.isEmpty())
        image.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

} // namespace

TEST(MainWindowShell, StartsWithTenPagesInOrderAndTheUntitledTitle)
{
    // The status text checked below depends on the reopen preference having its default, so
    // nothing stored earlier may remain.
    clearSettings();
    auto window = makeWindow();
    // The tab count includes hidden tabs, so this is the full list and its order, including
    // Compare, which a liquid project does not show.
    const QStringList expected = {"Home",    "Define",    "Systems",     "Studies", "Review",
                                  "Flight",  "Compare",   "Motor CFD",   "Calibration", "Library"};
    ASSERT_NE(window->mainTabs, nullptr);
    QStringList titles;
    for (int i = 0; i < window->mainTabs->count(); ++i)
        titles << window->mainTabs->tabText(i);
    EXPECT_EQ(titles, expected);
    // Qt swaps the [*] marker for the modified sign only when it draws the title. windowTitle()
    // returns the marker itself, so it belongs in the expected text.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("KVR Thrustloom \u2014 Untitled[*]"));
    // Reopening is on by default and the repository is empty.
    EXPECT_EQ(window->statusLabel->text(),
              QStringLiteral("No saved projects yet. To start from a solid, hybrid or two-stage rocket: File \u2192 Open Example."));
    EXPECT_EQ(window->solveStatePill->text(), QStringLiteral("Unsolved"));
    EXPECT_EQ(window->solveButton->objectName(), QStringLiteral("primary"));
    EXPECT_EQ(window->exportDxfButton->property("baseText").toString(), QStringLiteral("Export DXF"));
    QStringList menus;
    for (QAction* a : window->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&Edit", "&View", "&Tools", "&Window", "&Help"}));
    ASSERT_NE(window->openExampleMenu, nullptr);
    ASSERT_EQ(window->openExampleMenu->actions().size(), 4);
    EXPECT_EQ(window->openExampleMenu->actions()[1]->data().toString(), QStringLiteral(":/examples/hybrid_rocket_nitrous.json"));
}

// The two arguments work independently: the title picks the main page and the number picks the
// Define page. An unknown or hidden title leaves the main page alone while the number still
// applies, and -1 leaves the Define page alone. So "No such page" with 2 keeps Review in front and
// moves Define to its third page.
TEST(MainWindowShell, SectionsSwitchByTitleAndSidebarFollows)
{
    auto window = makeWindow();
    window->showMainSection(QStringLiteral("Review"), -1);
    EXPECT_EQ(window->mainTabs->tabText(window->mainTabs->currentIndex()), QStringLiteral("Review"));
    window->showMainSection(QStringLiteral("No such page"), 2);
    EXPECT_EQ(window->mainTabs->tabText(window->mainTabs->currentIndex()), QStringLiteral("Review"));
    EXPECT_EQ(window->defineTabs->currentIndex(), 2);
    EXPECT_EQ(window->defineSectionList->currentRow(), 2);
    // A page the liquid engine hides is left behind as a missing one is; the Define page still turns.
    window->showMainSection(QStringLiteral("Compare"), 1);
    EXPECT_EQ(window->mainTabs->tabText(window->mainTabs->currentIndex()), QStringLiteral("Review"));
    EXPECT_EQ(window->defineTabs->currentIndex(), 1);
    // The link also works from the list to the tabs: selecting row 3 by hand turns the Define
    // page, just as turning the page above moved the row.
    window->defineSectionList->setCurrentRow(3);
    EXPECT_EQ(window->defineTabs->currentIndex(), 3);
    window->showMainSection(QStringLiteral("Define"), -1);
    capture(*window, QStringLiteral("main-window-define"));
    window->showMainSection(QStringLiteral("Systems"), -1);
    capture(*window, QStringLiteral("main-window-systems"));
    // One call has to move two levels, the main page to Motor CFD and the tabs inside it to the
    // second one.
    window->showCfdPage(QStringLiteral("Nozzle and plume"));
    EXPECT_EQ(window->mainTabs->tabText(window->mainTabs->currentIndex()), QStringLiteral("Motor CFD"));
    EXPECT_EQ(window->cfdTabs->currentIndex(), 1);
    capture(*window, QStringLiteral("main-window-motor-cfd"));
}

// The description follows the edited project until there is a result and the solved project
// afterwards. The test sets the fields directly, without a solve, so the order of the assignments
// decides which branch is reached.
TEST(MainWindowShell, FlowfieldDescriptorsByEngineType)
{
    auto window = makeWindow();
    window->project.engineType = EngineType::Liquid;
    window->project.oxidizer = QStringLiteral("LOX");
    window->project.fuel = QStringLiteral("RP-1");
    EXPECT_EQ(window->flowfieldEngineName(), QStringLiteral("LOX/RP-1"));
    EXPECT_DOUBLE_EQ(window->flowfieldChamberPressurePa(), window->project.chamberPressurePa);
    // Only the edited project becomes a solid motor here. The solved one is still a liquid engine
    // with a positive pressure, and that value must not be reported as the motor's.
    window->project.engineType = EngineType::Solid;
    // Before any solve the solved inputs are the default liquid engine's: the motor has no pressure.
    ASSERT_GT(window->solvedProject.chamberPressurePa, 0.0);
    EXPECT_EQ(window->flowfieldChamberPressurePa(), 0.0);
    window->solvedProject.engineType = EngineType::Solid;
    window->solvedProject.chamberPressurePa = 0.0;
    window->project.solid.propellant.builtInId.clear();
    window->project.solid.propellant.name.clear();
    EXPECT_EQ(window->flowfieldEngineName(), QStringLiteral("solid motor, propellant not set, not solved"));
    // The padded id comes out without its spaces, so it is trimmed before it is looked up and
    // shown.
    window->project.solid.propellant.builtInId = QStringLiteral(" KNSB-NAKKA ");
    EXPECT_EQ(window->flowfieldEngineName(), QStringLiteral("solid motor, KNSB-NAKKA, not solved"));
    // An id that names no built-in entry falls back to the propellant's own name.
    window->project.solid.propellant.builtInId = QStringLiteral("KNXX");
    window->project.solid.propellant.name = QStringLiteral("Own mix");
    EXPECT_EQ(window->flowfieldEngineName(), QStringLiteral("solid motor, Own mix, not solved"));
    window->project.solid.propellant.builtInId.clear();
    window->project.solid.propellant.name.clear();
    EXPECT_EQ(window->flowfieldChamberPressurePa(), 0.0);
    // The edited project stays solid while the solved copy becomes hybrid. The expected text names
    // a hybrid, which shows that once hasResult is set the solved inputs decide the engine type.
    // The flow instant of 1.5 s is written with three decimals, as 1.500.
    window->solvedProject = window->project;
    window->solvedProject.engineType = EngineType::Hybrid;
    window->hasResult = true;
    window->lastResult.hybrid.operatingPoint.flowInstantIndex = 4;
    window->lastResult.hybrid.operatingPoint.flowInstantTimeS = 1.5;
    EXPECT_EQ(window->flowfieldEngineName(), QStringLiteral("hybrid motor, N2O/HTPB, t = 1.500 s"));
}

TEST(MainWindowShell, DarkAndLightAppearanceApply)
{
    auto window = makeWindow();
    // The mode is set explicitly because the default follows the system, which would make the
    // first picture depend on the machine running the test.
    window->appearanceMode = AppearanceMode::Light;
    window->applyCurrentTheme();
    // Taken before the switch to dark, as the reference for the comparison after switching back. A
    // style that survives the round trip would show up as a differing pixel.
    const QImage lightFirst = window->grab().toImage();
    window->appearanceMode = AppearanceMode::Dark;
    window->applyCurrentTheme();
    EXPECT_EQ(window->property("effectiveAppearance").toString(), QStringLiteral("dark"));
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("#15171b")));
    EXPECT_TRUE(window->solveStatePill->styleSheet().contains(QStringLiteral("#aab2bd")));
    const QImage dark = capture(*window, QStringLiteral("main-window-dark"));
    window->appearanceMode = AppearanceMode::Light;
    window->applyCurrentTheme();
    EXPECT_EQ(window->property("effectiveAppearance").toString(), QStringLiteral("light"));
    const QImage light = capture(*window, QStringLiteral("main-window-light"));
    // Back to light, the window looks exactly as it did before the switch.
    EXPECT_TRUE(light == lightFirst);
    // The window background follows the theme.
    const QPoint probe(window->width() - 4, window->height() / 2);
    // The probe sits 4 px in from the right edge at half height. Lightness runs from 0 to 255, so
    // the limits of 60 and 200 leave room for small colour changes while still telling the two
    // themes apart.
    EXPECT_LT(dark.pixelColor(probe).lightness(), 60);
    EXPECT_GT(light.pixelColor(probe).lightness(), 200);
    // The pill colours depend on the theme in force, so this check needs the light theme that was
    // just restored.
    EXPECT_EQ(window->themedPill('g'),
              QStringLiteral("color:#1a7f37; font-size:12px; background:#e8f5ec; border:1px solid #1a7f37; border-radius:10px; padding:4px 10px;"));
}

// Follows the settings through a full cycle: defaults in a fresh window, changes through both
// dialogs, the stored values, and a second window that loads them. The second window has to come
// after the store is written, since it reads the values while it is built.
TEST(MainWindowSettings, DefaultsLoadAndDialogsSave)
{
    clearSettings();
    auto window = makeWindow();
    EXPECT_TRUE(window->reopenLastProjectOnLaunch);
    EXPECT_TRUE(window->openResultsAfterSolve);
    EXPECT_FALSE(window->checkForUpdatesDaily);
    EXPECT_EQ(window->appearanceMode, AppearanceMode::System);
    EXPECT_EQ(window->engineeringUnitSystem, EngineeringUnitSystem::UsCustomary);
    EXPECT_DOUBLE_EQ(window->defaultCombustionEfficiency, 0.98);
    EXPECT_TRUE(window->currentFilePath.isEmpty());

    // The two efficiencies sit on either side of the upper limit. 1.0001 is refused, so combustion
    // goes to its default of 0.98, while exactly 1 is allowed and nozzle efficiency becomes 1.0.
    answerNextDialog([](QDialog* d) {
        auto* units = d->findChild<QComboBox*>(QStringLiteral("unitSystemCombo"));
        units->setCurrentIndex(units->findData(QStringLiteral("si")));
        d->findChild<QLineEdit*>(QStringLiteral("combustionEfficiencyEdit"))->setText(QStringLiteral("1.0001"));
        d->findChild<QLineEdit*>(QStringLiteral("nozzleEfficiencyEdit"))->setText(QStringLiteral("1"));
    });
    // Accepting is an edit of the project: the present design is no longer the kept result it was loaded from.
    window->presentKeptResultId = QStringLiteral("1b4e28ba-2fa1-11d2-883f-0016d3cca427");
    // Blocks until the queued answer accepts the dialog, so the checks below see the finished
    // result. Besides saving the settings, accepting clears the kept-result id set above, marks
    // the project modified and starts the recovery timer.
    window->openEngineeringSettingsDialog();
    EXPECT_TRUE(window->presentKeptResultId.isNull());
    EXPECT_EQ(engineeringUnitSystemStorage(), EngineeringUnitSystem::Si);
    EXPECT_DOUBLE_EQ(window->defaultCombustionEfficiency, 0.98);
    EXPECT_DOUBLE_EQ(window->defaultNozzleEfficiency, 1.0);
    EXPECT_TRUE(window->projectModified);
    EXPECT_TRUE(window->recoveryTimer->isActive());
    EXPECT_EQ(window->statusLabel->text(), QStringLiteral("Engineering settings saved."));

    answerNextDialog([](QDialog* d) {
        auto* appearance = d->findChild<QComboBox*>(QStringLiteral("appearanceCombo"));
        appearance->setCurrentIndex(appearance->findData(QStringLiteral("dark")));
    });
    window->openPreferencesDialog();
    EXPECT_EQ(window->property("effectiveAppearance").toString(), QStringLiteral("dark"));
    // A separate settings object on the same store, so these checks read what was stored and not
    // the window's own members.
    QSettings store(QStringLiteral("Kavrix"), QStringLiteral("Loomwright"));
    EXPECT_EQ(store.value(QStringLiteral("preferences/appearance")).toString(), QStringLiteral("dark"));
    EXPECT_EQ(store.value(QStringLiteral("engineering/engineeringUnitSystem")).toString(), QStringLiteral("si"));
    EXPECT_TRUE(window->headerStatusLabel->text().startsWith(QStringLiteral("Updated preferences at ")));

    // Stored with spaces and capitals on purpose: the second window must still read it as SI.
    store.setValue(QStringLiteral("engineering/engineeringUnitSystem"), QStringLiteral("  SI "));
    store.sync();
    // The settings edit marked the project modified: the save question is answered Discard.
    window->presetSaveAnswer = QMessageBox::Discard;
    window->presetSaveAnswerSet = true;
    window->close();
    QApplication::processEvents();
    auto second = makeWindow();
    EXPECT_EQ(second->engineeringUnitSystem, EngineeringUnitSystem::Si);
    EXPECT_EQ(second->appearanceMode, AppearanceMode::Dark);
    second->close();
    // The unit system is shared by the whole process and outlives both windows. Left at SI, it
    // would change the starting point of later tests, one of which asserts US customary units.
    engineeringUnitSystemStorage() = EngineeringUnitSystem::UsCustomary;
    clearSettings();
}

TEST(MainWindowFrame, DefaultEfficienciesReplaceOnlyOutOfRangeValues)
{
    auto window = makeWindow();
    struct Case { double value; double expected; };
    const Case cases[] = {{1.0, 1.0}, {0.0, 0.98}, {-0.5, 0.98}, {1.0001, 0.98}, {0.9, 0.9}};
    for (const Case& c : cases) {
        window->project.combustionEfficiency = c.value;
        window->applyDefaultProjectSettings();
        EXPECT_DOUBLE_EQ(window->project.combustionEfficiency, c.expected) << c.value;
    }
    // Checked outside the table because NaN never compares equal, not even to itself, so
    // EXPECT_DOUBLE_EQ could not express it. The value passes through unchanged.
    window->project.combustionEfficiency = std::numeric_limits<double>::quiet_NaN();
    window->applyDefaultProjectSettings();
    EXPECT_TRUE(std::isnan(window->project.combustionEfficiency));
}

// Reopening needs three things at once: the preference on, a file that exists, and the project
// extension in any letter case. Each case after the first takes one of them away and expects an
// untitled window.
TEST(MainWindowFrame, LastProjectFileReopensOnlyWithItsExtensionAndThePreference)
{
    const QString dir = test::isolatedHome() + QStringLiteral("/projects");
    QDir().mkpath(dir);
    ProjectDocument document;
    document.project.projectName = QStringLiteral("Reopened rocket");
    QString error;
    const QString capitals = dir + QStringLiteral("/Rocket.KVRPROJ");
    const QString otherExtension = dir + QStringLiteral("/Rocket.json");
    // Both files hold the same document, so a difference in the outcome can come only from the
    // extension.
    ASSERT_TRUE(writeProjectFile(capitals, document, QStringLiteral("test"), error)) << error.toStdString();
    ASSERT_TRUE(writeProjectFile(otherExtension, document, QStringLiteral("test"), error)) << error.toStdString();

    struct Case {
        const char* what;
        QString path;
        bool reopen;
        QString title;
        QString status;
    };
    const QString fresh = QStringLiteral("KVR Thrustloom \u2014 Untitled[*]");
    // The title comes from the file name, Rocket, and not from the project name inside, Reopened
    // rocket. An empty status means that the text is not checked for that case.
    const Case cases[] = {
        {"capital extension", capitals, true, QStringLiteral("KVR Thrustloom \u2014 Rocket[*]"),
         QStringLiteral("Opened Rocket.KVRPROJ as saved (the app's own copy of it differed).")},
        {"other extension", otherExtension, true, fresh, QString()},
        {"missing file", dir + QStringLiteral("/Gone.kvrproj"), true, fresh, QString()},
        {"reopen off", capitals, false, fresh, QStringLiteral("Ready.")},
    };
    // Every round clears the store, writes its two preferences and syncs before it builds the
    // window, because the window decides about reopening during launch.
    for (const Case& c : cases) {
        clearSettings();
        QSettings store(QStringLiteral("Kavrix"), QStringLiteral("Loomwright"));
        store.setValue(QStringLiteral("preferences/lastProjectPath"), c.path);
        store.setValue(QStringLiteral("preferences/reopenLastProjectOnLaunch"), c.reopen);
        store.sync();
        auto window = makeWindow();
        EXPECT_EQ(window->windowTitle(), c.title) << c.what;
        // A file path is set exactly when a file was reopened, so it has to agree with the title
        // in every case.
        EXPECT_EQ(window->currentFilePath.isEmpty(), c.title == fresh) << c.what;
        if (!c.status.isEmpty())
            EXPECT_EQ(window->statusLabel->text(), c.status) << c.what;
        EXPECT_EQ(window->project.projectName == QStringLiteral("Reopened rocket"), c.path == capitals && c.reopen) << c.what;
    }
    clearSettings();
}

// The scroll area and the outside spin box are not children of the main window, so the rule holds
// for widgets across the application while a window exists. Without it, Qt's spin box would take
// the notch itself and step from 50 to 49.
TEST(MainWindowFrame, WheelOverAnEditScrollsThePageInstead)
{
    auto window = makeWindow();
    QScrollArea area;
    auto* page = new QWidget;
    page->setMinimumHeight(3000);
    auto* inner = new QSpinBox(page);
    inner->setRange(0, 100);
    inner->setValue(50);
    area.setWidget(page);
    area.resize(300, 200);
    area.show();
    QSpinBox outside;
    outside.setRange(0, 100);
    outside.setValue(50);
    outside.show();
    QApplication::processEvents();

    const auto wheel = [](QWidget* target) {
        // An angle of -120 is one notch downwards. sendEvent delivers it before returning, so the
        // values can be checked straight away.
        QWheelEvent event(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    wheel(inner);
    EXPECT_EQ(inner->value(), 50);
    EXPECT_GT(area.verticalScrollBar()->value(), 0);  // the page scrolled
    // This spin box has no scroll area around it, so there is nothing to scroll, and its value
    // must still not change.
    wheel(&outside);
    EXPECT_EQ(outside.value(), 50);
    const int before = area.verticalScrollBar()->value();
    wheel(area.verticalScrollBar());
    EXPECT_GT(area.verticalScrollBar()->value(), before);  // a scroll bar still scrolls
}

TEST(MainWindowFrame, FullScreenToggleAndFormRows)
{
    auto window = makeWindow();
    window->toggleFullScreen();
    EXPECT_EQ(window->fullScreenAction->text(), QStringLiteral("Exit Full Screen"));
    window->toggleFullScreen();
    EXPECT_EQ(window->fullScreenAction->text(), QStringLiteral("Enter Full Screen"));
    EXPECT_FALSE(window->isFullScreen());

    // The unit system is switched to SI only while the rows are built and restored before the
    // first check, so a failed ASSERT cannot leave SI behind for later tests.
    const EngineeringUnitSystem saved = engineeringUnitSystemStorage();
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    QWidget host;
    auto* form = new QFormLayout(&host);
    QLineEdit* pressure = nullptr;
    QLineEdit* ratio = nullptr;
    // The unit kind adds the unit to the label, here MPa under SI, while the plain label is kept
    // in the baseLabel property. The starting text is taken as already being in that unit: 2.000
    // stays 2.000. An empty kind, as in the next row, adds no unit.
    window->addFormRow(form, QStringLiteral("Chamber pressure"), pressure, QStringLiteral("2.000"), QStringLiteral("pressure"));
    window->addFormRow(form, QStringLiteral("Expansion ratio"), ratio, QStringLiteral("8"), QString());
    engineeringUnitSystemStorage() = saved;
    auto* label = qobject_cast<QLabel*>(form->itemAt(0, QFormLayout::LabelRole)->widget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Chamber pressure (MPa)"));
    EXPECT_EQ(label->property("baseLabel").toString(), QStringLiteral("Chamber pressure"));
    EXPECT_EQ(pressure->property("unitKind").toString(), QStringLiteral("pressure"));
    EXPECT_EQ(pressure->text(), QStringLiteral("2.000"));
    EXPECT_EQ(pressure->minimumWidth(), 160);
    EXPECT_EQ(qobject_cast<QLabel*>(form->itemAt(1, QFormLayout::LabelRole)->widget())->text(), QStringLiteral("Expansion ratio"));
}

// The menu entries are brought up to date when the menu is about to open, so the test emits that
// signal by hand after each change of engine type or tab visibility. Without the signal the
// entries would still show the earlier state.
TEST(MainWindowShell, WindowMenuFollowsTheEngineTypeAndTheVisibleTabs)
{
    auto window = makeWindow();
    ASSERT_NE(window->windowMenu, nullptr);
    const QList<QAction*> entries = window->windowMenu->actions();
    ASSERT_EQ(entries.size(), 4);
    QAction* pressurization = entries[1];
    QAction* compare = entries[2];
    window->project.engineType = EngineType::Solid;
    window->mainTabs->setTabVisible(2, false);  // the engine-type switch hides Systems for a motor
    emit window->windowMenu->aboutToShow();
    EXPECT_FALSE(pressurization->isEnabled());
    EXPECT_EQ(pressurization->toolTip(), QStringLiteral("A liquid engine's page; not used for a solid or hybrid motor."));
    // An action without a tooltip of its own shows its text.
    EXPECT_EQ(compare->toolTip(), compare->text());
    EXPECT_TRUE(entries[0]->isEnabled());
    // Home is put in front first, so that a wrong jump by the disabled entry would show as a
    // different index.
    window->showMainSection(QStringLiteral("Home"), -1);
    pressurization->trigger();  // an unavailable section is not shown
    EXPECT_EQ(window->mainTabs->currentIndex(), 0);

    // Going back to liquid has to undo the motor state completely: Pressurization is enabled and
    // loses its reason text, and Compare now gets one.
    window->project.engineType = EngineType::Liquid;
    window->mainTabs->setTabVisible(2, true);
    emit window->windowMenu->aboutToShow();
    EXPECT_TRUE(pressurization->isEnabled());
    EXPECT_EQ(pressurization->toolTip(), pressurization->text());
    EXPECT_EQ(compare->toolTip(), QStringLiteral("Kept results are for solid and hybrid motors."));
    entries[0]->trigger();  // Show Hardware: the fourth Define page
    EXPECT_EQ(window->mainTabs->tabText(window->mainTabs->currentIndex()), QStringLiteral("Define"));
    EXPECT_EQ(window->defineTabs->currentIndex(), 3);
}

// The page holds one field that should change and three that should not: one marked freeText, one
// read-only, and the editor inside a spin box. The page is added to numberFieldPages before the
// pass runs, because that list is how the pass finds it.
TEST(MainWindowShell, NumberOnlyFieldsTakeTheCLocaleValidator)
{
    auto window = makeWindow();
    auto* page = new QWidget(window.get());
    auto* layout = new QVBoxLayout(page);
    auto* number = new QLineEdit;
    auto* free = new QLineEdit;
    free->setProperty("freeText", true);
    auto* readOnly = new QLineEdit;
    readOnly->setReadOnly(true);
    auto* spin = new QDoubleSpinBox;
    for (QWidget* w : std::initializer_list<QWidget*>{number, free, readOnly, spin})
        layout->addWidget(w);
    window->numberFieldPages.append(page);
    window->applyNumberOnlyFields();
    ASSERT_NE(number->validator(), nullptr);
    EXPECT_EQ(number->maximumWidth(), 260);
    EXPECT_EQ(free->validator(), nullptr);
    EXPECT_EQ(readOnly->validator(), nullptr);
    // A spin box contains a line edit of its own, which a search for line edits on the page would
    // also find. Replacing its validator would interfere with the checking the spin box does
    // itself.
    auto* spinEdit = spin->findChild<QLineEdit*>();
    ASSERT_NE(spinEdit, nullptr);
    EXPECT_NE(spinEdit->validator(), number->validator());
    struct Case { const char* text; bool acceptable; };
    const Case cases[] = {{"12.5", true}, {"1.5e6", true}, {"12,5", false}, {"abc", false}};
    for (const Case& c : cases) {
        // validate() takes the text and the cursor position by reference and may change them, so
        // both are fresh variables for each case.
        QString text = QString::fromLatin1(c.text);
        int pos = 0;
        EXPECT_EQ(number->validator()->validate(text, pos) == QValidator::Acceptable, c.acceptable) << c.text;
    }
}

// Every page of the number-only pass: the motor pages of both kinds and the Flight tab. Their
// number fields refuse a decimal comma and stay at most 260 px wide (a narrower fixed field keeps
// its width); the fields that name a source or a law keep free text.
TEST(MainWindowShell, EveryMotorPageAndTheFlightTabTakeTheNumberOnlyFields)
{
    // The pages are used as the window built them, so this also checks that they were registered
    // for the pass, which the previous test did by hand for its own page.
    auto window = makeWindow();
    const SolidPages& solid = *window->solidPages;
    const HybridPages& hybrid = *window->hybridPages;
    const FlightPages& flight = *window->flightPages;
    const QList<QLineEdit*> numbers = {solid.throatDiameterEdit,       hybrid.hybridTargetThrustEdit,
                                       hybrid.hybridThroatDiameterEdit, hybrid.hybridTankTemperatureEdit,
                                       hybrid.hybridFuelDensityEdit,    hybrid.hybridLawCoefficientEdit,
                                       hybrid.hybridLawFluxMaxEdit,     hybrid.hybridGrainLengthEdit,
                                       flight.vehicleMassEdit,          flight.finSpanEdit,
                                       flight.finShearModulusEdit,      flight.tankLengthEdit,
                                       flight.finMarginEdit};
    for (QLineEdit* edit : numbers) {
        ASSERT_NE(edit, nullptr);
        const auto* validator = qobject_cast<const QDoubleValidator*>(edit->validator());
        ASSERT_NE(validator, nullptr) << edit->toolTip().toStdString();
        // The validator carries the C locale itself, so a decimal point is accepted whatever the
        // locale of the machine.
        EXPECT_EQ(validator->locale(), QLocale::c());
        EXPECT_LE(edit->maximumWidth(), 260);
        for (const char* typed : {"12.5", "1.5e6"}) {
            QString text = QString::fromLatin1(typed);
            int pos = 0;
            EXPECT_EQ(validator->validate(text, pos), QValidator::Acceptable) << typed;
        }
        QString comma = QStringLiteral("12,5");
        int pos = 0;
        EXPECT_NE(validator->validate(comma, pos), QValidator::Acceptable);
    }
    // Equal minimum and maximum widths mean a fixed width, which the 260 px limit must not loosen.
    EXPECT_EQ(flight.finMarginEdit->maximumWidth(), flight.finMarginEdit->minimumWidth());
    for (QLineEdit* edit : {solid.propellantNameEdit, solid.densitySourceEdit, hybrid.hybridDensitySourceEdit,
                            hybrid.hybridLawNameEdit, hybrid.hybridLawSourceEdit, hybrid.hybridLawConditionsEdit,
                            flight.finShearModulusSourceEdit}) {
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->validator(), nullptr) << edit->placeholderText().toStdString();
    }
}

TEST(MainWindowSettings, TypedEfficienciesOutsideTheUnitIntervalTakeTheDefaults)
{
    clearSettings();
    auto window = makeWindow();
    struct Case { const char* typed; double combustion; };
    const Case cases[] = {{"1", 1.0}, {" 0.95 ", 0.95}, {"1.0001", 0.98}, {"0", 0.98}, {"-0.5", 0.98},
                          {"high", 0.98}, {"", 0.98}, {"nan", 0.98}};
    for (const Case& c : cases) {
        answerNextDialog([&c](QDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("combustionEfficiencyEdit"))->setText(QString::fromLatin1(c.typed));
            d->findChild<QLineEdit*>(QStringLiteral("nozzleEfficiencyEdit"))->setText(QString::fromLatin1(c.typed));
            d->findChild<QLineEdit*>(QStringLiteral("exportDirectoryEdit"))->setText(QStringLiteral("  "));
        });
        window->openEngineeringSettingsDialog();
        EXPECT_DOUBLE_EQ(window->defaultCombustionEfficiency, c.combustion) << c.typed;
        // In this table 0.98 appears only for refused text, so it doubles as the sign that the
        // nozzle value must be its own default, 0.97. Adding a case that types a valid 0.98 would
        // break this rule.
        EXPECT_DOUBLE_EQ(window->defaultNozzleEfficiency, c.combustion == 0.98 ? 0.97 : c.combustion) << c.typed;
        EXPECT_FALSE(window->defaultExportDirectory.trimmed().isEmpty());  // an empty folder means Documents
    }
    engineeringUnitSystemStorage() = EngineeringUnitSystem::UsCustomary;
    clearSettings();
}

// Preferences OK takes the pages into the project first; switching the daily check on asks the
// site at once when no check was made in the last day, and nothing else starts a request.
TEST(MainWindowSettings, SwitchingTheDailyCheckOnAsksAtOnceWhenNoCheckIsADayOld)
{
    clearSettings();
    auto window = makeWindow();
    int requests = 0;
    // Takes the place of the network request, so the test counts the attempts without contacting
    // the site. The counter is captured by reference and runs on through all steps.
    window->updateRequestHook = [&requests](QNetworkAccessManager&) -> QNetworkReply* {
        ++requests;
        return nullptr;  // refused: an automatic check says nothing
    };
    window->liquidDefinition->projectNameEdit->setText(QStringLiteral("Typed, not yet read"));
    QSettings store(QStringLiteral("Kavrix"), QStringLiteral("Loomwright"));
    const QString lastCheck = QStringLiteral("preferences/lastUpdateCheckUtc");
    struct Step {
        const char* what;
        bool daily;
        int lastCheckAgeS;  // -1 leaves the stored moment as it is, -2 removes it
        int requests;
    };
    // The last number is the running total of requests, not the number per step. Only a change
    // from off to on can raise it, and only if the last check is old enough: 3600 s leaves it at
    // 1, while exactly 86400 s already counts as a day and makes it 2.
    const Step steps[] = {{"left off", false, -2, 0},
                          {"switched on, never checked", true, -1, 1},
                          {"left on", true, -1, 1},
                          {"switched off", false, -1, 1},
                          {"switched on, checked an hour ago", true, 3600, 1},
                          {"switched off again", false, -1, 1},
                          {"switched on, checked a day ago", true, 86400, 2}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The stored moment is set before the dialog opens, because accepting the dialog is what
        // compares it with the present time.
        if (step.lastCheckAgeS == -2)
            store.remove(lastCheck);
        else if (step.lastCheckAgeS >= 0)
            store.setValue(lastCheck, QDateTime::currentDateTimeUtc().addSecs(-step.lastCheckAgeS));
        answerNextDialog([&step](QDialog* d) {
            for (QCheckBox* box : d->findChildren<QCheckBox*>())
                if (box->text() == QStringLiteral("Check for a new version once a day"))
                    box->setChecked(step.daily);
        });
        window->openPreferencesDialog();
        EXPECT_EQ(window->checkForUpdatesDaily, step.daily);
        EXPECT_EQ(requests, step.requests);
        // The refused request must not leave the window waiting for a reply, or a later step could
        // not start its own check.
        EXPECT_FALSE(window->updateCheckInFlight);
        EXPECT_EQ(window->project.projectName, QStringLiteral("Typed, not yet read"));
    }
    EXPECT_EQ(window->statusLabel->text(), QStringLiteral("Preferences saved."));
    window->projectModified = false;
    clearSettings();
}

// Engineering OK reads the pages and shows the project again even when the units stay: a typed
// value is taken in and written back as the page writes numbers.
TEST(MainWindowSettings, EngineeringSettingsReadAndReapplyThePagesWithTheSameUnits)
{
    clearSettings();
    auto window = makeWindow();
    // The numbers below are in psi, so the test stops here if an earlier one left SI in force.
    ASSERT_EQ(engineeringUnitSystemStorage(), EngineeringUnitSystem::UsCustomary);
    QLineEdit* pressure = window->liquidDefinition->chamberPressureEdit;
    pressure->setText(QStringLiteral("512.34567"));
    // Accepts the dialog without touching it, so the units stay the same and only the accepting
    // itself can cause the reading and rewriting.
    answerNextDialog([](QDialog*) {});
    window->openEngineeringSettingsDialog();
    // 512.34567 psi is about 3.5325 MPa, stored from the text as typed and not from the rounded
    // one. Of the rounded forms, 512.346 is off by about 6.4e-7 of the value, which is too much,
    // and 512.3457 by about 5.9e-8, so the field ends with four decimals.
    EXPECT_NEAR(window->project.chamberPressurePa, 512.34567 * 6894.757293168, 1e-6);
    // The fewest decimals, from the two of psi, that read back within 1e-7.
    EXPECT_EQ(pressure->text(), QStringLiteral("512.3457"));
    window->projectModified = false;
    clearSettings();
}

// Content that appears after the window is laid out (the stale banner on Review, the blowdown rows on
// Pressurization) scrolls inside its page: the window keeps the size the user gave it, a large one
// or a small one, and the least height it asks for does not change with what a page shows.
TEST(MainWindowFrame, ContentThatAppearsScrollsInsideThePageAndTheWindowKeepsItsSize)
{
    clearSettings();
    auto window = makeWindow();
    window->solveCase();
    ASSERT_TRUE(window->hasResult);
    window->showMainSection(QStringLiteral("Review"), -1);
    QApplication::processEvents();
    // Measured once, on the solved Review page before any extra content appears. The later states
    // are all compared with this value.
    const int leastHeight = window->minimumSizeHint().height();
    // Resizes to a large and a small size and expects exactly those back. A page that demanded
    // more room would push the window beyond the given size or raise its least height. Events are
    // processed after each resize so that the layout has settled before the size is read.
    const auto expectGivenSizes = [&](const QString& where) {
        SCOPED_TRACE(where.toStdString());
        for (const QSize given : {QSize(1280, 800), QSize(1024, 600)}) {
            window->resize(given);
            QApplication::processEvents();
            EXPECT_EQ(window->size(), given);
        }
        EXPECT_EQ(window->minimumSizeHint().height(), leastHeight);
    };
    expectGivenSizes(QStringLiteral("Review, solved"));

    LiquidReviewPages& review = *window->liquidReview;
    // 130 psi, about 0.9 MPa: a chamber the engine can still run at against sea level.
    typeInto(window->liquidDefinition->chamberPressureEdit, QStringLiteral("130"));
    QApplication::processEvents();
    // Confirms that the typed pressure really made the result stale and brought up the banner.
    // Otherwise the size checks below would pass without testing the added content.
    ASSERT_TRUE(window->resultsStale);
    ASSERT_FALSE(review.reviewStaleBanner->isHidden());
    // The sections differ in content, so each is brought to the front and measured with the banner
    // showing.
    for (int section = 0; section < review.sectionList->count(); ++section) {
        review.sectionList->setCurrentRow(section);
        expectGivenSizes(QStringLiteral("Review, stale, section ") + review.sectionList->item(section)->text());
    }

    LiquidDefinitionPages& definition = *window->liquidDefinition;
    // Solving again uses the new pressure, so the next part starts from a current result and not
    // from the stale one.
    window->solveCase();
    window->showMainSection(QStringLiteral("Systems"), -1);
    window->systemsTabs->setCurrentIndex(0);
    ASSERT_FALSE(definition.feedTypeButtons.isEmpty());
    // Choosing the first feed type comes before filling in the blowdown fields. The check on the
    // warning label below confirms that the extra content is there before the window is measured.
    definition.feedTypeButtons[0]->click();
    typeInto(definition.blowdownUllageEdit, QStringLiteral("0.2"));
    typeInto(definition.blowdownPolytropicEdit, QStringLiteral("1.2"));
    QApplication::processEvents();
    ASSERT_FALSE(definition.pressurizationWarningLabel->isHidden());
    expectGivenSizes(QStringLiteral("Pressurization with the blowdown rows"));
    for (int tab = 0; tab < window->mainTabs->count(); ++tab) {
        if (!window->mainTabs->isTabVisible(tab))
            continue;  // a page the liquid engine hides never comes to the front
        window->mainTabs->setCurrentIndex(tab);
        expectGivenSizes(window->mainTabs->tabText(tab));
    }
    // The typed values were edits, so the project is marked unmodified and the recovery copy
    // cleared before the window goes, leaving nothing of them for a later window to pick up.
    window->projectModified = false;
    window->clearRecoveryCopy();
}

