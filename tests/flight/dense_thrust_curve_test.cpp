// A thrust curve of test-stand density flies as its coarse original does: the powered flight takes
// a step per curve interval, and neither its length nor the samples it records may stop the flight.
#include "flight/flight_solve.h"
#include "flight_fixtures.h"
#include "motors/files/motor_file_reader.h"
#include "project/motor_file_data.h"
#include "project/project_json.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using namespace thlm;
using namespace thlm::test;

namespace {

// The catalogue's C6 on the quick vehicle of the authored case that flies it.
ProjectData c6Project()
{
    QFile file(QStringLiteral(THLM_SOURCE_DIR "/validation_cases/249_motor_catalog_flight_without_grain.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return projectFromJson(QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("project")).toObject());
}

double impulseNs(const std::vector<double>& t, const std::vector<double>& f)
{
    double sum = 0.0;
    for (size_t i = 1; i < t.size(); ++i)
        sum += 0.5 * (f[i] + f[i - 1]) * (t[i] - t[i - 1]);
    return sum;
}

// The curve sampled linearly at `points` evenly spaced times over the same burn.
MotorFileData resampled(const MotorFileData& coarse, size_t points)
{
    MotorFileData dense = coarse;
    dense.timeS.clear();
    dense.thrustN.clear();
    const double burnS = coarse.timeS.back();
    size_t k = 0;
    for (size_t i = 0; i < points; ++i) {
        const double t = i + 1 == points ? burnS : burnS * double(i) / double(points - 1);
        while (k + 2 < coarse.timeS.size() && coarse.timeS[k + 1] < t)
            ++k;
        const double u = (t - coarse.timeS[k]) / (coarse.timeS[k + 1] - coarse.timeS[k]);
        dense.timeS.push_back(t);
        dense.thrustN.push_back(coarse.thrustN[k] + u * (coarse.thrustN[k + 1] - coarse.thrustN[k]));
    }
    dense.thrustN.back() = 0.0;
    return dense;
}

// The most a chord sampled every h can miss a piecewise-linear curve's area by: at each kink of
// slope change ds the chord across it cuts a triangle of at most |ds|·h²/8.
double resamplingImpulseBoundNs(const MotorFileData& coarse, double h)
{
    double kinks = 0.0;
    for (size_t i = 1; i + 1 < coarse.timeS.size(); ++i) {
        const double before = (coarse.thrustN[i] - coarse.thrustN[i - 1]) / (coarse.timeS[i] - coarse.timeS[i - 1]);
        const double after = (coarse.thrustN[i + 1] - coarse.thrustN[i]) / (coarse.timeS[i + 1] - coarse.timeS[i]);
        kinks += std::fabs(after - before);
    }
    return kinks * h * h / 8.0;
}

// Flies the C6 resampled onto `points` and compares it with the file as the catalogue gives it.
// The apogee of a short burn goes as the square of the impulse at most (no drag: h = v²/2g with
// v = I/m), so it may differ by twice the impulse's resampling bound, and by 1e-6 for the
// integration tolerance and for the propellant consumed being interpolated across other points.
void expectFliesAsTheCoarseCurve(size_t points)
{
    SCOPED_TRACE(points);
    const ProjectData coarse = c6Project();
    const MotorFileData& file = coarse.flight.motorFile;
    ASSERT_EQ(file.timeS.size(), 25u);
    const CountedFlight reference = flyCounted(coarse);
    ASSERT_TRUE(reference.flight.solved) << reference.flight.errors.join(QLatin1Char('|')).toStdString();

    ProjectData dense = coarse;
    dense.flight.motorFile = resampled(file, points);
    ASSERT_TRUE(motorFileProblems(dense.flight.motorFile).isEmpty());
    const double coarseImpulse = impulseNs(file.timeS, file.thrustN);
    const double bound = resamplingImpulseBoundNs(file, file.timeS.back() / double(points - 1)) / coarseImpulse;
    EXPECT_LE(std::fabs(impulseNs(dense.flight.motorFile.timeS, dense.flight.motorFile.thrustN) / coarseImpulse - 1.0),
              bound);

    const CountedFlight flown = flyCounted(dense);
    const FlightResult& r = flown.flight;
    ASSERT_TRUE(r.solved) << r.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(r.termination_reason, QStringLiteral("landed"));
    EXPECT_FALSE(flown.stats.budgetSpent);
    // A sample at every point of the flown curve (32 per file interval) after lift-off.
    EXPECT_GT(r.curve.time_s.size(), 32 * (points - 1) * 9 / 10);
    EXPECT_NEAR(r.apogee_m / reference.flight.apogee_m, 1.0, 2.0 * bound + 1e-6);
    EXPECT_NEAR(r.burnout_time_s, reference.flight.burnout_time_s, 1e-12);
}

}  // namespace

// 2,001 points once stopped at 60,000 samples in the powered flight, and a coast after a long
// powered flight stopped before its first step; 1,001 points always flew.
TEST(DenseThrustCurve, FliesToTheApogeeOfTheCoarseCurve)
{
    for (size_t points : {1001u, 2001u, 3001u, 10001u})
        expectFliesAsTheCoarseCurve(points);
}

// The longest curve the motor file reader accepts: several seconds of flight work, so not run by
// default.
TEST(DenseThrustCurve, DISABLED_TheLongestCurveTheReaderAcceptsFlies)
{
    expectFliesAsTheCoarseCurve(size_t(kMotorFileMaxPoints));
}
