#include "flight/pictures/dispersion_drawing.h"

#include "flight/pictures/vertical_line.h"
#include "project/units.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

const QColor kOrange(211, 84, 0);

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

QPen linePen(const QColor& colour, double width, Qt::PenStyle style = Qt::SolidLine)
{
    return QPen(QBrush(colour), width, style, Qt::SquareCap, Qt::BevelJoin);
}

QPointF ellipsePoint(const DispersionPicture& p, double phi)
{
    const double theta = p.ellipseMajorBearingDeg * M_PI / 180.0;
    const double a = p.ellipseMajorM;
    const double b = p.ellipseMinorM;
    return {p.landingMeanEastM + a * std::cos(phi) * std::sin(theta) + b * std::sin(phi) * std::cos(theta),
            p.landingMeanNorthM + a * std::cos(phi) * std::cos(theta) - b * std::sin(phi) * std::sin(theta)};
}

bool finitePoint(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// Bounds over the finite points only: one landing at infinity must not blank the map.
struct Bounds {
    double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
    void add(const QPointF& p)
    {
        if (!finitePoint(p))
            return;
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
};

QPointF landingOf(const DispersionFlight& flight)
{
    return {flight.landingDownrangeM, flight.landingCrossrangeM};
}

void drawCross(QPainter& painter, const QPointF& c, double half)
{
    painter.drawLine(QPointF(c.x() - half, c.y() - half), QPointF(c.x() + half, c.y() + half));
    painter.drawLine(QPointF(c.x() - half, c.y() + half), QPointF(c.x() + half, c.y() - half));
}

}  // namespace

DispersionPicture dispersionPictureOf(const FlightResult& flight, bool shown)
{
    DispersionPicture picture;
    if (!shown || !flight.dispersion.ok)
        return picture;
    static_cast<FlightDispersionResult&>(picture) = flight.dispersion;
    picture.trackEastM = QList<double>(flight.curve.downrange_m.begin(), flight.curve.downrange_m.end());
    picture.trackNorthM = QList<double>(flight.curve.crossrange_m.begin(), flight.curve.crossrange_m.end());
    picture.feet = engineeringUnitSystemStorage() == EngineeringUnitSystem::UsCustomary;
    return picture;
}

double dispersionGridStepM(double extentM, bool feet)
{
    const double unit = feet ? 0.3048 : 1.0;
    const double g = extentM / unit / 6.0;
    if (!std::isfinite(g) || !(g > 0.0))
        return 0.0;
    const double p = std::pow(10.0, std::floor(std::log10(g)));
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * p >= g)
            return factor * p * unit;
    }
    return 10.0 * p * unit;
}

void paintDispersionPicture(QPainter& painter, const QRectF& rect, const DispersionPicture* picture,
                            const QPalette& palette, const QString& emptyText)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor text = palette.color(QPalette::WindowText);
    const QColor base = palette.color(QPalette::Base);
    const QColor faded = withAlpha(text, 0.55);
    const QColor grid = withAlpha(text, 0.12);
    painter.fillRect(rect, base);
    QFont font = painter.font();
    const int px = std::clamp(int(rect.height() / 46.0), 11, 22);
    font.setPixelSize(px);
    painter.setFont(font);

    if (!picture || !picture->ok) {
        painter.setPen(linePen(faded, 1.0));
        painter.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, emptyText);
        painter.restore();
        return;
    }
    const DispersionPicture& p = *picture;
    const qsizetype trackPoints = std::min(p.trackEastM.size(), p.trackNorthM.size());

    Bounds bounds;
    for (qsizetype i = 0; i < trackPoints; ++i)
        bounds.add({p.trackEastM[i], p.trackNorthM[i]});
    for (const DispersionFlight& flight : p.flights) {
        if (flight.solved)
            bounds.add(landingOf(flight));
    }
    for (int k = 0; k < 72; ++k)
        bounds.add(ellipsePoint(p, 2.0 * M_PI * k / 72.0));

    const double extentX = bounds.maxX - bounds.minX;
    const double extentY = bounds.maxY - bounds.minY;
    const double margin = 0.08 * std::max(1.0, std::max(extentX, extentY));
    const double widenedX = extentX + 2.0 * margin;
    const double widenedY = extentY + 2.0 * margin;
    const QRectF plot(rect.left() + 10.0, rect.top() + 10.0, rect.width() - 20.0, rect.height() - 20.0 - 2.4 * px);
    const double k = std::min(plot.width() / widenedX, plot.height() / widenedY);
    const double midX = (bounds.minX + bounds.maxX) / 2.0;
    const double midY = (bounds.minY + bounds.maxY) / 2.0;
    const QPointF centre = plot.center();
    auto screen = [&](const QPointF& ground) {
        return QPointF(centre.x() + k * (ground.x() - midX), centre.y() - k * (ground.y() - midY));
    };
    auto eastAt = [&](double sx) { return midX + (sx - centre.x()) / k; };
    auto northAt = [&](double sy) { return midY - (sy - centre.y()) / k; };

    const double step = dispersionGridStepM(std::max(widenedX, widenedY), p.feet);
    if (step > 0.0 && k > 0.0 && std::isfinite(k)) {
        painter.setPen(linePen(grid, 1.0));
        // The step is a sixth of the widened extent, so a few lines cross the plot; the count
        // caps a loop whose step vanished against its values.
        int lines = 0;
        for (double e = std::ceil(eastAt(plot.left()) / step) * step; screen({e, 0}).x() <= plot.right() && lines < 100;
             e += step, ++lines)
            drawVerticalLine(painter, screen({e, 0}).x(), plot.top(), plot.bottom());
        lines = 0;
        for (double n = std::floor(northAt(plot.top()) / step) * step; screen({0, n}).y() <= plot.bottom() && lines < 100;
             n -= step, ++lines)
            painter.drawLine(QPointF(plot.left(), screen({0, n}).y()), QPointF(plot.right(), screen({0, n}).y()));
    }

    painter.setPen(linePen(text, 1.2));
    const double ax = rect.right() - 24.0;
    painter.drawLine(QPointF(ax, rect.top() + 40.0), QPointF(ax, rect.top() + 20.0));
    painter.drawLine(QPointF(ax, rect.top() + 20.0), QPointF(ax - 4.0, rect.top() + 27.0));
    painter.drawLine(QPointF(ax, rect.top() + 20.0), QPointF(ax + 4.0, rect.top() + 27.0));
    painter.drawText(QRectF(ax - 10.0, rect.top() + 42.0, 20.0, 14.0), Qt::AlignCenter, QStringLiteral("N"));

    if (trackPoints >= 2 && p.trackEastM.size() == p.trackNorthM.size()) {
        QPolygonF track;
        for (qsizetype i = 0; i < trackPoints; ++i) {
            const QPointF point(p.trackEastM[i], p.trackNorthM[i]);
            if (finitePoint(point))
                track << screen(point);
        }
        painter.setPen(linePen(faded, 1.0));
        painter.drawPolyline(track);
    }

    painter.setPen(linePen(text, 1.0));
    painter.setBrush(Qt::NoBrush);
    for (const DispersionFlight& flight : p.flights) {
        if (flight.solved && finitePoint(landingOf(flight)))
            painter.drawEllipse(screen(landingOf(flight)), 2.6, 2.6);
    }

    QPolygonF ellipse;
    for (int j = 0; j <= 144; ++j) {
        const QPointF point = ellipsePoint(p, 2.0 * M_PI * j / 144.0);
        if (finitePoint(point))
            ellipse << screen(point);
    }
    painter.setPen(linePen(kOrange, 1.6, Qt::DashLine));
    painter.drawPolyline(ellipse);

    const QPointF mean(p.landingMeanEastM, p.landingMeanNorthM);
    painter.setPen(linePen(kOrange, 1.6));
    if (finitePoint(mean)) {
        const QPointF c = screen(mean);
        painter.drawLine(QPointF(c.x() - 5.0, c.y()), QPointF(c.x() + 5.0, c.y()));
        painter.drawLine(QPointF(c.x(), c.y() - 5.0), QPointF(c.x(), c.y() + 5.0));
    }
    painter.setPen(linePen(text, 1.6));
    drawCross(painter, screen({0.0, 0.0}), 6.0);

    const QFontMetricsF metrics(font);
    const double yl = rect.bottom() - 1.44 * px;
    const double baseline = yl + 0.35 * metrics.ascent();
    double x = rect.left() + 12.0;
    auto label = [&](double at, const QString& words) {
        painter.setPen(linePen(text, 1.0));
        painter.drawText(QPointF(at, baseline), words);
        return metrics.height() + metrics.horizontalAdvance(words);
    };
    painter.setPen(linePen(text, 1.6));
    drawCross(painter, QPointF(x + 5.0, yl), 5.0);
    x += 16.0 + label(x + 16.0, QStringLiteral("pad"));
    painter.setPen(linePen(text, 1.0));
    painter.drawEllipse(QPointF(x + 3.0, yl), 2.6, 2.6);
    x += 12.0 + label(x + 12.0, QStringLiteral("landing"));
    painter.setPen(linePen(kOrange, 1.6, Qt::DashLine));
    painter.drawLine(QPointF(x, yl), QPointF(x + 22.0, yl));
    x += 28.0 + label(x + 28.0, QStringLiteral("95 % of landings"));
    painter.setPen(linePen(faded, 1.0));
    painter.drawLine(QPointF(x, yl), QPointF(x + 22.0, yl));
    x += 28.0 + label(x + 28.0, QStringLiteral("nominal ground track"));
    const double shown = step / (p.feet ? 0.3048 : 1.0);
    label(x, QStringLiteral("grid %1 %2").arg(QString::number(shown, 'g', 6), p.feet ? QStringLiteral("ft") : QStringLiteral("m")));
    painter.restore();
}

}  // namespace thlm
