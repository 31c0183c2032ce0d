/*
 * Judges the plume part of a finished Euler solve and writes the verdicts, numbers and warnings
 * into the solver result. The exit state comes from the last station of the reference solution,
 * and lengths are scaled by the exit diameter. Work flows in one pass: pressure regime, initial
 * spreading, domain size and spacing, centreline pressure modulation, then the adequacy and
 * shock-cell verdicts that combine them. Later steps read what earlier ones stored in the result,
 * so the order matters. Convergence, accuracy, fallback counts and mass flows must already be in
 * the result.
 */
#include "flowfield/euler/euler_plume_diagnostics.h"

#include "flowfield/euler/euler_initialization.h"
#include "flowfield/euler/euler_reference_check.h"
#include "flowfield/mesh/flowfield_numbers.h"
#include "flowfield/mesh/plume_domain_presets.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {
namespace {

// Rejects NaN as well as zero, negative or infinite density and pressure. The centreline sampling
// relies on it: a single NaN pressure would otherwise spread through the mean into every
// modulation figure.
bool physical(const EulerPrimitiveState& w)
{
    return positiveFinite(w.rho) && positiveFinite(w.p) && std::isfinite(w.ux) && std::isfinite(w.ur);
}

}  // namespace

void writeEulerPlumeDiagnostics(EulerSolverResult& r, const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                                const std::vector<EulerPrimitiveState>& w, const EulerSolverSettings& s, bool saActive)
{
    // A farfield edge is what marks a mesh as having a plume region; a nozzle-only mesh leaves at
    // the next test.
    const bool farfield = std::any_of(mesh.boundaryEdges.begin(), mesh.boundaryEdges.end(), [](const auto& e) {
        return e.label == FlowfieldBoundaryLabel::Farfield;
    });
    // The loops below index w and mesh.cells with the same number, so the sizes must agree.
    // Returning here or at the next guard leaves r untouched, including its availability flags.
    if (!farfield || reference.stations.empty() || w.size() != mesh.cells.size())
        return;
    const FlowfieldStation& exit = reference.stations.back();
    const double xe = exit.xM;
    const double re = exit.wallRadiusM;
    const double me = exit.mach;
    const double pe = exit.pressurePa;
    const double ve = exit.velocityMS;
    const double pa = s.ambientPressurePa;
    // These values become divisors or window limits below. A zero ambient pressure would break the
    // pressure ratio, and a zero exit radius every length scaled by De.
    if (!positiveFinite(pa) || !positiveFinite(pe) || !std::isfinite(me) || !std::isfinite(xe) || !positiveFinite(re))
        return;
    const double De = 2.0 * re;

    // Regime.
    r.plumeDiagnosticsAvailable = true;
    r.nozzleExitPressurePa = pe;
    r.ambientPressurePa = pa;
    r.exitToAmbientPressureRatio = pe / pa;
    r.nozzleExitMach = me;
    // The ratio picks one of four regimes: above 1.1 underexpanded, 0.9 to 1.1 inclusive
    // near-optimal, 0.4 up to 0.9 overexpanded, below 0.4 severely overexpanded. An exit at 60 kPa
    // against 100 kPa ambient gives 0.6, which is overexpanded. Both flags are used again in the
    // later sections.
    const double ratio = pe / pa;
    const bool underexpanded = ratio > 1.1;
    const bool nearOptimal = ratio >= 0.9 && ratio <= 1.1;
    if (underexpanded) {
        r.expansionRegime = QStringLiteral("underexpanded (Pe/Pa > 1)");
        appendEulerWarning(r, QStringLiteral("Underexpanded plume (Pe/Pa > 1): pressure-driven expansion is physically "
                                             "expected, but this preliminary solver is not validated for shock-cell "
                                             "accuracy."),
                           false);
    } else if (ratio < 0.4) {
        r.expansionRegime = QStringLiteral("severely overexpanded (Pe/Pa << 1)");
        appendEulerWarning(r, QStringLiteral("Severely overexpanded plume (Pe/Pa << 1): compression, internal separation, "
                                             "or side-load physics may dominate. Confirm with nozzle-only/domain-refinement "
                                             "checks before interpreting external plume structure."),
                           false);
    } else if (ratio < 0.9) {
        r.expansionRegime = QStringLiteral("overexpanded (Pe/Pa < 1)");
        appendEulerWarning(r, QStringLiteral("Overexpanded plume (Pe/Pa < 1): compression, shocks, or separation may occur. "
                                             "This preliminary solver does not validate separated plume behavior."),
                           false);
    } else {
        r.expansionRegime = QStringLiteral("near-optimally expanded (Pe/Pa ≈ 1)");
    }

    // Initial spreading.
    double sw = 0.0, swAngle = 0.0, swRatio = 0.0;
    for (size_t c = 0; c < w.size(); ++c) {
        const FlowfieldMeshCell& cell = mesh.cells[c];
        // Only the first 0.75 diameters past the exit count, out to 1.15 exit radii. With re =
        // 0.05 m that is 0.075 m downstream and 0.0575 m outwards, which takes in the jet edge but
        // little of the surroundings.
        if (!(cell.x > xe && cell.x <= xe + 0.75 * De && cell.r <= 1.15 * re))
            continue;
        const double speed = std::hypot(w[c].ux, w[c].ur);
        // Reversed flow and cells slower than 5 % of the exit speed are left out, so nearly still
        // ambient gas cannot add meaningless angles. The test also guarantees a positive speed for
        // the division below.
        if (!(w[c].ux > 0.0) || !(speed > 0.05 * std::max(ve, 1e-9)))
            continue;
        // Fast and large cells weigh more. The area floor keeps the weight positive even for a
        // degenerate cell.
        const double weight = speed * std::max(cell.area, 1e-30);
        sw += weight;
        // The absolute radial velocity is used, so inward and outward flow add up instead of
        // cancelling. A cell with ux = 1000 and ur = 100 contributes an angle of about 5.7 degrees
        // and a ratio of about 0.0995.
        swAngle += weight * std::atan2(std::fabs(w[c].ur), std::max(w[c].ux, 1e-12));
        swRatio += weight * std::fabs(w[c].ur) / speed;
    }
    // Without a single accepted cell both averages are reported as 0, which reads the same as a
    // plume that does not spread.
    r.initialPlumeHalfAngleDeg = sw > 0.0 ? swAngle / sw * 180.0 / M_PI : 0.0;
    r.nearExitRadialVelocityRatio = sw > 0.0 ? swRatio / sw : 0.0;

    // Domain extents and spacing.
    double xMax = xe;
    // Starting from the exit itself keeps the results bounded below: the length cannot drop under
    // 0 nor the farfield radius under 0.5 De, even if every node is skipped.
    double rMax = re;
    for (const FlowfieldMeshNode& nd : mesh.nodes) {
        if (!std::isfinite(nd.x) || !std::isfinite(nd.r))
            continue;
        xMax = std::max(xMax, nd.x);
        // Only nodes at or past the exit count towards the radius, so a wide chamber upstream
        // cannot pass for a wide farfield. The small tolerance admits exit nodes that rounding put
        // just upstream.
        if (nd.x >= xe - 1e-10)
            rMax = std::max(rMax, nd.r);
    }
    r.plumeLengthExitDiamActual = (xMax - xe) / De;
    r.plumeFarfieldRadiusExitDiamActual = rMax / De;
    // Zero stands for "spacing not available" from here on. The adequacy test treats it as
    // marginal, and a warning follows when either value is still zero.
    double dx = 0.0;
    double dr = 0.0;
    // Nodes of a single block are stored column by column, radialNodes to a column, so node k *
    // stride starts column k. The size check keeps every such index in range, and more than one
    // radial node is needed for the first radial gap.
    if (mesh.singleBlock && mesh.radialNodes > 1 && mesh.axialNodes > 0
        && mesh.nodes.size() >= static_cast<size_t>(mesh.axialNodes) * static_cast<size_t>(mesh.radialNodes)) {
        const size_t stride = static_cast<size_t>(mesh.radialNodes);
        size_t column = 0;
        double best = std::numeric_limits<double>::infinity();
        for (size_t k = 0; k < static_cast<size_t>(mesh.axialNodes); ++k) {
            const double d = std::fabs(mesh.nodes[k * stride].x - xe);
            // The strict comparison keeps the first column when two are equally near the exit.
            if (d < best) {
                best = d;
                column = k;
            }
        }
        // If the exit lies on the last column there is no column behind it to measure to, and dx
        // stays 0.
        if (column + 1 < static_cast<size_t>(mesh.axialNodes)) {
            const double v = (mesh.nodes[(column + 1) * stride].x - mesh.nodes[column * stride].x) / De;
            // A negative or NaN gap is turned into 0, the marker for an unavailable spacing.
            dx = v > 0.0 ? v : 0.0;
        }
        const double v = (mesh.nodes[column * stride + 1].r - mesh.nodes[column * stride].r) / De;
        dr = v > 0.0 ? v : 0.0;
    } else if (!mesh.singleBlock) {
        double bestDx = std::numeric_limits<double>::infinity();
        double bestDr = std::numeric_limits<double>::infinity();
        for (const FlowfieldMeshCell& cell : mesh.cells) {
            // Without the single-block ordering there is no column to step along, so the spacing
            // is searched for among the cells just past the exit and inside 0.75 exit radii. The
            // finest one found wins.
            if (!(cell.x > xe && cell.x <= xe + 0.75 * De && cell.r <= 0.75 * re))
                continue;
            double lo = std::numeric_limits<double>::infinity();
            double hi = -lo;
            for (int n : cell.nodes) {
                lo = std::min(lo, mesh.nodes[static_cast<size_t>(n)].x);
                hi = std::max(hi, mesh.nodes[static_cast<size_t>(n)].x);
            }
            // A cell's axial size is the spread of its node positions. A cell without nodes leaves
            // lo at infinity and hi at minus infinity, and fails this test.
            if (hi - lo > 0.0)
                bestDx = std::min(bestDx, hi - lo);
            // A rectangular cell touching the axis has its centroid at half its height, so twice
            // the centroid radius recovers the height: a centroid at 0.001 m means 0.002 m. Cells
            // further out give larger values, so the minimum settles on the row at the axis.
            if (cell.r > 0.0)
                bestDr = std::min(bestDr, 2.0 * cell.r);
        }
        // Still infinite means that no cell qualified, and the spacing then stays 0.
        if (std::isfinite(bestDx))
            dx = bestDx / De;
        if (std::isfinite(bestDr))
            dr = bestDr / De;
    }
    r.nearExitAxialSpacingExitDiam = dx;
    r.nearAxisRadialSpacingExitDiam = dr;
    // The expected spacing is computed only for a supersonic exit. Otherwise, or when the estimate
    // is not finite, r keeps the value it came with.
    if (me > 1.0) {
        const double spacing = flowfieldExpectedShockCellSpacingExitDiam(me);
        if (std::isfinite(spacing))
            r.expectedShockCellSpacingExitDiam = spacing;
    }
    const double spacing = r.expectedShockCellSpacingExitDiam;
    // Both lengths are in exit diameters, so the quotient is a cell count: a spacing of 1.2 De
    // with dx = 0.1 De gives 12 cells. It uses the spacing next to the exit, not an average over
    // the plume.
    if (spacing > 0.0 && dx > 0.0)
        r.cellsPerExpectedShockCell = spacing / dx;
    // The gradient is computed from r and not from w, so the solved fields it needs must already
    // be stored there. The maximum below starts from the value in r and can only raise it.
    const std::vector<double> grad = eulerDensityGradientMagnitude(mesh, r);
    for (size_t c = 0; c < grad.size(); ++c)
        if (std::isfinite(grad[c]) && mesh.cells[c].x > xe)
            r.maxPlumeDensityGradientKgM4 = std::max(r.maxPlumeDensityGradientKgM4, grad[c]);

    // Centreline modulation.
    const double xEnd = std::min(xe + 6.0 * De, xMax);
    // Pairs of axial position and pressure, taken from the exit to 6 De downstream or to the end
    // of the domain if that is nearer.
    std::vector<std::pair<double, double>> samples;
    if (mesh.singleBlock && mesh.radialCells > 0) {
        for (int i = 0; i < mesh.axialCells; ++i) {
            // Cells follow the same column order as the nodes, so this is the first cell of axial
            // column i. The samples arrive in column order and are not sorted.
            const size_t c = static_cast<size_t>(i) * static_cast<size_t>(mesh.radialCells);
            if (c >= w.size())
                break;
            const double x = mesh.cells[c].x;
            if (x > xe && x <= xEnd && physical(w[c]))
                samples.push_back({x, w[c].p});
        }
    } else {
        // Other meshes have no fixed centreline row, so every cell within a quarter of the exit
        // radius is sampled. Several samples may share nearly the same x.
        const double rLimit = std::max(0.25 * re, 0.02 * De);
        for (size_t c = 0; c < w.size(); ++c) {
            const FlowfieldMeshCell& cell = mesh.cells[c];
            if (cell.x > xe && cell.x <= xEnd && cell.r <= rLimit && physical(w[c]))
                samples.push_back({cell.x, w[c].p});
        }
        // The samples come in cell order and must be put in axial order before neighbours can be
        // compared. The stable sort keeps cells with equal x in cell order, so the result is
        // repeatable.
        std::stable_sort(samples.begin(), samples.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    r.centerlineExtremaCount = 0;
    r.centerlineModulation = 0.0;
    const size_t ns = samples.size();
    if (ns > 0) {
        double mean = 0.0;
        for (const auto& sm : samples)
            mean += sm.second;
        mean /= static_cast<double>(ns);
        // The mean pressure is the divisor and sets the scale of the extremum threshold, so
        // nothing is computed unless it is positive.
        if (mean > 0.0) {
            double dLo = std::numeric_limits<double>::infinity();
            double dHi = -dLo;
            const double p0 = samples.front().second;
            const double pn = samples.back().second;
            for (size_t k = 0; k < ns; ++k) {
                // Subtracts a straight line drawn from the first to the last sample, so that a
                // steady rise or decay does not count as modulation. The line runs over the sample
                // index, not over x. The lower bound of 1 avoids dividing 0 by 0 for a single
                // sample.
                const double d = samples[k].second
                                 - (p0 + (pn - p0) * static_cast<double>(k) / std::max<double>(static_cast<double>(ns - 1), 1.0));
                dLo = std::min(dLo, d);
                dHi = std::max(dHi, d);
            }
            r.centerlineModulation = (dHi - dLo) / mean;
            if (ns > 2) {
                // A sample is an extremum only if it differs from both neighbours, in the same
                // direction, by more than 0.5 % of the mean pressure: 500 Pa at a mean of 100 kPa.
                // This ignores small ripples, and also a peak whose top is flat across two
                // samples.
                const double g = std::max(0.005 * mean, 1e-9);
                for (size_t k = 1; k + 1 < ns; ++k) {
                    const double p = samples[k].second;
                    const double a = samples[k - 1].second;
                    const double b = samples[k + 1].second;
                    if ((p - a > g && p - b > g) || (a - p > g && b - p > g))
                        ++r.centerlineExtremaCount;
                }
            }
        }
    }

    // Domain adequacy.
    const double L = r.plumeLengthExitDiamActual;
    const double R = r.plumeFarfieldRadiusExitDiamActual;
    // One failed limit is enough for inadequate, and it outranks marginal. A length of 5, radius
    // 3.5, dx 0.1 and dr 0.06 is marginal; raising dx to 0.13 makes it inadequate. A spacing of 0
    // passes the upper limits here and is caught as marginal by the next line.
    bool inadequate = L < 4.0 || R < 3.0 || dx > 0.12 || dr > 0.08;
    bool marginal = (L >= 4.0 && L < 6.0) || (R >= 3.0 && R < 4.0) || !(dx > 0.0) || (dx > 0.08 && dx <= 0.12)
                    || !(dr > 0.0) || (dr > 0.05 && dr <= 0.08);
    // Cells per shock cell matter only where shock cells are expected. Below 6 the mesh is
    // inadequate and from 6 up to 10 marginal, whatever the domain size allowed.
    if (underexpanded && spacing > 0.0) {
        if (r.cellsPerExpectedShockCell < 6.0)
            inadequate = true;
        else if (r.cellsPerExpectedShockCell < 10.0)
            marginal = true;
    }
    r.domainAdequacy = inadequate ? QStringLiteral("inadequate for shock-cell readiness")
                       : marginal ? QStringLiteral("marginal for shock-cell readiness")
                                  : QStringLiteral("adequate for preliminary shock-cell screening");
    if (!(dx > 0.0) || !(dr > 0.0))
        appendEulerWarning(r, QStringLiteral("Plume mesh spacing diagnostic is unavailable for part of the generated domain; "
                                             "shock-cell readiness is provisional and should be checked with mesh "
                                             "refinement."),
                           false);

    // Shock cells.
    if (!underexpanded) {
        r.shockCellResolution = r.shockCellVisibility = QStringLiteral("not applicable: Pe/Pa is not underexpanded");
        r.numericalDiffusionAssessment = QStringLiteral("not assessed for matched/overexpanded plume");
    } else {
        r.shockCellInterpretation = r.converged
                                        ? QStringLiteral("Converged plume — shock-cell interpretation preliminary")
                                        : QStringLiteral("Non-converged plume — shock-cell interpretation preliminary");
        const bool secondOrder = r.accuracyUsed == EulerAccuracy::SecondOrderMuscl;
        // The fallback counts are face-iterations summed over the solve, so they are compared with
        // ten per cell: a mesh of 20,000 cells tolerates 200,000 before the assessment changes.
        const double cells10 = 10.0 * std::max(static_cast<double>(w.size()), 1.0);
        // The first matching cause is the only one reported, in the order scheme, mesh, shock
        // sensor, rejected reconstruction. A first-order run is thus called high risk even on a
        // fine mesh.
        if (!secondOrder)
            r.numericalDiffusionAssessment = QStringLiteral("high risk: first-order HLL is diffusive for shock cells");
        else if (r.cellsPerExpectedShockCell > 0.0 && r.cellsPerExpectedShockCell < 10.0)
            r.numericalDiffusionAssessment = QStringLiteral("mesh-limited: too few cells per expected shock-cell spacing");
        else if (static_cast<double>(r.shockSensorFallbacks) > cells10)
            r.numericalDiffusionAssessment = QStringLiteral("shock sensor active: local first-order fallback near strong "
                                                            "gradients");
        else if (static_cast<double>(r.reconstructionFallbacks) > cells10)
            r.numericalDiffusionAssessment = QStringLiteral("elevated: frequent second-order fallback events");
        else
            r.numericalDiffusionAssessment = QStringLiteral("moderate: second-order limited, still preliminary and "
                                                            "dissipative");
        // With fewer than six centreline samples no pattern is judged, and the result is "not
        // resolved" whatever the mesh verdict.
        if (ns >= 6) {
            // The mesh verdict comes first, so a strong modulation on an inadequate mesh is not
            // reported as resolved shock cells.
            if (inadequate) {
                r.shockCellResolution = r.shockCellVisibility = QStringLiteral("Mesh/domain insufficient for shock-cell "
                                                                               "resolution");
            } else if (r.centerlineExtremaCount > 1 && r.centerlineModulation >= 0.03) {
                // Resolved needs both at least two extrema and a modulation of 0.03. Failing
                // either, one extremum or a modulation of 0.015 is enough for weak: three extrema
                // at 0.02 are weak, and so is one at 0.05.
                r.shockCellResolution = QStringLiteral("Shock cells resolved");
                r.shockCellVisibility = QStringLiteral("Shock cells resolved: solved centerline pressure shows multiple "
                                                       "extrema above the preliminary modulation threshold");
            } else if (r.centerlineExtremaCount > 0 || r.centerlineModulation >= 0.015) {
                r.shockCellResolution = QStringLiteral("Shock cells weak/ambiguous");
                r.shockCellVisibility = QStringLiteral("Shock cells weak/ambiguous: solved modulation is present but does "
                                                       "not meet the resolved-shock-cell metric");
            } else {
                r.shockCellResolution = QStringLiteral("Shock cells not resolved");
                r.shockCellVisibility = QStringLiteral("Shock cells not resolved: no reliable solved centerline modulation");
            }
        } else {
            r.shockCellResolution = QStringLiteral("Shock cells not resolved");
            r.shockCellVisibility = QStringLiteral("Shock cells not resolved: too few centerline plume samples");
        }
        if (!secondOrder)
            appendEulerWarning(r, QStringLiteral("Underexpanded shock-cell screening is low-confidence with first-order "
                                                 "HLL; use second-order limited on a refined plume mesh before "
                                                 "interpreting Mach diamonds."),
                               false);
        if (r.shockSensorFallbacks > 0)
            appendEulerWarning(r,
                               QStringLiteral("Second-order plume solve used %1 local shock-sensor fallback "
                                              "face-iteration(s). Those faces were fluxed first-order for "
                                              "positivity/monotonicity; shock-cell interpretation remains preliminary.")
                                   .arg(r.shockSensorFallbacks),
                               false);
        if (inadequate || marginal)
            appendEulerWarning(r,
                               QStringLiteral("Underexpanded shock-cell readiness mesh/domain is %1 (length %2 De, "
                                              "farfield radius %3 De, first dx %4 De, near-axis dr %5 De, cells per "
                                              "expected cell %6). Refine/expand the plume domain before interpreting "
                                              "shock-cell structure.")
                                   .arg(r.domainAdequacy, fixedText(L, 2), fixedText(R, 2), fixedText(dx, 3),
                                        fixedText(dr, 3), fixedText(r.cellsPerExpectedShockCell, 1)),
                               false);
        if (!r.converged)
            appendEulerWarning(r, QStringLiteral("Underexpanded shock-cell diagnostics are from a non-converged plume "
                                                 "solve; treat visibility/no-visibility as preliminary only."),
                               false);
        // This compares against the text assigned above, so the two literals must stay identical.
        // Rewording only one of them would raise this warning for resolved plumes too.
        if (r.shockCellResolution != QLatin1String("Shock cells resolved"))
            appendEulerWarning(r, QStringLiteral("Solved underexpanded field does not show a reliable shock-cell pattern at "
                                                 "the current mesh/settings. The viewer will not draw Mach diamonds; "
                                                 "refine and rerun."),
                               false);
    }
    // Set for every regime, including those marked not applicable. It says that the verdict fields
    // were filled in, not that shock cells were found.
    r.shockCellDiagnosticsAvailable = true;

    // Closing warnings.
    if (nearOptimal && (R < 4.0 || L < 6.0))
        appendEulerWarning(r,
                           QStringLiteral("Near-optimal Pe/Pa plume has a close farfield/domain (length %1 De, farfield "
                                          "radius %2 De). A matched plume can still be dominated by the approximate open "
                                          "boundary when the boundary is near the shear layer; use about 6+ De length and "
                                          "4+ De farfield radius before interpreting spreading.")
                               .arg(fixedText(L, 2), fixedText(R, 2)),
                           false);
    const double in = r.inletMassFlowKgS;
    // The inlet flow must be clearly nonzero before it is used as a divisor. With 2 kg/s at the
    // inlet, a farfield flow of -1.6 gives 80 % exchange and 80 % inflow, while +1.6 gives 80 %
    // and 0 %, because only negative farfield flow counts as inflow.
    if (std::fabs(in) > 1e-9 && std::fabs(r.farfieldMassFlowKgS / in) > 0.75) {
        QString text = QStringLiteral("Large plume farfield mass exchange (%1% of inlet mass flow, inflow component %2%). "
                                      "The open-boundary plume prediction is low-confidence; increase the plume "
                                      "domain/refinement and treat spreading as preliminary.")
                           .arg(fixedText(std::fabs(r.farfieldMassFlowKgS / in) * 100.0, 0),
                                fixedText(std::max(-r.farfieldMassFlowKgS, 0.0) / std::fabs(in) * 100.0, 0));
        if (nearOptimal)
            text += QStringLiteral(" For near-optimal Pe/Pa, large farfield exchange usually indicates boundary/domain "
                                   "influence rather than a validated free-plume prediction.");
        appendEulerWarning(r, text, false);
    }
    // A matched jet should leave the exit nearly straight, so either a mean angle above 20 degrees
    // or a radial share above 0.35 marks the field as suspect.
    if (nearOptimal && (r.initialPlumeHalfAngleDeg > 20.0 || r.nearExitRadialVelocityRatio > 0.35))
        appendEulerWarning(r, QStringLiteral("Near-optimal Pe/Pa but the solved plume turns strongly radial immediately "
                                             "downstream of the exit. Treat the plume field as suspect; check mesh/BCs "
                                             "before design use."),
                           false);
    // Added to every result that passed the early returns, whatever the verdicts. The turbulence
    // flag only selects the wording, so that a Spalart-Allmaras run is not described as having no
    // turbulence model.
    appendEulerWarning(r,
                       saActive ? QStringLiteral("Plume domain is preliminary free-plume post-processing. Spalart-Allmaras "
                                                 "uses zero-gradient open-boundary turbulence treatment here; not validated "
                                                 "CFD and no reacting chemistry, multiphase flow, or shock-cell accuracy is "
                                                 "validated.")
                                : QStringLiteral("Plume domain is preliminary free-plume post-processing. It is not "
                                                 "validated CFD and does not model turbulence, reacting chemistry, "
                                                 "multiphase flow, or shock-cell accuracy."),
                       false);
}

}  // namespace thlm
