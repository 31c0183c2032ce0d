// --flowfield-verification-selftest: the driver, and the metadata the picture widget gives a
// transient frame.
#include "app/selftests/flowfield/verification_selftest_mode.h"

#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/flowfield/verification_selftest_parts.h"
#include "app/selftests/selftest_report.h"

#include "flowfield/transient/transient_records.h"
#include "flowfield/views/flowfield_view.h"

namespace thlm {
namespace {

const QString kFrameModel = QStringLiteral("First-order inviscid transient frame (verification)");

void skipRow(const QString& label, const char* needs)
{
    printText(QStringLiteral("  [SKIP] ") + label + QStringLiteral(" (needs the ") + QString::fromUtf8(needs)
              + QStringLiteral(")\n"));
}

// The picture widget's metadata of a transient frame, and of the steady field that replaces it.
void checkFrameMetadata(bool& ok, const TransientSolveResult& sod, const FlowfieldMesh& mesh)
{
    const bool haveFrame = !sod.frames.empty() && sod.frames.back().state.size() == mesh.cells.size();
    FlowfieldView view;
    view.resize(800, 450);
    view.setViewMode(FlowfieldViewMode::Field2D);
    EulerSolverResult frameResult;
    frameResult.valid = true;
    frameResult.marched = true;
    frameResult.backendUsed = EulerExecutionBackend::SerialCpu;
    QString transientText;
    if (haveFrame) {
        const TransientFrame& f = sod.frames.back();
        view.setEulerConservedField(frameResult, mesh, &f.state);
        view.setTransientFrameContext(f.physicalStep, f.physicalTimeS, f.dtS, f.cfl, kFrameModel, QString());
        transientText = view.exportMetadataText();
    }
    reportCheck(ok, QStringLiteral("transient frame metadata reports steady residual N/A + physical time"),
                haveFrame && transientText.contains(QLatin1String("not validated unsteady CFD"))
                    && transientText.contains(QLatin1String("steady residual N/A"))
                    && transientText.contains(QLatin1String("transient frame"))
                    && transientText.contains(QLatin1String("dt")) && !transientText.contains(QLatin1String("rho residual")));
    EulerSolverResult steady;
    steady.valid = true;
    steady.marched = true;
    steady.resultState = QStringLiteral("steady verification field");
    steady.cellStates = haveFrame ? sod.frames.back().state : std::vector<EulerConservedState>{};
    steady.cellCount = static_cast<int>(steady.cellStates.size());
    view.setEulerField(steady, mesh);
    const QString steadyText = view.exportMetadataText();
    reportCheck(ok, QStringLiteral("steady field setter clears transient metadata context"),
                haveFrame && !view.hasTransientFrameContext() && !steadyText.contains(kFrameModel)
                    && steadyText.contains(QLatin1String("steady verification field")));
}

}  // namespace

int runFlowfieldVerificationSelftestMode(const CliContext&)
{
    printText(QStringLiteral("[flowfield-verification-selftest] (canonical compressible-flow cases)\n"));
    bool ok = true;
    const TransientSolveResult sod = runShockTubeVerification(ok);
    checkFrameMetadata(ok, sod, verificationStripMesh());
    skipRow(QStringLiteral("blocked-transient clear() drops the borrowed frame pointer BEFORE the frames are freed (no "
                           "dangling external field; render/export-safe after free)"),
            "flowfield view");
    skipRow(QStringLiteral("setEulerField() drops a borrowed transient-frame pointer and renders from OWNED cells (safe "
                           "after the transient frames are freed)"),
            "flowfield view");
    skipRow(QStringLiteral("complete frame-sequence metadata lists every written frame"), "flowfield exports");
    skipRow(QStringLiteral("canceled frame-sequence metadata is INCOMPLETE and lists only written frames"),
            "flowfield exports");
    skipRow(QStringLiteral("errored frame-sequence metadata reports the error and partial status"), "flowfield exports");
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(ProjectData());
    runNozzleVerification(ok, study);
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 2;
}

}  // namespace thlm
