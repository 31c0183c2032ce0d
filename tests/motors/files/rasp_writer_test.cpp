#include "motors/files/motor_file_reader.h"
#include "motors/files/rasp_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

BurnHistory history(const std::vector<double>& t, const std::vector<double>& f)
{
    BurnHistory h;
    h.valid = true;
    h.curve.timeS = t;
    h.curve.thrustVacN = f;
    h.curve.thrustAmbientN = f;
    for (double& v : h.curve.thrustAmbientN)
        v *= 0.9;
    return h;
}

// Ramp up over 20 points, plateau, ramp down, then 10 points of zero thrust after burnout.
BurnHistory trapezoidHistory()
{
    std::vector<double> t, f;
    for (int i = 0; i < 200; ++i) {
        t.push_back(i * 0.01);
        double thrust = 0.0;
        if (i <= 20)
            thrust = 100.0 * i / 20.0;
        else if (i <= 150)
            thrust = 100.0;
        else if (i <= 190)
            thrust = 100.0 * (190 - i) / 40.0;
        f.push_back(thrust);
    }
    return history(t, f);
}

TEST(RaspPoints, NothingToWrite)
{
    EXPECT_TRUE(raspPoints(trapezoidHistory(), false, 3).empty());
    EXPECT_TRUE(raspPoints(history({0, 1, 2}, {0, 0, 0}), false, 32).empty());
    EXPECT_TRUE(raspPoints(history({0}, {5}), false, 32).empty());
    EXPECT_TRUE(raspPoints(BurnHistory{}, false, 32).empty());
    EXPECT_TRUE(raspEngText(BurnHistory{}, false, RaspMotor{}, 32).isEmpty());
}

TEST(RaspPoints, FullThrustStartRisesWithinOneWrittenStep)
{
    // A straight fall needs no point between its ends; the rise from the implied start takes one
    // written time step, and so does the drop after an abrupt end.
    const BurnHistory h = history({0, 1, 2}, {50, 30, 10});
    const auto p = raspPoints(h, false, 4);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_DOUBLE_EQ(p[0].x(), 1e-4);
    EXPECT_DOUBLE_EQ(p[0].y(), 50.0);
    EXPECT_DOUBLE_EQ(p[1].x(), 2.0);
    EXPECT_DOUBLE_EQ(p[1].y(), 10.0);
    EXPECT_DOUBLE_EQ(p[2].x(), 2.0001);
    EXPECT_DOUBLE_EQ(p[2].y(), 0.0);
    EXPECT_DOUBLE_EQ(raspPoints(h, true, 4)[0].y(), 45.0);  // the ambient column
    // A huge budget is held to what the reader takes back.
    const QString text = raspEngText(h, false, RaspMotor{}, std::numeric_limits<int>::max());
    QStringList problems;
    const auto motors = readMotorFile(text, "eng", "big.eng", problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    ASSERT_EQ(motors.size(), 1u);
    EXPECT_LE(motors[0].timeS.size(), size_t(kMotorFileMaxPoints));
    EXPECT_DOUBLE_EQ(motors[0].thrustN.back(), 0.0);
}

TEST(RaspPoints, ThinningKeepsCornersAndBurnout)
{
    const auto p = raspPoints(trapezoidHistory(), false, 32);
    ASSERT_LE(p.size(), 32u);
    auto has = [&](double t, double f) {
        for (const QPointF& q : p)
            if (std::fabs(q.x() - t) < 1e-12 && std::fabs(q.y() - f) < 1e-9)
                return true;
        return false;
    };
    EXPECT_TRUE(has(0.20, 100.0));
    EXPECT_TRUE(has(1.50, 100.0));
    EXPECT_TRUE(has(1.89, 2.5));
    EXPECT_DOUBLE_EQ(p.back().x(), 1.90);  // the history's own zero point after the last thrust
    EXPECT_DOUBLE_EQ(p.back().y(), 0.0);
    EXPECT_GT(p.front().x(), 0.0);  // the implied 0 s start is not listed
    // Straight pieces between corners: the impulse is kept exactly.
    const double exact = 0.5 * 0.2 * 100 + 1.3 * 100 + 0.5 * 0.4 * 100;
    EXPECT_NEAR(raspImpulseNs(p), exact, 1e-9);
}

TEST(RaspEngText, HeaderAndRoundTrip)
{
    RaspMotor motor;
    motor.name = "K 550 test";
    motor.maker = "Home Built";
    motor.diameterM = 0.054;
    motor.lengthM = 0.4025;
    motor.propellantMassKg = 0.9;
    motor.loadedMassKg = 1.75;
    motor.comments = {"solved motor", "two\nlines"};
    const BurnHistory h = trapezoidHistory();
    const QString text = raspEngText(h, false, motor, 32);
    EXPECT_TRUE(text.startsWith("; solved motor\n; two\n; lines\nK550test 54.0 402.5 P 0.9000 1.7500 HomeBuilt\n   "))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(";\n"));

    QStringList problems;
    const auto motors = readMotorFile(text, "eng", "k.eng", problems);
    ASSERT_EQ(motors.size(), 1u);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    const MotorFileData& back = motors[0];
    EXPECT_TRUE(motorFileProblems(back).isEmpty()) << motorFileProblems(back).join('\n').toStdString();
    EXPECT_DOUBLE_EQ(back.diameterM, 0.054);
    EXPECT_DOUBLE_EQ(back.lengthM, 0.4025);
    EXPECT_DOUBLE_EQ(back.propellantMassKg, 0.9);
    EXPECT_DOUBLE_EQ(back.loadedMassKg, 1.75);
    const auto points = raspPoints(h, false, 32);
    ASSERT_EQ(back.timeS.size(), points.size() + 1);
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(back.timeS[i + 1], points[i].x(), 5e-5);
        EXPECT_NEAR(back.thrustN[i + 1], points[i].y(), 5e-4);
    }
    EXPECT_NEAR(motorFileTotalImpulseNs(back), raspImpulseNs(points), 0.01);
}

TEST(RaspEngText, NamesMakersAndBadValues)
{
    const BurnHistory h = history({0, 1, 2}, {50, 30, 10});
    RaspMotor motor;
    motor.name = "   ";
    EXPECT_TRUE(raspEngText(h, false, motor, 8).startsWith("Motor 0.0 0.0 P 0.0000 0.0000 Custom\n"));
    // An empty maker would leave a six-field header that no reader takes; a ";" would start a comment.
    motor.maker.clear();
    motor.name = ";K 550";
    const QString text0 = raspEngText(h, false, motor, 8);
    EXPECT_TRUE(text0.startsWith("K550 0.0 0.0 P 0.0000 0.0000 Custom\n")) << text0.toStdString();
    QStringList problems;
    EXPECT_EQ(readMotorFile(text0, "eng", "m.eng", problems).size(), 1u);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();

    motor.maker = "X";
    motor.diameterM = std::numeric_limits<double>::quiet_NaN();
    BurnHistory spiky = h;
    spiky.curve.thrustVacN[1] = std::numeric_limits<double>::infinity();
    const QString text = raspEngText(spiky, false, motor, 8);
    EXPECT_FALSE(text.contains("nan", Qt::CaseInsensitive));
    EXPECT_FALSE(text.contains("inf", Qt::CaseInsensitive));
}

// Histories whose written curve would end early or go back in time when read: a zero-thrust stretch
// before ignition, a dip to nothing, thrust too small for three decimals, points closer than 0.1 ms.
TEST(RaspEngText, WrittenCurvesReadBackWhole)
{
    struct Case {
        const char* what;
        std::vector<double> t, f;
    };
    const Case cases[] = {
        {"zero before ignition", {0, 0.29, 0.3, 0.99, 1.0}, {0, 0, 100, 100, 0}},
        {"dip to zero", {0, 0.1, 0.5, 0.6, 0.7, 1.0, 1.1}, {0, 80, 80, 0, 80, 80, 0}},
        {"thrust below the written digits", {0, 0.2, 0.5, 0.8, 1.0}, {0, 0.0003, 50, 0.0002, 0}},
        {"points 20 us apart", {0, 0.1, 0.50002, 0.50004, 1.0, 1.0}, {0, 100, 100, 50, 50, 0}},
        {"burnout 20 us after the last thrust", {0, 0.5, 1.0, 1.00002}, {0, 100, 100, 0}},
    };
    for (const Case& c : cases) {
        RaspMotor motor;
        motor.diameterM = 0.05;
        motor.lengthM = 0.2;
        motor.propellantMassKg = 0.5;
        motor.loadedMassKg = 1.0;
        const BurnHistory h = history(c.t, c.f);
        const auto points = raspPoints(h, false, 32);
        QStringList problems;
        const auto motors = readMotorFile(raspEngText(h, false, motor, 32), "eng", "x.eng", problems);
        EXPECT_TRUE(problems.isEmpty()) << c.what << ": " << problems.join('\n').toStdString();
        ASSERT_EQ(motors.size(), 1u) << c.what;
        EXPECT_TRUE(motorFileProblems(motors[0]).isEmpty())
            << c.what << ": " << motorFileProblems(motors[0]).join('\n').toStdString();
        EXPECT_EQ(motors[0].timeS.size(), points.size() + 1) << c.what;
        // Nothing of the curve is lost: the impulse read back is the history's within the thinning.
        double impulse = 0.0;
        for (size_t k = 1; k < c.t.size(); ++k)
            impulse += 0.5 * (c.f[k] + c.f[k - 1]) * (c.t[k] - c.t[k - 1]);
        EXPECT_NEAR(motorFileTotalImpulseNs(motors[0]), impulse, 0.01 * impulse + 0.01) << c.what;
    }
}

}  // namespace
}  // namespace thlm
