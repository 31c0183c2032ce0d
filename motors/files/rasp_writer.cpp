#include "motors/files/rasp_writer.h"

#include "motors/files/motor_file_reader.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {
namespace {

// Thrust with non-finite values read as no thrust, so that one bad point cannot write "nan" into
// a file that other programs must read.
std::vector<double> usableThrust(const BurnHistory& history, bool ambient, size_t n)
{
    const std::vector<double>& column = ambient ? history.curve.thrustAmbientN : history.curve.thrustVacN;
    std::vector<double> thrust(column.begin(), column.begin() + qsizetype(n));
    for (double& f : thrust)
        if (!std::isfinite(f))
            f = 0.0;
    return thrust;
}

double thrustAt(const std::vector<double>& time, const std::vector<double>& thrust, size_t n, double t)
{
    // First history time above t, by bisection.
    const auto it = std::upper_bound(time.begin(), time.begin() + qsizetype(n), t);
    size_t k = size_t(it - time.begin());
    k = std::clamp<size_t>(k, 1, n - 1);
    const double t0 = time[k - 1];
    const double t1 = time[k];
    if (t1 > t0)
        return thrust[k - 1] + (thrust[k] - thrust[k - 1]) * (t - t0) / (t1 - t0);
    return thrust[k];
}

// Douglas–Peucker marks on normalised points; returns how many points are kept.
int markKept(const std::vector<double>& x, const std::vector<double>& y, double tolerance, std::vector<char>& kept)
{
    const size_t n = x.size();
    std::fill(kept.begin(), kept.end(), 0);
    kept[0] = kept[n - 1] = 1;
    int count = n > 1 ? 2 : 1;
    std::vector<std::pair<size_t, size_t>> spans = {{0, n - 1}};
    while (!spans.empty()) {
        const auto [a, b] = spans.back();
        spans.pop_back();
        if (b <= a + 1)
            continue;
        const double dx = x[b] - x[a];
        const double dy = y[b] - y[a];
        const double chord = std::hypot(dx, dy);
        double best = -1.0;
        size_t bestIndex = a;
        for (size_t i = a + 1; i < b; ++i) {
            const double d = chord > 0.0 ? std::fabs((x[i] - x[a]) * dy - (y[i] - y[a]) * dx) / chord
                                         : std::hypot(x[i] - x[a], y[i] - y[a]);
            if (d > best) {
                best = d;
                bestIndex = i;
            }
        }
        if (best > tolerance) {
            kept[bestIndex] = 1;
            ++count;
            // The right span is pushed first so that the left one is divided first.
            spans.push_back({bestIndex, b});
            spans.push_back({a, bestIndex});
        }
    }
    return count;
}

QString headerWord(const QString& text, const QString& fallback)
{
    return raspHeaderWord(text, fallback);
}

QString writtenTime(double t)
{
    return QString::number(t, 'f', 4);
}

void keepReadable(std::vector<QPointF>& points)
{
    keepRaspReadable(points, writtenTime);
}

// Header numbers: a value that is not finite is written as 0, which the reader takes as a number
// and the record's checks then name, instead of a "nan" that ends the file for other programs.
QString fixed(double value, int decimals)
{
    return QString::number(std::isfinite(value) ? value : 0.0, 'f', decimals);
}

}  // namespace

QString raspHeaderWord(const QString& text, const QString& fallback)
{
    static const QRegularExpression breaking(QStringLiteral("[\\s;]"));
    QString out = text;
    out.remove(breaking);
    return out.isEmpty() ? fallback : out;
}

std::vector<RaspRepair> keepRaspReadable(std::vector<QPointF>& points, QString (*timeText)(double))
{
    std::vector<RaspRepair> repairs;
    double lastWritten = -std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < points.size(); ++i) {
        QPointF& p = points[i];
        if (!(timeText(p.x()).toDouble() > lastWritten)) {
            repairs.push_back({RaspRepair::Kind::TimeMoved, i, p.x(), lastWritten + kRaspTimeStepS});
            p.setX(lastWritten + kRaspTimeStepS);
        }
        lastWritten = timeText(p.x()).toDouble();
        if (i + 1 < points.size() && p.y() < kRaspSmallestThrustN) {
            repairs.push_back({RaspRepair::Kind::ThrustRaised, i, p.y(), kRaspSmallestThrustN});
            p.setY(kRaspSmallestThrustN);
        }
    }
    return repairs;
}

std::vector<QPointF> raspPoints(const BurnHistory& history, bool ambient, int maxPoints)
{
    const std::vector<double>& time = history.curve.timeS;
    const size_t total = std::min(time.size(),
                                  (ambient ? history.curve.thrustAmbientN : history.curve.thrustVacN).size());
    if (total == 0 || maxPoints <= 3)
        return {};
    // Never more points than the reader takes back (it counts the implied start too), whatever
    // budget the caller passes.
    maxPoints = std::min(maxPoints, kMotorFileMaxPoints - 1);
    const std::vector<double> thrust = usableThrust(history, ambient, total);
    size_t last = total;
    for (size_t i = total; i-- > 0;) {
        if (thrust[i] > 0.0) {
            last = i;
            break;
        }
    }
    if (last == total)
        return {};
    const size_t n = last + 1;
    const double burnTime = time[last];
    if (n == 1 || !(burnTime > 0.0) || !std::isfinite(burnTime))
        return {};

    std::vector<QPointF> points;
    if (thrust[0] > 0.0) {
        const double first = 0.002 * burnTime;
        points.emplace_back(first, thrust[0]);
        for (int i = 1; i <= maxPoints - 3; ++i) {
            const double t = burnTime * i / (maxPoints - 2);
            if (t > first)
                points.emplace_back(t, thrustAt(time, thrust, n, t));
        }
        points.emplace_back(burnTime, thrust[last]);
        points.emplace_back(1.002 * burnTime, 0.0);
        keepReadable(points);
        return points;
    }

    const double peak = *std::max_element(thrust.begin(), thrust.begin() + qsizetype(n));
    std::vector<double> x(n), y(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = time[i] / burnTime;
        y[i] = thrust[i] / peak;
    }
    std::vector<char> kept(n, 0);
    for (double tolerance = 1e-6;; tolerance *= 2.0) {
        if (markKept(x, y, tolerance, kept) <= maxPoints)
            break;
    }
    for (size_t i = 1; i < n; ++i)
        if (kept[i])
            points.emplace_back(time[i], thrust[i]);
    const bool followingPoint = n < total && time[n] > burnTime && std::isfinite(time[n]);
    points.emplace_back(followingPoint ? time[n] : 1.002 * burnTime, 0.0);
    keepReadable(points);
    return points;
}

double raspImpulseNs(const std::vector<QPointF>& points)
{
    double impulse = 0.0;
    QPointF previous(0.0, 0.0);
    for (const QPointF& p : points) {
        impulse += (p.y() + previous.y()) / 2.0 * (p.x() - previous.x());
        previous = p;
    }
    return impulse;
}

QString raspEngText(const BurnHistory& history, bool ambient, const RaspMotor& motor, int maxPoints)
{
    const std::vector<QPointF> points = raspPoints(history, ambient, maxPoints);
    if (points.empty())
        return {};
    QString text;
    for (const QString& comment : motor.comments) {
        // A line break inside a comment would start a line that is not a comment.
        for (const QString& line : comment.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
            text += QStringLiteral("; ") + line + QLatin1Char('\n');
    }
    // An empty maker would leave a header of six fields, which readers refuse.
    text += QStringLiteral("%1 %2 %3 P %4 %5 %6\n")
                .arg(headerWord(motor.name, QStringLiteral("Motor")), fixed(motor.diameterM * 1000.0, 1),
                     fixed(motor.lengthM * 1000.0, 1), fixed(motor.propellantMassKg, 4), fixed(motor.loadedMassKg, 4),
                     headerWord(motor.maker, QStringLiteral("Custom")));
    text.reserve(text.size() + qsizetype(points.size()) * 24);
    for (const QPointF& p : points) {
        text += QLatin1String("   ");
        text += writtenTime(p.x());
        text += QLatin1Char(' ');
        text += QString::number(p.y(), 'f', 3);
        text += QLatin1Char('\n');
    }
    text += QStringLiteral(";\n");
    return text;
}

}  // namespace thlm
