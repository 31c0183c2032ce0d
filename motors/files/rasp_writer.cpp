#include "motors/files/rasp_writer.h"

#include "motors/files/motor_file_reader.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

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

// One written time step: times are written with four decimals.
constexpr double kWrittenTimeStepS = kRaspTimeStepS;

// The deviation below which a point adds nothing to the thinned curve (normalised units).
constexpr double kNegligibleDeviation = 1e-6;

// The curve the file stands for, from the zero-thrust start the format implies to the last
// positive thrust. A history that starts with thrust gets that implied start in front of it.
struct WrittenCurve {
    std::vector<double> timeS;
    std::vector<double> thrustN;
    size_t peak = 0;  // index of the first largest thrust
};

WrittenCurve writtenCurve(const std::vector<double>& time, const std::vector<double>& thrust, size_t n)
{
    WrittenCurve c;
    c.timeS.reserve(n + 1);
    c.thrustN.reserve(n + 1);
    if (thrust[0] > 0.0) {
        c.timeS.push_back(std::min(0.0, time[0]));
        c.thrustN.push_back(0.0);
    }
    c.timeS.insert(c.timeS.end(), time.begin(), time.begin() + qsizetype(n));
    c.thrustN.insert(c.thrustN.end(), thrust.begin(), thrust.begin() + qsizetype(n));
    c.peak = size_t(std::max_element(c.thrustN.begin(), c.thrustN.end()) - c.thrustN.begin());
    return c;
}

// A span between two kept points and the inner point that lies farthest from their chord.
struct Span {
    size_t a = 0;
    size_t b = 0;
    size_t farthest = 0;
    double deviation = -1.0;
};

Span measuredSpan(const std::vector<double>& x, const std::vector<double>& y, size_t a, size_t b)
{
    Span s{a, b, a, -1.0};
    const double dx = x[b] - x[a];
    const double dy = y[b] - y[a];
    const double chord = std::hypot(dx, dy);
    for (size_t i = a + 1; i < b; ++i) {
        const double d = chord > 0.0 ? std::fabs((x[i] - x[a]) * dy - (y[i] - y[a]) * dx) / chord
                                     : std::hypot(x[i] - x[a], y[i] - y[a]);
        if (d > s.deviation) {
            s.deviation = d;
            s.farthest = i;
        }
    }
    return s;
}

// Douglas–Peucker thinning on normalised points, refined span by span in order of deviation until
// the budget is spent or what is left lies on the chords. The first, the peak and the last point are
// always kept. Returns the kept indices in order.
std::vector<size_t> keptIndices(const WrittenCurve& c, int budget)
{
    const size_t n = c.timeS.size();
    const double t0 = c.timeS.front();
    const double duration = c.timeS.back() - t0;
    const double peak = c.thrustN[c.peak];
    std::vector<double> x(n), y(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = (c.timeS[i] - t0) / duration;
        y[i] = c.thrustN[i] / peak;
    }
    std::vector<char> kept(n, 0);
    kept[0] = kept[n - 1] = kept[c.peak] = 1;
    int count = int(std::count(kept.begin(), kept.end(), char(1)));
    // The largest deviation first; on a tie the earlier span.
    auto later = [](const Span& l, const Span& r) {
        return l.deviation < r.deviation || (l.deviation == r.deviation && l.a > r.a);
    };
    std::vector<Span> open;
    auto push = [&](size_t a, size_t b) {
        if (b > a + 1) {
            open.push_back(measuredSpan(x, y, a, b));
            std::push_heap(open.begin(), open.end(), later);
        }
    };
    push(0, c.peak);
    push(c.peak, n - 1);
    while (count < budget && !open.empty()) {
        std::pop_heap(open.begin(), open.end(), later);
        const Span s = open.back();
        open.pop_back();
        if (!(s.deviation > kNegligibleDeviation))
            break;
        kept[s.farthest] = 1;
        ++count;
        push(s.a, s.farthest);
        push(s.farthest, s.b);
    }
    std::vector<size_t> indices;
    indices.reserve(size_t(count));
    for (size_t i = 0; i < n; ++i)
        if (kept[i])
            indices.push_back(i);
    return indices;
}

// Trapezoid impulse of the first n history points.
double historyImpulseNs(const std::vector<double>& time, const std::vector<double>& thrust, size_t n)
{
    double impulse = 0.0;
    for (size_t k = 1; k < n; ++k)
        impulse += 0.5 * (thrust[k] + thrust[k - 1]) * (time[k] - time[k - 1]);
    return impulse;
}

QString headerWord(const QString& text, const QString& fallback)
{
    return raspHeaderWord(text, fallback);
}

QString writtenTime(double t)
{
    return QString::number(t, 'f', 4);
}

constexpr double kSmallestWrittenThrustN = kRaspSmallestThrustN;

void keepReadable(std::vector<QPointF>& points)
{
    keepRaspReadable(points, writtenTime);
}

// The thinned curve owes the history its impulse within 0.1 %. Chords through kept points can miss
// it when the curve wiggles faster than the budget can follow; then every written thrust but the
// peak and the closing zero is scaled by the one factor that gives the impulse back, held between
// the smallest written thrust and the peak.
constexpr double kImpulseMissToMend = 5e-4;

void restoreImpulse(std::vector<QPointF>& points, size_t peakPoint, double impulse)
{
    const size_t m = points.size();
    if (m < 3 || !(impulse > 0.0) || !std::isfinite(impulse))
        return;
    // The impulse is linear in each thrust: weight (t_next - t_before) / 2, from the implied 0 s.
    std::vector<double> weight(m);
    for (size_t i = 0; i < m; ++i) {
        const double before = i == 0 ? 0.0 : points[i - 1].x();
        const double next = i + 1 < m ? points[i + 1].x() : points[i].x();
        weight[i] = 0.5 * (next - before);
    }
    const double peak = points[peakPoint].y();
    const std::vector<QPointF> chosen = points;
    auto scaled = [&](double k) {
        double sum = 0.0;
        for (size_t i = 0; i + 1 < m; ++i) {
            double f = chosen[i].y();
            if (i != peakPoint)
                f = std::clamp(k * f, kSmallestWrittenThrustN, peak);
            points[i].setY(f);
            sum += weight[i] * f;
        }
        return sum;
    };
    if (std::fabs(scaled(1.0) - impulse) <= kImpulseMissToMend * impulse)
        return;
    double lo = 0.0;
    double hi = peak / kSmallestWrittenThrustN;
    for (int iteration = 0; iteration < 200 && hi - lo > 1e-15 * hi; ++iteration) {
        const double k = 0.5 * (lo + hi);
        (scaled(k) < impulse ? lo : hi) = k;
    }
    scaled(0.5 * (lo + hi));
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
    double lastWritten = 0.0;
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

    const WrittenCurve curve = writtenCurve(time, thrust, n);
    std::vector<QPointF> points;
    size_t peakPoint = 0;
    for (size_t i : keptIndices(curve, maxPoints)) {
        if (i == 0)
            continue;  // the zero-thrust start, which the format implies
        if (i == curve.peak)
            peakPoint = points.size();
        points.emplace_back(curve.timeS[i], curve.thrustN[i]);
    }
    // The closing zero: at the history's own burnout point when it follows the last thrust, else one
    // written step after it, so that the drop adds next to no impulse.
    const bool followingPoint = n < total && time[n] > burnTime && std::isfinite(time[n]);
    const double closing = followingPoint ? time[n] : burnTime + kWrittenTimeStepS;
    points.emplace_back(closing, 0.0);
    keepReadable(points);
    const double impulse = historyImpulseNs(time, thrust, n) + 0.5 * thrust[last] * (followingPoint ? closing - burnTime : 0.0);
    restoreImpulse(points, peakPoint, impulse);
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
