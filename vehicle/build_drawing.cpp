/*
 * Lays out full-size templates in metres, stacked upward in rows: fins, nose half profile, marking
 * wraps, then the centering ring. The helpers share one drawing, appending polylines and captions,
 * and the row heights they return place what follows. Fins come first, with the tube's surface on
 * y = 0 and tabs hanging below. The whole drawing is then lifted by the tab depth, which must
 * happen before other rows are added, since the lift moves everything already in it.
 */
#include "vehicle/build_drawing.h"

#include "project/fin_outline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace thlm {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kItemGapM = 0.03;
// A caption's insertion point is 8.8 mm under its row and the letters are 4 mm high, so it fits in
// this 42 mm gap without touching the row below.
constexpr double kRowGapM = 0.03 + 0.012;
constexpr double kCaptionDropM = 0.0088;

// Metres to millimetres with one decimal, so 0.0254 becomes "25.4".
QString mm(double lengthM) { return QString::number(lengthM * 1000.0, 'f', 1); }

void addLine(BuildDrawing& d, const QString& layer, std::vector<QPointF> points, bool closed)
{
    d.polylines.push_back(BuildDrawingPolyline{layer, std::move(points), closed});
}

void addText(BuildDrawing& d, const QString& layer, double x, double y, const QString& text)
{
    d.texts.push_back(BuildDrawingText{layer, x, y, 0.004, text});
}

// The root chord a fin set takes along the tube: the trapezoid's, or the outline's last point.
double rootAlongTube(const VehicleFinSet& f) { return f.outline.isEmpty() ? f.rootChordM : f.outline.back().x(); }

// Draws the fin templates from x = 0 and returns the tallest.
double drawFinRow(const VehicleInputs& in, bool tabs, double tabDepthM, BuildDrawing& d)
{
    const QString layer = QStringLiteral("FIN");
    double x = 0.0;
    double tallest = 0.0;
    for (qsizetype i = 0; i < in.fins.size(); ++i) {
        const VehicleFinSet& f = in.fins[i];
        // A skipped set adds no area either, so an index into finTemplateAreaM2 counts drawn sets
        // and can differ from the fin set's index. Written as a negation, the test also skips NaN
        // sizes.
        if (!(f.rootChordM > 0.0 && f.spanM > 0.0))
            continue;
        // The first set alone gets a tab. Later sets are drawn with the root edge as their bottom.
        const double tab = (i == 0 && tabs) ? tabDepthM : 0.0;
        double width = 0.0, area = 0.0, height = 0.0;
        QString caption;
        const QString tabSentence =
            tab > 0.0 ? QStringLiteral(" Tab %1 mm deep to the motor tube; the line across is the tube's surface.").arg(mm(tab))
                      : QStringLiteral(" Root edge along the bottom.");
        if (f.outline.isEmpty()) {
            const double cr = f.rootChordM, ct = f.tipChordM, s = f.spanM, m = f.sweepM;
            if (tab > 0.0) {
                // With a tab the closed outline runs around the tab's lower edge, so the root
                // chord is no longer one of its sides. This separate open line marks where the
                // tube's surface crosses the template.
                addLine(d, layer, {QPointF(x, 0.0), QPointF(x + cr, 0.0)}, false);
                addLine(d, layer,
                        {QPointF(x, -tab), QPointF(x + cr, -tab), QPointF(x + cr, 0.0), QPointF(x + m + ct, s),
                         QPointF(x + m, s), QPointF(x, 0.0)},
                        true);
            } else {
                addLine(d, layer, {QPointF(x, 0.0), QPointF(x + cr, 0.0), QPointF(x + m + ct, s), QPointF(x + m, s)},
                        true);
            }
            // Sweep can carry the tip past the root's end: root 100, sweep 80 and tip 50 mm need
            // 130 mm, not 100.
            width = std::max(cr, m + ct);
            // Trapezoid plus tab rectangle: root 0.1, tip 0.05, span 0.08 and tab 0.02 m give
            // 0.006 + 0.002 = 0.008 m².
            area = (cr + ct) / 2.0 * s + tab * cr;
            height = s;
            caption = QStringLiteral("Fin set %1, %2 off: root %3, tip %4, span %5, sweep %6, thickness %7 mm.%8")
                          .arg(QString::number(i + 1), QString::number(f.count), mm(cr), mm(ct), mm(s), mm(m),
                               mm(f.thicknessM), tabSentence);
        } else {
            const FinPlanformMeasure measure = measureFinPlanform(f.outline);
            const double cr = measure.rootChordM;
            // Shifts the outline so its leftmost point falls on x. A point ahead of the root's
            // start would otherwise reach into the template on the left.
            const double ox = x - measure.minXM;
            std::vector<QPointF> points;
            if (tab > 0.0) {
                addLine(d, layer, {QPointF(ox, 0.0), QPointF(ox + cr, 0.0)}, false);
                points = {QPointF(ox, -tab), QPointF(ox + cr, -tab)};
                // The outline is walked from its last point to its first, because the path has
                // just left the tab's aft lower corner and must climb to the aft end of the root.
                // Forward order would make the sides cross.
                for (qsizetype k = f.outline.size() - 1; k >= 0; --k)
                    points.push_back(f.outline[k] + QPointF(ox, 0.0));
            } else {
                for (const QPointF& p : f.outline)
                    points.push_back(p + QPointF(ox, 0.0));
            }
            addLine(d, layer, std::move(points), true);
            width = measure.maxXM - measure.minXM;
            area = measure.areaM2 + tab * cr;
            height = measure.spanM;
            // The area printed here is the fin without its tab, in mm² (0.006 m² prints as 6000),
            // while finTemplateAreaM2 includes the tab.
            caption = QStringLiteral("Fin set %1, %2 off: outline of %3 points, root %4, span %5 mm, area %6 mm², "
                                     "thickness %7 mm.%8")
                          .arg(QString::number(i + 1), QString::number(f.count), QString::number(f.outline.size()),
                               mm(cr), mm(measure.spanM), QString::number(measure.areaM2 * 1e6, 'f', 0),
                               mm(f.thicknessM), tabSentence);
        }
        d.finTemplateAreaM2.push_back(area);
        addText(d, layer, x, -tab - kCaptionDropM, caption);
        tallest = std::max(tallest, height);
        // Moves the cursor past the width just drawn plus 30 mm, so the next template starts clear
        // of this one.
        x += width + kItemGapM;
    }
    // Stays 0 when no set was drawn, which the caller reads as having no fin row.
    return tallest;
}

// Samples the profile at 241 evenly spaced stations above the axis at height y, then drops to the
// axis at the base. Closing the polyline brings it back to the first point.
void drawNose(const VehicleInputs& in, const VehicleSection& nose, double y, BuildDrawing& d)
{
    const double length = nose.lengthM;
    const double radius = nose.aftRadiusM;
    std::vector<QPointF> points;
    // 241 profile points and the one on the axis at the base.
    points.reserve(242);
    for (int k = 0; k <= 240; ++k) {
        const double x = length * k / 240.0;
        points.push_back(QPointF(x, y + noseRadius(in.nose.shape, length, radius, x)));
    }
    points.push_back(QPointF(length, y));
    addLine(d, QStringLiteral("NOSE"), std::move(points), true);
    // Taken from the same shape function as the drawn curve, so it reports the base radius of the
    // template itself.
    d.noseBaseRadiusM = noseRadius(in.nose.shape, length, radius, length);
    addText(d, QStringLiteral("NOSE"), 0.0, y - kCaptionDropM,
            QStringLiteral("Nose, %1: length %2, base diameter %3 mm. Half profile; the bottom edge is the axis.")
                .arg(noseShapeLabel(in.nose.shape).toLower(), mm(length), mm(2.0 * radius)));
}

// Draws the marking wraps from y up and returns the height reached.
double drawWraps(const VehicleInputs& in, const VehicleGeometry& g, bool tabs, double y, BuildDrawing& d)
{
    const QString layer = QStringLiteral("WRAP");
    // One height serves all wraps: the body diameter, or the longest root if that is longer, so a
    // fin line covers the whole root it marks.
    double height = in.bodyDiameterM;
    for (const VehicleFinSet& f : in.fins)
        height = std::max(height, rootAlongTube(f));
    for (qsizetype i = 0; i < in.fins.size(); ++i) {
        const VehicleFinSet& f = in.fins[i];
        const int n = f.count;
        // The spacing and angle below divide by the count.
        if (n < 1)
            continue;
        // The radius where the set was placed is preferred, as it may differ from the main body's.
        // Without a positive one the body diameter is used.
        const double placedRadius = i < g.fins.size() ? g.fins[i].bodyRadiusM : 0.0;
        const double tube = placedRadius > 0.0 ? 2.0 * placedRadius : in.bodyDiameterM;
        // The wrap is as long as the tube's circumference: a 100 mm tube needs 314.2 mm.
        const double round = kPi * tube;
        if (i == 0)
            d.wrapLengthM = round;
        addLine(d, layer, {QPointF(0, y), QPointF(round, y), QPointF(round, y + height), QPointF(0, y + height)}, true);
        // Draws n − 1 inner lines. The remaining fin line is the seam, where the wrap's two ends
        // meet.
        for (int j = 1; j < n; ++j)
            addLine(d, layer, {QPointF(round * j / n, y), QPointF(round * j / n, y + height)}, false);
        const bool withSlots = i == 0 && tabs;
        if (withSlots) {
            // Runs from 0 to n inclusive so that the seam gets its slot too, half at each end of
            // the wrap.
            for (int j = 0; j <= n; ++j) {
                for (double x : {round * j / n - f.thicknessM / 2.0, round * j / n + f.thicknessM / 2.0}) {
                    // Drops slot edges that fall off the paper. For a 3 mm fin at j = 0 the edges
                    // are −1.5 and 1.5 mm and the second stays. At j = n the edge 1.5 mm short of
                    // the end stays, and the two halves join when wrapped.
                    if (x > 0.0 && x < round)
                        addLine(d, layer, {QPointF(x, y), QPointF(x, y + height)}, false);
                }
            }
        }
        const QString name = in.fins.size() == 1 ? QStringLiteral("Fin") : QStringLiteral("Fin set %1").arg(i + 1);
        const QString slotSentence =
            withSlots ? QStringLiteral(" Slots %1 mm wide about each line.").arg(mm(f.thicknessM)) : QString();
        const QString edge = f.aftOffsetM == 0.0
                                 ? QStringLiteral("on the aft end")
                                 : QStringLiteral("on this set's root trailing edge, %1 mm forward of the aft end")
                                       .arg(mm(f.aftOffsetM));
        const QString several =
            in.fins.size() > 1 ? QStringLiteral(" Line the sets up around the body yourself.") : QString();
        addText(d, layer, 0.0, y - kCaptionDropM,
                QStringLiteral("%1 marking wrap for a %2 mm tube: %3 mm round, %4 fins %5 mm apart (%6 degrees).%7 "
                               "Wrap it with the bottom edge %8; the ends meet on the first fin line.%9")
                    .arg(name, mm(tube), mm(round), QString::number(n), mm(round / n),
                         QString::number(360.0 / n, 'g', 4), slotSentence, edge, several));
        y += height + kRowGapM;
    }
    // Already includes the row gap, so the caller can start the ring here directly.
    return y;
}

// Takes radii but records diameters. Both circles are 360 points one degree apart, closed from the
// last back to the first.
void drawRing(double outer, double inner, double wall, double y, BuildDrawing& d)
{
    d.ringOuterDiameterM = 2.0 * outer;
    d.ringInnerDiameterM = 2.0 * inner;
    for (double r : {outer, inner}) {
        std::vector<QPointF> circle;
        circle.reserve(360);
        for (int k = 0; k < 360; ++k) {
            const double theta = k * kPi / 180.0;
            // The centre lies one outer radius right of x = 0 and above y, so the ring touches the
            // left edge and the bottom of its row, and the bore shares that centre.
            circle.push_back(QPointF(outer + r * std::cos(theta), y + outer + r * std::sin(theta)));
        }
        addLine(d, QStringLiteral("RING"), std::move(circle), true);
    }
    addText(d, QStringLiteral("RING"), 0.0, y - kCaptionDropM,
            QStringLiteral("Centering ring: outside %1, inside %2 mm (tube wall %3 mm). Make two or more.")
                .arg(mm(2.0 * outer), mm(2.0 * inner), mm(wall)));
}

}  // namespace

BuildDrawing vehicleBuildDrawing(const VehicleInputs& in, const VehicleGeometry& g)
{
    BuildDrawing d;
    const double diameter = in.bodyDiameterM;
    // The nose is drawn from the first section, so at least two sections are asked for before
    // anything is read. The negation refuses a NaN diameter as well.
    if (g.sections.size() < 2 || !(diameter > 0.0)) {
        d.error = QStringLiteral("The vehicle has no body to draw.");
        return d;
    }
    const double bodyRadius = (!g.fins.isEmpty() && g.fins[0].bodyRadiusM > 0.0) ? g.fins[0].bodyRadiusM : diameter / 2.0;
    const double wall = in.tubeWallThicknessM;
    const double motorTube = in.motorTubeOuterDiameterM / 2.0;
    // Tabs need a tube wall, a motor tube and a real gap between that tube and the body's bore.
    // The ring fills the same gap, so it is drawn under the same condition.
    const bool tabs = wall > 0.0 && motorTube > 0.0 && motorTube < bodyRadius - wall && !in.fins.isEmpty();
    // Measured from the body's outer surface, so the tab passes through the wall: body radius 50,
    // wall 2 and motor tube radius 19 mm give a 31 mm tab and a ring from 19 to 48 mm.
    const double tabDepth = tabs ? bodyRadius - motorTube : 0.0;
    d.finTabDepthM = tabDepth;

    const double tallest = drawFinRow(in, tabs, tabDepth, d);
    if (tabs) {
        // Lift the fin row so the bottom of the tab lies on y = 0.
        for (BuildDrawingPolyline& line : d.polylines) {
            for (QPointF& p : line.points)
                p.ry() += tabDepth;
        }
        for (BuildDrawingText& text : d.texts)
            text.yM += tabDepth;
    }
    // The lifted fins reach tab depth plus height, so an 80 mm fin on a 31 mm tab puts the nose
    // axis at 80 + 42 + 31 = 153 mm. With no fins drawn the nose takes the bottom row.
    const double noseRow = tallest > 0.0 ? tallest + kRowGapM + tabDepth : 0.0;
    const VehicleSection& nose = g.sections.front();
    drawNose(in, nose, noseRow, d);
    // The half profile rises to the aft radius, so the wraps start that far above the axis plus a
    // gap.
    const double ringRow = drawWraps(in, g, tabs, noseRow + nose.aftRadiusM + kRowGapM, d);
    if (tabs)
        drawRing(bodyRadius - wall, motorTube, wall, ringRow, d);
    return d;
}

}  // namespace thlm
