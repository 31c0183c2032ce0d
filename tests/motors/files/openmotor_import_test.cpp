/*
 * Feeds .ric motor text to the importer and checks the motor, the notes and the errors it returns.
 * The text comes from fixture files for whole-file cases, or from a small template in which a test
 * swaps the grains, nozzle, propellant or version. Accepted files are checked for SI values,
 * merged rows and a nozzle efficiency recomputed by hand from the thrust coefficient. Refused
 * files must set ok to false and give an exact message. A fuzz test then requires that damaged
 * text returns with either a motor or an error.
 */
#include "motors/files/openmotor_import.h"
#include "tests/motors/files/fixture_text.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace thlm {
namespace {

using test::fixtureText;

// A minimal version 0.5 motor whose grain, nozzle or propellant lines a case replaces.
QString motorText(const QString& grains, const QString& nozzle = "{throat: 0.01, exit: 0.03, efficiency: 1}",
                  const QString& propellant = "{name: P, density: 1800, tabs: [{a: 1e-5, n: 0.4, k: 1.2, t: 3000, "
                                              "m: 25, minPressure: 0, maxPressure: 1e7}]}",
                  const QString& version = "[0, 5, 0]")
{
    // The four texts go in through one arg() call, which fills all the markers in a single pass,
    // so a percent sign inside an argument is not taken for a marker. The grains land on lines of
    // their own and must bring their own indentation; the nozzle and propellant are inline maps.
    return QStringLiteral("data:\n  grains:\n%1\n  nozzle: %2\n  propellant: %3\ntype: [3]\nversion: %4\n")
        .arg(grains, nozzle, propellant, version);
}

// The two leading spaces put the list item at the depth of the template's grains key. Several
// grains are joined with a newline and no other separator.
QString bates(double length = 0.1)
{
    return QStringLiteral("  - {type: BATES, properties: {diameter: 0.07, coreDiameter: 0.025, length: %1}}")
        .arg(length);
}

// Walks one file through the whole import. Segments are checked by position, since the importer
// keeps the file's order from forward to aft.
TEST(OpenMotorImport, EveryGrainKind)
{
    const OpenMotorImport r = readOpenMotorFile(fixtureText("every_grain_kind.ric"), "every.ric");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.formatVersion, "0.6.2");
    EXPECT_DOUBLE_EQ(r.ambientPressurePa, 101325.0);
    const auto& s = r.motor.segments;
    ASSERT_EQ(s.size(), 7);

    EXPECT_EQ(s[0].port, SolidPortKind::Circular);
    EXPECT_DOUBLE_EQ(s[0].coreDiameterM, 0.03);
    EXPECT_TRUE(s[0].forwardEndBurning && s[0].aftEndBurning && s[0].coreBurning);

    EXPECT_EQ(s[1].port, SolidPortKind::Finocyl);
    EXPECT_EQ(s[1].portPoints, 6);
    EXPECT_DOUBLE_EQ(s[1].portTipDiameterM, 0.044);
    EXPECT_DOUBLE_EQ(s[1].finWidthM, 0.004);
    EXPECT_FALSE(s[1].forwardEndBurning);
    EXPECT_TRUE(s[1].aftEndBurning);

    EXPECT_EQ(s[2].port, SolidPortKind::Moon);
    EXPECT_DOUBLE_EQ(s[2].coreOffsetM, 0.01);
    EXPECT_FALSE(s[2].forwardEndBurning || s[2].aftEndBurning);

    EXPECT_EQ(s[3].port, SolidPortKind::Custom);
    EXPECT_EQ(s[3].portPolygonM.size(), 2000);
    EXPECT_EQ(s[4].port, SolidPortKind::Custom);
    EXPECT_EQ(s[4].portPolygonM.size(), 12);
    // X core area: four 6 mm slots out to 25 mm; the equal-area circle stands in as the core.
    const double xArea = 0.006 * 0.006 + 4 * 0.006 * 0.022;
    // The arms reach 25 mm from the centre and the central square takes 3 mm of that, which leaves
    // 22 mm per arm. The area is 36 + 528 = 564 mm², and a circle of that area is about 26.8 mm
    // across.
    EXPECT_NEAR(s[4].coreDiameterM, 2 * std::sqrt(xArea / std::numbers::pi), 1e-9);

    EXPECT_EQ(s[5].port, SolidPortKind::Circular);  // end burner: only the aft face burns
    EXPECT_DOUBLE_EQ(s[5].coreDiameterM, 0.0);
    EXPECT_FALSE(s[5].coreBurning || s[5].forwardEndBurning);
    EXPECT_TRUE(s[5].aftEndBurning);

    // Four points remain after the merge reported in the first note. Their area of 400 mm² gives
    // an equal-area core of about 22.6 mm.
    EXPECT_EQ(s[6].portPolygonM.size(), 4);
    EXPECT_DOUBLE_EQ(s[6].portPolygonM[1].x(), 0.01);
    EXPECT_NEAR(s[6].coreDiameterM, 2 * std::sqrt(4e-4 / std::numbers::pi), 1e-12);

    const SolidPropellant& p = r.motor.propellant;
    EXPECT_EQ(p.name, "Blend 50% AP");
    EXPECT_DOUBLE_EQ(p.gamma, 1.21);
    EXPECT_EQ(p.densitySource, ".ric motor file every.ric");
    // Range numbers in the source text follow the sorted order, so the entry at index 1 is called
    // pressure range 2 wherever it stood in the file.
    ASSERT_EQ(p.burnRateRanges.size(), 2);
    EXPECT_DOUBLE_EQ(p.burnRateRanges[0].minPressurePa, 0.0);  // sorted, lower range first
    EXPECT_DOUBLE_EQ(p.burnRateRanges[0].coefficient, 2.9e-5);
    EXPECT_EQ(p.burnRateRanges[1].source, ".ric motor file every.ric, pressure range 2");
    EXPECT_EQ(p.burnRateRanges[1].coefficientBasis, BurnRateCoefficientBasis::MSPa);

    // Nozzle: ε 9, divergence (1 + cos 15°)/2, zero throat length 0.99, skin 0.99 + 0.01/C_F.
    EXPECT_DOUBLE_EQ(r.motor.expansionRatio, 9.0);
    const double cf = idealVacuumThrustCoefficient(1.21, 9.0);
    // The divergence factor for 15° is (1 + 0.9659) / 2 = 0.983, and with the 0.99 for zero throat
    // length it comes to 0.973. The skin factor depends on C_F, so it needs gamma and the area
    // ratio from the same file.
    const double expected = (1 + std::cos(15 * std::numbers::pi / 180)) / 2 * 0.99 * (0.99 + 0.01 / cf);
    EXPECT_NEAR(r.motor.nozzleEfficiency, expected, 1e-12);
    EXPECT_DOUBLE_EQ(r.motor.convergingAngleDeg, 35.0);
    EXPECT_TRUE(r.motor.importNote.contains("erosion coefficient 2e-10"));

    // The checks below index the notes, so their order is part of what is tested: outline repairs
    // come first and the ambient pressure remark last. A new note in the importer shifts these
    // positions and the expected count.
    ASSERT_EQ(r.notes.size(), 8);
    EXPECT_EQ(r.notes[0], "Grain 7: 1 outline point within 1e-05 mm of the one before was merged with it.");
    EXPECT_EQ(r.notes[1], "Grain: 7 segments in 7 rows, forward to aft as the file lists them.");
    EXPECT_TRUE(r.notes[2].startsWith("Star and X-core ports"));
    EXPECT_EQ(r.notes[3], "Nozzle: throat 10 mm, exit 30 mm (area ratio 9), divergence 15°, convergence 35°.");
    EXPECT_TRUE(r.notes[5].startsWith("Propellant \"Blend 50% AP\": density 1750 kg/m³, k 1.21, T 3500 K"));
    EXPECT_TRUE(r.notes[5].contains("2 burn-rate ranges"));
    EXPECT_TRUE(r.notes[6].startsWith("Not carried across: the nozzle's throat erosion (2e-10)"));
    EXPECT_EQ(r.notes[7], "The file's ambient pressure (101.33 kPa) is not applied: the project's site sets it.");
}

TEST(OpenMotorImport, ByteOrderMarkIsIgnored)
{
    const QString text = fixtureText("version_0_2.ric");
    const OpenMotorImport plain = readOpenMotorFile(text, "old.ric");
    const OpenMotorImport marked = readOpenMotorFile(QChar(0xFEFF) + text, "old.ric");
    ASSERT_TRUE(marked.ok) << marked.error.toStdString();
    // The notes repeat the grain, nozzle and propellant values that were read, so equal lists show
    // that the mark changed none of them.
    EXPECT_EQ(marked.notes, plain.notes);
}

TEST(OpenMotorImport, OlderFormatVersions)
{
    const OpenMotorImport r = readOpenMotorFile(fixtureText("version_0_2.ric"), "old.ric");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The file's two segments are equal neighbours, so they become one row with a count of 2,
    // which the first note reports as 2 segments in 1 row.
    ASSERT_EQ(r.motor.segments.size(), 1);
    EXPECT_EQ(r.motor.segments[0].count, 2);
    EXPECT_EQ(r.motor.propellant.name, "Imported propellant");
    ASSERT_EQ(r.motor.propellant.burnRateRanges.size(), 1);
    EXPECT_DOUBLE_EQ(r.motor.propellant.burnRateRanges[0].maxPressurePa, 10342000.0);
    // The file gives no angles, so these are the defaults for version 0.2. The note checked below
    // must say so, since the user never entered them.
    EXPECT_DOUBLE_EQ(r.motor.nozzleHalfAngleDeg, 15.0);
    EXPECT_DOUBLE_EQ(r.motor.convergingAngleDeg, 55.0);
    EXPECT_EQ(r.notes[0], "Grain: 2 segments in 1 row, forward to aft as the file lists them.");
    EXPECT_TRUE(r.notes.contains("The file is in the format's version 0.2 and gives no nozzle angles or throat length: "
                                 "15°, 55° and 0.35 throat diameters, the format's own defaults for that version."));
    EXPECT_TRUE(r.notes.last().startsWith("The file is in a format version before 0.4"));
    EXPECT_TRUE(r.motor.importNote.isEmpty());
}

TEST(OpenMotorImport, RowsVersionsAndNozzleRules)
{
    // The first and third grains are equal but the shorter one stands between them. Merging them
    // would change the forward to aft order, so three rows must remain.
    OpenMotorImport r = readOpenMotorFile(motorText(bates() + "\n" + bates(0.05) + "\n" + bates()), "m.ric");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.motor.segments.size(), 3);  // only neighbours merge

    struct Version {
        const char* list;
        bool noted;
    };
    // Versions 0.7.0 and 1.0 are newer than the format known here, and a list with a single number
    // is noted too. A different patch number, as in 0.6.3, is not. Keep an entry without a note at
    // the end, because the count after the loop is taken from the last import.
    for (const Version v : {Version{"[0, 7, 0]", true}, Version{"[1, 0]", true}, Version{"[0]", true},
                            Version{"[0, 6, 3]", false}, Version{"[0, 5, 0]", false}}) {
        r = readOpenMotorFile(motorText(bates(), "{throat: 0.01, exit: 0.03, efficiency: 1, divAngle: 12}",
                                        "{name: P, density: 1800, tabs: [{a: 1e-5, n: 0.4, k: 1.2, t: 3000, m: 25, "
                                        "minPressure: 0, maxPressure: 1e7}]}",
                                        v.list),
                              "m.ric");
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.notes.last().startsWith("The file is in format version"), v.noted) << v.list;
    }
    EXPECT_EQ(r.notes.size(), 4);  // divAngle alone: no version 0.2 note

    // Throat length 0.5 throat diameters: factor 0.95; exactly 0.45 keeps the linear rule.
    for (const auto& [length, factor] : {std::pair{0.005, 0.95}, std::pair{0.0045, 0.99 - 0.0333 * 0.45}}) {
        // With a divergence angle of 0 the factor (1 + cos 0) / 2 is 1, so the throat and skin
        // factors are all that remain. The throat is 10 mm, so 5 mm is 0.5 diameters and 4.5 mm is
        // 0.45. The linear rule gives 0.99 - 0.0333 × 0.45 = 0.975 there.
        r = readOpenMotorFile(
            motorText(bates(), QStringLiteral("{throat: 0.01, exit: 0.03, efficiency: 1, divAngle: 0, "
                                              "throatLength: %1}")
                                   .arg(length)),
            "m.ric");
        ASSERT_TRUE(r.ok);
        const double cf = idealVacuumThrustCoefficient(1.2, 9.0);
        EXPECT_NEAR(r.motor.nozzleEfficiency, factor * (0.99 + 0.01 / cf), 1e-12);
    }
}

TEST(OpenMotorImport, IdealThrustCoefficient)
{
    // Sonic exit: p/pc = (2/(γ+1))^(γ/(γ−1)) plus the throat momentum term, 1.2679 for γ = 1.4.
    EXPECT_NEAR(idealVacuumThrustCoefficient(1.4, 1.0), 1.2679, 1e-3);
    EXPECT_NEAR(idealVacuumThrustCoefficient(1.2, 10.0), 1.742, 2e-3);
}

// Messages are compared in full because they are what tells the user which grain or range to
// change. Rewording one in the importer means changing it here too.
TEST(OpenMotorImport, Refusals)
{
    const QString inverted = "  - {type: Finocyl, properties: {diameter: 0.07, coreDiameter: 0.02, numFins: 4, "
                             "finWidth: 0.003, finLength: 0.01, length: 0.1, invertedFins: True}}";
    const QString yes = "  - {type: Finocyl, properties: {diameter: 0.07, coreDiameter: 0.02, numFins: 4, "
                        "finWidth: 0.003, finLength: 0.01, length: 0.1, invertedFins: yes}}";
    struct Case {
        // Printed when a check fails, to tell which entry of the table it was.
        const char* what;
        QString text;
        QString error;
    };
    // Several entries sit on the edge of a rule. The X core's slot length of 5 mm is exactly half
    // its 10 mm width, and it must be beyond half. The short outline lists three points, but the
    // last repeats the first, so two are left. The nozzle has an exit equal to its throat, and k
    // is exactly 1. In the entry with two ranges the high-pressure one is listed first, yet the
    // message calls it range 2, because ranges are sorted by pressure before they are compared.
    const Case cases[] = {
        {"parse", "a: [1,\n", "Not read as a .ric motor file: a { or [ is not closed before the end of the file."},
        {"no version", "data: {}\n", "Not a .ric motor file: it has no data or version."},
        {"top-level list", "- a\n- b\n", "Not a .ric motor file: it has no data or version."},
        {"preferences", "data: {}\nversion: [0, 5, 0]\ntype: [1]\n",
         "This .ric file is not a motor (it holds preferences or a propellant library)."},
        {"no grains", "data: {nozzle: {throat: 1}}\nversion: [0, 5]\n", "The .ric file has no grains."},
        {"no propellant", motorText(bates(), "{throat: 0.01, exit: 0.03, efficiency: 1}", "null"),
         "The .ric file has no propellant selected."},
        {"inverted fins", motorText(inverted), "Grain 1 is a finocyl with inverted fins, which this program does not have."},
        {"conical", motorText("  - {type: Conical, properties: {}}"),
         "Grain 1 is a Conical grain, which this program does not have. Its port can be drawn as a custom outline on "
         "the Grain page instead."},
        {"unknown", motorText("  - {type: Wagon Wheel, properties: {}}"),
         "Grain 1 has the type \"Wagon Wheel\", which is not a .ric grain type known here."},
        {"star", motorText("  - {type: Star Grain, properties: {diameter: 0.07, length: 0.1, numPoints: 1, "
                           "pointWidth: 0.01, pointLength: 0.02}}"),
         "Grain 1: a star needs at least 2 points and a point width and length above 0."},
        {"x core", motorText("  - {type: X Core, properties: {diameter: 0.07, length: 0.1, slotWidth: 0.01, "
                             "slotLength: 0.005}}"),
         "Grain 1: an X core needs a slot width above 0 and a slot length beyond half of it."},
        {"two outlines", motorText("  - {type: Custom Grain, properties: {diameter: 0.07, length: 0.1, points: [[], []]}}"),
         "Grain 1 is a custom grain with 2 outlines; this program takes one port outline."},
        {"unit", motorText("  - {type: Custom Grain, properties: {diameter: 0.07, length: 0.1, dxfUnit: IN, "
                           "points: [[[0, 0], [1, 0], [0, 1]]]}}"),
         "Grain 1: unknown outline unit \"IN\"."},
        {"bad point", motorText("  - {type: Custom Grain, properties: {diameter: 0.07, length: 0.1, "
                                "points: [[[0, 0], [0.01, 0, 1], [0, 0.01]]]}}"),
         "Grain 1: an outline point is not two numbers."},
        {"few points", motorText("  - {type: Custom Grain, properties: {diameter: 0.07, length: 0.1, "
                                 "points: [[[0, 0], [0.01, 0], [0, 0]]]}}"),
         "Grain 1: the outline has fewer than 3 points."},
        {"missing core", motorText("  - {type: BATES, properties: {diameter: 0.07, length: 0.1}}"),
         "The .ric file is missing values: grain 1 (BATES) has no coreDiameter."},
        {"density list", motorText(bates(), "{throat: 0.01, exit: 0.03, efficiency: 1}",
                                   "{name: P, density: [1], tabs: [{a: 1e-5, n: 0.4, k: 1.2, t: 3000, m: 25, "
                                   "minPressure: 0, maxPressure: 1e7}]}"),
         "The .ric file is missing values: the propellant: density is not a number."},
        {"range values", motorText(bates(), "{throat: 0.01, exit: 0.03, efficiency: 1}",
                                   "{name: P, density: 1800, tabs: [{a: 1e-5, k: 1.2, t: 3000, m: 25, "
                                   "minPressure: 0, maxPressure: 1e7}]}"),
         "The .ric file is missing values: propellant range 1 has no n."},
        {"ranges disagree", motorText(bates(), "{throat: 0.01, exit: 0.03, efficiency: 1}",
                                      "{name: P, density: 1800, tabs: [{a: 1e-5, n: 0.4, k: 1.25, t: 3000, m: 25, "
                                      "minPressure: 5e6, maxPressure: 1e7}, {a: 1e-5, n: 0.4, k: 1.2, t: 3000, m: 25, "
                                      "minPressure: 0, maxPressure: 5e6}]}"),
         "The propellant's pressure range 2 gives k 1.25, T 3000 K, M 25 kg/kmol, where range 1 gives 1.2, 3000 K, "
         "25 kg/kmol. This program uses one set for the whole burn; enter the propellant with one set, or as separate "
         "motors per range."},
        {"exit equals throat", motorText(bates(), "{throat: 0.01, exit: 0.01, efficiency: 1}"),
         "The .ric nozzle needs a throat above 0 and an exit larger than the throat."},
        {"k of 1", motorText(bates(), "{throat: 0.01, exit: 0.03, efficiency: 1}",
                             "{name: P, density: 1800, tabs: [{a: 1e-5, n: 0.4, k: 1, t: 3000, m: 25, "
                             "minPressure: 0, maxPressure: 1e7}]}"),
         "The propellant's k 1 gives the nozzle no thrust coefficient: a ratio of specific heats must be above 1."},
        {"k below 1", motorText(bates(), "{throat: 0.01, exit: 0.03, efficiency: 1}",
                                "{name: P, density: 1800, tabs: [{a: 1e-5, n: 0.4, k: 0.9, t: 3000, m: 25, "
                                "minPressure: 0, maxPressure: 1e7}]}"),
         "The propellant's k 0.9 gives the nozzle no thrust coefficient: a ratio of specific heats must be above 1."},
    };
    for (const Case& c : cases) {
        const OpenMotorImport r = readOpenMotorFile(c.text, "x.ric");
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.error, c.error) << c.what;
    }
    // The same finocyl with "yes" in place of "True" must import, so the importer does not take
    // "yes" as a request for inverted fins.
    EXPECT_TRUE(readOpenMotorFile(motorText(yes), "x.ric").ok);
    // An empty type list is still accepted as a motor, while the table above shows that type 1 is
    // refused.
    EXPECT_TRUE(readOpenMotorFile(motorText(bates()).replace("type: [3]", "type: []"), "x.ric").ok);

    // With 51 points and a positive width and length, this star passes the star's own checks. The
    // refusal comes later, from the check on the generated outline, and so the message names
    // portPolygonM.
    const OpenMotorImport star = readOpenMotorFile(
        motorText("  - {type: Star Grain, properties: {diameter: 0.07, length: 0.1, numPoints: 51, "
                  "pointWidth: 0.002, pointLength: 0.02}}"),
        "x.ric");
    EXPECT_FALSE(star.ok);
    EXPECT_TRUE(star.error.startsWith("Grain 1 (Star Grain) is not a port this program can burn: grain 1.portPolygonM"))
        << star.error.toStdString();
    // A count of 1e12 does not fit a 32-bit integer, and building that many points would exhaust
    // memory. The importer must therefore give up on the count, with the outline size message,
    // before it builds the outline.
    const OpenMotorImport hugeStar = readOpenMotorFile(
        motorText("  - {type: Star Grain, properties: {diameter: 0.07, length: 0.1, numPoints: 1e12, "
                  "pointWidth: 0.002, pointLength: 0.02}}"),
        "x.ric");
    EXPECT_FALSE(hugeStar.ok);
    EXPECT_TRUE(hugeStar.error.contains("a custom port needs 3 to 20,000 points")) << hugeStar.error.toStdString();
}

// Damaged text may still import, so the rule checked is weaker than a refusal: the call returns,
// and if ok is false there is an error to show. A crash or an endless loop fails the test by
// itself.
TEST(OpenMotorImport, FuzzRandomAndTruncatedInputReturns)
{
    const QString text = fixtureText("every_grain_kind.ric");
    ASSERT_FALSE(text.isEmpty());
    // Cuts after every fourth character, from the empty text up to the length of the file, so the
    // input ends inside keys, numbers, quotes and brackets.
    for (qsizetype cut = 0; cut <= text.size(); cut += 4) {
        const OpenMotorImport r = readOpenMotorFile(text.left(cut), "f.ric");
        EXPECT_TRUE(r.ok || !r.error.isEmpty());
    }
    // The fixed seed makes each run bend the same lines, so a failure can be repeated.
    QRandomGenerator rng(5);
    QStringList lines = text.split('\n');
    for (int round = 0; round < 150; ++round) {
        // Each round starts from the intact lines, so exactly one line is damaged at a time.
        QStringList bent = lines;
        const int k = int(rng.bounded(quint32(bent.size())));
        const QString garbage[] = {"[", "- -", "{a: 1", "    x: 'y", "!!x", "\t", "numPoints: 1e300", "  - []"};
        // bounded(8) returns 0 to 7 and must match the number of garbage strings above. The line
        // index is likewise below the line count, so both lookups stay in range.
        bent[k] += garbage[rng.bounded(8)];
        const OpenMotorImport r = readOpenMotorFile(bent.join('\n'), "f.ric");
        EXPECT_TRUE(r.ok || !r.error.isEmpty());
    }
    // A parser that recursed once per brace without a depth limit could run out of stack on 50,000
    // of them.
    const OpenMotorImport deep = readOpenMotorFile("data: " + QString(50000, '{'), "d.ric");
    EXPECT_FALSE(deep.ok);
}

}  // namespace
}  // namespace thlm
