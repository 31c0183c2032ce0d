/*
 * Computes the inviscid axisymmetric flow about a body at one Mach number, or at a list of them. A
 * single solve turns the settings into a free stream, builds the finite-volume geometry from the
 * mesh, marches the cell states and then reads wall pressures and pressure drag from the final
 * state. The sweep calls that solve once per Mach number in the order given and feeds the cells of
 * a nearby solved one in as the starting state, so the order of the list decides which warm starts
 * are possible.
 */
#include "smallflow/axisym.h"
#include "smallflow/body_flow.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace thlm {

namespace {

using axisym::Boundary;
using axisym::State;

constexpr double kGamma = 1.4;
constexpr double kAir = 287.05307204706463;  // 8314.32 / 28.9644 J/(kg·K)

} // namespace

BodyFlowResult solveBodyFlow(const FlowfieldMesh& mesh, const BodyProfile& profile, const BodyFlowSettings& settings)
{
    QElapsedTimer timer;
    timer.start();
    BodyFlowResult result;
    // Stamps the elapsed time, so a refused or failed solve reports its seconds like a finished
    // one.
    const auto finish = [&]() {
        result.seconds = double(timer.elapsed()) / 1000.0;
        return result;
    };
    // Rejects NaN and infinity as well as zero and negatives; each checked value ends up in a
    // divisor or under the root below.
    const auto positive = [](double v) { return std::isfinite(v) && v > 0.0; };
    if (!mesh.valid || !positive(settings.mach) || !positive(settings.pressure) || !positive(settings.temperature) ||
        !positive(profile.referenceArea)) {
        result.message = QStringLiteral("The body flow needs a valid mesh, a Mach number above 0, a pressure and a temperature.");
        return finish();
    }
    // Labels other than Axis and Farfield become solid wall, and that includes the sting behind
    // the base.
    const axisym::Geometry geometry = axisym::buildGeometry(mesh, [](FlowfieldBoundaryLabel label, const axisym::Face&) {
        if (label == FlowfieldBoundaryLabel::Axis)
            return Boundary::Axis;
        if (label == FlowfieldBoundaryLabel::Farfield)
            return Boundary::Farfield;
        return Boundary::Wall;
    });
    if (!geometry.valid) {
        result.message = geometry.message;
        return finish();
    }
    // At Mach 0.5, 288.15 K and 101325 Pa this gives about 170.1 m/s, 1.225 kg/m³ and a dynamic
    // pressure near 17.7 kPa.
    const double speed = settings.mach * std::sqrt(kGamma * kAir * settings.temperature);
    const double density = settings.pressure / (kAir * settings.temperature);
    const double q = 0.5 * density * speed * speed;
    result.freeStreamSpeed = speed;
    result.dynamicPressure = q;
    result.freeStreamPressure = settings.pressure;

    axisym::Conditions conditions;
    conditions.gamma = kGamma;
    conditions.gasConstant = kAir;
    conditions.farfield = {density, speed, 0.0, settings.pressure};
    std::vector<State> state;
    // A starting state is used only if it has one entry per mesh cell. An empty or differently
    // sized one falls back to the uniform free stream.
    if (settings.initialState.size() == mesh.cells.size()) {
        state.reserve(mesh.cells.size());
        for (const EulerCellState& c : settings.initialState)
            state.push_back({c.rho, c.rhoUx, c.rhoUr, c.rhoE});
    } else {
        state.assign(mesh.cells.size(), axisym::toConserved(conditions.farfield, kGamma));
    }
    axisym::MarchSettings march;
    march.maxIterations = settings.maxIterations;
    march.tolerance = settings.tolerance;
    march.maxCfl = settings.maxCfl;
    march.freezeLimiterBelow = settings.freezeLimiterBelow;
    march.progress = settings.progress;
    const axisym::MarchResult marched = axisym::march(geometry, conditions, march, state, {});
    result.iterations = marched.iterations;
    result.update = marched.update;
    result.limiterFrozenAt = marched.limiterFrozenAt;
    // A stopped march counts as a failure: ok stays false and no cells are handed out, though
    // iterations and update are already copied.
    if (!marched.ok || marched.stopped) {
        result.message = marched.message;
        return finish();
    }
    result.ok = true;
    result.converged = marched.converged;
    result.cells.reserve(state.size());
    for (const State& u : state)
        result.cells.push_back({u[0], u[1], u[2], u[3]});

    // Wall pressures on the body (the sting excluded) and their axial force.
    std::vector<size_t> wall;
    for (size_t f = 0; f < geometry.faces.size(); ++f) {
        const axisym::Face& face = geometry.faces[f];
        // A negative neighbour marks a boundary face.
        if (face.neighbour < 0 && face.boundary == Boundary::Wall && face.x <= profile.length)
            wall.push_back(f);
    }
    std::stable_sort(wall.begin(), wall.end(), [&](size_t a, size_t b) { return geometry.faces[a].x < geometry.faces[b].x; });
    double force = 0.0;
    for (const size_t f : wall) {
        const axisym::Face& face = geometry.faces[f];
        const double p = axisym::toPrimitive(state[size_t(face.owner)], kGamma)[3];
        result.wallX.push_back(face.x);
        result.wallR.push_back(face.r);
        result.wallCp.push_back((p - settings.pressure) / q);
        force += (p - settings.pressure) * face.nx * face.area;
    }
    // The sum above is per radian about the axis, so 2π closes the ring. It uses pressure above
    // free stream, so a body at free-stream pressure has no drag.
    result.pressureDrag = 2.0 * M_PI * force / (q * profile.referenceArea);
    result.message = result.converged
                         ? QStringLiteral("Converged in %1 iterations; pressure drag coefficient %2.")
                               .arg(result.iterations)
                               .arg(QString::number(result.pressureDrag, 'f', 4))
                         : QStringLiteral("Not converged in %1 iterations (update %2).")
                               .arg(result.iterations)
                               .arg(QString::number(result.update, 'e', 2));
    if (result.limiterFrozenAt >= 0)
        result.message += QStringLiteral(" The limiter was held from iteration %1, where the residual had stalled at %2 (a "
                                         "switching limiter, as in a transonic pocket).")
                              .arg(result.limiterFrozenAt)
                              .arg(QString::number(marched.updateAtFreeze, 'e', 1));
    return finish();
}

BodyFlowSweepResult solveBodyFlowSweep(const FlowfieldMesh& mesh, const BodyProfile& profile, const std::vector<double>& machs,
                                       const BodyFlowSettings& settings,
                                       const std::function<bool(int index, int count, int iteration)>& progress)
{
    BodyFlowSweepResult sweep;
    const int count = int(machs.size());
    for (int i = 0; i < count; ++i) {
        // A fresh copy each time, so one Mach number's warm start cannot leak into the next.
        // Without a near neighbour the caller's own initial state applies.
        BodyFlowSettings s = settings;
        s.mach = machs[size_t(i)];
        // Warm start from the nearest solved Mach number within 0.15; the earlier wins a tie.
        int nearest = -1;
        // For 0.3, 0.5, 0.6 in that order, 0.5 is 0.2 away from 0.3 and gets no warm start, while
        // 0.6 starts from the cells of 0.5.
        for (size_t k = 0; k < sweep.results.size(); ++k) {
            if (!sweep.results[k].ok)
                continue;
            const double d = std::abs(sweep.machs[k] - s.mach);
            if (d <= 0.15 && (nearest < 0 || d < std::abs(sweep.machs[size_t(nearest)] - s.mach)))
                nearest = int(k);
        }
        if (nearest >= 0)
            s.initialState = sweep.results[size_t(nearest)].cells;
        if (progress)
            s.progress = [&progress, i, count](int iteration, double) { return progress(i, count, iteration); };
        BodyFlowResult r = solveBodyFlow(mesh, profile, s);
        // A stop is recognised by this exact text, so the march's message and this test must
        // change together. Results finished before it are kept.
        if (!r.ok && r.message == QStringLiteral("Stopped.")) {
            sweep.message = r.message;
            return sweep;
        }
        // A failed Mach number is stored too, which keeps both lists paired and lets the sweep go
        // on. The sweep's ok therefore means that it ran to its end, not that each point was
        // solved.
        sweep.machs.push_back(s.mach);
        sweep.results.push_back(std::move(r));
    }
    sweep.ok = true;
    return sweep;
}

} // namespace thlm
