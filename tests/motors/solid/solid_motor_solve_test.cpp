/*
 * Runs the solid motor solve from end to end on an example project, with a few inputs changed per
 * test, and checks what comes back. A solve reports its outcome through a termination reason, a
 * validity flag and warning texts, so the tests first pin the reason and then the numbers or
 * sentences that belong to it. Covered are complete burns, burns that stop early, refused inputs,
 * and the ignition and tail-off phases. Two further groups take a solved result onward: one moves
 * the displayed flow state to another point of the burn curve, the other writes the result as
 * JSON.
 */
#include "motors/solid/burn_rate_law.h"
#include "motors/solid/motor_texts.h"
#include "motors/solid/solid_flow_instant.h"
#include "motors/solid/solid_motor_solve.h"
#include "chem/nozzle_relations.h"
#include "motors/solid/port_shape.h"
#include "project/project_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <numbers>

// gtest finds this overload by argument-dependent lookup, so it must stand in the global
// namespace, where QString is declared. Inside thlm it would not be found, and a failed comparison
// would not print as readable text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << text.toStdString();
}

namespace thlm {
namespace {

constexpr double kPi = std::numbers::pi;

// Each call returns a new project, so a test can change it freely. Several expectations rest on
// the example's values: a 50 mm grain with a 20 mm core, 85 mm long, count 2, density 1841 kg/m³,
// expansion ratio 5 and gamma 1.137.
ProjectData exampleProject()
{
    ProjectData project;
    project.engineType = EngineType::Solid;
    project.solid = exampleSolidMotorInputs();
    return project;
}

// Needs y to be at least as long as t; fewer than two points give 0. Two points at the same time
// add nothing, so a vertical pressure drop at the end of a curve does not disturb the sum.
double trapezoid(const std::vector<double>& t, const std::vector<double>& y)
{
    double sum = 0;
    for (size_t k = 1; k < t.size(); ++k)
        sum += 0.5 * (y[k] + y[k - 1]) * (t[k] - t[k - 1]);
    return sum;
}

TEST(SolidMotorSolve, ExampleKnsbMotorIsSane)
{
    const ProjectData project = exampleProject();
    const EngineSolveResult r = solveSolidMotor(project);
    ASSERT_EQ(r.summary.convergence.terminationReason, QStringLiteral("quasi_steady_burn_complete"));
    const BurnHistory& burn = r.burn;
    ASSERT_TRUE(burn.valid);
    EXPECT_EQ(r.summary.fidelity, ResultFidelity::ScreeningCorrelation);
    // Propellant mass of two BATES grains.
    const double expectedMass = 1841.0 * 2 * kPi / 4 * (0.05 * 0.05 - 0.02 * 0.02) * 0.085;
    // The annulus π/4 · (0.0025 − 0.0004) m² times 0.085 m, twice, at 1841 kg/m³ gives about 0.516
    // kg.
    EXPECT_NEAR(burn.propellantMassKg, expectedMass, 1e-9 * expectedMass);
    // Mass balance: the gas through the nozzle accounts for the burnt propellant.
    EXPECT_LT(std::fabs(r.solid.grainBurn.propellantMassResidual), 0.01);
    // Impulse equals the integral of thrust over the curve.
    const double integralVac = trapezoid(burn.curve.timeS, burn.curve.thrustVacN);
    EXPECT_NEAR(burn.totalImpulseVacNS, integralVac, 0.01 * burn.totalImpulseVacNS);
    const double integralAmb = trapezoid(burn.curve.timeS, burn.curve.thrustAmbientN);
    EXPECT_NEAR(burn.totalImpulseAmbientNS, integralAmb, 0.015 * burn.totalImpulseAmbientNS);
    // Delivered vacuum Isp against the ideal one of the propellant's c* and the nozzle.
    const double idealIsp = 908.3 * thrustCoefficientVac(5.0, 1.137) / kStandardGravity;
    // Dividing by the whole propellant mass is right here because the burn is complete. A burn
    // that stops early divides by the burnt part, as the attached-flow tests below check.
    EXPECT_NEAR(burn.deliveredIspVacS, burn.totalImpulseVacNS / (burn.propellantMassKg * kStandardGravity), 1e-9);
    EXPECT_NEAR(burn.deliveredIspVacS, idealIsp, 0.03 * idealIsp);
    EXPECT_EQ(burn.motorClass, motorClassLetter(burn.totalImpulseAmbientNS));
    // The class letter depends on the ambient impulse alone; the designation also takes the
    // average thrust, which is that impulse over the burn time.
    EXPECT_EQ(burn.motorDesignation, motorDesignation(burn.totalImpulseAmbientNS, burn.totalImpulseAmbientNS / burn.burnTimeS));
    EXPECT_FALSE(burn.motorClass.isEmpty());
    EXPECT_GT(burn.peakChamberPressurePa, 1e6);
    EXPECT_TRUE(r.solid.grainBurn.transients.ignitionComputed);
    EXPECT_TRUE(r.solid.grainBurn.transients.tailoffComputed);
    // After a solve the displayed chamber state is the one at peak pressure, until
    // setSolidFlowInstant moves it to another point.
    EXPECT_EQ(r.summary.chamber.pressurePa, burn.peakChamberPressurePa);
    EXPECT_EQ(r.summary.chamber.pressureRatioToChamber, 1.0);
}

} // namespace
} // namespace thlm

namespace thlm {
namespace {

// Matches by prefix, so a test can name the start of a sentence and leave out numbers that follow.
// With a non-empty start an empty return can mean just one thing, that no warning matched.
QString firstWarning(const EngineSolveResult& r, const QString& start)
{
    for (const QString& w : r.summary.warnings)
        if (w.startsWith(start))
            return w;
    return {};
}

// One row of the refusal table: an edit applied to a new example project, and the termination
// reason and warning it must lead to. The message holds non-ASCII characters and has to be read as
// UTF-8, while the code is plain ASCII.
struct RefusalCase {
    const char* name;
    std::function<void(ProjectData&)> change;
    const char* code;
    const char* message;  // expected among the warnings (as a prefix)
};

TEST(SolidMotorSolve, RefusalsCarryTheirCodesAndSentences)
{
    // The return type is spelled out because a lambda with a deduced type would return a copy, and
    // the edits would then be lost. The project must have at least one segment.
    auto seg = [](ProjectData& p) -> SolidGrainSegment& { return p.solid.segments[0]; };
    // Some rows sit just past a limit: 600 + 401 = 1001 segments against 1000. For the Mach 80 row
    // with gamma 5/3 the area ratio is (0.75 · (1 + 6400/3))² / 80 = 32030, which 40000 exceeds.
    // The row with a NaN outer diameter also sets a negative core, and shows that the core's own
    // error is still reported.
    const RefusalCase cases[] = {
        {"no segments", [](ProjectData& p) { p.solid.segments.clear(); }, "invalid_input",
         "SOLVE ABORTED — SOLID INPUT: solid.grain.segments: at least one grain segment is required"},
        {"nan outer", [&](ProjectData& p) { seg(p).outerDiameterM = std::nan(""); seg(p).coreDiameterM = -1; }, "invalid_input",
         "SOLVE ABORTED — SOLID INPUT: solid.grain.segments[0].coreDiameterM: must be a finite number >= 0 m (got -1)"},
        {"core above outer", [&](ProjectData& p) { seg(p).coreDiameterM = 0.06; }, "invalid_input",
         "SOLVE ABORTED — SOLID INPUT: solid.grain.segments[0].coreDiameterM: 0.06 m must be below the outer diameter 0.05 m"},
        {"zero length", [&](ProjectData& p) { seg(p).lengthM = 0; }, "invalid_input",
         "SOLVE ABORTED — SOLID INPUT: solid.grain.segments[0].lengthM: must be a finite number > 0 m (got 0)"},
        {"end burner with count 2", [&](ProjectData& p) { seg(p).coreDiameterM = 0; seg(p).coreBurning = false; seg(p).forwardEndBurning = false; },
         "invalid_input", "SOLVE ABORTED — SOLID INPUT: solid.grain.segments[0]: a segment with no port"},
        {"counts", [&](ProjectData& p) { seg(p).count = 600; SolidGrainSegment s = seg(p); s.count = 401; p.solid.segments.append(s); },
         "invalid_input", "SOLVE ABORTED — SOLID INPUT: solid.grain.segments: the counts add up to 1001 segments; this build accepts at most 1000"},
        {"unknown propellant", [](ProjectData& p) { p.solid.propellant = SolidPropellant(); p.solid.propellant.builtInId = QStringLiteral("APCP"); },
         "unknown_propellant",
         "SOLVE ABORTED — UNKNOWN SOLID PROPELLANT: builtInId \"APCP\" is not in the built-in solid propellant library "
         "(this build has: KNDX-NAKKA, KNSB-NAKKA)."},
        {"exit mach 80", [](ProjectData& p) { p.solid.propellant.builtInId.clear(); p.solid.propellant.gamma = 5.0 / 3.0; p.solid.expansionRatio = 40000; },
         "invalid_input", "SOLVE ABORTED — SOLID INPUT: solid.expansionRatio: 40000 is at or above 32030"},
        {"nan throat", [](ProjectData& p) { p.solid.throatDiameterM = std::nan(""); }, "invalid_input",
         "SOLVE ABORTED — SOLID INPUT: solid.throatDiameterM: must be a finite number > 0 m (got nan)"},
        {"infinite ambient", [](ProjectData& p) { p.ambientPressurePa = INFINITY; }, "invalid_input",
         "SOLVE ABORTED — SOLID INPUT: ambientPressurePa: must be a finite number >= 0 Pa (got inf)"},
        {"self-crossing outline", [&](ProjectData& p) {
             seg(p).port = SolidPortKind::Custom;
             // Edge 0 and edge 2 are the two diagonals of a 20 mm square and meet at its centre,
             // which gives the edge numbers in the message.
             seg(p).portPolygonM = {QPointF(0.01, 0.01), QPointF(-0.01, -0.01), QPointF(0.01, -0.01), QPointF(-0.01, 0.01)}; },
         "invalid_input", "SOLVE ABORTED — SOLID INPUT: solid.grain.segments[0].portPolygonM: the outline crosses itself (edges 0 and 2)"},
        {"port outside the grain", [&](ProjectData& p) {
             // Tips 60 mm across do not fit into the example's 50 mm grain.
             seg(p).port = SolidPortKind::Star; seg(p).portPoints = 5; seg(p).portTipDiameterM = 0.06; },
         "invalid_input", "SOLVE ABORTED — SOLID INPUT: solid.grain.segments[0].portTipDiameterM: the star's points (60 mm across)"},
        {"huge outline", [&](ProjectData& p) {
             seg(p).port = SolidPortKind::Custom;
             // The last point lies at about 25000 · 2.5e-4 = 6.25 rad, just short of a full turn,
             // so the outline is a plain 10 mm circle that does not cross itself. What remains to
             // refuse is the number of points.
             for (int k = 0; k < 25000; ++k)
                 seg(p).portPolygonM.append(QPointF(0.01 * std::cos(k * 2.5e-4), 0.01 * std::sin(k * 2.5e-4))); },
         "invalid_input", "SOLVE ABORTED — SOLID INPUT: solid.grain.segments[0].portPolygonM: a custom port needs 3 to 20,000 points (got 25000)"},
        {"no range at Kn0", [](ProjectData& p) {
             // An empty id makes the edited propellant a user-defined entry instead of a library
             // one.
             p.solid.propellant.builtInId.clear();
             // The braced list copies element 3 before the assignment replaces the container it
             // came from. Raising its lower bound to 5 MPa then leaves no law that holds at the
             // starting Kn.
             p.solid.propellant.burnRateRanges = {p.solid.propellant.burnRateRanges[3]};
             p.solid.propellant.burnRateRanges[0].minPressurePa = 5e6; }, "no_steady_state_in_ranges",
         "SOLVE ABORTED — NO STEADY STATE IN THE BURN-RATE RANGES: at Kn = "},
        {"shock in nozzle", [](ProjectData& p) { p.solid.expansionRatio = 60; p.solid.throatDiameterM = 0.014; }, "shock_in_nozzle",
         "SOLVE ABORTED — SHOCK INSIDE THE NOZZLE: ambient 101.3 kPa"},
        {"not choked", [](ProjectData& p) { p.ambientPressurePa = 3.2e6; }, "throat_not_choked",
         "SOLVE ABORTED — NOZZLE THROAT NOT CHOKED: ambient 3200 kPa"},
    };
    for (const RefusalCase& c : cases) {
        // The edits must not add up from row to row, so each one starts from a new project.
        ProjectData project = exampleProject();
        c.change(project);
        const EngineSolveResult r = solveSolidMotor(project);
        EXPECT_EQ(r.summary.convergence.terminationReason, QString::fromLatin1(c.code)) << c.name;
        EXPECT_EQ(r.summary.fidelity, ResultFidelity::Invalid) << c.name;
        EXPECT_FALSE(r.burn.valid) << c.name;
        // The failure text shows the last warning, and the empty check guards back(), which is
        // undefined on an empty list.
        EXPECT_FALSE(firstWarning(r, QString::fromUtf8(c.message)).isEmpty()) << c.name << ": "
            << (r.summary.warnings.empty() ? std::string("no warning") : r.summary.warnings.back().toStdString());
    }
}

TEST(SolidMotorSolve, EndsEarlyAtTheAttachedFlowLimit)
{
    ProjectData project = exampleProject();
    project.solid.expansionRatio = 12;
    project.solid.ignitionAndTailoff = false;
    const EngineSolveResult r = solveSolidMotor(project);
    // Either ending is accepted at expansion ratio 12, and each has its own consequences. A burn
    // cut short must report unburnt propellant and stop at a positive pressure; a complete one
    // must at least carry the expansion warning.
    if (r.summary.convergence.terminationReason == QStringLiteral("quasi_steady_burn_ended_at_pressure_limit")) {
        EXPECT_GT(r.solid.grainBurn.unburntPropellantKg, 0.0);
        EXPECT_FALSE(firstWarning(r, QStringLiteral("BURN CURVE ENDS BEFORE BURNOUT — at web ")).isEmpty());
        EXPECT_GT(r.burn.curve.chamberPressurePa.back(), 0.0);  // no final zero point
        // Specific impulse counts the propellant that burned, so the unburnt rest is taken off
        // before the division.
        const double burnt = r.burn.propellantMassKg - r.solid.grainBurn.unburntPropellantKg;
        EXPECT_NEAR(r.burn.deliveredIspVacS, r.burn.totalImpulseVacNS / (burnt * kStandardGravity), 1e-9);
    } else {
        EXPECT_EQ(r.summary.convergence.terminationReason, QStringLiteral("quasi_steady_burn_complete"));
        EXPECT_FALSE(firstWarning(r, QStringLiteral("NOZZLE EXPANSION — ")).isEmpty());
    }
}

TEST(SolidMotorSolve, WarningsProvenanceAndCase)
{
    ProjectData project = exampleProject();
    project.solid.ignitionAndTailoff = false;
    project.solid.propellant.builtInId.clear();
    project.solid.propellant.cStarMS = 0;  // derived from gamma, flame temperature and molecular mass
    // A wall without a yield strength does not stop the solve: the case check is skipped with a
    // warning, and the burn still completes.
    project.solid.motorCase.wallThicknessM = 0.002;
    project.solid.importNote = QStringLiteral("from a test");
    const EngineSolveResult r = solveSolidMotor(project);
    ASSERT_EQ(r.summary.convergence.terminationReason, QStringLiteral("quasi_steady_burn_complete"));
    EXPECT_TRUE(r.solid.cstarDerived);
    // The note on the derived c* has to be the first warning, so front() is tested and not a
    // search through the list.
    EXPECT_TRUE(r.summary.warnings.front().startsWith(QStringLiteral("SOLID c* DERIVED — c* = 908.2 m/s")));
    EXPECT_FALSE(firstWarning(r, QStringLiteral("CASE NOT CHECKED — the case material's yield strength must be above 0; ")).isEmpty());
    EXPECT_FALSE(firstWarning(r, QStringLiteral("IMPORTED MOTOR — from a test.")).isEmpty());
    // The source text counts segment entries and not copies: the example has one entry with count
    // 2, and the text says 1.
    EXPECT_TRUE(r.summary.source.startsWith(QStringLiteral("Solid motor: quasi-steady burn of 1 grain segment entry "
                                                           "(cylindrical, closed-form burnback), ")));
    EXPECT_TRUE(r.summary.source.contains(QStringLiteral("Assumptions: all burning surfaces ignite at t = 0; no ignition")));
    EXPECT_TRUE(r.summary.source.contains(QStringLiteral("user-defined entry")));
    // A neutral-ish burn: the curve ends at the last time with a zero point on top of the last burning one.
    const BurnCurve& c = r.burn.curve;
    EXPECT_EQ(c.chamberPressurePa.back(), 0.0);
    // The pressure drops to 0 without any time passing. The repeated time is intended, so code
    // that divides by a time step must expect a zero step here.
    EXPECT_EQ(c.timeS.back(), c.timeS[c.timeS.size() - 2]);
    EXPECT_GT(c.timeS.size(), 400u);
}

TEST(SolidMotorSolve, StarGrainBurnsToTheCase)
{
    ProjectData project = exampleProject();
    SolidGrainSegment& s = project.solid.segments[0];
    s.outerDiameterM = 0.07;
    s.coreDiameterM = 0.012;
    s.port = SolidPortKind::Star;
    s.portPoints = 6;
    s.portTipDiameterM = 0.03;
    s.lengthM = 0.12;
    // With both ends inhibited the length stays at 0.12 m, so the burning area follows the
    // perimeter of the port alone.
    s.forwardEndBurning = s.aftEndBurning = false;
    s.count = 1;
    project.solid.throatDiameterM = 0.011;
    const EngineSolveResult r = solveSolidMotor(project);
    // The sliver burns down to the attached-flow limit at sea level; nearly all of it is consumed.
    ASSERT_TRUE(r.burn.valid);
    EXPECT_LT(r.solid.grainBurn.unburntPropellantKg, 0.01 * r.burn.propellantMassKg);
    // Case area less the star's own port area, times length and density; the core diameter alone
    // would not give the port area of a star.
    const double propellant = 1841 * (std::numbers::pi / 4 * 0.07 * 0.07 - solidPortInitialAreaM2(s)) * 0.12;
    EXPECT_NEAR(r.burn.propellantMassKg, propellant, 1e-3 * propellant);
    EXPECT_LT(std::fabs(r.solid.grainBurn.propellantMassResidual), 0.01);
    const std::vector<double>& area = r.solid.grainBurn.curve.burningAreaM2;
    // The largest area must exceed the first one, which rules out a curve that falls from the
    // start.
    EXPECT_GT(*std::max_element(area.begin(), area.end()), area.front());  // progressive, then the sliver
    EXPECT_TRUE(r.summary.source.contains(QStringLiteral("6-point star, tips 30 mm")));
}

// A refused call must return false and leave the result as it was. The test checks this before and
// after a successful call, so neither the state set by the solve nor a chosen instant may be lost.
TEST(SolidFlowInstant, RefusesWhatItCannotUse)
{
    EngineSolveResult r = solveSolidMotor(exampleProject());
    ASSERT_TRUE(r.burn.valid);
    const int n = static_cast<int>(r.burn.curve.timeS.size());
    const EngineStationState before = r.summary.exit;
    EXPECT_FALSE(setSolidFlowInstant(r, -1));
    EXPECT_FALSE(setSolidFlowInstant(r, n));
    // Index n − 1 exists, but its pressure is 0 and gives no flow state; n is already past the
    // end.
    EXPECT_FALSE(setSolidFlowInstant(r, n - 1));  // the final point has no pressure
    EXPECT_EQ(r.summary.exit.pressurePa, before.pressurePa);
    ASSERT_TRUE(setSolidFlowInstant(r, 5));
    EXPECT_EQ(r.summary.chamber.pressurePa, r.burn.curve.chamberPressurePa[5]);
    EXPECT_EQ(r.solid.operatingPoint.flowInstantIndex, 5);
    // At the sonic throat T = T0 / (1 + (γ − 1) / 2), here 1600 / 1.0685 = about 1497 K.
    EXPECT_NEAR(r.summary.throat.temperatureK, 1600 / (1 + 0.5 * 0.137), 1e-9);
    const double exitPressure = r.summary.exit.pressurePa;
    EXPECT_FALSE(setSolidFlowInstant(r, n));
    EXPECT_EQ(r.summary.exit.pressurePa, exitPressure);
    // Each copy breaks one precondition on a result that is otherwise usable: the engine type,
    // then the validity of the burn.
    EngineSolveResult liquid = r;
    liquid.summary.engineType = EngineType::Liquid;
    EXPECT_FALSE(setSolidFlowInstant(liquid, 5));
    EngineSolveResult invalid = r;
    invalid.burn.valid = false;
    EXPECT_FALSE(setSolidFlowInstant(invalid, 5));
}

} // namespace
} // namespace thlm

#include "motors/solid/solid_result_json.h"

#include <QJsonArray>

namespace thlm {
namespace {

// A solved motor and a refused one share the outer form but differ in their blocks. A reader must
// look at "ok" first, because a refused motor has neither "performance" nor "burn"; its reasons
// stand under "solid" in "errors".
TEST(SolidResultJson, MotorFormOfASolvedAndARefusedMotor)
{
    const QJsonObject solved = motorSolveResultToJson(solveSolidMotor(exampleProject()));
    EXPECT_EQ(solved.value(QStringLiteral("ok")), QJsonValue(true));
    const QJsonObject summary = solved.value(QStringLiteral("summary")).toObject();
    EXPECT_EQ(summary.value(QStringLiteral("engine_type")).toString(), QStringLiteral("solid"));
    EXPECT_EQ(summary.value(QStringLiteral("fidelity")).toString(), QStringLiteral("screening_correlation"));
    EXPECT_EQ(summary.value(QStringLiteral("convergence")).toObject().value(QStringLiteral("termination_reason")).toString(),
              QStringLiteral("quasi_steady_burn_complete"));
    // These keys must be checked before the absence test that follows. Qt turns a missing value
    // into an empty object, so "no mixture_ratio" would also hold if the whole performance block
    // were gone.
    for (const char* key : {"performance", "thermo", "geometry", "solid", "burn", "warnings"})
        EXPECT_TRUE(solved.contains(QLatin1String(key))) << key;
    EXPECT_FALSE(solved.value(QStringLiteral("performance")).toObject().contains(QStringLiteral("mixture_ratio")));
    EXPECT_FALSE(solved.contains(QStringLiteral("flight")));
    // Class J covers total impulses above 640 and up to 1280 N·s.
    EXPECT_EQ(solved.value(QStringLiteral("burn")).toObject().value(QStringLiteral("motor_class")).toString(), QStringLiteral("J"));

    ProjectData broken = exampleProject();
    broken.solid.segments.clear();
    const QJsonObject refused = motorSolveResultToJson(solveSolidMotor(broken));
    EXPECT_EQ(refused.value(QStringLiteral("ok")), QJsonValue(false));
    EXPECT_FALSE(refused.contains(QStringLiteral("performance")));
    EXPECT_FALSE(refused.contains(QStringLiteral("burn")));
    EXPECT_TRUE(refused.value(QStringLiteral("solid")).toObject().contains(QStringLiteral("errors")));
    // An empty segment list must give a single warning and no trail of errors that follow from it.
    EXPECT_EQ(refused.value(QStringLiteral("warnings")).toArray().size(), 1);
}

} // namespace
} // namespace thlm

namespace thlm {
namespace {

// A grain without a port has no gas volume to fill at web 0, so the ignition phase is left out
// with a note, and the solve still succeeds. The burn itself opens a volume behind the receding
// face, and so the tail-off can be computed.
TEST(SolidBurnMarch, EndBurnerTailsOffWithoutIgnition)
{
    ProjectData project = exampleProject();
    SolidGrainSegment& s = project.solid.segments[0];
    s.coreDiameterM = 0;
    // An end burner is refused with a count above 1, and the example starts with 2.
    s.count = 1;
    s.coreBurning = s.forwardEndBurning = false;
    s.lengthM = 0.02;
    // The disc of 50 mm over a throat of 4.5 mm gives Kn = (50 / 4.5)² = about 123, constant over
    // the whole burn.
    project.solid.throatDiameterM = 0.0045;
    const EngineSolveResult r = solveSolidMotor(project);
    ASSERT_TRUE(r.burn.valid) << r.summary.warnings.back().toStdString();
    const SolidBurnTransients& t = r.solid.grainBurn.transients;
    EXPECT_EQ(t.note, QStringLiteral("Ignition not computed: the grain leaves no free volume at web 0."));
    EXPECT_FALSE(t.ignitionComputed);
    EXPECT_TRUE(t.tailoffComputed);
    // Phase 2 marks the tail-off points and phase 0 the quasi-steady ones.
    EXPECT_EQ(r.solid.grainBurn.curve.phase.back(), 2);
    EXPECT_FALSE(firstWarning(r, QStringLiteral("IGNITION AND TAIL-OFF — Ignition not computed")).isEmpty());
    // Neutral burn: every quasi-steady point at the same pressure.
    const std::vector<int>& phase = r.solid.grainBurn.curve.phase;
    const std::vector<double>& pc = r.burn.curve.chamberPressurePa;
    // Point 0 is the reference and is itself quasi-steady, since no filling points come before it.
    // Tail-off points and a closing zero are left out of the comparison.
    for (size_t k = 1; k < pc.size(); ++k)
        if (phase[k] == 0 && pc[k] > 0)
            EXPECT_NEAR(pc[k], pc[0], 1e-9 * pc[0]);
}

TEST(SolidBurnMarch, LongNarrowPortChokes)
{
    ProjectData project = exampleProject();
    SolidGrainSegment& s = project.solid.segments[0];
    // The port has (8 / 12)² = 0.44 of the throat's area, so the gas of all eight segments reaches
    // sonic speed in the port before it can do so in the throat.
    s.coreDiameterM = 0.008;
    s.count = 8;
    s.lengthM = 0.12;
    project.solid.throatDiameterM = 0.012;
    project.solid.propellant.builtInId.clear();
    // One law from 0.01 to 50 MPa keeps gaps between ranges out of the test.
    project.solid.propellant.burnRateRanges = {{1e4, 5e7, 5e-5, BurnRateCoefficientBasis::MSPa, 0.3, QStringLiteral("s")}};
    const EngineSolveResult r = solveSolidMotor(project);
    EXPECT_EQ(r.summary.convergence.terminationReason, QStringLiteral("port_choked"));
    EXPECT_FALSE(firstWarning(r, QStringLiteral("SOLVE ABORTED — GRAIN PORT CHOKED: at web ")).isEmpty());
    EXPECT_FALSE(r.burn.valid);
    // An aborted burn hands back no partial curve.
    EXPECT_TRUE(r.solid.grainBurn.curve.webM.empty());
}

// Looks for a throat at which the burn passes through a gap between two ranges. Kn goes with the
// inverse square of the throat diameter, so the sweep from 7 to 13 mm lowers it by a factor of
// about 3.4, and the first burn that reports a held pressure ends the search.
TEST(SolidBurnMarch, PlateauPropellantHoldsOnTheSharedBound)
{
    ProjectData project = exampleProject();
    project.solid.propellant = *findBuiltInSolidPropellant(QStringLiteral("KNDX-NAKKA"));
    project.solid.ignitionAndTailoff = false;
    bool held = false;
    for (double throat = 0.0070; throat < 0.0130 && !held; throat += 0.0002) {
        project.solid.throatDiameterM = throat;
        const EngineSolveResult r = solveSolidMotor(project);
        // Some throats may lead to a refused solve; they say nothing about holding and are passed
        // over.
        if (!r.burn.valid)
            continue;
        const QString warning = firstWarning(r, QStringLiteral("BURN RATE BETWEEN RANGES — burnRateRanges["));
        if (warning.isEmpty())
            continue;
        held = true;
        const std::vector<int>& index = r.solid.grainBurn.curve.burnRateRangeIndex;
        // A point held on a shared bound belongs to no single range, so its index is −1. Code that
        // uses this column to look up a range must test for it.
        EXPECT_NE(std::find(index.begin(), index.end(), -1), index.end());
        EXPECT_TRUE(r.summary.source.contains(QStringLiteral("pressure held on a shared range bound")));
    }
    // Without this check a sweep that found no held burn would pass without testing anything.
    EXPECT_TRUE(held);
}

TEST(SolidBurnMarch, ErosiveScreenWithAGasViscosity)
{
    ProjectData project = exampleProject();
    project.solid.propellant.builtInId.clear();
    // A gas viscosity is what switches the erosive screen on. The second half solves the unchanged
    // example and expects the screen to be off.
    project.solid.propellant.gasViscosityPaS = 6e-5;
    project.solid.propellant.gasViscositySource = QStringLiteral("assumed for a test");
    const EngineSolveResult r = solveSolidMotor(project);
    ASSERT_TRUE(r.burn.valid);
    const SolidErosiveBurning& e = r.solid.grainBurn.erosiveBurning;
    EXPECT_TRUE(e.screened);
    EXPECT_GE(e.ratioMax, 1.0);
    // The text tells the user that the result is a check alone and the burn rate is not corrected
    // for erosion.
    EXPECT_TRUE(r.summary.source.contains(QStringLiteral(" Erosive burning screened, not modelled: Mukunda and Paul")));
    ProjectData plain = exampleProject();
    const EngineSolveResult p = solveSolidMotor(plain);
    EXPECT_FALSE(p.solid.grainBurn.erosiveBurning.screened);
    // Without a screen there is no entry with the highest ratio, hence −1, and the column holds
    // NaN. NaN is unequal to itself, so the loop has to use isnan.
    EXPECT_EQ(p.solid.grainBurn.erosiveBurning.ratioMaxEntry, -1);
    for (double ratio : p.solid.grainBurn.curve.erosiveRatio)
        EXPECT_TRUE(std::isnan(ratio));
}

} // namespace
} // namespace thlm

namespace thlm {
namespace {

TEST(SolidBurnMarch, BurnToZeroAreaAtZeroPressureDoesNotSettle)
{
    // A star sliver whose area falls to zero, with a law used down to 0 Pa and no ambient limit.
    ProjectData project = exampleProject();
    // In vacuum no ambient pressure ends the burn early, so the march has to follow the sliver
    // down to zero area.
    project.ambientPressurePa = 0;
    project.solid.ignitionAndTailoff = false;
    SolidGrainSegment& s = project.solid.segments[0];
    s.outerDiameterM = 0.07;
    s.coreDiameterM = 0.012;
    s.port = SolidPortKind::Star;
    s.portPoints = 6;
    s.portTipDiameterM = 0.03;
    s.lengthM = 0.12;
    s.count = 1;
    s.forwardEndBurning = s.aftEndBurning = false;
    project.solid.throatDiameterM = 0.011;
    project.solid.propellant.builtInId.clear();
    // With exponent 0.3 the pressure goes as Kn^(1/0.7) and the burn rate as Kn^(0.3/0.7): half
    // the area leaves about 74 % of the rate. As the area vanishes so does the rate, and the time
    // for each step of web grows without bound.
    project.solid.propellant.burnRateRanges = {{0, 5e7, 5e-5, BurnRateCoefficientBasis::MSPa, 0.3, QStringLiteral("s")}};
    const EngineSolveResult r = solveSolidMotor(project);
    EXPECT_EQ(r.summary.convergence.terminationReason, QStringLiteral("burn_integration_not_converged"));
    EXPECT_FALSE(firstWarning(r, QStringLiteral("SOLVE ABORTED — BURN TIME NOT CONVERGED: between web ")).isEmpty());
    EXPECT_FALSE(r.burn.valid);
    EXPECT_TRUE(r.solid.grainBurn.curve.webM.empty());
    // The burnout times are dropped together with the curve, so nothing from the failed
    // integration can be read as a result.
    EXPECT_TRUE(r.solid.grainBurn.burnoutTimesS.empty());
}

} // namespace
} // namespace thlm

namespace thlm {
namespace {

// Both parts are needed: many different errors share the reason invalid_input, and the warning
// shows that the expected one was among them. The error may be just the start of the full
// sentence.
bool refusedWith(const EngineSolveResult& r, const QString& error)
{
    return r.summary.convergence.terminationReason == QStringLiteral("invalid_input")
        && !firstWarning(r, QStringLiteral("SOLVE ABORTED — SOLID INPUT: ") + error).isEmpty();
}

// Tests limits from both sides where it can, such as a half angle of 45 against 45.5 degrees, or
// 1000 segments in all. Negative zero counts as zero, because −0.0 compares equal to 0 and so
// passes a check for >= 0.
TEST(SolidMotorSolve, InputLimitsAtTheirBorders)
{
    auto seg = [](ProjectData& p) -> SolidGrainSegment& { return p.solid.segments[0]; };
    // A grain with no core that burns from the aft face alone. Its rows show that it cannot follow
    // another segment, and cannot have a burning forward face.
    auto endBurner = [] {
        SolidGrainSegment s;
        s.outerDiameterM = 0.05;
        s.lengthM = 0.02;
        s.coreBurning = s.forwardEndBurning = false;
        return s;
    };
    // A described case of the given bore around the example's 50 mm grain.
    auto caseOf = [](double boreM) {
        // The bore is captured by value, since the returned lambda runs long after caseOf has
        // ended and its parameter is gone.
        return [boreM](ProjectData& p) {
            p.solid.motorCase.wallThicknessM = 0.002;
            p.solid.motorCase.yieldStrengthPa = 3e8;
            p.solid.motorCase.ultimateStrengthPa = 4e8;
            p.solid.motorCase.innerDiameterM = boreM;
        };
    };
    // The Mach 80 row with gamma 1.4 follows from (1281 / 1.2)³ / 80 = 1.5206e7, so an expansion
    // ratio of 2e7 lies above the limit.
    const struct {
        const char* name;
        std::function<void(ProjectData&)> change;
        const char* error;  // the input error the change gives, or is free of
        // False promises no more than that the named error is missing; the solve may still end for
        // some other reason, and the loop does not look at that.
        bool refused;
    } cases[] = {
        {"case bore below the grain", caseOf(0.049),
         "solid.case.innerDiameterM: 0.049 m is smaller than the grain's outer diameter 0.05 m; the grain must fit "
         "inside the case (0 takes the grain's outer diameter)", true},
        {"case bore of the grain", caseOf(0.05), "solid.case", false},
        {"case bore not given", caseOf(0.0), "solid.case", false},
        {"bore without a case", [](ProjectData& p) { p.solid.motorCase.innerDiameterM = 0.03; }, "solid.case", false},
        {"end burner second", [&](ProjectData& p) { seg(p).count = 1; p.solid.segments.append(endBurner()); },
         "solid.grain.segments[1]: a segment with no port (coreDiameterM 0) is an end burner.", true},
        {"end burner forward face", [&](ProjectData& p) { p.solid.segments = {endBurner()}; seg(p).forwardEndBurning = true; },
         "solid.grain.segments[0]: a segment with no port", true},
        {"no burning face", [&](ProjectData& p) { seg(p).coreBurning = seg(p).forwardEndBurning = seg(p).aftEndBurning = false; },
         "solid.grain.segments[0]: no burning surface (the core and both end faces are inhibited)", true},
        {"count 0", [&](ProjectData& p) { seg(p).count = 0; }, "solid.grain.segments[0].count: must be a whole number >= 1 (got 0)", true},
        {"counts 1000", [&](ProjectData& p) { seg(p).count = 600; SolidGrainSegment s = seg(p); s.count = 400; p.solid.segments.append(s); },
         "solid.grain.segments: the counts add up", false},
        {"expansion 1", [](ProjectData& p) { p.solid.expansionRatio = 1; },
         "solid.expansionRatio: must be a finite number > 1, exit area over throat area (got 1)", true},
        {"exit mach 80 at gamma 1.4", [](ProjectData& p) { p.solid.propellant.builtInId.clear(); p.solid.propellant.gamma = 1.4; p.solid.expansionRatio = 2e7; },
         "solid.expansionRatio: 2e+07 is at or above 1.5206e+07, the area ratio at exit Mach 80 for gamma 1.4, the highest the "
         "exit-state solver covers", true},
        {"c* efficiency 1", [](ProjectData& p) { p.solid.cStarEfficiency = 1; }, "solid.cStarEfficiency", false},
        {"c* efficiency above 1", [](ProjectData& p) { p.solid.cStarEfficiency = 1.01; },
         "solid.cStarEfficiency: must be above 0 and not above 1 (got 1.01)", true},
        {"nozzle efficiency 0", [](ProjectData& p) { p.solid.nozzleEfficiency = 0; },
         "solid.nozzleEfficiency: must be above 0 and not above 1 (got 0)", true},
        {"ambient -0", [](ProjectData& p) { p.ambientPressurePa = -0.0; }, "ambientPressurePa", false},
        {"ambient -1", [](ProjectData& p) { p.ambientPressurePa = -1; }, "ambientPressurePa: must be a finite number >= 0 Pa (got -1)", true},
        {"half angle 45", [](ProjectData& p) { p.solid.nozzleHalfAngleDeg = 45; }, "solid.nozzleHalfAngleDeg", false},
        {"half angle 1", [](ProjectData& p) { p.solid.nozzleHalfAngleDeg = 1; }, "solid.nozzleHalfAngleDeg", false},
        {"half angle 45.5", [](ProjectData& p) { p.solid.nozzleHalfAngleDeg = 45.5; },
         "solid.nozzleHalfAngleDeg: must be from 1 to 45 degrees (got 45.5)", true},
        {"hardware -0", [](ProjectData& p) { p.solid.hardwareMassKg = -0.0; }, "solid.hardwareMassKg", false},
        {"hardware -0.1", [](ProjectData& p) { p.solid.hardwareMassKg = -0.1; },
         "solid.hardwareMassKg: must be a finite number >= 0 kg (got -0.1)", true},
        {"converging 80", [](ProjectData& p) { p.solid.convergingAngleDeg = 80; }, "solid.convergingAngleDeg", false},
        {"converging 4", [](ProjectData& p) { p.solid.convergingAngleDeg = 4; },
         "solid.convergingAngleDeg: must be from 5 to 80 degrees (got 4)", true},
    };
    for (const auto& c : cases) {
        ProjectData project = exampleProject();
        c.change(project);
        const EngineSolveResult r = solveSolidMotor(project);
        const QString error = QString::fromUtf8(c.error);
        if (c.refused) {
            EXPECT_TRUE(refusedWith(r, error)) << c.name << ": " << r.summary.convergence.terminationReason.toStdString();
            // The prefix test lets a row give a shortened sentence; here the list of errors is
            // searched as well, so warning and error list must agree.
            EXPECT_TRUE(r.solid.errors.contains(error) || std::any_of(r.solid.errors.begin(), r.solid.errors.end(),
                                                                     [&](const QString& e) { return e.startsWith(error); }))
                << c.name;
        } else {
            // A field name alone, such as "solid.case", rules out any error that starts with it.
            EXPECT_FALSE(std::any_of(r.solid.errors.begin(), r.solid.errors.end(),
                                     [&](const QString& e) { return e.startsWith(error); }))
                << c.name;
        }
    }
}

TEST(SolidBurnMarch, EndsEarlyAtTheAttachedFlowLimitWithoutTailOff)
{
    // A three-point star's sliver burns down through the sea-level attached-flow limit.
    ProjectData project = exampleProject();
    SolidGrainSegment& s = project.solid.segments[0];
    s.port = SolidPortKind::Star;
    s.portPoints = 3;
    // The tips come within (50 − 45) / 2 = 2.5 mm of the case, while between the three points much
    // thicker propellant is left. That rest burns on with a shrinking area and falling pressure.
    s.portTipDiameterM = 0.045;
    const EngineSolveResult r = solveSolidMotor(project);
    ASSERT_EQ(r.summary.convergence.terminationReason, QStringLiteral("quasi_steady_burn_ended_at_pressure_limit"));
    const SolidGrainBurn& gb = r.solid.grainBurn;
    EXPECT_FALSE(firstWarning(r, QStringLiteral("BURN CURVE ENDS BEFORE BURNOUT — at web ")).isEmpty());
    EXPECT_TRUE(firstWarning(r, QStringLiteral("BURN CURVE ENDS BEFORE BURNOUT — ")).contains(
        QStringLiteral(" the chamber pressure falls below 0.3674 MPa, the lowest at which nozzle flow stays attached at ambient 101.3 kPa")));
    // No tail-off and no final zero point; the curve stops at the limit.
    EXPECT_FALSE(gb.transients.tailoffComputed);
    EXPECT_EQ(gb.curve.phase.back(), 0);
    const double pAtt = r.burn.curve.chamberPressurePa.back();
    const double pePc = r.performance.exitPressureRatio;
    // Pressure rise across a normal shock at the exit Mach number, 1 + 2γ / (γ + 1) · (M² − 1).
    // The limit is the chamber pressure at which such a shock in the exit plane just matches
    // ambient: 101325 Pa over a product of about 0.2758 gives the 0.3674 MPa of the warning.
    const double sE = 1 + 2 * 1.137 / 2.137 * (r.performance.exitMach * r.performance.exitMach - 1);
    EXPECT_NEAR(pAtt, 101325 / (sE * pePc), 1e-6 * pAtt);
    // The small margin takes up rounding between the final web and the last point of the curve.
    EXPECT_LT(gb.webM, gb.curve.webM.back() + 1e-12);
    // The final Kn is the one at the stopping point, and not the one a full burnout would have.
    EXPECT_EQ(gb.knFinal, gb.curve.kn.back());
    EXPECT_GT(gb.unburntPropellantKg, 0.0);
    const double burnt = r.burn.propellantMassKg - gb.unburntPropellantKg;
    EXPECT_NEAR(r.burn.deliveredIspVacS, r.burn.totalImpulseVacNS / (burnt * kStandardGravity), 1e-9);
    EXPECT_LT(std::fabs(gb.propellantMassResidual), 0.01);
}

// With ambient pressure 0 no flow limit cuts the tail-off short, and thrust in vacuum and at
// ambient are the same. The tail-off must therefore count in both impulses alike, and the motor
// class can be taken from either.
TEST(SolidBurnMarch, VacuumTailOffCountsInTheAmbientImpulse)
{
    ProjectData project = exampleProject();
    project.ambientPressurePa = 0;
    const EngineSolveResult r = solveSolidMotor(project);
    ASSERT_EQ(r.summary.convergence.terminationReason, QStringLiteral("quasi_steady_burn_complete"));
    const SolidGrainBurn& gb = r.solid.grainBurn;
    ASSERT_TRUE(gb.transients.tailoffComputed);
    // Ends as the index of the last quasi-steady point with a positive pressure. Tail-off points
    // and a zero point must not qualify, because the tail-off is taken to end at 1 % of the
    // pressure at which burning stopped.
    size_t lastBurning = 0;
    for (size_t k = 0; k < gb.curve.phase.size(); ++k)
        if (gb.curve.phase[k] == 0 && r.burn.curve.chamberPressurePa[k] > 0)
            lastBurning = k;
    EXPECT_DOUBLE_EQ(gb.transients.tailoffEndPressurePa, 0.01 * r.burn.curve.chamberPressurePa[lastBurning]);
    EXPECT_NEAR(r.burn.totalImpulseAmbientNS, r.burn.totalImpulseVacNS, 1e-12 * r.burn.totalImpulseVacNS);
    EXPECT_EQ(r.burn.motorClass, motorClassLetter(r.burn.totalImpulseVacNS));
    EXPECT_TRUE(firstWarning(r, QStringLiteral("NOZZLE EXPANSION — ")).isEmpty());
}

TEST(SolidBurnMarch, IgnitionAtTheSteadyPressureIsReachedAtOnce)
{
    ProjectData project = exampleProject();
    project.solid.ignitionAndTailoff = false;
    // Without an ignition phase the first point of the curve is the steady state at web 0.
    const double p0 = solveSolidMotor(project).burn.curve.chamberPressurePa.front();
    // One range whose lowest pressure lies within 1e-4 of the steady pressure at web 0.
    project.solid.ignitionAndTailoff = true;
    project.solid.propellant.builtInId.clear();
    // The range has to be copied before the list is replaced two lines below.
    BurnRateRange range = project.solid.propellant.burnRateRanges[2];
    // The lower bound lies 50 millionths under the steady pressure, which for 3 MPa would be 150
    // Pa. So little is left to fill that ignition counts as computed but takes no time and burns
    // no web.
    range.minPressurePa = p0 * (1 - 5e-5);
    project.solid.propellant.burnRateRanges = {range};
    const EngineSolveResult r = solveSolidMotor(project);
    ASSERT_TRUE(r.burn.valid);
    const SolidBurnTransients& t = r.solid.grainBurn.transients;
    EXPECT_TRUE(t.ignitionComputed);
    EXPECT_EQ(t.ignitionTimeS, 0.0);
    EXPECT_EQ(t.ignitionWebM, 0.0);
    EXPECT_EQ(t.ignitionRise90S, 0.0);
    EXPECT_EQ(r.solid.grainBurn.curve.phase.front(), 0);  // no filling points ahead of the burn
    EXPECT_EQ(r.burn.curve.timeS.front(), 0.0);
    // The single range must give the same steady pressure as the full set, which also shows that
    // the chosen range is the one holding it.
    EXPECT_NEAR(r.burn.curve.chamberPressurePa.front(), p0, 1e-9 * p0);
}

TEST(SolidFlowInstant, MissingGasDataLeavesItsMembersAtZero)
{
    EngineSolveResult r = solveSolidMotor(exampleProject());
    ASSERT_TRUE(r.burn.valid);
    // The flow state is worked out from the propellant stored in the result on each call, so a
    // change here shows at the next one. Pressures and Mach numbers need no temperature and stay
    // available; the gas constant needs just the molecular mass.
    r.solid.propellant->flameTemperatureK = 0;
    ASSERT_TRUE(setSolidFlowInstant(r, 3));
    EXPECT_EQ(r.summary.throat.temperatureK, 0.0);
    EXPECT_GT(r.summary.throat.gasConstantJKgK, 0.0);
    EXPECT_EQ(r.summary.throat.mach, 1.0);
    EXPECT_GT(r.summary.exit.pressurePa, 0.0);
    // Without a molecular mass there is no gas constant, and the specific heat, which is derived
    // from it, goes to zero too.
    r.solid.propellant->molecularWeightKgKmole = 0;
    ASSERT_TRUE(setSolidFlowInstant(r, 3));
    EXPECT_EQ(r.summary.exit.gasConstantJKgK, 0.0);
    EXPECT_EQ(r.summary.exit.specificHeatJKgK, 0.0);
    EXPECT_EQ(r.summary.exit.molecularWeightKgKmol, 0.0);
    // A time column shorter than the pressure column is refused, not read past its end.
    EngineSolveResult ragged = r;
    ragged.burn.curve.timeS.resize(2);
    EXPECT_FALSE(setSolidFlowInstant(ragged, 3));
    // The index is still the one from the last successful call, which the copy took over, so the
    // refusal has changed nothing.
    EXPECT_EQ(ragged.solid.operatingPoint.flowInstantIndex, 3);
}

} // namespace
} // namespace thlm
