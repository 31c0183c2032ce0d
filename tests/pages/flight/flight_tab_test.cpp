// The Flight tab on a real window: the frame's header and replay controls, the inputs through
// the widgets and back in both unit systems, unreadable fields, the parked built vehicle, the
// part tables and fin sets, the winds aloft, the stage joint and the build-drawing export.
#include "flight_window.h"

#include "pages/flight/flight_results_page.h"
#include "pages/flight/launch_view.h"
#include "project/json_differences.h"
#include "tests/support/qt_print.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <string>

namespace thlm::test {
namespace {

// Picks a tab by its visible title, so tests do not depend on tab order. A title that matches
// nothing leaves the current tab as it was, and with two equal titles the later one wins because
// the loop does not stop.
void selectTab(QTabWidget* tabs, const QString& text)
{
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == text)
            tabs->setCurrentIndex(i);
}

// Searches every descendant of root, not just its direct children, and returns the first button
// whose text matches exactly. The result may be null, so callers assert on it before clicking.
QPushButton* buttonNamed(QWidget* root, const QString& text)
{
    for (QPushButton* button : root->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

using FlightFrame = FlightWindow;
using FlightInputsOnTab = FlightWindow;
using FlightParts = FlightWindow;

TEST_F(FlightFrame, TheHeaderShowsOnlyOnResultsAndDispersionAndHiddenPagesTakeNoRoom)
{
    QTabWidget* tabs = window->flightTabs;
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Vehicle Studio"));
    // The list ends back on Vehicle Studio, so the header is seen hiding again after it was shown,
    // not just starting hidden.
    const struct {
        const char* tab;
        bool header;
    } cases[] = {{"Launch and recovery", false}, {"Flight results", true}, {"Dispersion", true}, {"Vehicle Studio", false}};
    for (const auto& c : cases) {
        selectTab(tabs, QString::fromLatin1(c.tab));
        // isHidden() is used because it reports the widget's own hide state, while isVisible()
        // would also be false whenever a parent window is not on screen.
        EXPECT_EQ(!pages().flightResultsHeader->isHidden(), c.header) << c.tab;
        // A tab widget takes its size from the largest page it holds. A page whose vertical policy
        // is Ignored adds no height, so just the current page may keep Preferred; otherwise a
        // short page would be stretched to the height of the tallest one.
        for (int i = 0; i < tabs->count(); ++i) {
            const QSizePolicy policy = tabs->widget(i)->sizePolicy();
            const QSizePolicy::Policy wanted = i == tabs->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored;
            EXPECT_EQ(policy.verticalPolicy(), wanted) << c.tab << " page " << i;
        }
    }
    ASSERT_NE(window->flightResults, nullptr);
    EXPECT_EQ(window->flightResults->metricLabels.size(), 8);
    EXPECT_EQ(pages().vehicleReadoutLabels.size(), 9);
    ASSERT_NE(pages().flightResultsHostLayout, nullptr);
}

TEST_F(FlightFrame, TheReplaySliderFollowsTheViewWithoutSeekingItBack)
{
    // The scene is a hand-made flight of two samples, which gives the replay a known length of 7 s
    // without running a solve.
    FlightPages& f = pages();
    LaunchScene scene;
    scene.ok = true;
    scene.timeS = {0.0, 7.0};
    scene.rangeM = {0.0, 10.0};
    scene.altitudeM = {0.0, 100.0};
    scene.landingTimeS = 7.0;
    f.launchView->setScene(scene);
    // 3.0 s of 7 s is 428.57 thousandths: the slider takes 429 and the view keeps 3.0 s.
    f.launchView->setTime(3.0);
    // If moving the slider sought the view, 429 thousandths of 7 s would push the time to 3.003 s.
    // The next check therefore proves that updates from the view stop at the slider.
    EXPECT_EQ(f.launchTimeSlider->value(), 429);
    EXPECT_DOUBLE_EQ(f.launchView->time(), 3.0);
    // A change made on the slider itself does seek the view: 500 thousandths of 7 s is 3.5 s.
    f.launchTimeSlider->setValue(500);
    EXPECT_DOUBLE_EQ(f.launchView->time(), 3.5);
    // Entry 2 of the speed list plays at four times real speed and entry 1 at real speed.
    // Reordering the list breaks these indexes.
    f.launchSpeedCombo->setCurrentIndex(2);
    EXPECT_DOUBLE_EQ(f.launchView->playbackSpeed(), 4.0);
    f.launchSpeedCombo->setCurrentIndex(1);
    EXPECT_DOUBLE_EQ(f.launchView->playbackSpeed(), 1.0);
    // With the view already at landing, Play has nothing left to show, so it rewinds to 0 s and
    // starts again instead of stopping at once.
    f.launchView->setTime(7.0);
    f.launchPlayButton->click();
    EXPECT_EQ(f.launchPlayButton->text(), QStringLiteral("Pause"));
    EXPECT_DOUBLE_EQ(f.launchView->time(), 0.0);
    f.launchPlayButton->click();
    EXPECT_EQ(f.launchPlayButton->text(), QStringLiteral("Play"));
}

TEST_F(FlightFrame, DispersionFieldsMarkTheCaseDirtyButNotTheResultsStale)
{
    // The flags claim a current result without a solve, so that there is something the edit could
    // make stale.
    window->hasResult = true;
    window->resultsStale = false;
    type(pages().dispersionThrustEdit, QStringLiteral("5"));
    EXPECT_TRUE(window->projectModified);
    // Dispersion settings are saved with the project, hence the dirty flag, but they do not feed
    // the flight already flown, so its results stay current.
    EXPECT_FALSE(window->resultsStale);
    EXPECT_DOUBLE_EQ(readBack().flight.dispersion.thrustPercent, 5.0);
}

TEST_F(FlightInputsOnTab, TheSolidExampleSurvivesTheTabInBothUnitSystems)
{
    const ProjectData before = exampleProject("solid_rocket_knsb.json");
    for (EngineeringUnitSystem system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
        // The list starts empty for each unit system, so an unreadable field in one pass cannot be
        // mistaken for one in the other.
        QList<QString> messages;
        const ProjectData back = window->testProjectAfterUiRoundTrip(before, system, messages);
        EXPECT_TRUE(messages.isEmpty());
        const FlightInputs& a = before.flight;
        const FlightInputs& b = back.flight;
        // The tolerance is relative to the larger value: 1200 m may come back up to 12 mm off.
        // When both values are zero the check passes as 0 <= 0, and a NaN on either side fails it.
        const auto near = [](double x, double y) { return std::fabs(x - y) <= 1e-5 * std::max(std::fabs(x), std::fabs(y)); };
        EXPECT_TRUE(near(b.launchAltitudeM, a.launchAltitudeM));
        EXPECT_TRUE(near(b.windSpeedMS, a.windSpeedMS));
        EXPECT_TRUE(near(b.windDirectionDeg, a.windDirectionDeg));
        EXPECT_TRUE(near(b.launchAzimuthDeg, a.launchAzimuthDeg));
        EXPECT_TRUE(near(b.drogueDiameterM, a.drogueDiameterM));
        EXPECT_TRUE(near(b.mainDeployAltitudeM, a.mainDeployAltitudeM));
        ASSERT_EQ(b.windAloft.size(), a.windAloft.size());
        EXPECT_TRUE(near(b.windAloft[1].altitudeM, 1200.0));
        EXPECT_TRUE(near(b.windAloft[1].speedMS, 14.0));
        EXPECT_TRUE(near(b.windAloft[1].directionDeg, 290.0));
        const VehicleInputs& v = b.vehicle;
        EXPECT_TRUE(near(v.bodyDiameterM, 0.066));
        EXPECT_TRUE(near(v.surfaceRoughnessM, 2e-5));
        // Sizes are asserted before the elements are read, since indexing past the end of a list
        // would stop the whole test program instead of failing this one test.
        ASSERT_EQ(v.body.size(), 1);
        EXPECT_EQ(v.body[0].name, QStringLiteral("Body tube"));
        EXPECT_TRUE(near(v.body[0].lengthM, 0.9));
        ASSERT_EQ(v.fins.size(), 1);
        EXPECT_EQ(v.fins[0].count, 3);
        EXPECT_TRUE(near(v.fins[0].sweepM, 0.07));
        ASSERT_EQ(v.masses.size(), 2);
        EXPECT_TRUE(near(v.masses[1].stationM, 0.5));
        EXPECT_TRUE(near(v.masses[0].massKg, 0.3));
    }
}

TEST_F(FlightInputsOnTab, BearingsShowEmptyAtTheirDefaultsAndReadBackAsThem)
{
    // Wind from 270 degrees and a rail bearing of 90 degrees are the defaults, and a field holding
    // its default is left blank.
    ProjectData p = window->project;
    p.flight.windDirectionDeg = 270.0;
    p.flight.launchAzimuthDeg = 90.0;
    show(p);
    EXPECT_TRUE(pages().windFromEdit->text().isEmpty());
    EXPECT_TRUE(pages().railBearingEdit->text().isEmpty());
    // Half a degree off the default is enough to be written out, so a blank field cannot hide a
    // bearing that merely lies close to 270.
    p.flight.windDirectionDeg = 269.5;
    show(p);
    EXPECT_EQ(pages().windFromEdit->text(), QStringLiteral("269.5"));
    // Clearing the field restores the default of 270 degrees. It does not read as 0, which would
    // be a valid but different bearing.
    type(pages().windFromEdit, QString());
    EXPECT_DOUBLE_EQ(readBack().flight.windDirectionDeg, 270.0);
}

TEST_F(FlightInputsOnTab, TheAltitudeFieldIsEmptyAtZeroOnlyWithoutAnyVehicle)
{
    // The project here still has its built vehicle, so an altitude of zero is written as "0". Once
    // the vehicle is replaced by an empty one, the same zero leaves the field blank.
    ProjectData p = window->project;
    p.flight.launchAltitudeM = 0.0;
    show(p);
    EXPECT_EQ(pages().launchAltitudeEdit->text(), QStringLiteral("0"));
    p.flight.vehicle = VehicleInputs();
    show(p);
    EXPECT_TRUE(pages().launchAltitudeEdit->text().isEmpty());
}

// The text shown is what is read back: six digits of feet per second, a little off 10 m/s.
TEST_F(FlightInputsOnTab, AUsWindShowsSixDigitsOfFeetPerSecondAndReadsBackTheValueItShows)
{
    // Units are switched before the project is shown, because the field texts are written in the
    // unit system in force at that moment.
    useUnits(EngineeringUnitSystem::UsCustomary);
    ProjectData p = window->project;
    p.flight.windSpeedMS = 10.0;
    show(p);
    // 10 m/s is 32.8083989… ft/s.
    EXPECT_EQ(pages().windSpeedEdit->text(), QStringLiteral("32.8084"));
    // The product is 10.00000032 m/s, so the comparison is made with the converted text and not
    // with 10. The value comes from the field; the number shown earlier is not kept behind it.
    EXPECT_DOUBLE_EQ(readBack().flight.windSpeedMS, 32.8084 * 0.3048);
    // A change in the last digit shown must still count as an edit: it moves the speed to about
    // 10.00003 m/s.
    type(pages().windSpeedEdit, QStringLiteral("32.8085"));
    EXPECT_DOUBLE_EQ(readBack().flight.windSpeedMS, 32.8085 * 0.3048);
}

// The tab writes each quantity in the form its row gives: six digits for the launch and recovery
// numbers, the cell text (the fewest digits, from four, that read back within 5e-6) for the
// vehicle's lengths and masses.
TEST_F(FlightInputsOnTab, FieldsShowTheirRowsFormInBothUnitSystems)
{
    ProjectData p = window->project;
    p.flight.windSpeedMS = 10.0;
    p.flight.railLengthM = 4.5;
    // For the nose, 0.3 m is 11.81102 in. Four digits, 11.81, would read back 8.7e-5 too short in
    // relative terms, while five digits, 11.811, are 2e-6 off and within the 5e-6 limit, so the
    // text stops there.
    p.flight.vehicle.nose.lengthM = 0.3;
    ASSERT_FALSE(p.flight.vehicle.fins.isEmpty());
    p.flight.vehicle.fins[0].thicknessM = 0.003;
    p.flight.vehicle.fins[0].massKg = 0.1;
    // Fields are held as pointers to members, so one table gives both the widget to look at and
    // its expected text in either unit system.
    const struct {
        QLineEdit* FlightPages::*field;
        const char* si;
        const char* us;
    } cases[] = {
        {&FlightPages::windSpeedEdit, "10", "32.8084"},   {&FlightPages::railLengthEdit, "4.5", "14.7638"},
        {&FlightPages::noseLengthEdit, "300", "11.811"},  {&FlightPages::finThicknessEdit, "3", "0.11811"},
        {&FlightPages::finMassEdit, "0.1", "0.220462"},
    };
    for (EngineeringUnitSystem system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
        useUnits(system);
        // The same untouched project is shown in both systems. Nothing is read back in between, so
        // rounding from the first pass cannot leak into the second.
        show(p);
        for (const auto& c : cases)
            EXPECT_EQ((pages().*c.field)->text(), QString::fromLatin1(system == EngineeringUnitSystem::Si ? c.si : c.us))
                << c.si << " " << int(system);
    }
}

// Each example comes back from the tab in both unit systems within the rounding of the texts it
// shows: the fields, the part tables and the wind layers read what they show (300 m shows as
// 984.25 ft and comes back as 299.9994 m; 20 µm as 20).
TEST_F(FlightInputsOnTab, EveryExampleSurvivesTheTabInBothUnitSystems)
{
    for (const char* name : {"solid_rocket_knsb.json", "hybrid_rocket_nitrous.json", "two_stage_rocket.json"}) {
        const ProjectData before = exampleProject(name);
        for (EngineeringUnitSystem system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
            SCOPED_TRACE(std::string(name) + (system == EngineeringUnitSystem::Si ? ", SI" : ", US"));
            QList<QString> messages;
            const ProjectData back = window->testProjectAfterUiRoundTrip(before, system, messages);
            EXPECT_TRUE(messages.isEmpty());
            // Not numbers: the tab names an unnamed body section by its shape, and its stage
            // counter starts at one sustainer section.
            ProjectData expected = before;
            // The loop stops at the shorter list, so a lost or added section cannot be indexed out
            // of range; the comparison below still reports it. Only names that were empty are
            // taken over, so a changed real name also shows up as a difference.
            for (qsizetype i = 0; i < expected.flight.vehicle.body.size() && i < back.flight.vehicle.body.size(); ++i)
                if (expected.flight.vehicle.body[i].name.isEmpty())
                    expected.flight.vehicle.body[i].name = back.flight.vehicle.body[i].name;
            // A stored count of 0 is compared as 1, and a count of 1 or more is left as it is.
            expected.flight.stage2.sustainerBodySections = std::max(1, int(expected.flight.stage2.sustainerBodySections));
            // The limit equals the rounding allowed in a cell text. The 300 m that returns as
            // 299.9994 m is 2e-6 off in relative terms and passes. The differences are joined into
            // the failure message so that it names the fields.
            const QStringList changed = jsonDifferences(projectToJson(expected), projectToJson(back), 5e-6);
            EXPECT_TRUE(changed.isEmpty()) << changed.join(QLatin1Char('\n')).toStdString();
        }
    }
}

TEST_F(FlightInputsOnTab, UnreadableNumbersReadAsZeroWithOneMessageEach)
{
    // The texts fail in different ways: letters, a decimal comma, a value beyond the range of a
    // double, and two words that number parsers commonly accept although they are not finite.
    const char* const texts[] = {"abc", "1,5", "1e400", "nan", "inf"};
    // Texts and fields are paired by position, so the rail length gets "abc" and the main diameter
    // "1,5". The message checks below rely on this order and on the form being read in it.
    QLineEdit* fields[] = {pages().railLengthEdit, pages().mainDiameterEdit, pages().drogueDiameterEdit,
                           pages().mainOpensEdit, pages().noseLengthEdit};
    for (int i = 0; i < 5; ++i)
        fields[i]->setText(QString::fromLatin1(texts[i]));
    const ProjectData back = readBack();
    EXPECT_EQ(back.flight.railLengthM, 0.0);
    EXPECT_EQ(back.flight.parachuteDiameterM, 0.0);
    EXPECT_EQ(back.flight.drogueDiameterM, 0.0);
    EXPECT_EQ(back.flight.mainDeployAltitudeM, 0.0);
    EXPECT_EQ(back.flight.vehicle.nose.lengthM, 0.0);
    ASSERT_EQ(window->unparsableFieldMessages.size(), 5);
    EXPECT_EQ(window->unparsableFieldMessages[0], QStringLiteral("Flight: \"abc\" is not a number"));
    EXPECT_EQ(window->unparsableFieldMessages[1], QStringLiteral("Flight: \"1,5\" is not a number"));
    // A second read of the same pass lists nothing twice.
    window->readFlightFromUi();
    EXPECT_EQ(window->unparsableFields.size(), 5);
}

TEST_F(FlightInputsOnTab, QuickAndBackFindsTheBuiltVehicleParked)
{
    FlightPages& f = pages();
    // Entry 1 of the mode list is the quick vehicle and entry 0 the one built from parts.
    f.vehicleModeCombo->setCurrentIndex(1);
    type(f.vehicleMassEdit, QStringLiteral("1.5"));
    type(f.vehicleDiameterEdit, QStringLiteral("54"));
    type(f.vehicleDragCoefficientEdit, QStringLiteral("0.5"));
    ProjectData quick = readBack();
    // Reading the tab in quick mode moves the parts to parkedVehicle and leaves vehicle empty, so
    // the flight uses the three quick numbers while the parts are kept. The diameter of 54 is
    // typed in millimetres and stored as 0.054 m.
    EXPECT_TRUE(vehicleIsEmpty(quick.flight.vehicle));
    EXPECT_FALSE(vehicleIsEmpty(quick.flight.parkedVehicle));
    EXPECT_DOUBLE_EQ(quick.flight.bodyDiameterM, 0.054);
    EXPECT_DOUBLE_EQ(quick.flight.parkedVehicle.bodyDiameterM, 0.066);
    f.vehicleModeCombo->setCurrentIndex(0);
    // Switching back moves the parts the other way. The slot for parked parts is emptied and the
    // 1.5 kg typed for the quick vehicle is dropped, so the project describes one vehicle at a
    // time.
    const ProjectData built = readBack();
    EXPECT_DOUBLE_EQ(built.flight.vehicle.bodyDiameterM, 0.066);
    EXPECT_TRUE(vehicleIsEmpty(built.flight.parkedVehicle));
    EXPECT_EQ(built.flight.vehicleMassKg, 0.0);
}

TEST_F(FlightInputsOnTab, GuidesOfKindNoneReadAsZeroAndTheNoseCentreOfGravityStaysOnTheNose)
{
    FlightPages& f = pages();
    ProjectData p = window->project;
    // The centre of gravity lies inside the 0.5 m nose at first. Shortening the nose to 0.3 m
    // below leaves it behind the base, and it then reads as 0 instead of a point off the part.
    p.flight.vehicle.nose.cgFromTipM = 0.4;
    p.flight.vehicle.nose.lengthM = 0.5;
    p.flight.vehicle.launchGuides.kind = LaunchGuideKind::Button;
    p.flight.vehicle.launchGuides.count = 2;
    p.flight.vehicle.launchGuides.widthM = 0.01;
    show(p);
    // Which rows are visible depends on the kind of guide: a button has a width but no bore.
    EXPECT_FALSE(f.launchGuideForm->isRowVisible(f.lugBoreEdit));
    EXPECT_TRUE(f.launchGuideForm->isRowVisible(f.buttonWidthEdit));
    f.launchGuideKindCombo->setCurrentIndex(0);
    EXPECT_FALSE(f.launchGuideForm->isRowVisible(f.launchGuideCountSpin));
    type(f.noseLengthEdit, QStringLiteral("300"));
    const VehicleInputs v = readBack().flight.vehicle;
    EXPECT_EQ(v.launchGuides.kind, LaunchGuideKind::None);
    // The project was shown with a count of 2 and a width of 10 mm. Choosing no guide must clear
    // these as well as hide their rows, or hidden values would stay in the project.
    EXPECT_EQ(v.launchGuides.count, 0);
    EXPECT_EQ(v.launchGuides.widthM, 0.0);
    EXPECT_DOUBLE_EQ(v.nose.lengthM, 0.3);
    EXPECT_EQ(v.nose.cgFromTipM, 0.0);
}

TEST_F(FlightInputsOnTab, LiquidProjectsAreNeverReadFromTheTab)
{
    ProjectData p = window->project;
    p.engineType = EngineType::Liquid;
    show(p);
    // The typed 9 is ignored for a liquid engine, and the rail length stays at the 2.0 m already
    // in the project.
    type(pages().railLengthEdit, QStringLiteral("9"));
    EXPECT_DOUBLE_EQ(readBack().flight.railLengthM, 2.0);
}

TEST_F(FlightParts, BodyRowsAreNamedByTheirShapeAndTheButtonsAddWhatTheySay)
{
    FlightPages& f = pages();
    // The name follows from the aft diameter against the diameter ahead: 60 mm behind 50 is a
    // shoulder and 40 behind 50 a boattail. An aft diameter of 0 means a straight tube. Equal
    // diameters, or an unknown diameter ahead given as 0, make a transition.
    const struct {
        double aftM;
        double aheadM;
        const char* name;
    } kinds[] = {{0.060, 0.050, "Shoulder"}, {0.040, 0.050, "Boattail"}, {0.0, 0.050, "Body tube"}, {0.050, 0.050, "Transition"},
                 {0.030, 0.0, "Transition"}};
    for (const auto& k : kinds) {
        VehicleBodySection section;
        section.aftDiameterM = k.aftM;
        window->appendVehicleBodyRow(section, k.aheadM);
        EXPECT_EQ(f.bodySectionTable->item(f.bodySectionTable->rowCount() - 1, 0)->text(), QString::fromLatin1(k.name));
    }
    // Adding rows from code is how a project gets shown, so it must not mark the project as
    // modified. The buttons used below do, as the later check confirms.
    EXPECT_FALSE(window->projectModified);

    ProjectData p = window->project;
    p.flight.vehicle.body.clear();
    show(p);
    window->addVehicleBodyRowFromUi(true);  // 66 mm at the nose: a boattail to 52.8 mm, 50 mm long
    EXPECT_EQ(f.bodySectionTable->item(0, 0)->text(), QStringLiteral("Boattail"));
    EXPECT_EQ(f.bodySectionTable->item(0, 1)->text(), QStringLiteral("50"));
    EXPECT_EQ(f.bodySectionTable->item(0, 2)->text(), QStringLiteral("52.8"));
    window->addVehicleBodyRowFromUi(true);
    EXPECT_EQ(f.bodySectionTable->item(1, 0)->text(), QStringLiteral("Transition"));
    window->addVehicleBodyRowFromUi(false);
    EXPECT_EQ(f.bodySectionTable->item(2, 0)->text(), QStringLiteral("Body tube"));
    EXPECT_EQ(f.bodySectionTable->item(2, 1)->text(), QStringLiteral("500"));
    // With no nose diameter there is nothing to narrow from, so asking for a narrowing section
    // gives a plain body tube.
    f.noseDiameterEdit->clear();
    window->addVehicleBodyRowFromUi(true);
    EXPECT_EQ(f.bodySectionTable->item(3, 0)->text(), QStringLiteral("Body tube"));
    EXPECT_TRUE(window->projectModified);
    window->addVehicleMassRowFromUi();
    // The example already has two masses, so the number in the new name is the row count after
    // adding.
    EXPECT_EQ(f.massItemTable->item(2, 0)->text(), QStringLiteral("Mass item 3"));
    // With no cell selected, removal falls back to the last row. The new item goes and the
    // example's "Recovery gear" stays in second place.
    f.massItemTable->setCurrentCell(-1, -1);
    window->removeVehiclePartRow(f.massItemTable);
    EXPECT_EQ(f.massItemTable->rowCount(), 2);
    EXPECT_EQ(f.massItemTable->item(1, 0)->text(), QStringLiteral("Recovery gear"));
}

TEST_F(FlightParts, FinSetsAreAddedRemovedAndShownOneAtATime)
{
    FlightPages& f = pages();
    EXPECT_EQ(f.finSetCombo->currentText(), QStringLiteral("Set 1 of 1"));
    // A single set leaves nothing to choose between, so the list is disabled, although that set
    // can still be removed.
    EXPECT_FALSE(f.finSetCombo->isEnabled());
    EXPECT_TRUE(f.removeFinSetButton->isEnabled());
    // Root chord 130 mm with no offset: the copy sits 195 mm ahead.
    window->addFinSetFromUi();
    EXPECT_EQ(f.finSetCombo->currentText(), QStringLiteral("Set 2 of 2"));
    EXPECT_TRUE(f.finSetCombo->isEnabled());
    // The offset is one and a half root chords, 1.5 × 130 mm = 195 mm, which keeps the copy clear
    // of the set it was made from. The project stores it in metres, as checked below.
    EXPECT_EQ(f.finAftOffsetEdit->text(), QStringLiteral("195"));
    // While there are several sets the count cannot go below 3, so a set has to be taken out with
    // the remove button and not by setting its count to zero.
    EXPECT_EQ(f.finCountSpin->minimum(), 3);
    EXPECT_TRUE(f.finSetNote->text().contains(QStringLiteral("downwash")));
    ASSERT_EQ(window->project.flight.vehicle.fins.size(), 2);
    EXPECT_DOUBLE_EQ(window->project.flight.vehicle.fins[1].aftOffsetM, 0.195);
    window->addFinSetFromUi();
    EXPECT_EQ(f.finSetCombo->currentText(), QStringLiteral("Set 3 of 3"));
    window->removeFinSetFromUi();
    EXPECT_EQ(f.finSetCombo->currentText(), QStringLiteral("Set 2 of 2"));
    // The first set is selected before removing, which covers the case where the sets behind it
    // move up by one.
    window->switchFinSetFromUi(0);
    window->removeFinSetFromUi();
    EXPECT_EQ(f.finSetCombo->currentText(), QStringLiteral("Set 1 of 1"));
    // A spin box shows its special text at its minimum value, so "none" stands for 0 now that just
    // one set is left.
    EXPECT_EQ(f.finCountSpin->specialValueText(), QStringLiteral("none"));
    // "none" with one set removes it; the empty form shows no tip chord or sweep.
    f.finCountSpin->setValue(0);
    const VehicleInputs v = readBack().flight.vehicle;
    EXPECT_TRUE(v.fins.isEmpty());
    // Reading the tab does not redraw the fin form, so the empty vehicle is shown explicitly
    // before the form is checked.
    window->showVehicleFinSet(v);
    EXPECT_EQ(f.finSetCombo->currentText(), QStringLiteral("No fin set"));
    EXPECT_FALSE(f.removeFinSetButton->isEnabled());
    EXPECT_TRUE(f.finTipChordEdit->text().isEmpty());
    EXPECT_TRUE(f.finSweepEdit->text().isEmpty());
}

TEST_F(FlightParts, AnOutlinedFinSetKeepsItsTrapezoidAndAZeroTipChordShows)
{
    FlightPages& f = pages();
    ProjectData p = window->project;
    VehicleFinSet& set = p.flight.vehicle.fins[0];
    set.tipChordM = 0.0;
    set.shearModulusPa = 2.1e9;
    show(p);
    // A tip chord of zero is a real shape, a fin that ends in a point, so it is written as "0". A
    // blank field is kept for the case of no fin set.
    EXPECT_EQ(f.finTipChordEdit->text(), QStringLiteral("0"));
    // The modulus is stored in pascals and shown in gigapascals: 2.1e9 becomes 2.1.
    EXPECT_EQ(f.finShearModulusEdit->text(), QStringLiteral("2.1"));
    set.outline = {{0, 0}, {0.05, 0.08}, {0.1, 0.08}, {0.13, 0.0}, {0.06, -0.01}};
    show(p);
    EXPECT_TRUE(f.finRootChordEdit->isReadOnly());
    EXPECT_EQ(f.finSetNote->text(), QStringLiteral("Outline: polygon, 5 points \u2014 edit it in Vehicle Studio."));
    // A read-only field still accepts text set from code. The 999 therefore reaches the widget,
    // and the checks below show that reading an outlined set takes the root chord from the project
    // and not from the field.
    f.finRootChordEdit->setText(QStringLiteral("999"));
    const VehicleFinSet back = readBack().flight.vehicle.fins[0];
    EXPECT_DOUBLE_EQ(back.rootChordM, 0.13);
    EXPECT_DOUBLE_EQ(back.shearModulusPa, 2.1e9);
}

TEST_F(FlightParts, WindLayersStepBy300MetresOrTheirFeet)
{
    FlightPages& f = pages();
    ProjectData p = window->project;
    p.flight.windAloft.clear();
    show(p);
    // The button has no name of its own to look up, so it is found by its text. Changing that text
    // breaks this test.
    QPushButton* add = buttonNamed(pages().launchRecoveryPage, QStringLiteral("Add layer"));
    ASSERT_NE(add, nullptr);
    add->click();
    EXPECT_EQ(f.windAloftTable->item(0, 0)->text(), QStringLiteral("300"));
    // A new layer goes 300 m above the last row as it now reads, so editing that row to 1000 makes
    // the next one 1300.
    f.windAloftTable->item(0, 0)->setText(QStringLiteral("1000"));
    add->click();
    EXPECT_EQ(f.windAloftTable->item(1, 0)->text(), QStringLiteral("1300"));
    // When the last height cannot be read there is nothing to add to, and the new layer starts
    // again at 300.
    f.windAloftTable->item(1, 0)->setText(QStringLiteral("high"));
    add->click();
    EXPECT_EQ(f.windAloftTable->item(2, 0)->text(), QStringLiteral("300"));
    // A row with an empty height is no layer; one whose height is not a number is refused later.
    f.windAloftTable->item(2, 0)->setText(QString());
    const QList<WindAloftLayer> layers = readBack().flight.windAloft;
    ASSERT_EQ(layers.size(), 2);
    // An unreadable height is kept as NaN and not turned into 0, which would pass for a real layer
    // at ground level. A direction that was not filled in is marked in the same way.
    EXPECT_TRUE(std::isnan(layers[1].altitudeM));
    EXPECT_TRUE(std::isnan(layers[0].directionDeg));
    useUnits(EngineeringUnitSystem::UsCustomary);
    p.flight.windAloft.clear();
    show(p);
    add->click();
    // The step is still 300 m: 300 / 0.3048 = 984.252 ft.
    EXPECT_EQ(f.windAloftTable->item(0, 0)->text(), QStringLiteral("984.252"));
}

TEST_F(FlightParts, TheStageJointIsNamedFromTheVehicleInTheProject)
{
    FlightPages& f = pages();
    ProjectData p = window->project;
    VehicleInputs& v = p.flight.vehicle;
    v.nose.lengthM = 0.3;
    v.body.clear();
    // The middle section has no name on purpose, so the label has to call it by its position,
    // "section 2".
    for (const auto& [name, length] : {std::pair{"Payload", 0.5}, {"", 0.4}, {"Motor", 0.6}}) {
        VehicleBodySection s;
        s.name = QString::fromLatin1(name);
        s.lengthM = length;
        v.body.append(s);
    }
    p.flight.stage2.enabled = false;
    p.flight.stage2.sustainerBodySections = 2;
    show(p);
    EXPECT_TRUE(f.stageRowsBox->isHidden());
    EXPECT_EQ(f.mainDiameterLabel->text(), QStringLiteral("Main parachute diameter (m)"));
    // The joint lies behind the sustainer's sections: 300 mm of nose + 500 + 400 = 1200 mm. It is
    // described even while the second stage is switched off.
    EXPECT_EQ(f.stageJointLabel->text(),
              QStringLiteral("Joint 1200 mm from the nose tip. Sustainer: nose, Payload, section 2. Booster: Motor."));
    f.twoStagesCheck->setChecked(true);
    EXPECT_EQ(f.mainDiameterLabel->text(), QStringLiteral("Sustainer main diameter (m)"));
    EXPECT_EQ(f.mainOpensLabel->text(), QStringLiteral("Sustainer main opens at (m above the pad)"));
    EXPECT_TRUE(window->projectModified);
    // Three of three sections in the sustainer would leave the booster without a body, so the
    // label gives the rule in place of a position.
    f.sustainerSectionsSpin->setValue(3);
    EXPECT_EQ(f.stageJointLabel->text(), QStringLiteral("Leave the booster at least one body section."));
    // Just "Payload" remains, which no choice of the sustainer count could split, so the message
    // changes from the count to the vehicle itself.
    v.body.removeLast();
    v.body.removeLast();
    show(p);
    EXPECT_EQ(f.stageJointLabel->text(), QStringLiteral("The vehicle needs at least two body sections: one for each stage."));
}

TEST_F(FlightParts, BuildDrawingsNeedABuiltVehicleAndSayWhenTheyCannotBeWritten)
{
    FlightPages& f = pages();
    // The name holds characters unfit for a file name. Each run of them becomes a single
    // underscore, so " / " and " #" do not leave doubled ones.
    window->project.projectName = QStringLiteral("Mk 2 / test #1");
    // The folder does not exist, so opening the file fails and the error box can be checked. The
    // second export goes to a folder that does exist.
    answerFile = folder.filePath(QStringLiteral("no_such_folder/drawing.dxf"));
    window->exportVehicleBuildDrawingFromUi();
    EXPECT_TRUE(suggestedFile.endsWith(QStringLiteral("/Mk_2_test_1_build_drawings.dxf"))) << suggestedFile.toStdString();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], QStringLiteral("Build drawings: Could not write ") + answerFile);
    answerFile = folder.filePath(QStringLiteral("drawing.dxf"));
    window->exportVehicleBuildDrawingFromUi();
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Build drawings written to ") + answerFile);
    EXPECT_TRUE(QFile::exists(answerFile));
    // The record of questions is cleared first, so that its being empty afterwards proves the
    // quick vehicle was refused before any file was asked for.
    asked.clear();
    f.vehicleModeCombo->setCurrentIndex(1);
    window->exportVehicleBuildDrawingFromUi();
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Build the vehicle from parts first."));
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(FlightParts, VehicleEditsMarkTheResultsStaleButToolFieldsDoNot)
{
    FlightPages& f = pages();
    window->hasResult = true;
    // These two fields are targets for the sizing tools. Typing a target changes nothing about the
    // vehicle until a tool is run.
    type(f.finMarginEdit, QStringLiteral("2"));
    type(f.apogeeTargetEdit, QStringLiteral("1000"));
    EXPECT_FALSE(window->projectModified);
    EXPECT_FALSE(window->resultsStale);
    for (QLineEdit* edit : {f.finSpanEdit, f.tankMassEdit, f.buttonHeightEdit}) {
        // Both flags are reset for each field, or the first edit would make the checks pass for
        // the fields after it.
        window->projectModified = false;
        window->resultsStale = false;
        type(edit, QStringLiteral("12"));
        EXPECT_TRUE(window->projectModified);
        EXPECT_TRUE(window->resultsStale);
    }
}

TEST_F(FlightParts, ThePartsBoxOpensForAQuickVehicleAndClosesForABuiltOneOnLoad)
{
    FlightPages& f = pages();
    EXPECT_TRUE(f.vehicleTablesBox->isHidden());
    ProjectData p = window->project;
    p.flight.vehicle = VehicleInputs();
    p.flight.vehicleMassKg = 1.0;
    show(p);
    EXPECT_FALSE(f.vehicleTablesBox->isHidden());
    EXPECT_EQ(f.vehicleTablesToggle->arrowType(), Qt::DownArrow);
    // Applying the same project again never closes a box the user opened.
    show(exampleProject("solid_rocket_knsb.json"));
    EXPECT_TRUE(f.vehicleTablesBox->isHidden());
    f.vehicleTablesToggle->click();
    EXPECT_FALSE(f.vehicleTablesBox->isHidden());
    // Applied again with the project unchanged, the page leaves the box as the user set it. The
    // default of closed for a built vehicle is chosen when a project is loaded.
    window->applyProjectToUi();
    EXPECT_FALSE(f.vehicleTablesBox->isHidden());
}

} // namespace
} // namespace thlm::test

namespace thlm::test {
namespace {

// The example's parts: nose, one body tube, one fin set and two masses on board; the mass table
// lists every one of them.
TEST_F(FlightFrame, TheMassTableListsTheBuiltVehiclesParts)
{
    // The table is filled from the parts alone, so no solve is needed first.
    window->updateVehicleView();
    QTableWidget* masses = window->flightResults->massTable;
    ASSERT_NE(masses, nullptr);
    // One nose, one tube, one fin set and two masses make five rows; the check leaves room for
    // further ones.
    ASSERT_GE(masses->rowCount(), 5);
    QStringList parts;
    for (int row = 0; row < masses->rowCount(); ++row)
        parts << masses->item(row, 0)->text();
    EXPECT_TRUE(parts.contains(QStringLiteral("Payload and electronics"))) << parts.join(", ").toStdString();
    EXPECT_TRUE(parts.contains(QStringLiteral("Recovery gear"))) << parts.join(", ").toStdString();
}

} // namespace
} // namespace thlm::test

namespace thlm::test {
namespace {

using FlightTools = FlightWindow;

TEST_F(FlightTools, TheAerodynamicsCardSwitchesBetweenTheBodyAndThe3dModes)
{
    FlightPages& f = pages();
    EXPECT_FALSE(f.aeroAngleSpin->isEnabled());
    EXPECT_FALSE(f.aeroUseBodyDragCheck->isEnabled());
    // Entry 3 is one of the 3D modes, which can use an angle of attack; entry 0 is the body flow,
    // which cannot.
    f.aeroModelCombo->setCurrentIndex(3);
    EXPECT_TRUE(f.aeroAngleSpin->isEnabled());
    EXPECT_EQ(f.aeroSweepButton->text(), QStringLiteral("Mach and angle sweep"));
    EXPECT_EQ(f.aeroSolveButton->text(), QStringLiteral("Solve"));
    EXPECT_FALSE(f.aeroFlightRunButton->isHidden());
    f.aeroMachSpin->setValue(4.0);
    // Reading the value back shows that the 3D range really admits Mach 4, since a spin box
    // silently clamps what it is given. Without this the clamp checked below would prove nothing.
    EXPECT_DOUBLE_EQ(f.aeroMachSpin->value(), 4.0);
    // Back to the body: the Mach range narrows to 0.5 … 3.0 and clamps 4.0 to 3.0.
    f.aeroModelCombo->setCurrentIndex(0);
    EXPECT_DOUBLE_EQ(f.aeroMachSpin->value(), 3.0);
    EXPECT_EQ(f.aeroSweepButton->text(), QStringLiteral("Mach sweep"));
    EXPECT_TRUE(f.aeroUse3dTableCheck->isHidden());
    EXPECT_FALSE(f.aeroUseBodyDragCheck->isEnabled());
    // Without a solved flight the body flow says what it needs.
    f.aeroSolveButton->click();
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Solve with a vehicle built from parts before solving its aerodynamics."));
}

TEST_F(FlightTools, ParachuteSizingNeedsARateAndADragCoefficientAndToolFieldsNeedNumbers)
{
    const QString before = pages().mainDiameterEdit->text();
    // The helper returns the main diameter field's text, then the tool's note. An empty rate must
    // leave the diameter as it was.
    const QStringList sized = window->testSizeParachute(QString(), QStringLiteral("1.5"));
    ASSERT_EQ(sized.size(), 2);
    EXPECT_EQ(sized[0], before);
    EXPECT_EQ(sized[1], QStringLiteral("Enter the descent rate wanted and the parachute's drag coefficient."));
    // The tools refuse bad input before they solve anything, so there is still no result.
    EXPECT_FALSE(window->hasResult);
    type(pages().apogeeTargetEdit, QString());
    window->designForApogeeFromUi();
    EXPECT_EQ(pages().vehicleToolNote->text(), QStringLiteral("Enter the apogee wanted, above the launch site."));
    // A decimal comma is refused just as an empty field is. It is not cut short to 1, which would
    // size the fins for a margin nobody asked for.
    type(pages().finMarginEdit, QStringLiteral("1,5"));
    window->sizeFinsFromUi();
    EXPECT_EQ(pages().vehicleToolNote->text(), QStringLiteral("Enter the margin wanted at lift-off, in calibres."));
    EXPECT_FALSE(window->hasResult);
}

} // namespace
} // namespace thlm::test
