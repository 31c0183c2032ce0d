/*
 * Runs the liquid Solver on edited default projects and checks its results against the relations
 * that tie them together, such as thrust to flow, flow to throat area and angle to nozzle length.
 * The tests separate three outcomes: a solved result, a refusal returned as data with a reason and
 * a warning, and a std::runtime_error for inputs that lead to a non-physical flow or pressure.
 * Expected values are mostly recomputed from the project and from other fields of the same result,
 * so they hold when the thermochemistry shifts slightly. The helpers look up warnings, compare
 * exception texts and derive the O/F that the orifices imply.
 */
#include "engine/liquid_solver.h"

#include "engine/propellant_reference.h"
#include "project/project_data.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <numbers>
#include <stdexcept>

using namespace thlm;

namespace {

// Standard gravity in m/s². It turns a specific impulse in seconds into an exhaust velocity, so
// that thrust = Isp·g0·ṁ.
constexpr double g0 = 9.80665;

// Looks for a prefix because the remainder of a warning may contain solved figures, which would
// tie the test to digits it does not care about.
bool hasWarningStartingWith(const EngineSolveResult& r, const QString& prefix)
{
    for (const QString& w : r.summary.warnings)
        if (w.startsWith(prefix))
            return true;
    return false;
}

// The test fails if the solve returns normally, and also if the text differs by a single
// character. An exception that is not a std::runtime_error is not caught here and is left to the
// test framework, which reports it as a failure.
void expectThrowsWith(const ProjectData& p, const char* message)
{
    try {
        Solver().solve(p, nullptr);
        ADD_FAILURE() << "expected the solve to throw " << message;
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), message);
    }
}

// The O/F that liquid orifices of the project imply at any common pressure drop.
double orificeImpliedMixtureRatio(const ProjectData& p)
{
    const double rhoOx = referencePropellantProperties(p.oxidizer, nullptr, 1e6, p.oxidizerInletTempK).densityKgM3;
    const double rhoFuel = referencePropellantProperties(p.fuel, nullptr, 1e6, p.fuelInletTempK).densityKgM3;
    // The factor π/4 is left out of both areas on purpose. It cancels in the ratio below, so these
    // values are proportional to the orifice areas and must not be used as areas.
    const double aOx = p.oxidizerOrificeCount * p.oxidizerOrificeDiameterM * p.oxidizerOrificeDiameterM;
    const double aFuel = p.fuelOrificeCount * p.fuelOrificeDiameterM * p.fuelOrificeDiameterM;
    // Each side passes Cd·A·√(2ρΔp). With a common pressure drop √(2Δp) cancels as well, and what
    // remains is the ratio of Cd·A·√ρ. At equal Cd and density, twice the oxidizer area gives
    // twice the O/F.
    return (p.oxidizerDischargeCoefficient * aOx * std::sqrt(rhoOx))
           / (p.fuelDischargeCoefficient * aFuel * std::sqrt(rhoFuel));
}

}  // namespace

TEST(LiquidSolver, ReferenceCaseMeetsItsThrustTargetConsistently)
{
    // The defaults size for a target thrust, so thrust is the input here and mass flow and throat
    // are the results.
    const ProjectData p;
    const EngineSolveResult r = Solver().solve(p, nullptr);
    const PerformanceResult& perf = r.performance;
    const GeometryResult& g = r.geometry;

    EXPECT_NE(r.summary.fidelity, ResultFidelity::Invalid);
    // On this basis the O/F is taken as entered and nothing has to be iterated; the orifice-driven
    // basis reports "converged" instead.
    EXPECT_EQ(r.summary.convergence.terminationReason, QStringLiteral("fixed_mode"));
    EXPECT_EQ(r.summary.mode, QStringLiteral("target_thrust"));
    EXPECT_NEAR(perf.thrustN, p.targetThrustN, 1e-6);
    // The thrust target is met with the vacuum specific impulse, although the default ambient
    // pressure is sea level. Replacing it with the ambient value would change the mass flow and
    // every area derived from it.
    EXPECT_NEAR(perf.thrustN, perf.ispVacS * g0 * perf.totalMassFlowKgS, 1e-6);
    // The throat passes ṁ = Pc·At/c*, solved here for At. The other areas are multiples of it, so
    // an error at this point would reach the whole geometry.
    EXPECT_NEAR(g.throatAreaM2, perf.totalMassFlowKgS * perf.cstarMS / p.chamberPressurePa, 1e-12);
    EXPECT_NEAR(g.throatDiameterM, std::sqrt(4.0 * g.throatAreaM2 / std::numbers::pi), 1e-12);
    EXPECT_NEAR(g.exitAreaM2, g.throatAreaM2 * p.expansionRatio, 1e-12);
    EXPECT_NEAR(g.chamberAreaM2, g.throatAreaM2 * p.contractionRatio, 1e-12);
    // The ratio and the sum together fix the split: the fuel takes ṁ/(1 + O/F) and the oxidizer
    // the rest. At an O/F of 1.5 and 10 kg/s that is 4 kg/s of fuel and 6 kg/s of oxidizer.
    EXPECT_NEAR(perf.oxidizerMassFlowKgS / perf.fuelMassFlowKgS, p.mixtureRatio, 1e-12);
    EXPECT_NEAR(perf.oxidizerMassFlowKgS + perf.fuelMassFlowKgS, perf.totalMassFlowKgS, 1e-12);
    // A storable NTO/Aerozine-50 engine at these efficiencies delivers about 300 s in vacuum.
    EXPECT_GT(perf.ispVacS, 285.0);
    EXPECT_LT(perf.ispVacS, 320.0);
    // The known throat of the project is not an input of the target-thrust basis.
    EXPECT_GT(std::abs(g.throatDiameterM - p.knownThroatDiameterM), 1e-3);
    EXPECT_EQ(g.contourType, QStringLiteral("Rao Bell"));
    EXPECT_EQ(r.summary.chamber.name, QStringLiteral("Chamber"));
    EXPECT_TRUE(r.summary.source.endsWith(QStringLiteral("Suitable for preliminary sizing.]")));
    EXPECT_TRUE(r.separation.valid);
    EXPECT_TRUE(r.expansionDiagnostics.valid);
}

TEST(LiquidSolver, KnownThroatAppliesOnlyUnderTheThroatBasis)
{
    // One project is used for both halves. It keeps its known throat and its known flow, and the
    // sizing mode decides which of them counts.
    ProjectData p;
    p.sizingMode = SizingMode::ThroatDiameter;
    const EngineSolveResult throat = Solver().solve(p, nullptr);
    // The entered diameter has to come back to within a few units in the last place, even if it
    // passes through an area and a square root on the way.
    EXPECT_DOUBLE_EQ(throat.geometry.throatDiameterM, p.knownThroatDiameterM);
    // Pc·At = ṁ·c* with the same c* the flow was sized on.
    EXPECT_NEAR(throat.performance.totalMassFlowKgS * throat.performance.cstarMS,
                p.chamberPressurePa * throat.geometry.throatAreaM2, 1e-6 * p.chamberPressurePa * throat.geometry.throatAreaM2);

    // The known throat is still set but must now have no effect: the flow is taken from the
    // project and the throat follows from it through c*.
    p.sizingMode = SizingMode::TotalMassFlow;
    const EngineSolveResult flow = Solver().solve(p, nullptr);
    EXPECT_DOUBLE_EQ(flow.performance.totalMassFlowKgS, p.knownTotalMassFlowKgS);
    EXPECT_NEAR(flow.geometry.throatAreaM2, p.knownTotalMassFlowKgS * flow.performance.cstarMS / p.chamberPressurePa, 1e-12);
}

TEST(LiquidSolver, RefusalsAreDataWithTheirReasons)
{
    // The edits are plain function pointers, which the lambdas convert to because they capture
    // nothing. A row that needs a captured value would require std::function here.
    struct Case {
        const char* name;
        void (*edit)(ProjectData&);
        const char* reason;
        QString firstWarning;
        int warningCount;
    };
    // The rows cover different stages of the solve: engine type, propellant names, feed pressure,
    // thermochemistry, mixture range and nozzle length. The engine type of 7 shows that a value
    // outside the enum is refused in the same manner as a motor.
    const Case cases[] = {
        {"solid", [](ProjectData& p) { p.engineType = EngineType::Solid; }, "engine_type_not_available",
         QStringLiteral("SOLVE ABORTED — LIQUID SOLVER CALLED ON A SOLID PROJECT: nothing was computed."), 1},
        {"unrecognized", [](ProjectData& p) { p.engineType = EngineType(7); }, "engine_type_not_available",
         QStringLiteral("SOLVE ABORTED — LIQUID SOLVER CALLED ON A UNRECOGNIZED ENGINE TYPE PROJECT: nothing was computed."), 1},
        {"two unknown propellants",
         [](ProjectData& p) {
             // Both names are wrong, so both are reported and the count is 2. The oxidizer comes
             // first, which is why its sentence is the one compared.
             p.oxidizer = QStringLiteral("Unobtainium");
             p.fuel = QStringLiteral("Phlogiston");
         },
         "unknown_propellant",
         QStringLiteral("SOLVE ABORTED — UNKNOWN OXIDIZER: \"Unobtainium\" is not in the built-in propellant database and no "
                        "matching custom entry was found. No reference values have entered any physics computation. "
                        "Correct the propellant name or add it as a custom entry."),
         2},
        {"tank pressure equal to Pc after losses",
         [](ProjectData& p) {
             // The losses are fractions of the chamber pressure: 12 % of 1.0 MPa is 0.12 MPa, and
             // 1.12 MPa less that leaves 1.0 MPa at the injector. That equals the chamber
             // pressure, so nothing would drive the flow and the equal case has to be refused.
             p.sizingMode = SizingMode::FeedTankPressure;
             p.chamberPressurePa = 1e6;
             p.feedTankPressurePa = 1.12e6;  // less 8 % line and 4 % valve loss of Pc
         },
         "feed_pressure_insufficient",
         QStringLiteral("SOLVE ABORTED — Feed tank pressure (1120.0 kPa) insufficient: injector inlet pressure (1000.0 kPa) "
                        "≤ chamber pressure (1000.0 kPa) after subtracting line and valve losses. Increase the tank "
                        "pressure or reduce the loss fractions."),
         1},
        {"no delivered c*", [](ProjectData& p) { p.combustionEfficiency = 0.0; }, "thermo_unavailable",
         QString(), 1},
        // Equilibrium cannot run on a nearly pure oxidizer; the table, which ends at O/F 2.5, would
        // answer with the state at its edge (an Isp of 312 s at O/F 1e6).
        {"O/F beyond every computable mixture", [](ProjectData& p) { p.mixtureRatio = 1e6; }, "invalid_input",
         QStringLiteral("SOLVE ABORTED — INPUT ERRORS: Mixture ratio (O/F) 1e+06 is outside 1–2.5, the range in which "
                        "the thermochemistry of NTO + Aerozine50 can be computed here: chemical equilibrium could not "
                        "be computed at this O/F, and the embedded table covers only that range. Nothing was computed."),
         1},
        {"O/F 1e32", [](ProjectData& p) { p.mixtureRatio = 1e32; }, "invalid_input", QString(), 1},
        {"tabulated O/F past the table",
         [](ProjectData& p) {
             // O/F 3 lies past the table's end at 2.5. It is refused because the table was
             // selected; automatic selection solves even O/F 5 by equilibrium. The sentence
             // therefore says that equilibrium "was not selected" and not that it could not be
             // computed.
             p.mixtureRatio = 3.0;
             p.thermoModelSelection = ThermoModelSelection::TabulatedCea;
         },
         "invalid_input",
         QStringLiteral("SOLVE ABORTED — INPUT ERRORS: Mixture ratio (O/F) 3 is outside 1–2.5, the range in which the "
                        "thermochemistry of NTO + Aerozine50 can be computed here: chemical equilibrium was not selected, "
                        "and the embedded table covers only that range. Nothing was computed."),
         1},
        // tan(1e-308 degrees) is subnormal: the nozzle's length overflows.
        {"bell of 1e-308 degrees", [](ProjectData& p) { p.nozzleHalfAngleDeg = 1e-308; }, "invalid_input",
         QStringLiteral("SOLVE ABORTED — INPUT ERRORS: Conical / start half-angle α of 1e-308 degrees is too small for "
                        "this nozzle: its length (De − Dt) / (2·tan α) is not a finite number. Nothing was computed."),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectData p;
        c.edit(p);
        // These solves must return normally. A refusal is an ordinary result, and an exception at
        // this point would fail the test.
        const EngineSolveResult r = Solver().solve(p, nullptr);
        EXPECT_EQ(r.summary.fidelity, ResultFidelity::Invalid);
        EXPECT_FALSE(solveResultOk(r));
        EXPECT_EQ(r.summary.convergence.terminationReason, QLatin1String(c.reason));
        // The count is asserted before front() is called, as front() on an empty vector is
        // undefined.
        ASSERT_EQ(int(r.summary.warnings.size()), c.warningCount);
        // Rows without a full sentence still have to show the common opening of an aborted solve.
        if (c.firstWarning.isEmpty())
            EXPECT_TRUE(r.summary.warnings.front().startsWith(QStringLiteral("SOLVE ABORTED — ")));
        else
            EXPECT_EQ(r.summary.warnings.front(), c.firstWarning);
        // A refused result must not carry a partial sizing, so both the thrust and the throat area
        // are expected to be exactly zero.
        EXPECT_EQ(r.performance.thrustN, 0.0);
        EXPECT_EQ(r.geometry.throatAreaM2, 0.0);
    }
}

TEST(LiquidSolver, OrificesThatNeedMoreThanTheWholeInjectorFaceAreNoResult)
{
    // 10,000,000 psi: the throat and chamber shrink with the pressure while the orifices must still
    // pass the flow at the injection drop, so their area outgrows the face.
    ProjectData p;
    // Converts psi to pascals, giving about 6.9e10 Pa. The input checks would refuse a chamber
    // above 1000 MPa, but they are not called here, so the solver gets as far as laying out the
    // injector. The throat area falls as 1/Pc and the orifice area as 1/√Pc, so their ratio grows
    // as √Pc: a hundredfold pressure makes the orifices ten times larger against the face.
    p.chamberPressurePa = 1e7 * 6894.757293168;
    const EngineSolveResult r = Solver().solve(p, nullptr);
    const InjectorResult& inj = r.injector;
    const double faceArea = std::numbers::pi / 4.0 * inj.faceDiameterM * inj.faceDiameterM;
    // Guards the division below, and shows that this refusal differs from the others: the injector
    // has been laid out and its sizes stay in the result.
    ASSERT_GT(faceArea, 0.0);
    // The packing is recomputed from the areas, so the test does not depend on the solver's own
    // fraction. A value above 1 means that the holes need more area than the face has.
    EXPECT_GT((inj.oxidizer.totalOrificeAreaM2 + inj.fuel.totalOrificeAreaM2) / faceArea, 1.0);
    EXPECT_EQ(r.summary.fidelity, ResultFidelity::Invalid);
    EXPECT_FALSE(solveResultOk(r));
    EXPECT_EQ(r.summary.convergence.terminationReason, QStringLiteral("injector_face_overfilled"));
    ASSERT_FALSE(r.summary.warnings.empty());
    EXPECT_TRUE(r.summary.warnings.front().startsWith(QStringLiteral("SOLVE ABORTED — INJECTOR FACE OVERFILLED: ")));

    // The reference engine's orifices fill a small part of its face, and it solves.
    const EngineSolveResult reference = Solver().solve(ProjectData(), nullptr);
    // The counterpart without the extreme pressure, to show that the refusal does not catch an
    // ordinary engine.
    EXPECT_LT(reference.injector.facePackingFraction, 1.0);
    EXPECT_NE(reference.summary.fidelity, ResultFidelity::Invalid);
}

TEST(LiquidSolver, NonPhysicalInputsThrowTheirSentences)
{
    // These inputs end in an exception and not in a refusal. A caller that skips the input checks
    // must be ready to catch it.
    struct Case {
        const char* name;
        void (*edit)(ProjectData&);
        const char* message;
    };
    // The infinite thrust and the sizing basis of 7 reach the same sentence as a zero thrust. The
    // guard on the mass flow thus has to reject infinities and NaN as well as values that are not
    // positive.
    const Case cases[] = {
        {"zero target thrust", [](ProjectData& p) { p.targetThrustN = 0.0; }, "Total mass flow solved to a non-physical value."},
        {"sizing basis 7", [](ProjectData& p) { p.sizingMode = SizingMode(7); }, "Total mass flow solved to a non-physical value."},
        {"infinite target thrust", [](ProjectData& p) { p.targetThrustN = INFINITY; },
         "Total mass flow solved to a non-physical value."},
        {"NaN known flow",
         [](ProjectData& p) {
             p.sizingMode = SizingMode::TotalMassFlow;
             p.knownTotalMassFlowKgS = NAN;
         },
         "Total mass flow solved to a non-physical value."},
        {"orifices that pass nothing",
         [](ProjectData& p) {
             // Both sides are closed, so the flow computed from the orifice areas is zero. The
             // geometry basis has no other source for the flow.
             p.sizingMode = SizingMode::InjectorGeometry;
             p.oxidizerOrificeDiameterM = 0.0;
             p.fuelOrificeDiameterM = 0.0;
         },
         "Total mass flow solved to a non-physical value."},
        {"negative orifice count",
         [](ProjectData& p) {
             // Only the oxidizer count is negative; the fuel orifices stay valid. The sum of the
             // two flows must not be allowed to hide the impossible side.
             p.sizingMode = SizingMode::InjectorGeometry;
             p.oxidizerOrificeCount = -3;
         },
         "Total mass flow solved to a non-physical value."},
        {"no injector pressure drop",
         [](ProjectData& p) {
             // The injector inlet pressure is Pc·(1 + fraction). With a fraction of 0 it equals
             // the chamber pressure, which is caught before any flow is computed and has its own
             // sentence.
             p.sizingMode = SizingMode::InjectorGeometry;
             p.injectorPressureDropFraction = 0.0;
         },
         "Injector inlet pressure must exceed chamber pressure."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectData p;
        c.edit(p);
        expectThrowsWith(p, c.message);
    }
}

TEST(LiquidSolver, OrificeClosureConvergesOnTheSecondPassAndUsesTheImpliedRatio)
{
    ProjectData p;
    p.sizingMode = SizingMode::InjectorGeometry;
    // Worked out once, before the loop changes the entered O/F. That is valid because the implied
    // ratio comes from orifices, discharge coefficients and densities and does not depend on the
    // entry.
    const double implied = orificeImpliedMixtureRatio(p);

    struct Case {
        double offset;  // implied O/F over the entered one
        bool warns;
    };
    // The offsets lie on either side of the tolerance for a warning: 1.5 % is announced and 0.5 %
    // is passed over.
    for (const Case c : {Case{1.015, true}, Case{1.005, false}}) {
        SCOPED_TRACE(c.offset);
        // Dividing by the offset puts the entry below the implied ratio. If the orifices implied
        // 2.0, the entries would be about 1.970 and 1.990.
        p.mixtureRatio = implied / c.offset;
        const EngineSolveResult r = Solver().solve(p, nullptr);
        const SolveConvergence& conv = r.summary.convergence;
        // The orifice flows do not contain the entered O/F, so the second pass repeats the flows
        // of the first. The residuals are therefore exactly zero, and two passes are enough to
        // establish it.
        EXPECT_EQ(conv.iterations, 2);
        EXPECT_EQ(conv.ofResidual, 0.0);
        EXPECT_EQ(conv.massFlowResidual, 0.0);
        EXPECT_EQ(conv.terminationReason, QStringLiteral("converged"));
        EXPECT_TRUE(r.summary.source.endsWith(QStringLiteral(
            " [First-pass injector-geometry O/F closure: 2 iteration(s), converged — O/F residual = 0%, mdot residual = 0%.]")));
        // The solved ratio must be the one of the orifices and not the entered one, which is off
        // by at least 0.5 % in both cases. The tolerance is relative and far smaller than that
        // gap.
        EXPECT_NEAR(r.performance.effectiveMixtureRatio, implied, 1e-9 * implied);
        EXPECT_EQ(hasWarningStartingWith(r, QStringLiteral("InjectorGeometry mode: orifice areas imply O/F = ")), c.warns);
        // The orifice flows at the feed's inlet pressure: Cd·A·√(2ρΔp) per side.
        const double dp = p.chamberPressurePa * p.injectorPressureDropFraction;
        const double rhoOx = referencePropellantProperties(p.oxidizer, nullptr, 1e6, 293.15).densityKgM3;
        const double aOx = p.oxidizerOrificeCount * std::numbers::pi / 4.0 * p.oxidizerOrificeDiameterM * p.oxidizerOrificeDiameterM;
        // Recomputes the oxidizer flow independently, with the real area including π/4 and with
        // the drop as a fraction of the chamber pressure.
        EXPECT_NEAR(r.performance.oxidizerMassFlowKgS, p.oxidizerDischargeCoefficient * aOx * std::sqrt(2.0 * rhoOx * dp),
                    1e-9);
        // Thrust is an outcome on this basis. It follows from the flow that the orifices pass, and
        // the project's target thrust is not compared.
        EXPECT_NEAR(r.performance.thrustN, r.performance.ispVacS * g0 * r.performance.totalMassFlowKgS, 1e-6);
    }
}

TEST(LiquidSolver, ContourAndChamberLengthRules)
{
    ProjectData p;
    p.thermoModelSelection = ThermoModelSelection::TabulatedCea;
    p.nozzleContourType = NozzleContourType::Tic;
    // A length-to-diameter ratio of zero means that none is given, and the chamber length then
    // comes from the characteristic length.
    p.chamberLengthToDiameter = 0.0;
    const EngineSolveResult tic = Solver().solve(p, nullptr);
    const GeometryResult& g = tic.geometry;
    // Length of the straight cone between throat and exit: the radius grows by (De - Dt)/2 at the
    // slope tan α. The contoured nozzle below is a fraction of this length.
    const double cone = (g.exitDiameterM - g.throatDiameterM) / (2.0 * std::tan(p.nozzleHalfAngleDeg * std::numbers::pi / 180.0));
    EXPECT_EQ(g.contourType, QStringLiteral("TIC (Truncated Ideal Contour)"));
    EXPECT_NEAR(g.nozzleLengthM, cone * p.bellLengthFraction, 1e-12);
    EXPECT_DOUBLE_EQ(g.exitWallAngleDeg, p.bellExitAngleDeg);
    // The chamber volume is L*·At spread over the area Ac, so the length is L* over the
    // contraction ratio. For an L* of 1 m and a ratio of 4 it would be 0.25 m.
    EXPECT_NEAR(g.chamberLengthM, p.characteristicLengthM / p.contractionRatio, 1e-12);  // L*·At/Ac

    p.nozzleContourType = NozzleContourType::Conical;
    // A positive ratio takes precedence over the characteristic length, which is still set in the
    // project.
    p.chamberLengthToDiameter = 3.0;
    const GeometryResult cone2 = Solver().solve(p, nullptr).geometry;
    EXPECT_EQ(cone2.contourType, QStringLiteral("Conical"));
    // The cone length from the previous solve can be reused because the contour changes the length
    // of the nozzle and not its throat or exit diameter. The bell length fraction must not be
    // applied to a cone.
    EXPECT_NEAR(cone2.nozzleLengthM, cone, 1e-12);
    EXPECT_NEAR(cone2.chamberLengthM, 3.0 * cone2.chamberDiameterM, 1e-12);

    // Every angle between 0 and 90 degrees lays out its cone, the 18,860 km one of 1e-6 degrees and
    // the stubby one of 89 degrees alike.
    for (double alpha : {1e-6, 60.0, 89.0}) {
        SCOPED_TRACE(alpha);
        p.nozzleHalfAngleDeg = alpha;
        const EngineSolveResult r = Solver().solve(p, nullptr);
        ASSERT_TRUE(solveResultOk(r));
        const GeometryResult& steep = r.geometry;
        // The tolerance scales with the length, since the angles span many orders of magnitude. At
        // 1e-6 degrees the length is about 2.9e7 times the difference of the diameters, and at 89
        // degrees less than a hundredth of it.
        EXPECT_NEAR(steep.nozzleLengthM,
                    (steep.exitDiameterM - steep.throatDiameterM) / (2.0 * std::tan(alpha * std::numbers::pi / 180.0)),
                    1e-12 * steep.nozzleLengthM);
    }

    // A contour value of 9 does not fail the solve; the nozzle is laid out and labelled as the
    // bell.
    p.nozzleContourType = NozzleContourType(9);
    EXPECT_EQ(Solver().solve(p, nullptr).geometry.contourType, QStringLiteral("Rao Bell"));
}

TEST(LiquidSolver, FidelityFollowsTheThermoSource)
{
    ProjectData p;
    // Each choice of thermochemistry must be visible in the result by its backend name and its
    // fidelity, so that a screening figure cannot pass for a better one.
    p.thermoModelSelection = ThermoModelSelection::EnhancedFallback;
    const EngineSolveResult screening = Solver().solve(p, nullptr);
    EXPECT_EQ(screening.summary.thermoBackend, QStringLiteral("fallback_correlation"));
    EXPECT_EQ(screening.summary.fidelity, ResultFidelity::ScreeningCorrelation);
    // The thrust target holds with the rougher correlation too. A different specific impulse shows
    // up in the mass flow and the throat, not in the thrust.
    EXPECT_NEAR(screening.performance.thrustN, p.targetThrustN, 1e-6);

    p.thermoModelSelection = ThermoModelSelection::TabulatedCea;
    const EngineSolveResult table = Solver().solve(p, nullptr);
    EXPECT_EQ(table.summary.thermoBackend, QStringLiteral("tabulated_cea"));
    EXPECT_EQ(table.summary.fidelity, ResultFidelity::EmbeddedCeaTable);
}

TEST(LiquidSolver, ChemistryAssumptionIsTheNozzleChemistryOfTheSpecies)
{
    struct Case {
        ThermoModelSelection selection;
        NozzleFlowMode flow;
        const char* assumption;  // empty: no species, so a reason instead
    };
    const Case cases[] = {
        {ThermoModelSelection::ChemicalEquilibrium, NozzleFlowMode::Frozen, "frozen"},
        {ThermoModelSelection::ChemicalEquilibrium, NozzleFlowMode::EquilibriumEstimate, "equilibrium"},
        {ThermoModelSelection::TabulatedCea, NozzleFlowMode::EquilibriumEstimate, ""},
        {ThermoModelSelection::EnhancedFallback, NozzleFlowMode::Frozen, ""},
    };
    for (const Case& c : cases) {
        // Packs both enum values into one number for the trace, the selection in the tens and the
        // flow mode in the units.
        SCOPED_TRACE(int(c.selection) * 10 + int(c.flow));
        ProjectData p;
        p.thermoModelSelection = c.selection;
        p.nozzleFlowMode = c.flow;
        const SolveSummary s = Solver().solve(p, nullptr).summary;
        EXPECT_EQ(s.chemistryAssumption, QString::fromLatin1(c.assumption));
        // Either the species are there or a reason for their absence is, never both and never
        // neither.
        EXPECT_EQ(s.speciesUnavailableReason.isEmpty(), !s.chamber.species.empty());
        EXPECT_EQ(s.chamber.species.empty(), *c.assumption == '\0');
    }
}

// A nozzle is ideally expanded where the ambient pressure equals its exit pressure: that is the
// optimum ambient pressure, whatever the ambient the engine was sized at, and at it the exit
// pressure matches the ambient.
TEST(LiquidSolver, OptimumAmbientPressureIsTheExitPressure)
{
    // Each expansion ratio is paired with more than one ambient pressure, to show that the optimum
    // follows the nozzle and not the surroundings.
    const struct {
        double expansionRatio, ambientPa;
    } cases[] = {{45.6, 101325.0}, {45.6, 0.0}, {8.0, 101325.0}, {8.0, 30000.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "expansion ratio " << c.expansionRatio << ", ambient " << c.ambientPa);
        ProjectData p;
        p.expansionRatio = c.expansionRatio;
        p.ambientPressurePa = c.ambientPa;
        const PerformanceResult perf = Solver().solve(p, nullptr).performance;
        // A positive exit pressure is needed before it can serve as an ambient pressure below; an
        // ambient of zero would be the vacuum case.
        ASSERT_GT(perf.exitPressurePa, 0.0);
        EXPECT_EQ(perf.optimumAmbientPressurePa, perf.exitPressurePa);
        EXPECT_NEAR(perf.exitPressurePa, p.chamberPressurePa * perf.exitPressureRatio, 1e-9 * p.chamberPressurePa);

        // The solve is repeated with the first exit pressure as ambient. This works because the
        // exit pressure follows from chamber pressure and expansion ratio and does not move with
        // the ambient, so the ratio of the two comes out as 1.
        p.ambientPressurePa = perf.optimumAmbientPressurePa;
        const EngineSolveResult matched = Solver().solve(p, nullptr);
        EXPECT_NEAR(matched.expansionDiagnostics.peOverPa, 1.0, 1e-12);
        EXPECT_EQ(matched.expansionDiagnostics.classification, QStringLiteral("near_ideal"));
    }
}

TEST(LiquidSolver, VacuumAmbientGivesTheVacuumDiagnosticWarning)
{
    ProjectData p;
    // Expanding to the ambient pressure has no finite answer when that pressure is 0: the ideal
    // area ratio grows without limit. The diagnostics must name this case and not divide by zero.
    p.ambientPressurePa = 0.0;
    p.thermoModelSelection = ThermoModelSelection::TabulatedCea;
    const EngineSolveResult r = Solver().solve(p, nullptr);
    EXPECT_EQ(r.expansionDiagnostics.classification, QStringLiteral("vacuum_unbounded"));
    EXPECT_TRUE(hasWarningStartingWith(r, QStringLiteral("NOZZLE EXPANSION — Auto expand-to-Pa is unbounded")));
    // Flow separation needs an ambient pressure to push the jet off the wall, so none may be
    // reported in vacuum.
    EXPECT_FALSE(r.separation.separated);
}

TEST(LiquidSolver, CoolantPressureDropAgainstTheSupply)
{
    // The thermal result is filled in by hand, which lets the drop be set freely without solving
    // an engine for each value. The warning needs a valid result with regenerative cooling
    // switched on.
    ThermalResult thermal;
    thermal.valid = true;
    thermal.regenEnabled = true;
    struct Case {
        double drop;
        const char* start;  // empty: no warning
    };
    // Against a supply of 2 MPa, a drop of 1 MPa is 50 % and silent, 1.2 MPa is 60 % and a
    // caution, and 2 MPa is the whole supply and reported as not feasible. A drop of zero gives no
    // warning.
    const double supply = 2e6;
    for (const Case c : {Case{1e6, ""}, Case{1.2e6, "CAUTION — regen coolant ΔP is 60% of the available feed supply "
                                                  "pressure (1.200 MPa of 2.000 MPa)"},
                         Case{2e6, "HARD — REGEN COOLANT ΔP NOT FEASIBLE: coolant pressure drop (2.000 MPa) exceeds the "
                                   "available feed supply pressure (2.000 MPa); ratio ΔP/P_supply = 1.00."},
                         Case{0.0, ""}}) {
        SCOPED_TRACE(c.drop);
        thermal.coolantPressureDropPa = c.drop;
        const QString w = coolantPressureDropWarning(thermal, supply);
        if (*c.start == '\0')
            EXPECT_TRUE(w.isEmpty()) << w.toStdString();
        else
            EXPECT_TRUE(w.startsWith(QString::fromUtf8(c.start))) << w.toStdString();
    }
    // With no supply pressure the ratio ΔP/P_supply cannot be formed, so even a large drop stays
    // without a warning.
    thermal.coolantPressureDropPa = 5e6;
    EXPECT_TRUE(coolantPressureDropWarning(thermal, 0.0).isEmpty());
    // The large drop is still set, so the silence here is due to the cooling being switched off.
    thermal.regenEnabled = false;
    EXPECT_TRUE(coolantPressureDropWarning(thermal, supply).isEmpty());

    ProjectData p;
    FeedSystemResult feed;
    // The supply depends on the feed system: the default project uses the required tank pressure,
    // while a pump-fed one takes the pump inlet pressure from the project and ignores the tank
    // figure.
    feed.requiredTankPressurePa = 1.5e6;
    EXPECT_DOUBLE_EQ(coolantSupplyPressurePa(p, feed), 1.5e6);
    p.feedSystemType = FeedSystemType::PumpFed;
    EXPECT_DOUBLE_EQ(coolantSupplyPressurePa(p, feed), p.pumpInletPressPa);
}

TEST(LiquidSolver, ReferenceCaseIsRegenerativelyCooled)
{
    const EngineSolveResult r = Solver().solve(ProjectData(), nullptr);
    EXPECT_TRUE(r.thermal.valid);
    EXPECT_TRUE(r.thermal.regenEnabled);
    // The heat flux peaks around the throat, where the mass flux is highest, so it has to exceed
    // the average over the wall.
    EXPECT_GT(r.thermal.throatHeatFluxWM2, r.thermal.averageHeatFluxWM2);
    EXPECT_TRUE(r.pressurization.computed);
}

// Past the embedded table's O/F grid a state is solved only where chemical equilibrium runs; at the
// table's edge nodes the table itself answers.
TEST(LiquidSolver, MixtureRatiosBeyondTheTableAreSolvedByEquilibrium)
{
    struct Case {
        const char* name;
        double mixtureRatio;
        ThermoModelSelection selection;
        const char* backend;
    };
    // O/F 0.5 and 5 lie outside the table's range of 1 to 2.5 and depend on equilibrium. The rows
    // at exactly 1.0 and 2.5 show that the end nodes belong to the range and are not refused as
    // outside it.
    const Case cases[] = {
        {"lean O/F 5 by equilibrium", 5.0, ThermoModelSelection::Auto, "chemical_equilibrium"},
        {"rich O/F 0.5 by equilibrium", 0.5, ThermoModelSelection::Auto, "chemical_equilibrium"},
        {"table's first node", 1.0, ThermoModelSelection::TabulatedCea, "tabulated_cea"},
        {"table's last node", 2.5, ThermoModelSelection::TabulatedCea, "tabulated_cea"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectData p;
        p.mixtureRatio = c.mixtureRatio;
        p.thermoModelSelection = c.selection;
        const EngineSolveResult r = Solver().solve(p, nullptr);
        EXPECT_TRUE(solveResultOk(r));
        EXPECT_EQ(r.summary.thermoBackend, QLatin1String(c.backend));
    }
}

// The coolant cools only while it enters colder than the combustion gas, and above absolute zero.
// Otherwise the thermal result alone is refused, with both temperatures named; the engine's
// performance and geometry are those of the same engine with a cold coolant.
TEST(LiquidSolver, ACoolantAsHotAsTheGasLeavesOnlyTheThermalResultUnavailable)
{
    const EngineSolveResult reference = Solver().solve(ProjectData(), nullptr);
    ASSERT_TRUE(solveResultOk(reference));
    ASSERT_TRUE(reference.thermal.valid);
    const double chamberK = reference.summary.chamber.temperatureK;
    // Makes sure that the temperatures below fall on the intended sides: 400 K is well under the
    // gas temperature, and the cases built on chamberK are those of a real combustion gas.
    ASSERT_GT(chamberK, 2000.0);
    // The chamber temperature itself is no case here: a second solve moves it in the last digits, so a
    // coolant at the first solve's figure may sit a hair below the second's.
    for (double coolantK : {400.0, chamberK + 1e-6, chamberK + 1.0, 1e6, -5.0}) {
        SCOPED_TRACE(coolantK);
        ProjectData p;
        p.coolantInletTempK = coolantK;
        const EngineSolveResult r = Solver().solve(p, nullptr);
        // A coolant that cannot cool must not fail the engine. The result stays usable with its
        // fidelity unchanged, and just its thermal part is refused further down.
        ASSERT_TRUE(solveResultOk(r));
        EXPECT_EQ(r.summary.fidelity, reference.summary.fidelity);
        // Equal to the equilibrium solver's convergence, which a warm start moves in the last digits.
        const auto same = [](double value, double expected) { return std::abs(value - expected) <= 1e-9 * std::abs(expected); };
        EXPECT_PRED2(same, r.performance.thrustN, reference.performance.thrustN);
        EXPECT_PRED2(same, r.performance.ispAmbientS, reference.performance.ispAmbientS);
        EXPECT_PRED2(same, r.geometry.throatDiameterM, reference.geometry.throatDiameterM);
        EXPECT_PRED2(same, r.geometry.exitDiameterM, reference.geometry.exitDiameterM);
        // This branch takes the ordinary coolant at 400 K, for which the thermal result must
        // exist. The remaining temperatures are too hot or below zero and go on to the refusal.
        if (coolantK > 0.0 && coolantK < chamberK) {
            EXPECT_TRUE(r.thermal.valid) << r.thermal.warning.toStdString();
            continue;
        }
        EXPECT_FALSE(r.thermal.valid);
        EXPECT_EQ(r.thermal.totalHeatLoadW, 0.0);
        // The two reasons have their own sentences. The chamber temperature is printed with one
        // decimal, so its movement in the last digits does not normally show; the coolant is
        // printed with six significant digits, so 1e6 K reads 1e+06.
        const QString expected =
            coolantK > 0.0
                ? QStringLiteral("Regen cooling not calculated: the coolant inlet temperature %1 K is not below the "
                                 "chamber temperature %2 K, and a coolant as hot as the combustion gas cannot cool the "
                                 "chamber.")
                      .arg(QString::number(coolantK, 'g', 6), QString::number(chamberK, 'f', 1))
                : QStringLiteral("Regen cooling not calculated: the coolant inlet temperature -5 K is not above "
                                 "absolute zero.");
        EXPECT_EQ(r.thermal.warning, expected) << r.thermal.warning.toStdString();
    }
}
