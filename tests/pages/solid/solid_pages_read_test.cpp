// Showing the solid pages and reading them back: exact round trips in both unit systems and
// through a saved file, typed values reaching the project in SI, and the strict and lenient rules
// for what cannot be read.

#include "pages/solid/grain_table.h"
#include "project/project_file.h"
#include "project/project_json.h"
#include "tests/pages/solid/solid_window.h"
#include "project/json_differences.h"
#include "tests/support/qt_print.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <cmath>
#include <functional>

namespace thlm {
namespace {

using test::SolidWindow;
constexpr double kPi = 3.14159265358979323846;

// The ambient pressure sits on ProjectData, outside p.solid, so it is added here; without it a
// comparison of two projects would miss a change in that field.
QJsonObject solidJson(const ProjectData& p)
{
    QJsonObject o = solidMotorInputsToJson(p.solid);
    o.insert(QStringLiteral("ambientPressurePa"), p.ambientPressurePa);
    return o;
}

// The solid inputs that differ by more than `relative` (the rounding of the texts shown).
QStringList solidChanges(const ProjectData& a, const ProjectData& b, double relative)
{
    // Both projects go through the same JSON form, so only what solidJson writes is compared. An
    // empty list means no difference above the tolerance, and a tolerance of 0.0 asks for equal
    // values.
    return jsonDifferences(solidJson(a), solidJson(b), relative);
}

// A grain 0.17 m long whose two ends do not burn, with diameters in metres. The fields not set
// here keep the defaults of SolidGrainSegment, and callers add the port shape afterwards.
SolidGrainSegment coreBurner(double outer, double core)
{
    SolidGrainSegment s;
    s.outerDiameterM = outer;
    s.coreDiameterM = core;
    s.lengthM = 0.17;
    s.forwardEndBurning = s.aftEndBurning = false;
    return s;
}

// The example and the capture's other grains, with values no display shows exactly.
QList<ProjectData> roundTripProjects()
{
    ProjectData example;
    example.engineType = EngineType::Solid;
    example.ambientPressurePa = 101325.0;
    example.solid = exampleSolidMotorInputs();
    // Each variant starts as a copy of the example, so it differs from it only in the fields set
    // below. 0.00987654 m is a throat of 9.87654 mm, which needs six significant digits.
    ProjectData awkward = example;
    awkward.solid.throatDiameterM = 0.00987654;
    awkward.solid.hardwareMassKg = 0.12345;
    awkward.solid.motorCase.wallThicknessM = 0.0015;
    awkward.solid.motorCase.yieldStrengthPa = 2.4e8;
    awkward.solid.motorCase.ultimateStrengthPa = 2.9e8;
    awkward.solid.motorCase.material = QStringLiteral("test strengths");
    awkward.ambientPressurePa = 87654.321;
    ProjectData grains = example;
    SolidGrainSegment star = coreBurner(0.05, 0.012);
    star.port = SolidPortKind::Star;
    star.portPoints = 6;
    star.portTipDiameterM = 0.03;
    // One fin point that passes through the wall: the case that sets finWidthM and slotsThrough,
    // which the star leaves at their defaults.
    SolidGrainSegment cslot = coreBurner(0.05, 0.016);
    cslot.port = SolidPortKind::Finocyl;
    cslot.portPoints = 1;
    cslot.portTipDiameterM = 0.03;
    cslot.finWidthM = 0.006;
    cslot.slotsThrough = true;
    // The polygon gives the outline of this port, so its core diameter is passed as 0. The points
    // are in metres and run counterclockwise, which makes the shoelace sum in the round-trip test
    // positive.
    SolidGrainSegment custom = coreBurner(0.05, 0.0);
    custom.port = SolidPortKind::Custom;
    custom.portPolygonM = {QPointF(0.01, 0.001), QPointF(0.003, 0.008), QPointF(-0.006, 0.005), QPointF(-0.005, -0.0055),
                           QPointF(0.004, -0.007)};
    grains.solid.segments = {star, cslot, custom};
    ProjectData user = example;
    // An empty id makes the propellant user-defined. With a built-in id left in place a read would
    // put the library's entry over the values set below.
    user.solid.propellant.builtInId.clear();
    user.solid.propellant.name = QStringLiteral("Own KNSB");
    user.solid.propellant.densityKgM3 = 1841.123456789012;
    user.solid.propellant.gasViscosityPaS = 7.3e-5;
    // The two ranges meet at 7.9e5 Pa. The second has no stated basis, a negative exponent and no
    // source text, so the round trip also covers a range with those left open.
    user.solid.propellant.burnRateRanges = {
        {1e5, 7.9e5, 10.708, BurnRateCoefficientBasis::MmSMpa, 0.625, QStringLiteral("Nakka")},
        {7.9e5, 2.575e6, 8.763, BurnRateCoefficientBasis::NotGiven, -0.314, QString()}};
    // The order matters to the tests: index 2 is the project with the three special ports and
    // index 3 the one with the user-defined propellant.
    return {example, awkward, grains, user};
}

// Adds nothing to SolidWindow; it gives these tests a suite name of their own, since TEST_F takes
// the suite name from the fixture class.
class SolidPagesRead : public SolidWindow {};

// The fields and cells read the texts they show: every value comes back within the cell text's
// 5e-6, and a second trip through Save and Open moves nothing further.
TEST_F(SolidPagesRead, ShownInputsReadBackAsShownInBothUnitSystemsAndThroughAFile)
{
    // The capture's custom outline: shoelace area 1.645 cm², equal-area core 14.47 mm.
    const SolidGrainSegment custom = roundTripProjects()[2].solid.segments[2];
    // Collects twice the signed area, edge by edge. The five cross products are 77, 63, 58, 57 and
    // 74 in units of 1e-6 m², together 329e-6, so the area is 1.645e-4 m².
    double twice = 0.0;
    for (qsizetype i = 0; i < custom.portPolygonM.size(); ++i) {
        // The modulo pairs the last point with the first, which closes the outline; without it the
        // last edge would be read past the end of the list.
        const QPointF a = custom.portPolygonM[i], b = custom.portPolygonM[(i + 1) % custom.portPolygonM.size()];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    // The factor 1e4 turns m² into cm².
    EXPECT_NEAR(0.5 * twice * 1e4, 1.645, 5e-4);
    // The circle of equal area has the diameter 2·sqrt(A/pi): sqrt(1.645e-4 / pi) is 0.007236 m,
    // which doubled is 14.47 mm.
    EXPECT_NEAR(2 * std::sqrt(0.5 * twice / kPi) * 1000, 14.47, 5e-3);

    for (const ProjectData& input : roundTripProjects()) {
        for (EngineeringUnitSystem system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
            QList<QString> messages;
            // The helper shows the input in the given units and returns what the pages read back,
            // with the messages about unreadable fields in the list, which has to stay empty here.
            const ProjectData back = window->testProjectAfterUiRoundTrip(input, system, messages);
            EXPECT_TRUE(messages.isEmpty());
            // The first trip may round, because the input holds digits that the pages do not show.
            // The number printed on failure tells which unit system was in use.
            EXPECT_EQ(solidChanges(back, input, 5e-6), QStringList()) << int(system);
            // Through Save and Open, shown and read again.
            ProjectDocument document;
            // What goes into the file is the project as read back, not the original input, so its
            // values already are the ones that the shown texts stand for.
            document.project = back;
            QString error;
            const QString path = folder.filePath(QStringLiteral("trip.kvrproj"));
            // Asserted, because reading the file below would mean nothing without it. The same
            // path is written again on each pass of the loops.
            ASSERT_TRUE(writeProjectFile(path, document, QStringLiteral("test"), error)) << error.toStdString();
            ProjectDocument opened;
            QList<QString> warnings;
            ASSERT_TRUE(readProjectFile(path, opened, error, warnings)) << error.toStdString();
            const ProjectData again = window->testProjectAfterUiRoundTrip(opened.project, system, messages);
            // Compared at zero tolerance: the values in `back` came from shown texts, so showing
            // them again in the same units has to give texts that read as the same numbers. A loss
            // in the file would appear here as well.
            EXPECT_EQ(solidChanges(again, back, 0.0), QStringList()) << int(system);
        }
    }
}

// A solve reads what the pages show; switching units back and forth re-rounds only within the
// shown digits of each unit.
TEST_F(SolidPagesRead, ASolveAndUnitSwitchesMoveValuesOnlyWithinTheirShownDigits)
{
    // The user-defined propellant is used because its values come from the page at each read, so
    // they take part in the rounding. Those of a built-in entry would be replaced by the
    // library's.
    const ProjectData user = roundTripProjects()[3];
    show(user);
    solve();
    EXPECT_EQ(solidChanges(window->project, user, 5e-6), QStringList());
    // Each pass reads the project in the units now shown before it switches, so the next system
    // starts from values already rounded, as it would for a user who works between switches.
    for (EngineeringUnitSystem system : {EngineeringUnitSystem::UsCustomary, EngineeringUnitSystem::Si,
                                         EngineeringUnitSystem::UsCustomary}) {
        window->readProjectFromUi();
        useUnits(system);
    }
    window->readProjectFromUi();
    // Three reads in the loop and this one may each move a value by 5e-6 of itself, which adds up
    // to the 2e-5 allowed.
    EXPECT_EQ(solidChanges(window->project, user, 2e-5), QStringList());
}

// Driven by a table: each case is typed into a freshly shown project, read, and compared with the
// SI value expected for the unit system in use.
TEST_F(SolidPagesRead, TypedValuesReachTheProjectInSi)
{
    using Read = double (*)(const ProjectData&);
    // One field of the pages with the text typed in each system, the SI value each text stands
    // for, and how to fetch that value from the project. A pointer to member names the field, so
    // the table can be built without a window's widgets.
    struct Case {
        QLineEdit* SolidPages::*field;
        const char* si;
        const char* us;
        double siValue, usValue;
        Read read;
    };
    // The US values use exact factors: 2.125 in x 0.0254 is 0.053975 m, and 100 lbf·s is 444.822
    // N·s. Ratios, efficiencies, angles and the burn time have no unit to change, and density and
    // viscosity are typed in SI in both systems, so those rows carry the same text twice.
    const Case cases[] = {
        {&SolidPages::throatDiameterEdit, "9.5", "0.5", 0.0095, 0.0127, [](const ProjectData& p) { return p.solid.throatDiameterM; }},
        {&SolidPages::expansionRatioEdit, "6.5", "6.5", 6.5, 6.5, [](const ProjectData& p) { return p.solid.expansionRatio; }},
        {&SolidPages::ambientPressureEdit, "0.1", "14.5", 1e5, 14.5 * 6894.757293168, [](const ProjectData& p) { return p.ambientPressurePa; }},
        {&SolidPages::cStarEfficiencyEdit, "0.95", "0.95", 0.95, 0.95, [](const ProjectData& p) { return p.solid.cStarEfficiency; }},
        {&SolidPages::nozzleEfficiencyEdit, "0.9", "0.9", 0.9, 0.9, [](const ProjectData& p) { return p.solid.nozzleEfficiency; }},
        {&SolidPages::divergentAngleEdit, "12", "12", 12, 12, [](const ProjectData& p) { return p.solid.nozzleHalfAngleDeg; }},
        {&SolidPages::convergentAngleEdit, "30", "30", 30, 30, [](const ProjectData& p) { return p.solid.convergingAngleDeg; }},
        {&SolidPages::hardwareMassEdit, "0.45", "1", 0.45, 0.45359237, [](const ProjectData& p) { return p.solid.hardwareMassKg; }},
        {&SolidPages::caseWallEdit, "1.5", "0.06", 0.0015, 0.001524, [](const ProjectData& p) { return p.solid.motorCase.wallThicknessM; }},
        {&SolidPages::caseInnerDiameterEdit, "52", "2", 0.052, 0.0508, [](const ProjectData& p) { return p.solid.motorCase.innerDiameterM; }},
        {&SolidPages::caseYieldEdit, "240", "35000", 2.4e8, 35000 * 6894.757293168, [](const ProjectData& p) { return p.solid.motorCase.yieldStrengthPa; }},
        {&SolidPages::caseUltimateEdit, "290", "42000", 2.9e8, 42000 * 6894.757293168, [](const ProjectData& p) { return p.solid.motorCase.ultimateStrengthPa; }},
        {&SolidPages::caseYieldFactorEdit, "1.5", "1.5", 1.5, 1.5, [](const ProjectData& p) { return p.solid.motorCase.yieldFactor; }},
        {&SolidPages::caseUltimateFactorEdit, "2", "2", 2, 2, [](const ProjectData& p) { return p.solid.motorCase.ultimateFactor; }},
        {&SolidPages::impulseTargetEdit, "1000", "100", 1000, 444.82216152605, [](const ProjectData& p) { return p.solid.sizing.totalImpulseNs; }},
        {&SolidPages::burnTimeTargetEdit, "2.5", "2.5", 2.5, 2.5, [](const ProjectData& p) { return p.solid.sizing.burnTimeS; }},
        {&SolidPages::pressureLimitEdit, "6", "900", 6e6, 900 * 6894.757293168, [](const ProjectData& p) { return p.solid.sizing.maxChamberPressurePa; }},
        {&SolidPages::grainDiameterTargetEdit, "54", "2.125", 0.054, 0.053975, [](const ProjectData& p) { return p.solid.sizing.grainOuterDiameterM; }},
        {&SolidPages::densityEdit, "1800", "1800", 1800, 1800, [](const ProjectData& p) { return p.solid.propellant.densityKgM3; }},
        {&SolidPages::viscosityEdit, "8e-5", "8e-5", 8e-5, 8e-5, [](const ProjectData& p) { return p.solid.propellant.gasViscosityPaS; }},
    };
    // Density and viscosity are among the cases, and a typed value survives the read only in a
    // user-defined propellant.
    ProjectData user = roundTripProjects()[3];
    for (EngineeringUnitSystem system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
        useUnits(system);
        for (const Case& c : cases) {
            // Shown afresh for each case, so that a value typed for an earlier one cannot affect
            // this one.
            show(user);
            const bool si = system == EngineeringUnitSystem::Si;
            type(pages().*c.field, QString::fromLatin1(si ? c.si : c.us));
            window->readProjectFromUi();
            const double expected = si ? c.siValue : c.usValue;
            // The tolerance is relative because the expected values run from 8e-5 to 2.9e8. It
            // leaves room for the rounding of the unit conversion alone, as the typed text itself
            // is exact.
            EXPECT_NEAR(c.read(window->project), expected, 1e-12 * std::fabs(expected)) << (si ? c.si : c.us);
        }
    }
}

// The companion of the test above for inputs that are not plain SI/US pairs of a line edit: table
// cells, the gas properties and the fields of the port card.
TEST_F(SolidPagesRead, TypedCellsAndPortFieldsReachTheProjectInSi)
{
    show(roundTripProjects()[3]);
    QTableWidget* grain = pages().solidGrainTable;
    QTableWidget* ranges = pages().solidRangeTable;
    for (EngineeringUnitSystem system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
        useUnits(system);
        const bool si = system == EngineeringUnitSystem::Si;
        grain->item(0, GrainOuterColumn)->setText(si ? QStringLiteral("60") : QStringLiteral("2"));
        // Column 1 is the upper pressure of the range and column 2 its coefficient. The first is
        // converted from MPa or psi, while the coefficient is typed as the same number in both
        // systems and kept as it is.
        ranges->item(0, 1)->setText(si ? QStringLiteral("1") : QStringLiteral("100"));
        ranges->item(0, 2)->setText(QStringLiteral("9.5"));
        type(pages().gammaEdit, QStringLiteral("1.2"));
        // A typed 0 is a value of its own here and has to arrive as 0, not as an unreadable field.
        type(pages().cStarEdit, QStringLiteral("0"));
        type(pages().flameTemperatureEdit, QStringLiteral("1700"));
        type(pages().molecularMassEdit, QStringLiteral("40"));
        // The port card edits the grain row that is current, so row 0 is selected before the shape
        // and the tip diameter are set. Without it they need not land in segments[0], which is
        // checked below.
        grain->setCurrentCell(0, 1);
        pages().solidPortShapeCombo->setCurrentIndex(int(SolidPortKind::Star));
        type(pages().portTipDiameterEdit, si ? QStringLiteral("30") : QStringLiteral("1.25"));
        window->readProjectFromUi();
        const SolidMotorInputs& in = window->project.solid;
        EXPECT_NEAR(in.segments[0].outerDiameterM, si ? 0.06 : 0.0508, 1e-15);
        // 100 psi is 689475.7 Pa, so the tolerance of 1e-6 Pa is again only rounding.
        EXPECT_NEAR(in.propellant.burnRateRanges[0].maxPressurePa, si ? 1e6 : 100 * 6894.757293168, 1e-6);
        EXPECT_DOUBLE_EQ(in.propellant.burnRateRanges[0].coefficient, 9.5);
        EXPECT_DOUBLE_EQ(in.propellant.gamma, 1.2);
        EXPECT_DOUBLE_EQ(in.propellant.cStarMS, 0.0);
        EXPECT_DOUBLE_EQ(in.propellant.flameTemperatureK, 1700.0);
        EXPECT_DOUBLE_EQ(in.propellant.molecularWeightKgKmole, 40.0);
        EXPECT_EQ(in.segments[0].port, SolidPortKind::Star);
        EXPECT_NEAR(in.segments[0].portTipDiameterM, si ? 0.03 : 0.03175, 1e-15);
        // Puts the original project back, so the second unit system starts from the same circular
        // port and cells as the first.
        show(roundTripProjects()[3]);
    }
}

// Covers the two ways of treating text that is no number. The strict fields, throat and expansion
// ratio here, keep the project's value and are listed in a message; the lenient ones take a
// fallback without one.
TEST_F(SolidPagesRead, StrictFieldsKeepTheirValueAndAreNamedLenientOnesFallBack)
{
    // Taken before the edit, to show that the read leaves the old value standing.
    const double throat = window->project.solid.throatDiameterM;
    // Text the fields' validators would stop a user typing, as a paste or a file could bring it.
    pages().throatDiameterEdit->setText(QStringLiteral("abc"));
    type(pages().expansionRatioEdit, QString());
    pages().hardwareMassEdit->setText(QStringLiteral("x"));
    type(pages().caseYieldFactorEdit, QString());
    type(pages().caseUltimateFactorEdit, QStringLiteral("-2"));
    pages().impulseTargetEdit->setText(QStringLiteral("?"));
    window->readProjectFromUi();
    EXPECT_DOUBLE_EQ(window->project.solid.throatDiameterM, throat);
    EXPECT_DOUBLE_EQ(window->project.solid.expansionRatio, 5.0);
    // The whole list is compared, so this also shows that the five lenient fields typed above add
    // no message. An empty strict field is named as "(empty)".
    EXPECT_EQ(window->unparsableFieldMessages,
              (QStringList{QStringLiteral("\u2022 Throat diameter: cannot parse \"abc\" as a number"),
                           QStringLiteral("\u2022 Expansion ratio: cannot parse \"(empty)\" as a number")}));
    // The fallback depends on the field: 0 for the hardware mass and the impulse target, 1.25 for
    // the yield factor and 1.4 for the ultimate factor. The factors fall back on an empty text as
    // well as on a negative number such as -2.
    EXPECT_EQ(window->project.solid.hardwareMassKg, 0.0);
    EXPECT_EQ(window->project.solid.motorCase.yieldFactor, 1.25);
    EXPECT_EQ(window->project.solid.motorCase.ultimateFactor, 1.4);
    EXPECT_EQ(window->project.solid.sizing.totalImpulseNs, 0.0);
}

TEST_F(SolidPagesRead, UserPropellantFieldsReadByTheLenientRules)
{
    show(roundTripProjects()[3]);
    type(pages().densityEdit, QString());
    type(pages().viscosityEdit, QString());
    window->readProjectFromUi();
    // An empty density reads as NaN, while an empty viscosity reads as 0. isnan is needed because
    // NaN compares unequal even to itself.
    EXPECT_TRUE(std::isnan(window->project.solid.propellant.densityKgM3));
    EXPECT_EQ(window->project.solid.propellant.gasViscosityPaS, 0.0);
    pages().viscosityEdit->setText(QStringLiteral("abc"));
    window->readProjectFromUi();
    // For the viscosity, text that cannot be read differs from no text: "abc" gives NaN where the
    // empty field above gave 0. Code that takes the value from the project has to expect both.
    EXPECT_TRUE(std::isnan(window->project.solid.propellant.gasViscosityPaS));
    // The second range's basis was not given: its combo reads back basis 0.
    EXPECT_EQ(window->project.solid.propellant.burnRateRanges[1].coefficientBasis, BurnRateCoefficientBasis::NotGiven);
    auto* unit = qobject_cast<QComboBox*>(pages().solidRangeTable->cellWidget(1, 3));
    // Asserted before use, since qobject_cast gives null if the cell holds no combo box.
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->itemText(0), QStringLiteral("Not given: choose a basis"));
    EXPECT_EQ(qobject_cast<QComboBox*>(pages().solidRangeTable->cellWidget(0, 3))->count(), 3);
}

TEST_F(SolidPagesRead, ABuiltInPickerReplacesThePropellantAtEveryRead)
{
    // Set in the project behind the page's back. The picker still stands on a built-in entry, so
    // the next read has to overwrite it.
    window->project.solid.propellant.densityKgM3 = 1.0;
    window->readProjectFromUi();
    // Compared as JSON, so the whole propellant, ranges included, has to match the library's entry
    // and not only the density that was spoiled.
    EXPECT_EQ(solidPropellantToJson(window->project.solid.propellant),
              solidPropellantToJson(*findBuiltInSolidPropellant(QStringLiteral("KNSB-NAKKA"))));
    EXPECT_TRUE(pages().densityEdit->isReadOnly());
    EXPECT_FALSE(pages().addRangeButton->isEnabled());
    // User-defined keeps the built-in values, now editable.
    QComboBox* combo = pages().solidPropellantCombo;
    // User-defined is the last entry of the picker. Setting the index from code does not emit
    // activated, which Qt keeps for a choice by the user, so the test emits it itself.
    combo->setCurrentIndex(combo->count() - 1);
    emit combo->activated(combo->count() - 1);
    EXPECT_FALSE(pages().densityEdit->isReadOnly());
    EXPECT_TRUE(window->project.solid.propellant.builtInId.isEmpty());
    // The value is the library's and not the 1.0 set above, because the read in between had
    // already restored it.
    EXPECT_DOUBLE_EQ(window->project.solid.propellant.densityKgM3, findBuiltInSolidPropellant("KNSB-NAKKA")->densityKgM3);
    EXPECT_EQ(pages().solidPropellantNoteLabel->text(),
              QStringLiteral("User-defined entry. KVR has not checked these values against their sources."));
    // Remove range with no row current removes the last one.
    const int rows = pages().solidRangeTable->rowCount();
    // Cell (-1, -1) leaves the table without a current row, so the button has no selection to go
    // by.
    pages().solidRangeTable->setCurrentCell(-1, -1);
    pages().removeRangeButton->click();
    EXPECT_EQ(pages().solidRangeTable->rowCount(), rows - 1);
    pages().addRangeButton->click();
    window->readProjectFromUi();
    // A range added with the button starts with a stated basis, mm/s with MPa, unlike the NotGiven
    // that a project may bring along.
    EXPECT_EQ(window->project.solid.propellant.burnRateRanges.last().coefficientBasis, BurnRateCoefficientBasis::MmSMpa);
}

// A project may name a built-in propellant that the library does not hold. The picker then shows
// User-defined, but the fields stay locked and the id is kept, so a read does not turn the entry
// into a user's own.
TEST_F(SolidPagesRead, UnknownBuiltInIdIsKeptUntilAnotherEntryIsChosen)
{
    ProjectData p = window->project;
    p.solid.propellant.builtInId = QStringLiteral("KNXX-OLD");
    p.solid.propellant.name = QStringLiteral("Old mix");
    show(p);
    EXPECT_EQ(pages().solidPropellantCombo->currentText(), QStringLiteral("User-defined"));
    EXPECT_TRUE(pages().densityEdit->isReadOnly());
    EXPECT_TRUE(pages().solidPropellantNoteLabel->text().contains(QStringLiteral("\"KNXX-OLD\", which this build does not have")));
    // The note quotes the id from the project; as plain text it appears letter for letter, even if
    // it holds characters that rich text would take for markup.
    EXPECT_EQ(pages().solidPropellantNoteLabel->textFormat(), Qt::PlainText);
    window->readProjectFromUi();
    EXPECT_EQ(window->project.solid.propellant.builtInId, QStringLiteral("KNXX-OLD"));
}

// For another engine type the read passes over the throat field, so "abc" there neither changes
// the value nor gives a message. The grain table is read all the same: 100 mm arrives as 0.1 m.
TEST_F(SolidPagesRead, ALiquidProjectKeepsItsMotorPageValuesButReadsGrainAndPropellant)
{
    ProjectData p = window->project;
    p.engineType = EngineType::Liquid;
    show(p);
    pages().throatDiameterEdit->setText(QStringLiteral("abc"));
    pages().solidGrainTable->item(0, GrainLengthColumn)->setText(QStringLiteral("100"));
    window->readProjectFromUi();
    EXPECT_TRUE(window->unparsableFieldMessages.isEmpty());
    EXPECT_DOUBLE_EQ(window->project.solid.throatDiameterM, 0.0095);
    EXPECT_DOUBLE_EQ(window->project.solid.segments[0].lengthM, 0.1);
}

// The Motor and Grain pages write a quantity as cell text: the fewest significant digits, from
// four, that read back within 5e-6 (9.5 mm is 0.374016 in; one atmosphere 14.696 psi).
TEST_F(SolidPagesRead, MotorAndGrainFieldsShowTheCellTextInBothUnitSystems)
{
    ProjectData p = window->project;
    p.solid.throatDiameterM = 0.0095;
    p.ambientPressurePa = 101325.0;
    p.solid.hardwareMassKg = 0.45;
    p.solid.motorCase.wallThicknessM = 0.0015;
    p.solid.motorCase.yieldStrengthPa = 2.4e8;
    p.solid.sizing.totalImpulseNs = 1000.0;
    p.solid.segments = {coreBurner(0.05, 0.02)};
    p.solid.segments[0].lengthM = 0.085;
    // std::function holds the getter because line edits and table cells are read by lambdas of
    // different types, which could not share one plain member type.
    struct Case {
        const char* what;
        std::function<QString(SolidPages&)> text;
        const char* si;
        const char* us;
    };
    // Both helpers return a getter that captures its argument by value. A reference would dangle,
    // since the parameter is gone by the time the getter runs.
    const auto field = [](QLineEdit* SolidPages::*edit) { return [edit](SolidPages& sp) { return (sp.*edit)->text(); }; };
    const auto cell = [](int column) {
        return [column](SolidPages& sp) { return sp.solidGrainTable->item(0, column)->text(); };
    };
    // 1000 N·s is 224.80894 lbf·s. Four digits, 224.8, are off by 4e-5, while 224.81 is off by
    // 4.7e-6 and is taken. The length 3.3464567 in needs six digits, since 3.3465 is still 1.3e-5
    // away. Trailing zeros are dropped, which is why 9.5 and 50 are shorter than four digits.
    const Case cases[] = {
        {"throat", field(&SolidPages::throatDiameterEdit), "9.5", "0.374016"},
        {"ambient", field(&SolidPages::ambientPressureEdit), "0.101325", "14.696"},
        {"hardware mass", field(&SolidPages::hardwareMassEdit), "0.45", "0.99208"},
        {"case wall", field(&SolidPages::caseWallEdit), "1.5", "0.059055"},
        {"yield strength", field(&SolidPages::caseYieldEdit), "240", "34809"},
        {"impulse target", field(&SolidPages::impulseTargetEdit), "1000", "224.81"},
        {"grain outer", cell(GrainOuterColumn), "50", "1.9685"},
        {"grain core", cell(GrainCoreColumn), "20", "0.7874"},
        {"grain length", cell(GrainLengthColumn), "85", "3.34646"},
    };
    for (EngineeringUnitSystem system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
        useUnits(system);
        // Shown again after the switch, so the texts come from the exact values in p and not from
        // values rounded in the units before.
        show(p);
        for (const Case& c : cases)
            EXPECT_EQ(c.text(pages()), QString::fromLatin1(system == EngineeringUnitSystem::Si ? c.si : c.us))
                << c.what << " " << int(system);
    }
}

TEST_F(SolidPagesRead, MotorPageShowsUnitsLabelsAndEmptyTargets)
{
    ProjectData p = window->project;
    // An impulse of 1000 N·s, no burn time and a grain diameter of 0.02 m, which is 0.7874 in on
    // the US page.
    p.solid.sizing = {1000.0, 0.0, 0.0, 0.02};
    p.ambientPressurePa = 0.0;
    p.solid.throatDiameterM = 0.0;
    show(p);
    // A target of 0 means that none is set and shows as an empty field. For the ambient pressure
    // and the throat below, 0 is written out.
    EXPECT_EQ(pages().burnTimeTargetEdit->text(), QString());
    EXPECT_EQ(pages().ambientPressureEdit->text(), QStringLiteral("0"));
    EXPECT_EQ(pages().throatDiameterEdit->text(), QStringLiteral("0"));
    useUnits(EngineeringUnitSystem::UsCustomary);
    EXPECT_EQ(pages().solidImpulseLabel->text(), QStringLiteral("Total impulse (lbf\u00b7s)"));
    EXPECT_EQ(pages().impulseTargetEdit->text(), QStringLiteral("224.81"));
    EXPECT_EQ(pages().grainDiameterTargetEdit->text(), QStringLiteral("0.7874"));
    EXPECT_EQ(pages().solidHardwareMassLabel->text(), QStringLiteral("Hardware mass (lb)"));
    EXPECT_EQ(pages().solidRangeTable->horizontalHeaderItem(0)->text(), QStringLiteral("From (psi)"));
    EXPECT_EQ(pages().solidGrainTable->horizontalHeaderItem(1)->text(), QStringLiteral("Outer dia. (in)"));
    // A target edit is written into the project at once, the others wait for a read.
    type(pages().burnTimeTargetEdit, QStringLiteral("3"));
    EXPECT_EQ(window->project.solid.sizing.burnTimeS, 3.0);
    // setText does not emit textEdited, so the signal is sent by hand to stand for typing.
    // Unreadable text sets the target to 0 at once, without a read of the page.
    pages().impulseTargetEdit->setText(QStringLiteral("nonsense"));
    emit pages().impulseTargetEdit->textEdited(pages().impulseTargetEdit->text());
    EXPECT_EQ(window->project.solid.sizing.totalImpulseNs, 0.0);
}

// Filling the pages changes their controls, and that must not count as an edit by the user;
// otherwise opening a project would mark it modified.
TEST_F(SolidPagesRead, ShowingTheProjectMarksNothingModifiedAndTheSolidButtonChangesNothing)
{
    // Set without a solve, so that there is a result which could be marked stale.
    window->hasResult = true;
    // Flipped so that showing the project has something to change on the page. With nothing to
    // change, the check would prove little.
    window->project.solid.ignitionAndTailoff = !window->project.solid.ignitionAndTailoff;
    window->applyProjectToUi();
    EXPECT_FALSE(window->projectModified);
    EXPECT_FALSE(window->resultsStale);
    // The project already is a solid motor, so choosing the same type again must leave it
    // unmodified.
    window->switchEngineType(EngineType::Solid);
    EXPECT_FALSE(window->projectModified);
    window->hasResult = false;
}


// At 1280 x 800 in the application's font the grain table's headings read whole: one too wide for
// its column wraps onto a second line that the header has room for.
TEST_F(SolidPagesRead, GrainHeadingsReadWholeAt1280)
{
    useUnits(EngineeringUnitSystem::UsCustomary);
    window->resize(1280, 800);
    window->show();
    window->showMainSection(QStringLiteral("Define"), 3);
    // Lets the pending layout events run; the column widths and the header height measured below
    // are settled only after that.
    QApplication::processEvents();
    QTableWidget* table = pages().solidGrainTable;
    // Asserted because the header sizes of a table on a hidden page would say nothing about what a
    // user sees.
    ASSERT_TRUE(table->isVisible());
    QHeaderView* header = table->horizontalHeader();
    const int padding = 16;  // the theme's 8 px on each side
    for (int c = 0; c < table->columnCount(); ++c) {
        const QString text = table->horizontalHeaderItem(c)->text();
        // Measures the text wrapped at the width that the padding leaves: a column of 100 px gives
        // it 84 px. The height of 10000 is only a bound that the text cannot reach.
        const QRect needed = header->fontMetrics().boundingRect(QRect(0, 0, header->sectionSize(c) - padding, 10000),
                                                                Qt::TextWordWrap, text);
        // Wrapping breaks between words only, so a single word longer than the column still comes
        // out too wide, and this catches it.
        EXPECT_LE(needed.width(), header->sectionSize(c) - padding) << text.toStdString();
        EXPECT_LE(needed.height(), header->height() - padding) << text.toStdString();
    }
}

} // namespace
} // namespace thlm
