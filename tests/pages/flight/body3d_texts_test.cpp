// The texts and preset mesh of one 3-D solve.
#include "pages/flight/body3d_texts.h"

#include "aero3d/aero3d_mesh.h"
#include "aero3d/flow_result.h"
#include "project/solve_result.h"
#include "project/units.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

// Checks the wording and figures one 3-D solve shows: elapsed time, model names, progress and
// outcome, moments, pitch rate and the jet sentence, along with the preset meshes and the motor
// thrust quoted beside the jet. The functions are called directly with hand-made inputs, so
// neither a window nor a solver is needed. Most texts are compared in full or by their start and
// end, so a change of wording in the code has to be made here as well. The jet test also sets the
// shared unit system, which outlives it.
TEST(Body3dTexts, ElapsedTimeIsMinutesAndSecondsWithoutWrappingTheHour)
{
    // The input is in milliseconds: 3725000 is 3725 s, or 62 min 5 s, and the minutes run on past
    // 59. A part of a second is dropped, not rounded, so 999 shows as zero.
    EXPECT_EQ(formatElapsedMinutesSeconds(75000), QStringLiteral("01:15"));
    EXPECT_EQ(formatElapsedMinutesSeconds(3725000), QStringLiteral("62:05"));
    EXPECT_EQ(formatElapsedMinutesSeconds(999), QStringLiteral("00:00"));
}

TEST(Body3dTexts, ModelNames)
{
    EXPECT_EQ(body3dModelName(0), QStringLiteral("inviscid Euler"));
    EXPECT_EQ(body3dModelName(1), QStringLiteral("laminar Navier-Stokes"));
    EXPECT_EQ(body3dModelName(2), QStringLiteral("turbulent Navier-Stokes (Spalart-Allmaras)"));
    // An index outside the three models falls back to the inviscid name.
    EXPECT_EQ(body3dModelName(7), QStringLiteral("inviscid Euler"));
}

TEST(Body3dTexts, PresetsScaleTheStandardMesh)
{
    const aero3d::MeshSettings coarse = body3dPresetMeshSettings(0.5, false);
    // Half scale gives 120 columns and the double scale below gives 480, so the counts grow in
    // proportion to the scale.
    EXPECT_EQ(coarse.bodyColumns, 120);
    EXPECT_EQ(coarse.aheadColumns, 20);
    EXPECT_EQ(coarse.wakeColumns, 30);
    EXPECT_EQ(coarse.radialCells, 50);
    EXPECT_EQ(coarse.finSpanCells, 8);
    EXPECT_EQ(coarse.wakeRadialCells, 12);
    EXPECT_EQ(coarse.azimuthalCells, 16);
    EXPECT_TRUE(coarse.sting);
    EXPECT_EQ(coarse.firstCellM, 0.0);
    const aero3d::MeshSettings veryFine = body3dPresetMeshSettings(2.0, true);
    EXPECT_EQ(veryFine.bodyColumns, 480);
    EXPECT_FALSE(veryFine.sting);
    EXPECT_DOUBLE_EQ(veryFine.firstCellM, 2e-5);
    // "Very fine" on the default vehicle is far beyond a desktop's memory: the guard refuses it.
    const aero3d::MeshCounts counts = aero3d::meshCountsFor(veryFine);
    // The count comes from the settings alone, so a mesh of this size is never built here.
    EXPECT_GT(counts.cells, 5000000);
}

TEST(Body3dTexts, ProgressAndOutcome)
{
    // At iteration 0 there is no update to quote yet, so the text names the reporting interval
    // instead of the RMS line.
    EXPECT_EQ(body3dProgressText(QStringLiteral("Solving"), 6000, 0, 0.0, 1e-6, 75000, true),
              QStringLiteral("Solving\nIteration 0 of at most 6000 (the solver reports every 25)\nElapsed 01:15\n"
                             "Cancelling: the solver stops at its next report."));
    EXPECT_EQ(body3dProgressText(QStringLiteral("Solving"), 6000, 50, 3.2e-4, 1e-6, 1000, false),
              QStringLiteral("Solving\nIteration 50 of at most 6000\nUpdate RMS 0.00032, tolerance 1e-06\nElapsed 00:01"));
    EXPECT_EQ(body3dOutcomeText(false, 10, 10, 0.02, 1e-6, QStringLiteral("00:03")),
              QStringLiteral("NOT CONVERGED: stopped after 10 iterations (limit 10) with update RMS 0.02 against the "
                             "tolerance 1e-06, in 00:03. The coefficients are those of the last iteration."));
}

TEST(Body3dTexts, MomentsInNewtonMetresOrPoundFeet)
{
    // One lbf·ft is 1.3558179483314003 N·m exactly (0.3048 m × 4.4482216152605 N).
    const struct {
        bool si;
        double newtonMetres;
        // Four significant digits without trailing zeros: 12345.678 becomes 1.235e+04, and -13.558
        // N·m divided by 1.3558 reads -10.
        const char* text;
    } cases[] = {
        {true, -2.5, "-2.5 N\u00b7m"},
        {true, 12345.678, "1.235e+04 N\u00b7m"},
        {false, 1.3558179483314003, "1 lbf\u00b7ft"},
        {false, -13.558179483314003, "-10 lbf\u00b7ft"},
    };
    // The middle dot takes more than one byte in UTF-8, so the expected text is decoded as such
    // before comparing.
    for (const auto& c : cases)
        EXPECT_EQ(momentText(c.si, c.newtonMetres), QString::fromUtf8(c.text)) << c.newtonMetres;
}

TEST(Body3dTexts, APitchRateIsNamedInDegreesPerSecondAndNoRateSaysNothing)
{
    // A zero rate gives an empty string and any other text starts with a space, so the result can
    // be appended to a sentence as it is.
    EXPECT_TRUE(body3dPitchRateText(0.0).isEmpty());
    EXPECT_EQ(body3dPitchRateText(50.0 * 3.14159265358979323846 / 180.0),
              QStringLiteral(" Pitching at 50.0\u00b0/s, nose up positive, about the centre of gravity at lift-off: "
                             "C_m includes the pitch damping."));
    // -0.5 rad/s times 180/pi is -28.65, shown with one decimal and its sign kept.
    EXPECT_TRUE(body3dPitchRateText(-0.5).contains(QStringLiteral("-28.6\u00b0/s")));
}

TEST(Body3dTexts, TheJetSentenceQuotesTheSolversFiguresAndTheMotorsThrust)
{
    // The unit system is shared state, so it is set here and not taken from whatever ran before.
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    aero3d::FlowResult r;
    // The jet is still off in this result, so nothing is said although a motor thrust is passed.
    EXPECT_TRUE(body3dJetText(r, 100.0).isEmpty());
    r.jetOn = true;
    // The inputs carry more digits than the text shows: gamma is cut to three decimals, R to one,
    // and the mass flows to four significant digits.
    r.jetGamma = 1.1372;
    r.jetGasConstant = 321.44;
    r.jetMassFlowKgS = 0.123456;
    r.jetThrustN = 250.0;
    r.exhaustOutflowKgS = 0.0987654;
    const QString text = body3dJetText(r, 240.0);
    EXPECT_TRUE(text.startsWith(QStringLiteral(" Motor jet, the nozzle's ideal exit flow (exhaust gamma 1.137, R 321.4 "
                                               "J/(kg\u00b7K)): 0.1235 kg/s through the exit and ")))
        << text.toStdString();
    // The solver's 250 N and the motor's 240 N differ, so swapping the two would fail.
    EXPECT_TRUE(text.contains(formatForce(250.0) + QStringLiteral(" of ideal thrust there at this air's pressure (the "
                                                                  "motor model gives ") +
                              formatForce(240.0)));
    EXPECT_TRUE(text.contains(QStringLiteral("; 0.09877 kg/s of exhaust out of the domain.")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("the 3-D view has both.")));
}

TEST(Body3dTexts, TheMotorsThrustIsTheBurnCurvesAtTheFlowInstantElseTheResults)
{
    EngineSolveResult solid;
    solid.summary.engineType = EngineType::Solid;
    solid.burn.curve.thrustAmbientN = {0.0, 310.0, 290.0};
    // This value is not on the curve, so 330 can only come from the fallback.
    solid.performance.thrustAmbientN = 330.0;
    // A copy with the same curve: only the engine type differs, and it decides which of the two
    // indices is read.
    EngineSolveResult hybrid = solid;
    hybrid.summary.engineType = EngineType::Hybrid;
    const struct {
        EngineSolveResult* result;
        int solidIndex;
        int hybridIndex;
        double thrust;
    } cases[] = {
        {&solid, 2, 0, 290.0}, {&solid, 3, 0, 330.0}, {&solid, -1, 1, 330.0},
        {&hybrid, 2, 1, 310.0}, {&hybrid, 0, -1, 330.0},
    };
    // Both indices are written each time because the cases share the two results. Solid with 2 and
    // 0 reads curve entry 2, 290 N; index 3 is one past the end and -1 is no instant, so both give
    // 330 N, even where the other engine's index would be valid.
    for (const auto& c : cases) {
        c.result->solid.operatingPoint.flowInstantIndex = c.solidIndex;
        c.result->hybrid.operatingPoint.flowInstantIndex = c.hybridIndex;
        EXPECT_DOUBLE_EQ(motorThrustAtFlowInstantN(*c.result), c.thrust) << c.solidIndex << " " << c.hybridIndex;
    }
}

}  // namespace
}  // namespace thlm
