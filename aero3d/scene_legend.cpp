/*
 * Draws the picture's key from the bottom edge upward: range labels, colour bar, field title, then
 * any captions. Measures scale with the image height, with 700 pixels as the nominal size, and the
 * vertical positions hang on the y of the bar's top edge. The fonts have a lower limit, so that
 * text stays readable in a small picture. Each painted area is also collected in a list, and after
 * the painter has ended that list is masked out of the pick buffer. The pick buffer must therefore
 * already be filled for this picture when the painting function is called.
 */
#include "aero3d/scene_legend.h"

#include "flowfield/mesh/flowfield_colormaps.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace thlm::aero3d {

namespace {

int roundedAtLeast(double v, int least) { return std::max(least, static_cast<int>(std::lround(v))); }

}  // namespace

// An image 1400 pixels high gives 30; one 300 high gives 6.4, which the lower limit raises to 10.
int legendFontPixels(int imageHeight) { return roundedAtLeast(15.0 * imageHeight / 700.0, 10); }
int legendSmallFontPixels(int imageHeight) { return roundedAtLeast(12.0 * imageHeight / 700.0, 9); }

// With 'g' the precision counts significant digits, so 1234.6 becomes 1235. From 10000 up the text
// turns to exponent form: 12340 is written 1.234e+04.
QString legendNumber(double value)
{
    return QString::number(value, 'g', std::abs(value) >= 1000.0 ? 4 : 3);
}

QString sceneFieldTitle(FlowfieldField field)
{
    switch (field) {
    case FlowfieldField::Mach:
        return QStringLiteral("Mach number (dimensionless)");
    case FlowfieldField::StaticPressure:
        return QStringLiteral("Static pressure (Pa)");
    case FlowfieldField::StaticTemperature:
        return QStringLiteral("Static temperature (K)");
    case FlowfieldField::Density:
        return QStringLiteral("Density (kg/m³)");
    case FlowfieldField::Velocity:
        return QStringLiteral("Speed (m/s)");
    case FlowfieldField::RadialVelocity:
        return QStringLiteral("Radial velocity (m/s, positive outward)");
    case FlowfieldField::ExhaustFraction:
        return QStringLiteral("Exhaust mass fraction");
    default:
        return flowfieldFieldLabel(field);
    }
}

void paintSceneLegend(QImage& image, const Scene& scene, const ViewOptions& options, const LegendInput& input,
                      PickBuffer* pick)
{
    if (image.isNull())
        return;
    const double W = image.width();
    const double H = image.height();
    const double s = H / 700.0;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont font = painter.font();
    font.setPixelSize(legendFontPixels(image.height()));
    painter.setFont(font);
    const double fh = QFontMetricsF(font).height();
    QFont small = font;
    small.setPixelSize(legendSmallFontPixels(image.height()));
    const double lh = QFontMetricsF(small).height();

    const double x0 = 20.0 * s;
    // The bar takes at most 30 % of the width, which keeps the title box of three bar widths
    // within 90 % of it. At 1400 x 700 the bar is 360 wide, at 700 x 700 it is 210.
    const double b = std::min(360.0 * s, 0.3 * W);
    const double barHeight = 12.0 * s;
    // Counted up from the bottom: margin, label line, gap, bar. The labels start 14 s below y and
    // so end exactly 20 s above the lower edge.
    const double y = H - 20.0 * s - fh - 2.0 * s - 12.0 * s;
    QLinearGradient gradient(QPointF(x0, y), QPointF(x0 + b, y));
    for (int i = 0; i <= 16; ++i)
        gradient.setColorAt(i / 16.0, QColor::fromRgb(static_cast<QRgb>(flowfieldColormapSampleRgb(options.palette, i / 16.0, false))));
    const QRectF bar(x0, y, b, barHeight);
    painter.fillRect(bar, gradient);
    painter.setPen(input.text);

    const QRectF labels(x0, y + 14.0 * s, b, fh);
    if (input.hasValues) {
        painter.drawText(labels, Qt::AlignLeft | Qt::AlignTop, legendNumber(input.lo));
        painter.drawText(labels, Qt::AlignRight | Qt::AlignTop, legendNumber(input.hi));
    } else {
        painter.drawText(labels, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("No values to show"));
    }
    const QRectF title(x0, y - 2.0 * s - fh, 3.0 * b, fh);
    painter.drawText(title, Qt::AlignLeft | Qt::AlignBottom, sceneFieldTitle(options.field));

    // These three are masked as whole boxes, including the parts without text.
    std::vector<QRectF> masks{labels, bar, title};
    if (!options.supportShown && !scene.supportFaces.empty()) {
        painter.setFont(small);
        const QRectF note(x0 + b + 12.0 * s, y - 2.0 * s, W - (x0 + b) - 30.0 * s, 16.0 * s + fh);
        // Receives the rectangle the text really took, so that the empty rest of the note's strip
        // stays pickable.
        QRectF bounds;
        painter.drawText(note, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Support hidden (solved with a sting)"), &bounds);
        masks.push_back(bounds);
        painter.setFont(font);
    }
    QStringList lines;
    if (options.sliceOn && scene.mesh) {
        const SliceSampling sampling = scene.sliceSampling(options);
        if (sampling.ok && sampling.azimuthDeg != 0.0)
            lines = sampling.lines();
    }
    // Put first so that it stands above the slice captions.
    if (input.cameraInside)
        lines.prepend(QStringLiteral("Camera inside the body: turn or zoom out to see the flow."));
    if (!lines.isEmpty()) {
        painter.setFont(small);
        const QFontMetricsF metrics(small);
        const double width = W - 40.0 * s;
        // The block grows upward with the number of lines; its last line ends 4 s above the title
        // box.
        double yk = y - 2.0 * s - fh - 4.0 * s - lines.size() * lh;
        for (const QString& line : lines) {
            const QString shown = metrics.elidedText(line, Qt::ElideRight, width);
            painter.drawText(QRectF(x0, yk, width, lh), Qt::AlignLeft | Qt::AlignBottom, shown);
            // Measured on the elided text, so the mask covers only what was painted.
            masks.push_back(QRectF(x0, yk, metrics.horizontalAdvance(shown), lh));
            yk += lh;
        }
    }
    painter.end();
    if (pick)
        for (const QRectF& r : masks)
            pick->mask(r);
}

}  // namespace thlm::aero3d
