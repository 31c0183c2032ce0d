/*
 * Holds the table of command-line modes, picks the mode a command line asks for and runs it. The
 * plain rows of kCliModeEntries are the single source: cliModeTable copies them into Qt types
 * once, and earlyCliModes and cliModes split that copy by group. Row order decides which mode wins
 * when several options are present, in findCliMode and in cliModeEntryIn alike, so moving a row
 * changes behaviour. runCliMode wraps the chosen mode so that boxes left open, escaped exceptions
 * and lost output all end in an exit code and a message.
 */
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
#include "app/selftests/unanswered_box_guard.h"
#include "app/selftests/window/compare_selftest.h"
#include "app/selftests/window/liquid_definition_selftest.h"
#include "app/selftests/window/liquid_review_selftest.h"
#include "app/selftests/window/shell_selftest_modes.h"
#include "app/selftests/window/ui_capture_mode.h"
#include "app/selftests/window/vehicle_first_selftest.h"
#include "platform/thread_stack_room.h"

#include <QHash>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <system_error>

namespace thlm {
namespace {

// A result printed into a full disk or a closed pipe is lost: that is no success. Whatever the mode
// printed is flushed here; when standard output refused any of it the mode ends with exit 1 and a
// sentence on standard error (a mode that failed on its own, exit 2 or 3, keeps its code).
int withOutputChecked(const QString& option, int code)
{
    // std::cout goes first because, while it is synchronised with stdio, its text passes through
    // stdout. In the other order that text could still be waiting when stdout is checked.
    std::cout.flush();
    // A successful call does not reset errno, so an old value would otherwise be taken for the
    // reason of this flush.
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    // Saved at once, since later library calls may change errno.
    const int flushError = errno;
    // The flush alone does not prove success: an earlier write may have been refused, leaving
    // nothing for this flush to send. ferror and bad() keep the memory of such a write.
    if (flushed && !std::ferror(stdout) && !std::cout.bad())
        return code;
    // errno describes only the flush just made. When an earlier write was the one that failed, its
    // reason is gone and the general sentence stands in. strerror answers in the encoding of the
    // locale, hence fromLocal8Bit.
    const QString reason = !flushed && flushError != 0 ? QString::fromLocal8Bit(std::strerror(flushError))
                                                       : QStringLiteral("a write to it failed");
    std::fprintf(stderr, "The output of %s could not be written to standard output (%s); the mode failed.\n",
                 qUtf8Printable(option), qUtf8Printable(reason));
    std::fflush(stderr);
    // So 0 and 1 both end as 1, while 3 stays 3.
    return code >= 2 ? code : 1;
}

// A box that no check took as its failure (one that opened after the last check, or in a mode
// without checks) fails the mode: as a failed check on both streams where the mode prints checks,
// as a sentence on standard error where it does not. A mode that failed already keeps its code.
int withClosedBoxesFailed(const CliMode& mode, int code)
{
    // The mode has already finished here, because its exit code is an argument of this call. Boxes
    // closed up to its last step are therefore included.
    const QString boxes = takeClosedBoxes();
    if (boxes.isEmpty())
        return code;
    // These two forms print checks, so the box appears as one more failed check. The other forms
    // leave standard output as the mode wrote it, which keeps the JSON object of a tool such as
    // --solve readable by a script.
    if (mode.failureForm == CliFailureForm::ResultLine || mode.failureForm == CliFailureForm::DriverResultLine) {
        // Encoded once, so that both streams get the same bytes. The array has to stay a named
        // variable: constData() points into it.
        const QByteArray line = (QStringLiteral("  [FAIL] ") + mode.option + QStringLiteral(" \u2014 ") + boxes).toUtf8();
        std::fprintf(stdout, "%s\n", line.constData());
        // Flushed before the copy goes to standard error, which keeps the two in order where both
        // streams end in the same terminal.
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", line.constData());
    } else {
        std::fprintf(stderr, "%s failed: %s.\n", qUtf8Printable(mode.option), qUtf8Printable(boxes));
    }
    std::fflush(stderr);
    // Only a mode that would have ended with 0 changes its code, to the one its own failures use:
    // 2 for ResultLine, 1 for DriverResultLine.
    return code == 0 ? failureExitCode(mode.failureForm) : code;
}

// Keeps the order of the table. The comparison is true when both sides agree: group 1 with early =
// true, or another group with early = false (group 7 gives false == false). Each mode thus lands
// in exactly one of the two lists.
std::vector<CliMode> groupsOf(bool early)
{
    std::vector<CliMode> modes;
    for (const CliMode& mode : cliModeTable())
        if ((mode.group == 1) == early)
            modes.push_back(mode);
    return modes;
}

} // namespace

// Every mode, in the order the modes are tested. The three options the test order does not name
// stand where the README says.
constexpr CliModeEntry kCliModeEntries[] = {
    {"--version", runVersionMode, 1, false, CliFailureForm::Sentence},
    {"--build-info", runBuildInfoMode, 1, false, CliFailureForm::Sentence},
    {"--theme-selftest", runThemeSelftestMode, 1, false, CliFailureForm::Sentence},

    {"--solve", runSolveMode, 2, false, CliFailureForm::JsonError},
    {"--nozzle-expansion-selftest", runNozzleExpansionSelftestMode, 2, false, CliFailureForm::Sentence},
    {"--export-dxf", runExportDxfMode, 2, false, CliFailureForm::JsonError},
    {"--auto-eps", runAutoEpsMode, 2, false, CliFailureForm::JsonError},
    {"--reduce-test", runReduceTestMode, 2, false, CliFailureForm::JsonError},
    {"--smoke-test", runSmokeTestMode, 2, false, CliFailureForm::Sentence},

    {"--viscous-selftest", runViscousSelftestMode, 3, false, CliFailureForm::ResultLine},
    {"--flowfield-vtk-selftest", runFlowfieldVtkSelftestMode, 3, false, CliFailureForm::ResultLine},
    {"--flowfield-guidance-selftest", runFlowfieldGuidanceSelftestMode, 3, false, CliFailureForm::ResultLine},
    {"--flowfield-profile-selftest", runFlowfieldProfileSelftest, 3, false, CliFailureForm::ResultLine},
    {"--flowfield-ambient-sweep-selftest", runFlowfieldAmbientSweepSelftestMode, 3, false, CliFailureForm::ResultLine},
    {"--flowfield-altitude-study-selftest", runFlowfieldAltitudeStudySelftestMode, 3, false, CliFailureForm::ResultLine},
    {"--flowfield-separation-provenance-selftest", runFlowfieldSeparationProvenanceSelftestMode, 3, false, CliFailureForm::ResultLine},
    {"--flowfield-mesh-trust-selftest", runFlowfieldMeshTrustSelftestMode, 3, false, CliFailureForm::ResultLine},
    {"--flowfield-grid-convergence", runFlowfieldGridConvergenceMode, 3, false, CliFailureForm::ResultLine},
    {"--flowfield-gci-selftest", runFlowfieldGciSelftestMode, 3, false, CliFailureForm::ResultLine},
    {"--flowfield-evidence-bundle-selftest", runFlowfieldEvidenceBundleSelftest, 3, false, CliFailureForm::ResultLine},

    {"--flowfield-mission-control-selftest", runFlowfieldMissionControlSelftestMode, 4, false, CliFailureForm::ResultLine},
    {"--flowfield-live-monitor-selftest", runFlowfieldLiveMonitorSelftestMode, 4, false, CliFailureForm::ResultLine},
    {"--flowfield-mp4-gui-selftest", runFlowfieldMp4GuiSelftestMode, 4, false, CliFailureForm::ResultLine},
    {"--simple-chart-selftest", runSimpleChartSelftestMode, 4, false, CliFailureForm::ResultLine},
    {"--flowfield-monitor-selftest", runFlowfieldMonitorSelftestMode, 4, false, CliFailureForm::ResultLine},

    {"--build-identity-selftest", runBuildIdentitySelftestMode, 5, false, CliFailureForm::ResultLine},
    {"--update-check-selftest", runUpdateCheckSelftestMode, 5, false, CliFailureForm::ResultLine},
    {"--project-io-selftest", runProjectIoSelftestMode, 5, false, CliFailureForm::ResultLine},
    {"--flowfield-presets-selftest", runFlowfieldPresetsSelftestMode, 5, false, CliFailureForm::ResultLine},

    {"--ui-capture", runUiCaptureMode, 6, true, CliFailureForm::Sentence},
    {"--studio-selftest", runStudioSelftestMode, 6, false, CliFailureForm::DriverResultLine},
    {"--studio-capture", runStudioCaptureMode, 6, true, CliFailureForm::Sentence},
    {"--slice-selftest", runSliceSelftestMode, 6, false, CliFailureForm::DriverResultLine},
    {"--new-project-selftest", runNewProjectSelftestMode, 6, false, CliFailureForm::DriverResultLine},
    {"--liquid-definition-selftest", runLiquidDefinitionSelftestMode, 6, false, CliFailureForm::ResultLine},
    {"--liquid-review-selftest", runLiquidReviewSelftestMode, 6, false, CliFailureForm::ResultLine},
    {"--vehicle-first-selftest", runVehicleFirstSelftestMode, 6, false, CliFailureForm::DriverResultLine},
    {"--compare-selftest", runCompareSelftestMode, 6, false, CliFailureForm::DriverResultLine},
    {"--fin-outline-selftest", runFinOutlineSelftestMode, 6, false, CliFailureForm::DriverResultLine},
    {"--flowfield-ui-smoke-selftest", runFlowfieldUiSmokeSelftestMode, 6, false, CliFailureForm::ResultLine},

    {"--flowfield-residual-study", runFlowfieldResidualStudyMode, 7, false, CliFailureForm::ResultLine},
    {"--flowfield-large-solve-ladder", runLargeSolveLadderMode, 7, false, CliFailureForm::ResultLine},
    {"--flowfield-transient-ladder", runTransientLadderMode, 7, false, CliFailureForm::ResultLine},
    {"--flowfield-playback-selftest", runFlowfieldPlaybackSelftestMode, 7, false, CliFailureForm::ResultLine},
    {"--flowfield-mp4-selftest", runFlowfieldMp4SelftestMode, 7, false, CliFailureForm::ResultLine},
    {"--flowfield-transient-mp4", runFlowfieldTransientMp4Mode, 7, false, CliFailureForm::VideoTool},

    {"--flowfield-transient-ladder-selftest", runTransientLadderSelftestMode, 8, false, CliFailureForm::ResultLine},
    {"--flowfield-large-solve-ladder-selftest", runFlowfieldLargeSolveLadderSelftestMode, 8, false, CliFailureForm::ResultLine},
    {"--flowfield-preflight-selftest", runFlowfieldPreflightSelftestMode, 8, false, CliFailureForm::ResultLine},
    {"--flowfield-convergence-selftest", runFlowfieldConvergenceSelftestMode, 8, false, CliFailureForm::ResultLine},
    {"--flowfield-verification-selftest", runFlowfieldVerificationSelftestMode, 8, false, CliFailureForm::ResultLine},
    {"--flowfield-vorticity-selftest", runFlowfieldVorticitySelftestMode, 8, false, CliFailureForm::ResultLine},
    {"--flowfield-colormap-selftest", runFlowfieldColormapSelftestMode, 8, false, CliFailureForm::ResultLine},
    {"--flowfield-radial-velocity-selftest", runFlowfieldRadialVelocitySelftestMode, 8, false, CliFailureForm::ResultLine},
    {"--flowfield-extreme-preset-selftest", runFlowfieldExtremePresetSelftestMode, 8, false, CliFailureForm::ResultLine},
    {"--flowfield-extreme-parity-selftest", runFlowfieldExtremeParitySelftestMode, 8, false, CliFailureForm::ResultLine},
    {"--flowfield-gpu-memory-selftest", runFlowfieldGpuMemorySelftestMode, 8, false, CliFailureForm::ResultLine},

    {"--flowfield-transient-throat-study", runTransientThroatStudyMode, 9, false, CliFailureForm::ResultLine},
    {"--flowfield-transient-stability-selftest", runTransientStabilitySelftestMode, 9, false, CliFailureForm::ResultLine},
    {"--flowfield-passive-scalar-selftest", runFlowfieldPassiveScalarSelftestMode, 9, false, CliFailureForm::ResultLine},
    {"--flowfield-benchmark", runFlowfieldBenchmarkMode, 9, false, CliFailureForm::ResultLine},

    {"--flowfield-transient-selftest", runTransientFoundationSelftestMode, 10, false, CliFailureForm::ResultLine},
    {"--flowfield-transient-turbulence-selftest", runTransientTurbulenceSelftestMode, 10, false, CliFailureForm::ResultLine},
    {"--flowfield-transient-sa-gpu-selftest", runTransientSaGpuSelftestMode, 10, false, CliFailureForm::ResultLine},
    {"--flowfield-transient-sst-selftest", runTransientSstSelftestMode, 10, false, CliFailureForm::ResultLine},
    {"--flowfield-transient-metal-rollback-selftest", runTransientMetalRollbackSelftestMode, 10, false, CliFailureForm::ResultLine},
    {"--flowfield-transient-sst-gpu-selftest", runTransientSstGpuSelftestMode, 10, false, CliFailureForm::ResultLine},
    {"--sst-selftest", runSstSelftestMode, 10, false, CliFailureForm::ResultLine},
    {"--sst-gpu-selftest", runSstGpuSelftestMode, 10, false, CliFailureForm::ResultLine},

    {"--flowfield-sst-gpu-scale-selftest", runFlowfieldSstGpuScaleSelftestMode, 11, false, CliFailureForm::ResultLine},
    {"--flowfield-sa-gpu-scale-selftest", runFlowfieldSaGpuScaleSelftestMode, 11, false, CliFailureForm::ResultLine},
    {"--flowfield-sst-gpu-march-selftest", runFlowfieldSstGpuMarchSelftestMode, 11, false, CliFailureForm::ResultLine},
    {"--flowfield-transient-viewer-selftest", runFlowfieldTransientViewerSelftestMode, 11, false, CliFailureForm::ResultLine},
    {"--flowfield-viewer-perf-selftest", runFlowfieldViewerPerfSelftestMode, 11, false, CliFailureForm::ResultLine},
    {"--flowfield-viewer-overlay-selftest", runFlowfieldViewerOverlaySelftestMode, 11, false, CliFailureForm::ResultLine},

    {"--euler-selftest", runEulerSelftestMode, 12, false, CliFailureForm::ResultLine},
    {"--mesh-selftest", runMeshSelftestMode, 12, false, CliFailureForm::ResultLine},
    {"--plume-mesh-selftest", runPlumeMeshSelftestMode, 12, false, CliFailureForm::ResultLine},
    {"--plume-euler-selftest", runPlumeEulerSelftestMode, 12, false, CliFailureForm::ResultLine},
    {"--plume-viscous-selftest", runPlumeEulerSelftestMode, 12, false, CliFailureForm::ResultLine},
    {"--flowfield-selftest", runFlowfieldSelftestMode, 12, false, CliFailureForm::ResultLine},

    {"--validate-suite", runValidateSuiteMode, 13, false, CliFailureForm::Sentence},
};

// Built on the first call and kept until the program ends, so references to it and pointers into
// it stay valid. The initialisation of a local static is thread-safe, which lets several threads
// make that first call.
const std::vector<CliMode>& cliModeTable()
{
    static const std::vector<CliMode> table = [] {
        std::vector<CliMode> modes;
        modes.reserve(std::size(kCliModeEntries));
        // fromLatin1 suits the option names, which are plain ASCII. A new field in CliModeEntry
        // must also be carried over here, or the modes built from the table will not have it.
        for (const CliModeEntry& entry : kCliModeEntries)
            modes.push_back({QString::fromLatin1(entry.option), entry.run, entry.group, entry.needsFollowingArgument,
                             entry.failureForm});
        return modes;
    }();
    return table;
}

// Walks the rows outside and the arguments inside, so the table and not the command line sets the
// priority: for `prog --mesh-selftest --version` the answer is --version, the first row. It
// compares every row with the raw arguments instead of building a hash, which is how it does
// without memory. The choice must match findCliMode, so a change to the selection rule belongs in
// both.
const CliModeEntry* cliModeEntryIn(int argc, char* const argv[])
{
    for (const CliModeEntry& entry : kCliModeEntries)
        for (int i = 1; i < argc; ++i) {
            // The whole argument must be equal: "--solve=x" does not select --solve.
            if (std::strcmp(argv[i], entry.option) != 0)
                continue;
            // As findCliMode: the first argument equal to the option decides.
            if (entry.needsFollowingArgument && i + 1 >= argc)
                break;
            // Points into the constant table, so the caller has nothing to free and the entry
            // stays valid for the whole run.
            return &entry;
        }
    return nullptr;
}

// The list holds its own copies of the modes. A mode found here has another address than the same
// mode in cliModeTable(), so modes are to be compared by option and not by pointer.
const std::vector<CliMode>& earlyCliModes()
{
    static const std::vector<CliMode> modes = groupsOf(true);
    return modes;
}

// Takes whatever is not group 1, so a mode added under a new group number appears here without a
// change to this function.
const std::vector<CliMode>& cliModes()
{
    static const std::vector<CliMode> modes = groupsOf(false);
    return modes;
}

// The pointer returned leads into `modes`. That vector has to outlive it and stay unchanged; a
// temporary list would leave it dangling. The order of `modes` decides between several options
// present, not their order in `arguments`.
const CliMode* findCliMode(const std::vector<CliMode>& modes, const QStringList& arguments)
{
    // Each argument's first position, so that every entry of the table costs one look-up.
    QHash<QString, qsizetype> firstAt;
    firstAt.reserve(arguments.size());
    // Runs backwards because insert replaces the value of an existing key, so the lowest position
    // is written last and stays. For {prog, --solve, a, --solve} the key --solve first gets 3 and
    // then 1. The index is signed, which lets the loop end below zero and skip an empty list.
    for (qsizetype i = arguments.size() - 1; i >= 0; --i)
        firstAt.insert(arguments.at(i), i);
    for (const CliMode& mode : modes) {
        const auto at = firstAt.constFind(mode.option);
        if (at == firstAt.constEnd())
            continue;
        // An option that needs a follower and stands last is passed over, not refused, and the
        // search goes on with later modes. With {prog, --ui-capture} the position is 1, and 1 + 1
        // >= 2 skips it. Only the first occurrence is tested, and what follows it may be any text,
        // even another option.
        if (mode.needsFollowingArgument && *at + 1 >= arguments.size())
            continue;
        return &mode;
    }
    return nullptr;
}

// Returns the exit code of the mode on each path; what is thrown while the mode runs is turned
// into a report and a code here.
int runCliMode(const CliMode& mode, const CliContext& context)
{
    // Works on a copy, so the caller's context keeps its own `mode`. The mode itself sees its
    // option there, as runBurnVideoMode does when it words a failed export.
    CliContext modeContext = context;
    modeContext.mode = mode.option;
    // Nobody answers a box in a mode: each one that opens is closed, and fails the mode.
    const UnansweredBoxGuard boxes;
    QString failure;
    // The guard is declared before the try and so still stands while a handler writes its report.
    // The order of the handlers matters: bad_alloc and system_error both derive from
    // std::exception and would be swallowed by its handler if that came first.
    try {
        // Works from the inside out: the mode runs, then boxes left over may fail it, then the
        // output is checked. The output check comes last so that it also covers a [FAIL] line
        // printed for a box.
        return withOutputChecked(mode.option, withClosedBoxesFailed(mode, mode.run(modeContext)));
    } catch (const std::bad_alloc&) {
        // The flag alone says that memory ran out. The empty QString needs no allocation, which
        // matters when memory has just been refused.
        return withOutputChecked(mode.option, reportEscapedFailure(mode, context.arguments, true, QString()));
    } catch (const std::system_error& e) {
        // A thread the system would not start is memory that ran out, as the modes say it.
        if (threadCouldNotStart(e))
            return withOutputChecked(mode.option, reportEscapedFailure(mode, context.arguments, true, QString()));
        // Other system errors go on to the shared report at the end. The text is copied because
        // `e` no longer exists once the handler is left.
        failure = QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        // Reached by a thrown value that is no std::exception, an int for instance, which carries
        // no text to show.
        failure = QStringLiteral("an unexpected failure ended the mode");
    }
    // Only the handlers that filled `failure` arrive here; a mode that returned and the
    // out-of-memory cases have left already. The report passes through the output check too, since
    // its form may write to standard output.
    return withOutputChecked(mode.option, reportEscapedFailure(mode, context.arguments, false, failure));
}

} // namespace thlm
