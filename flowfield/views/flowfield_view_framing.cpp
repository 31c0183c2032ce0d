// The view's domain extent, fits, zoom steps and the plot transform between domain and screen.
#include "flowfield/views/flowfield_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {

// Works out which part of the flow domain is shown and maps it to the widget. Station and mesh
// extents are merged into domain bounds, makePlotTransform turns those into a scale and a centre,
// and the fit, zoom and reset methods only change the zoom and the custom centre that the next
// transform with fit off reads. Zoom is a multiple of the scale that fits the whole domain, not a
// pixel scale of its own. Mesh bounds are cached, and onEulerMeshChanged renews them when the mesh
// differs.
FlowfieldView::PlotTransform FlowfieldView::makePlotTransform(const QRectF& rect, double xMin, double xMax,
                                                              double rMax, bool fit) const
{
    PlotTransform t;
    // The comparisons are negated so that NaN bounds are turned away too; xMax <= xMin would let
    // them through.
    if (!(xMax > xMin) || !(rMax > 0.0))
        return t;
    const double x0 = rect.x() + 12.0;
    const double y0 = rect.y() + 10.0;
    const double w = rect.width() - 24.0;
    const double h = rect.height() - 20.0;
    const double titleH = compactHud ? 18.0 : 20.0;
    t.titleRect = QRectF(x0, y0, w, titleH);
    const double footerH = compactHud ? 18.0 : 30.0;
    const double footerTop = y0 + h - footerH;
    t.footerRect = QRectF(x0, footerTop, w, footerH);
    const double legendH = showLegend ? (compactHud ? 30.0 : 36.0) : 0.0;
    // Rows stack up from the bottom. A compact widget 300 high with a legend has footerTop 10 +
    // 280 - 18 = 272 and legendTop 272 - 6 - 30 = 236. With the legend off, gap and height are
    // both zero.
    const double legendTop = footerTop - (showLegend ? 6.0 : 0.0) - legendH;
    t.legendRect = QRectF(x0, legendTop, w, legendH);
    // The chips' own row, when they need one, pushes the plot down by a band.
    const double chipRow = headerLayout(rect).chipsOnOwnRow ? titleH + 4.0 : 0.0;
    const double plotTop = y0 + titleH + chipRow + 8.0;
    const double plotBottom = (showLegend ? legendTop : footerTop) - 8.0;
    const double plotH = plotBottom - plotTop;
    t.plotRect = QRectF(x0, plotTop, w, plotH);
    // The title, footer, legend and plot rectangles are already set here, so a widget too small
    // for a plot still gets the places of its rows.
    if (plotH < 40.0 || w < 40.0)
        return t;
    const double a = compactHud ? 10.0 : 18.0;
    const double b = compactHud ? 14.0 : 24.0;
    t.dataRect = QRectF(x0 + a, plotTop + b, w - 2.0 * a, plotH - 2.0 * b);
    if (t.dataRect.width() < 10.0 || t.dataRect.height() < 10.0)
        return t;
    // One scale serves both axes, so shapes are not stretched, and rMax counts twice because the
    // plot spans -rMax to rMax. For 400 x 200 pixels, x from 0 to 2 and rMax 0.5, it is min(200 /
    // 1, 400 / 2) = 200.
    const double base = std::min(t.dataRect.height() / (2.0 * rMax), t.dataRect.width() / (xMax - xMin));
    if (fit) {
        t.scale = base;
        t.centerX = 0.5 * (xMin + xMax);
        t.centerR = 0.0;
    } else {
        t.scale = base * std::clamp(zoom, 0.35, 80.0);
        if (customCenter) {
            t.centerX = viewCenterX;
            t.centerR = viewCenterR;
        } else {
            t.centerX = 0.5 * (xMin + xMax);
            t.centerR = 0.0;
        }
    }
    t.screenCenterX = t.dataRect.center().x();
    t.screenCenterY = t.dataRect.center().y();
    t.xMin = xMin;
    t.xMax = xMax;
    t.rMax = rMax;
    t.valid = std::isfinite(t.scale) && t.scale > 0.0 && std::isfinite(t.centerX) && std::isfinite(t.centerR);
    return t;
}

// Gives two answers: false means there is no solution to measure, while usable tells whether the
// stations span a real area. domainBounds needs them apart, because a mesh can make up for poor
// stations.
bool FlowfieldView::stationExtent(double& xMin, double& xMax, double& rMax, bool& usable) const
{
    usable = false;
    if (!hasSolution || !solution.valid || solution.stations.empty())
        return false;
    // These inverted limits stay in place if no station counts; merging them with mesh bounds
    // through min and max then yields the mesh bounds unchanged.
    xMin = std::numeric_limits<double>::max();
    xMax = -std::numeric_limits<double>::max();
    rMax = 0.0;
    int counted = 0;
    for (const FlowfieldStation& s : solution.stations) {
        if (!std::isfinite(s.xM) || !std::isfinite(s.wallRadiusM) || s.wallRadiusM < 0.0)
            continue;
        ++counted;
        xMin = std::min(xMin, s.xM);
        xMax = std::max(xMax, s.xM);
        rMax = std::max(rMax, s.wallRadiusM);
    }
    usable = counted >= 2 && xMax > xMin && rMax > 0.0;
    return true;
}

bool FlowfieldView::meshBounds(double& xMin, double& xMax, double& rMax) const
{
    // The node scan runs once per mesh, since bounds are asked for on every pointer move.
    if (!meshBoundsValid) {
        double lo = std::numeric_limits<double>::max();
        double hi = -std::numeric_limits<double>::max();
        double rm = 0.0;
        for (const FlowfieldMeshNode& n : eulerMesh.nodes) {
            if (!std::isfinite(n.x) || !std::isfinite(n.r))
                continue;
            lo = std::min(lo, n.x);
            hi = std::max(hi, n.x);
            rm = std::max(rm, n.r);
        }
        meshXMin = lo;
        meshXMax = hi;
        meshRMax = rm;
        meshBoundsValid = true;
    }
    xMin = meshXMin;
    xMax = meshXMax;
    rMax = meshRMax;
    // Without a finite node the limits stay inverted and this returns false, though the outputs
    // have been written.
    return rMax > 0.0 && xMin < xMax;
}

// The union of stations and mesh counts only in Field2D. Without a valid solution the answer is
// false even if a mesh exists.
bool FlowfieldView::domainBounds(double& xMin, double& xMax, double& rMax) const
{
    bool usable = false;
    if (!stationExtent(xMin, xMax, rMax, usable))
        return false;
    if (viewMode == FlowfieldViewMode::Field2D && eulerMesh.valid && !eulerMesh.nodes.empty()) {
        double mx0 = 0.0, mx1 = 0.0, mr = 0.0;
        if (meshBounds(mx0, mx1, mr)) {
            xMin = std::min(xMin, mx0);
            xMax = std::max(xMax, mx1);
            rMax = std::max(rMax, mr);
            return rMax > 0.0 && xMax > xMin;
        }
    }
    return usable;
}

bool FlowfieldView::nozzleBounds(double& xMin, double& xMax, double& rMax) const
{
    bool usable = false;
    if (!stationExtent(xMin, xMax, rMax, usable))
        return false;
    return usable;
}

bool FlowfieldView::hasPlumeExtent() const
{
    double dx0 = 0.0, dx1 = 0.0, dr = 0.0;
    if (!domainBounds(dx0, dx1, dr))
        return false;
    double sx0 = 0.0, sx1 = 0.0, sr = 0.0;
    bool usable = false;
    if (!stationExtent(sx0, sx1, sr, usable) || !usable)
        return false;
    // The domain must pass the last station by more than 5% of the station length. For stations
    // from 0 to 1, a mesh ending at 1.04 has no plume and one ending at 1.2 has.
    return dx1 - sx1 > 0.05 * std::max(sx1 - sx0, 1e-9);
}

void FlowfieldView::frameToBounds(double xMin, double xMax, double rMax, double margin)
{
    double dx0 = 0.0, dx1 = 0.0, dr = 0.0;
    if (!domainBounds(dx0, dx1, dr) || !(xMin < xMax) || !(rMax > 0.0))
        return;
    const PlotTransform t = makePlotTransform(QRectF(0, 0, width(), height()), dx0, dx1, dr, true);
    if (!t.valid || t.dataRect.width() < 10.0 || t.dataRect.height() < 10.0)
        return;
    const double s0 = std::min(t.dataRect.height() / (2.0 * dr), t.dataRect.width() / (dx1 - dx0));
    if (!(s0 > 0.0))
        return;
    // A negative margin counts as none and a large one is capped at 2, so 0.06 gives m = 1.06.
    const double m = margin < 0.0 ? 1.0 : 1.0 + std::min(margin, 2.0);
    // The scale that would fit the box, divided by the domain's fit scale. For 400 x 200 pixels
    // and a domain of length 4 and radius 0.5, s0 is 100; a box of length 1 and radius 0.25
    // without margin needs 400, so z is 4.
    const double z = std::min(t.dataRect.height() / (2.0 * rMax * m), t.dataRect.width() / ((xMax - xMin) * m)) / s0;
    if (!std::isfinite(z))
        return;
    zoom = std::clamp(z, 0.35, 80.0);
    customCenter = true;
    viewCenterX = 0.5 * (xMin + xMax);
    viewCenterR = 0.0;
    // Ends a running drag, or the next mouse move would shift the new framing from the old anchor.
    panning = false;
    invalidateRenderCache(false);
    requestRepaint();
}

void FlowfieldView::fitDomain()
{
    double x0 = 0.0, x1 = 0.0, r = 0.0;
    if (domainBounds(x0, x1, r))
        frameToBounds(x0, x1, r, 0.06);
    else
        resetView();
}

void FlowfieldView::fitNozzle()
{
    double x0 = 0.0, x1 = 0.0, r = 0.0;
    bool usable = false;
    if (stationExtent(x0, x1, r, usable) && usable)
        frameToBounds(x0, x1, r, 0.1);
    else
        fitDomain();
}

void FlowfieldView::fitPlume()
{
    double dx0 = 0.0, dx1 = 0.0, dr = 0.0;
    if (!domainBounds(dx0, dx1, dr)) {
        resetView();
        return;
    }
    if (hasPlumeExtent()) {
        double sx0 = 0.0, sx1 = 0.0, sr = 0.0;
        bool usable = false;
        stationExtent(sx0, sx1, sr, usable);
        // Starts 20% of the station length before the last station, so the exit stays in view:
        // stations from 0 to 1 give 0.8.
        const double start = std::max(sx1 - 0.2 * std::max(sx1 - sx0, 1e-9), dx0);
        frameToBounds(start, dx1, dr, 0.08);
    } else {
        frameToBounds(dx0, dx1, dr, 0.06);
    }
}

void FlowfieldView::applyZoomFactor(double factor)
{
    if (!(factor > 0.0) || !std::isfinite(factor))
        return;
    double x0 = 0.0, x1 = 0.0, r = 0.0;
    if (!domainBounds(x0, x1, r))
        return;
    const double old = zoom;
    zoom = std::clamp(factor * zoom, 0.35, 80.0);
    if (std::abs(zoom - old) < 1e-9)
        return;
    // The default centre becomes a custom one at the same midpoint, so the first zoom step does
    // not jump.
    if (!customCenter) {
        customCenter = true;
        viewCenterX = 0.5 * (x0 + x1);
        viewCenterR = 0.0;
    }
    panning = false;
    invalidateRenderCache(false);
    requestRepaint();
}

void FlowfieldView::resetView()
{
    zoom = 1.0;
    customCenter = false;
    panning = false;
    viewCenterX = viewCenterR = 0.0;
    invalidateRenderCache(false);
    requestRepaint();
}

bool FlowfieldView::screenToDomain(const QPointF& p, double& x, double& r, PlotTransform* out) const
{
    double x0 = 0.0, x1 = 0.0, rm = 0.0;
    if (!domainBounds(x0, x1, rm))
        return false;
    const PlotTransform t = makePlotTransform(QRectF(0, 0, width(), height()), x0, x1, rm, false);
    if (!t.valid || !(t.scale > 0.0))
        return false;
    // Inverse of the plot mapping. Screen y grows downwards, hence the minus for r: at scale 100
    // and centerR 0, a point 50 pixels above the centre gives r = 0.5, and one below it a negative
    // r.
    x = t.centerX + (p.x() - t.screenCenterX) / t.scale;
    r = t.centerR - (p.y() - t.screenCenterY) / t.scale;
    if (out)
        *out = t;
    return std::isfinite(x) && std::isfinite(r);
}

void FlowfieldView::onEulerMeshChanged()
{
    if (!eulerMesh.valid || eulerMesh.nodes.empty()) {
        meshSignatureValid = false;
        meshSignatureNodes = -1;
        meshBoundsValid = false;
        return;
    }
    const FlowfieldMeshNode& last = eulerMesh.nodes.back();
    // The tolerance is relative with a floor, so a stored value of 0 still accepts differences up
    // to 1e-12.
    const auto close = [](double a, double b) { return std::abs(a - b) <= 1e-6 * std::max(std::abs(b), 1e-6); };
    if (meshSignatureValid && meshSignatureNodes == static_cast<int>(eulerMesh.nodes.size()) &&
        close(last.x, meshSignatureLastX) && close(last.r, meshSignatureLastR)) {
        return;  // the same mesh: the user's framing survives a new result on it
    }
    // The first mesh leaves the framing alone; only a different mesh after a recorded one discards
    // a custom centre, which was chosen for the old shape.
    if (meshSignatureValid && customCenter)
        resetView();
    meshSignatureValid = true;
    meshSignatureNodes = static_cast<int>(eulerMesh.nodes.size());
    meshSignatureLastX = last.x;
    meshSignatureLastR = last.r;
    meshBoundsValid = false;
    double a = 0.0, b = 0.0, c = 0.0;
    meshBounds(a, b, c);
}

}  // namespace thlm
