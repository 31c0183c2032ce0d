#include "app/cli/cli_modes.h"
#include "app/selftests/flowfield/evidence_bundle_selftest.h"
#include "app/cli/flowfield_modes.h"
#include "app/selftests/flowfield/flowfield_selftest_modes.h"
#include "app/selftests/window/liquid_definition_selftest.h"
#include "app/selftests/window/liquid_review_selftest.h"
#include "app/cli/report_cli_modes.h"
#include "app/selftests/window/shell_selftest_modes.h"
#include "app/selftests/flowfield/sst_selftest_modes.h"
#include "app/selftests/window/ui_capture_mode.h"
#include "app/selftests/flowfield/video_modes.h"

namespace thlm {

const std::vector<CliMode>& earlyCliModes()
{
    static const std::vector<CliMode> modes = {
        {QStringLiteral("--version"), runVersionMode},
        {QStringLiteral("--build-info"), runBuildInfoMode},
        {QStringLiteral("--theme-selftest"), runThemeSelftestMode},
    };
    return modes;
}

const std::vector<CliMode>& cliModes()
{
    static const std::vector<CliMode> modes = {
        {QStringLiteral("--solve"), runSolveMode},
        {QStringLiteral("--export-dxf"), runExportDxfMode},
        {QStringLiteral("--auto-eps"), runAutoEpsMode},
        {QStringLiteral("--reduce-test"), runReduceTestMode},
        {QStringLiteral("--smoke-test"), runSmokeTestMode},
        {QStringLiteral("--flowfield-vtk-selftest"), runFlowfieldVtkSelftestMode},
        {QStringLiteral("--flowfield-ambient-sweep-selftest"), runFlowfieldAmbientSweepSelftestMode},
        {QStringLiteral("--flowfield-mesh-trust-selftest"), runFlowfieldMeshTrustSelftestMode},
        {QStringLiteral("--flowfield-grid-convergence"), runFlowfieldGridConvergenceMode},
        {QStringLiteral("--flowfield-gci-selftest"), runFlowfieldGciSelftestMode},
        {QStringLiteral("--flowfield-evidence-bundle-selftest"), runFlowfieldEvidenceBundleSelftest},
        {QStringLiteral("--simple-chart-selftest"), runSimpleChartSelftestMode},
        {QStringLiteral("--build-identity-selftest"), runBuildIdentitySelftestMode},
        {QStringLiteral("--project-io-selftest"), runProjectIoSelftestMode},
        {QStringLiteral("--update-check-selftest"), runUpdateCheckSelftestMode},
        {QStringLiteral("--new-project-selftest"), runNewProjectSelftestMode},
        {QStringLiteral("--liquid-definition-selftest"), runLiquidDefinitionSelftestMode},
        {QStringLiteral("--liquid-review-selftest"), runLiquidReviewSelftestMode},
        {QStringLiteral("--flowfield-residual-study"), runFlowfieldResidualStudyMode},
        {QStringLiteral("--flowfield-large-solve-ladder"), runLargeSolveLadderMode},
        {QStringLiteral("--flowfield-mp4-selftest"), runFlowfieldMp4SelftestMode},
        {QStringLiteral("--flowfield-preflight-selftest"), runFlowfieldPreflightSelftestMode},
        {QStringLiteral("--flowfield-convergence-selftest"), runFlowfieldConvergenceSelftestMode},
        {QStringLiteral("--viscous-selftest"), runViscousSelftestMode},
        {QStringLiteral("--flowfield-vorticity-selftest"), runFlowfieldVorticitySelftestMode},
        {QStringLiteral("--flowfield-radial-velocity-selftest"), runFlowfieldRadialVelocitySelftestMode},
        {QStringLiteral("--flowfield-extreme-preset-selftest"), runFlowfieldExtremePresetSelftestMode},
        {QStringLiteral("--flowfield-benchmark"), runFlowfieldBenchmarkMode},
        {QStringLiteral("--euler-selftest"), runEulerSelftestMode},
        {QStringLiteral("--mesh-selftest"), runMeshSelftestMode},
        {QStringLiteral("--sst-selftest"), runSstSelftestMode},
        {QStringLiteral("--sst-gpu-selftest"), runSstGpuSelftestMode},
        {QStringLiteral("--plume-mesh-selftest"), runPlumeMeshSelftestMode},
        {QStringLiteral("--plume-euler-selftest"), runPlumeEulerSelftestMode},
        {QStringLiteral("--plume-viscous-selftest"), runPlumeEulerSelftestMode},
        {QStringLiteral("--ui-capture"), runUiCaptureMode, true},
    };
    return modes;
}

const CliMode* findCliMode(const std::vector<CliMode>& modes, const QStringList& arguments)
{
    for (const CliMode& mode : modes) {
        const qsizetype at = arguments.indexOf(mode.option);
        if (at < 0)
            continue;
        if (mode.needsFollowingArgument && at + 1 >= arguments.size())
            continue;
        return &mode;
    }
    return nullptr;
}

} // namespace thlm
