// Pointer handling, the animation timers and the particle steps.
#include "flowfield/views/flowfield_view.h"

#include <QMouseEvent>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// Turns pointer input into zooming, panning and edits of probes and trace seeds, and moves the
// particles on timer ticks. A press may set draggedProbe or panning, moves act on them with the
// probe first, and the left release clears them; with neither set, a move updates the hover text.
// Hiding the widget stops both timers and showing it restarts those whose animation is still on
// and has a field. A particle waits out its delay, is seeded near the inlet, steps along the flow
// and is retired to wait again, with its variations derived from its own seed values.
double fractional(double v)
{
    return v - std::floor(v);
}

}  // namespace

// Returns the probe under p or -1. All callouts are tried before the pins, so a callout wins over
// a pin beneath it, and among equals the probe added last wins. A pin is hit within 11 pixels.
int FlowfieldView::probeHitTest(const QPointF& p, const PlotTransform& t, bool* onCallout) const
{
    if (onCallout)
        *onCallout = false;
    for (int i = static_cast<int>(probes.size()) - 1; i >= 0; --i)
        if (probeCalloutRectScreen(i, t).contains(p)) {
            if (onCallout)
                *onCallout = true;
            return i;
        }
    for (int i = static_cast<int>(probes.size()) - 1; i >= 0; --i) {
        const QPointF at(t.sx(probes[i].x), t.sy(probes[i].r));
        if (std::hypot(at.x() - p.x(), at.y() - p.y()) < 11.0)
            return i;
    }
    return -1;
}

void FlowfieldView::wheelEvent(QWheelEvent* e)
{
    double x = 0.0, r = 0.0;
    PlotTransform t;
    const QPointF p = e->position();
    if (!screenToDomain(p, x, r, &t) || !t.dataRect.contains(p)) {
        QWidget::wheelEvent(e);
        return;
    }
    // The angle delta comes in eighths of a degree, so a usual notch of 120 gives 15 and a zoom
    // factor of 1.0018^15, about 1.027. Devices that report pixels use those directly.
    const double step = e->pixelDelta().y() != 0 ? e->pixelDelta().y() : e->angleDelta().y() / 8.0;
    if (std::abs(step) < 1e-9) {
        QWidget::wheelEvent(e);
        return;
    }
    const double old = zoom;
    zoom = std::clamp(zoom * std::pow(1.0018, step), 0.35, 80.0);
    // Accepted before the limit check, so that turning the wheel at the zoom limit does not scroll
    // a parent widget instead.
    e->accept();
    if (std::abs(zoom - old) < 1e-9)
        return;
    double x0 = 0.0, x1 = 0.0, rm = 0.0;
    domainBounds(x0, x1, rm);
    customCenter = true;
    // The old centre is stored first, so the view stays where it was if the second transform turns
    // out invalid.
    viewCenterX = t.centerX;
    viewCenterR = t.centerR;
    const PlotTransform t2 = makePlotTransform(QRectF(0, 0, width(), height()), x0, x1, rm, false);
    if (t2.valid) {
        // Solves for the centre that keeps the domain point under the pointer. With x = 1 held 50
        // pixels right of the centre, going from scale 100 to 200 moves the centre from 0.5 to 1 -
        // 50 / 200 = 0.75.
        viewCenterX = x - (p.x() - t2.screenCenterX) / t2.scale;
        viewCenterR = r + (p.y() - t2.screenCenterY) / t2.scale;
    }
    invalidateRenderCache(false);
    requestRepaint();
}

void FlowfieldView::mousePressEvent(QMouseEvent* e)
{
    const QPointF p = e->position();
    double x = 0.0, r = 0.0;
    PlotTransform t;
    // t is filled only when screenToDomain succeeds, so the rectangle test has to come second.
    const bool inside = screenToDomain(p, x, r, &t) && t.dataRect.contains(p);
    if (toolMode == FlowfieldToolMode::Probe && inside &&
        (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)) {
        bool onCallout = false;
        const int h = probeHitTest(p, t, &onCallout);
        if (e->button() == Qt::LeftButton) {
            if (h < 0) {
                addProbe(x, r);
            } else {
                selectedProbe = h;
                refreshProbeSelection();
                requestRepaint();
                notifyProbesChanged();
                // Only a grab on the callout starts a drag; a press on the pin just selects, and
                // the sampled position never moves with the pointer.
                if (onCallout) {
                    draggedProbe = h;
                    setCursor(Qt::ClosedHandCursor);
                }
            }
        } else if (h >= 0) {
            removeProbe(h);
        }
        e->accept();
        return;
    }
    if (toolMode == FlowfieldToolMode::Traces && inside &&
        (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)) {
        if (e->button() == Qt::LeftButton) {
            addTraceSeed(x, r);
        } else {
            int best = -1;
            // Starting at 13 makes this the pick radius in pixels as well as the running minimum,
            // so a right click farther from all seeds removes nothing.
            double bestD = 13.0;
            for (int i = 0; i < static_cast<int>(traceSeeds.size()); ++i) {
                const double d = std::hypot(t.sx(traceSeeds[i].x) - p.x(), t.sy(traceSeeds[i].r) - p.y());
                if (d < bestD) {
                    bestD = d;
                    best = i;
                }
            }
            if (best >= 0)
                removeTraceSeed(best);
        }
        e->accept();
        return;
    }
    if (e->button() == Qt::LeftButton) {
        hasHoverPosition = true;
        hoverPosition = p;
        hoverText = probeTextAt(p);
        if (toolMode == FlowfieldToolMode::PanZoom && inside) {
            // The shown centre is copied before the drag begins, because mouseMoveEvent shifts
            // viewCenterX and viewCenterR and these are not in use until customCenter is set.
            if (!customCenter) {
                customCenter = true;
                viewCenterX = t.centerX;
                viewCenterR = t.centerR;
            }
            panning = true;
            panAnchor = p;
            setCursor(Qt::ClosedHandCursor);
            e->accept();
            return;
        }
    }
    QWidget::mousePressEvent(e);
}

void FlowfieldView::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF p = e->position();
    if (draggedProbe >= 0 && draggedProbe < static_cast<int>(probes.size())) {
        double x = 0.0, r = 0.0;
        if (screenToDomain(p, x, r, nullptr)) {
            probes[draggedProbe].calloutX = x;
            probes[draggedProbe].calloutR = r;
            e->accept();
            requestRepaint();
            return;
        }
    }
    if (panning) {
        double x0 = 0.0, x1 = 0.0, rm = 0.0;
        if (domainBounds(x0, x1, rm)) {
            const PlotTransform t = makePlotTransform(QRectF(0, 0, width(), height()), x0, x1, rm, false);
            if (t.valid && t.scale > 0.0) {
                customCenter = true;
                // The centre moves against the pointer so that the picture follows it. It may
                // leave the domain by one domain length on either side: x from 0 to 2 allows
                // centres from -2 to 4.
                viewCenterX = std::clamp(viewCenterX - (p.x() - panAnchor.x()) / t.scale, x0 - (x1 - x0), x1 + (x1 - x0));
                viewCenterR = std::clamp(viewCenterR + (p.y() - panAnchor.y()) / t.scale, -3.0 * rm, 3.0 * rm);
                // The anchor moves even when the centre was clamped, so the view answers at once
                // when the pointer turns back.
                panAnchor = p;
                e->accept();
                invalidateRenderCache(false);
                requestRepaint();
                return;
            }
        }
    }
    hasHoverPosition = true;
    hoverPosition = p;
    hoverText = probeTextAt(p);
    requestRepaint();
    QWidget::mouseMoveEvent(e);
}

void FlowfieldView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        if (draggedProbe >= 0) {
            draggedProbe = -1;
            unsetCursor();
            e->accept();
            // Moves during a drag only repaint; listeners hear of the new callout place once,
            // here.
            notifyProbesChanged();
            return;
        }
        if (panning) {
            panning = false;
            unsetCursor();
            e->accept();
            return;
        }
    }
    QWidget::mouseReleaseEvent(e);
}

void FlowfieldView::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(e);
        return;
    }
    hasHoverPosition = true;
    hoverPosition = e->position();
    hoverText = probeTextAt(hoverPosition);
    resetView();
    e->accept();
}

void FlowfieldView::leaveEvent(QEvent* e)
{
    // hoverText is kept, and currentProbeText falls back on it once the pointer has gone.
    hasHoverPosition = false;
    requestRepaint();
    QWidget::leaveEvent(e);
}

void FlowfieldView::timerEvent(QTimerEvent* e)
{
    const bool animatable = traceFieldAvailable();
    if (particleTimerId != 0 && e->timerId() == particleTimerId) {
        if (particleAnimationEnabled && animatable) {
            advanceParticles();
            requestRepaint();
        } else if (particleAnimationEnabled) {
            // With the field gone the particle animation is switched off altogether, so showEvent
            // will not restart it. The trace timer below merely idles and carries on when a field
            // and seeds are back.
            particleAnimationEnabled = false;
            killTimer(particleTimerId);
            particleTimerId = 0;
            requestRepaint();
        }
        e->accept();
        return;
    }
    if (traceTimerId != 0 && e->timerId() == traceTimerId) {
        if (traceAnimationEnabled && animatable && !traceSeeds.empty()) {
            advanceTraceAnimation();
            requestRepaint();
        }
        e->accept();
        return;
    }
    QWidget::timerEvent(e);
}

void FlowfieldView::showEvent(QShowEvent* e)
{
    const bool animatable = traceFieldAvailable();
    // An id of 0 means no timer, so repeated show events cannot start a second one. The interval
    // of 33 ms gives about 30 steps a second.
    if (particleAnimationEnabled && particleTimerId == 0 && animatable)
        particleTimerId = startTimer(33, Qt::CoarseTimer);
    if (traceAnimationEnabled && traceTimerId == 0 && animatable)
        traceTimerId = startTimer(33, Qt::CoarseTimer);
    QWidget::showEvent(e);
}

void FlowfieldView::hideEvent(QHideEvent* e)
{
    // The enabled flags stay as they are; showEvent reads them to resume.
    if (particleTimerId != 0) {
        killTimer(particleTimerId);
        particleTimerId = 0;
    }
    if (traceTimerId != 0) {
        killTimer(traceTimerId);
        traceTimerId = 0;
    }
    QWidget::hideEvent(e);
}

// ---- particles ----

double FlowfieldView::respawnDelay(const ParticleTrace& p) const
{
    const double base = std::max(0.55 * particleTrailLength, 6.0);
    // The sine of the particle's own values gives a repeatable spread of 0.65 to 1.35 times the
    // base, so particles do not all return together. A trail length of 40 has base 22 and delays
    // between 14.3 and 29.7.
    return base * (0.65 + 0.7 * fractional(std::abs(std::sin(91.37 * p.seedFraction + 13.11 * p.startPhase))));
}

void FlowfieldView::retireParticle(ParticleTrace& p) const
{
    // The empty trail is the mark by which advanceParticles knows to reseed once the delay has run
    // out.
    p.trail.clear();
    p.age = 0.0;
    p.delay = respawnDelay(p);
}

void FlowfieldView::reseedParticle(ParticleTrace& p) const
{
    double xMin = 0.0, xMax = 0.0, rMax = 0.0;
    if (!domainBounds(xMin, xMax, rMax) || solution.stations.empty()) {
        p.trail.clear();
        return;
    }
    const double r0 = solution.stations.front().wallRadiusM;
    p.x = xMin + 0.004 * (xMax - xMin);
    // Starts between about 2% and 90% of the first station's wall radius, off both axis and wall.
    // A wall of 0.1 and a seedFraction of 0.5 give 0.046.
    p.r = std::max(std::isfinite(r0) ? r0 : 0.0, 0.0) * 0.92 * std::clamp(p.seedFraction, 0.02, 0.98);
    p.age = 0.0;
    p.delay = 0.0;
    // A step covers speed / 260 of the domain length, so 260 / speed steps cross it. At speed 1
    // lifetimes lie between about 254 and 344 steps.
    p.lifetime = 260.0 / std::max(particleSpeed, 0.1) * 1.15 *
                 (0.85 + 0.3 * fractional(std::abs(std::sin(37.71 * p.seedFraction))));
    p.trail.assign(1, QPointF(p.x, p.r));
}

void FlowfieldView::advanceParticles()
{
    double xMin = 0.0, xMax = 0.0, rMax = 0.0;
    if (!hasRenderableEulerField() || !domainBounds(xMin, xMax, rMax) || particles.empty())
        return;
    // Steps have equal length wherever the particle is: the velocity below is normalised and gives
    // only the direction.
    const double s = particleSpeed * std::max((xMax - xMin) / 260.0, 1e-5);
    for (ParticleTrace& p : particles) {
        if (p.delay > 0.0) {
            p.delay -= std::max(particleSpeed, 0.25);
            continue;
        }
        if (p.trail.empty())
            reseedParticle(p);
        if (p.trail.empty())
            continue;
        double u = 0.0, v = 0.0;
        if (!eulerVelocityAt(p.x, p.r, u, v, nullptr) || std::hypot(u, v) <= 1e-9) {
            retireParticle(p);
            continue;
        }
        const double m = std::hypot(u, v);
        // Midpoint rule: the direction half a step ahead drives the full step, which follows
        // curved flow better than the direction at the start.
        const double xm = p.x + 0.5 * s * u / m;
        const double rm = std::max(p.r + 0.5 * s * v / m, 0.0);
        double um = 0.0, vm = 0.0;
        if (!eulerVelocityAt(xm, rm, um, vm, nullptr) || std::hypot(um, vm) <= 1e-9) {
            retireParticle(p);
            continue;
        }
        const double mm = std::hypot(um, vm);
        const double nx = p.x + s * um / mm;
        double nr = p.r + s * vm / mm;
        // NaN has to be caught here: std::max below would hand it on, and it is never greater than
        // the radius limit, so it would reach the trail.
        if (!std::isfinite(nx) || std::isnan(nr) || nr == HUGE_VAL || nx < xMin || nx > xMax) {
            retireParticle(p);
            continue;
        }
        nr = std::max(nr, 0.0);
        if (nr > 1.02 * rMax) {
            retireParticle(p);
            continue;
        }
        p.x = nx;
        p.r = nr;
        p.age += 1.0;
        p.trail.emplace_back(nx, nr);
        if (p.age > p.lifetime) {
            retireParticle(p);
            continue;
        }
        // Drops the oldest points from the front, so the trail keeps its newest
        // particleTrailLength points.
        if (static_cast<int>(p.trail.size()) > particleTrailLength)
            p.trail.erase(p.trail.begin(), p.trail.end() - particleTrailLength);
    }
}

}  // namespace thlm
