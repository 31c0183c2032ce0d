// The analysis workspace while a time-accurate result is played back: the CFL history of the
// physical steps, deferred profile charts, the displayed frame and the run in the diagnostics
// table, and short range and mesh summaries.
#include "pages/flowfield_status/diagnostics_workspace.h"

#include "flowfield/euler/euler_enums.h"
#include "flowfield/transient/transient_diagnostics.h"
#include "pages/flowfield_status/status_card_html.h"

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

using Rows = QList<QStringList>;

// Each row is exactly two cells, label then value, in plain text; no HTML escaping happens at this
// point.
void add(Rows& rows, const QString& label, const QString& value)
{
    rows.append(QStringList{label, value});
}

// Gives a chart with a title and axis labels but no series. The y axis reads "Unavailable", which
// tells the reader that the profile was not computed for this frame.
DiagnosticsChartContent deferredChart(const char* title)
{
    DiagnosticsChartContent c;
    c.title = QString::fromUtf8(title);
    c.xTitle = QStringLiteral("x (m)");
    c.yTitle = QStringLiteral("Unavailable");
    return c;
}

// The comparison with zero is exact on purpose of the rule it reports: a wall value of 1e-12
// already counts as a violation, and so does NaN, since NaN never equals 0.0. The preserved text
// is used for exact zero only.
QString wallInvariant(double wallMuT, const char* preserved)
{
    return wallMuT == 0.0 ? QString::fromUtf8(preserved) : expText(wallMuT, 2) + QStringLiteral(" — INVARIANT VIOLATION");
}

// The valid flag outranks the status text, so a status stored with an invalid field is not shown.
QString wallDistanceText(const TransientSolveResult& t)
{
    if (!t.wallDistanceValid)
        return QStringLiteral("INVALID");
    return t.wallDistanceStatus.isEmpty() ? QStringLiteral("valid") : t.wallDistanceStatus;
}

// Appends the rows of one turbulence model. The caller must pass a model that the run requested or
// actually used, because the wording of the transport row relies on it.
void turbulenceBlock(const TransientSolveResult& t, FlowfieldTurbulenceModel model, Rows& rows)
{
    const bool sa = model == FlowfieldTurbulenceModel::SpalartAllmaras;
    // True only when this model was asked for and another one ran. If the block is here because
    // the model is the actual one, the flag is false and the measured rows below are written.
    const bool notRun = t.requestedTurbulenceModel == model && t.actualTurbulenceModel != model;
    add(rows, QStringLiteral("Turbulence: requested / actual"),
        QStringLiteral("%1 / %2").arg(flowfieldTurbulenceModelName(t.requestedTurbulenceModel),
                                      flowfieldTurbulenceModelName(t.actualTurbulenceModel)));
    // The last branch is reached only when this model is the actual one and transportedInTime is
    // still false, which is reported as no accepted physical step.
    QString transport;
    if (t.transportedInTime)
        transport = (sa ? QStringLiteral("nu_tilde TRANSPORTED in physical time; mu_t coupled into momentum%1")
                        : QStringLiteral("k, omega TRANSPORTED in physical time; mu_t coupled into momentum%1"))
                        .arg(t.coupledEnergy ? QStringLiteral(" + heat") : QString());
    else if (notRun)
        transport = QStringLiteral("not run");
    else
        transport = sa ? QStringLiteral("SA-noft2 configured but NO physical step was accepted — nothing transported/coupled (see "
                                        "the failure reason)")
                       : QStringLiteral("k-omega SST configured but NO physical step was accepted — nothing transported/coupled "
                                        "(see the failure reason)");
    add(rows, QStringLiteral("Turbulence transport / coupling"), transport);
    add(rows, QStringLiteral("Turbulence on the GPU"), transientGpuResidencyRowText(t));
    // The maxima, wall value and clamp summary are left out for a model that did not run, since
    // they would not describe it. The wall-distance and validation rows below are written either
    // way.
    if (!notRun) {
        if (sa) {
            add(rows, QStringLiteral("SA max nu_tilde / (mu_t/mu)"),
                QStringLiteral("%1 / %2").arg(expText(t.maxNuTilde, 3), generalText(t.saMaxMuTRatio, 4)));
            add(rows, QStringLiteral("SA wall invariant (wall-face mu_t)"),
                wallInvariant(t.saMaxWallFaceMuT, "0 (no-slip wall mu_t = 0, preserved)"));
            add(rows, QStringLiteral("SA nu_tilde clamps"), transientTurbulenceClampSummaryText(t));
        } else {
            add(rows, QStringLiteral("SST max k / max omega"), QStringLiteral("%1 / %2").arg(expText(t.maxK, 3), expText(t.maxOmega, 3)));
            add(rows, QStringLiteral("SST max mu_t/mu"), generalText(t.sstMaxMuTRatio, 4));
            // The stored SST wall value is judged only if it was measured. Otherwise the row says
            // how the zero was imposed, so an unmeasured default of 0 cannot pass for a
            // measurement.
            add(rows, QStringLiteral("SST wall invariant (wall-face mu_t)"),
                t.wallFaceMuTMeasured ? wallInvariant(t.sstMaxWallFaceMuT, "0 (no-slip wall mu_t = 0, measured)")
                                      : QStringLiteral("set to 0 on the GPU and checked against the CPU (not read back from the "
                                                       "GPU march; the CPU march measures 0)"));
            add(rows, QStringLiteral("SST k/omega clamps"), transientTurbulenceClampSummaryText(t));
        }
    }
    add(rows, sa ? QStringLiteral("SA wall-distance field") : QStringLiteral("SST wall-distance field"), wallDistanceText(t));
    add(rows, QStringLiteral("Turbulence validation status"),
        QStringLiteral("preliminary engineering preview — not validated CFD (no flat-plate/Cf reference)"));
}

// NaN and infinities become "--", so the table shows a gap and not a number-like text.
QString generalOrMissing(double value, int digits)
{
    return std::isfinite(value) ? generalText(value, digits) : QStringLiteral("--");
}

}  // namespace

// Fills the workspace content for the displayed saved frame. The caller must supply a non-null
// transient result with at least one frame: the pointer is dereferenced unchecked, and with no
// frames the clamp bounds would be reversed. Rows are appended to what the content already holds,
// as nothing is cleared here.
void flowfieldTransientDiagnostics(const FlowfieldDiagnosticsInputs& in, FlowfieldDiagnosticsContent& c)
{
    const TransientSolveResult& t = *in.transient;
    const int n = static_cast<int>(t.frames.size());
    const int i = std::clamp(in.transientFrameIndex, 0, n - 1);
    const TransientFrame& frame = t.frames[static_cast<std::size_t>(i)];

    // The residual chart's slot is reused for the CFL history, so its title and both axis labels
    // are replaced too.
    c.residual.title = QStringLiteral("Transient Step History");
    c.residual.xTitle = QStringLiteral("Physical step");
    c.residual.yTitle = QStringLiteral("Max CFL");
    if (!t.stepHistory.empty()) {
        DiagnosticsSeries cfl;
        cfl.name = QStringLiteral("Max CFL");
        cfl.colour = QColor(QStringLiteral("#1f6feb"));
        // Non-finite CFL values are dropped. The x value is the recorded step number and not the
        // list position, so dropping one does not shift the others: if step 2 of 1, 2, 3 is NaN,
        // the points stay at 1 and 3.
        for (const TransientStepRecord& step : t.stepHistory)
            if (std::isfinite(step.maxCfl))
                cfl.points.append(QPointF(static_cast<double>(step.physicalStep), step.maxCfl));
        c.residual.series.append(cfl);
    }
    c.centerline = deferredChart("Transient Frame Diagnostics Deferred");
    c.wallPressure = deferredChart("Transient Wall Diagnostics Deferred");
    c.areaAverage = deferredChart("Transient Area-Average Diagnostics Deferred");

    Rows& rows = c.diagnosticsRows;
    add(rows, QStringLiteral("Displayed source"), QStringLiteral("Transient saved frame"));
    add(rows, QStringLiteral("Displayed frame"), QStringLiteral("%1 / %2").arg(QString::number(i + 1), QString::number(n)));
    add(rows, QStringLiteral("Physical time"), expText(frame.physicalTimeS, 4) + QStringLiteral(" s"));
    add(rows, QStringLiteral("Physical step"), QString::number(frame.physicalStep));
    add(rows, QStringLiteral("Frame dt / CFL"), QStringLiteral("%1 s / %2").arg(expText(frame.dtS, 3), fixedText(frame.cfl, 3)));
    add(rows, QStringLiteral("Transient march"), QStringLiteral("%1 step(s), final t %2 s")
                                                     .arg(QString::number(t.physicalStepsCompleted), expText(t.finalPhysicalTimeS, 4)));
    add(rows, QStringLiteral("Saved frames / history"), QStringLiteral("%1 frame(s), %2 bounded history record(s)")
                                                            .arg(QString::number(t.savedFrameCount), QString::number(t.stepHistory.size())));
    // Same fallback as in the transient result box, so both texts name the same backends for a
    // run.
    const QString requested = t.backend.requestedName.isEmpty() ? eulerExecutionBackendName(t.backendRequested) : t.backend.requestedName;
    const QString actual = t.backend.actual.isEmpty() ? eulerExecutionBackendName(t.backendUsed) : t.backend.actual;
    add(rows, QStringLiteral("Execution decision"), QStringLiteral("%1 requested / %2 actual").arg(requested, actual));
    if (!t.backend.fallbackReason.isEmpty())
        add(rows, QStringLiteral("Execution note"), t.backend.fallbackReason);
    if (!t.gpuVerificationStatus.isEmpty())
        add(rows, QStringLiteral("GPU verification"), t.gpuVerificationStatus);
    // A model gets one block even when it is both requested and actual. If the two differ and both
    // are in this list, two blocks appear, Spalart-Allmaras first; a run with neither gets none.
    for (FlowfieldTurbulenceModel model : {FlowfieldTurbulenceModel::SpalartAllmaras, FlowfieldTurbulenceModel::KOmegaSst})
        if (t.requestedTurbulenceModel == model || t.actualTurbulenceModel == model)
            turbulenceBlock(t, model, rows);
    if (!t.storageNote.isEmpty())
        add(rows, QStringLiteral("Storage note"), t.storageNote);
    add(rows, QStringLiteral("Steady diagnostics/export"),
        QStringLiteral("Steady raw-field CSV exports are disabled during transient playback; current-view PNG and transient frame "
                       "image sequence export are available."));

    // Rows of this table have three cells. The first row points to the image exports, as no full
    // per-field ranges are worked out for a transient frame.
    c.fieldRangeRows.append(QStringList{QStringLiteral("Transient frame ranges"), QStringLiteral("Available as images"),
                                        QStringLiteral("Use the playback Export menu for current PNG, image sequence, or optional MP4.")});
    // These two minima are stored with the frame, so they follow the displayed index without a
    // scan of the field.
    c.fieldRangeRows.append(QStringList{QStringLiteral("Minimum density / pressure"), generalOrMissing(frame.minDensity, 5),
                                        generalOrMissing(frame.minPressure, 5)});

    const FlowfieldMesh& mesh = flowfieldDiagnosticsMesh(in);
    // An invalid mesh gives a single "Unavailable" row, so its counts and quality flag are not
    // read.
    if (mesh.valid) {
        c.meshQualityRows.append(QStringList{QStringLiteral("Source"), mesh.description.isEmpty()
                                                                           ? QStringLiteral("Structured axisymmetric mesh")
                                                                           : mesh.description});
        // The total is the size of the cell list and not the product of the two counts; a 200 x 60
        // mesh holding 12000 cells reads "200 x 60 (12000 total)".
        c.meshQualityRows.append(QStringList{QStringLiteral("Cells"), QStringLiteral("%1 x %2 (%3 total)")
                                                                          .arg(QString::number(mesh.axialCells),
                                                                               QString::number(mesh.radialCells),
                                                                               QString::number(mesh.cells.size()))});
        // Quality is separate from validity: a valid mesh can still show the warning text.
        c.meshQualityRows.append(QStringList{QStringLiteral("Quality status"),
                                             mesh.qualityOk ? QStringLiteral("OK") : QStringLiteral("Warning / blocking issue")});
    } else {
        c.meshQualityRows.append(QStringList{QStringLiteral("Source"), QStringLiteral("Unavailable")});
    }
}

}  // namespace thlm
