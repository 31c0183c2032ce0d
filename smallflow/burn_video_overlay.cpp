/*
 * Draws the text and charts around the flow picture: the row of labelled values, the Mach colour
 * bar and the chamber-pressure strip with its time cursor. Lengths and font sizes are multiplied
 * by the caller's scale s, so the layout keeps its proportions at other video sizes. Pressures and
 * thrusts arrive in SI units and are converted just before they are written, following the
 * application's unit setting, which is read afresh at each call.
 */
#include "smallflow/burn_video_frame.h"

#include "flowfield/mesh/flowfield_colormaps.h"
#include "platform/drawing_picture.h"
#include "project/burn_history.h"
#include "project/units.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

const QColor kInk(0x1d, 0x1d, 0x1f);
const QColor kGrey(0x6e, 0x6e, 0x73);

QFont fontOf(double pixels)
{
    QFont font(QStringLiteral("Helvetica Neue"));
    // Qt accepts only pixel sizes above zero, so a very small scale is held at 1.
    font.setPixelSize(std::max(1, int(pixels)));
    return font;
}

bool si() { return engineeringUnitSystemStorage() == EngineeringUnitSystem::Si; }

// A pressure in the strip's unit: MPa or psi.
double stripPressure(double pa) { return si() ? pa / 1e6 : pa * 0.00014503773773021683; }

}  // namespace

// Gives two decimals in MPa but whole psi: 6.9e6 Pa reads "6.90 MPa" or "1001 psi".
QString pressureLabel(double pressurePa)
{
    if (si())
        return QString::number(pressurePa / 1e6, 'f', 2) + QStringLiteral(" MPa");
    return QString::number(pressurePa * 0.00014503773773021683, 'f', 0) + QStringLiteral(" psi");
}

// Rounds to whole units: 1000 N reads "1000 N" or "225 lbf".
QString thrustLabel(double thrustN)
{
    if (si())
        return QString::number(thrustN, 'f', 0) + QStringLiteral(" N");
    return QString::number(thrustN * 0.2248089430997105, 'f', 0) + QStringLiteral(" lbf");
}

void drawLabelRow(QPainter& painter, const QRectF& rect, const std::vector<std::pair<QString, QString>>& pairs, double s)
{
    const int n = int(pairs.size());
    const double right = rect.right();
    for (int c = 0; c < n; ++c) {
        // Columns are counted back from the right edge, so the last one stays put however many
        // pairs there are. With three pairs they start 570, 380 and 190 scaled pixels from the
        // edge. The 178-wide text boxes leave a gap of 12 between columns.
        const double x = right - 190.0 * s * (n - c);
        painter.setFont(fontOf(15.0 * s));
        painter.setPen(kGrey);
        painter.drawText(QRectF(x, 28.0 * s, 178.0 * s, 20.0 * s), Qt::AlignLeft | Qt::AlignTop, pairs[size_t(c)].first);
        painter.setFont(fontOf(30.0 * s));
        painter.setPen(kInk);
        painter.drawText(QRectF(x, 48.0 * s, 178.0 * s, 38.0 * s), Qt::AlignLeft | Qt::AlignTop, pairs[size_t(c)].second);
    }
}

// Returns false before drawing anything when the strip image cannot be allocated. The colours run
// evenly along the bar; the Mach scale's uneven spacing comes from the tick positions alone,
// through the top and power passed to flowPictureMachPosition. These must therefore match the
// values used to colour the field.
bool drawMachColourBar(QPainter& painter, const QRectF& rect, FlowfieldColormap palette, double top, double machPower,
                       double s)
{
    const int w = std::max(1, int(rect.width()));
    // One row of pixels is enough, since drawImage stretches it over the bar's height.
    QImage strip = drawingPicture(QSize(w, 1), QImage::Format_RGB32);
    if (strip.isNull())
        return false;
    // The mask sets the opaque alpha byte. A strip one pixel wide takes the palette's start, which
    // avoids dividing by zero.
    for (int i = 0; i < w; ++i)
        strip.setPixel(i, 0, 0xff000000u | unsigned(flowfieldColormapSampleRgb(palette, w > 1 ? double(i) / (w - 1) : 0.0, false)));
    painter.drawImage(rect, strip);
    painter.setPen(QPen(kInk, 0.8 * s));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
    painter.setFont(fontOf(15.0 * s));
    painter.drawText(QRectF(rect.left(), rect.top() - 24.0 * s, rect.width(), 20.0 * s), Qt::AlignLeft | Qt::AlignBottom,
                     QStringLiteral("Mach number"));
    // The fixed ticks reach Mach 1, which fits a top from burnVideoMachScaleTop, as that is above
    // 1.
    std::vector<double> ticks = {0.0, 0.1, 0.25, 0.5, 1.0};
    // The small tolerance keeps a whole-number top in the list despite rounding. A top of 2.5 ends
    // with the tick at 2, and a top of 3 with the tick at 3.
    for (double m = 2.0; m <= top + 1e-9; m += 1.0)
        ticks.push_back(m);
    for (double m : ticks) {
        const double x = rect.left() + rect.width() * flowPictureMachPosition(m, top, machPower);
        painter.drawLine(QPointF(x, rect.bottom()), QPointF(x, rect.bottom() + 5.0 * s));
        painter.drawText(QRectF(x - 30.0 * s, rect.bottom() + 6.0 * s, 60.0 * s, 20.0 * s), Qt::AlignHCenter | Qt::AlignTop,
                         QString::number(m, 'g', 3));
    }
    return true;
}

void drawBurnCurveStrip(QPainter& painter, const QRectF& rect, const BurnCurve& curve, int lastSteady,
                        const std::vector<QPointF>& dots, bool legend, double time, double s)
{
    const std::vector<double>& t = curve.timeS;
    const std::vector<double>& p = curve.chamberPressurePa;
    // Limits the index to samples that have both a time and a pressure. A line needs two of them,
    // so an e below 1 draws nothing.
    const int e = std::min(lastSteady, int(std::min(t.size(), p.size())) - 1);
    if (e < 1)
        return;
    double peak = 0.0;
    for (int j = 0; j <= e; ++j)
        if (std::isfinite(p[size_t(j)]))
            peak = std::max(peak, p[size_t(j)]);
    // Dots hold time in x and pressure in y. They count towards the peak so that one above the
    // curve still fits on the chart.
    for (const QPointF& d : dots)
        peak = std::max(peak, d.y());
    const double h = 1.08 * peak;
    // Written as negations so that NaN is refused too. Past this point the time span and h are
    // positive, and the divisions below rely on that.
    if (!(t[0] < t[size_t(e)]) || !(h > 0.0))
        return;
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(fontOf(15.0 * s));
    const QRectF head(rect.left(), rect.top(), rect.width(), 20.0 * s);
    painter.setPen(kInk);
    painter.drawText(head, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Chamber pressure, ") + (si() ? "MPa" : "psi"));
    if (legend) {
        painter.setPen(kGrey);
        painter.drawText(head, Qt::AlignRight | Qt::AlignTop, QStringLiteral("line: burn curve   dots: head end, port flow"));
    }
    // The margins hold the labels: 44 on the left for pressures, 28 above for the heading and 22
    // below for times, with 6 spare on the right.
    const double L = rect.left() + 44.0 * s;
    const double T = rect.top() + 28.0 * s;
    const double A = rect.width() - 50.0 * s;
    const double B = rect.height() - 50.0 * s;
    const double G = T + B;
    painter.setPen(QPen(kGrey, 0.8 * s));
    painter.drawLine(QPointF(L, G), QPointF(L + A, G));
    painter.drawLine(QPointF(L, G), QPointF(L, T));
    painter.drawText(QRectF(L - 44.0 * s, T - 8.0 * s, 40.0 * s, 16.0 * s), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(stripPressure(h / 1.08), 'g', 3));
    painter.drawText(QRectF(L - 44.0 * s, G - 8.0 * s, 40.0 * s, 16.0 * s), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("0"));
    painter.drawText(QRectF(L, G + 3.0 * s, 60.0 * s, 18.0 * s), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("0 s"));
    // Times are shown from the first sample, so a curve from 0.5 s to 3.0 s is labelled 0 s to
    // 2.50 s.
    const double span = t[size_t(e)] - t[0];
    painter.drawText(QRectF(L + A - 60.0 * s, G + 3.0 * s, 60.0 * s, 18.0 * s), Qt::AlignRight | Qt::AlignTop,
                     QString::number(span, 'f', 2) + QStringLiteral(" s"));
    // Maps a sample into the plot. With a peak of 5 MPa, h is 5.4 MPa, and a sample of 2.7 MPa
    // lands halfway up.
    const auto at = [&](double time_, double pressure) {
        return QPointF(L + (time_ - t[0]) / span * A, G - pressure / h * B);
    };
    QPolygonF line;
    // Samples that are not finite are left out, so the line joins their neighbours directly.
    for (int j = 0; j <= e; ++j)
        if (std::isfinite(p[size_t(j)]))
            line << at(t[size_t(j)], p[size_t(j)]);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kInk, 1.6 * s));
    painter.drawPolyline(line);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x4e, 0x79));
    for (const QPointF& d : dots)
        painter.drawEllipse(at(d.x(), d.y()), 2.6 * s, 2.6 * s);
    // The time is on the curve's own clock, like the dots, and is not clamped: a time outside the
    // drawn span puts the cursor outside the axes.
    const double x = L + (time - t[0]) / span * A;
    painter.setPen(QPen(QColor(0xd3, 0x54, 0x00), 1.6 * s));
    painter.drawLine(QPointF(x, G), QPointF(x, G - B));
    painter.restore();
}

}  // namespace thlm
