/*
 * Writes a thrust curve given as samples into RASP .eng text without thinning it.
 * raspCatalogEngText drops the implied start, adds a closing zero where needed and lets
 * keepRaspReadable adjust the points, before it writes comments, header and points. The repairs
 * are gathered first because their comment lines stand above the header.
 */
#include "motors/files/rasp_catalog_writer.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// Fixed notation with the fewest decimals, at least one, that give the value back (to rounding): the
// listed samples keep their four significant digits, and a time moved by the readability rules
// shows its move.
QString significantText(double value)
{
    // Text such as "nan" would make the line unreadable for other programs.
    if (!std::isfinite(value) || value == 0.0)
        return QStringLiteral("0.0");
    constexpr int kMostDecimals = 12;
    for (int decimals = 1; decimals < kMostDecimals; ++decimals) {
        const QString text = QString::number(value, 'f', decimals);
        // The relative tolerance absorbs rounding in sums: 0.30000000000000004 is written "0.3",
        // while 0.0625 needs four decimals.
        if (std::fabs(text.toDouble() - value) <= 1e-12 * std::fabs(value))
            return text;
    }
    return QString::number(value, 'f', kMostDecimals);
}

// Passed to keepRaspReadable as a function pointer, so times are judged as they will be written.
QString timeText(double t)
{
    return significantText(t);
}

QString thrustText(double f)
{
    return significantText(f);
}

// The closing point of a curve that stops at thrust: one written step after its last point, as the
// thinned form closes.
double closingTimeS(double lastTimeS)
{
    return lastTimeS + kRaspTimeStepS;
}

QString repairComment(const RaspRepair& r, const std::vector<QPointF>& points)
{
    // The index refers to the repaired points, so this is the time after any move.
    const double time = points[r.index].x();
    switch (r.kind) {
    case RaspRepair::Kind::ClosingZero:
        return QStringLiteral("Repair: the curve ends at %1 N; a closing point of 0 N is added at %2 s.")
            .arg(thrustText(r.before), timeText(r.after));
    case RaspRepair::Kind::TimeMoved:
        return QStringLiteral("Repair: the point at %1 s does not follow the one before it; it is moved to %2 s.")
            .arg(timeText(r.before), timeText(r.after));
    case RaspRepair::Kind::ThrustRaised:
        return QStringLiteral("Repair: the thrust of %1 N at %2 s would end the curve for other readers; it is raised "
                              "to %3 N.")
            .arg(thrustText(r.before), timeText(time), thrustText(r.after));
    }
    return {};
}

}  // namespace

QString raspDelaysField(const QString& delays)
{
    QString field;
    for (QChar c : delays)
        if (!c.isSpace() && c != u';')
            field += c == u',' ? u'-' : c;
    return field.isEmpty() ? QStringLiteral("P") : field;
}

RaspCatalogText raspCatalogEngText(const RaspMotor& motor, const QString& delays, const std::vector<QPointF>& samples)
{
    RaspCatalogText out;
    // The 0 s start is implied by the format and not listed.
    std::vector<QPointF> points;
    points.reserve(samples.size() + 1);
    // Only an exact zero start is dropped; a first sample with thrust at 0 s stays, and its time
    // is moved below.
    for (size_t i = 0; i < samples.size(); ++i)
        if (!(i == 0 && samples[i].x() == 0.0 && samples[i].y() == 0.0))
            points.push_back(samples[i]);
    if (points.empty())
        return out;
    if (points.back().y() != 0.0) {
        const double close = closingTimeS(points.back().x());
        // Recorded before the point is added, so that points.size() is the index it will get.
        out.repairs.push_back({RaspRepair::Kind::ClosingZero, points.size(), points.back().y(), close});
        points.emplace_back(close, 0.0);
    }
    // The closing zero has to be in place by now, because the rules raise low thrust on every
    // point but the last.
    std::vector<RaspRepair> rules = keepRaspReadable(points, timeText);
    out.repairs.insert(out.repairs.end(), rules.begin(), rules.end());

    QString& text = out.text;
    QStringList comments = motor.comments;
    for (const RaspRepair& r : out.repairs)
        comments << repairComment(r, points);
    for (const QString& comment : comments)
        for (const QString& line : comment.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
            text += QStringLiteral("; ") + line + QLatin1Char('\n');
    // The fallback words keep the header at seven fields. Sizes are in millimetres, masses in
    // kilograms.
    text += QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
                .arg(raspHeaderWord(motor.name, QStringLiteral("Motor")), significantText(motor.diameterM * 1000.0),
                     significantText(motor.lengthM * 1000.0), raspDelaysField(delays),
                     significantText(motor.propellantMassKg), significantText(motor.loadedMassKg),
                     raspHeaderWord(motor.maker, QStringLiteral("Custom")));
    for (const QPointF& p : points)
        text += QStringLiteral("   %1 %2\n").arg(timeText(p.x()), thrustText(p.y()));
    text += QStringLiteral(";\n");
    return out;
}

}  // namespace thlm
