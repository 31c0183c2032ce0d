// The exported .eng of solved motors and of hard curve shapes keeps the impulse and the peak.

#include "motors/files/motor_file_reader.h"
#include "motors/files/rasp_writer.h"
#include "motors/hybrid/hybrid_motor_solve.h"
#include "motors/solid/solid_motor_solve.h"
#include "project/project_data.h"
#include "tests/motors/hybrid/hybrid_test_projects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace thlm {
namespace {

// Feeds solved motors and formula-made thrust curves through the .eng writer with a budget of 32
// points, then checks that the thinned points and the text read back still give the impulse and
// the highest thrust. Solid motors start from the example inputs, and an edit function passed down
// through two helpers changes what a row needs. Each table row holds a function rather than a
// finished history, so a motor is solved only when a test calls it. The small-budget test solves
// the first row again with even fewer points.
ProjectData solidProject(const std::function<void(SolidMotorInputs&)>& change)
{
    ProjectData p;
    p.engineType = EngineType::Solid;
    p.solid = exampleSolidMotorInputs();
    change(p.solid);
    return p;
}

BurnHistory solvedSolid(const std::function<void(SolidMotorInputs&)>& change)
{
    return solveSolidMotor(solidProject(change)).burn;
}

// Samples a formula at even steps, so a row can have a shape that no motor has to produce. With
// closingZero false the curve stops at its last thrust, which leaves the writer to bring it down
// to zero.
BurnHistory curveOf(const std::function<double(double)>& thrust, double burnTimeS, int points, bool closingZero)
{
    BurnHistory h;
    h.valid = true;
    for (int i = 0; i < points; ++i) {
        // Dividing by points - 1 puts the last sample at burnTimeS itself and needs at least two
        // points. 2001 points over 2.0 s give steps of 2.0 / 2000 = 1 ms.
        const double t = burnTimeS * i / (points - 1);
        h.curve.timeS.push_back(t);
        h.curve.thrustVacN.push_back(thrust(t));
    }
    if (closingZero) {
        // The zero comes one step after the last sample: 2.0 * (1 + 1/2000) = 2.001 s in the spike
        // row.
        h.curve.timeS.push_back(burnTimeS * (1.0 + 1.0 / (points - 1)));
        h.curve.thrustVacN.push_back(0.0);
    }
    // Both thrust columns are equal, so the result does not depend on which of them is exported.
    h.curve.thrustAmbientN = h.curve.thrustVacN;
    return h;
}

// The reference impulse, taken from the unthinned vacuum column because the tests export with the
// ambient flag false. A curve of fewer than two points gives 0.
double trapezoidImpulse(const BurnCurve& c)
{
    double sum = 0.0;
    for (size_t k = 1; k < c.timeS.size(); ++k)
        sum += 0.5 * (c.thrustVacN[k] + c.thrustVacN[k - 1]) * (c.timeS[k] - c.timeS[k - 1]);
    return sum;
}

struct Case {
    const char* what;
    std::function<BurnHistory()> history;
};

// The first row must stay first, since the small-budget test takes it by index.
const Case kCases[] = {
    {"example KNSB BATES", [] { return solvedSolid([](SolidMotorInputs&) {}); }},
    {"BATES without ignition and tail-off", [] { return solvedSolid([](SolidMotorInputs& s) { s.ignitionAndTailoff = false; }); }},
    {"6-point star",
     [] {
         return solvedSolid([](SolidMotorInputs& in) {
             SolidGrainSegment& s = in.segments[0];
             s.outerDiameterM = 0.07;
             s.coreDiameterM = 0.012;
             s.port = SolidPortKind::Star;
             s.portPoints = 6;
             s.portTipDiameterM = 0.03;
             s.lengthM = 0.12;
             s.forwardEndBurning = s.aftEndBurning = false;
             s.count = 1;
             in.throatDiameterM = 0.011;
         });
     }},
    {"C-slot",
     [] {
         return solvedSolid([](SolidMotorInputs& in) {
             SolidGrainSegment& s = in.segments[0];
             s.port = SolidPortKind::Finocyl;
             s.portPoints = 1;
             s.finWidthM = 0.005;
             s.slotsThrough = true;
         });
     }},
    {"end burner",
     [] {
         return solvedSolid([](SolidMotorInputs& in) {
             SolidGrainSegment& s = in.segments[0];
             s.coreDiameterM = 0;
             s.count = 1;
             s.coreBurning = s.forwardEndBurning = false;
             s.lengthM = 0.02;
             in.throatDiameterM = 0.0045;
         });
     }},
    // Every length six times over: the same chamber pressure for 216 times the impulse, well past
    // the 40,960 N·s that ends the O class. The file must read back as any other.
    {"the example six times over",
     [] {
         return solvedSolid([](SolidMotorInputs& in) {
             SolidGrainSegment& s = in.segments[0];
             // Burning area and throat area both grow 36 times, so their ratio, which sets the
             // chamber pressure, stays the same, while the propellant volume grows 6 * 6 * 6 = 216
             // times.
             s.outerDiameterM *= 6.0;
             s.coreDiameterM *= 6.0;
             s.lengthM *= 6.0;
             in.throatDiameterM *= 6.0;
         });
     }},
    {"hybrid nitrous blowdown", [] { return solveHybridMotor(test::exampleHybridProject(HybridFeedMode::NitrousBlowdown)).burn; }},
    {"full thrust at once, regressive",
     [] { return curveOf([](double t) { return 900.0 * (1.0 - 0.3 * t) + 40.0 * std::sin(3.0 * t); }, 2.5, 800, true); }},
    {"abrupt end at full thrust",
     [] { return curveOf([](double t) { return 500.0 * (1.0 - std::exp(-30.0 * t)) * (1.0 + 0.1 * t * t); }, 1.5, 600, false); }},
    {"one sharp spike",
     [] {
         // At 1 ms steps only the samples at 0.299, 0.300 and 0.301 s reach 1500 N. They add about
         // 1200 N * 3 ms = 3.6 N·s to some 597 N·s, or 0.6 %, so losing the spike would break the
         // impulse limit as well as the peak.
         return curveOf([](double t) { return (std::fabs(t - 0.3) < 0.0015 ? 1500.0 : 300.0) * std::min(1.0, 50.0 * t); }, 2.0,
                        2001, true);
     }},
    {"ripple faster than the budget",
     [] { return curveOf([](double t) { return 200.0 + 60.0 * std::sin(2.0 * std::numbers::pi * 37.0 * t) * (t > 0.02); }, 2.0, 4000, true); }},
};

TEST(RaspExportFidelity, ImpulseWithinATenthOfAPercentAndPeakExact)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const BurnHistory h = c.history();
        // More than 100 samples against a budget of 32 makes sure that thinning really happens.
        ASSERT_GT(h.curve.timeS.size(), 100u);
        // The ripple row has 37 * 2 = 74 waves, more than 32 points can trace, so the impulse has
        // to hold without following each wave.
        const auto points = raspPoints(h, false, 32);
        ASSERT_FALSE(points.empty());
        EXPECT_LE(points.size(), 32u);
        const double impulse = trapezoidImpulse(h.curve);
        EXPECT_NEAR(raspImpulseNs(points), impulse, 1e-3 * impulse);
        const double peak = *std::max_element(h.curve.thrustVacN.begin(), h.curve.thrustVacN.end());
        double writtenPeak = 0.0;
        for (const QPointF& p : points)
            writtenPeak = std::max(writtenPeak, p.y());
        // Compared without tolerance: the highest sample itself must be among the points, not a
        // smoothed or rescaled value.
        EXPECT_EQ(writtenPeak, peak);

        // Our reader takes the written file back to the same points.
        RaspMotor motor;
        motor.name = QString::fromLatin1(c.what);
        // The same size and masses serve each row, whatever motor was solved, because only the
        // curve is compared.
        motor.diameterM = 0.054;
        motor.lengthM = 0.3;
        motor.propellantMassKg = 0.5;
        motor.loadedMassKg = 1.2;
        QStringList problems;
        const auto motors = readMotorFile(raspEngText(h, false, motor, 32), "eng", "x.eng", problems);
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
        ASSERT_EQ(motors.size(), 1u);
        EXPECT_TRUE(motorFileProblems(motors[0]).isEmpty()) << motorFileProblems(motors[0]).join('\n').toStdString();
        // The reader puts the implied start at 0 s in front, so it holds one point more and its
        // index runs one ahead.
        ASSERT_EQ(motors[0].timeS.size(), points.size() + 1);
        for (size_t i = 0; i < points.size(); ++i) {
            // Times are written to 0.1 ms and thrust to 0.001 N, so rounding moves a value by at
            // most half a step, 5e-5 s or 5e-4 N. The small extra leaves room for floating-point
            // error.
            EXPECT_NEAR(motors[0].timeS[i + 1], points[i].x(), 5.0001e-5) << i;
            EXPECT_NEAR(motors[0].thrustN[i + 1], points[i].y(), 5.0001e-4) << i;
        }
        EXPECT_NEAR(motorFileTotalImpulseNs(motors[0]), impulse, 1e-3 * impulse);
        // Matched by the row's text, so the two strings must be changed together or this check no
        // longer runs.
        if (QLatin1String(c.what) == QLatin1String("the example six times over"))
            EXPECT_GT(impulse, 40960.0);
    }
}

// A small budget still holds the peak, and is spent whole on a curve with no straight part.
TEST(RaspExportFidelity, SmallBudgetKeepsThePeak)
{
    const BurnHistory h = kCases[0].history();
    const double peak = *std::max_element(h.curve.thrustVacN.begin(), h.curve.thrustVacN.end());
    // Four is the smallest budget that gives a curve; with three, raspPoints returns nothing.
    for (int budget : {4, 5, 8}) {
        const auto points = raspPoints(h, false, budget);
        EXPECT_EQ(points.size(), size_t(budget));
        EXPECT_TRUE(std::any_of(points.begin(), points.end(), [&](const QPointF& p) { return p.y() == peak; })) << budget;
        // The closing zero counts towards the budget, so a budget of 4 leaves three points for the
        // thrust itself.
        EXPECT_EQ(points.back().y(), 0.0);
    }
}

}  // namespace
}  // namespace thlm
