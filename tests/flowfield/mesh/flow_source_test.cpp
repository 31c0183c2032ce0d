// The flow source of a solved project and the gate that refuses a source unfit for a flowfield.
#include "flowfield/mesh/flow_source.h"

#include "tests/flowfield/mesh/flowfield_test_cases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

// Serves two ends: in the motor cases it marks "expect the total mass flow", and in the gate cases
// it is a chamber pressure that has to be refused.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Dresses the reference liquid solve up as a motor result with a three-point burn curve. The
// instant goes only into the operating point of the motor type asked for, so a source that read
// the other motor's record would miss it. Index 1 stands for t = 1.0 s and 2.0 kg/s, index 2 for t
// = 2.5 s and 3.0 kg/s.
EngineSolveResult motorResult(EngineType type, int instant, double timeS)
{
    // A copy is needed: referenceSolve() hands out one shared const result that the other tests
    // read too.
    EngineSolveResult r = test::referenceSolve();
    r.summary.engineType = type;
    r.burn.valid = true;
    r.burn.curve.timeS = {0.0, 1.0, 2.5};
    r.burn.curve.massFlowKgS = {1.0, 2.0, 3.0};
    if (type == EngineType::Solid) {
        r.solid.operatingPoint.flowInstantIndex = instant;
        r.solid.operatingPoint.flowInstantTimeS = timeS;
    } else {
        r.hybrid.operatingPoint.flowInstantIndex = instant;
        r.hybrid.operatingPoint.flowInstantTimeS = timeS;
    }
    return r;
}

ProjectData motorProject(EngineType type)
{
    ProjectData p;
    p.engineType = type;
    // The two half angles differ so that a contour built from the wrong motor's settings shows up
    // in the comparison.
    p.solid.nozzleHalfAngleDeg = 12.0;
    p.hybrid.nozzleHalfAngleDeg = 17.0;
    return p;
}

TEST(FlowSource, LabelAndMassFlowFollowTheRecordedInstant)
{
    // One motor result and what its source has to say. The label and the mass flow depend on
    // whether the instant is a valid index into the curve, while the half angle depends on the
    // engine type alone.
    struct Case {
        EngineType type;
        int instant;
        double timeS;
        const char* label;
        double massFlow;  // NaN: the result's total mass flow
        double halfAngle;
    };
    // With three curve points the valid indices are 0 to 2. Both -1 and 3 fall outside, so those
    // rows expect the liquid label and the total mass flow, yet still the solid motor's 12 degree
    // half angle.
    const Case cases[] = {
        {EngineType::Solid, -1, 0.0, "Liquid operating point", kNaN, 12.0},
        {EngineType::Solid, 3, 3.0, "Liquid operating point", kNaN, 12.0},  // index equal to the point count
        {EngineType::Solid, 1, 1.0, "Solid motor at t = 1.000 s", 2.0, 12.0},
        {EngineType::Hybrid, 2, 2.5, "Hybrid motor at t = 2.500 s", 3.0, 17.0},
    };
    for (const Case& c : cases) {
        const EngineSolveResult r = motorResult(c.type, c.instant, c.timeS);
        const FlowSource s = flowSourceFromSolve(motorProject(c.type), r);
        EXPECT_EQ(s.label, QString::fromLatin1(c.label));
        // NaN compares unequal to everything, itself included, so the marker has to be found with
        // isnan. The equality is exact because the value is expected to be carried over, not
        // recomputed.
        EXPECT_EQ(s.massFlowKgS, std::isnan(c.massFlow) ? r.performance.totalMassFlowKgS : c.massFlow);
        EXPECT_EQ(s.contour.contourKind, 0);
        EXPECT_EQ(s.contour.nozzleHalfAngleDeg, c.halfAngle);
        // A motor nozzle is taken as a cone (kind 0), whose wall leaves the exit at the same angle
        // it has all along, so both angles carry the half angle.
        EXPECT_EQ(s.contour.exitAngleDeg, c.halfAngle);
        EXPECT_EQ(s.contour.throatDiameterM, r.geometry.throatDiameterM);
    }
}

// Builds the source twice from one result, before and after a coupled-thermo record is added, so
// that any difference comes from the edits in between.
TEST(FlowSource, LiquidSourceCopiesStatesAndReadsTheBackendActuallyUsed)
{
    EngineSolveResult r = test::referenceSolve();
    const FlowSource plain = flowSourceFromSolve(ProjectData(), r);
    EXPECT_EQ(plain.label, QStringLiteral("Liquid operating point"));
    EXPECT_EQ(plain.chamber.pressurePa, r.summary.chamber.pressurePa);
    EXPECT_EQ(plain.exit.mach, r.summary.exit.mach);
    EXPECT_EQ(plain.throatAreaM2, r.geometry.throatAreaM2);
    EXPECT_EQ(plain.thermoBackend, r.summary.thermoBackend);
    EXPECT_EQ(plain.contour.contourKind, static_cast<int>(ProjectData().nozzleContourType));

    // Once the coupled record is marked as reported, the backend it names takes the place of the
    // one in the summary.
    r.summary.coupledThermo.reported = true;
    r.summary.coupledThermo.thermoBackendUsed = QStringLiteral("used backend");
    r.summary.convergence.converged = false;
    r.summary.convergence.terminationReason = QStringLiteral("fixed_mode");
    const FlowSource coupled = flowSourceFromSolve(ProjectData(), r);
    EXPECT_EQ(coupled.thermoBackend, QStringLiteral("used backend"));
    EXPECT_TRUE(coupled.converged);  // a fixed-mode solve counts as converged

    // A default source starts as not converged, so one that was never filled in cannot pass for a
    // solved one.
    EXPECT_EQ(FlowSource().contour.contourKind, 1);
    EXPECT_FALSE(FlowSource().converged);
}

// Each row starts from a source the gate accepts, spoils it, and checks how the refusal begins.
// Rows with more than one defect pin the order of the checks: pressure speaks before gamma, throat
// area and contour, and the contour speaks before convergence.
TEST(FlowfieldGate, ChecksRunInOrderAndTheFirstFailureSpeaks)
{
    const NozzleContourSpec spec = test::conicalSpec(10.0);
    const EngineProfile profile = buildEngineProfile(spec);
    EngineProfile badProfile;
    badProfile.valid = false;
    // The gate quotes this text in brackets after its own sentence about the contour, as the
    // "contour before convergence" row expects.
    badProfile.messages = {QStringLiteral("Geometry is non-physical.")};

    struct Case {
        const char* what;
        // A plain function pointer is enough because none of the lambdas in the table captures
        // anything.
        void (*edit)(FlowSource&);
        bool badContour;
        const char* start;
    };
    // In the area row the contour throat is pi/4 x 0.1^2 m^2 = 7853.98 mm^2 and the solved one
    // 1.0101 times that, 7933.31 mm^2. The difference of 79.33 over the contour's 7853.98 gives
    // the 1.01% in the message. The termination reason is printed with a space for its underscore.
    const Case cases[] = {
        {"all bad, pressure first", [](FlowSource& s) { s.chamber.pressurePa = kNaN; s.chamber.gamma = 1.0; s.throatAreaM2 = 0; },
         true, "Chamber pressure is unavailable"},
        {"temperature", [](FlowSource& s) { s.chamber.temperatureK = -1.0; }, false, "Chamber temperature is unavailable"},
        {"gamma", [](FlowSource& s) { s.chamber.gamma = 1.0; }, false, "Specific-heat ratio gamma"},
        {"gas constant", [](FlowSource& s) { s.chamber.gasConstantJKgK = INFINITY; }, false, "Specific gas constant R"},
        {"throat area", [](FlowSource& s) { s.throatAreaM2 = 0.0; }, false, "Throat area is unavailable"},
        {"contour before convergence", [](FlowSource& s) { s.converged = false; }, true,
         "The nozzle contour is invalid; flowfield generation is blocked. (Geometry is non-physical.)"},
        {"not converged", [](FlowSource& s) { s.converged = false; s.terminationReason = QStringLiteral("max_iterations"); },
         false,
         "The source solve did not converge (termination reason: max iterations); the result is a non-converged "
         "preliminary estimate. Flowfield generation is blocked until the solve converges."},
        {"not converged, no reason", [](FlowSource& s) { s.converged = false; s.terminationReason.clear(); }, false,
         "The source solve did not converge (the result is tagged non-converged);"},
        {"area mismatch", [](FlowSource& s) { s.throatAreaM2 *= 1.0101; }, false,
         "Solved throat area (7933.31 mm^2) and the nozzle-contour throat area (7853.98 mm^2) disagree by 1.01%;"},
    };
    for (const Case& c : cases) {
        // Built afresh for each row, so that no edit leaks into the next.
        FlowSource source = test::chamberOnlySource(spec, 1.2);
        c.edit(source);
        const FlowfieldInputCheck check = validateFlowfieldInputs(source, c.badContour ? badProfile : profile);
        EXPECT_FALSE(check.ok) << c.what;
        // Only the start is compared, which leaves the rest of a long message free to change.
        EXPECT_TRUE(check.message.startsWith(QString::fromLatin1(c.start))) << c.what << ": " << check.message.toStdString();
    }
}

TEST(FlowfieldGate, OnePercentMismatchPassesAndBothOverloadsAgree)
{
    const NozzleContourSpec spec = test::conicalSpec(10.0);
    const EngineProfile profile = buildEngineProfile(spec);
    FlowSource source = test::chamberOnlySource(spec, 1.2);
    // The factor 1.01 has to pass while 1.0101 is refused in the test above, which brackets the
    // limit tightly at one per cent.
    source.throatAreaM2 *= 1.01;
    const FlowfieldInputCheck check = validateFlowfieldInputs(source, profile);
    EXPECT_TRUE(check.ok) << check.message.toStdString();
    EXPECT_TRUE(check.message.isEmpty());

    EngineSolveResult r = test::referenceSolve();
    const EngineProfile reference = test::referenceProfile();
    EXPECT_TRUE(validateFlowfieldInputs(r, reference).ok);
    EXPECT_TRUE(validateFlowfieldInputs(flowSourceFromSolve(ProjectData(), r), reference).ok);
    r.summary.convergence.converged = false;
    r.summary.convergence.terminationReason = QStringLiteral("max_iterations");
    // The overload that takes a solve result has to give the same words as building the source
    // first and checking that, so the two cannot drift apart.
    EXPECT_EQ(validateFlowfieldInputs(r, reference).message,
              validateFlowfieldInputs(flowSourceFromSolve(ProjectData(), r), reference).message);
}

}  // namespace
}  // namespace thlm
