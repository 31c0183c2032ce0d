/*
 * Checks how a hybrid result is written as JSON and how one burn sample is chosen to fill the
 * summary's flow stations. The writer decides from the result's contents which blocks appear:
 * errors, a regression law, a burn curve and a feed mode each open or close some.
 * setHybridFlowInstant reads the curves of a solved result and rewrites its summary and operating
 * point, or returns false. Sample indices run in parallel through the phase, burn and hybrid
 * curves, so one index must mean the same instant in all of them.
 */
#include "motors/hybrid/hybrid_flow_instant.h"
#include "motors/hybrid/hybrid_motor_solve.h"
#include "motors/hybrid/hybrid_result_json.h"

#include "chem/table_interpolation.h"
#include "hybrid_test_projects.h"

#include <QJsonArray>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace thlm;

TEST(HybridResultJson, ShapesByWhatTheResultHolds)
{
    HybridMotorResult r;
    const QJsonObject modelOnly{{QStringLiteral("model"), QStringLiteral("quasi_steady_hybrid_burn")}};
    EXPECT_EQ(hybridMotorResultToJson(r), modelOnly);
    // Errors suppress the other blocks: even with a feed mode set, just the messages and the model
    // name are written.
    r.errors = {QStringLiteral("hybrid.fuel: bad")};
    r.feed.mode = HybridFeedMode::NitrousBlowdown;
    EXPECT_EQ(hybridMotorResultToJson(r).keys(), (QStringList{"errors", "model"}));

    r.errors.clear();
    r.regressionLaw = RegressionLaw{};
    r.regressionLaw->builtInId = QStringLiteral(" HTPB-N2O-REZAEI ");
    QJsonObject o = hybridMotorResultToJson(r);
    // A regression law alone opens the fuel, operating point and thermo blocks. QJsonObject
    // returns its keys sorted, so this list is alphabetical.
    EXPECT_EQ(o.keys(), (QStringList{"fuel", "model", "operating_point", "regression_law",
                                     "thermo_oxidizer_state", "thermo_source"}));
    EXPECT_EQ(o["regression_law"].toObject()["built_in_id"].toString(),
              QStringLiteral(" HTPB-N2O-REZAEI "));
    // The id is written exactly as stored, spaces included, but one made up of spaces alone counts
    // as no id and is dropped.
    r.regressionLaw->builtInId = QStringLiteral("  ");
    EXPECT_FALSE(hybridMotorResultToJson(r)["regression_law"].toObject().contains("built_in_id"));

    // One port diameter sample is enough for the burn and feed blocks to appear.
    r.curve.portDiameterM = {0.04};
    r.transients.note = QStringLiteral("Ignition not computed: x.");
    o = hybridMotorResultToJson(r);
    const QJsonObject fuelBurn = o["fuel_burn"].toObject();
    EXPECT_FALSE(fuelBurn["transients"].toObject()["ignition_computed"].toBool());
    EXPECT_TRUE(fuelBurn["transients"].toObject().contains("note"));
    QJsonObject feed = o["feed"].toObject();
    EXPECT_FALSE(feed.contains("liquid_depletion_time_s"));
    EXPECT_FALSE(feed.contains("vapour_pressure_pa"));
    // A depletion time of 0 is a real value and must be written, so absence has to be tracked
    // separately from zero. The vapour pressure, by contrast, depends on the feed mode.
    r.feed.liquidDepletionTimeS = 0.0;
    r.feed.mode = HybridFeedMode::PressurizedLiquid;
    feed = hybridMotorResultToJson(r)["feed"].toObject();
    EXPECT_TRUE(feed.contains("liquid_depletion_time_s"));
    EXPECT_TRUE(feed.contains("vapour_pressure_pa"));
    EXPECT_TRUE(feed.contains("liquid_density_kg_m3"));
    // A prescribed flow has no feed hardware to report, so the block goes away even though the
    // depletion time is still set.
    r.feed.mode = HybridFeedMode::PrescribedFlow;
    EXPECT_FALSE(hybridMotorResultToJson(r).contains("feed"));
}

TEST(HybridResultJson, SolvedCurveKeepsParallelArraysWithNullsForTailoff)
{
    const EngineSolveResult r =
        solveHybridMotor(test::exampleHybridProject(HybridFeedMode::NitrousBlowdown));
    const QJsonObject o = hybridMotorResultToJson(r.hybrid);
    const QJsonObject curve = o["fuel_burn"].toObject()["curve"].toObject();
    const qsizetype n = static_cast<qsizetype>(r.burn.curve.timeS.size());
    // Readers match samples by index, so a value that does not exist must be written as null and
    // not skipped, or later entries would shift.
    for (const QString& key : curve.keys())
        EXPECT_EQ(curve[key].toArray().size(), n) << qPrintable(key);
    const QJsonArray ratio = curve["mixture_ratio"].toArray();
    const QJsonArray phase = curve["phase"].toArray();
    ASSERT_EQ(phase.last().toInt(), 2);
    // Phase 2 is the tail-off, when the oxidizer no longer flows. Ratios such as O/F and Isp have
    // no meaning there and become null, whereas the flux is a true 0 and stays a number.
    EXPECT_TRUE(ratio.last().isNull());
    EXPECT_TRUE(curve["isp_vac_s"].toArray().last().isNull());
    EXPECT_EQ(curve["oxidizer_flux_kg_m2_s"].toArray().last().toDouble(), 0.0);
    EXPECT_TRUE(curve["law_in_tested_range"].toArray().last().isBool());
    const QJsonObject feedCurve = o["feed"].toObject()["curve"].toObject();
    EXPECT_EQ(feedCurve["tank_pressure_pa"].toArray().size(), n);
    EXPECT_EQ(o["feed"].toObject()["mode"].toString(), QStringLiteral("nitrous_blowdown"));
}

TEST(HybridResultJson, VacuumFillingStartsFromAnEmptyChamber)
{
    ProjectData p = test::exampleHybridProject(HybridFeedMode::PrescribedFlow, true);
    // Filling starts at ambient pressure, so a vacuum gives a first sample at exactly 0 Pa, the
    // harshest start for the divisions.
    p.ambientPressurePa = 0.0;
    const EngineSolveResult r = solveHybridMotor(p);
    ASSERT_TRUE(r.hybrid.transients.ignitionComputed);
    // The first filling sample has no chamber gas and no nozzle flow, so its Isp is 0/0.
    const QJsonObject curve =
        hybridMotorResultToJson(r.hybrid)["fuel_burn"].toObject()["curve"].toObject();
    EXPECT_EQ(curve["phase"].toArray().first().toInt(), 1);
    EXPECT_TRUE(curve["isp_vac_s"].toArray().first().isNull());
    EXPECT_EQ(r.burn.curve.chamberPressurePa.front(), 0.0);
    EXPECT_EQ(r.burn.curve.thrustAmbientN.front(), 0.0);
    // Nothing is over-expanded in a vacuum.
    for (const QString& w : r.summary.warnings)
        EXPECT_FALSE(w.startsWith(QStringLiteral("NOZZLE EXPANSION — "))) << qPrintable(w);
}

TEST(HybridFlowInstant, StationsFromTheSampleAndRefusals)
{
    ProjectData p = test::exampleHybridProject(HybridFeedMode::PrescribedFlow, true);
    // With full efficiency the curve's c* equals the ideal one, which the c* identity further down
    // relies on.
    p.hybrid.cStarEfficiency = 1.0;
    EngineSolveResult r = solveHybridMotor(p);
    ASSERT_NE(r.summary.fidelity, ResultFidelity::Invalid);
    const auto& phase = r.hybrid.phase;
    const int n = static_cast<int>(phase.size());
    // Phase 0 is the main burn. Starting from its first sample and going 100 further lands inside
    // it, clear of the filling samples.
    const int mid = static_cast<int>(std::find(phase.begin(), phase.end(), 0) - phase.begin()) + 100;

    ASSERT_TRUE(setHybridFlowInstant(r, mid));
    const double gamma = r.hybrid.curve.gamma[mid];
    EXPECT_EQ(r.summary.gamma, gamma);
    EXPECT_EQ(r.hybrid.operatingPoint.flowInstantIndex, mid);
    EXPECT_EQ(r.hybrid.operatingPoint.flowInstantTimeS, r.burn.curve.timeS[mid]);
    EXPECT_EQ(r.summary.chamber.pressurePa, r.burn.curve.chamberPressurePa[mid]);
    // Critical pressure ratio at the throat, for example 0.528 for gamma 1.4.
    EXPECT_DOUBLE_EQ(r.summary.throat.pressureRatioToChamber,
                     std::pow(2.0 / (gamma + 1.0), gamma / (gamma - 1.0)));
    ASSERT_TRUE(r.summary.chamber.hasTransportProperties);
    EXPECT_DOUBLE_EQ(r.summary.chamber.viscosityPaS, r.hybrid.curve.viscosityPaS[mid]);
    // Viscosity scales with temperature to the power 0.7, and the throat temperature is 2/(gamma +
    // 1) of the chamber's.
    EXPECT_NEAR(r.summary.throat.viscosityPaS / r.summary.chamber.viscosityPaS,
                std::pow(2.0 / (gamma + 1.0), 0.7), 1e-12);
    EXPECT_EQ(r.summary.chamber.specificHeatJKgK, r.hybrid.curve.specificHeatJKgK[mid]);
    // c* = √(R·T)/Γ ties the molecular weight to the table's c* and chamber temperature.
    const double bigGamma =
        std::sqrt(gamma) * std::pow(2.0 / (gamma + 1.0), (gamma + 1.0) / (2.0 * (gamma - 1.0)));
    EXPECT_NEAR(std::sqrt(r.summary.gasConstantJKgK * r.hybrid.curve.chamberTemperatureK[mid]) /
                    bigGamma,
                r.hybrid.curve.cstarMs[mid], 1e-9 * r.hybrid.curve.cstarMs[mid]);

    // A refused call must leave the previous instant in place, so the index and chamber
    // temperature are compared with this copy.
    const EngineSolveResult before = r;
    for (int bad : {-1, n - 1, n - 2, n, n + 5})
        EXPECT_FALSE(setHybridFlowInstant(r, bad)) << bad;  // tail-off, final and out of range
    EXPECT_EQ(r.hybrid.operatingPoint.flowInstantIndex, mid);
    EXPECT_EQ(r.summary.chamber.temperatureK, before.summary.chamber.temperatureK);
    // The index is still good here; the engine type alone causes the refusal.
    r.summary.engineType = EngineType::Solid;
    EXPECT_FALSE(setHybridFlowInstant(r, mid));

    r.summary.engineType = EngineType::Hybrid;
    // Zeros stand for properties the curve does not have. Without viscosity the stations report no
    // transport properties, but the instant is still accepted.
    r.hybrid.curve.viscosityPaS[mid] = 0.0;
    r.hybrid.curve.specificHeatJKgK[mid] = 0.0;
    ASSERT_TRUE(setHybridFlowInstant(r, mid));
    EXPECT_FALSE(r.summary.exit.hasTransportProperties);
    EXPECT_EQ(r.summary.exit.viscosityPaS, 0.0);
    // Without a tabulated specific heat the ideal-gas relation cp = R·γ/(γ − 1) fills in.
    EXPECT_DOUBLE_EQ(r.summary.chamber.specificHeatJKgK,
                     r.summary.gasConstantJKgK * gamma / (gamma - 1.0));
}

TEST(HybridFlowInstant, BestCStarMixtureRatio)
{
    // An unknown propellant pair gives 0, which can be told apart from a real ratio because those
    // are positive.
    EXPECT_EQ(hybridBestCStarMixtureRatio(QStringLiteral("N2O"), QStringLiteral("wax"), 3e6), 0.0);
    const double best = hybridBestCStarMixtureRatio(QStringLiteral(" n2o"), QStringLiteral("HTPB"), 3e6);
    const CeaTable* table = hybridCeaTable(QStringLiteral("N2O"), QStringLiteral("HTPB"));
    ASSERT_NE(table, nullptr);
    bool onGrid = false;
    double bestCStar = 0.0;
    // Repeats the search over the grid of the table's first row at 3 MPa. The answer must be one
    // of those grid points and must reach exactly the highest c* found.
    for (const CeaPoint& point : table->rows.front().points) {
        onGrid = onGrid || point.mixtureRatio == best;
        bestCStar = std::max(bestCStar, interpolateCea(*table, point.mixtureRatio, 3e6).cStarMS);
    }
    EXPECT_TRUE(onGrid);
    EXPECT_EQ(interpolateCea(*table, best, 3e6).cStarMS, bestCStar);
    EXPECT_GT(best, 5.0);  // N2O/HTPB peaks near O/F 7
    EXPECT_LT(best, 9.0);
}
