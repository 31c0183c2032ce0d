/*
 * Checks the texts of the run strip, a five-label summary of engine, mesh, backend, readiness and
 * solver state. One function turns a FlowfieldRunStripInputs into five HTML strings plus a
 * tooltip, and a second one puts them on the labels. Most tests therefore need no widget: they
 * change a few input fields and look for exact fragments, colours included. The state-line test
 * keeps one input object and adds conditions step by step, so its order matters.
 */
#include "pages/flowfield_status/run_strip.h"
#include "pages/flowfield_status/setup_checks.h"
#include "flowfield/euler/metal_device_info.h"
#include "tests/pages/flowfield_status/status_card_fixtures.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLocale>

namespace thlm {
namespace {

// Baseline with no result, setup or strategy set. Each test takes its own copy and changes just
// the fields it is about.
FlowfieldRunStripInputs inputs()
{
    FlowfieldRunStripInputs in;
    in.engineName = QStringLiteral("LOX/RP-1 <demo> & co");
    in.chamberPressurePa = 0.841e6;
    in.expansionRatio = 45.6;
    in.meshSettings.axialCells = 60;
    in.meshSettings.radialCells = 16;
    return in;
}

TEST(FlowfieldRunStrip, EngineLineEscapesTextsAndRoundsTheExpansionRatio)
{
    FlowfieldRunStripInputs in = inputs();
    const FlowfieldRunStripTexts t = flowfieldRunStripTexts(in);
    // The name holds all three characters that HTML would misread, so they must arrive as
    // entities, while the <b> tags around it are the strip's own.
    EXPECT_TRUE(t.engine.startsWith(QStringLiteral("Engine: <b>LOX/RP-1 &lt;demo&gt; &amp; co</b> · Pc <b>")));
    EXPECT_TRUE(t.engine.contains(QString::fromUtf8("ε <b>45.6</b> · nozzle-only · preset <b>—</b>")));
    in.hasStrategyCombo = true;
    in.strategy = QStringLiteral("Preview <solve>");
    in.meshSettings.includePlume = true;
    EXPECT_TRUE(flowfieldRunStripTexts(in).engine.contains(QString::fromUtf8("plume/farfield · preset <b>Preview &lt;solve&gt;</b>")));
    // Zero pressure is shown as a dash instead of as a real 0 reading.
    in.chamberPressurePa = 0.0;  // a motor not solved yet
    EXPECT_TRUE(flowfieldRunStripTexts(in).engine.contains(QString::fromUtf8("· Pc <b>—</b> ·")));
    // Below 100 the ratio keeps one decimal, so 99.94 gives 99.9 and 8.03 gives 8.0 with its zero.
    // From 100 on it is a whole number, so 250.6 gives 251.
    EXPECT_EQ(runStripExpansionRatioText(99.94), QStringLiteral("99.9"));
    EXPECT_EQ(runStripExpansionRatioText(100.0), QStringLiteral("100"));
    EXPECT_EQ(runStripExpansionRatioText(250.6), QStringLiteral("251"));
    EXPECT_EQ(runStripExpansionRatioText(8.03), QStringLiteral("8.0"));
}

// The strip says the large-solve preflight's readiness; the page's setup screens change it only
// where they block the run, which is then never shown as a green "Ready", and the tooltip says why.
TEST(FlowfieldRunStrip, PreflightSaysItsOwnReadinessUnlessTheSetupBlocks)
{
    FlowfieldRunStripInputs in = inputs();
    // Reference output without any setup. It is asserted to be Ready, because the cases below
    // compare their tooltips with it and a block must visibly change it.
    const FlowfieldRunStripTexts alone = flowfieldRunStripTexts(in);
    ASSERT_TRUE(alone.readiness.contains(QLatin1String("color:#1d7a46;'>Preflight: Ready<"))) << alone.readiness.toStdString();
    FlowfieldSetupChecks warns;
    warns.warnings = {QStringLiteral("Plume domain check: Ready with warnings.")};
    warns.verdict = QStringLiteral("Ready with warnings");
    // Copied from warns, so this setup carries a warning as well as a block. The expected tooltip
    // ends with the block's text alone, which shows that the warning is not added.
    FlowfieldSetupChecks blocks = warns;
    blocks.blocks = {QStringLiteral("No quasi-1D field.")};
    blocks.verdict = QStringLiteral("Blocked");
    const struct {
        const FlowfieldSetupChecks* setup;
        const char* readiness;
        const char* toolTipEnd;  // nullptr: the preflight's own tooltip
    } cases[] = {
        {nullptr, "<span style='color:#1d7a46;'>Preflight: Ready</span>", nullptr},
        {&warns, "<span style='color:#1d7a46;'>Preflight: Ready</span>", nullptr},
        {&blocks, "<span style='color:#9b1c1c;'>Preflight: Blocked</span>", "\nNo quasi-1D field."},
    };
    for (const auto& c : cases) {
        in.setup = c.setup;
        const FlowfieldRunStripTexts t = flowfieldRunStripTexts(in);
        EXPECT_EQ(t.readiness, QString::fromUtf8(c.readiness));
        if (c.toolTipEnd)
            EXPECT_EQ(t.readinessToolTip, alone.readinessToolTip + QString::fromUtf8(c.toolTipEnd));
        else
            EXPECT_EQ(t.readinessToolTip, alone.readinessToolTip);
    }
}

TEST(FlowfieldRunStrip, SavedFramesFallBackTo200)
{
    // Empty, zero, negative and non-numeric texts fall back, and so do numbers too big for an int.
    // 4294967296 is 2^32, which would become 0 if cut to 32 bits, and 2147483648 is one above the
    // largest int.
    for (const char* text : {"", "0", "-4", "ten", "4294967296", "2147483648"})
        EXPECT_EQ(runStripSavedFrames(true, QString::fromLatin1(text)), 200) << text;
    // With the first argument false, even a valid 50 is ignored.
    EXPECT_EQ(runStripSavedFrames(false, QStringLiteral("50")), 200);
    EXPECT_EQ(runStripSavedFrames(true, QStringLiteral("50")), 50);
    EXPECT_EQ(runStripSavedFrames(true, QStringLiteral("2147483647")), 2147483647);
}

TEST(FlowfieldRunStrip, MeshLineGroupsDigitsTheSameUnderEveryLocale)
{
    FlowfieldRunStripInputs in = inputs();
    in.meshSettings.axialCells = 1200;
    in.meshSettings.radialCells = 320;
    // A default-constructed QLocale takes the current default, so this saves it. The default is
    // global to the process and is put back before the expectation, so later tests do not run
    // under the German one.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString german = flowfieldRunStripTexts(in).mesh;
    QLocale::setDefault(before);
    // 1200 × 320 = 384,000. German grouping would write 384.000, so the comma shows that the line
    // does not follow the default locale.
    EXPECT_TRUE(german.startsWith(QStringLiteral("Mesh: <b>384,000</b> cells (1200 × 320)")));
}

// A working set is held against a device's budget: without a device the line says there is none
// and shows no figures.
TEST(FlowfieldRunStrip, MeshLineNamesTheGpuWorkingSetOnlyWithADevice)
{
    const QString mesh = flowfieldRunStripTexts(inputs()).mesh;
    // The outcome depends on the machine running the test, so the expected text is chosen by the
    // same device query.
    if (flowfieldMetalBackendInfo().available) {
        EXPECT_TRUE(mesh.contains(QStringLiteral("est. GPU working set <b>"))) << mesh.toStdString();
        EXPECT_TRUE(mesh.endsWith(QLatin1String(" MB</b>"))) << mesh.toStdString();
    } else {
        EXPECT_TRUE(mesh.endsWith(QStringLiteral(" · no GPU device"))) << mesh.toStdString();
        EXPECT_FALSE(mesh.contains(QLatin1String("MB"))) << mesh.toStdString();
    }
}

TEST(FlowfieldRunStrip, StateLineTakesTheFirstRuleThatApplies)
{
    FlowfieldRunStripInputs in = inputs();
    EXPECT_TRUE(flowfieldRunStripTexts(in).state.contains(QLatin1String("color:#6e6e73;'>No solve yet")));

    const EulerSolverResult good = [] {
        EulerSolverResult r = test::goodResult();
        r.resultState = QStringLiteral("Converged steady solution");
        r.backendUsed = EulerExecutionBackend::ParallelCpu;
        return r;
    }();
    // The inputs hold a pointer, not a copy, so each result assigned here has to outlive the calls
    // that read it.
    in.steady = &good;
    FlowfieldRunStripTexts t = flowfieldRunStripTexts(in);
    EXPECT_TRUE(t.state.contains(QLatin1String("color:#1d7a46;'>Converged steady solution")));
    EXPECT_TRUE(t.backend.contains(QLatin1String("last solve used <b>Parallel CPU (multi-thread)</b>")));
    // A settled march the solver itself finds unusable (here an outlet-backflow plume) is amber.
    EulerSolverResult backflow = good;
    // The text still begins with "Converged", so a colour picked from that word alone would fail
    // here.
    backflow.resultState = QString::fromUtf8("Converged — invalid regime (outlet backflow)");
    backflow.plumeOutletBackflow = true;
    backflow.engineeringUsable = false;
    in.steady = &backflow;
    EXPECT_TRUE(flowfieldRunStripTexts(in).state.contains(QString::fromUtf8("color:#9a6700;'>Converged — invalid regime")));
    // Converged is green whatever the residual quality: the quality is the cards' to grade.
    EulerSolverResult marginal = good;
    marginal.residualQuality = QStringLiteral("marginal for fine plume/density-gradient interpretation");
    in.steady = &marginal;
    EXPECT_TRUE(flowfieldRunStripTexts(in).state.contains(QLatin1String("color:#1d7a46;'>Converged steady solution")));
    in.steady = &good;
    // The result is the converged one again, and staleness now outranks it.
    in.stale = true;
    EXPECT_TRUE(flowfieldRunStripTexts(in).state.contains(QString::fromUtf8("color:#9a6700;'>STALE — inputs changed")));
    // The stale flag is still set, so this also shows that a running solve comes before staleness.
    // The backend line goes on naming the last solve.
    in.solveRunning = true;
    t = flowfieldRunStripTexts(in);
    EXPECT_TRUE(t.state.contains(QString::fromUtf8("color:#1f6feb;'>Solver running…")));
    EXPECT_TRUE(t.backend.contains(QLatin1String("Parallel CPU")));
    in.solveRunning = false;

    TransientSolveResult run;
    run.frames.resize(40);
    run.savedFrameCount = 40;
    run.finalPhysicalTimeS = 0.0125;
    in.transientResult = &run;
    // The steady result and the stale flag are both still in place, so the transient line must win
    // over them. 0.0125 s is printed with two decimals as 1.25e-02.
    in.playbackActive = true;
    EXPECT_TRUE(flowfieldRunStripTexts(in).state.contains(QLatin1String("color:#1d7a46;'>Transient: 40 frames to t = 1.25e-02 s")));
    // The 40 frames remain, yet a diverged run reports its first bad step instead of the frame
    // count.
    run.diverged = true;
    run.firstBadStep = 17;
    EXPECT_TRUE(flowfieldRunStripTexts(in).state.contains(QString::fromUtf8("Transient FAILED at step 17 — see diagnostics")));
    // Diverged stays true, so blocked is tested ahead of it. Playback is switched off as well,
    // which shows that a blocked run is reported without it.
    run.blockedBeforeLaunch = true;
    in.playbackActive = false;
    EXPECT_TRUE(flowfieldRunStripTexts(in).state.contains(QString::fromUtf8("color:#9b1c1c;'>Transient BLOCKED")));
}

TEST(FlowfieldRunStrip, LabelsChangeOnlyWhenAllFiveExist)
{
    QLabel engine, mesh, backend, readiness, state;
    engine.setText(QStringLiteral("before"));
    const FlowfieldRunStripTexts t = flowfieldRunStripTexts(inputs());
    // One missing label is enough to leave the other four untouched, so the strip never shows a
    // mix of old and new texts.
    showFlowfieldRunStrip({&engine, &mesh, &backend, &readiness, nullptr}, t);
    EXPECT_EQ(engine.text(), QStringLiteral("before"));
    EXPECT_TRUE(readiness.toolTip().isEmpty());
    showFlowfieldRunStrip({&engine, &mesh, &backend, &readiness, &state}, t);
    EXPECT_EQ(engine.text(), t.engine);
    EXPECT_EQ(state.text(), t.state);
    EXPECT_EQ(readiness.toolTip(), t.readinessToolTip);
    EXPECT_TRUE(t.readiness.startsWith(QLatin1String("<span style='color:#")));
    EXPECT_TRUE(t.readiness.contains(QLatin1String("Preflight: ")));
}

}  // namespace
}  // namespace thlm
