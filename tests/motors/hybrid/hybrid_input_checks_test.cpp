/*
 * Runs the hybrid motor input checks on edited copies of the example motor and compares both
 * results of a call: the list of problems, word for word in most cases, and the resolved values
 * such as the regression law, fuel density and combustion table. A helper makes the call and
 * confirms that the return value agrees with the list. One table covers the messages; a second
 * covers what is still resolved when some inputs are refused. The remaining tests cover untouched
 * defaults, the vapour pressure limit and problems that were there before the call.
 */
#include "motors/hybrid/hybrid_input_checks.h"

#include "chem/n2o_properties.h"

#include "hybrid_test_projects.h"

#include <gtest/gtest.h>

#include <functional>

using namespace thlm;

namespace {

// Returns the problems, and copies the resolved values to out when the caller wants them. The
// resolved struct is new on each call, so nothing carries over from an earlier check.
QStringList check(const HybridMotorInputs& in, bool forSizing = false, double ambientPa = 101325.0,
                  HybridResolvedInputs* out = nullptr)
{
    HybridResolvedInputs resolved;
    QList<QString> problems;
    const bool ok = checkHybridInputs(in, forSizing, resolved, problems, ambientPa);
    // The list starts empty here, so success must mean that it is still empty. Each test that uses
    // this helper checks this agreement too.
    EXPECT_EQ(ok, problems.isEmpty());
    if (out)
        *out = resolved;
    return QStringList(problems);
}

}  // namespace

TEST(HybridInputChecks, ExampleResolvesLawDensityAndTable)
{
    HybridResolvedInputs r;
    EXPECT_TRUE(check(exampleHybridMotorInputs(), false, 101325.0, &r).isEmpty());
    // Stops the test if the pair found no table; the pointer stays null in that case.
    ASSERT_NE(r.ceaTable, nullptr);
    EXPECT_GT(r.oxidizerLevels.count, 0);
    // The example enters no density of its own, so this is the built-in value for HTPB, and the
    // source text must name where it comes from.
    EXPECT_EQ(r.fuelDensityKgM3, 930.0);
    EXPECT_TRUE(r.fuelDensitySource.contains(QStringLiteral("Table 3 (HTPB")));
    EXPECT_EQ(r.regressionLaw.coefficient, 0.3977);
    EXPECT_EQ(r.regressionLaw.exponent, 0.3667);
}

TEST(HybridInputChecks, DefaultsFailOnLawAndGeometry)
{
    // Untouched inputs name no built-in law, so the law counts as the user's own and lacks both a
    // coefficient and a source. The checks go on after the first problem, and the order of the
    // messages is part of what is tested.
    const QStringList p = check(HybridMotorInputs{});
    ASSERT_EQ(p.size(), 9);
    EXPECT_TRUE(p[0].startsWith(QStringLiteral("hybrid.regressionLaw.coefficient: must be a finite")));
    EXPECT_EQ(p[1], QStringLiteral("hybrid.regressionLaw.source: a regression law of your own needs its source"));
    EXPECT_EQ(p[2], QStringLiteral("hybrid.oxidizerMassFlowKgS: must be a finite number > 0 kg/s (got 0)"));
    EXPECT_EQ(p[8], QStringLiteral("hybrid.expansionRatio: must be above 1 and not above 1000, exit area "
                                   "over throat area (got 0)"));
    EXPECT_TRUE(check(HybridMotorInputs{}, true).size() == 2);  // sizing skips the geometry and flow
}

TEST(HybridInputChecks, TableOfRules)
{
    using Edit = std::function<void(HybridMotorInputs&)>;
    // The edit is applied to the example motor, so a row states only what differs from inputs that
    // pass. An empty list means the edit must be accepted.
    struct Case {
        const char* what;
        Edit edit;
        QStringList problems;  // exact list
        double ambientPa = 101325.0;
    };
    // This and the next two replace the whole set of inputs, so a row must call them before it
    // changes single fields.
    const auto blowdown = [](HybridMotorInputs& in) {
        in = test::exampleHybridProject(HybridFeedMode::NitrousBlowdown).hybrid;
    };
    const auto pressurized = [](HybridMotorInputs& in) {
        in = test::exampleHybridProject(HybridFeedMode::PressurizedLiquid).hybrid;
    };
    const auto gas = [](HybridMotorInputs& in) {
        in = test::exampleHybridProject(HybridFeedMode::RegulatedGas).hybrid;
    };
    // Shared by the blowdown and the pressurized row, which must give the same message.
    const QString blowdownRange = QStringLiteral(
        "hybrid.feed.tankTemperatureK: must be from 183 K to 307 K, the range of the nitrous oxide "
        "property table (the critical temperature is 309.52 K) (got 310)");
    // The vapour pressure in one expected message is computed from the property table, so the text
    // follows the table and not a copied number.
    n2o::Saturation sat;
    ASSERT_TRUE(n2o::saturationAt(293.15, sat));
    // Rows come in pairs where a limit matters: values at the limit pass, values just beyond fail.
    // Oxidizer names are accepted in lower case with blanks around them, and an unknown law id is
    // reported with its blanks removed. An unknown fuel gives one message only, without a second
    // one about the law not matching.
    const Case cases[] = {
        {"unknown oxidizer", [](HybridMotorInputs& in) { in.oxidizer = QStringLiteral("H2O2"); },
         {"hybrid.oxidizer: \"H2O2\" is not a hybrid oxidizer in this build (it has: N2O, GOX, LOX)"}},
        {"lower-case blanks", [](HybridMotorInputs& in) { in.oxidizer = QStringLiteral(" n2o "); }, {}},
        {"law of another pair",
         [](HybridMotorInputs& in) { in.oxidizer = QStringLiteral("GOX"); },
         {"hybrid.regressionLaw.builtInId: \"HTPB-N2O-REZAEI\" was measured with a different oxidizer "
          "or fuel than GOX with HTPB"}},
        {"LOX with George", [](HybridMotorInputs& in) {
             in.oxidizer = QStringLiteral("LOX");
             // The same law is accepted for LOX here and goes with GOX further down, so it covers
             // oxygen in both forms.
             in.regressionLaw.builtInId = QStringLiteral("HTPB-O2-GEORGE");
         }, {}},
        {"unknown fuel, known law", [](HybridMotorInputs& in) { in.fuel = QStringLiteral("wax"); },
         {"hybrid.fuel: \"wax\" is not a hybrid fuel in this build (it has: HTPB, HDPE, PMMA)"}},
        {"unknown law id",
         [](HybridMotorInputs& in) { in.regressionLaw.builtInId = QStringLiteral(" NOPE "); },
         {"hybrid.regressionLaw.builtInId: \"NOPE\" is not a built-in regression law"}},
        {"own density without source", [](HybridMotorInputs& in) { in.fuelDensityKgM3 = 950; },
         {"hybrid.fuelDensitySource: a fuel density of your own needs its source"}},
        {"negative density", [](HybridMotorInputs& in) { in.fuelDensityKgM3 = -5; },
         {"hybrid.fuelDensityKgM3: must be a finite number > 0 kg/m³, or 0 for the built-in value "
          "(got -5)"}},
        {"vacuum", [](HybridMotorInputs&) {}, {}, 0.0},
        {"negative ambient", [](HybridMotorInputs&) {},
         {"ambientPressurePa: must be a finite number >= 0 Pa (got -1)"}, -1.0},
        {"angles at their ends", [](HybridMotorInputs& in) {
             // Both upper limits belong to the allowed range.
             in.nozzleHalfAngleDeg = 45;
             in.convergingAngleDeg = 80;
         }, {}},
        {"angles outside", [](HybridMotorInputs& in) {
             // One angle lies below its range and the other above, so the row tests opposite ends
             // and expects both messages.
             in.nozzleHalfAngleDeg = 0.5;
             in.convergingAngleDeg = 81;
         },
         {"hybrid.nozzleHalfAngleDeg: must be from 1 to 45 degrees (got 0.5)",
          "hybrid.convergingAngleDeg: must be from 5 to 80 degrees (got 81)"}},
        {"efficiency NaN", [](HybridMotorInputs& in) { in.cStarEfficiency = std::nan(""); },
         {"hybrid.cStarEfficiency: must be above 0 and not above 1 (got nan)"}},
        {"blowdown with GOX", [&](HybridMotorInputs& in) {
             blowdown(in);
             in.oxidizer = QStringLiteral("GOX");
             // The law has to change along with the oxidizer, or the mismatch would add a second
             // message to the one about the feed mode.
             in.regressionLaw.builtInId = QStringLiteral("HTPB-O2-GEORGE");
         },
         {"hybrid.feed.mode: a self-pressurizing blowdown tank is modelled for nitrous oxide only; the "
          "oxidizer is GOX"}},
        {"blowdown too warm", [&](HybridMotorInputs& in) {
             blowdown(in);
             in.feed.tankTemperatureK = 310;
         }, {blowdownRange}},
        {"pressurized too warm, no supply message", [&](HybridMotorInputs& in) {
             // At 310 K the table has no vapour pressure to compare the supply pressure with, so
             // only the temperature may be reported.
             pressurized(in);
             in.feed.tankTemperatureK = 310;
         }, {blowdownRange}},
        {"pressurized at 25 MPa", [&](HybridMotorInputs& in) {
             pressurized(in);
             // Well above the vapour pressure, so it is the upper limit of 20 MPa that refuses
             // this value.
             in.feed.supplyPressurePa = 25e6;
         },
         {QString::asprintf("hybrid.feed.supplyPressurePa: the tank pressure the regulator holds must "
                            "be above nitrous oxide's vapour pressure at 293.15 K (%g MPa) and not "
                            "above 20 MPa (got 25 MPa)",
                            sat.pressurePa / 1e6)}},
        {"prescribed N2O at 150 K",
         [](HybridMotorInputs& in) { in.feed.tankTemperatureK = 150; },
         {"hybrid.feed.tankTemperatureK: the nitrous oxide's temperature must be from 183 K to 307 K, "
          "the range of the property table, or 0 for 293.15 K (got 150)"}},
        {"prescribed GOX at 150 K", [&](HybridMotorInputs& in) {
             gas(in);
             // Resetting the feed leaves the oxidizer, fuel and law of the gas motor in place. 150
             // K then passes, because the range of the nitrous oxide table does not apply to GOX.
             in.feed = HybridFeedInputs{};
             in.feed.tankTemperatureK = 150;
         }, {}},
        {"gas needs no tank, but blowdown does", [&](HybridMotorInputs& in) {
             blowdown(in);
             // Two faults in one feed must give two messages, in this order.
             in.feed.tankVolumeM3 = 0;
             in.feed.injectorOrificeCount = 0;
         },
         {"hybrid.feed.tankVolumeM3: must be a finite number > 0 m³ (got 0)",
          "hybrid.feed.injectorOrificeCount: must be 1 or more (got 0)"}},
        {"gas at 0 K", [&](HybridMotorInputs& in) {
             gas(in);
             in.feed.supplyTemperatureK = 0;
         },
         {"hybrid.feed: the supply temperature must be from 230 K to 350 K (got 0 K)"}},
        {"port as wide as the grain", [](HybridMotorInputs& in) { in.portDiameterM = 0.06; },
         {"hybrid.portDiameterM: the port (60 mm) must be smaller than the grain outer diameter (60 mm)"}},
        {"expansion ratio 1000 passes", [](HybridMotorInputs& in) { in.expansionRatio = 1000; }, {}},
        {"expansion ratio 1000.5",
         [](HybridMotorInputs& in) { in.expansionRatio = 1000.5; },
         {"hybrid.expansionRatio: must be above 1 and not above 1000, exit area over throat area (got "
          "1000.5)"}},
    };
    for (const Case& c : cases) {
        HybridMotorInputs in = exampleHybridMotorInputs();
        c.edit(in);
        // Compares whole lists, so an extra message, a missing one or a changed order fails the
        // row.
        EXPECT_EQ(check(in, false, c.ambientPa), c.problems) << c.what;
    }
}

TEST(HybridInputChecks, SupplyPressureJustAboveVapourPressurePasses)
{
    HybridMotorInputs in = test::exampleHybridProject(HybridFeedMode::PressurizedLiquid).hybrid;
    n2o::Saturation sat;
    ASSERT_TRUE(n2o::saturationAt(293.15, sat));
    // The tank pressure must be strictly above the vapour pressure: equal gives one problem, and 1
    // Pa more gives none.
    in.feed.supplyPressurePa = sat.pressurePa;
    EXPECT_EQ(check(in).size(), 1);
    in.feed.supplyPressurePa = sat.pressurePa + 1.0;
    EXPECT_TRUE(check(in).isEmpty());
}

TEST(HybridInputChecks, ProblemsPassedInFailTheCheck)
{
    HybridResolvedInputs resolved;
    // Stands for a problem found before the checks run. The inputs themselves are good, so the
    // list must keep its one entry, neither cleared nor added to, and the call must still fail.
    QList<QString> problems{QStringLiteral("hybrid.burnTimeS: must be a number")};
    EXPECT_FALSE(checkHybridInputs(exampleHybridMotorInputs(), false, resolved, problems, 0.0));
    EXPECT_EQ(problems.size(), 1);
}

TEST(HybridInputChecks, WhatTheChecksResolve)
{
    // Some rows hold inputs that the checks refuse. They show that each value is resolved on its
    // own: an unknown fuel still gets its law, and a law that does not fit still leaves the table
    // and density filled in.
    struct Case {
        const char* what;
        const char* oxidizer;
        const char* fuel;
        const char* law;
        double density;
        const char* densitySource;
        const char* tableOxidizer;  // the pair the table is looked up under; null for none
        double lawCoefficient;      // 0: the default law stays
        double resolvedDensity;
        const char* resolvedSourceStart;
    };
    const Case cases[] = {
        {"unknown fuel, known law", "N2O", "wax", "HTPB-N2O-REZAEI", 0.0, "", nullptr, 0.3977, 0.0,
         ""},
        {"oxygen in lower case with blanks", " lox ", "HTPB", "HTPB-O2-GEORGE", 0.0, "", "LOX", 0.304,
         930.0, "Zilliac and Karabeyoglu"},
        {"own density with its source", "N2O", "HTPB", "HTPB-N2O-REZAEI", 950.0, " lab note ", "N2O",
         0.3977, 950.0,
         "lab note (entered by the user; KVR has not checked it against the source)"},
        {"law of another pair", "GOX", "HTPB", "HTPB-N2O-REZAEI", 0.0, "", "GOX", 0.0, 930.0,
         "Zilliac and Karabeyoglu"},
    };
    for (const Case& c : cases) {
        HybridMotorInputs in = exampleHybridMotorInputs();
        in.oxidizer = QString::fromUtf8(c.oxidizer);
        in.fuel = QString::fromUtf8(c.fuel);
        in.regressionLaw.builtInId = QString::fromUtf8(c.law);
        in.fuelDensityKgM3 = c.density;
        in.fuelDensitySource = QString::fromUtf8(c.densitySource);
        HybridResolvedInputs r;
        // The list of problems is ignored on purpose, since only the resolved values are compared
        // here.
        check(in, false, 101325.0, &r);
        if (c.tableOxidizer) {
            // The lookup below names HTPB directly, so a row that expects a table must use that
            // fuel. The resolved id must be the trimmed upper-case form, " lox " becoming "LOX".
            const QString ox = QString::fromUtf8(c.tableOxidizer);
            EXPECT_EQ(r.ceaTable, hybridCeaTable(ox, QStringLiteral("HTPB"))) << c.what;
            EXPECT_EQ(r.ceaTableSource, hybridCeaTableSource(ox, QStringLiteral("HTPB"))) << c.what;
            EXPECT_EQ(r.oxidizerId, ox) << c.what;
        } else {
            // Without a table there must be no source text either, or a report could cite a table
            // that was not used.
            EXPECT_EQ(r.ceaTable, nullptr) << c.what;
            EXPECT_TRUE(r.ceaTableSource.isEmpty()) << c.what;
        }
        EXPECT_EQ(r.regressionLaw.coefficient, c.lawCoefficient) << c.what;
        EXPECT_EQ(r.fuelDensityKgM3, c.resolvedDensity) << c.what;
        const QString start = QString::fromUtf8(c.resolvedSourceStart);
        // Every string starts with the empty string, so a row that expects no source needs its own
        // test for emptiness.
        EXPECT_TRUE(start.isEmpty() ? r.fuelDensitySource.isEmpty()
                                    : r.fuelDensitySource.startsWith(start))
            << c.what << ": " << qPrintable(r.fuelDensitySource);
    }
}
