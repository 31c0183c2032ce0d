/*
 * Turns a quasi-1D reference solution into one conserved state per mesh cell, or takes over a
 * warm-start field when it fits the mesh. The inputs are checked first; then the usable stations
 * become anchors sorted along x, and the seeding loop interpolates them at the cell's x and swaps
 * or blends in ambient gas outside the exit jet. Refusals go through failEulerInitialization,
 * which empties the field, so a result carries cell states only when it is marked valid. An
 * unusable warm start is not a refusal: it leaves a warning and falls through to the reference
 * seeding.
 */
#include "flowfield/euler/euler_initialization.h"

#include "flowfield/euler/euler_convergence.h"
#include "flowfield/mesh/flowfield_numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {
namespace {

// One reference station that passed the finiteness checks in initializeEulerSolver, so the
// interpolation needs no tests of its own for bad values.
struct Anchor {
    double x, p, t, rho, v;
};

// The anchor values at x: linear between the two anchors around it, the end values outside.
Anchor anchorAt(const std::vector<Anchor>& anchors, double x)
{
    // Needs a non-empty list sorted by x. Holding the end values means that cells downstream of
    // the last anchor start from the exit state.
    if (x <= anchors.front().x)
        return anchors.front();
    if (x >= anchors.back().x)
        return anchors.back();
    size_t lo = 0;
    size_t hi = anchors.size() - 1;
    // Bisection that keeps anchors[lo].x <= x < anchors[hi].x until the two are adjacent. With
    // anchors at 0, 1 and 3 and x = 2, mid = 1 moves lo to 1, and f = (2 - 1) / (3 - 1) = 0.5.
    // Where interior anchors share an x equal to the query, lo ends on the last of them.
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        if (anchors[mid].x <= x)
            lo = mid;
        else
            hi = mid;
    }
    const Anchor& a = anchors[lo];
    const Anchor& b = anchors[hi];
    const double span = b.x - a.x;
    const double f = span > 0.0 ? (x - a.x) / span : 0.0;
    return {x, a.p + f * (b.p - a.p), a.t + f * (b.t - a.t), a.rho + f * (b.rho - a.rho), a.v + f * (b.v - a.v)};
}

// The nozzle wall radius at x along the stations in their stored order; a station without a usable
// radius counts as the exit radius.
double wallRadiusAt(const std::vector<FlowfieldStation>& stations, double x, double exitRadius)
{
    auto radius = [&](const FlowfieldStation& s) { return positiveFinite(s.wallRadiusM) ? s.wallRadiusM : exitRadius; };
    if (stations.empty())
        return exitRadius;
    if (x <= stations.front().xM)
        return radius(stations.front());
    // Takes the first segment whose end reaches x. Stations are not sorted here, so x can lie
    // before a.xM; the clamp then holds the radius at the segment's start, and a segment of zero
    // or negative length gives the radius at its end.
    for (size_t k = 1; k < stations.size(); ++k) {
        const FlowfieldStation& a = stations[k - 1];
        const FlowfieldStation& b = stations[k];
        if (x <= b.xM) {
            const double span = b.xM - a.xM;
            const double f = span > 0.0 ? std::clamp((x - a.xM) / span, 0.0, 1.0) : 1.0;
            return radius(a) + f * (radius(b) - radius(a));
        }
    }
    return radius(stations.back());
}

// Pressure is not stored in the conserved state but follows from energy, momentum and gamma, so
// the test has to go through the primitive form.
bool warmStatePhysical(const EulerConservedState& u, double gamma)
{
    return eulerStatePhysical(conservedToPrimitive(u, gamma));
}

}  // namespace

// Sets generic stop texts and a blocking warning. A caller with a more exact reason must write it
// after this call, or it is overwritten.
void failEulerInitialization(EulerSolverResult& r, const QString& sentence)
{
    r.valid = false;
    r.converged = false;
    r.marched = false;
    r.physical = false;
    r.status = sentence;
    r.stopExplanation = sentence;
    r.resultState = QStringLiteral("Failed");
    r.engineeringUsable = false;
    r.stopReason = QStringLiteral("initialization failed");
    r.stopTrigger = QStringLiteral("pre-march validation");
    // Drops states already written, so that a partly seeded field cannot be picked up from a
    // failed result.
    r.cellStates.clear();
    r.cellCount = 0;
    appendEulerWarning(r, sentence, true);
}

EulerSolverResult initializeEulerSolver(const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                                        const EulerSolverSettings& settings)
{
    EulerSolverResult r;
    r.sourceModel = QStringLiteral("Preliminary 2D axisymmetric inviscid Euler (initialized, not marched)");
    const double gamma = settings.gamma;
    const double gas = settings.gasConstantJKgK;
    r.gamma = gamma;
    r.gasConstantJKgK = gas;
    r.accuracyRequested = settings.accuracy;
    r.accuracyUsed = settings.accuracy;
    r.turbulenceModelRequested = settings.turbulenceModel;
    // The model in use is None whatever was requested, because the equations are inviscid; the
    // request is kept beside it.
    r.turbulenceModelUsed = FlowfieldTurbulenceModel::None;

    // Written as a negated condition so that NaN is refused too. The energy formula below divides
    // by gamma - 1, which must therefore be positive.
    if (!(std::isfinite(gamma) && gamma > 1.0)) {
        failEulerInitialization(r, QStringLiteral("Invalid gas model: gamma must be finite and > 1."));
        return r;
    }
    if (!positiveFinite(gas)) {
        failEulerInitialization(r, QStringLiteral("Invalid gas model: specific gas constant R must be finite and > 0."));
        return r;
    }
    if (!mesh.valid || mesh.cells.empty()) {
        failEulerInitialization(
            r, QStringLiteral("The axisymmetric mesh is invalid or empty; Euler initialization is blocked."));
        return r;
    }
    // The reference is required even for a warm start, since this check and the anchor check run
    // before the restart state is looked at.
    if (!reference.valid || reference.stations.empty()) {
        failEulerInitialization(
            r, QStringLiteral("The quasi-1D initializer solution is invalid or empty; Euler initialization is blocked."));
        return r;
    }
    std::vector<Anchor> anchors;
    for (const FlowfieldStation& s : reference.stations)
        if (std::isfinite(s.xM) && positiveFinite(s.pressurePa) && positiveFinite(s.temperatureK)
            && positiveFinite(s.densityKgM3) && std::isfinite(s.velocityMS))
            anchors.push_back({s.xM, s.pressurePa, s.temperatureK, s.densityKgM3, s.velocityMS});
    if (anchors.size() < 2) {
        failEulerInitialization(r, QStringLiteral("The quasi-1D initializer has too few finite stations to seed the field."));
        return r;
    }
    // The stable sort keeps stations with equal x in their stored order, which together with
    // anchorAt makes the later one win between the ends.
    std::stable_sort(anchors.begin(), anchors.end(), [](const Anchor& a, const Anchor& b) { return a.x < b.x; });

    const size_t cellCount = mesh.cells.size();
    const double xExit = anchors.back().x;
    double rExit = 0.0;
    // Searches backwards for the last station with a usable radius. If there is none, rExit stays
    // 0, which rules out a plume domain below.
    for (auto it = reference.stations.rbegin(); it != reference.stations.rend(); ++it)
        if (positiveFinite(it->wallRadiusM)) {
            rExit = it->wallRadiusM;
            break;
        }
    // Starting from minus infinity means that a mesh without a finite node coordinate never
    // appears to extend past the exit.
    double xMax = -std::numeric_limits<double>::infinity();
    for (const FlowfieldMeshNode& n : mesh.nodes)
        if (std::isfinite(n.x))
            xMax = std::max(xMax, n.x);
    const bool hasFarfield = std::any_of(mesh.boundaryEdges.begin(), mesh.boundaryEdges.end(), [](const auto& e) {
        return e.label == FlowfieldBoundaryLabel::Farfield;
    });
    // A plume needs an open boundary, a known exit radius and mesh beyond the exit; the small
    // margin keeps rounding in the last node's x from counting as a downstream domain.
    const bool plumeDomain = hasFarfield && rExit > 0.0 && xMax > xExit + 1e-9;
    const bool ambientSeeding =
        plumeDomain && positiveFinite(settings.ambientPressurePa) && positiveFinite(settings.ambientTemperatureK);

    // Warm start: exactly one physical state per cell, else the cold start with a note saying why.
    if (!settings.initialState.empty()) {
        QString ignored;
        if (settings.initialState.size() != cellCount) {
            ignored = QStringLiteral("Warm start ignored: the restart state has %1 entries for a mesh of %2 cells; the "
                                     "field was initialized from the quasi-1D reference instead.")
                          .arg(settings.initialState.size())
                          .arg(cellCount);
        } else {
            // One bad cell rejects the whole restart state, so warm and cold cells are never
            // mixed. The index reported is zero-based.
            const auto bad = std::find_if(settings.initialState.begin(), settings.initialState.end(),
                                          [&](const EulerConservedState& u) { return !warmStatePhysical(u, gamma); });
            if (bad != settings.initialState.end())
                ignored = QStringLiteral("Warm start ignored: restart cell %1 is not physical (density and pressure must "
                                         "be positive and finite, velocities finite); the field was initialized from the "
                                         "quasi-1D reference instead.")
                              .arg(bad - settings.initialState.begin());
        }
        // An empty text means that both checks passed. The restart field is then copied unchanged,
        // with no ambient blending, and the function returns before the seeding loop.
        if (ignored.isEmpty()) {
            r.cellStates = settings.initialState;
            r.cellCount = static_cast<int>(cellCount);
            appendEulerWarning(r, QStringLiteral("Preliminary inviscid Euler — warm-started from a previous state."), false);
            r.status = QStringLiteral("Euler state warm-started from a previous solution on %1 cells (not marched).")
                           .arg(cellCount);
            r.resultState = QStringLiteral("Initialized only (warm start, not marched)");
            r.valid = true;
            r.physical = true;
            populateResidualQuality(r);
            return r;
        }
        appendEulerWarning(r, ignored, false);
    }

    const double pAmbient = settings.ambientPressurePa;
    // Ideal-gas density p / (R T): 101325 Pa, R = 287 and 288.15 K give about 1.225 kg/m3.
    const double rhoAmbient = ambientSeeding ? pAmbient / (gas * settings.ambientTemperatureK) : 0.0;
    // Half the width of the blending layer around the exit radius. The floor keeps the division by
    // 2 * band away from zero.
    const double band = std::max(0.08 * rExit, 1e-9);
    r.cellStates.assign(cellCount, EulerConservedState{});
    int nonPhysical = 0;
    for (size_t c = 0; c < cellCount; ++c) {
        const FlowfieldMeshCell& cell = mesh.cells[c];
        const Anchor a = anchorAt(anchors, cell.x);
        double p = a.p;
        double rho = a.rho;
        double v = a.v;
        if (ambientSeeding) {
            // Upstream of the exit, cells outside the nozzle wall are ambient gas only when the
            // mesh covers that outer region; otherwise cells there keep the anchor state.
            if (mesh.fullExternalAmbientDomain && cell.x <= xExit) {
                const double rw = wallRadiusAt(reference.stations, cell.x, rExit);
                // The small margin leaves a cell lying on the wall radius, give or take rounding,
                // with the nozzle state.
                if (cell.r > rw + 1e-6 * std::max(rExit, 1e-9)) {
                    p = pAmbient;
                    rho = rhoAmbient;
                    v = 0.0;
                }
            } else if (cell.x > xExit) {
                if (cell.r >= rExit + band) {
                    p = pAmbient;
                    rho = rhoAmbient;
                    v = 0.0;
                } else if (cell.r > rExit - band) {
                    // Linear blend from jet to still ambient gas across the layer. With rExit =
                    // 0.05, band = 0.004 and the layer runs from 0.046 to 0.054; at r = 0.048, s =
                    // 0.002 / 0.008 = 0.25, so the cell keeps 75 % of the exit state and of its
                    // velocity.
                    const double s = std::clamp((cell.r - (rExit - band)) / (2.0 * band), 0.0, 1.0);
                    p = (1.0 - s) * p + s * pAmbient;
                    rho = (1.0 - s) * rho + s * rhoAmbient;
                    v = (1.0 - s) * v;
                }
            }
        }
        // The last term is the temperature. Bad cells are counted rather than ending the loop, so
        // the message can give their total.
        if (!positiveFinite(rho) || !positiveFinite(p) || !std::isfinite(v) || !(p / (rho * gas) > 0.0)) {
            ++nonPhysical;
            continue;
        }
        // Density, axial momentum, zero radial momentum, and total energy as kinetic plus
        // internal. For rho = 1, v = 100, p = 100000 and gamma = 1.4 the energy is 5000 + 250000 =
        // 255000.
        r.cellStates[c] = {rho, rho * v, 0.0, 0.5 * rho * v * v + p / (gamma - 1.0)};
    }
    if (nonPhysical > 0) {
        failEulerInitialization(r, QStringLiteral("Euler initialization produced %1 non-physical cell state(s) (rho/p/T "
                                                  "must be > 0); initialization is blocked.")
                                       .arg(nonPhysical));
        // These replace the generic texts set by the failure call, so they must follow it.
        r.convergenceReason = EulerConvergenceReason::NonPhysicalState;
        r.stopReason = QStringLiteral("non-physical initialization state");
        r.stopTrigger = QStringLiteral("positivity guard");
        return r;
    }
    appendEulerWarning(r, QStringLiteral("Preliminary inviscid Euler — initialized from the quasi-1D anchored flowfield. "
                                         "No time marching has been run; this is not a converged or validated CFD result."),
                       false);
    if (ambientSeeding)
        appendEulerWarning(r, QStringLiteral("Plume initializer: downstream cells outside the nozzle-exit jet core were "
                                             "seeded to ambient pressure/temperature with near-zero velocity; no radial "
                                             "plume spreading is imposed."),
                           false);
    else if (plumeDomain)
        appendEulerWarning(r, QStringLiteral("Plume initializer did not have a finite ambient pressure and temperature; "
                                             "downstream cells used the nozzle-exit frozen-gas state as a fallback."),
                           false);
    r.cellCount = static_cast<int>(cellCount);
    r.status = QStringLiteral("Euler state initialized on %1 cells from the quasi-1D flowfield (not marched).").arg(cellCount);
    r.resultState = QStringLiteral("Initialized only (not marched)");
    r.valid = true;
    r.physical = true;
    populateResidualQuality(r);
    return r;
}

}  // namespace thlm
