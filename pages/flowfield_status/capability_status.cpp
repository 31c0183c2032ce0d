/*
 * Builds the page's capability text as one HTML string: three bulleted sections and a closing
 * verification line. flowfieldCapabilityHtml first works out whether the solve marched and whether
 * a current, converged viscous solution exists, and the rows that quote solver results depend on
 * those two answers. Plain text becomes a list item in item(), which escapes it, and the finished
 * items are collected by section(), which does not escape. Nothing is kept between calls.
 */
#include "pages/flowfield_status/capability_status.h"

#include "flowfield/euler/euler_convergence.h"
#include "flowfield/euler/euler_enums.h"
#include "pages/flowfield_status/status_card_html.h"

namespace thlm {
namespace {

// Escaping happens here, on the complete text, so callers pass plain text. That matters for
// strings taken straight from the solver result, such as the y+ basis, the wall quality and the
// turbulence status.
QString item(const QString& text)
{
    return QStringLiteral("<li>") + statusHtmlEscaped(text) + QStringLiteral("</li>");
}

// The items are joined on after arg() has run, so a percent sequence inside an item's text is not
// taken for a placeholder. The title goes in unescaped and must be a plain Latin-1 literal.
QString section(const char* title, const QString& items)
{
    return QStringLiteral("<p style='margin:0 0 4px 0;'><b>%1</b></p><ul style='margin:0 0 8px 0;'>").arg(QLatin1String(title)) +
           items + QStringLiteral("</ul>");
}

const QString kNeedsLaminar = QStringLiteral("requires a converged laminar solve");

// Lists the viscous rows for both situations: before a usable result the models are marked as
// selected and the wall quantities say what they need, afterwards the numbers appear.
QString viscousItems(const EulerSolverResult& r, const FlowfieldCapabilityInputs& in, bool viscousResult)
{
    const QString pending = viscousResult ? QString() : QStringLiteral(" (selected; run to solve)");
    QString html;
    html += item(QStringLiteral("Laminar viscous terms (Newtonian stress)") + pending);
    html += item(QStringLiteral("Thermal conduction (Fourier, k from Prandtl)") + pending);
    html += item(QStringLiteral("Wall thermal mode: %1").arg(in.fixedTemperatureWall ? QStringLiteral("fixed temperature")
                                                                                      : QStringLiteral("adiabatic")));
    html += item(QStringLiteral("Wall shear: %1").arg(viscousResult ? QStringLiteral("available (converged laminar solve)") : kNeedsLaminar));
    // The heat-flux row reads the wall mode the solve used, while the thermal-mode row above reads
    // the page's control. Without a current viscous result the mode is not consulted at all.
    html += item(QStringLiteral("Wall heat flux: %1")
                     .arg(!viscousResult              ? kNeedsLaminar
                          : r.wallThermalUsed == 1    ? QStringLiteral("available (fixed-T wall)")
                                                      : QStringLiteral("zero (adiabatic wall)")));
    // The four-argument arg() replaces all its markers in one pass, so a percent sign in the basis
    // text cannot be mistaken for a later marker.
    if (viscousResult && r.yPlusAvailable) {
        html += item(QStringLiteral("Near-wall y+: min %1 / avg %2 / max %3 (%4)")
                         .arg(fixedText(r.minYPlus, 2), fixedText(r.meanYPlus, 2), fixedText(r.maxYPlus, 2), r.yPlusBasis));
        html += item(QStringLiteral("First off-wall cell height: %1 to %2 m")
                         .arg(expText(r.minWallDistanceM, 2), expText(r.maxWallDistanceM, 2)));
        if (r.wallGrowthAvailable)
            html += item(QStringLiteral("Wall-normal growth ratio (geometric estimate): %1").arg(fixedText(r.wallGrowthRatio, 2)));
        html += item(QStringLiteral("Near-wall treatment: %1").arg(r.wallQuality));
    } else {
        // The solver's own explanation for absent y+ values is used only when there is a current
        // viscous result to explain.
        html += item(QStringLiteral("Near-wall y+: %1")
                         .arg(viscousResult && !r.yPlusStatus.isEmpty() ? r.yPlusStatus : kNeedsLaminar));
    }
    return html;
}

// The order of the tests sets the priority: "not run" comes before "stale", and "stale" before any
// outcome, so an outdated run never reports its old convergence.
QString convergenceText(const EulerSolverResult& r, bool marched, bool stale)
{
    if (!marched)
        return QStringLiteral("not run");
    if (stale)
        return QStringLiteral("stale (settings changed — re-run)");
    // This depends on the wording of the solver's status. If "near-steady" no longer occurred in
    // it, the row would fall through to the name of the convergence reason.
    if (r.status.contains(QLatin1String("near-steady"), Qt::CaseInsensitive))
        return QStringLiteral("near-steady / non-converged");
    return eulerConvergenceReasonName(r.convergenceReason);
}

}  // namespace

// The turbulence row prefers the status reported by a current marched result, then the selector's
// choice, then "not modeled". After a run it therefore names what the solver reported rather than
// what is selected.
QString flowfieldCapabilityHtml(const EulerSolverResult& r, const FlowfieldCapabilityInputs& in)
{
    const bool marched = r.valid && r.marched;
    // All five conditions must hold before wall results are quoted. A converged inviscid run fails
    // on viscousUsed, and a viscous run without wall stations has nothing to report at the wall.
    const bool viscousResult = marched && !in.stale && r.converged && r.viscousUsed && !r.wallStations.empty();

    QString included;
    // Any view mode other than 1 or 2 is described as quasi-1D, which covers the default 0.
    if (in.viewMode == 1)
        included += item(QStringLiteral("Structured 2D axisymmetric mesh preview (no flow solved in this view)"));
    else if (in.viewMode == 2)
        included += item(QStringLiteral("2D axisymmetric inviscid Euler%1")
                             .arg(in.plumeDomain ? QStringLiteral(" + downstream plume domain") : QString()));
    else
        included += item(QStringLiteral("Quasi-1D mapped flowfield (anchored to the solved chamber/throat/exit states)"));
    if (in.viewMode == 2 && in.viscousSelected)
        included += viscousItems(r, in, viscousResult);
    included += item(QStringLiteral("Calorically perfect / frozen-gamma, ideal gas"));
    // The solver's turbulence statuses all begin with the 12-character "Turbulence: ".
    if (marched && !in.stale && !r.turbulenceStatus.isEmpty())
        included += item(QStringLiteral("Turbulence model: ") + r.turbulenceStatus.mid(12));
    else if (in.turbulenceSelection != 0)
        included += item(QStringLiteral("Turbulence model: %1")
                             .arg(flowfieldTurbulenceModelName(static_cast<FlowfieldTurbulenceModel>(in.turbulenceSelection))));
    else
        included += item(QStringLiteral("Turbulence model: not modeled (laminar)"));
    if (in.viewMode == 2) {
        included += item(QStringLiteral("Convergence: %1").arg(convergenceText(r, marched, in.stale)));
        // A marched but stale result still gets a convergence row, yet no mass balance, because
        // its figures would belong to the earlier settings.
        if (marched && !in.stale)
            included += item(QStringLiteral("Mass balance: %1 imbalance (%2)")
                                 .arg(eulerMassImbalancePercentText(r), eulerMassBalanceShownText(r)));
        // Validity is tested first, so a missing or invalid mesh reads "n/a" and not "warnings
        // present", although its quality flag is false too.
        included += item(QStringLiteral("Mesh quality: %1")
                             .arg(!in.meshValid        ? QStringLiteral("n/a")
                                  : in.meshQualityOk   ? QStringLiteral("ok")
                                                       : QStringLiteral("warnings present")));
        if (in.plumeDomain)
            included += item(QStringLiteral("Plume pressure-ratio and shock-cell readiness diagnostics (preliminary)"));
    }

    // The GPU backend keeps its "Metal GPU" name in rows and keys, but on this platform it runs
    // through OpenCL, so the sentences about it say "GPU" rather than naming Metal.
    QString notIncluded;
    // These limits do not depend on the inputs. Adjacent literals without a comma join into one
    // bullet, so a lost comma would silently merge two entries.
    for (const char* text :
         {"Validated RANS, k-epsilon, LES, and DNS. Spalart-Allmaras and k-omega SST are preliminary when selected (both run "
          "steady and transient, on the CPU or the GPU, checked against the CPU); the algebraic eddy-viscosity option remains a "
          "mixing-length PREVIEW only.",
          "Reacting chemistry / finite-rate kinetics / species transport", "Spray / multiphase / droplet fields",
          "Radiation heat transfer", "Combustion instability",
          "Independent validation of the GPU solve; the GPU results are checked against the CPU solver only",
          "Real-gas / variable-gamma marching", "Validation of the CFD against test data"})
        notIncluded += item(QString::fromUtf8(text));

    QString assumptions = item(QStringLiteral("Axisymmetric, no swirl"));
    // The default 0.0 means no gamma was supplied, and the sentence then leaves the number out.
    // The comparison also turns away NaN and exactly 1.0.
    if (in.quasi1dGamma > 1.0)
        assumptions += item(QStringLiteral("Frozen composition, constant gamma = %1 (the chamber value) and R. The engine results use "
                                           "the gas properties along the nozzle, so their exit Mach and pressure can differ from "
                                           "this field's.")
                                .arg(fixedText(in.quasi1dGamma, 4)));
    else
        assumptions += item(QStringLiteral("Frozen composition, constant gamma (the chamber value) and R"));
    assumptions += item(QStringLiteral("First-order or limited second-order finite-volume, pseudo-time to steady state"));

    return section("Physics included", included) + section("Physics not included", notIncluded) +
           section("Model assumptions", assumptions) +
           QStringLiteral("<p style='margin:0 0 2px 0;'><b>Verification status</b>: preliminary design interpretation. Not "
                          "validated CFD.</p>");
}

}  // namespace thlm
