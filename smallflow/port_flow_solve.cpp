/*
 * Solves the steady axisymmetric flow through a port and its nozzle, and averages the solution at
 * one axial station. solvePortFlow checks the input, labels the wall faces along the grain as
 * injecting, spreads the mass flow over them and marches a start field with the axisym solver. The
 * start field is the caller's when its size fits the mesh, otherwise an analytic one.
 * portStationAt later reads the conserved cells of such a result, which must belong to the same
 * mesh. Cells and nodes are addressed column by column from the axis to the wall.
 */
#include "smallflow/axisym.h"
#include "smallflow/port_flow.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

using axisym::Boundary;
using axisym::State;

// The isentropic area ratio A/A* at Mach m.
double areaRatioAt(double m, double gamma)
{
    // Needs m above 0 and gamma above 1. For gamma 1.4 and Mach 2 it gives 1.5^3 / 2 = 1.6875.
    return std::pow(2.0 / (gamma + 1.0) * (1.0 + 0.5 * (gamma - 1.0) * m * m), 0.5 * (gamma + 1.0) / (gamma - 1.0)) / m;
}

// The Mach number of area ratio a on one branch, by 80 halvings of [lo, hi].
double machOfAreaRatio(double a, double gamma, double lo, double hi)
{
    // The bracket must lie on one side of Mach 1, since its upper end alone picks the branch.
    const bool subsonic = hi <= 1.0;
    // Even the widest bracket used here, 1 to 50, shrinks below double precision in 80 halvings,
    // so no tolerance is needed.
    for (int k = 0; k < 80; ++k) {
        const double mid = 0.5 * (lo + hi);
        // Subsonic: the ratio falls as Mach rises; supersonic: it rises.
        const bool tooLow = subsonic ? areaRatioAt(mid, gamma) > a : areaRatioAt(mid, gamma) < a;
        (tooLow ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// The start field: the port as Taylor-Culick (or uniform) injection flow at the head-end
// pressure, the nozzle as isentropic one-dimensional flow at the local area ratio.
std::vector<State> analyticStart(const FlowfieldMesh& mesh, const PortFlowSettings& s, double massFlux)
{
    const int rows = mesh.radialNodes;
    const int columns = mesh.axialNodes;
    std::vector<double> wallR(size_t(std::max(columns, 0))), wallX(wallR.size());
    for (int i = 0; i < columns; ++i) {
        // The last node of a column lies on the wall: with 5 radial nodes, column 2 has its wall
        // node at 2 * 5 + 4 = 14.
        const FlowfieldMeshNode& n = mesh.nodes[size_t(i * rows + rows - 1)];
        wallR[size_t(i)] = n.r;
        wallX[size_t(i)] = n.x;
    }
    // The narrowest column is the throat; the strict comparison keeps the first of several equal
    // ones.
    int throat = 0;
    for (int i = 1; i < columns; ++i)
        if (wallR[size_t(i)] < wallR[size_t(throat)])
            throat = i;
    const double rb = wallR.empty() ? 1.0 : wallR[size_t(throat)];
    const double x0 = wallX.empty() ? 0.0 : wallX.front();
    const double gamma = s.gamma;
    const double rho0 = s.pressure / (s.gasConstant * s.temperature);
    // The speed at which gas of the chamber density leaves the wall to carry the given mass flux.
    const double vw = massFlux / rho0;
    std::vector<State> state;
    state.reserve(mesh.cells.size());
    for (const FlowfieldMeshCell& cell : mesh.cells) {
        // Keeps i + 1 a valid wall column for the mean radius and the slope below.
        const size_t i = size_t(std::clamp(cell.i, 0, std::max(columns - 2, 0)));
        const double R = wallR.size() > i + 1 ? 0.5 * (wallR[i] + wallR[i + 1]) : 1.0;
        State w;
        if (cell.x <= s.grainLength) {
            const double xi = (cell.x - x0) / R;
            const double eta = cell.r / R;
            if (s.uniformProfile) {
                // Mass balance over a port of constant radius gives the axial speed 2 * vw * x /
                // R: ten radii from the head end it is 20 times the wall speed.
                w = {rho0, 2.0 * vw * xi, -vw * eta, s.pressure};
            } else {
                // The cosine brings the axial speed to zero at the wall, where the radial speed is
                // -vw. On the axis the sine over eta would be 0 / 0, hence the explicit zero.
                const double phase = 0.5 * M_PI * eta * eta;
                w = {rho0, M_PI * vw * xi * std::cos(phase), eta <= 1e-12 ? 0.0 : -vw * std::sin(phase) / eta, s.pressure};
            }
        } else {
            const double a = (R / rb) * (R / rb);
            // An area ratio of 1 or less has no isentropic solution to search for, so such a cell
            // starts at Mach 1.
            double m = 1.0;
            if (a > 1.0)
                m = int(i) < throat ? machOfAreaRatio(a, gamma, 1e-6, 1.0) : machOfAreaRatio(a, gamma, 1.0, 50.0);
            const double t = s.temperature / (1.0 + 0.5 * (gamma - 1.0) * m * m);
            const double p = s.pressure * std::pow(t / s.temperature, gamma / (gamma - 1.0));
            const double ux = m * std::sqrt(gamma * s.gasConstant * t);
            // The radial speed grows linearly from the axis to the wall, where it makes the flow
            // follow the wall's slope. The 1e-30 keeps two columns at the same x from dividing by
            // zero.
            const double slope = wallR.size() > i + 1 ? (wallR[i + 1] - wallR[i]) / std::max(wallX[i + 1] - wallX[i], 1e-30) : 0.0;
            w = {p / (s.gasConstant * t), ux, ux * slope * cell.r / R, p};
        }
        state.push_back(axisym::toConserved(w, gamma));
    }
    return state;
}

bool positive(double v) { return std::isfinite(v) && v > 0.0; }

} // namespace

PortFlowResult solvePortFlow(const FlowfieldMesh& mesh, const PortFlowSettings& settings)
{
    QElapsedTimer timer;
    timer.start();
    PortFlowResult result;
    // Used for every return after this point, so the elapsed time is also set on a refusal.
    const auto finish = [&]() {
        result.elapsedSeconds = double(timer.elapsed()) / 1000.0;
        return result;
    };
    // The negated comparison turns down a NaN gamma, and isfinite an infinite one.
    if (!mesh.valid || mesh.cells.empty() || !(settings.gamma > 1.0) || !std::isfinite(settings.gamma) ||
        !positive(settings.gasConstant) || !positive(settings.massFlow) || !positive(settings.temperature) ||
        !positive(settings.pressure)) {
        result.message = QStringLiteral("The port flow needs a valid mesh, a gas, a mass flow, a temperature and a pressure to start from.");
        return finish();
    }
    // A relative slack of 1e-9, one nanometre on a 1 m grain, so that rounding does not drop the
    // last face that ends exactly at the grain's end.
    const double burningEnd = settings.grainLength * 1.000000001;
    const axisym::Geometry geometry = axisym::buildGeometry(mesh, [burningEnd](FlowfieldBoundaryLabel label, const axisym::Face& f) {
        switch (label) {
        case FlowfieldBoundaryLabel::Axis:
            return Boundary::Axis;
        case FlowfieldBoundaryLabel::Wall:
            // The added term moves the test to the aft end of the face, so one that reaches past
            // the grain stays a plain wall: 0.95 + 0.5 * 0.2 * 1 = 1.05 lies beyond a 1 m grain.
            return f.x + 0.5 * f.length * std::abs(f.nr) <= burningEnd ? Boundary::Injection : Boundary::Wall;
        case FlowfieldBoundaryLabel::Outlet:
            return Boundary::Outlet;
        default:
            return Boundary::Wall;
        }
    });
    if (!geometry.valid) {
        result.message = geometry.message;
        return finish();
    }
    double burning = 0.0;
    // A face without a neighbour is on the boundary; interior faces must not count as burning
    // area.
    for (const axisym::Face& f : geometry.faces)
        if (f.neighbour < 0 && f.boundary == Boundary::Injection)
            burning += f.area;
    if (!(burning > 0.0)) {
        result.message = QStringLiteral("No wall face lies on the port: nothing would enter the domain.");
        return finish();
    }
    // The face areas are per radian, hence the 2 pi. A port of 0.05 m radius and 1 m length has
    // 0.05 m² per radian, so 2 kg/s gives 2 / 0.314 = 6.37 kg/(m²·s).
    result.injectionMassFlux = settings.massFlow / (2.0 * M_PI * burning);
    result.injectedMassFlow = settings.massFlow;

    // A start state of another size is dropped silently. Only the cell count is compared, so the
    // caller has to make sure that it belongs to this mesh.
    std::vector<State> state = settings.initialState.size() == mesh.cells.size()
                                   ? settings.initialState
                                   : analyticStart(mesh, settings, result.injectionMassFlux);
    axisym::Conditions conditions;
    conditions.gamma = settings.gamma;
    conditions.gasConstant = settings.gasConstant;
    conditions.injectionMassFlux = result.injectionMassFlux;
    conditions.injectionTemperature = settings.temperature;
    axisym::MarchSettings march;
    march.maxIterations = settings.maxIterations;
    march.tolerance = settings.tolerance;
    march.maxCfl = settings.maxCfl;
    march.progress = settings.progress;
    const double massFlow = settings.massFlow;
    // The extra condition holds when the outflow is within 0.2 % of the injected flow, for 2 kg/s
    // within 0.004 kg/s.
    const axisym::MarchResult marched = axisym::march(geometry, conditions, march, state, [massFlow](double, double outlet) {
        return std::abs(outlet - massFlow) < 0.002 * massFlow;
    });
    if (!marched.ok) {
        result.message = marched.message;
        return finish();
    }
    // ok says that there is a field, even when the march ended early; callers that need a steady
    // one must also test converged.
    result.ok = true;
    result.converged = marched.converged;
    result.iterations = marched.iterations;
    result.update = marched.update;
    result.outletMassFlow = marched.outletMassFlow;
    result.cells.reserve(state.size());
    double headWeight = 0.0, headPressure = 0.0;
    for (size_t c = 0; c < state.size(); ++c) {
        const State& u = state[c];
        result.cells.push_back({u[0], u[1], u[2], u[3]});
        const State w = axisym::toPrimitive(u, settings.gamma);
        const FlowfieldMeshCell& cell = mesh.cells[c];
        if (cell.i == 0) {
            // Area times radius is the cell's volume per radian, so the head-end pressure is a
            // volume mean over the first column.
            const double weight = cell.area * cell.r;
            headWeight += weight;
            headPressure += weight * w[3];
        }
        // Leaves out the nozzle cells, whose supersonic flow would otherwise set the maximum.
        if (cell.x <= settings.grainLength) {
            const double mach = std::hypot(w[1], w[2]) / std::sqrt(settings.gamma * w[3] / w[0]);
            result.portMaxMach = std::max(result.portMaxMach, mach);
        }
    }
    result.headEndPressure = headWeight > 0.0 ? headPressure / headWeight : 0.0;
    result.message = result.converged
                         ? QStringLiteral("Converged in %1 iterations.").arg(result.iterations)
                         : QStringLiteral("Not converged in %1 iterations (update %2, outlet over injected mass flow %3).")
                               .arg(result.iterations)
                               .arg(QString::number(result.update, 'e', 2))
                               .arg(QString::number(result.outletMassFlow / massFlow, 'f', 4));
    return finish();
}

PortStation portStationAt(const FlowfieldMesh& mesh, const std::vector<EulerCellState>& cells, double gamma, double x)
{
    PortStation station;
    const int rows = mesh.radialCells;
    // A cell list that does not fit the mesh gives a default station, not an error.
    if (!mesh.valid || cells.size() != mesh.cells.size() || rows < 1 || mesh.cells.empty())
        return station;
    const int columns = int(mesh.cells.size()) / rows;
    int chosen = 0;
    double best = std::abs(mesh.cells.front().x - x);
    // Finds the column whose first cell is nearest to x; on a tie the earlier column stays.
    for (int i = 1; i < columns; ++i) {
        const double d = std::abs(mesh.cells[size_t(i * rows)].x - x);
        if (d < best) {
            best = d;
            chosen = i;
        }
    }
    const size_t first = size_t(chosen * rows);
    station.x = mesh.cells[first].x;
    const int nodeRows = mesh.radialNodes;
    const auto wallRadius = [&](int column) {
        const size_t k = size_t(column * nodeRows + nodeRows - 1);
        return k < mesh.nodes.size() ? mesh.nodes[k].r : 0.0;
    };
    // A cell column lies between two node columns, so its wall radius is the mean of both.
    station.portRadius = 0.5 * (wallRadius(chosen) + wallRadius(chosen + 1));
    const auto primitive = [&](size_t c) {
        const EulerCellState& u = cells[c];
        return axisym::toPrimitive({u.rho, u.rhoUx, u.rhoUr, u.rhoE}, gamma);
    };
    // The innermost cell stands for the axis, since no cell centre lies on it.
    station.axisVelocity = primitive(first)[1];
    double sw = 0.0, srho = 0.0, sp = 0.0, sc = 0.0, smom = 0.0;
    for (size_t c = first; c < first + size_t(rows); ++c) {
        const State w = primitive(c);
        const double weight = mesh.cells[c].area * mesh.cells[c].r;
        sw += weight;
        srho += w[0] * weight;
        sp += w[3] * weight;
        sc += std::sqrt(gamma * w[3] / w[0]) * weight;
        smom += w[0] * w[1] * weight;
    }
    if (!(sw > 0.0) || !(srho > 0.0))
        return station;
    // Momentum over mass weights the velocity by density, whereas pressure, density and sound
    // speed are plain volume means.
    station.meanVelocity = smom / srho;
    station.meanPressure = sp / sw;
    station.meanDensity = srho / sw;
    station.mach = station.meanVelocity / (sc / sw);
    double deviation = 0.0;
    for (size_t c = first; c < first + size_t(rows); ++c) {
        const double eta = mesh.cells[c].r / station.portRadius;
        // Compares with the Taylor-Culick profile scaled to its mean, which is 1.571 on the axis
        // and 0 at the wall. The cells count equally here, without volume weights.
        const double d = primitive(c)[1] / station.meanVelocity - 0.5 * M_PI * std::cos(0.5 * M_PI * eta * eta);
        deviation += d * d;
    }
    station.culickDeviation = std::sqrt(deviation / double(rows));
    return station;
}

} // namespace thlm
