/*
 * Checks the JSON written for a solve result, from one real liquid solve and from many results
 * filled in by hand. The document takes one of several shapes, chosen by engine type and, for a
 * vehicle flight, by the summary's mode text. The tests look as much at which keys are absent as
 * at the values, since a reader tells the shapes apart by their keys. Station states are validated
 * before they are written, and the cfd block counts the ones that pass. The last test crosses
 * engine shapes with flight outcomes to show that the flight block joins them independently.
 */
#include "export/solve_result_json.h"

#include "engine/liquid_solver.h"
#include "flight/flight_result_json.h"
#include "motors/hybrid/hybrid_result_json.h"
#include "project/project_data.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <string>
#include <utility>

using namespace thlm;

namespace {

// Builds a station that passes validation, leaving only the Mach number to the caller. The name is
// "Exit" wherever the state is used, so the tests find stations by their key or position and not
// by this name.
EngineStationState plausibleStation(double mach)
{
    EngineStationState s;
    s.name = QStringLiteral("Exit");
    s.pressurePa = 1e5;
    s.temperatureK = 1500.0;
    s.gamma = 1.25;
    s.molecularWeightKgKmol = 22.0;
    // Specific gas constant from the universal one: 8314.46 / 22 is about 377.93 J/(kg K), so it
    // agrees with the molecular weight set above.
    s.gasConstantJKgK = 8314.46 / 22.0;
    s.mach = mach;
    return s;
}

// Gives the three stations the Mach numbers they need: 0 in the chamber, exactly 1 at the throat,
// 3 at the exit. The engine type keeps its default, which is written in the liquid shape. Tests
// that spoil one field start from here, so that field is the sole cause of what they see.
EngineSolveResult liquidResultWithStations()
{
    EngineSolveResult r;
    r.summary.chamber = plausibleStation(0.0);
    r.summary.throat = plausibleStation(1.0);
    r.summary.exit = plausibleStation(3.0);
    r.summary.fidelity = ResultFidelity::EmbeddedCeaTable;
    return r;
}

}  // namespace

TEST(SolveResultJson, ReferenceSolveWritesEveryBlockConsistently)
{
    // Solves a default project, so this test also depends on the solver and on the project's
    // defaults, unlike those that fill in a result by hand.
    const EngineSolveResult r = Solver().solve(ProjectData(), nullptr);
    const QJsonObject o = solveResultToJson(r);
    for (const char* key : {"ok", "performance", "expansion_diagnostics", "thermo", "stations", "cfd", "summary", "geometry",
                            "feed_system", "thermal", "injector", "separation", "flowfield_studio", "warnings"})
        EXPECT_TRUE(o.contains(QLatin1String(key))) << key;
    // An optional block with nothing to say is left out altogether, not written as null or as an
    // empty object.
    EXPECT_FALSE(o.contains(QStringLiteral("flowfield_transient")));
    EXPECT_TRUE(o.value(QStringLiteral("ok")).toBool());

    const QJsonObject perf = o.value(QStringLiteral("performance")).toObject();
    EXPECT_DOUBLE_EQ(perf.value(QStringLiteral("thrust_n")).toDouble(), r.performance.thrustN);
    // Ties three separately written figures together: thrust in newtons must equal specific
    // impulse times 9.80665 times mass flow. A change of unit or basis in one of them shows up
    // here.
    EXPECT_NEAR(perf.value(QStringLiteral("thrust_n")).toDouble(),
                perf.value(QStringLiteral("isp_vac_s")).toDouble() * 9.80665
                    * perf.value(QStringLiteral("total_mass_flow_kg_s")).toDouble(),
                1e-6);
    const QJsonObject summary = o.value(QStringLiteral("summary")).toObject();
    EXPECT_EQ(summary.value(QStringLiteral("solve_mode")).toString(), QStringLiteral("first_pass"));
    EXPECT_EQ(summary.value(QStringLiteral("mode")).toString(), QStringLiteral("target_thrust"));
    EXPECT_EQ(summary.value(QStringLiteral("convergence")).toObject().value(QStringLiteral("termination_reason")).toString(),
              QStringLiteral("fixed_mode"));
    // A fixed-mode solve has no iterations to record, so the history key is absent. The coupled
    // test further down covers the opposite case.
    EXPECT_FALSE(summary.value(QStringLiteral("convergence")).toObject().contains(QStringLiteral("history")));
    EXPECT_FALSE(summary.contains(QStringLiteral("coupled_thermo")));
    EXPECT_EQ(o.value(QStringLiteral("thermo")).toObject().value(QStringLiteral("chamber_temperature_k")).toDouble(),
              r.summary.chamber.temperatureK);
    const QJsonObject cfd = o.value(QStringLiteral("cfd")).toObject();
    EXPECT_EQ(cfd.value(QStringLiteral("valid_station_count")).toInt(), 3);
    EXPECT_TRUE(cfd.value(QStringLiteral("ready")).toBool());
    EXPECT_EQ(o.value(QStringLiteral("warnings")).toArray().size(), qsizetype(r.summary.warnings.size()));
    const QJsonObject studio = o.value(QStringLiteral("flowfield_studio")).toObject();
    // No flow field belongs to this solve, yet the block is still written, with its quality flag
    // and its viewer details.
    EXPECT_FALSE(studio.value(QStringLiteral("available")).toBool());
    EXPECT_TRUE(studio.value(QStringLiteral("wall_quality")).toObject().value(QStringLiteral("not_validated_rans")).toBool());
    EXPECT_EQ(studio.value(QStringLiteral("viewer_backend")).toObject(), viewerBackendJson());
}

// Recomputes the derived values from the state with the perfect gas relations, then passes the
// same state as a throat, where it must be rejected.
TEST(SolveResultJson, StationsAreCheckedAndDerivedValuesFollowThePerfectGas)
{
    const EngineStationState s = plausibleStation(3.0);
    const QJsonObject o = stationStatesJson(s, ResultFidelity::ChemicalEquilibrium, false);
    EXPECT_TRUE(o.value(QStringLiteral("valid")).toBool());
    EXPECT_EQ(o.value(QStringLiteral("source")).toString(), QStringLiteral("chemical_equilibrium"));
    // Speed of sound is sqrt(gamma R T) = sqrt(1.25 * 377.93 * 1500), about 841.8 m/s. At Mach 3
    // the velocity is then about 2525 m/s, the density 1e5 / (377.93 * 1500) is about 0.176 kg/m3,
    // and the bulk modulus gamma p is 125000 Pa.
    const double a = std::sqrt(s.gamma * s.gasConstantJKgK * s.temperatureK);
    EXPECT_DOUBLE_EQ(o.value(QStringLiteral("speed_of_sound_ms")).toDouble(), a);
    EXPECT_DOUBLE_EQ(o.value(QStringLiteral("velocity_ms")).toDouble(), 3.0 * a);
    EXPECT_DOUBLE_EQ(o.value(QStringLiteral("density_kg_m3")).toDouble(), s.pressurePa / (s.gasConstantJKgK * s.temperatureK));
    EXPECT_DOUBLE_EQ(o.value(QStringLiteral("bulk_modulus_ks_pa")).toDouble(), s.gamma * s.pressurePa);
    // The helper sets neither transport data nor species, so these keys must be missing and not
    // read as zero.
    EXPECT_FALSE(o.contains(QStringLiteral("viscosity_pa_s")));
    EXPECT_FALSE(o.contains(QStringLiteral("species")));

    // The same numbers off Mach 1 are no throat.
    const QJsonObject throat = stationStatesJson(s, ResultFidelity::ChemicalEquilibrium, true);
    EXPECT_FALSE(throat.value(QStringLiteral("valid")).toBool());
    EXPECT_EQ(throat.value(QStringLiteral("invalid_reason")).toString(), QStringLiteral("throat Mach must equal 1.0"));
    // A rejected station gives its reason but withholds its numbers, so a reader that ignores the
    // valid flag cannot pick them up.
    EXPECT_FALSE(throat.contains(QStringLiteral("pressure_pa")));
}

TEST(SolveResultJson, AnImplausibleStationIsUnavailableToCfd)
{
    EngineSolveResult r = liquidResultWithStations();
    // A zero gas constant would put a zero in the divisor of the density p / (R T), so validation
    // has to catch it before anything is derived.
    r.summary.exit.gasConstantJKgK = 0.0;
    const QJsonObject o = solveResultToJson(r);
    const QJsonObject exit = o.value(QStringLiteral("stations")).toObject().value(QStringLiteral("exit")).toObject();
    EXPECT_FALSE(exit.value(QStringLiteral("valid")).toBool());
    EXPECT_EQ(exit.value(QStringLiteral("invalid_reason")).toString(), QStringLiteral("R_specific must be > 0"));
    const QJsonObject cfd = o.value(QStringLiteral("cfd")).toObject();
    EXPECT_EQ(cfd.value(QStringLiteral("valid_station_count")).toInt(), 2);
    EXPECT_FALSE(cfd.value(QStringLiteral("ready")).toBool());
    // The array runs chamber, throat, exit. The rejected station keeps its slot at index 2 and is
    // marked unavailable, so the positions do not shift.
    const QJsonObject cfdExit = cfd.value(QStringLiteral("stations")).toArray().at(2).toObject();
    EXPECT_EQ(cfdExit.value(QStringLiteral("station")).toString(), QStringLiteral("exit"));
    EXPECT_FALSE(cfdExit.value(QStringLiteral("available")).toBool());
    // The source still names the fidelity of the whole result. Failing one station's check does
    // not change it.
    EXPECT_EQ(cfdExit.value(QStringLiteral("source")).toString(), QStringLiteral("embedded_cea_table"));
}

// An invalid liquid result keeps the full set of blocks and reports the failure through ok and the
// fidelity, unlike the unrecognized engine in MotorForms, whose blocks are left out.
TEST(SolveResultJson, InvalidLiquidResultStillWritesEveryBlock)
{
    EngineSolveResult r;
    r.summary.fidelity = ResultFidelity::Invalid;
    r.performance.ispVacS = 300.0;
    const QJsonObject o = solveResultToJson(r);
    EXPECT_FALSE(o.value(QStringLiteral("ok")).toBool());
    EXPECT_TRUE(o.contains(QStringLiteral("geometry")));
    EXPECT_EQ(o.value(QStringLiteral("summary")).toObject().value(QStringLiteral("fidelity")).toString(),
              QStringLiteral("invalid"));
    // The exhaust velocity was not set, so it is worked out from the specific impulse: 300 *
    // 9.80665 = 2941.995 m/s.
    EXPECT_DOUBLE_EQ(
        o.value(QStringLiteral("performance")).toObject().value(QStringLiteral("effective_exhaust_velocity_ms")).toDouble(),
        300.0 * 9.80665);
    EXPECT_EQ(o.value(QStringLiteral("stations")).toObject().value(QStringLiteral("chamber")).toObject()
                  .value(QStringLiteral("source")).toString(),
              QStringLiteral("validation_failure"));
}

// JSON has no form for NaN or infinity, and QJsonDocument writes such doubles as null. The check
// is made on the serialized text because the QJsonObject itself still holds the original double.
TEST(SolveResultJson, NonFiniteNumbersAreWrittenAsNull)
{
    EngineSolveResult r = liquidResultWithStations();
    r.performance.thrustN = std::nan("");
    r.geometry.throatDiameterM = INFINITY;
    const QByteArray text = QJsonDocument(solveResultToJson(r)).toJson(QJsonDocument::Compact);
    EXPECT_TRUE(text.contains("\"thrust_n\":null"));
    EXPECT_TRUE(text.contains("\"throat_diameter_m\":null"));
    // These searches cover the whole document, keys and messages included. A new key or text
    // containing "nan" or "inf" would therefore fail here even with all numbers finite.
    EXPECT_FALSE(text.toLower().contains("nan"));
    EXPECT_FALSE(text.toLower().contains("inf"));
}

// Fills in the iteration history, the coupled thermo record and the feed boundary, each of which
// appears once there is something to report.
TEST(SolveResultJson, CoupledRecordsAreWrittenOnlyWhenPresent)
{
    EngineSolveResult r = liquidResultWithStations();
    r.summary.solveMode = SolveMode::CoupledSteadyState;
    r.summary.convergence.failureDetail = QStringLiteral("Stopped.");
    // Filled by position: the first value is the index and the last, 0.3, the maximum residual. A
    // member inserted into the record would shift the values, and the two checks at the ends are
    // there to notice.
    r.summary.convergence.history.push_back({1, 1e6, 2.0, 5.0, 15000.0, 2e5, 0.3});
    // The record is written because of this flag. The reference solve, which reports no coupled
    // thermo, has no such key.
    r.summary.coupledThermo.reported = true;
    r.summary.coupledThermo.equilibriumCalls = 4;
    r.feedSystem.feedBoundary.present = true;
    r.feedSystem.feedBoundary.mode = QStringLiteral("fixed_injector_dp_fraction");
    const QJsonObject o = solveResultToJson(r);
    const QJsonObject summary = o.value(QStringLiteral("summary")).toObject();
    EXPECT_EQ(summary.value(QStringLiteral("solve_mode")).toString(), QStringLiteral("coupled_steady_state"));
    const QJsonObject conv = summary.value(QStringLiteral("convergence")).toObject();
    EXPECT_EQ(conv.value(QStringLiteral("failure_detail")).toString(), QStringLiteral("Stopped."));
    const QJsonObject step = conv.value(QStringLiteral("history")).toArray().at(0).toObject();
    EXPECT_EQ(step.value(QStringLiteral("index")).toInt(), 1);
    EXPECT_DOUBLE_EQ(step.value(QStringLiteral("max_residual")).toDouble(), 0.3);
    const QJsonObject thermo = summary.value(QStringLiteral("coupled_thermo")).toObject();
    EXPECT_EQ(thermo.value(QStringLiteral("equilibrium_calls")).toInt(), 4);
    // No fallback was recorded, so the key for its reason is left out of a record that is
    // otherwise present.
    EXPECT_FALSE(thermo.contains(QStringLiteral("fallback_reason")));
    EXPECT_EQ(o.value(QStringLiteral("feed_system")).toObject().value(QStringLiteral("feed_boundary")).toObject()
                  .value(QStringLiteral("mode")).toString(),
              QStringLiteral("fixed_injector_dp_fraction"));
}

// Walks through the forms other than liquid. An unrecognized engine gets a short document with no
// engine blocks, while hybrid and solid each get their own block and not the other's.
TEST(SolveResultJson, MotorForms)
{
    EngineSolveResult unknown;
    unknown.summary.engineType = EngineType::Unrecognized;
    unknown.summary.fidelity = ResultFidelity::Invalid;
    unknown.summary.convergence.terminationReason = QStringLiteral("unknown_engine_type");
    unknown.summary.warnings.push_back(QStringLiteral("SOLVE ABORTED — UNRECOGNIZED ENGINE TYPE"));
    QJsonObject o = solveResultToJson(unknown);
    EXPECT_FALSE(o.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(o.value(QStringLiteral("summary")).toObject().value(QStringLiteral("engine_type")).toString(),
              QStringLiteral("unrecognized"));
    for (const char* key : {"performance", "thermo", "geometry", "flowfield_studio", "projectPurpose", "motorFlown"})
        EXPECT_FALSE(o.contains(QLatin1String(key))) << key;
    // The warning must survive in the short form, since it is what tells the reader why the blocks
    // are missing.
    EXPECT_EQ(o.value(QStringLiteral("warnings")).toArray().size(), 1);

    EngineSolveResult hybrid;
    hybrid.summary.engineType = EngineType::Hybrid;
    hybrid.performance.effectiveMixtureRatio = 6.5;
    o = solveResultToJson(hybrid);
    // Fidelity was left at its default, which is not Invalid, and that is enough for ok to be
    // true.
    EXPECT_TRUE(o.value(QStringLiteral("ok")).toBool());
    const QJsonObject perf = o.value(QStringLiteral("performance")).toObject();
    EXPECT_DOUBLE_EQ(perf.value(QStringLiteral("mixture_ratio")).toDouble(), 6.5);
    const QJsonObject thermo = o.value(QStringLiteral("thermo")).toObject();
    // The chamber state was never filled in. Its temperature, molecular weight and gas constant
    // are therefore omitted, where zeros could be taken for results.
    EXPECT_FALSE(thermo.contains(QStringLiteral("chamber_temperature_k")));
    EXPECT_FALSE(thermo.contains(QStringLiteral("molecular_weight_kg_kmol")));
    EXPECT_FALSE(thermo.contains(QStringLiteral("gas_constant_j_kg_k")));
    // Compared with the hybrid serializer's own output, so this test needs no change when fields
    // are added to that block.
    EXPECT_EQ(o.value(QStringLiteral("hybrid")).toObject(), hybridMotorResultToJson(hybrid.hybrid));
    EXPECT_FALSE(o.contains(QStringLiteral("solid")));

    EngineSolveResult solid;
    solid.summary.engineType = EngineType::Solid;
    // A mixture ratio belongs to a motor with separate oxidizer and fuel flows, so a solid motor
    // has no such key.
    EXPECT_FALSE(solveResultToJson(solid).value(QStringLiteral("performance")).toObject().contains(QStringLiteral("mixture_ratio")));
    EXPECT_TRUE(solveResultToJson(solid).contains(QStringLiteral("solid")));
    EXPECT_FALSE(solveResultToJson(solid).contains(QStringLiteral("hybrid")));
    EXPECT_FALSE(solveResultToJson(unknown).contains(QStringLiteral("hybrid")));
}

// The engine type is Solid but the mode says vehicle flight, and the mode decides: no solid block
// is written, and ok follows the flight and not a motor. First the flight was not attempted, then
// it was attempted and failed.
TEST(SolveResultJson, VehicleFlightForm)
{
    EngineSolveResult r;
    r.summary.engineType = EngineType::Solid;
    r.summary.mode = QStringLiteral("vehicle_flight");
    // Here the failure detail is an explanation, not an error. It is written as the note and must
    // not turn up among the errors.
    r.summary.convergence.failureDetail = QStringLiteral("Vehicle flight project: no motor is designed; the flight flies the motor file.");
    r.motorFlown.name = QStringLiteral("Booster");
    r.motorFlown.timeS = {0.0, 1.0, 2.0};
    r.motorFlown.thrustN = {0.0, 100.0, 0.0};
    QJsonObject o = solveResultToJson(r);
    EXPECT_FALSE(o.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(o.value(QStringLiteral("projectPurpose")).toString(), QStringLiteral("vehicle_flight"));
    EXPECT_FALSE(o.value(QStringLiteral("designedMotor")).toBool());
    EXPECT_EQ(o.value(QStringLiteral("note")).toString(), r.summary.convergence.failureDetail);
    const QJsonObject motor = o.value(QStringLiteral("motorFlown")).toObject();
    EXPECT_TRUE(motor.value(QStringLiteral("defined")).toBool());
    EXPECT_DOUBLE_EQ(motor.value(QStringLiteral("total_impulse_ns")).toDouble(), 100.0);  // triangle, 2 s by 100 N
    // The motor file has no source text, so the key is dropped.
    EXPECT_FALSE(motor.contains(QStringLiteral("source")));
    EXPECT_FALSE(o.contains(QStringLiteral("sustainerMotorFlown")));
    const QJsonArray errors = o.value(QStringLiteral("errors")).toArray();
    // The result carries no flight errors of its own, so the writer supplies this one. The single
    // "error" string then repeats the first entry of the list.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.last().toString(), QStringLiteral("flight: not flown (no vehicle is defined, or the flight is not available)"));
    EXPECT_EQ(o.value(QStringLiteral("error")).toString(), errors.first().toString());
    for (const char* key : {"performance", "thermo", "geometry", "solid", "hybrid", "burn"})
        EXPECT_FALSE(o.contains(QLatin1String(key))) << key;

    r.flight.attempted = true;
    // An attempted flight that failed without listing errors leaves the list empty. The "error"
    // string is then built from the termination reason, so a failure is still explained.
    r.flight.termination_reason = QStringLiteral("no_liftoff");
    o = solveResultToJson(r);
    EXPECT_TRUE(o.value(QStringLiteral("errors")).toArray().isEmpty());
    EXPECT_EQ(o.value(QStringLiteral("error")).toString(), QStringLiteral("flight not solved: no_liftoff"));

    // Whole-object equality: an empty motor file yields this one key and no zero impulse or empty
    // curve beside it.
    EXPECT_EQ(flownMotorFileToJson(MotorFileData()), QJsonObject({{QStringLiteral("defined"), false}}));
}

// The full curve gives 0.1 * 100 / 2 = 5, then 0.9 * 100 = 90, then 5 again, 100 N s in all.
// Cutting it to three points loses the last 5 and leaves 95, and two points leave the first 5. A
// single point spans no time and gives 0.
TEST(SolveResultJson, MotorFileImpulseByTheTrapezoidRule)
{
    struct Case {
        const char* name;
        std::vector<double> time;
        std::vector<double> thrust;
        double impulse;
    };
    const Case cases[] = {
        {"square-shouldered burn", {0.0, 0.1, 1.0, 1.1}, {0.0, 100.0, 100.0, 0.0}, 100.0},
        // Only the pairs both lists reach: the first three points.
        {"more times than thrusts", {0.0, 0.1, 1.0, 1.1}, {0.0, 100.0, 100.0}, 95.0},
        {"more thrusts than times", {0.0, 0.1}, {0.0, 100.0, 100.0, 0.0}, 5.0},
        {"a single point", {0.0}, {100.0}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MotorFileData file;
        file.timeS = c.time;
        file.thrustN = c.thrust;
        const QJsonObject o = flownMotorFileToJson(file);
        // One point is enough to count as defined, even though its impulse is zero.
        EXPECT_TRUE(o.value(QStringLiteral("defined")).toBool());
        EXPECT_NEAR(o.value(QStringLiteral("total_impulse_ns")).toDouble(), c.impulse, 1e-12);
    }

    // A curve with a NaN is still written; its impulse, not a number, reaches the text as null.
    MotorFileData broken;
    // Both trapezoids touch the NaN time, so the sum is NaN as well.
    broken.timeS = {0.0, std::nan(""), 1.0};
    broken.thrustN = {0.0, 50.0, 0.0};
    const QByteArray text = QJsonDocument(flownMotorFileToJson(broken)).toJson(QJsonDocument::Compact);
    EXPECT_TRUE(text.contains("\"defined\":true"));
    EXPECT_TRUE(text.contains("\"total_impulse_ns\":null"));
}

TEST(SolveResultJson, EffectiveExhaustVelocityFallsBackToIspTimesG0)
{
    for (double stored : {0.0, -5.0}) {
        EngineSolveResult r = liquidResultWithStations();
        r.performance.ispVacS = 300.0;
        r.performance.effectiveExhaustVelocityMS = stored;
        const QJsonObject perf = solveResultToJson(r).value(QStringLiteral("performance")).toObject();
        EXPECT_NEAR(perf.value(QStringLiteral("effective_exhaust_velocity_ms")).toDouble(), 2941.995, 1e-9) << stored;
    }
    EngineSolveResult r = liquidResultWithStations();
    r.performance.ispVacS = 300.0;
    r.performance.effectiveExhaustVelocityMS = 2900.0;
    EXPECT_DOUBLE_EQ(solveResultToJson(r).value(QStringLiteral("performance")).toObject()
                         .value(QStringLiteral("effective_exhaust_velocity_ms")).toDouble(),
                     2900.0);
}

TEST(SolveResultJson, StationGasStateAtTheSonicPoint)
{
    // p = 1 MPa, T = 3000 K, R = 300 J/(kg K), gamma = 1.2.
    EngineStationState s;
    s.name = QStringLiteral("Throat");
    s.pressurePa = 1e6;
    s.temperatureK = 3000.0;
    s.gasConstantJKgK = 300.0;
    s.gamma = 1.2;
    s.molecularWeightKgKmol = 8314.46 / 300.0;
    s.mach = 1.0;
    const QJsonObject o = stationStatesJson(s, ResultFidelity::ChemicalEquilibrium, true);
    ASSERT_TRUE(o.value(QStringLiteral("valid")).toBool());
    EXPECT_NEAR(o.value(QStringLiteral("density_kg_m3")).toDouble(), 1.111111, 1e-6);
    EXPECT_NEAR(o.value(QStringLiteral("speed_of_sound_ms")).toDouble(), 1039.2305, 1e-4);
    EXPECT_NEAR(o.value(QStringLiteral("velocity_ms")).toDouble(), 1039.2305, 1e-4);
    EXPECT_NEAR(o.value(QStringLiteral("bulk_modulus_ks_pa")).toDouble(), 1.2e6, 1e-6);

    // Off Mach 1 by more than 0.001: no throat, but a valid chamber or exit state.
    s.mach = 1.002;
    EXPECT_FALSE(stationStatesJson(s, ResultFidelity::ChemicalEquilibrium, true).value(QStringLiteral("valid")).toBool());
    EXPECT_TRUE(stationStatesJson(s, ResultFidelity::ChemicalEquilibrium, false).value(QStringLiteral("valid")).toBool());

    // "ready" needs all three stations.
    struct Case {
        double throatMach;
        double exitGasConstant;
        int valid;
    };
    // Spoils nothing, then the throat, then the throat and the exit, giving 3, 2 and 1 valid
    // stations. Ready must be true for the first case alone.
    for (const Case& c : {Case{1.0, 300.0, 3}, Case{1.002, 300.0, 2}, Case{1.002, 0.0, 1}}) {
        EngineSolveResult r;
        // The one state is reused for all three stations: it is copied into the result after each
        // change of Mach number, so the order of these assignments matters.
        s.mach = 0.0;
        r.summary.chamber = s;
        s.mach = c.throatMach;
        r.summary.throat = s;
        s.mach = 3.0;
        s.gasConstantJKgK = c.exitGasConstant;
        r.summary.exit = s;
        // Puts the gas constant back for the next round. Without this, a case placed after one
        // with a zero exit constant would also get a spoiled chamber and throat.
        s.gasConstantJKgK = 300.0;
        const QJsonObject cfd = solveResultToJson(r).value(QStringLiteral("cfd")).toObject();
        EXPECT_EQ(cfd.value(QStringLiteral("valid_station_count")).toInt(), c.valid);
        EXPECT_EQ(cfd.value(QStringLiteral("ready")).toBool(), c.valid == 3);
    }
}

// Crosses five engine forms with three flight outcomes. The flight block must appear exactly when
// a flight was attempted, and in the ordinary forms the flight must not alter the verdict on the
// motor.
TEST(SolveResultJson, FlightJoinsBothShapesExactlyWhenAttempted)
{
    FlightResult notFlown;
    FlightResult refused;
    refused.attempted = true;
    refused.termination_reason = QStringLiteral("invalid_input");
    // This flight brings its own error text, which must reach the document in place of the
    // writer's general one.
    refused.errors = {QStringLiteral("flight.motorFile: no motor file imported")};
    FlightResult flown;
    flown.attempted = flown.solved = true;
    flown.termination_reason = QStringLiteral("landed");
    flown.liftoff_mass_kg = 1.3;

    struct Engine {
        const char* name;
        EngineType type;
        ResultFidelity fidelity;
        bool vehicleFlight;
    };
    const Engine engines[] = {
        {"solid", EngineType::Solid, ResultFidelity::ScreeningCorrelation, false},
        {"refused solid", EngineType::Solid, ResultFidelity::Invalid, false},
        {"hybrid", EngineType::Hybrid, ResultFidelity::ScreeningCorrelation, false},
        {"unrecognized", EngineType::Unrecognized, ResultFidelity::Invalid, false},
        {"vehicle flight", EngineType::Solid, ResultFidelity::Invalid, true},
    };
    // Holds pointers to the flights above, so the loop can pick out the refused one by address.
    const std::pair<const char*, const FlightResult*> flights[] = {
        {"not flown", &notFlown}, {"refused", &refused}, {"flown", &flown}};
    for (const Engine& e : engines) {
        for (const auto& [flightName, flight] : flights) {
            // Adds the pair being tested to a failure message. Without it the fifteen combinations
            // would look alike.
            SCOPED_TRACE(std::string(e.name) + ", " + flightName);
            EngineSolveResult r;
            r.summary.engineType = e.type;
            r.summary.fidelity = e.fidelity;
            if (e.vehicleFlight)
                r.summary.mode = QLatin1String(kVehicleFlightMode);
            r.flight = *flight;
            const QJsonObject o = solveResultToJson(r);
            ASSERT_EQ(o.contains(QStringLiteral("flight")), flight->attempted);
            // The block must equal what the flight serializer gives by itself, so it is embedded
            // with nothing added or removed.
            if (flight->attempted)
                EXPECT_EQ(o.value(QStringLiteral("flight")).toObject(), flightResultToJson(*flight));
            if (!e.vehicleFlight) {
                // The motor is judged by its own fidelity, whatever became of its flight.
                EXPECT_EQ(o.value(QStringLiteral("ok")).toBool(), e.fidelity != ResultFidelity::Invalid);
                // The solid block depends on engine type alone: a refused solid motor still has
                // one although its ok is false.
                EXPECT_EQ(o.contains(QStringLiteral("solid")), e.type == EngineType::Solid);
                EXPECT_FALSE(o.contains(QStringLiteral("errors")));
                continue;
            }
            const bool ok = flight->attempted && flight->solved;
            // The default passed to toBool is the opposite of the expected value. A missing "ok"
            // key therefore fails the check instead of passing as false.
            EXPECT_EQ(o.value(QStringLiteral("ok")).toBool(!ok), ok);
            // Both error keys must be gone after a successful flight, not left behind empty.
            EXPECT_EQ(o.contains(QStringLiteral("errors")), !ok);
            EXPECT_EQ(o.contains(QStringLiteral("error")), !ok);
            if (flight == &refused) {
                // The list holds the flight's own error and nothing else, which shows that the
                // general "not flown" message is not added to an attempted flight.
                EXPECT_EQ(o.value(QStringLiteral("errors")).toArray(), QJsonArray{refused.errors.first()});
                EXPECT_EQ(o.value(QStringLiteral("error")).toString(), refused.errors.first());
            }
        }
    }
}
