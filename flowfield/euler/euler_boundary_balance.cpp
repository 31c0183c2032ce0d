/*
 * Turns a flow field into the figures and verdicts reported after a march. The main function walks
 * the boundary faces once, collecting mass flows, exit-plane sums and wall pressures, and then
 * derives thrust, the separation screen, the mass imbalance and advice from them. The imbalance is
 * judged against the inlet flow, so that flow must be usable for the later verdicts. A farfield
 * face marks a plume domain, and the last diagnosis is made for those domains alone.
 */
#include "flowfield/euler/euler_boundary_balance.h"

#include "flowfield/mesh/ambient_study.h"
#include "flowfield/euler/euler_boundary.h"
#include "flowfield/euler/euler_convergence.h"
#include "flowfield/euler/euler_flux.h"
#include "flowfield/euler/euler_initialization.h"
#include "flowfield/mesh/flowfield_numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Decides which states may enter the extrema and the exit-plane sums, since a single NaN or a
// negative density would spoil a whole total.
bool physicalState(const EulerPrimitiveState& w)
{
    return positiveFinite(w.rho) && positiveFinite(w.p) && std::isfinite(w.ux) && std::isfinite(w.ur);
}

// Replaces earlier suggestions instead of adding to them, so a second call does not repeat the
// list. Two entries depend on the case: the change of farfield shape and the near-optimal preset.
void writePlumeAdvice(EulerSolverResult& r, const FlowfieldMesh& mesh, bool nearOptimal)
{
    r.recoverySuggestions.clear();
    r.recoverySuggestions.push_back(QStringLiteral(
        "Iterate further (tighten the tolerance or use restart/continue): on the long open plume domain the relaxed "
        "screening tolerance can stop the march on the update norm before mass balance settles, and the imbalance keeps "
        "converging with more iterations. If it plateaus high, the open boundary dominates -- enlarge the domain."));
    if (mesh.farfieldShape != FlowfieldFarfieldBoundaryShape::Rectangular)
        r.recoverySuggestions.push_back(QStringLiteral("Switch to the rectangular farfield (curved farfield shapes pinch "
                                                       "near-exit clearance and can duct the plume)."));
    r.recoverySuggestions.push_back(QStringLiteral("Increase farfield radius to at least 4-6 De."));
    r.recoverySuggestions.push_back(QStringLiteral("Increase downstream length to at least 6-10 De."));
    r.recoverySuggestions.push_back(QStringLiteral("Run nozzle-only first."));
    r.recoverySuggestions.push_back(QStringLiteral("Use first-order robust before second-order."));
    if (nearOptimal)
        r.recoverySuggestions.push_back(QStringLiteral("Use Near-optimal expansion stability preset."));
}

}  // namespace

void computeEulerFlowfieldExtrema(EulerSolverResult& r, const std::vector<EulerPrimitiveState>& w, double gamma)
{
    // Mach has a flag of its own because a cell can have a usable density and pressure and still
    // give a Mach number that is not finite. Such a cell counts for density and pressure but not
    // for Mach.
    bool any = false;
    bool anyMach = false;
    double rhoLo = 0, rhoHi = 0, pLo = 0, pHi = 0, mLo = 0, mHi = 0;
    for (const EulerPrimitiveState& s : w) {
        if (!physicalState(s))
            continue;
        if (!any) {
            // The first accepted cell seeds both ends of the range, so the zeros above do not
            // enter the minima.
            rhoLo = rhoHi = s.rho;
            pLo = pHi = s.p;
            any = true;
        } else {
            rhoLo = std::min(rhoLo, s.rho);
            rhoHi = std::max(rhoHi, s.rho);
            pLo = std::min(pLo, s.p);
            pHi = std::max(pHi, s.p);
        }
        const double c2 = gamma * s.p / s.rho;
        if (!(c2 > 0.0))
            continue;
        const double mach = std::hypot(s.ux, s.ur) / std::sqrt(c2);
        if (!std::isfinite(mach))
            continue;
        if (!anyMach) {
            mLo = mHi = mach;
            anyMach = true;
        } else {
            mLo = std::min(mLo, mach);
            mHi = std::max(mHi, mach);
        }
    }
    // With no physical cell at all, the result's extrema are left as they were.
    if (!any)
        return;
    r.minDensityKgM3 = rhoLo;
    r.maxDensityKgM3 = rhoHi;
    r.minPressurePa = pLo;
    r.maxPressurePa = pHi;
    r.minMach = anyMach ? mLo : 0.0;
    r.maxMach = anyMach ? mHi : 0.0;
}

// Samples one cell, the one whose centre is nearest to the throat in x. Radius plays no part, and
// of several cells at the same distance the first in mesh order wins. An empty mesh, a state list
// of another length or a non-physical state gives 0.
double eulerThroatMach(const FlowfieldMesh& mesh, const std::vector<EulerConservedState>& states, double gamma)
{
    if (mesh.cells.empty() || states.size() != mesh.cells.size())
        return 0.0;
    size_t best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (size_t c = 0; c < mesh.cells.size(); ++c) {
        const double d = std::fabs(mesh.cells[c].x - mesh.throatX);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    const EulerPrimitiveState w = conservedToPrimitive(states[best], gamma);
    if (!(w.rho > 0.0) || !(w.p > 0.0))
        return 0.0;
    return std::hypot(w.ux, w.ur) / std::sqrt(gamma * w.p / w.rho);
}

// Runs on the settled field: w holds one primitive state per cell, indexed by the owner of a face.
// The mass-hold fields of the result must already be filled in, because the warnings read them.
void integrateEulerBoundaries(EulerSolverResult& r, const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                              const EulerConnectivity& connectivity, const std::vector<EulerPrimitiveState>& w,
                              const EulerSolverSettings& s)
{
    const double gamma = s.gamma;
    const double gas = s.gasConstantJKgK;
    // The same conditions as eulerAmbientAvailable, which the boundary ghosts use. The two must
    // agree, or the counts of characteristic faces below would not match the ghosts applied.
    const bool ambientUsable = positiveFinite(s.ambientPressurePa) && positiveFinite(s.ambientTemperatureK) && gas > 0.0;
    const double rhoAmbient = ambientUsable ? s.ambientPressurePa / (gas * s.ambientTemperatureK) : 0.0;
    // A single farfield face is enough to treat the mesh as a plume domain. The outlet is then no
    // longer the nozzle exit, and the open-boundary diagnosis at the end applies.
    const bool farfield = std::any_of(connectivity.faces.begin(), connectivity.faces.end(), [](const EulerFace& f) {
        return f.neighbor < 0 && f.label == FlowfieldBoundaryLabel::Farfield;
    });
    const size_t cells = w.size();

    // Mass flows and open-boundary usage.
    r.inletMassFlowKgS = r.outletMassFlowKgS = r.farfieldMassFlowKgS = r.wallMassFlowKgS = r.axisMassFlowKgS = 0.0;
    // The counters and mass flows are added to in the loop, so they start from 0 on every call.
    r.outletCharacteristicFaces = r.outletCharacteristicReflectiveFallbackFaces = 0;
    r.farfieldCharacteristicFaces = r.farfieldCharacteristicReflectiveFallbackFaces = 0;
    // Exit-plane sums.
    double thrust = 0.0, area = 0.0, mdot = 0.0, pressureThrust = 0.0, wMach = 0.0, wP = 0.0, wSum = 0.0;
    int exitFaces = 0;
    std::vector<FlowfieldWallSample> wallSamples;
    for (const EulerFace& f : connectivity.faces) {
        if (f.neighbor >= 0 || f.owner < 0 || static_cast<size_t>(f.owner) >= cells)
            continue;
        const EulerPrimitiveState& wo = w[static_cast<size_t>(f.owner)];
        // Taken before the area test, so a wall face with an unusable area still gives its cell's
        // pressure to the separation screen.
        if (f.label == FlowfieldBoundaryLabel::Wall)
            wallSamples.push_back({mesh.cells[static_cast<size_t>(f.owner)].x, wo.p});
        // The area of the ring a face sweeps around the axis: a face 0.01 m long at radius 0.05 m
        // gives about 0.00314 m². The negated test drops NaN as well as negative areas.
        const double dA = kTwoPi * f.length * f.rMid;
        if (!(dA >= 0.0))
            continue;
        const EulerPrimitiveState ghost = eulerBoundaryGhost(f.label, wo, f.nx, f.nr, s);
        // The mass part of the flux between the cell and its ghost, positive along the outward
        // normal. The inlet subtracts it so that flow into the domain counts as positive there.
        const double m = eulerHllFlux(wo, ghost, f.nx, f.nr, gamma)[0] * dA;
        switch (f.label) {
        case FlowfieldBoundaryLabel::Inlet:
            r.inletMassFlowKgS -= m;
            break;
        case FlowfieldBoundaryLabel::Outlet:
            r.outletMassFlowKgS += m;
            break;
        case FlowfieldBoundaryLabel::Farfield:
            r.farfieldMassFlowKgS += m;
            break;
        case FlowfieldBoundaryLabel::Wall:
            r.wallMassFlowKgS += m;
            break;
        case FlowfieldBoundaryLabel::Axis:
            r.axisMassFlowKgS += m;
            break;
        default:
            break;
        }
        const bool outlet = f.label == FlowfieldBoundaryLabel::Outlet;
        const bool far = f.label == FlowfieldBoundaryLabel::Farfield;
        if (ambientUsable && ((outlet && s.characteristicOutlet) || (far && s.farfieldBc == 0))) {
            const double c = (wo.rho > 0.0 && wo.p > 0.0) ? std::sqrt(gamma * wo.p / wo.rho) : 0.0;
            // The same test for subsonic flow that eulerBoundaryGhost makes before it tries the
            // characteristic ghost. Supersonic outflow is not counted, since no ghost is built for
            // it. An interior without a sound speed gets c = 0.
            if (c > wo.ux * f.nx + wo.ur * f.nr) {
                EulerPrimitiveState unused;
                // Built again just to learn whether it applies, and the state is thrown away. A
                // failure means that eulerBoundaryGhost used its simpler state on this face, which
                // is what the fallback counter records.
                const bool applies =
                    characteristicFarfieldGhost(wo, f.nx, f.nr, gamma, s.ambientPressurePa, rhoAmbient, unused);
                if (outlet) {
                    ++r.outletCharacteristicFaces;
                    if (!applies)
                        ++r.outletCharacteristicReflectiveFallbackFaces;
                } else {
                    ++r.farfieldCharacteristicFaces;
                    if (!applies)
                        ++r.farfieldCharacteristicReflectiveFallbackFaces;
                }
            }
        }
        // These sums use the interior state of the outlet cells rather than the flux against the
        // ghost, so mdot can differ somewhat from outletMassFlowKgS.
        if (outlet && dA > 0.0 && physicalState(wo)) {
            const double un = wo.ux * f.nx + wo.ur * f.nr;
            // Axial momentum carried through the face plus the pressure on its axial projection.
            // The pressure is absolute, so the sum is a vacuum thrust, and the ambient part is
            // subtracted later.
            thrust += (wo.rho * wo.ux * un + wo.p * f.nx) * dA;
            area += f.nx * dA;
            mdot += wo.rho * un * dA;
            pressureThrust += wo.p * f.nx * dA;
            ++exitFaces;
            // Averages are weighted by outgoing mass flow. Faces with inflow are left out, as
            // their negative weights could push an average outside the range of its values.
            if (un > 0.0) {
                const double c2 = gamma * wo.p / wo.rho;
                const double mach = c2 > 0.0 ? std::hypot(wo.ux, wo.ur) / std::sqrt(c2) : 0.0;
                if (std::isfinite(mach)) {
                    const double weight = wo.rho * un * dA;
                    wMach += weight * mach;
                    wP += weight * wo.p;
                    wSum += weight;
                }
            }
        }
    }
    r.massFlowSignConvention = QStringLiteral(
        "Inlet is positive into the domain; outlet, farfield, wall, and axis are positive outward from the domain. "
        "Negative outlet/farfield values indicate net inflow through that boundary.");

    EulerExitPlaneIntegrals& e = r.exitPlaneIntegrals;
    // Starts from a blank record, so figures from an earlier call cannot survive when the exit
    // plane turns out unusable.
    e = EulerExitPlaneIntegrals{};
    if (exitFaces > 0 && std::isfinite(mdot) && std::isfinite(thrust) && area > 0.0) {
        e.available = true;
        e.isNozzleExit = !farfield;
        e.areaM2 = area;
        e.massFlowKgS = mdot;
        e.vacuumThrustN = thrust;
        e.massAvgMach = wSum > 0.0 ? wMach / wSum : 0.0;
        e.massAvgPressurePa = wSum > 0.0 ? wP / wSum : 0.0;
        // Velocity and specific impulse divide by the mass flow and keep their defaults when it is
        // nearly 0. Division by standard gravity turns m/s into seconds: 2500 m/s gives about
        // 254.9 s.
        if (std::fabs(mdot) > 1e-9) {
            e.effectiveExhaustVelocityMS = thrust / mdot;
            e.equivalentVacuumIspS = thrust / mdot / 9.80665;
        }
        // Needs the ambient pressure but not the temperature. A vacuum thrust of 1000 N over 0.001
        // m² at 100000 Pa leaves 900 N.
        if (positiveFinite(s.ambientPressurePa)) {
            e.ambientAvailable = true;
            e.ambientThrustN = thrust - s.ambientPressurePa * area;
            e.pressureThrustN = pressureThrust - s.ambientPressurePa * area;
        }
        // The throat is taken as the station with the smallest positive wall radius. If no station
        // has one, rt2 stays infinite, the area becomes 0 and the thrust coefficients are skipped.
        double rt2 = std::numeric_limits<double>::infinity();
        for (const FlowfieldStation& st : reference.stations)
            if (positiveFinite(st.wallRadiusM))
                rt2 = std::min(rt2, st.wallRadiusM * st.wallRadiusM);
        const double at = std::isfinite(rt2) ? M_PI * rt2 : 0.0;
        if (at > 0.0 && positiveFinite(s.chamberTotalPressurePa)) {
            e.referenceThroatAreaM2 = at;
            e.referenceChamberPressurePa = s.chamberTotalPressurePa;
            e.cfVacuum = thrust / (at * s.chamberTotalPressurePa);
            if (e.ambientAvailable)
                e.cfAmbient = (thrust - s.ambientPressurePa * area) / (at * s.chamberTotalPressurePa);
        }
        e.note = farfield
                     ? QStringLiteral("Far-outlet plane of a plume domain — NOT nozzle thrust (the outlet is downstream of "
                                      "the nozzle exit). Mass flow and mass-averaged Mach/pressure only; thrust is not "
                                      "reported.")
                     : QStringLiteral("Nozzle-exit control-volume integral of the 2D inviscid field (momentum + pressure "
                                      "flux). Preliminary: inviscid (no skin friction loss), frozen-gamma; vacuum basis "
                                      "unless an ambient back-pressure is set. Screening, not validated thrust.");
    }

    // Wall samples and the separation screen.
    EulerWallSeparationScreen& sep = r.wallSeparationScreen;
    sep = EulerWallSeparationScreen{};
    // The lowest wall pressure from the throat on. The small margin keeps a sample that lies at
    // the throat but falls just short of it by rounding.
    if (std::isfinite(mesh.throatX)) {
        double lowest = std::numeric_limits<double>::infinity();
        for (const FlowfieldWallSample& sample : wallSamples)
            if (sample.xM >= mesh.throatX - 1e-12 && positiveFinite(sample.wallPressurePa))
                lowest = std::min(lowest, sample.wallPressurePa);
        if (std::isfinite(lowest))
            sep.minDownstreamWallPressurePa = lowest;
    }
    // The samples go in by face order, not sorted along x. The screen's figures are copied whether
    // or not it was available; the note is written when it was.
    const WallSeparationScreenResult screen =
        flowfieldWallSeparationScreen(wallSamples, mesh.throatX, s.ambientPressurePa);
    sep.available = screen.available;
    sep.flagged = screen.flagged;
    sep.onsetXM = screen.onsetXM;
    sep.onsetXOverL = screen.onsetXOverL;
    sep.onsetWallPressurePa = screen.onsetWallPressurePa;
    sep.wallExitStaticPressurePa = screen.wallExitStaticPressurePa;
    sep.summerfieldPSepPa = screen.summerfieldPSepPa;
    sep.starkPSepPa = screen.starkPSepPa;
    if (screen.available)
        sep.note = screen.flagged
                       ? QStringLiteral(
                             "Separation screen (heuristic): 2D inviscid wall pressure crosses the fixed-ratio threshold "
                             "(p_w = 0.583*p_a) at x/L = %1 (fraction of the nozzle wall length; first divergent-section "
                             "crossing); possible flow separation and asymmetric side loads from there to the exit. A "
                             "screening flag on the ideal wall pressure, NOT a resolved separation or a side-load "
                             "prediction; on a non-monotone wall (e.g. an internal shock) the reported onset is the first "
                             "crossing only. The 0.583 ratio is a fixed screening ratio, more conservative than the "
                             "Summerfield criterion (≈0.4; published criteria scatter ±20–30%). Confirm with a viscous "
                             "study.")
                             .arg(fixedText(screen.onsetXOverL, 2))
                       : QStringLiteral(
                             "Separation screen (heuristic): 2D inviscid wall pressure stays above the fixed-ratio "
                             "threshold (p_w >= 0.583*p_a) through the divergent section — no separation flagged. The "
                             "0.583 ratio is a fixed screening ratio, more conservative than the Summerfield criterion "
                             "(≈0.4). Screening only (necessary, not sufficient).");

    // Mass imbalance and severity.
    const double in = r.inletMassFlowKgS;
    r.massBalanceAcceptable = r.massBalanceFailed = r.massBalanceSevere = false;
    // The inlet flow is the reference for every percentage below, so nothing further is judged
    // without it. The negated test catches NaN too. An infinite flow gets past it, but makes the
    // ratio NaN, which is classed as unavailable further down.
    if (!(std::fabs(in) > 1e-9)) {
        r.massBalanceSeverity = EulerMassBalanceSeverity::Unavailable;
        r.massBalanceStatus = QStringLiteral("Mass balance unavailable — inlet mass flow is zero or non-finite");
        return;
    }
    // What leaves minus what enters, 0 for a settled field. With 1.0 kg/s in, 0.9 out through the
    // outlet and 0.02 through the farfield, net is -0.08 and the imbalance 8%. The sign is dropped
    // for the verdict, so a gain and a loss of equal size rank the same.
    const double net = r.outletMassFlowKgS + r.farfieldMassFlowKgS + r.wallMassFlowKgS + r.axisMassFlowKgS - in;
    const double ratio = net / in;
    r.massImbalanceFraction = std::fabs(ratio);
    r.massBalanceSeverity = std::isfinite(ratio) ? classifyEulerMassBalance(r.massImbalanceFraction)
                                                 : EulerMassBalanceSeverity::Unavailable;
    const QString percent = fixedText(r.massImbalanceFraction * 100.0, 1);
    // Uses the iteration at which the tolerance was first met, counted from 0 in the result and
    // shown from 1.
    if (r.massHoldEngaged)
        appendEulerWarning(r,
                           QStringLiteral("Plume mass-balance hold: the update-norm tolerance was first met near iteration "
                                          "%1, but the open-boundary mass balance had not yet settled, so the march kept "
                                          "iterating (bounded by a mass-stagnation window) to let it converge instead of "
                                          "aborting early. Final mass imbalance %2% (%3).")
                               .arg(r.updateNormFirstMetIteration + 1)
                               .arg(percent, eulerMassBalanceSeverityName(r.massBalanceSeverity)),
                           false);
    // Acceptable and failed are not opposites: a poor balance sets neither flag, and a severe one
    // sets failed as well as severe.
    switch (r.massBalanceSeverity) {
    case EulerMassBalanceSeverity::Good:
        r.massBalanceStatus = QStringLiteral("GOOD — mass imbalance <5%");
        r.massBalanceAcceptable = true;
        break;
    case EulerMassBalanceSeverity::Preliminary:
        r.massBalanceStatus = QStringLiteral("PRELIMINARY — mass imbalance 5-20%");
        r.massBalanceAcceptable = true;
        break;
    case EulerMassBalanceSeverity::Poor:
        r.massBalanceStatus = QStringLiteral("POOR / NON-CONVERGED — mass imbalance 20-100%");
        break;
    case EulerMassBalanceSeverity::Failed:
        r.massBalanceStatus = QStringLiteral("FAILED — mass-balance error >100%; do not interpret flowfield");
        r.massBalanceFailed = true;
        break;
    case EulerMassBalanceSeverity::Severe:
        r.massBalanceStatus = QStringLiteral("FAILED — severe mass-balance error >1000%; do not interpret flowfield");
        r.massBalanceFailed = true;
        r.massBalanceSevere = true;
        break;
    default:
        r.massBalanceStatus = QStringLiteral("Mass balance unavailable — inlet mass flow is zero or non-finite");
        break;
    }
    // For a closed nozzle an imbalance in this band deserves a warning, as there is no open
    // boundary to explain it. A plume domain gets no warning for the same band here.
    if (r.massBalanceSeverity == EulerMassBalanceSeverity::Preliminary && !farfield)
        appendEulerWarning(r,
                           QStringLiteral("Closed nozzle-only mass imbalance is elevated (%1%). The convergence tolerance "
                                          "may be met (steady field), but a closed nozzle should conserve mass tightly — "
                                          "this level is a discretization limit, usually the extreme axial aspect-ratio "
                                          "cells of a long high-expansion nozzle at high mesh, and the verdict is "
                                          "reported as PRELIMINARY, not converged. Treat exit conditions as "
                                          "approximate; reduce the mesh, cluster nearer the throat, or lower the "
                                          "expansion ratio to check sensitivity.")
                               .arg(percent),
                           false);
    if (r.massBalanceSeverity == EulerMassBalanceSeverity::Poor)
        appendEulerWarning(r,
                           QStringLiteral("Mass imbalance is poor (%1%). Treat this field as non-converged and unsuitable "
                                          "for engineering interpretation.")
                               .arg(percent),
                           false);
    else if (r.massBalanceFailed)
        appendEulerWarning(r, QStringLiteral("%1 (imbalance %2%).").arg(r.massBalanceStatus, percent), true);

    // Percentages are taken against the size of the inlet flow, so their signs show the direction
    // through each boundary even if the inlet itself runs backwards.
    const double absIn = std::fabs(in);
    // Made once for both diagnosis branches below. The values are passed in one arg call, which
    // fills all the places in a single pass.
    const QString accounting =
        QStringLiteral("Boundary-flux accounting is outlet + farfield + wall + axis - inlet = %1 kg/s (%2% of inlet). "
                       "Outlet is %3% of inlet; farfield net is %4% of inlet (%5 kg/s, negative means inflow); farfield "
                       "exchange is %6% of inlet; wall+axis leakage is %7% of inlet.")
            .arg(generalText(net, 5), fixedText(r.massImbalanceFraction * 100.0, 1),
                 fixedText(r.outletMassFlowKgS / absIn * 100.0, 1), fixedText(r.farfieldMassFlowKgS / absIn * 100.0, 1),
                 generalText(r.farfieldMassFlowKgS, 5), fixedText(std::fabs(r.farfieldMassFlowKgS) / absIn * 100.0, 1),
                 sciText((std::fabs(r.wallMassFlowKgS) + std::fabs(r.axisMassFlowKgS)) / absIn * 100.0, 1));

    bool nearOptimal = false;
    if (s.ambientPressurePa > 0.0 && farfield && !reference.stations.empty()) {
        // Compares the last reference station's pressure with the ambient. A ratio from 0.9 to 1.1
        // counts as near-optimal, as with 95000 Pa against 101325 Pa, about 0.94, and adds the
        // preset to the advice.
        const double pe = reference.stations.back().pressurePa;
        if (positiveFinite(pe)) {
            const double ratioPe = pe / s.ambientPressurePa;
            nearOptimal = ratioPe >= 0.9 && ratioPe <= 1.1;
        }
    }
    // What follows concerns open boundaries, so a nozzle-only mesh is finished here.
    if (!farfield)
        return;
    // Cleared first, so that a field without backflow does not carry the flag of an earlier call.
    r.plumeOutletBackflow = false;
    r.plumeOutletBackflowFraction = 0.0;
    // A net inflow through the outlet above 5% of the inlet flow counts as backflow. With 2.0 kg/s
    // at the inlet the limit is -0.1, so an outlet at -0.3 is flagged with a fraction of 0.15.
    // Smaller inflows pass without a note. This check stands apart from the mass balance, which
    // may be good at the same time.
    if (r.outletMassFlowKgS < -0.05 * absIn) {
        r.plumeOutletBackflow = true;
        r.plumeOutletBackflowFraction = std::fabs(r.outletMassFlowKgS / in);
        r.plumeRegimeNote =
            QStringLiteral("Outlet-backflow regime: the NET mass flux through the downstream outlet plane is %1 kg/s INTO "
                           "the domain (%2% of the %3 kg/s jet flow). A net-integral screen cannot localize the backflow, "
                           "but a net inflow this large is consistent with ambient recirculation dominating the outlet "
                           "plane (deeply overexpanded/separated operating points) — a regime this preliminary "
                           "attached-flow solver does not model. The steady field may be numerically converged and "
                           "mass-balanced, but do not use performance quantities from it. Check the ambient "
                           "pressure/altitude against the nozzle exit pressure (pe/pamb), or study this operating point "
                           "as a transient.")
                .arg(generalText(-r.outletMassFlowKgS, 4), fixedText(r.plumeOutletBackflowFraction * 100.0, 0),
                     generalText(absIn, 4));
        appendEulerWarning(r, r.plumeRegimeNote, true);
    }
    // Blames the farfield when it carries more mass than the outlet and the imbalance is at least
    // 100%. An imbalance that is not a number fails this test and the next, and leaves no
    // diagnosis.
    if (std::fabs(r.farfieldMassFlowKgS) > std::fabs(r.outletMassFlowKgS) && r.massImbalanceFraction >= 1.0) {
        r.failureDiagnosis = QStringLiteral("Failure is dominated by plume farfield/open-boundary mass flux, not wall/axis "
                                            "leakage. ")
                             + accounting
                             + QStringLiteral(" The approximate open boundary is exchanging mass strongly enough that "
                                              "plume spreading is not interpretable as a validated free-plume result.");
        r.setupRecommendation = QStringLiteral(
            "Use nozzle-only mode first; then increase farfield radius and downstream length, reduce farfield boundary "
            "influence, start inviscid before laminar, reduce mesh aggressiveness, and use first-order robust for the "
            "initial plume solve.");
        writePlumeAdvice(r, mesh, nearOptimal);
    } else if (r.massImbalanceFraction >= 0.2) {
        // From 20% upwards, in cases the farfield test above did not claim, the wording is milder
        // and the advice list is the same.
        r.failureDiagnosis = QStringLiteral("Plume/open-boundary mass balance is poor, not a wall/axis leak. ") + accounting
                             + QStringLiteral(" Treat this as a domain/open-boundary limitation of the preliminary plume "
                                              "solve until a nozzle-only comparison and larger plume domain agree.");
        r.setupRecommendation = QStringLiteral(
            "Use nozzle-only mode to verify the internal nozzle first; then increase plume farfield radius/downstream "
            "length (about 6+ De length and 4+ De farfield radius as a starting point, larger if farfield exchange "
            "remains high) to separate internal-nozzle behavior from open-boundary effects.");
        writePlumeAdvice(r, mesh, nearOptimal);
    }
}

}  // namespace thlm
