// renderScene: the whole picture, back to front, into any painter.
#include "flowfield/views/flowfield_view.h"

#include "flowfield/metal/metal_one_shot_kernels.h"
#include "flowfield/mesh/flowfield_colormaps.h"
#include "flowfield/views/flowfield_gl_surface.h"
#include "flowfield/views/flowfield_view_cells.h"
#include "flowfield/views/flowfield_view_raster.h"
#include "platform/drawing_picture.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <system_error>
#include <thread>

namespace thlm {
namespace {

// Marks a cell whose value cannot be formed. The range scan passes over such entries and the
// raster paints them in the no-data colour, so replacing NaN by zero would put false readings into
// the picture and the limits.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The weight is on QFont's scale, where 400 is normal. Text is measured and painted with
// separately built fonts, so the measuring call has to pass the same size, weight and mono flag as
// the painting one; the probe callouts, for instance, use 9, 400, true in both places.
QFont viewFont(double points, int weight = 400, bool mono = false)
{
    QFont f(mono ? QStringLiteral("Menlo") : QStringLiteral("Helvetica Neue"));
    f.setPointSizeF(points);
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

// Maps a palette number to a theme entry. A number without a case gives the primary text colour
// instead of an error, so a mistyped index shows only as a wrong colour on screen.
QColor themeColor(const ThemeTokens& t, int index)
{
    switch (index) {
    case 4: return t.textSecondary;
    case 6: return t.border;
    case 15: return t.plotBackground;
    case 16: return t.plotPanel;
    case 17: return t.plotLine;
    case 18: return t.plotOutline;
    case 20: return t.plotText;
    case 21: return t.plotNoData;
    default: return t.textPrimary;
    }
}

// One wall station reduced to what the drawing needs. The finite flag is kept beside the value so
// that a station without a value still shapes the silhouette and the extent, while the raster next
// to it stays in the no-data colour.
struct StationSample {
    double x = 0.0;
    double r = 0.0;
    double value = 0.0;
    bool finite = false;
};

// The division is done in double so that short steps keep their fraction: 2,500,000 ns gives 2.5.
double elapsedMs(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

QString formatLegendValue(FlowfieldField field, double v)
{
    if (!std::isfinite(v))
        return QStringLiteral("n/a");
    const QString unit = flowfieldFieldUnit(field);
    switch (field) {
    case FlowfieldField::DensityGradient:
    case FlowfieldField::EddyViscosity:
    case FlowfieldField::EffectiveViscosity:
    case FlowfieldField::Vorticity:
    case FlowfieldField::TurbulentKineticEnergy:
    case FlowfieldField::SpecificDissipationRate:
        return QString::number(v, 'e', 3) + QLatin1Char(' ') + unit;
    default: break;
    }
    int decimals = 3;
    switch (field) {
    case FlowfieldField::Mach: decimals = 3; break;
    case FlowfieldField::StaticPressure: decimals = 0; break;
    case FlowfieldField::StaticTemperature: decimals = 1; break;
    case FlowfieldField::Density: decimals = 4; break;
    case FlowfieldField::Velocity:
    case FlowfieldField::RadialVelocity: decimals = 1; break;
    case FlowfieldField::TurbViscosityRatio: decimals = 2; break;
    default: decimals = 3; break;
    }
    QString s = QString::number(v, 'f', decimals);
    // A lone dash as the unit is dropped, so the number stands by itself.
    if (unit != QLatin1String("-"))
        s += QLatin1Char(' ') + unit;
    return s;
}

// The colour limits of one drawing.
struct ColourRange {
    // False when the data gave no range. The station raster then stays in the no-data colour and
    // the legend says that the field is not available; lo and hi still hold numbers, but they need
    // not describe the data.
    bool usable = false;
    double lo = 0.0;
    double hi = 1.0;
    bool log = false;
    // The logarithms of lo and hi, filled in only when log is set. That requires 0 < lo < hi, so
    // the divisor lnH - lnL in normalised is positive.
    double lnL = 0.0;
    double lnH = 0.0;

    // Maps a value to 0..1 for the colormap; what lies beyond the limits takes the nearer end
    // colour. Linear from 200 to 600, a value of 300 gives 0.25; logarithmic from 0.01 to 100, a
    // value of 1 gives 0.5. Callers have to filter out NaN first, because std::clamp passes it
    // through.
    double normalised(double v) const
    {
        if (log) {
            // Zero and negative values have no logarithm, so they take the bottom colour, as does
            // a positive value below lo.
            if (v <= 0.0)
                return 0.0;
            return std::clamp((std::log(std::max(v, lo)) - lnL) / (lnH - lnL), 0.0, 1.0);
        }
        // Equal limits, as a uniform field gives, would divide by zero; the middle colour is used
        // instead.
        if (hi <= lo)
            return 0.5;
        return std::clamp((v - lo) / (hi - lo), 0.0, 1.0);
    }
};

}  // namespace

// Fills the mutable per-cell caches for the current field and returns whether there is anything to
// draw. renderScene has to call it before reading the values, the note or the range. The caches
// hold one value per cell in the order of the mesh cells, and a source of another length is
// refused rather than matched up in part.
bool FlowfieldView::prepareCellValues() const
{
    const std::vector<EulerConservedState>& states = shownStates();
    if (!eulerResult.valid || !eulerResult.marched || !eulerMesh.valid || states.empty() ||
        field == FlowfieldField::AreaRatio || states.size() != eulerMesh.cells.size())
        return false;
    // Values handed in for this field (a saved transient frame's own turbulence arrays) stand even
    // where the result holds no field of its own.
    if (scalarCacheValid && scalarCacheField == field && scalarCache.size() == states.size())
        return true;
    const std::vector<double>* vec = nullptr;
    // The turbulence arrays are looked up before any cache is cleared, so a result without them
    // returns false and leaves the earlier cache as it was.
    switch (field) {
    case FlowfieldField::EddyViscosity:
    case FlowfieldField::TurbViscosityRatio:
    case FlowfieldField::EffectiveViscosity:
    case FlowfieldField::TurbulentKineticEnergy:
    case FlowfieldField::SpecificDissipationRate:
        vec = eulerFieldVector(eulerResult, field);
        if (!vec || vec->size() != states.size())
            return false;
        break;
    default: break;
    }
    if (scalarCacheValid && scalarCacheField == field && scalarCache.size() == states.size())
        return true;
    scalarCacheField = field;
    scalarCache.clear();
    scalarCacheNote.clear();
    const double gamma = eulerResult.gamma;
    const double R = eulerResult.gasConstantJKgK;
    // Pressure coefficient of one state: 120 kPa against a free stream of 100 kPa with 40 kPa of
    // dynamic pressure gives 0.5. The negated comparison also catches a NaN dynamic pressure. A
    // state that yields no physical primitives gives NaN for its own cell and does not spoil the
    // rest.
    const auto cpValue = [&](const EulerConservedState& u) {
        if (!(freeStreamDynamicPressure > 0.0))
            return kNaN;
        EulerPrimitiveState w;
        if (!flowfieldPhysicalPrimitive(u, gamma, w))
            return kNaN;
        return (w.p - freeStreamPressure) / freeStreamDynamicPressure;
    };
    switch (field) {
    case FlowfieldField::Vorticity: scalarCache = cachedVorticity(); break;
    case FlowfieldField::DensityGradient: scalarCache = cachedDensityGradient(); break;
    case FlowfieldField::EddyViscosity:
    case FlowfieldField::TurbViscosityRatio:
    case FlowfieldField::EffectiveViscosity:
    case FlowfieldField::TurbulentKineticEnergy:
    case FlowfieldField::SpecificDissipationRate: scalarCache = *vec; break;
    case FlowfieldField::ExhaustFraction:
        // Without a scalar array of the right length the cache stays empty, the method returns
        // false and renderScene shows its explanatory text in place of the field.
        if (eulerResult.passiveScalarAvailable && eulerResult.passiveScalarField.size() == states.size()) {
            scalarCache = eulerResult.passiveScalarField;
            const QString label = eulerResult.passiveScalarStatus.isEmpty() ? QStringLiteral("passive exhaust scalar")
                                                                            : eulerResult.passiveScalarStatus;
            scalarCacheNote = QStringLiteral("  · ") + label;
        }
        break;
    case FlowfieldField::PressureCoefficient:
        scalarCache.reserve(states.size());
        for (const EulerConservedState& u : states)
            scalarCache.push_back(cpValue(u));
        break;
    default: {
        // The GPU extracts the scalar only for a result that ran on a device; radial velocity always
        // takes the CPU rule.
        const bool gpuRun = eulerResult.backendRequested == EulerExecutionBackend::MetalGpu &&
                            (eulerResult.gpuSolveKernelsUsed || eulerResult.gpuResidentMarchUsed);
        const bool gpuField = field == FlowfieldField::Mach || field == FlowfieldField::StaticPressure ||
                              field == FlowfieldField::StaticTemperature || field == FlowfieldField::Density ||
                              field == FlowfieldField::Velocity;
        // The device's answer is taken only if it is valid and has one value per cell. Otherwise
        // scalarCache is still empty here and the CPU loop below fills it. The note follows
        // usedGpu, so the legend names where the values were really computed, not where they were
        // asked for.
        if (gpuRun && gpuField) {
            const FlowfieldMetalScalarResult gpu = flowfieldMetalScalarField(eulerConservedCopy(), gamma, R, field);
            if (gpu.valid && gpu.values.size() == states.size()) {
                scalarCache = gpu.values;
                scalarCacheNote = gpu.usedGpu ? QStringLiteral("  · field: GPU") : QStringLiteral("  · field: CPU");
            }
        }
        if (scalarCache.empty()) {
            scalarCache.reserve(states.size());
            for (const EulerConservedState& u : states)
                scalarCache.push_back(flowfieldCellRuleValue(u, gamma, R, field));
        }
        break;
    }
    }
    // The vorticity and density-gradient arrays are assigned above without a length check; one
    // that does not match the states is caught here and dropped whole.
    if (scalarCache.size() != states.size())
        scalarCache.clear();
    lowerHalfScalarCache.clear();
    // The lower half gets values of its own only if its states match the upper ones in number.
    // Otherwise its cache stays empty and the raster repeats the upper half's colours below the
    // axis.
    if (!scalarCache.empty() && lowerHalfField.size() == states.size()) {
        sampleLowerHalf = true;
        lowerHalfScalarCache.reserve(lowerHalfField.size());
        for (const EulerConservedState& u : lowerHalfField)
            lowerHalfScalarCache.push_back(field == FlowfieldField::PressureCoefficient
                                               ? cpValue(u)
                                               : flowfieldCellRuleValue(u, gamma, R, field));
        sampleLowerHalf = false;
    }
    // One range covers both halves, so a colour means the same value above and below the axis. If
    // no value is finite, the limits keep their inverted start values and scalarCacheHasRange
    // stays false, which renderScene tests before it uses them.
    scalarCacheHasRange = false;
    scalarCacheMin = DBL_MAX;
    scalarCacheMax = -DBL_MAX;
    for (const std::vector<double>* v : {&scalarCache, &lowerHalfScalarCache})
        for (double value : *v)
            if (std::isfinite(value)) {
                scalarCacheMin = std::min(scalarCacheMin, value);
                scalarCacheMax = std::max(scalarCacheMax, value);
                scalarCacheHasRange = true;
            }
    // Set even when no values came out. An empty cache still fails the length test near the top,
    // so such a field is worked out again on the next call.
    scalarCacheValid = true;
    return !scalarCache.empty();
}

// Gives the screen box of a probe's callout, sized from its text and anchored at the callout's
// position in the domain, so that it travels with zoom and pan. A bad index or an invalid
// transform gives an empty rectangle, which drawOverlayProbes skips.
QRectF FlowfieldView::probeCalloutRectScreen(int i, const PlotTransform& t) const
{
    if (i < 0 || i >= static_cast<int>(probes.size()) || !t.valid)
        return QRectF();
    const QFontMetricsF fm(viewFont(9, 400, true));
    const QStringList lines = probeValuesText(i).split(QLatin1Char('\n'));
    double widest = 0.0;
    for (const QString& line : lines)
        widest = std::max(widest, fm.horizontalAdvance(line));
    // The 16 is eight pixels of padding on each side, the same inset drawOverlayProbes uses for
    // the text. Text 90 wide gives 106, raised to 120; text 400 wide gives 416, cut to 320.
    const double w = std::clamp(widest + 16.0, 120.0, 320.0);
    const double h = std::max(lines.size() * fm.lineSpacing() + 12.0, 26.0);
    double x = t.sx(probes[i].calloutX);
    double y = t.sy(probes[i].calloutR);
    const QRectF& p = t.plotRect;
    // The right and bottom edges are corrected first and the left and top ones last, so a box
    // larger than the plot keeps its top left corner in view.
    if (x + w > p.right() - 6.0)
        x = p.right() - 6.0 - w;
    x = std::max(x, p.left() + 6.0);
    if (y + h > p.bottom() - 6.0)
        y = p.bottom() - 6.0 - h;
    y = std::max(y, p.top() + 6.0);
    return QRectF(x, y, w, h);
}

// Draws the pinned callouts, then the read-out at the pointer above them. hoverPosition is used as
// screen pixels without conversion, which suits only a drawing of the widget's own size; for
// another size the method returns at once, so such a picture carries neither callouts nor
// read-out.
void FlowfieldView::drawOverlayProbes(QPainter& painter, const PlotTransform& t, const QRectF& rect) const
{
    const auto same = [](double a, double b) { return std::abs(a - b) <= 1e-12 * std::max(std::abs(b), 1.0); };
    if (!same(rect.width(), width()) || !same(rect.height(), height()) || !t.valid)
        return;
    const QColor probeBlue(0x1f, 0x6f, 0xeb);
    for (int i = 0; i < static_cast<int>(probes.size()); ++i) {
        const QRectF c = probeCalloutRectScreen(i, t);
        if (!(c.width() > 0.0) || !(c.height() > 0.0))
            continue;
        const bool sel = i == selectedProbe;
        painter.save();
        const QPointF at(t.sx(probes[i].x), t.sy(probes[i].r));
        // Clamping the probe's point to the box gives the nearest point of the box, where the
        // leader ends. For a box from (100, 50) to (220, 90) and a probe at (60, 70) that is (100,
        // 70).
        const QPointF clamped(std::clamp(at.x(), c.left(), c.right()), std::clamp(at.y(), c.top(), c.bottom()));
        painter.setPen(QPen(probeBlue, sel ? 1.6 : 1.0));
        painter.drawLine(at, clamped);
        painter.setPen(QPen(themeColor(theme, 15), 1.2));
        painter.setBrush(probeBlue);
        const double rad = sel ? 4.4 : 3.4;
        painter.drawEllipse(at, rad, rad);
        QColor fill = themeColor(theme, 16);
        fill.setAlpha(242);
        painter.setBrush(fill);
        painter.setPen(QPen(sel ? probeBlue : themeColor(theme, 6), sel ? 1.6 : 1.0));
        // Painted after the leader and the dot, so a box that lies over its own probe covers both;
        // the fill is only slightly translucent.
        painter.drawRoundedRect(c, 8, 8);
        painter.setPen(themeColor(theme, 20));
        painter.setFont(viewFont(9, 400, true));
        painter.drawText(c.adjusted(8, 6, -8, -6), Qt::AlignLeft | Qt::AlignTop, probeValuesText(i));
        painter.restore();
    }
    // The read-out pauses while a probe is being dragged and appears in these two tool modes only.
    if (hasHoverPosition && draggedProbe < 0 &&
        (toolMode == FlowfieldToolMode::PanZoom || toolMode == FlowfieldToolMode::Probe)) {
        const QString text = probeTextAt(hoverPosition);
        // This test depends on the wording that probeTextAt returns: a text beginning with
        // "outside" brings up no box, so the prefix has to be changed in both places together.
        if (text.isEmpty() || text.startsWith(QLatin1String("outside")))
            return;
        painter.save();
        const QFont f = viewFont(9, 400, true);
        painter.setFont(f);
        const QFontMetricsF fm(f);
        const QStringList lines = text.split(QLatin1Char('\n'));
        double widest = 0.0;
        for (const QString& line : lines)
            widest = std::max(widest, fm.horizontalAdvance(line));
        const double w = std::max(150.0, std::min(widest + 18.0, 360.0));
        const double h = std::max(28.0, lines.size() * fm.lineSpacing() + 14.0);
        const QRectF& p = t.plotRect;
        double x = hoverPosition.x() + 14.0;
        double y = hoverPosition.y() + 14.0;
        // The box normally sits 14 pixels right of and below the pointer and flips to the other
        // side when it would not fit. With the plot ending at 800, the pointer at 700 and a width
        // of 150, 714 + 150 passes 792, so x becomes 700 - 150 - 14 = 536.
        if (x + w > p.right() - 8.0)
            x = hoverPosition.x() - w - 14.0;
        if (y + h > p.bottom() - 8.0)
            y = hoverPosition.y() - h - 14.0;
        // A flipped box may still stick out on a small plot. It is then pushed back inside, and
        // the left and top limits are applied last so that the start of the text wins.
        x = std::max(std::min(x, p.right() - w - 8.0), p.left() + 8.0);
        y = std::max(std::min(y, p.bottom() - h - 8.0), p.top() + 8.0);
        QColor fill = themeColor(theme, 16);
        fill.setAlpha(238);
        painter.setBrush(fill);
        painter.setPen(QPen(themeColor(theme, 6), 1.0));
        painter.drawRoundedRect(QRectF(x, y, w, h), 8, 8);
        painter.setBrush(probeBlue);
        painter.setPen(QPen(themeColor(theme, 15), 1.0));
        painter.drawEllipse(hoverPosition, 3.2, 3.2);
        painter.setPen(themeColor(theme, 20));
        painter.drawText(QRectF(x + 9, y + 7, w - 18, h - 14), Qt::AlignLeft | Qt::AlignTop, text);
        painter.restore();
    }
}

// Draws the mesh and its mirror image below the axis, then the labelled boundary edges over it. If
// the node count equals axialNodes times radialNodes, the mesh is drawn as continuous grid lines;
// otherwise each chosen cell is outlined by itself.
void FlowfieldView::drawMeshLines(QPainter& painter, const PlotTransform& t) const
{
    // Over a solved field the overlay is the mesh the field lives on; elsewhere the preview mesh.
    const bool overField = viewMode == FlowfieldViewMode::Field2D && hasRenderableEulerField();
    const FlowfieldMesh& shown = overField ? eulerMesh : mesh;
    if (!shown.valid || shown.nodes.empty())
        return;
    const int ni = shown.axialNodes;
    const int nj = shown.radialNodes;
    const auto& nodes = shown.nodes;
    const int nodeCount = static_cast<int>(nodes.size());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // On a colour map the theme's grid colour can vanish; a dark translucent line reads on any map.
    painter.setPen(QPen(overField ? QColor(0, 0, 0, 110) : themeColor(theme, 17), overField ? 0.6 : 0.5));
    painter.setBrush(Qt::NoBrush);
    // The product is taken in 64 bits so that large node counts cannot overflow int before the
    // comparison.
    if (ni > 1 && nj > 1 && static_cast<long long>(ni) * nj == static_cast<long long>(nodes.size())) {
        // Nodes are stored one axial station after another: with nj = 5, node (2, 3) is entry 13.
        // The lambda returns a copy, and the const reference in pathOf keeps that copy alive for
        // the loop body.
        const auto node = [&](int i, int j) { return nodes[static_cast<std::size_t>(i) * nj + j]; };
        const auto pathOf = [&](bool radial, int k, double sign) {
            QPainterPath path;
            const int n = radial ? nj : ni;
            for (int m = 0; m < n; ++m) {
                const FlowfieldMeshNode& nd = radial ? node(k, m) : node(m, k);
                const QPointF pt(t.sx(nd.x), t.sy(sign * nd.r));
                if (m == 0)
                    path.moveTo(pt);
                else
                    path.lineTo(pt);
            }
            return path;
        };
        // The step grows with the grid: 193 axial nodes give 192 / 48 = 4 and so 49 lines, while
        // below 97 nodes the step is 1. A quotient of 0 has to become 1, or the loop would not
        // advance.
        int s = (ni - 1) / 48;
        s = s < 2 ? 1 : s;
        for (int i = 0; i < ni; i += s) {
            painter.drawPath(pathOf(true, i, 1.0));
            painter.drawPath(pathOf(true, i, -1.0));
        }
        s = (nj - 1) / 20;
        s = s < 2 ? 1 : s;
        for (int j = 0; j < nj; j += s) {
            painter.drawPath(pathOf(false, j, 1.0));
            painter.drawPath(pathOf(false, j, -1.0));
        }
    } else {
        // A multiblock mesh has no single node grid: its cells are outlined, thinned to a few
        // thousand on a large mesh.
        const std::size_t cellCount = shown.cells.size();
        // Up to 11,999 cells the stride is 1; 20,000 cells give 3 and so 6,667 candidates. The
        // lower bound of 1 keeps the loop moving on a small mesh.
        const std::size_t stride = std::max<std::size_t>(1, cellCount / 6000);
        QPainterPath path;
        for (std::size_t c = 0; c < cellCount; c += stride) {
            const FlowfieldMeshCell& cell = shown.cells[c];
            // A cell that names a node outside the array is left out whole, because the loop below
            // indexes the nodes without a further check.
            bool inside = true;
            for (int k = 0; k < 4; ++k)
                inside = inside && cell.nodes[k] >= 0 && cell.nodes[k] < nodeCount;
            if (!inside)
                continue;
            for (const double sign : {1.0, -1.0}) {
                // Five points for four corners: k % 4 comes back to the first corner and closes
                // the outline.
                for (int k = 0; k <= 4; ++k) {
                    const FlowfieldMeshNode& nd = nodes[static_cast<std::size_t>(cell.nodes[k % 4])];
                    const QPointF pt(t.sx(nd.x), t.sy(sign * nd.r));
                    if (k == 0)
                        path.moveTo(pt);
                    else
                        path.lineTo(pt);
                }
            }
        }
        painter.drawPath(path);
    }
    // Painted last so that the boundary colours lie over the mesh lines. Edges with another label
    // or with node numbers out of range are passed over. The caption in hudText describes these
    // colours as blue inlet, green outlet and orange wall, so the two have to change together.
    for (const FlowfieldBoundaryEdge& e : shown.boundaryEdges) {
        QColor c;
        switch (e.label) {
        case FlowfieldBoundaryLabel::Inlet: c = QColor(0x25, 0x63, 0xeb); break;
        case FlowfieldBoundaryLabel::Outlet: c = QColor(0x15, 0x80, 0x3d); break;
        case FlowfieldBoundaryLabel::Wall: c = QColor(0xb4, 0x53, 0x09); break;
        default: continue;
        }
        if (e.node0 < 0 || e.node1 < 0 || e.node0 >= nodeCount || e.node1 >= nodeCount)
            continue;
        painter.setPen(QPen(c, 1.6));
        const FlowfieldMeshNode& a = nodes[e.node0];
        const FlowfieldMeshNode& b = nodes[e.node1];
        painter.drawLine(QPointF(t.sx(a.x), t.sy(a.r)), QPointF(t.sx(b.x), t.sy(b.r)));
        painter.drawLine(QPointF(t.sx(a.x), t.sy(-a.r)), QPointF(t.sx(b.x), t.sy(-b.r)));
    }
    painter.restore();
}

// Draws the field's name with the colour bar and its limits, or a line saying that the field is
// not available. renderScene passes the final limits, the same ones the raster is coloured with,
// so the bar and the picture agree even when they differ from the data's own range.
void FlowfieldView::drawLegend(QPainter& painter, const PlotTransform& t, bool usable, double lo, double hi,
                               bool logApplied) const
{
    const QRectF& L = t.legendRect;
    const QString label = flowfieldFieldLabel(field);
    painter.save();
    if (usable) {
        painter.setPen(themeColor(theme, 20));
        painter.setFont(viewFont(11, 600));
        painter.drawText(QRectF(L.x(), L.y(), L.width(), 16), Qt::AlignLeft | Qt::AlignVCenter, label);
        // The bar is 220 wide and the text beside it starts at 232, which leaves a gap of 12;
        // widening the bar means moving the text as well.
        const QRectF bar(L.x(), L.y() + 20, 220, 12);
        // The gradient runs between the centres of the first and last pixel columns inside the
        // outline, so that the bar's ends show the colormap's end colours exactly.
        QLinearGradient g(QPointF(bar.left() + 1.5, bar.top()), QPointF(bar.right() - 1.5, bar.top()));
        // Twenty-one stops sample the colormap at every twentieth, and Qt blends between
        // neighbouring stops. A sharp step within a colormap would therefore look softer on the
        // bar than in the picture.
        for (int k = 0; k <= 20; ++k)
            g.setColorAt(k / 20.0, flowfieldColormapColor(colormap, reverseColormap, k / 20.0));
        painter.setPen(QPen(themeColor(theme, 6), 1.0));
        painter.setBrush(g);
        painter.drawRect(bar);
        QString text = QStringLiteral("min ") + formatLegendValue(field, lo) + QStringLiteral("    max ") +
                       formatLegendValue(field, hi);
        if (!autoRange)
            text += QStringLiteral("  (manual)");
        else if (rangeClipPercent > 0.0 && clippedRangeFlag)
            text += QStringLiteral("  (%1-%2% clip)")
                        .arg(QString::number(rangeClipPercent, 'g', 2), QString::number(100.0 - rangeClipPercent, 'g', 3));
        // Needs both the request and the fact that it was applied: a signed field, for example, is
        // drawn on a linear scale even while logScale is on, and must not be marked as
        // logarithmic.
        if (logScale && logApplied)
            text += QStringLiteral("  log");
        if (!scalarCacheNote.isEmpty() && viewMode == FlowfieldViewMode::Field2D)
            text += scalarCacheNote;
        painter.setPen(themeColor(theme, 4));
        painter.setFont(viewFont(9, 400, true));
        painter.drawText(QRectF(L.x() + 232, L.y() + 18, L.width() - 232, 16), Qt::AlignLeft | Qt::AlignVCenter, text);
    } else {
        painter.setPen(themeColor(theme, 20));
        painter.setFont(viewFont(11, 600));
        painter.drawText(QRectF(L.x(), L.y(), L.width(), 16), Qt::AlignLeft | Qt::AlignVCenter, label);
        painter.setPen(themeColor(theme, 4));
        painter.setFont(viewFont(11));
        painter.drawText(QRectF(L.x(), L.y() + 18, L.width(), 16), Qt::AlignLeft | Qt::AlignVCenter,
                         label + QStringLiteral(" — not available for this solver mode."));
    }
    painter.restore();
}

// Measures the title and the status chips and places them without painting; renderScene paints
// from the result. The fonts measured here, 13 at weight 600 for the title and 10 at weight 600
// for the chips, have to match the ones used there, or text would outgrow its box.
FlowfieldView::HeaderLayout FlowfieldView::headerLayout(const QRectF& rect) const
{
    HeaderLayout layout;
    layout.titleBand = QRectF(rect.x() + 12, rect.y() + 10, rect.width() - 24, compactHud ? 18 : 20);
    const double titleWidth = QFontMetricsF(viewFont(13, 600)).horizontalAdvance(renderTitleText());
    layout.titleText = QRectF(layout.titleBand.topLeft(),
                              QSizeF(std::min(titleWidth, layout.titleBand.width()), layout.titleBand.height()));
    const auto add = [&](const QString& text, const QColor& color, const QColor& fill) {
        layout.chips.push_back({text, color, fill, QRectF()});
    };
    // Both chips can be present at once. This one is added first and so ends up at the far right.
    if (stale && hasSolution) {
        const QColor c(0xb3, 0x26, 0x1e);
        QColor f = c;
        f.setAlpha(28);
        add(QStringLiteral("STALE — re-solve to refresh"), c, f);
    }
    // The badge judges eulerResult, so it is shown only in the 2D view and without a frame
    // context. A level outside 1 to 3 adds no chip.
    if (hasSolution && !hasFrameContext && viewMode == FlowfieldViewMode::Field2D) {
        const FlowfieldQualityBadge badge = resultQualityBadge(eulerResult);
        if (badge.level >= 1 && badge.level <= 3) {
            const QColor c = badge.level == 1 ? QColor(0x1a, 0x7f, 0x37)
                             : badge.level == 2 ? QColor(0x8a, 0x5a, 0x00)
                                                : QColor(0xb3, 0x26, 0x1e);
            QColor f = badge.level == 2 ? QColor(0x9a, 0x67, 0x00) : c;
            f.setAlpha(badge.level == 2 ? 30 : 28);
            add(badge.text, c, f);
        }
    }
    // Chips are placed from the right end of their row leftwards.
    const QFontMetricsF chipMetrics(viewFont(10, 600));
    // Each chip counts its text, 16 of padding and 6 of gap. The gap after the last chip is
    // surplus, hence the -6 in the test below: a title of 200 and one chip with 84 of text need
    // 200 + 12 + 106 - 6 = 312.
    double chipsWidth = 0.0;
    for (const HeaderChip& chip : layout.chips)
        chipsWidth += chipMetrics.horizontalAdvance(chip.text) + 16.0 + 6.0;
    // A narrow canvas (the Inspector column shown) cannot hold the title and the chips side by
    // side; the chips then move under the title rather than over it.
    layout.chipsOnOwnRow = !layout.chips.empty() && titleWidth + 12.0 + chipsWidth - 6.0 > layout.titleBand.width();
    const double top = layout.chipsOnOwnRow ? layout.titleBand.bottom() + 4.0 : layout.titleBand.top();
    double right = layout.titleBand.right();
    for (HeaderChip& chip : layout.chips) {
        const double cw = chipMetrics.horizontalAdvance(chip.text) + 16.0;
        chip.rect = QRectF(right - cw, top, cw, layout.titleBand.height());
        right = chip.rect.left() - 6.0;
    }
    return layout;
}

// Runs in one pass with early exits when there is no solution, no usable contour, no valid
// transform or, in the 2D view, no cell values. Otherwise it settles the colour limits, rebuilds
// the cached raster if its key has changed, composites it, and paints overlays, legend, caption
// and probes on top. Although const, it writes mutable state: the data range, the caches and the
// statistics.
void FlowfieldView::renderScene(QPainter& painter, const QRectF& rect, bool fit) const
{
    ++renderCount;
    painting = true;
    rendererStats.rasterOutOfMemory = false;
    QElapsedTimer total;
    total.start();
    // Its destructor runs on every return path, so an early exit cannot leave painting set or
    // totalMs unwritten. It refers to total, which is declared before it and therefore destroyed
    // after it.
    struct Finish {
        const FlowfieldView* v;
        QElapsedTimer& t;
        ~Finish()
        {
            v->rendererStats.totalMs = elapsedMs(t);
            v->painting = false;
        }
    } finish{this, total};

    const QPaintDevice* device = painter.device();
    // Only a drawing onto the widget or its GL surface updates the renderer's description;
    // painting into another device leaves the on-screen one standing. The cast is there to compare
    // like with like, because the QPaintDevice part of a widget need not sit at the widget's own
    // address.
    if (device == this || (glSurface && device == static_cast<const QPaintDevice*>(glSurface))) {
        if (glInitialized) {
            rendererStats.rendererName = QStringLiteral("CPU scalar raster + Qt OpenGL compositing");
            rendererStats.compositionNote =
                QStringLiteral("Scalar values are extracted/rasterized on CPU; the retained layer is composited by Qt.");
            rendererStats.fallbackReason.clear();
        } else {
            rendererStats.rendererName = QStringLiteral("CPU pixmap fallback");
            rendererStats.compositionNote =
                QStringLiteral("OpenGL context has not initialized; CPU raster fallback is active.");
            rendererStats.fallbackReason = QStringLiteral("OpenGL context not initialized");
        }
        rendererStats.glCompositing = glInitialized;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(rect, themeColor(theme, 15));
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const HeaderLayout header = headerLayout(rect);
    painter.setPen(themeColor(theme, 20));
    painter.setFont(viewFont(13, 600));
    painter.drawText(header.titleBand, Qt::AlignLeft | Qt::AlignVCenter, renderTitleText());
    for (const HeaderChip& chip : header.chips) {
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(chip.fill);
        painter.drawRoundedRect(chip.rect, 9, 9);
        painter.setFont(viewFont(10, 600));
        painter.setPen(chip.color);
        painter.drawText(chip.rect, Qt::AlignCenter, chip.text);
        painter.restore();
    }

    const QRectF messageRect(x + 20, y + 46, w - 40, h - 64);
    const auto message = [&](const QString& text) {
        painter.save();
        painter.setPen(themeColor(theme, 4));
        painter.setFont(viewFont(11));
        painter.drawText(messageRect, Qt::AlignCenter | Qt::TextWordWrap, text);
        painter.restore();
    };
    // The same message where the drawing leaves room for it: in the larger free band of `panel`
    // above or below `drawn`, else in `spare` (the legend's empty place), or, when none holds it,
    // centred on a backing of the panel's colour, so that it never reads across the lines under it.
    const auto messageBeside = [&](const QString& text, const QRectF& drawn, const QRectF& panel, const QRectF& spare) {
        const QFont font = viewFont(11);
        const QFontMetricsF metrics(font);
        const QRectF inner = panel.adjusted(12, 8, -12, -8);
        const QRectF above(inner.left(), inner.top(), inner.width(), drawn.top() - 8 - inner.top());
        const QRectF below(inner.left(), drawn.bottom() + 8, inner.width(), inner.bottom() - drawn.bottom() - 8);
        // Wraps the text to the band's width within a practically unlimited height and compares
        // the height it needs. When the drawing overruns the panel, a band's height comes out
        // negative; the size test rejects it before anything is measured.
        const auto holds = [&](const QRectF& band) {
            return band.width() > 40 && band.height() > 0
                   && metrics.boundingRect(QRectF(0, 0, band.width(), 1e6), Qt::AlignCenter | Qt::TextWordWrap, text)
                              .height() <= band.height();
        };
        const QRectF larger = above.height() > below.height() ? above : below;
        const QRectF band = holds(larger) ? larger : spare;
        painter.save();
        painter.setFont(font);
        if (holds(band)) {
            painter.setPen(themeColor(theme, 4));
            painter.drawText(band, Qt::AlignCenter | Qt::TextWordWrap, text);
        } else {
            // Measured with the same rectangle and flags as the text painted below, so that the
            // backing sits behind the words after wrapping too.
            const QRectF box = QFontMetricsF(font).boundingRect(messageRect, Qt::AlignCenter | Qt::TextWordWrap, text);
            painter.setPen(Qt::NoPen);
            painter.setBrush(themeColor(theme, 16));
            painter.drawRoundedRect(box.adjusted(-10, -6, 10, 6), 8, 8);
            painter.setPen(themeColor(theme, 4));
            painter.drawText(messageRect, Qt::AlignCenter | Qt::TextWordWrap, text);
        }
        painter.restore();
    };
    if (!hasSolution) {
        message(emptyStateText());
        return;
    }
    if (!solution.valid || solution.stations.empty()) {
        message(solution.message.isEmpty() ? QStringLiteral("No valid flowfield is available.") : solution.message);
        return;
    }
    const bool mode2 = viewMode == FlowfieldViewMode::Field2D;
    std::vector<StationSample> samples;
    samples.reserve(stationCache.size());
    for (const FlowfieldStation& s : stationCache) {
        StationSample sm;
        sm.x = s.xM;
        sm.r = s.wallRadiusM;
        sm.value = flowfieldStationValue(s, field);
        sm.finite = std::isfinite(sm.value);
        samples.push_back(sm);
    }
    // The running value stands first in std::min and std::max. A comparison with NaN is false, so
    // a station with a NaN coordinate leaves the extent as it is; with the arguments swapped the
    // NaN would get in.
    double xMin = DBL_MAX, xMax = -DBL_MAX, rMax = 0.0;
    for (const StationSample& s : samples) {
        xMin = std::min(xMin, s.x);
        xMax = std::max(xMax, s.x);
        rMax = std::max(rMax, s.r);
    }
    // The raster's scales divide by xMax - xMin and by rMax, so both have to be positive from here
    // on. With no stations the extent still has its inverted start values and fails as well.
    if (samples.size() < 2 || !(xMax > xMin) || !(rMax > 0.0)) {
        message(QStringLiteral("The flowfield contour has too few finite stations to draw."));
        return;
    }
    // The 2D view widens the extent to the solver's mesh. xMax can then lie beyond the last
    // station, which is the room the plume guides are drawn in.
    if (mode2 && eulerMesh.valid) {
        for (const FlowfieldMeshNode& n : eulerMesh.nodes) {
            if (!std::isfinite(n.x) || !std::isfinite(n.r))
                continue;
            xMin = std::min(xMin, n.x);
            xMax = std::max(xMax, n.x);
            rMax = std::max(rMax, n.r);
        }
    }
    const PlotTransform t = makePlotTransform(rect, xMin, xMax, rMax, fit);
    if (!t.valid)
        return;

    // Panel and silhouette.
    painter.setPen(QPen(themeColor(theme, 6), 1.0));
    painter.setBrush(themeColor(theme, 16));
    painter.drawRoundedRect(t.plotRect.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    QPainterPath silhouette;
    for (std::size_t k = 0; k < samples.size(); ++k) {
        const QPointF p(t.sx(samples[k].x), t.sy(samples[k].r));
        if (k == 0)
            silhouette.moveTo(p);
        else
            silhouette.lineTo(p);
    }
    // Goes back along the mirrored wall, so that both halves form one closed outline. The
    // count-down sits in the condition because an unsigned k cannot drop below zero to end the
    // loop.
    for (std::size_t k = samples.size(); k-- > 0;)
        silhouette.lineTo(QPointF(t.sx(samples[k].x), t.sy(-samples[k].r)));
    silhouette.closeSubpath();
    // Used both when the field cannot be shown and over the finished raster. It sets no clip of
    // its own, so each caller first clips to the plot frame.
    const auto drawOutline = [&]() {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(themeColor(theme, 18), 1.6));
        painter.drawPath(silhouette);
        QPen axis(themeColor(theme, 17), 1.0);
        axis.setStyle(Qt::DashLine);
        painter.setPen(axis);
        painter.drawLine(QPointF(t.sx(xMin), t.sy(0)), QPointF(t.sx(xMax), t.sy(0)));
        painter.restore();
    };

    bool haveValues = false;
    // Both conditions count: there can be a value for each cell and yet none that is finite, which
    // leaves nothing to scale the colours by.
    if (mode2)
        haveValues = prepareCellValues() && scalarCacheHasRange;
    if (mode2 && !haveValues) {
        hasDataRange = false;
        // Zoomed or panned, the wall would run over the title, the caption and the page.
        painter.save();
        painter.setClipRect(t.plotRect);
        drawOutline();
        painter.restore();
        QString reason;
        switch (field) {
        case FlowfieldField::AreaRatio:
            reason = QStringLiteral("Area ratio is a geometry field — pick Mach, pressure, temperature, density, velocity, "
                                    "or density gradient to view the 2D inviscid Euler field.");
            break;
        case FlowfieldField::EddyViscosity:
        case FlowfieldField::TurbViscosityRatio:
        case FlowfieldField::EffectiveViscosity:
        case FlowfieldField::TurbulentKineticEnergy:
        case FlowfieldField::SpecificDissipationRate:
            reason = QStringLiteral("Requires the algebraic eddy-viscosity preview (select that turbulence model with "
                                    "valid laminar transport, then re-run the 2D solve).");
            break;
        default: {
            // What the solver reported takes precedence over the general hint to run it.
            if (!eulerResult.status.isEmpty())
                reason = eulerResult.status;
            else
                reason = QStringLiteral("Run the inviscid Euler solve to view the 2D field.");
            break;
        }
        }
        messageBeside(reason, silhouette.boundingRect(), t.plotRect, t.legendRect);
        painter.save();
        painter.setPen(themeColor(theme, 4));
        painter.setFont(viewFont(9));
        const QString note = painter.fontMetrics().elidedText(unavailableFieldNoteText(), Qt::ElideRight,
                                                              static_cast<int>(t.footerRect.width()));
        painter.drawText(t.footerRect, Qt::AlignLeft | Qt::AlignVCenter, note);
        painter.restore();
        drawOverlayProbes(painter, t, rect);
        return;
    }

    // Data and colour range.
    ColourRange cr;
    std::vector<double> finiteSamples;
    if (mode2) {
        hasDataRange = scalarCacheHasRange;
        dataMin = scalarCacheMin;
        dataMax = scalarCacheMax;
    } else {
        for (const StationSample& s : samples)
            if (s.finite)
                finiteSamples.push_back(s.value);
        hasDataRange = finiteSamples.size() >= 2;
        if (hasDataRange) {
            const auto [lo, hi] = std::minmax_element(finiteSamples.begin(), finiteSamples.end());
            dataMin = *lo;
            dataMax = *hi;
        }
    }
    // With fewer than two finite stations dataMin and dataMax still hold the numbers of an earlier
    // drawing. usable is false then, which keeps them from being shown as the range of this one.
    cr.usable = hasDataRange && dataMin <= dataMax;
    if (!cr.usable)
        hasDataRange = false;
    double lo = dataMin, hi = dataMax;
    clippedRangeFlag = false;
    if (!autoRange && manualMax > manualMin) {
        lo = manualMin;
        hi = manualMax;
    } else if (rangeClipPercent > 0.0 && cr.usable) {
        // The percentiles need a sorted copy of the values, so they are worked out once and reused
        // while clippedRangeValid holds; code that changes the values, the field or the percentage
        // has to clear it. Two equal limits stand for a clip that gave nothing usable.
        if (!clippedRangeValid) {
            clippedMin = clippedMax = 0.0;
            std::vector<double> values;
            if (mode2) {
                for (double v : scalarCache)
                    if (std::isfinite(v))
                        values.push_back(v);
            } else {
                values = finiteSamples;
            }
            // With fewer than eight finite values no clipping takes place and the full range
            // stands.
            if (values.size() >= 8) {
                std::sort(values.begin(), values.end());
                const double p = std::clamp(rangeClipPercent, 0.0, 49.0) / 100.0;
                const double n = static_cast<double>(values.size() - 1);
                // With 101 sorted values and a clip of 2, the picks are entries 2 and 98. The cap
                // of 49 percent keeps the two from crossing; should they meet on the same value,
                // the l < u test below turns them down.
                const double l = values[static_cast<std::size_t>(std::lround(std::clamp(p, 0.0, 1.0) * n))];
                const double u = values[static_cast<std::size_t>(std::lround(std::clamp(1.0 - p, 0.0, 1.0) * n))];
                if (std::isfinite(l) && std::isfinite(u) && l < u) {
                    clippedMin = l;
                    clippedMax = u;
                }
            }
            clippedRangeValid = true;
        }
        if (clippedMax > clippedMin) {
            lo = clippedMin;
            hi = clippedMax;
            clippedRangeFlag = true;
        }
    }
    const bool isSigned = flowfieldFieldIsSigned(field);
    // Takes the larger magnitude for both ends: -3 to 5 becomes -5 to 5, where zero maps to 0.5 on
    // a linear scale.
    if (isSigned && std::isfinite(lo) && std::isfinite(hi)) {
        const double m = std::max(std::abs(lo), std::abs(hi));
        lo = -m;
        hi = m;
    }
    if (logScale && hi > 0.0 && !(lo > 0.0)) {
        double vpos = DBL_MAX;
        const auto consider = [&](double v) {
            if (std::isfinite(v) && v > 0.0)
                vpos = std::min(vpos, v);
        };
        if (mode2)
            for (double v : scalarCache)
                consider(v);
        else
            for (double v : finiteSamples)
                consider(v);
        // Logarithms need a positive low end: finite values of 0, 0.01 and 100 give limits of 0.01
        // and 100. If no value is positive, as a manual range can bring about, the low end is set
        // twelve decades under hi, and the 1e-300 keeps it from reaching zero.
        lo = vpos < DBL_MAX ? vpos : std::max(hi * 1e-12, 1e-300);
    }
    // A signed field does not get a log scale, whatever logScale says. The tests on lo and hi
    // ensure two different logarithms, which normalised divides by.
    cr.log = logScale && lo > 0.0 && hi >= lo && hi != lo && !isSigned;
    if (cr.log) {
        cr.lnL = std::log(lo);
        cr.lnH = std::log(hi);
    }
    cr.lo = lo;
    cr.hi = hi;
    const double effectiveLo = lo;
    const QColor neutral = themeColor(theme, 21);
    // The finite test has to come first, since normalised would hand a NaN on to the colormap.
    const auto colourOf = [&](double v) -> QRgb {
        if (!std::isfinite(v))
            return neutral.rgba();
        return flowfieldColormapColor(colormap, reverseColormap, cr.normalised(v)).rgba();
    };

    // Scalar raster.
    rendererStats.rasterRebuilt = false;
    const auto near = [](double a, double b) { return std::abs(a - b) <= (std::abs(b) + 1.0) * 1e-9; };
    // The stored raster is used again only while each of these matches the values noted at its
    // last build. The colour limits are compared with a small tolerance, the extent exactly. An
    // input added to the raster's colours or geometry has to join both this test and the
    // assignments after the build.
    const bool reuse = scalarRasterValid && !scalarRaster.isNull() && scalarRasterGeneration == scalarGeneration &&
                       scalarRasterField == static_cast<int>(field) &&
                       scalarRasterColormap == static_cast<int>(colormap) && scalarRasterReverse == reverseColormap &&
                       scalarRasterLog == cr.log && scalarRasterIs2D == mode2 && near(scalarRasterMin, effectiveLo) &&
                       near(scalarRasterMax, hi) && scalarRasterXMin == xMin && scalarRasterXMax == xMax &&
                       scalarRasterRMax == rMax;
    if (!reuse) {
        QElapsedTimer build;
        build.start();
        const int W = 1600;
        // The height follows the domain's proportions at 1600 columns: a length of 2 and a radius
        // of 0.25 give 0.5 / 2 * 1600 = 400 rows. Beyond the clamp the proportions no longer hold,
        // which is why x and r have separate scales below.
        const int H = std::clamp(static_cast<int>(std::lround(std::max(2.0 * rMax, 1e-12) /
                                                              std::max(xMax - xMin, 1e-12) * 1600.0)),
                                 64, 1200);
        // The old raster is given back first, so that the new one has its room.
        scalarRaster = QImage();
        scalarRasterValid = false;
        QImage img = drawingPicture(QSize(W, H), QImage::Format_ARGB32_Premultiplied, Qt::transparent);
        // Without the raster's memory the picture goes without the field; the next drawing asks again.
        if (img.isNull()) {
            rendererStats.rasterOutOfMemory = true;
        } else {
            // Pixels per unit of length. Row 0 lies at r = rMax and the axis at H / 2: with rMax =
            // 1 and H = 400, ky is 200, so r = 0.25 lands at 150 in the upper half and at 250 in
            // the lower.
            const double kx = W / (xMax - xMin);
            const double ky = H / (2.0 * rMax);
            if (mode2) {
                const std::size_t n = std::min(shownStates().size(), eulerMesh.cells.size());
                const int nodeCount = static_cast<int>(eulerMesh.nodes.size());
                const bool lowerOwn = lowerHalfScalarCache.size() == scalarCache.size();
                // Taken once, before a thread starts. The non-const bits() can detach a shared
                // image and so move its pixels, which must not happen while either half is being
                // written.
                uchar* const bits = img.bits();
                const qsizetype bpl = img.bytesPerLine();
                // The upper half (r above the axis) only writes rows whose centres lie above the axis
                // and the mirrored lower half only rows below it, so the halves can fill at once and
                // still give the picture of one pass.
                const auto fillHalf = [&](bool lowerHalf) {
                    const double sign = lowerHalf ? 1.0 : -1.0;
                    for (std::size_t j = 0; j < n; ++j) {
                        const FlowfieldMeshCell& c = eulerMesh.cells[j];
                        bool ok = true;
                        for (int nd : c.nodes)
                            ok = ok && nd >= 0 && nd < nodeCount;
                        // A cell with a node number out of range stays transparent, since its
                        // corners cannot be looked up.
                        if (!ok)
                            continue;
                        // Without a full set of its own values the lower half is coloured with
                        // those of the upper.
                        const std::vector<double>& values = lowerHalf && lowerOwn ? lowerHalfScalarCache : scalarCache;
                        const QRgb colour = j < values.size() ? colourOf(values[j]) : neutral.rgba();
                        QPointF quad[4];
                        for (int k = 0; k < 4; ++k) {
                            const FlowfieldMeshNode& nd = eulerMesh.nodes[c.nodes[k]];
                            quad[k] = QPointF((nd.x - xMin) * kx, (rMax + sign * nd.r) * ky);
                        }
                        fillRasterQuad(bits, bpl, W, H, quad, colour);
                    }
                };
                // Smaller meshes are filled on this thread alone. With two threads, join has to
                // come before this block ends: the second one holds fillHalf by reference and
                // writes into the pixels of img, which is stored in scalarRaster right afterwards.
                if (n >= 20000) {
                    // A thread the system will not start leaves its half to this one.
                    std::thread lower;
                    try {
                        lower = std::thread([&fillHalf]() { fillHalf(true); });
                    } catch (const std::system_error&) {
                    }
                    fillHalf(false);
                    if (lower.joinable())
                        lower.join();
                    else
                        fillHalf(true);
                } else {
                    fillHalf(false);
                    fillHalf(true);
                }
            } else {
                for (int col = 0; col < W; ++col) {
                    // Samples at the column's centre: over a length of 2 the first of 1600 columns
                    // stands for x = xMin + 0.000625. Columns beyond the first or last station
                    // keep the no-data colour.
                    const double cx = xMin + (col + 0.5) / W * (xMax - xMin);
                    QRgb colour = neutral.rgba();
                    if (cr.usable && cx >= samples.front().x && cx <= samples.back().x) {
                        std::size_t a = 0, b = samples.size() - 1;
                        if (samples.size() >= 3) {
                            // Halves the interval until a and b are neighbours around cx, which
                            // relies on the stations being in ascending x. With stations at 0, 1,
                            // 2 and 3 and cx = 1.4, a moves to 1, then b to 2, and the fraction
                            // below is 0.4.
                            while (b - a > 1) {
                                const std::size_t mid = (a + b) / 2;
                                if (cx >= samples[mid].x)
                                    a = mid;
                                else
                                    b = mid;
                            }
                        }
                        // Both neighbours have to be finite. A station without a value thus blanks
                        // the stretch on either side of it instead of being bridged by
                        // interpolation.
                        if (samples[a].finite && samples[b].finite) {
                            const double span = samples[b].x - samples[a].x;
                            const double f = span > 0.0 ? (cx - samples[a].x) / span : 0.0;
                            colour = colourOf(samples[a].value + (samples[b].value - samples[a].value) * f);
                        }
                    }
                    // A station has one value for its whole cross-section, so the column is
                    // painted from top to bottom in one colour; the silhouette clip cuts it to the
                    // wall's shape when the raster is composited.
                    for (int row = 0; row < H; ++row)
                        reinterpret_cast<QRgb*>(img.scanLine(row))[col] = colour;
                }
            }
            // The raster and its key are stored together, and only after a successful build. When
            // the memory was lacking, scalarRasterValid stays false and the next drawing tries
            // again.
            scalarRaster = img;
            scalarRasterGeneration = scalarGeneration;
            scalarRasterField = static_cast<int>(field);
            scalarRasterColormap = static_cast<int>(colormap);
            scalarRasterReverse = reverseColormap;
            scalarRasterLog = cr.log;
            scalarRasterIs2D = mode2;
            scalarRasterMin = effectiveLo;
            scalarRasterMax = hi;
            scalarRasterXMin = xMin;
            scalarRasterXMax = xMax;
            scalarRasterRMax = rMax;
            scalarRasterValid = true;
            ++scalarRasterBuilds;
            rendererStats.rasterRebuilt = true;
            rendererStats.rasterBuildMs = elapsedMs(build);
        }
    }
    QElapsedTimer composite;
    composite.start();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The 2D raster is transparent outside the mesh cells, so the data rectangle is enough as a
    // clip. The station raster fills its whole rectangle and needs the silhouette to give it its
    // shape.
    if (mode2)
        painter.setClipRect(t.dataRect);
    else
        painter.setClipPath(silhouette);
    // Placed by the corners of the domain, so zooming and panning change only the target rectangle
    // and do not call for a new raster. The image is stretched to that rectangle with smoothing.
    if (!scalarRaster.isNull())
        painter.drawImage(QRectF(QPointF(t.sx(xMin), t.sy(rMax)), QPointF(t.sx(xMax), t.sy(-rMax))), scalarRaster);
    painter.restore();
    rendererStats.compositeMs = elapsedMs(composite);
    rendererStats.rasterCached = scalarRasterValid;
    rendererStats.layerWidth = scalarRaster.width();
    rendererStats.layerHeight = scalarRaster.height();
    rendererStats.scalarValueCount = mode2 ? static_cast<int>(scalarCache.size()) : static_cast<int>(samples.size());
    rendererStats.cellsDrawn = mode2 ? static_cast<int>(eulerMesh.cells.size()) : static_cast<int>(samples.size());
    rendererStats.logRequested = logScale;
    rendererStats.logApplied = cr.log;
    rendererStats.rangeMin = effectiveLo;
    rendererStats.rangeMax = hi;
    QElapsedTimer overlay;
    overlay.start();

    // Everything drawn in domain coordinates stays inside the plot frame: zoomed in, the wall,
    // the mesh and the traces would otherwise run over the legend and the caption.
    painter.save();
    painter.setClipRect(t.plotRect);
    drawOutline();
    // The guides start from the last station, which is taken as the exit. They need the plume
    // figures of the result and a finite exit point with a positive radius.
    if (showPlumeGuides && mode2 && eulerMesh.valid && eulerResult.plumeDiagnosticsAvailable && !solution.stations.empty()) {
        const FlowfieldStation& exitSt = solution.stations.back();
        const double xe = exitSt.xM, re = exitSt.wallRadiusM;
        if (std::isfinite(xe) && std::isfinite(re) && re > 0.0) {
            painter.save();
            painter.setClipRect(t.dataRect.adjusted(-2, -2, 2, 2));
            QPen tick(QColor(0x11, 0x18, 0x27, 120), 1.0);
            tick.setStyle(Qt::DashLine);
            painter.setPen(tick);
            painter.drawLine(QPointF(t.sx(xe), t.sy(re) - 5), QPointF(t.sx(xe), t.sy(re) + 5));
            painter.drawLine(QPointF(t.sx(xe), t.sy(-re) - 5), QPointF(t.sx(xe), t.sy(-re) + 5));
            // The angle is held to 80 degrees because the tangent grows without bound towards 90,
            // and guides under 0.1 degree are left out. With an exit at x = 0.5, a radius of 0.1
            // and xMax = 1, the guide ends at x = 0.7; 10 degrees give it a radius there of 0.1 +
            // 0.176 * 0.2 = 0.135.
            const double a = std::clamp(eulerResult.initialPlumeHalfAngleDeg, 0.0, 80.0) * M_PI / 180.0;
            const double xEnd = std::min(xe + 2.0 * re, xMax);
            if (a > 0.1 * M_PI / 180.0 && xe < xEnd) {
                QPen guide(QColor(0x7c, 0x3a, 0xed), 1.2);
                guide.setStyle(Qt::DashDotLine);
                painter.setPen(guide);
                const double rEnd = re + std::tan(a) * (xEnd - xe);
                painter.drawLine(QPointF(t.sx(xe), t.sy(re)), QPointF(t.sx(xEnd), t.sy(rEnd)));
                painter.drawLine(QPointF(t.sx(xe), t.sy(-re)), QPointF(t.sx(xEnd), t.sy(-rEnd)));
            }
            painter.setClipping(false);
            if (!compactHud) {
                painter.setFont(viewFont(9));
                painter.setPen(QColor(0x11, 0x18, 0x27));
                painter.drawText(QRectF(t.sx(xe) + 5, t.sy(re) - 18, 120, 16), Qt::AlignLeft | Qt::AlignVCenter,
                                 QStringLiteral("exit plane"));
                painter.setPen(QColor(0x7c, 0x3a, 0xed));
                painter.drawText(QRectF(t.plotRect.left() + 12, t.plotRect.top() + 8, 360, 16),
                                 Qt::AlignLeft | Qt::AlignVCenter,
                                 QStringLiteral("Pe/Pa %1  -  %2  -  plume angle %3 deg")
                                     .arg(QString::number(eulerResult.exitToAmbientPressureRatio, 'f', 2),
                                          eulerResult.expansionRegime,
                                          QString::number(eulerResult.initialPlumeHalfAngleDeg, 'f', 1)));
            }
            painter.restore();
        }
    }
    if (showMesh)
        drawMeshLines(painter, t);
    if (mode2)
        drawFlowLines(painter, t);
    // drawVectors is called only if there is one state per mesh cell; states of another count
    // cannot be paired with the cells.
    if (mode2 && showVectors && shownStates().size() == eulerMesh.cells.size())
        drawVectors(painter, t);
    if (mode2 && particleAnimationEnabled && hasRenderableEulerField() && !particles.empty())
        drawParticles(painter, t);

    // Throat marker and corner labels.
    painter.save();
    painter.setFont(viewFont(10));
    // The index is checked at both ends, so a solution without a throat, or with an index past its
    // stations, gets no marker.
    if (solution.throatIndex >= 0 && solution.throatIndex < static_cast<int>(solution.stations.size())) {
        const FlowfieldStation& th = solution.stations[solution.throatIndex];
        if (std::isfinite(th.xM) && std::isfinite(th.wallRadiusM)) {
            QPen pen(themeColor(theme, 4), 1.2);
            pen.setStyle(Qt::DashLine);
            painter.setPen(pen);
            const double X = t.sx(th.xM);
            // Screen y grows downwards, so subtracting at the top and adding at the bottom lets
            // the line stand out six pixels beyond the wall on both sides; the label begins where
            // the line ends.
            painter.drawLine(QPointF(X, t.sy(th.wallRadiusM) - 6), QPointF(X, t.sy(-th.wallRadiusM) + 6));
            if (!compactHud)
                painter.drawText(QRectF(X - 40, t.sy(-th.wallRadiusM) + 6, 80, 16), Qt::AlignHCenter | Qt::AlignTop,
                                 QStringLiteral("Throat"));
        }
    }
    if (!compactHud) {
        painter.setPen(themeColor(theme, 4));
        painter.drawText(QRectF(t.plotRect.left() + 12, t.plotRect.top() + 6, 120, 16), Qt::AlignLeft,
                         QStringLiteral("Chamber"));
        painter.drawText(QRectF(t.plotRect.right() - 132, t.plotRect.top() + 6, 120, 16), Qt::AlignRight,
                         QStringLiteral("Exit"));
    }
    painter.restore();
    painter.restore();  // the plot-frame clip
    // Painted after the plot-frame clip has been lifted, because the legend has its own rectangle
    // and would otherwise be cut away. It receives the final limits and not dataMin and dataMax.
    if (showLegend)
        drawLegend(painter, t, cr.usable, effectiveLo, hi, cr.log);

    // Heads-up note.
    painter.save();
    painter.setPen(themeColor(theme, 4));
    painter.setFont(viewFont(9));
    // The compact caption is kept to one line and cut with an ellipsis at the footer's width,
    // while the long one wraps within the footer.
    if (compactHud) {
        const QString note =
            painter.fontMetrics().elidedText(hudText(true), Qt::ElideRight, static_cast<int>(t.footerRect.width()));
        painter.drawText(t.footerRect, Qt::AlignLeft | Qt::AlignVCenter, note);
    } else {
        painter.drawText(t.footerRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, hudText(false));
    }
    painter.restore();
    // Comes last so that callouts and read-out lie over everything else, the legend and the
    // caption included.
    drawOverlayProbes(painter, t, rect);
    rendererStats.overlayMs = elapsedMs(overlay);
}

// Builds the caption under the plot. For the 2D view it goes by the models the result says were
// used, not by what is currently selected; for the station view it goes by which states were
// anchored. In the 2D branch the long text L and the short text S are both put together, and
// compact picks one at the end.
QString FlowfieldView::hudText(bool compact) const
{
    if (viewMode == FlowfieldViewMode::Field2D) {
        const EulerSolverResult& r = eulerResult;
        const QString order = r.accuracyUsed == EulerAccuracy::SecondOrderMuscl ? QStringLiteral("limited second-order")
                                                                               : QStringLiteral("first-order");
        QString L, S;
        // The turbulence model decides first. viscousUsed is consulted only in the default branch,
        // to tell the laminar text from the inviscid one.
        switch (r.turbulenceModelUsed) {
        case FlowfieldTurbulenceModel::AlgebraicEddyViscosity:
            // The two texts keep a coupled solve, where the eddy viscosity took part in the march,
            // apart from one computed afterwards from the finished field. A reader relies on this
            // difference, so they should not be merged.
            if (r.turbulenceCoupled) {
                L = QStringLiteral("Preliminary 2D axisymmetric coupled algebraic eddy-viscosity solve (HLL inviscid + "
                                   "viscous + coupled algebraic eddy viscosity, ") +
                    order +
                    QStringLiteral(") - frozen-gamma. NOT validated CFD; not a transported RANS turbulence model and "
                                   "no reacting chemistry. ");
                S = QStringLiteral("Preliminary coupled algebraic eddy-viscosity solve - not validated CFD.");
            } else {
                L = QStringLiteral("Preliminary algebraic eddy-viscosity preview (post-processed from the marched "
                                   "field, ") +
                    order +
                    QStringLiteral(") - frozen-gamma. NOT validated CFD; preview does not modify the marched field "
                                   "and is not a transported RANS model. ");
                S = QStringLiteral("Preliminary algebraic eddy-viscosity preview-only - not validated CFD.");
            }
            break;
        case FlowfieldTurbulenceModel::KOmegaSst:
            L = QStringLiteral("Preliminary 2D axisymmetric k-omega SST RANS (HLL inviscid + viscous + k/omega "
                               "transport with Menter F1/F2 blending and the eddy-viscosity limiter, ") +
                order + QStringLiteral(") - frozen-gamma, ") +
                (r.gpuResidentMarchUsed ? QStringLiteral("Metal GPU (float32)") : QStringLiteral("steady CPU")) +
                QStringLiteral(". NOT validated CFD; k and omega residual status must be checked separately; no "
                               "reacting chemistry. ");
            S = QStringLiteral("Preliminary k-omega SST RANS - not validated CFD.");
            break;
        case FlowfieldTurbulenceModel::SpalartAllmaras:
            L = QStringLiteral("Preliminary 2D axisymmetric Spalart-Allmaras-based RANS (SA-noft2; HLL inviscid + "
                               "viscous + SA transport, ") +
                order +
                QStringLiteral(") - frozen-gamma. NOT validated CFD; SA residual status must be checked separately; no "
                               "reacting chemistry. ");
            S = QStringLiteral("Preliminary Spalart-Allmaras-based RANS (SA-noft2) - not validated CFD.");
            break;
        default:
            if (r.viscousUsed) {
                L = QStringLiteral("Preliminary 2D axisymmetric laminar Navier-Stokes (HLL inviscid + laminar viscous, ") +
                    order +
                    QStringLiteral(") - laminar, frozen-gamma. NOT validated CFD; no turbulence, no reacting chemistry. ");
                S = QStringLiteral("Preliminary laminar Navier-Stokes - not validated CFD.");
            } else {
                L = QStringLiteral("Preliminary 2D axisymmetric inviscid Euler (HLL, ") + order +
                    QStringLiteral(") - inviscid, frozen-gamma. NOT validated CFD; no viscous, wall heat-flux, or "
                                   "turbulence effects. ");
                S = QStringLiteral("Preliminary inviscid Euler - not validated CFD.");
            }
            break;
        }
        const int iterations = r.residualHistory.iterations;
        const QString residual = QString::number(r.residualHistory.finalDensity, 'e', 2);
        if (compact) {
            S += r.converged ? QStringLiteral(" Converged.") : QStringLiteral(" Non-converged/preliminary.");
            // Without iterations there is no residual to report, so the sentence is left out
            // rather than showing a meaningless number.
            if (iterations > 0)
                S += QStringLiteral(" Residual %1, %2 iters.").arg(residual).arg(iterations);
            return S;
        }
        L += r.converged ? QStringLiteral("Converged. ") : QStringLiteral("NON-CONVERGED — preliminary. ");
        if (iterations > 0)
            L += QStringLiteral("Residual %1 after %2 iterations.").arg(residual).arg(iterations);
        return L;
    }
    if (compact)
        return QStringLiteral("Quasi-1D mapped flowfield - design interpretation, not multidimensional CFD.");
    QString L = QStringLiteral("Quasi-1D mapped flowfield — derived from solved engine state. Not multidimensional CFD. "
                               "Design interpretation only.");
    // The conditional expressions below pick the list itself, not a copy, so throat and exit each
    // land in one of the two, throat first. Together the lists hold two entries, so at least one
    // of them is not empty.
    QStringList anchored, reconstructed;
    (solution.throatAnchored ? anchored : reconstructed) << QStringLiteral("throat");
    (solution.exitAnchored ? anchored : reconstructed) << QStringLiteral("exit");
    // Three cases: the chamber is anchored, nothing is anchored, or only the throat or the exit
    // is. In the first either list can be empty and both are tested; in the last the branch before
    // has already ruled out an empty anchored list, so it is joined without a test.
    if (solution.chamberAnchored) {
        L += QStringLiteral(" Chamber stagnation reference authoritative.");
        if (!anchored.isEmpty())
            L += QStringLiteral(" Anchored to solved state: ") + anchored.join(QStringLiteral(", ")) + QLatin1Char('.');
        if (!reconstructed.isEmpty())
            L += QStringLiteral(" Reconstructed: ") + reconstructed.join(QStringLiteral(", ")) + QLatin1Char('.');
    } else if (anchored.isEmpty()) {
        L += QStringLiteral(" Pure quasi-1D reconstruction (no authoritative station states).");
    } else {
        L += QStringLiteral(" Anchored to solved state: ") + anchored.join(QStringLiteral(", ")) + QLatin1Char('.');
        if (!reconstructed.isEmpty())
            L += QStringLiteral(" Reconstructed: ") + reconstructed.join(QStringLiteral(", ")) + QLatin1Char('.');
    }
    if (solution.degradedStations)
        L += QStringLiteral(" Some stations are unavailable and shown neutral (not interpolated).");
    if (showMesh && mesh.valid)
        L += QStringLiteral("  Mesh overlay: %1x%2 cells (blue inlet, green outlet, orange wall). Mesh only — no flow is "
                            "solved.")
                 .arg(mesh.axialCells)
                 .arg(mesh.radialCells);
    return L;
}

}  // namespace thlm
