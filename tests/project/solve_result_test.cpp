/*
 * Checks the record that a solve hands back, from its untouched defaults to the helpers that judge
 * and label it. The first tests fix what an unfilled record reads as, and a pair of helpers, one
 * filling a record and one checking it, then shows that copies and moves carry the nested lists
 * and stay independent of their source. The rest feeds small tables of cases to the station
 * checks, the fidelity keys, the success rule, the vehicle-flight record and the rule for showing
 * ambient performance. Each test builds its own data, so they can run in any order.
 */
#include "chem/thermo_state.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/vehicle_flight_result.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

// Readable failure output for Qt texts.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace thlm {
namespace {

TEST(SolveResultDefaults, NonZeroDefaultsOfTheRecordAndItsBlocks)
{
    const EngineSolveResult r;
    // Flags, enums and indices are widened to double so that one table can hold them beside real
    // numbers. The values are small whole numbers, which a double holds exactly, so the plain
    // equality below is enough.
    struct Row {
        const char* what;
        double actual;
        double expected;
    };
    // Many indices and times start at -1 because 0 would be a real value, the first entry or the
    // moment of ignition. The erosive ratio starts at 1, the neutral value for a factor. Code that
    // reads these fields has to test for the negative mark before it indexes with it.
    const Row rows[] = {
        {"summary.fidelity", double(r.summary.fidelity), double(ResultFidelity::ScreeningCorrelation)},
        {"summary.engineType", double(r.summary.engineType), double(EngineType::Liquid)},
        {"summary.solveMode", double(r.summary.solveMode), double(SolveMode::FirstPass)},
        {"summary.convergence.converged", double(r.summary.convergence.converged), 0.0},
        {"solid.operatingPoint.burnRateRangeIndex", double(r.solid.operatingPoint.burnRateRangeIndex), -1.0},
        {"solid.operatingPoint.flowInstantIndex", double(r.solid.operatingPoint.flowInstantIndex), -1.0},
        {"solid.grainBurn.erosiveBurning.ratioMax", r.solid.grainBurn.erosiveBurning.ratioMax, 1.0},
        {"solid.grainBurn.erosiveBurning.ratioMaxEntry", double(r.solid.grainBurn.erosiveBurning.ratioMaxEntry), -1.0},
        {"hybrid.operatingPoint.flowInstantIndex", double(r.hybrid.operatingPoint.flowInstantIndex), -1.0},
        {"hybrid.feed.liquidDepletionTimeS", r.hybrid.feed.liquidDepletionTimeS, -1.0},
        {"flight.attempted", double(r.flight.attempted), 0.0},
        {"flight.solved", double(r.flight.solved), 0.0},
        {"flight.rail_exit_time_s", r.flight.rail_exit_time_s, -1.0},
        {"flight.main_deploy_time_s", r.flight.main_deploy_time_s, -1.0},
        {"flight.separation_time_s", r.flight.separation_time_s, -1.0},
        {"flight.booster.main_deploy_time_s", r.flight.booster.main_deploy_time_s, -1.0},
        {"flight.stop_time_s", r.flight.stop_time_s, -1.0},
        {"flight.dispersion.spreads.flights", double(r.flight.dispersion.spreads.flights), 100.0},
        {"flight.dispersion.ok", double(r.flight.dispersion.ok), 0.0},
        {"burn.valid", double(r.burn.valid), 0.0},
        {"stabilityAssessment.valid", double(r.stabilityAssessment.valid), 0.0},
        {"coupledThermo.reported", double(r.summary.coupledThermo.reported), 0.0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.actual, row.expected) << row.what;

    // The model names are filled in by default, so a record that was never solved already carries
    // them; they say nothing about whether a motor was computed.
    EXPECT_EQ(r.solid.model, QStringLiteral("quasi_steady_burn"));
    EXPECT_EQ(r.hybrid.model, QStringLiteral("quasi_steady_hybrid_burn"));
    EXPECT_TRUE(r.summary.warnings.empty());
    EXPECT_TRUE(r.summary.convergence.terminationReason.isEmpty());
    EXPECT_TRUE(r.summary.mode.isEmpty());
    EXPECT_TRUE(r.burn.curve.timeS.empty());
    EXPECT_TRUE(r.motorFlown.timeS.empty());
    EXPECT_TRUE(r.sustainerMotorFlown.fileName.isEmpty());
    EXPECT_TRUE(r.solid.errors.isEmpty());
    EXPECT_TRUE(r.hybrid.errors.isEmpty());
    // Both optionals start without a value, so readers must test them before dereferencing.
    EXPECT_FALSE(r.solid.propellant.has_value());
    EXPECT_FALSE(r.hybrid.regressionLaw.has_value());
}

// Every number of the performance, geometry and summary blocks starts at 0, the stations included.
TEST(SolveResultDefaults, EveryNumberOfPerformanceGeometryAndSummaryIsZero)
{
    const EngineSolveResult r;
    // Pointers to members let one loop visit fields of the same type. The list is kept by hand: a
    // number added to the struct is covered only once it is added here too.
    const double PerformanceResult::* performance[] = {
        &PerformanceResult::thrustN, &PerformanceResult::thrustAmbientN,
        &PerformanceResult::thrustSeaLevelN, &PerformanceResult::ispAmbientS,
        &PerformanceResult::ispVacS, &PerformanceResult::ispSeaLevelS,
        &PerformanceResult::cstarMS, &PerformanceResult::cfAmbient, &PerformanceResult::cfVac,
        &PerformanceResult::cfSeaLevel, &PerformanceResult::chamberTemperatureK,
        &PerformanceResult::exitVelocityMS, &PerformanceResult::effectiveExhaustVelocityMS,
        &PerformanceResult::exitMach, &PerformanceResult::exitPressurePa,
        &PerformanceResult::exitPressureRatio, &PerformanceResult::optimumAmbientPressurePa,
        &PerformanceResult::totalMassFlowKgS, &PerformanceResult::oxidizerMassFlowKgS,
        &PerformanceResult::fuelMassFlowKgS, &PerformanceResult::effectiveMixtureRatio,
    };
    for (auto member : performance)
        EXPECT_EQ(r.performance.*member, 0.0);

    const double GeometryResult::* geometry[] = {
        &GeometryResult::throatAreaM2, &GeometryResult::throatDiameterM,
        &GeometryResult::throatBlendRadiusM, &GeometryResult::exitAreaM2,
        &GeometryResult::exitDiameterM, &GeometryResult::expansionRatio,
        &GeometryResult::chamberAreaM2, &GeometryResult::chamberDiameterM,
        &GeometryResult::chamberLengthM, &GeometryResult::nozzleLengthM,
        &GeometryResult::convergingAngleDeg, &GeometryResult::exitWallAngleDeg,
    };
    for (auto member : geometry)
        EXPECT_EQ(r.geometry.*member, 0.0);

    const SolveSummary& s = r.summary;
    // A braced list in a range-for needs elements of one type, so the integer iteration count is
    // checked on its own after the loop.
    for (double value : {s.gamma, s.molecularWeightKgKmol, s.gasConstantJKgK,
                         s.convergence.ofResidual, s.convergence.pcResidual,
                         s.convergence.massFlowResidual, s.convergence.thrustResidual,
                         s.convergence.injectorDpResidual, s.convergence.relaxationFactor,
                         s.coupledThermo.thermoTimeMs, s.coupledThermo.totalSolveTimeMs})
        EXPECT_EQ(value, 0.0);
    EXPECT_EQ(s.convergence.iterations, 0);

    const double EngineStationState::* stationNumbers[] = {
        &EngineStationState::pressurePa, &EngineStationState::pressureRatioToChamber,
        &EngineStationState::temperatureK, &EngineStationState::gamma,
        &EngineStationState::molecularWeightKgKmol, &EngineStationState::gasConstantJKgK,
        &EngineStationState::mach, &EngineStationState::specificHeatJKgK,
        &EngineStationState::viscosityPaS, &EngineStationState::thermalConductivityWMK,
        &EngineStationState::prandtl,
    };
    // Walks the three stations by address, which avoids copying them. The same member list is
    // applied to each, so chamber, throat and exit are held to equal defaults.
    for (const EngineStationState* station : {&s.chamber, &s.throat, &s.exit}) {
        for (auto member : stationNumbers)
            EXPECT_EQ(station->*member, 0.0);
        EXPECT_FALSE(station->hasTransportProperties);
        EXPECT_TRUE(station->species.empty());
    }
}

TEST(SolveResultDefaults, ThermoStateDefault)
{
    // The backend's default, the fallback correlation, agrees with the record's default fidelity:
    // the text "fallback_correlation" maps to ScreeningCorrelation in the backend-text test
    // further down.
    const ThermoState state;
    EXPECT_EQ(state.mode, ThermoBackendMode::FallbackCorrelation);
    EXPECT_EQ(state.nozzleFlowMode, NozzleFlowMode::Frozen);
    EXPECT_FALSE(state.embeddedTable);
    EXPECT_FALSE(state.compositionAvailable);
    EXPECT_EQ(state.cStarIdealMS, 0.0);
    EXPECT_EQ(state.ispVacS, 0.0);
    EXPECT_EQ(state.exit.mach, 0.0);
    EXPECT_FALSE(state.throat.hasTransport);
    EXPECT_TRUE(state.source.isEmpty());
    EXPECT_TRUE(state.warnings.empty());
}

// A record filled in every nested list, so that a copy that shared or dropped one shows.
EngineSolveResult filledResult()
{
    // Each value set here that expectFilled reads must match it, so the two functions are changed
    // together. The values differ from the defaults, otherwise a member lost in a copy would still
    // compare equal.
    EngineSolveResult r;
    r.performance.thrustN = 12000.0;
    r.geometry.contourType = QStringLiteral("Rao Bell");
    r.summary.engineType = EngineType::Hybrid;
    r.summary.fidelity = ResultFidelity::ChemicalEquilibrium;
    r.summary.warnings = {QStringLiteral("first"), QStringLiteral("second")};
    r.summary.chamber.name = QStringLiteral("chamber");
    // The entry is filled by position: 0.4 lands in moleFraction and 0.5 in massFraction. The two
    // are unequal on purpose of the check, since a swap of the fields would then fail.
    r.summary.chamber.species.push_back({QStringLiteral("H2O"), 0.4, 0.5, QStringLiteral("gas")});
    // Also filled by position. The leading 3 is the iteration's index and the closing 1e-5 its
    // maxResidual, the two fields that expectFilled reads back to catch a shifted order.
    r.summary.convergence.history.push_back({3, 2.0e6, 2.5, 4.0, 9000.0, 4.0e5, 1e-5});
    r.feedSystem.oxidizerPath.stations.push_back(FeedStation{});
    r.feedSystem.oxidizerPath.stations.back().name = QStringLiteral("tank");
    r.stabilityAssessment.modes.push_back({QStringLiteral("1L"), 850.0, true});
    r.solid.errors.append(QStringLiteral("no grain"));
    // The optional has to be given a value before the arrow on the next line may be used;
    // dereferencing an empty one is undefined behaviour.
    r.solid.propellant.emplace();
    r.solid.propellant->burnRateRanges.push_back(BurnRateRange{});
    r.solid.grainBurn.curve.phase = {1, 0, 2};
    r.hybrid.operatingPoint.flowInstantIndex = 7;
    r.flight.curve.altitude_m = {0.0, 10.0, 30.0};
    r.flight.fin_flutter.push_back(FinFlutter{});
    // Written without any resize, so stop_state must hold at least twelve elements from the start.
    r.flight.stop_state[11] = 0.25;
    r.burn.valid = true;
    r.burn.curve.timeS = {0.0, 0.5, 1.0};
    r.burn.curve.thrustVacN = {0.0, 100.0, 0.0};
    r.motorFlown.name = QStringLiteral("H128");
    r.motorFlown.thrustN = {0.0, 150.0, 0.0};
    r.sustainerMotorFlown.timeS = {0.0, 2.0};
    return r;
}

// Returns void because the ASSERT macros leave the function with a plain return. A failed ASSERT
// ends only this call; the calling test goes on with its next line.
void expectFilled(const EngineSolveResult& r)
{
    EXPECT_EQ(r.performance.thrustN, 12000.0);
    EXPECT_EQ(r.geometry.contourType, QStringLiteral("Rao Bell"));
    EXPECT_EQ(r.summary.engineType, EngineType::Hybrid);
    EXPECT_EQ(r.summary.fidelity, ResultFidelity::ChemicalEquilibrium);
    // A size is asserted before the list is indexed, so a lost entry ends the check with a message
    // instead of reading out of bounds. The same order holds for the lists below.
    ASSERT_EQ(r.summary.warnings.size(), 2u);
    EXPECT_EQ(r.summary.warnings[1], QStringLiteral("second"));
    ASSERT_EQ(r.summary.chamber.species.size(), 1u);
    EXPECT_EQ(r.summary.chamber.species[0].massFraction, 0.5);
    ASSERT_EQ(r.summary.convergence.history.size(), 1u);
    EXPECT_EQ(r.summary.convergence.history[0].index, 3);
    EXPECT_EQ(r.summary.convergence.history[0].maxResidual, 1e-5);
    ASSERT_EQ(r.feedSystem.oxidizerPath.stations.size(), 1u);
    EXPECT_EQ(r.feedSystem.oxidizerPath.stations[0].name, QStringLiteral("tank"));
    ASSERT_EQ(r.stabilityAssessment.modes.size(), 1u);
    EXPECT_TRUE(r.stabilityAssessment.modes[0].coupled);
    EXPECT_EQ(r.solid.errors, QList<QString>{QStringLiteral("no grain")});
    ASSERT_TRUE(r.solid.propellant.has_value());
    EXPECT_EQ(r.solid.propellant->burnRateRanges.size(), 1u);
    EXPECT_EQ(r.solid.grainBurn.curve.phase, (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(r.hybrid.operatingPoint.flowInstantIndex, 7);
    EXPECT_EQ(r.flight.curve.altitude_m, (std::vector<double>{0.0, 10.0, 30.0}));
    EXPECT_EQ(r.flight.fin_flutter.size(), 1u);
    EXPECT_EQ(r.flight.stop_state[11], 0.25);
    EXPECT_TRUE(r.burn.valid);
    EXPECT_EQ(r.burn.curve.thrustVacN, (std::vector<double>{0.0, 100.0, 0.0}));
    EXPECT_EQ(r.motorFlown.name, QStringLiteral("H128"));
    EXPECT_EQ(r.motorFlown.thrustN, (std::vector<double>{0.0, 150.0, 0.0}));
    EXPECT_EQ(r.sustainerMotorFlown.timeS, (std::vector<double>{0.0, 2.0}));
}

TEST(SolveResultCopy, CopiesAndMovesMemberByMember)
{
    const EngineSolveResult original = filledResult();

    EngineSolveResult copy(original);
    expectFilled(copy);
    EngineSolveResult assigned;
    assigned = original;
    expectFilled(assigned);
    // After the move, copy holds valid but unspecified contents, so it is not read again. The same
    // goes for assigned after the move assignment below. The const original stays intact for the
    // shared copy at the end.
    EngineSolveResult moved(std::move(copy));
    expectFilled(moved);
    EngineSolveResult moveAssigned;
    moveAssigned = std::move(assigned);
    expectFilled(moveAssigned);

    // A worker's shared copy reads the same.
    const auto shared = std::make_shared<const EngineSolveResult>(original);
    expectFilled(*shared);
}

TEST(SolveResultCopy, ChangingACopyLeavesTheOriginal)
{
    const EngineSolveResult original = filledResult();
    EngineSolveResult copy = original;
    // The edits touch different kinds of storage: a vector that grows, an element inside a nested
    // vector, a Qt string and list, and a fixed element. Qt containers share their buffer until
    // one side is written, so append and clear also exercise that detaching.
    copy.summary.warnings.push_back(QStringLiteral("third"));
    copy.summary.chamber.species[0].moleFraction = 0.9;
    copy.summary.chamber.name.append(QStringLiteral("!"));
    copy.burn.curve.timeS[1] = 0.75;
    copy.solid.errors.clear();
    copy.motorFlown.thrustN.push_back(1.0);
    copy.flight.stop_state[11] = 0.0;
    expectFilled(original);
    // expectFilled reads neither the chamber's name nor the mole fraction, so the two edits to
    // them need checks of their own.
    EXPECT_EQ(original.summary.chamber.name, QStringLiteral("chamber"));
    EXPECT_EQ(original.summary.chamber.species[0].moleFraction, 0.4);
}

// A consistent state that passes as a throat, used as the starting point from which each case
// spoils one thing. The density is 1e6 / (300 · 3000) ≈ 1.11 kg/m³, and at Mach 1 the velocity
// equals the speed of sound, about 1039 m/s. The molecular weight follows from the gas constant:
// 8314.46 / 300 ≈ 27.7 kg/kmol.
EngineStationState plausibleStation()
{
    EngineStationState s;
    s.name = QStringLiteral("throat");
    s.pressurePa = 1.0e6;
    s.temperatureK = 3000.0;
    s.gamma = 1.2;
    s.molecularWeightKgKmol = 8314.46 / 300.0;
    s.gasConstantJKgK = 300.0;
    s.mach = 1.0;
    return s;
}

TEST(StationState, ValidateStationStateFirstFailureWins)
{
    // Infinity is greater than 0 and yet must fail the pressure test, so a bare comparison with 0
    // would not be enough there.
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // The smallest positive double is above 0 and so passes the pressure test. Divided by R·T =
    // 900000 it underflows to 0, which leaves the density test to reject it.
    constexpr double tiniest = std::numeric_limits<double>::denorm_min();
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; the constexpr
        // constants above can be read without a capture.
        void (*change)(EngineStationState&);
        // Turns on the Mach 1 requirement. The cases bracket its tolerance: a deviation of 0.0009
        // passes on both sides, and 0.002 fails on both sides.
        bool isThroat;
        const char* failure;  // empty: passes
    };
    // Cases with two faults fix the order of the tests. Pressure is named before temperature, and
    // a NaN Mach at the throat gives the range message, not the throat one. Mach 50.01 would also
    // be far above 25000 m/s, but the Mach message comes first. The upper Mach limit itself passes
    // only because 10 K lowers the speed of sound to 60 m/s, giving 3000 m/s. In the overflow
    // cases R·T becomes infinite, so the density is 0, or about 1e-320, so 1e10 divided by it is
    // infinite.
    const Case cases[] = {
        {"plausible throat", [](EngineStationState&) {}, true, ""},
        {"plausible state as chamber", [](EngineStationState& s) { s.mach = 0.0; }, false, ""},
        {"throat Mach 1.0009 within tolerance", [](EngineStationState& s) { s.mach = 1.0009; }, true, ""},
        {"throat Mach 0.9991 within tolerance", [](EngineStationState& s) { s.mach = 0.9991; }, true, ""},
        {"throat Mach 1.002", [](EngineStationState& s) { s.mach = 1.002; }, true, "throat Mach must equal 1.0"},
        {"throat Mach 0.998", [](EngineStationState& s) { s.mach = 0.998; }, true, "throat Mach must equal 1.0"},
        {"Mach 1.002 off the throat", [](EngineStationState& s) { s.mach = 1.002; }, false, ""},
        {"pressure 0", [](EngineStationState& s) { s.pressurePa = 0.0; }, false, "pressure must be > 0"},
        {"pressure infinite", [](EngineStationState& s) { s.pressurePa = inf; }, false, "pressure must be > 0"},
        {"temperature 0", [](EngineStationState& s) { s.temperatureK = 0.0; }, false, "temperature must be > 0"},
        {"temperature and pressure 0",
         [](EngineStationState& s) { s.temperatureK = 0.0; s.pressurePa = 0.0; }, false,
         "pressure must be > 0"},
        {"temperature NaN", [](EngineStationState& s) { s.temperatureK = nan; }, false, "temperature must be > 0"},
        {"gamma exactly 1", [](EngineStationState& s) { s.gamma = 1.0; }, false, "gamma must be > 1"},
        {"gamma NaN", [](EngineStationState& s) { s.gamma = nan; }, false, "gamma must be > 1"},
        {"molecular weight 0", [](EngineStationState& s) { s.molecularWeightKgKmol = 0.0; }, false,
         "molecular weight must be > 0"},
        {"gas constant negative", [](EngineStationState& s) { s.gasConstantJKgK = -300.0; }, false,
         "R_specific must be > 0"},
        {"subnormal pressure passes its own test but gives no density",
         [](EngineStationState& s) { s.pressurePa = tiniest; }, false, "density must be > 0"},
        {"R·T overflows, density underflows to 0",
         [](EngineStationState& s) { s.gasConstantJKgK = 1e300; s.temperatureK = 1e300; }, false,
         "density must be > 0"},
        {"R·T subnormal, density overflows",
         [](EngineStationState& s) { s.gasConstantJKgK = 1e-160; s.temperatureK = 1e-160; s.pressurePa = 1e10; },
         false, "density must be > 0"},
        {"Mach negative", [](EngineStationState& s) { s.mach = -0.1; }, false, "Mach out of plausible range [0, 50]"},
        {"Mach 50 at low temperature",
         [](EngineStationState& s) { s.mach = 50.0; s.temperatureK = 10.0; }, false, ""},
        {"Mach above 50", [](EngineStationState& s) { s.mach = 50.01; }, false, "Mach out of plausible range [0, 50]"},
        {"Mach NaN", [](EngineStationState& s) { s.mach = nan; }, true, "Mach out of plausible range [0, 50]"},
        // a = √(1.2·300·3000) ≈ 1039 m/s, so Mach 25 is about 26000 m/s.
        {"velocity above 25000 m/s", [](EngineStationState& s) { s.mach = 25.0; }, false,
         "velocity out of plausible range [0, 25000] m/s"},
        {"velocity 24940 m/s", [](EngineStationState& s) { s.mach = 24.0; }, false, ""},
    };
    for (const Case& c : cases) {
        // A fresh station for each case, since the change edits it in place and would otherwise
        // carry over into the next one.
        EngineStationState station = plausibleStation();
        c.change(station);
        const StationStateCheck check = validateStationState(station, c.isThroat);
        // An empty text stands for a pass, so ok and failure are both derived from it: a passing
        // station must also leave its failure text empty.
        const QString expected = QString::fromUtf8(c.failure);
        EXPECT_EQ(check.ok, expected.isEmpty()) << c.what;
        EXPECT_EQ(check.failure, expected) << c.what;
    }
}

TEST(StationState, DerivedValues)
{
    EngineStationState s = plausibleStation();
    s.mach = 2.0;
    // The tolerances leave room for rounding, as the functions may multiply in another order than
    // the test does.
    EXPECT_NEAR(stationDensityKgM3(s), 1.0e6 / (300.0 * 3000.0), 1e-12);
    EXPECT_NEAR(stationSpeedOfSoundMS(s), std::sqrt(1.2 * 300.0 * 3000.0), 1e-9);
    EXPECT_NEAR(stationVelocityMS(s), 2.0 * std::sqrt(1.2 * 300.0 * 3000.0), 1e-9);
    // The bulk modulus is gamma times pressure, 1.2 · 1e6 Pa; temperature and gas constant play no
    // part in it.
    EXPECT_NEAR(stationBulkModulusPa(s), 1.2e6, 1e-6);

    struct Case {
        const char* what;
        void (*change)(EngineStationState&);
        // Which results must be exactly 0 follows from the inputs each one uses. Density needs
        // pressure, gas constant and temperature; speed of sound needs gamma, gas constant and
        // temperature; velocity needs those and Mach; bulk modulus needs gamma and pressure. A
        // negative temperature therefore gives a speed of 0, not the NaN of a negative square
        // root.
        bool densityZero, soundZero, velocityZero, bulkZero;
    };
    const Case cases[] = {
        {"pressure 0", [](EngineStationState& s) { s.pressurePa = 0.0; }, true, false, false, true},
        {"temperature negative", [](EngineStationState& s) { s.temperatureK = -1.0; }, true, true, true, false},
        {"gas constant 0", [](EngineStationState& s) { s.gasConstantJKgK = 0.0; }, true, true, true, false},
        {"gamma 0", [](EngineStationState& s) { s.gamma = 0.0; }, false, true, true, true},
        {"Mach negative", [](EngineStationState& s) { s.mach = -1.0; }, false, false, true, false},
    };
    for (const Case& c : cases) {
        EngineStationState station = plausibleStation();
        station.mach = 2.0;
        c.change(station);
        // Compares the truth of "is 0" with the table, so a false column is tested as well: a
        // result that went to 0 without cause would fail.
        EXPECT_EQ(stationDensityKgM3(station) == 0.0, c.densityZero) << c.what;
        EXPECT_EQ(stationSpeedOfSoundMS(station) == 0.0, c.soundZero) << c.what;
        EXPECT_EQ(stationVelocityMS(station) == 0.0, c.velocityZero) << c.what;
        EXPECT_EQ(stationBulkModulusPa(station) == 0.0, c.bulkZero) << c.what;
    }
}

TEST(ResultFidelityKeys, SummaryAndStationKeys)
{
    struct Row {
        ResultFidelity fidelity;
        const char* summary;
        const char* station;
    };
    // The two key sets differ only for Invalid and ScreeningCorrelation. The last row casts a
    // number that names no enumerator, as a damaged value might, and expects the keys of the
    // screening correlation as the fallback.
    const Row rows[] = {
        {ResultFidelity::Invalid, "invalid", "validation_failure"},
        {ResultFidelity::Placeholder, "placeholder", "placeholder"},
        {ResultFidelity::ScreeningCorrelation, "screening_correlation", "isentropic_estimate"},
        {ResultFidelity::EmbeddedCeaTable, "embedded_cea_table", "embedded_cea_table"},
        {ResultFidelity::ChemicalEquilibrium, "chemical_equilibrium", "chemical_equilibrium"},
        {static_cast<ResultFidelity>(9), "screening_correlation", "isentropic_estimate"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(resultFidelityKey(row.fidelity), QString::fromUtf8(row.summary));
        EXPECT_EQ(resultFidelityStationKey(row.fidelity), QString::fromUtf8(row.station));
    }
}

TEST(ResultFidelityKeys, FromBackendText)
{
    struct Row {
        const char* text;
        ResultFidelity expected;
    };
    // The text is matched without regard to case and by the words it contains, not as a whole.
    // Text that names neither source, the empty one included, falls back to the screening
    // correlation, so it never yields Invalid here.
    const Row rows[] = {
        {"chemical_equilibrium", ResultFidelity::ChemicalEquilibrium},
        {"CHEMICAL_EQUILIBRIUM", ResultFidelity::ChemicalEquilibrium},
        {"tabulated_cea", ResultFidelity::EmbeddedCeaTable},
        {"Embedded table", ResultFidelity::EmbeddedCeaTable},
        // Equilibrium is tested first, so it wins over a table word in the same text.
        {"tabulated_cea then chemical_equilibrium", ResultFidelity::ChemicalEquilibrium},
        {"fallback_correlation", ResultFidelity::ScreeningCorrelation},
        {"", ResultFidelity::ScreeningCorrelation},
    };
    for (const Row& row : rows)
        EXPECT_EQ(resultFidelityFromBackendText(QString::fromUtf8(row.text)), row.expected) << row.text;
}

TEST(SolveResultOk, InvalidFidelityIsNotOkExceptForAVehicleFlight)
{
    // An untouched record already counts as ok because its default fidelity is
    // ScreeningCorrelation; the loop below covers the other valid levels.
    EngineSolveResult r;
    EXPECT_TRUE(solveResultOk(r));
    for (ResultFidelity f : {ResultFidelity::Placeholder, ResultFidelity::EmbeddedCeaTable,
                             ResultFidelity::ChemicalEquilibrium}) {
        r.summary.fidelity = f;
        EXPECT_TRUE(solveResultOk(r));
    }

    // Numbers that look solved do not rescue an invalid result.
    r.summary.fidelity = ResultFidelity::Invalid;
    // The success rule reads the fidelity, not these fields, so a solver that fails has to set
    // Invalid itself.
    r.summary.convergence.converged = true;
    r.performance.thrustN = 1000.0;
    EXPECT_FALSE(solveResultOk(r));

    // A vehicle-flight result keeps the default fidelity and is judged by its flight alone.
    EngineSolveResult flightOnly;
    // The mode text alone switches the rule. From here the result is ok only once the flight is
    // both attempted and solved, and solved without attempted is not enough.
    flightOnly.summary.mode = QString::fromLatin1(kVehicleFlightMode);
    EXPECT_FALSE(solveResultOk(flightOnly));
    flightOnly.flight.solved = true;
    EXPECT_FALSE(solveResultOk(flightOnly));
    flightOnly.flight.attempted = true;
    EXPECT_TRUE(solveResultOk(flightOnly));
    // Even Invalid no longer matters in this mode, which shows that the fidelity is skipped and
    // not combined with the flight's flags.
    flightOnly.summary.fidelity = ResultFidelity::Invalid;
    EXPECT_TRUE(solveResultOk(flightOnly));
}

TEST(VehicleFlightResult, CarriesTheMotorFilesAndNoDesign)
{
    ProjectData project;
    project.engineType = EngineType::Solid;
    project.projectPurpose = ProjectPurpose::VehicleFlight;
    project.flight.motorFile.name = QStringLiteral("booster");
    project.flight.motorFile.timeS = {0.0, 1.0, 2.0};
    project.flight.motorFile.thrustN = {0.0, 80.0, 0.0};
    // Set once, before the loop, so the name is present in both passes and only the enabled flag
    // can decide whether the motor is carried over.
    project.flight.stage2.motor.name = QStringLiteral("sustainer");

    // The second stage's motor is flown only when that stage is enabled.
    for (bool stage2 : {false, true}) {
        project.flight.stage2.enabled = stage2;
        const EngineSolveResult r = vehicleFlightResult(project);
        EXPECT_EQ(r.summary.engineType, EngineType::Solid);
        EXPECT_EQ(r.summary.mode, QStringLiteral("vehicle_flight"));
        EXPECT_EQ(r.summary.convergence.terminationReason, QStringLiteral("no_motor_designed"));
        EXPECT_EQ(r.summary.convergence.failureDetail,
                  QStringLiteral("Vehicle flight project: no motor is designed; the flight flies the motor file."));
        // The fidelity stays at its default, which by itself would count as ok. It is the mode
        // text that makes solveResultOk look at the flight instead.
        EXPECT_EQ(r.summary.fidelity, ResultFidelity::ScreeningCorrelation);
        EXPECT_FALSE(r.summary.convergence.converged);
        EXPECT_EQ(r.motorFlown.name, QStringLiteral("booster"));
        EXPECT_EQ(r.motorFlown.thrustN, project.flight.motorFile.thrustN);
        // With the stage disabled, the sustainer motor keeps its default, an empty name.
        EXPECT_EQ(r.sustainerMotorFlown.name, stage2 ? QStringLiteral("sustainer") : QString());
        EXPECT_FALSE(r.burn.valid);
        // Not ok until the flight simulation has flown it.
        EXPECT_FALSE(r.flight.attempted);
        EXPECT_FALSE(solveResultOk(r));
    }
}

TEST(SolveResultDefaults, PerformanceExhaustVelocityFallsBackToIsp)
{
    PerformanceResult p;
    p.ispVacS = 300.0;
    // The stored velocity is still 0, which counts as not set, so it is derived from the vacuum
    // Isp: 300 · 9.80665 = 2941.995 m/s. Once 2900 is stored it is returned unchanged, although
    // the Isp would give another number.
    EXPECT_NEAR(effectiveExhaustVelocityMS(p), 300.0 * 9.80665, 1e-9);
    p.effectiveExhaustVelocityMS = 2900.0;
    EXPECT_EQ(effectiveExhaustVelocityMS(p), 2900.0);
}

}  // namespace
}  // namespace thlm

namespace thlm {
namespace {

TEST(AmbientPerformance, ShownOnlyForAttachedFlowAsTheReportRules)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        // The separated flag counts only while this one is set. With both set the flow is not
        // attached; a flag without a valid screen leaves the decision to the regime text and the
        // Isp.
        bool screenValid;
        bool screenSeparated;
        // Searched for the word in any case, so both "separated_likely" and "SEPARATED" rule out
        // attached flow even without a valid screen.
        const char* regime;
        // Must be strictly greater than 1 s: 1.0 fails and 1.0001 passes. A NaN fails too, as it
        // must not be shown as a number.
        double ispAmbientS;
        bool attached;
    };
    const Case cases[] = {
        {"attached, underexpanded", false, false, "underexpanded", 280.0, true},
        {"screen valid, not separated", true, false, "overexpanded", 240.0, true},
        {"screen flags separation", true, true, "overexpanded", 240.0, false},
        {"a flag without a valid screen counts for nothing", false, true, "overexpanded", 240.0, true},
        {"regime names separation", false, false, "separated_likely", 240.0, false},
        {"regime in capitals", false, false, "SEPARATED", 240.0, false},
        {"vacuum nozzle at sea level: negative ambient Isp", false, false, "overexpanded", -581.49, false},
        {"exactly 1 s is not attached", false, false, "overexpanded", 1.0, false},
        {"just above 1 s", false, false, "overexpanded", 1.0001, true},
        {"not a number", false, false, "overexpanded", nan, false},
    };
    for (const Case& c : cases) {
        // Starts from defaults for each case, so no flag or text is left over from the one before.
        EngineSolveResult r;
        r.separation.valid = c.screenValid;
        r.separation.separated = c.screenSeparated;
        r.performance.nozzleRegime = QString::fromLatin1(c.regime);
        r.performance.ispAmbientS = c.ispAmbientS;
        EXPECT_EQ(ambientPerformanceAttached(r), c.attached) << c.what;
    }
    // The dash is written as an escape, so the comparison does not depend on the encoding the
    // source is read in.
    EXPECT_EQ(separatedFlowText(), QStringLiteral("N/A \u2014 separated flow"));
}

}  // namespace
}  // namespace thlm
