#include "app/cli/cli_modes.h"

#include "app/cli/escaped_failure.h"
#include "app/cli/flowfield_modes.h"
#include "app/cli/flowfield_transient_mp4_mode.h"
#include "app/cli/json_tool_support.h"
#include "app/cli/report_cli_modes.h"
#include "app/cli/transient_ladder_mode.h"
#include "app/cli/transient_throat_study_mode.h"
#include "app/cli/validate_suite_mode.h"
#include "app/selftests/aero3d/slice_selftest.h"
#include "app/selftests/engine/nozzle_expansion_selftest.h"
#include "app/selftests/flowfield/evidence_bundle_selftest.h"
#include "app/selftests/flowfield/flowfield_card_selftest_modes.h"
#include "app/selftests/flowfield/flowfield_mp4_gui_selftest.h"
#include "app/selftests/flowfield/flowfield_profile_selftest.h"
#include "app/selftests/flowfield/flowfield_selftest_modes.h"
#include "app/selftests/flowfield/flowfield_studio_selftests.h"
#include "app/selftests/flowfield/flowfield_view_selftests.h"
#include "app/selftests/flowfield/gpu_selftest_modes.h"
#include "app/selftests/flowfield/gpu_turbulence_selftest_modes.h"
#include "app/selftests/flowfield/sst_selftest_modes.h"
#include "app/selftests/flowfield/transient_march_selftest_modes.h"
#include "app/selftests/flowfield/transient_gpu_selftest_modes.h"
#include "app/selftests/flowfield/transient_selftest_modes.h"
#include "app/selftests/flowfield/verification_selftest_mode.h"
#include "app/selftests/flowfield/video_modes.h"
#include "app/selftests/studio/studio_selftests.h"
#include "app/selftests/window/compare_selftest.h"
#include "app/selftests/window/liquid_definition_selftest.h"
#include "app/selftests/window/liquid_review_selftest.h"
#include "app/selftests/window/shell_selftest_modes.h"
#include "app/selftests/window/ui_capture_mode.h"
#include "app/selftests/window/vehicle_first_selftest.h"

#include <QHash>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>

namespace thlm {
namespace {

// A result printed into a full disk or a closed pipe is lost: that is no success. Whatever the mode
// printed is flushed here; when standard output refused any of it the mode ends with exit 1 and a
// sentence on standard error (a mode that failed on its own, exit 2 or 3, keeps its code).
int withOutputChecked(const QString& option, int code)
{
    std::cout.flush();
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int flushError = errno;
    if (flushed && !std::ferror(stdout) && !std::cout.bad())
        return code;
    const QString reason = !flushed && flushError != 0 ? QString::fromLocal8Bit(std::strerror(flushError))
                                                       : QStringLiteral("a write to it failed");
    std::fprintf(stderr, "The output of %s could not be written to standard output (%s); the mode failed.\n",
                 qUtf8Printable(option), qUtf8Printable(reason));
    std::fflush(stderr);
    return code >= 2 ? code : 1;
}

std::vector<CliMode> groupsOf(bool early)
{
    std::vector<CliMode> modes;
    for (const CliMode& mode : cliModeTable())
        if ((mode.group == 1) == early)
            modes.push_back(mode);
    return modes;
}

} // namespace

const std::vector<CliMode>& cliModeTable()
{
    // The three options the test order does not name stand where the README says.
    static const std::vector<CliMode> table = {
        {QStringLiteral("--version"), runVersionMode, 1, false, false, false},
        {QStringLiteral("--build-info"), runBuildInfoMode, 1, false, false, false},
        {QStringLiteral("--theme-selftest"), runThemeSelftestMode, 1, false, false, false},

        {QStringLiteral("--solve"), runSolveMode, 2, false, true},
        {QStringLiteral("--nozzle-expansion-selftest"), runNozzleExpansionSelftestMode, 2, false, false, false},
        {QStringLiteral("--export-dxf"), runExportDxfMode, 2, false, true},
        {QStringLiteral("--auto-eps"), runAutoEpsMode, 2, false, true},
        {QStringLiteral("--reduce-test"), runReduceTestMode, 2, false, true},
        {QStringLiteral("--smoke-test"), runSmokeTestMode, 2, false, false, false},

        {QStringLiteral("--viscous-selftest"), runViscousSelftestMode, 3},
        {QStringLiteral("--flowfield-vtk-selftest"), runFlowfieldVtkSelftestMode, 3},
        {QStringLiteral("--flowfield-guidance-selftest"), runFlowfieldGuidanceSelftestMode, 3},
        {QStringLiteral("--flowfield-profile-selftest"), runFlowfieldProfileSelftest, 3},
        {QStringLiteral("--flowfield-ambient-sweep-selftest"), runFlowfieldAmbientSweepSelftestMode, 3},
        {QStringLiteral("--flowfield-altitude-study-selftest"), runFlowfieldAltitudeStudySelftestMode, 3},
        {QStringLiteral("--flowfield-separation-provenance-selftest"), runFlowfieldSeparationProvenanceSelftestMode, 3},
        {QStringLiteral("--flowfield-mesh-trust-selftest"), runFlowfieldMeshTrustSelftestMode, 3},
        {QStringLiteral("--flowfield-grid-convergence"), runFlowfieldGridConvergenceMode, 3},
        {QStringLiteral("--flowfield-gci-selftest"), runFlowfieldGciSelftestMode, 3},
        {QStringLiteral("--flowfield-evidence-bundle-selftest"), runFlowfieldEvidenceBundleSelftest, 3},

        {QStringLiteral("--flowfield-mission-control-selftest"), runFlowfieldMissionControlSelftestMode, 4},
        {QStringLiteral("--flowfield-live-monitor-selftest"), runFlowfieldLiveMonitorSelftestMode, 4},
        {QStringLiteral("--flowfield-mp4-gui-selftest"), runFlowfieldMp4GuiSelftestMode, 4},
        {QStringLiteral("--simple-chart-selftest"), runSimpleChartSelftestMode, 4},
        {QStringLiteral("--flowfield-monitor-selftest"), runFlowfieldMonitorSelftestMode, 4},

        {QStringLiteral("--build-identity-selftest"), runBuildIdentitySelftestMode, 5},
        {QStringLiteral("--update-check-selftest"), runUpdateCheckSelftestMode, 5},
        {QStringLiteral("--project-io-selftest"), runProjectIoSelftestMode, 5},
        {QStringLiteral("--flowfield-presets-selftest"), runFlowfieldPresetsSelftestMode, 5},

        {QStringLiteral("--ui-capture"), runUiCaptureMode, 6, true},
        {QStringLiteral("--studio-selftest"), runStudioSelftestMode, 6},
        {QStringLiteral("--studio-capture"), runStudioCaptureMode, 6, true},
        {QStringLiteral("--slice-selftest"), runSliceSelftestMode, 6},
        {QStringLiteral("--new-project-selftest"), runNewProjectSelftestMode, 6},
        {QStringLiteral("--liquid-definition-selftest"), runLiquidDefinitionSelftestMode, 6},
        {QStringLiteral("--liquid-review-selftest"), runLiquidReviewSelftestMode, 6},
        {QStringLiteral("--vehicle-first-selftest"), runVehicleFirstSelftestMode, 6},
        {QStringLiteral("--compare-selftest"), runCompareSelftestMode, 6},
        {QStringLiteral("--fin-outline-selftest"), runFinOutlineSelftestMode, 6},
        {QStringLiteral("--flowfield-ui-smoke-selftest"), runFlowfieldUiSmokeSelftestMode, 6},

        {QStringLiteral("--flowfield-residual-study"), runFlowfieldResidualStudyMode, 7},
        {QStringLiteral("--flowfield-large-solve-ladder"), runLargeSolveLadderMode, 7},
        {QStringLiteral("--flowfield-transient-ladder"), runTransientLadderMode, 7},
        {QStringLiteral("--flowfield-playback-selftest"), runFlowfieldPlaybackSelftestMode, 7},
        {QStringLiteral("--flowfield-mp4-selftest"), runFlowfieldMp4SelftestMode, 7},
        {QStringLiteral("--flowfield-transient-mp4"), runFlowfieldTransientMp4Mode, 7},

        {QStringLiteral("--flowfield-transient-ladder-selftest"), runTransientLadderSelftestMode, 8},
        {QStringLiteral("--flowfield-large-solve-ladder-selftest"), runFlowfieldLargeSolveLadderSelftestMode, 8},
        {QStringLiteral("--flowfield-preflight-selftest"), runFlowfieldPreflightSelftestMode, 8},
        {QStringLiteral("--flowfield-convergence-selftest"), runFlowfieldConvergenceSelftestMode, 8},
        {QStringLiteral("--flowfield-verification-selftest"), runFlowfieldVerificationSelftestMode, 8},
        {QStringLiteral("--flowfield-vorticity-selftest"), runFlowfieldVorticitySelftestMode, 8},
        {QStringLiteral("--flowfield-colormap-selftest"), runFlowfieldColormapSelftestMode, 8},
        {QStringLiteral("--flowfield-radial-velocity-selftest"), runFlowfieldRadialVelocitySelftestMode, 8},
        {QStringLiteral("--flowfield-extreme-preset-selftest"), runFlowfieldExtremePresetSelftestMode, 8},
        {QStringLiteral("--flowfield-extreme-parity-selftest"), runFlowfieldExtremeParitySelftestMode, 8},
        {QStringLiteral("--flowfield-gpu-memory-selftest"), runFlowfieldGpuMemorySelftestMode, 8},

        {QStringLiteral("--flowfield-transient-throat-study"), runTransientThroatStudyMode, 9},
        {QStringLiteral("--flowfield-transient-stability-selftest"), runTransientStabilitySelftestMode, 9},
        {QStringLiteral("--flowfield-passive-scalar-selftest"), runFlowfieldPassiveScalarSelftestMode, 9},
        {QStringLiteral("--flowfield-benchmark"), runFlowfieldBenchmarkMode, 9},

        {QStringLiteral("--flowfield-transient-selftest"), runTransientFoundationSelftestMode, 10},
        {QStringLiteral("--flowfield-transient-turbulence-selftest"), runTransientTurbulenceSelftestMode, 10},
        {QStringLiteral("--flowfield-transient-sa-gpu-selftest"), runTransientSaGpuSelftestMode, 10},
        {QStringLiteral("--flowfield-transient-sst-selftest"), runTransientSstSelftestMode, 10},
        {QStringLiteral("--flowfield-transient-metal-rollback-selftest"), runTransientMetalRollbackSelftestMode, 10},
        {QStringLiteral("--flowfield-transient-sst-gpu-selftest"), runTransientSstGpuSelftestMode, 10},
        {QStringLiteral("--sst-selftest"), runSstSelftestMode, 10},
        {QStringLiteral("--sst-gpu-selftest"), runSstGpuSelftestMode, 10},

        {QStringLiteral("--flowfield-sst-gpu-scale-selftest"), runFlowfieldSstGpuScaleSelftestMode, 11},
        {QStringLiteral("--flowfield-sa-gpu-scale-selftest"), runFlowfieldSaGpuScaleSelftestMode, 11},
        {QStringLiteral("--flowfield-sst-gpu-march-selftest"), runFlowfieldSstGpuMarchSelftestMode, 11},
        {QStringLiteral("--flowfield-transient-viewer-selftest"), runFlowfieldTransientViewerSelftestMode, 11},
        {QStringLiteral("--flowfield-viewer-perf-selftest"), runFlowfieldViewerPerfSelftestMode, 11},
        {QStringLiteral("--flowfield-viewer-overlay-selftest"), runFlowfieldViewerOverlaySelftestMode, 11},

        {QStringLiteral("--euler-selftest"), runEulerSelftestMode, 12},
        {QStringLiteral("--mesh-selftest"), runMeshSelftestMode, 12},
        {QStringLiteral("--plume-mesh-selftest"), runPlumeMeshSelftestMode, 12},
        {QStringLiteral("--plume-euler-selftest"), runPlumeEulerSelftestMode, 12},
        {QStringLiteral("--plume-viscous-selftest"), runPlumeEulerSelftestMode, 12},
        {QStringLiteral("--flowfield-selftest"), runFlowfieldSelftestMode, 12},

        {QStringLiteral("--validate-suite"), runValidateSuiteMode, 13},
    };
    return table;
}

const std::vector<CliMode>& earlyCliModes()
{
    static const std::vector<CliMode> modes = groupsOf(true);
    return modes;
}

const std::vector<CliMode>& cliModes()
{
    static const std::vector<CliMode> modes = groupsOf(false);
    return modes;
}

const CliMode* findCliMode(const std::vector<CliMode>& modes, const QStringList& arguments)
{
    // Each argument's first position, so that every entry of the table costs one look-up.
    QHash<QString, qsizetype> firstAt;
    firstAt.reserve(arguments.size());
    for (qsizetype i = arguments.size() - 1; i >= 0; --i)
        firstAt.insert(arguments.at(i), i);
    for (const CliMode& mode : modes) {
        const auto at = firstAt.constFind(mode.option);
        if (at == firstAt.constEnd())
            continue;
        if (mode.needsFollowingArgument && *at + 1 >= arguments.size())
            continue;
        return &mode;
    }
    return nullptr;
}

int runCliMode(const CliMode& mode, const CliContext& context)
{
    CliContext modeContext = context;
    modeContext.mode = mode.option;
    QString failure;
    try {
        return withOutputChecked(mode.option, mode.run(modeContext));
    } catch (const std::bad_alloc&) {
        return withOutputChecked(mode.option, reportEscapedFailure(mode, true, QString()));
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("an unexpected failure ended the mode");
    }
    return withOutputChecked(mode.option, reportEscapedFailure(mode, false, failure));
}

} // namespace thlm
