// The mode chain as a table: every option in the test order, the earlier mode winning, and the
// chain's handling of a mode that throws.
#include "app/cli/cli_modes.h"
#include "app/cli/unknown_option.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>

#include <stdexcept>
#include <system_error>
#include <utility>

namespace thlm {
namespace {

// The test order, group by group; the three options the order does not name stand where the
// README says (the update check after the build identity, the two liquid page self-tests after the
// new-project self-test).
const std::vector<std::vector<const char*>> kOrder = {
    {"--version", "--build-info", "--theme-selftest"},
    {"--solve", "--nozzle-expansion-selftest", "--export-dxf", "--auto-eps", "--reduce-test", "--smoke-test"},
    {"--viscous-selftest", "--flowfield-vtk-selftest", "--flowfield-guidance-selftest", "--flowfield-profile-selftest",
     "--flowfield-ambient-sweep-selftest", "--flowfield-altitude-study-selftest",
     "--flowfield-separation-provenance-selftest", "--flowfield-mesh-trust-selftest", "--flowfield-grid-convergence",
     "--flowfield-gci-selftest", "--flowfield-evidence-bundle-selftest"},
    {"--flowfield-mission-control-selftest", "--flowfield-live-monitor-selftest", "--flowfield-mp4-gui-selftest",
     "--simple-chart-selftest", "--flowfield-monitor-selftest"},
    {"--build-identity-selftest", "--update-check-selftest", "--project-io-selftest", "--flowfield-presets-selftest"},
    {"--ui-capture", "--studio-selftest", "--studio-capture", "--slice-selftest", "--new-project-selftest",
     "--liquid-definition-selftest", "--liquid-review-selftest", "--vehicle-first-selftest", "--compare-selftest",
     "--fin-outline-selftest", "--flowfield-ui-smoke-selftest"},
    {"--flowfield-residual-study", "--flowfield-large-solve-ladder", "--flowfield-transient-ladder",
     "--flowfield-playback-selftest", "--flowfield-mp4-selftest", "--flowfield-transient-mp4"},
    {"--flowfield-transient-ladder-selftest", "--flowfield-large-solve-ladder-selftest", "--flowfield-preflight-selftest",
     "--flowfield-convergence-selftest", "--flowfield-verification-selftest", "--flowfield-vorticity-selftest",
     "--flowfield-colormap-selftest", "--flowfield-radial-velocity-selftest", "--flowfield-extreme-preset-selftest",
     "--flowfield-extreme-parity-selftest", "--flowfield-gpu-memory-selftest"},
    {"--flowfield-transient-throat-study", "--flowfield-transient-stability-selftest",
     "--flowfield-passive-scalar-selftest", "--flowfield-benchmark"},
    {"--flowfield-transient-selftest", "--flowfield-transient-turbulence-selftest",
     "--flowfield-transient-sa-gpu-selftest", "--flowfield-transient-sst-selftest",
     "--flowfield-transient-metal-rollback-selftest", "--flowfield-transient-sst-gpu-selftest", "--sst-selftest",
     "--sst-gpu-selftest"},
    {"--flowfield-sst-gpu-scale-selftest", "--flowfield-sa-gpu-scale-selftest", "--flowfield-sst-gpu-march-selftest",
     "--flowfield-transient-viewer-selftest", "--flowfield-viewer-perf-selftest", "--flowfield-viewer-overlay-selftest"},
    {"--euler-selftest", "--mesh-selftest", "--plume-mesh-selftest", "--plume-euler-selftest", "--plume-viscous-selftest",
     "--flowfield-selftest"},
    {"--validate-suite"},
};

QStringList withProgram(QStringList arguments)
{
    arguments.prepend(QStringLiteral("thrustloom"));
    return arguments;
}

TEST(CliModeTable, HoldsEveryOptionOnceInTheTestOrder)
{
    const std::vector<CliMode>& table = cliModeTable();
    std::size_t at = 0;
    for (std::size_t group = 0; group < kOrder.size(); ++group)
        for (const char* option : kOrder[group]) {
            ASSERT_LT(at, table.size()) << option << " is missing from the table";
            EXPECT_EQ(table[at].option, QString::fromLatin1(option)) << "entry " << at;
            EXPECT_EQ(table[at].group, static_cast<int>(group) + 1) << option;
            EXPECT_TRUE(static_cast<bool>(table[at].run)) << option;
            ++at;
        }
    EXPECT_EQ(at, table.size()) << "the table holds options the order does not name";
    // 79 options of the order and the three that stand among them.
    EXPECT_EQ(table.size(), 82u);

    // The early modes are group 1; the rest follow in the same order.
    ASSERT_EQ(earlyCliModes().size() + cliModes().size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const CliMode& split = i < earlyCliModes().size() ? earlyCliModes()[i] : cliModes()[i - earlyCliModes().size()];
        EXPECT_EQ(split.option, table[i].option);
    }
    EXPECT_EQ(earlyCliModes().size(), 3u);
}

// Of any two options the one earlier in the table runs, wherever each stands on the line.
TEST(CliModeTable, TheEarlierModeWinsWhateverTheArgumentOrder)
{
    const std::vector<CliMode>& table = cliModeTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const CliMode* alone = findCliMode(table, withProgram({table[i].option, QStringLiteral("out")}));
        ASSERT_EQ(alone, &table[i]) << table[i].option.toStdString();
        for (std::size_t j = i + 1; j < table.size(); ++j) {
            const QStringList later = withProgram({table[j].option, QStringLiteral("out"), table[i].option, QStringLiteral("out")});
            EXPECT_EQ(findCliMode(table, later), &table[i])
                << table[i].option.toStdString() << " after " << table[j].option.toStdString();
        }
    }
    const CliMode* smokeAndVersion = findCliMode(table, withProgram({QStringLiteral("--smoke-test"), QStringLiteral("--version")}));
    ASSERT_NE(smokeAndVersion, nullptr);
    EXPECT_EQ(smokeAndVersion->option, QStringLiteral("--version"));
}

TEST(CliModeTable, OtherSpellingsAndBareCaptureOptionsSelectNoMode)
{
    for (const char* given : {"--Version", "--version=1", "--versions", "-version", "--no-such-mode", "--studio-demo",
                              "--ui-capture", "--studio-capture"})
        EXPECT_EQ(findCliMode(cliModeTable(), withProgram({QString::fromLatin1(given)})), nullptr) << given;
    // A capture takes the next argument whatever it begins with.
    const CliMode* capture = findCliMode(cliModeTable(), withProgram({QStringLiteral("--ui-capture"), QStringLiteral("--out")}));
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->option, QStringLiteral("--ui-capture"));
    // A mode with an optional folder needs none.
    const CliMode* suite = findCliMode(cliModeTable(), withProgram({QStringLiteral("--validate-suite")}));
    ASSERT_NE(suite, nullptr);
    EXPECT_EQ(suite->option, QStringLiteral("--validate-suite"));
}

struct Captured {
    int code = -1;
    std::string out;
    std::string err;
};

Captured runCaptured(const CliMode& mode, const QStringList& arguments = {})
{
    CliContext context;
    context.arguments = withProgram(arguments);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Captured run;
    run.code = runCliMode(mode, context);
    run.out = testing::internal::GetCapturedStdout();
    run.err = testing::internal::GetCapturedStderr();
    return run;
}

TEST(CliModeChain, AnEscapedExceptionEndsTheModeWithItsKindOfError)
{
    const CliModeRun throwing = [](const CliContext& context) -> int {
        std::fputs(("[" + context.mode.mid(2).toStdString() + "]\n  [PASS] first check\n").c_str(), stdout);
        throw std::runtime_error("Total mass flow solved to a non-physical value.");
    };
    const Captured report = runCaptured({QStringLiteral("--some-selftest"), throwing, 3});
    EXPECT_EQ(report.code, 2);
    EXPECT_EQ(report.out, "[some-selftest]\n  [PASS] first check\n"
                          "RESULT: ERROR (Total mass flow solved to a non-physical value.)\n");
    EXPECT_EQ(report.err, "--some-selftest stopped on an unexpected failure: Total mass flow solved to a non-physical value.\n");

    const CliModeRun throwingTool = [](const CliContext&) -> int { throw std::runtime_error("Injector inlet \"p\" too low."); };
    const Captured tool = runCaptured({QStringLiteral("--solve"), throwingTool, 2, false, CliFailureForm::JsonError});
    EXPECT_EQ(tool.code, 1);
    EXPECT_EQ(tool.out, "");
    EXPECT_EQ(tool.err, "{\"ok\":false,\"error\":\"Injector inlet \\\"p\\\" too low.\"}\n");

    // A mode whose report has no result line says it in its sentence alone, with exit 1.
    const Captured plain = runCaptured({QStringLiteral("--smoke-test"), throwing, 2, false, CliFailureForm::Sentence});
    EXPECT_EQ(plain.code, 1);
    EXPECT_EQ(plain.out, "[smoke-test]\n  [PASS] first check\n");
    EXPECT_EQ(plain.err, "--smoke-test stopped on an unexpected failure: Total mass flow solved to a non-physical value.\n");

    // A video tool says it in its error line, a window driver with its own exit 1.
    const Captured video = runCaptured({QStringLiteral("--flowfield-transient-mp4"), throwing, 7, false, CliFailureForm::VideoTool},
                                       {QStringLiteral("--burn-frames"), QStringLiteral("4")});
    EXPECT_EQ(video.code, 2);
    EXPECT_EQ(video.out, "[flowfield-transient-mp4]\n  [PASS] first check\n[burn-video] ERROR: --flowfield-transient-mp4 stopped on "
                         "an unexpected failure: Total mass flow solved to a non-physical value.\nRESULT: ERROR\n");
    const Captured driver = runCaptured({QStringLiteral("--compare-selftest"), throwing, 6, false, CliFailureForm::DriverResultLine});
    EXPECT_EQ(driver.code, 1);
    EXPECT_TRUE(driver.out.ends_with("RESULT: ERROR (Total mass flow solved to a non-physical value.)\n")) << driver.out;

    // A system failure that is no thread refused (a file operation's, whatever its code) is told
    // with its own reason, not as memory.
    const CliModeRun fileFailure = [](const CliContext&) -> int {
        throw std::filesystem::filesystem_error("no room", std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    const Captured file = runCaptured({QStringLiteral("--some-selftest"), fileFailure, 3});
    EXPECT_EQ(file.code, 2);
    EXPECT_TRUE(file.err.starts_with("--some-selftest stopped on an unexpected failure: ")) << file.err;
    EXPECT_EQ(file.err.find("memory"), std::string::npos) << file.err;
    const CliModeRun lockFailure = [](const CliContext&) -> int {
        throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur), "lock");
    };
    const Captured lock = runCaptured({QStringLiteral("--some-selftest"), lockFailure, 3});
    EXPECT_EQ(lock.code, 2);
    EXPECT_EQ(lock.err.find("memory"), std::string::npos) << lock.err;
    EXPECT_NE(lock.err.find("lock"), std::string::npos) << lock.err;

    // A mode that returns keeps its own code and lines.
    const Captured own = runCaptured({QStringLiteral("--quiet"), [](const CliContext&) { return 7; }, 3});
    EXPECT_EQ(own.code, 7);
    EXPECT_EQ(own.out, "");
}

// Memory that runs out is said as such, in each kind of mode's own failure, with the code its own
// failures use: the JSON tool's error object; the sentence and exit 1 of a mode without a result
// line and of the validation suite (whose 2 means that the suite ran and found failures); a window
// driver's result line with its 1; a video tool's error line and plain result line with 2; and
// "RESULT: ERROR" with exit 2 for the rest. A thread the system would not start is memory that
// ran out too, whether std::thread said so or a worker group found its stack refused.
TEST(CliModeChain, MemoryThatRunsOutEndsTheModeInItsOwnFailure)
{
    const std::pair<const char*, std::function<void()>> failures[] = {
        {"an allocation failed", [] { throw std::bad_alloc(); }},
        {"a thread did not start",
         [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); }},
        {"a worker was refused its stack",
         [] { throw std::system_error(std::make_error_code(std::errc::not_enough_memory), "refused its stack"); }},
    };
    for (const auto& [name, failure] : failures) {
        SCOPED_TRACE(name);
        const CliModeRun exhausting = [&failure](const CliContext&) -> int {
            std::fputs("thrust=", stdout);
            std::fputs("15568\n", stdout);
            failure();
            return 0;
        };
        const auto sentence = [](const char* option) {
            return std::string(option) + " stopped: the memory this process may use ran out (an allocation failed).";
        };
        struct Case {
            const char* option;
            QStringList arguments;
            int code;
            std::string out;  // after the mode's own line
            std::string err;
        };
        const Case cases[] = {
            {"--solve", {}, 1, "", "{\"ok\":false,\"error\":\"" + sentence("--solve") + "\"}\n"},
            {"--smoke-test", {}, 1, "", sentence("--smoke-test") + "\n"},
            {"--validate-suite", {}, 1, "", sentence("--validate-suite") + "\n"},
            {"--studio-capture", {QStringLiteral("pictures")}, 1, "", sentence("--studio-capture") + "\n"},
            {"--ui-capture", {QStringLiteral("pictures")}, 1, "", sentence("--ui-capture") + "\n"},
            {"--compare-selftest", {}, 1, "RESULT: ERROR (out of memory)\n", sentence("--compare-selftest") + "\n"},
            {"--studio-selftest", {}, 1, "RESULT: ERROR (out of memory)\n", sentence("--studio-selftest") + "\n"},
            {"--flowfield-transient-mp4", {QStringLiteral("--launch-video"), QStringLiteral("--project"), QStringLiteral("p.json")}, 2,
             "[launch-video] ERROR: " + sentence("--flowfield-transient-mp4") + "\nRESULT: ERROR\n",
             sentence("--flowfield-transient-mp4") + "\n"},
            {"--flowfield-transient-mp4", {QStringLiteral("--burn-frames"), QStringLiteral("12")}, 2,
             "[burn-video] ERROR: " + sentence("--flowfield-transient-mp4") + "\nRESULT: ERROR\n",
             sentence("--flowfield-transient-mp4") + "\n"},
            // Given both, the launch video is made.
            {"--flowfield-transient-mp4", {QStringLiteral("--burn-frames"), QStringLiteral("12"), QStringLiteral("--launch-video")}, 2,
             "[launch-video] ERROR: " + sentence("--flowfield-transient-mp4") + "\nRESULT: ERROR\n",
             sentence("--flowfield-transient-mp4") + "\n"},
            {"--flowfield-transient-mp4", {}, 2, "RESULT: ERROR (out of memory)\n", sentence("--flowfield-transient-mp4") + "\n"},
            {"--flowfield-vtk-selftest", {}, 2, "RESULT: ERROR (out of memory)\n", sentence("--flowfield-vtk-selftest") + "\n"},
        };
        for (const Case& c : cases) {
            const QStringList arguments = QStringList{QString::fromLatin1(c.option)} + c.arguments;
            SCOPED_TRACE(arguments.join(' ').toStdString());
            // The mode as the table has it, with a run that exhausts memory.
            const CliMode* listed = findCliMode(cliModeTable(), withProgram(arguments));
            ASSERT_NE(listed, nullptr);
            ASSERT_EQ(listed->option, QString::fromLatin1(c.option));
            CliMode mode = *listed;
            mode.run = exhausting;
            const Captured run = runCaptured(mode, arguments);
            EXPECT_EQ(run.code, c.code);
            EXPECT_EQ(run.out, "thrust=15568\n" + c.out);
            EXPECT_EQ(run.err, c.err);
        }
    }
}

// The table in plain data chooses the mode the chain chooses, without memory, for the last resort
// armed before any library has started.
TEST(CliModeTable, ThePlainLookUpChoosesTheChainsMode)
{
    const QStringList lines[] = {
        {},
        {QStringLiteral("--smoke-test"), QStringLiteral("--version")},
        {QStringLiteral("--ui-capture")},
        {QStringLiteral("--ui-capture"), QStringLiteral("--solve")},
        {QStringLiteral("--solve"), QStringLiteral("--ui-capture")},
        {QStringLiteral("--studio-capture"), QStringLiteral("--out"), QStringLiteral("--validate-suite")},
        {QStringLiteral("--Version"), QStringLiteral("--validate-suite")},
        {QStringLiteral("project.json"), QStringLiteral("--flowfield-transient-mp4"), QStringLiteral("--launch-video")},
    };
    for (const QStringList& line : lines) {
        SCOPED_TRACE(line.join(' ').toStdString());
        const QStringList arguments = withProgram(line);
        std::vector<QByteArray> bytes;
        for (const QString& argument : arguments)
            bytes.push_back(argument.toUtf8());
        std::vector<char*> argv;
        for (QByteArray& argument : bytes)
            argv.push_back(argument.data());
        const CliModeEntry* entry = cliModeEntryIn(int(argv.size()), argv.data());
        const CliMode* mode = findCliMode(cliModeTable(), arguments);
        ASSERT_EQ(entry == nullptr, mode == nullptr);
        if (mode) {
            EXPECT_EQ(QString::fromLatin1(entry->option), mode->option);
            EXPECT_EQ(entry->failureForm, mode->failureForm);
        }
    }
}

// The arguments the window does not take are found, with the modes nearest in spelling.
TEST(UnknownOption, FoundAfterWindowOptionsWithTheNearestModes)
{
    struct Case {
        QStringList given;
        const char* unknown;
    };
    const Case cases[] = {
        {{QStringLiteral("--studio-demo")}, ""},
        {{QStringLiteral("--style"), QStringLiteral("fusion"), QStringLiteral("-platform"), QStringLiteral("xcb")}, ""},
        {{QStringLiteral("--style=fusion"), QStringLiteral("--solve=x.json")}, "--solve=x.json"},
        {{QStringLiteral("--platform"), QStringLiteral("--Solve")}, ""},  // the platform's value, however it reads
        // Qt reads its own options with one hyphen or two, the window's own only as written.
        {{QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("-reverse"), QStringLiteral("--studio-demo")}, ""},
        {{QStringLiteral("-platform"), QStringLiteral("-x")}, ""},
        {{QStringLiteral("-studio-demo")}, "-studio-demo"},
        // A word is no option; a bare hyphen or two, and the usual short options, name nothing.
        {{QStringLiteral("project.json"), QStringLiteral("--")}, "--"},
        {{QStringLiteral("-x")}, "-x"},
        {{QStringLiteral("--studio-demo"), QStringLiteral("-h")}, "-h"},
        {{QStringLiteral("-")}, "-"},
        {{QStringLiteral("--ui-capture")}, "--ui-capture"},
        {{QStringLiteral("--versions")}, "--versions"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unknownOptionIn(withProgram(c.given)), QString::fromLatin1(c.unknown)) << c.given.join(' ').toStdString();

    EXPECT_EQ(closestModeOptions(QStringLiteral("--Solve")), QStringList{QStringLiteral("--solve")});
    EXPECT_EQ(closestModeOptions(QStringLiteral("-version")).value(0), QStringLiteral("--version"));
    EXPECT_TRUE(closestModeOptions(QStringLiteral("-h")).isEmpty());
    EXPECT_EQ(closestModeOptions(QStringLiteral("--version=1")).value(0), QStringLiteral("--version"));
    EXPECT_TRUE(closestModeOptions(QStringLiteral("--smoke-tset")).contains(QStringLiteral("--smoke-test")));
    EXPECT_TRUE(closestModeOptions(QStringLiteral("--qqqqqqqqqqqqqqqqqqqq")).isEmpty());
    EXPECT_LE(closestModeOptions(QStringLiteral("--flowfield")).size(), 3);
    EXPECT_EQ(unknownOptionSentence(QStringLiteral("--studio-capture")), QStringLiteral("--studio-capture needs a folder after it."));
}

} // namespace
} // namespace thlm
