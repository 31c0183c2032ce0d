/*
 * Judges the page's setup by appending findings to a list of blocks and a list of warnings, then
 * reduces both to one verdict. The screens run in turn and none of them ends the pass, so a single
 * call reports problems of the field, mesh, plume and viscous inputs together. The plume screens
 * read exit Mach and pressure from the last quasi-1D station and work from the settings alone when
 * there is no usable solution. The verdict looks only at which list is empty, so a new screen has
 * to append before it is set.
 */
#include "pages/flowfield_status/setup_checks.h"

#include "flowfield/mesh/mesh_size_estimate.h"
#include "flowfield/mesh/plume_domain_adequacy.h"
#include "flowfield/mesh/plume_domain_presets.h"
#include "flowfield/turbulence/viscous_transport.h"
#include "pages/flowfield_status/status_card_html.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Has to hold before stations.back() is read, which is undefined on an empty vector.
bool usable(const FlowfieldSolution* solution)
{
    return solution && solution->valid && !solution->stations.empty();
}

// A cap of 0 means the page has no combo and is not called low; 1 to 149,999 is low, 150,000
// passes.
bool lowIterationCap(int cap)
{
    return cap >= 1 && cap <= 149999;
}

// Compares whole texts, so an issue already listed, or repeated within items, appears once.
void appendMissing(QStringList& list, const std::vector<QString>& items)
{
    for (const QString& item : items)
        if (!list.contains(item))
            list.append(item);
}

// The screens that follow from Pe/Pa; comparisons with NaN are false, so an unknown value never
// raises a warning.
void pressureRatioScreens(const FlowfieldSetupInputs& in, double exitPressurePa, double exitMach, QStringList& w)
{
    const FlowfieldMeshSettings& s = in.meshSettings;
    const double L = s.plumeLengthExitDiam;
    const double R = s.plumeRadiusExitDiam;
    const int Np = s.plumeAxialCells;
    const int Nr = s.radialCells;
    // The caller has checked that the ambient pressure is positive, so only a NaN or infinite exit
    // pressure ends the screens here.
    const double r = exitPressurePa / in.ambientPressurePa;
    if (!std::isfinite(r))
        return;
    // An exit at 150 kPa into 100 kPa gives r = 1.5 and takes this branch; r = 1.0 takes the
    // near-optimal one, and r = 0.5 raises nothing here.
    if (r > 1.1) {
        const double spacing = flowfieldExpectedShockCellSpacingExitDiam(exitMach);
        // Cells per shock cell, taking the axial cells as evenly spread: a spacing of 2 De with
        // 120 cells over 20 De gives 2 * 120 / 20 = 12, under the limit of 24. A plume length of 0
        // or less gives NaN instead of a division by zero.
        const double k = std::isfinite(spacing) && L > 0.0 ? spacing * Np / L : kNaN;
        if (!in.secondOrder)
            w.append(QStringLiteral("Underexpanded shock-cell screening is selected by Pe/Pa; use second-order limited to reduce "
                                    "numerical diffusion."));
        if (std::isfinite(k) && k < 24.0)
            w.append(QStringLiteral("Underexpanded shock-cell axial resolution is low (%1 cells per estimated spacing).")
                         .arg(fixedText(k, 1)));
        if (std::isfinite(spacing) && L < 3.0 * spacing)
            w.append(QStringLiteral("Plume domain covers less than three estimated shock-cell spacings (spacing %1 De).")
                         .arg(fixedText(spacing, 2)));
        if (L < 6.0 || R < 4.0)
            w.append(QStringLiteral("Underexpanded shock-cell screening needs a larger plume domain (about 6+ De length and 4+ De "
                                    "farfield radius)."));
        // The 4 De floor rules up to a spacing of about 2.67 De. At 3 De the limit is 4.5 De, so a
        // radius of 4.2 De passes the fixed test above but is caught here.
        if (std::isfinite(spacing) && R < std::max(1.5 * spacing, 4.0))
            w.append(QStringLiteral("Plume farfield may be too close for underexpanded shock-cell screening."));
        if (Np < 80 || Nr < 32)
            w.append(QStringLiteral("Underexpanded shock-cell screening is likely too coarse; increase plume axial and radial cell "
                                    "counts."));
    } else if (r >= 0.9) {
        if (L < 6.0 || R < 4.0)
            w.append(QStringLiteral("Near-optimal Pe/Pa does not make the plume boundary harmless; use about 6+ De length and 4+ "
                                    "De farfield radius to reduce open-boundary mass exchange."));
    }
}

void plumeChecks(const FlowfieldSetupInputs& in, FlowfieldSetupChecks& c)
{
    const FlowfieldMeshSettings& s = in.meshSettings;
    if (s.plumeLengthExitDiam < 3.0 || s.plumeRadiusExitDiam < 2.0)
        c.warnings.append(QStringLiteral("Plume domain is small; farfield/outlet boundaries may distort the near field."));
    if (s.radialCells < 24 || s.plumeAxialCells < 40)
        c.warnings.append(QStringLiteral("Plume shear layer is likely under-resolved; increase radial/plume cells."));
    if (lowIterationCap(in.iterationCap))
        c.warnings.append(QStringLiteral("Plume solves often need more than 150k pseudo-time iterations."));
    double exitMach = kNaN;
    double exitPressure = kNaN;
    double exitDiameter = kNaN;
    // Without a usable solution the three exit values stay NaN, and the pressure-ratio screens are
    // skipped.
    if (usable(in.solution)) {
        const FlowfieldStation& exit = in.solution->stations.back();
        exitMach = exit.mach;
        exitPressure = exit.pressurePa;
        if (std::isfinite(exit.wallRadiusM) && exit.wallRadiusM > 0.0)
            exitDiameter = 2.0 * exit.wallRadiusM;
        if (in.ambientPressurePa > 0.0)
            pressureRatioScreens(in, exitPressure, exitMach, c.warnings);
    }
    // Asked even without a solution, so the assessment can receive NaN for the exit values.
    const FlowfieldPlumeDomainAdequacy a =
        assessFlowfieldPlumeDomainAdequacy(s, exitMach, exitPressure, in.ambientPressurePa, exitDiameter);
    if (a.readiness == FlowfieldPlumeDomainReadiness::ReadyWithWarnings)
        c.warnings.append(QStringLiteral("Plume domain check: Ready with warnings."));
    else if (a.readiness == FlowfieldPlumeDomainReadiness::Blocked)
        appendMissing(c.blocks, a.blockingIssues);
    // Added whatever the readiness, so a blocked domain can also list warnings.
    appendMissing(c.warnings, a.warnings);
}

bool finitePositiveText(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) && value > 0.0;
}

}  // namespace

void flowfieldMeshSizeCheck(qint64 cells, bool extendedOfflineStrategy, FlowfieldSetupChecks& c)
{
    // The larger limit is tested first, so 3,000,000 cells give one warning, and the strategy
    // silences only the range from 500,001 to 2,000,000.
    if (cells <= 0)
        c.blocks.append(QStringLiteral("Mesh estimate is invalid."));
    else if (cells > 2000000)
        c.warnings.append(QStringLiteral("Very large mesh (%1 cells) may be slow and memory-heavy even offline.").arg(cells));
    else if (cells > 500000 && !extendedOfflineStrategy)
        c.warnings.append(QStringLiteral("Large mesh (%1 cells): switch to Extended offline for larger background solves.").arg(cells));
}

FlowfieldSetupChecks flowfieldSetupChecks(const FlowfieldSetupInputs& in)
{
    FlowfieldSetupChecks c;
    if (!usable(in.solution))
        c.blocks.append(QStringLiteral("Generate a valid quasi-1D flowfield first."));
    if (!in.meshPreview || !in.meshPreview->valid) {
        const QString error = in.meshPreview ? in.meshPreview->statusText : QString();
        c.blocks.append(error.isEmpty() ? QStringLiteral("Structured mesh is unavailable.")
                                        : QStringLiteral("Structured mesh unavailable: ") + error);
    }
    // Uses the estimate from the settings, not the preview, so the size is judged even when the
    // mesh could not be built.
    flowfieldMeshSizeCheck(estimateAxisymmetricMeshSize(in.meshSettings).cellCount, in.extendedOfflineStrategy, c);
    if (in.meshSettings.includePlume)
        plumeChecks(in, c);
    if (in.laminarViscous) {
        // Without an engine result a default one is passed, and the model's own validity decides
        // whether that blocks.
        const ViscousTransportModel model = buildViscousTransportModel(in.engineResult ? *in.engineResult : EngineSolveResult(), 0.66);
        if (!model.valid)
            c.blocks.append(QStringLiteral("Laminar viscous mode needs solved transport data: ") + model.status);
        if (lowIterationCap(in.iterationCap))
            c.warnings.append(QStringLiteral("Laminar viscous solves often need a high iteration cap."));
        if (in.fixedWallTemperature && !(in.hasWallTemperatureEdit && finitePositiveText(in.wallTemperatureText)))
            c.blocks.append(QStringLiteral("Fixed wall temperature requires a finite positive wall temperature."));
    }
    if (in.secondOrder && (in.meshSettings.axialCells < 60 || in.meshSettings.radialCells < 16))
        c.warnings.append(QStringLiteral("Second-order reconstruction is selected on a coarse mesh; expect plateau/non-convergence."));
    // A single block outranks any number of warnings.
    c.verdict = !c.blocks.isEmpty()     ? QStringLiteral("Blocked")
                : !c.warnings.isEmpty() ? QStringLiteral("Ready with warnings")
                                        : QStringLiteral("Ready");
    return c;
}

}  // namespace thlm
