/*
 * Checks two groups of HTML builders by looking for exact fragments in the strings they return:
 * the small list, row and box pieces, and the transient result box. The piece tests pass counts,
 * caps and texts that hold markup. The result box tests start from run(), which fills a result
 * with a chosen number of frames. One of them then changes that result and renders it again to
 * reach rows the first render left out.
 */
#include "pages/flowfield_status/transient_result_box.h"
#include "pages/flowfield_status/verification_html.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

QStringList items(int n)
{
    QStringList list;
    for (int i = 1; i <= n; ++i)
        list << QStringLiteral("item %1").arg(i);
    return list;
}

TEST(FlowfieldVerificationHtml, ListCapsWithATailCount)
{
    struct Case {
        int count;
        int cap;
        int shown;
        const char* tail;
    };
    // Nine items with a cap of 4 show 4 and leave 9 - 4 = 5 for the tail. A cap of 0 or below
    // means no limit, and a list exactly as long as its cap gets no tail.
    const Case cases[] = {{9, 4, 4, "<li>5 more item(s) in solver details.</li>"}, {9, 0, 9, nullptr}, {9, -1, 9, nullptr},
                          {4, 4, 4, nullptr},  {8, 6, 6, "<li>2 more item(s) in solver details.</li>"}, {0, 3, 0, nullptr}};
    for (const Case& c : cases) {
        const QString html = verificationListHtml(items(c.count), c.cap);
        // The tail is an li element too, so 9 items capped at 4 give five li tags.
        const int tails = c.tail ? 1 : 0;
        EXPECT_EQ(html.count(QLatin1String("<li>")), c.shown + tails) << c.count << " " << c.cap;
        if (c.tail)
            EXPECT_TRUE(html.contains(QLatin1String(c.tail)));
        else
            EXPECT_FALSE(html.contains(QLatin1String("more item(s)")));
        EXPECT_TRUE(html.startsWith(QLatin1String("<ul style='margin:2px 0 4px 18px;'>")));
        EXPECT_TRUE(html.endsWith(QLatin1String("</ul>")));
    }
}

TEST(FlowfieldVerificationHtml, RowAndBoxEscapeTheirTexts)
{
    // The %1 in the label has to come out as plain text; chained QString::arg calls would take it
    // for a placeholder and put the value there.
    EXPECT_EQ(verificationRowHtml(QStringLiteral("%1 <b>&"), QStringLiteral("50%")),
              QStringLiteral("<tr><td style='color:#6e6e73;padding:2px 12px 2px 0;'>%1 &lt;b&gt;&amp;</td><td style='padding:2px "
                             "0;'><b>50%</b></td></tr>"));
    // The title is escaped, but the body goes in as ready HTML, so its p tags stay and its %2 must
    // survive.
    const QString box = verificationBoxHtml(QStringLiteral("#b3261e"), QStringLiteral("A & B"), QStringLiteral("<p>%2</p>"));
    EXPECT_TRUE(box.contains(QLatin1String("border:1px solid #b3261e")));
    EXPECT_TRUE(box.contains(QLatin1String("color:#b3261e;'><b>A &amp; B</b></p><p>%2</p></div>")));
    EXPECT_TRUE(verificationListHtml({QStringLiteral("%1 <b>&")}, 0).contains(QLatin1String("<li>%1 &lt;b&gt;&amp;</li>")));
}

TransientSolveResult run(int frames)
{
    TransientSolveResult r;
    for (int i = 0; i < frames; ++i) {
        TransientFrame f;
        f.physicalStep = 10 * i;
        // Time and step grow with the index: frame 9 is step 90 at 9e-5 s.
        f.physicalTimeS = 1e-5 * i;
        r.frames.push_back(f);
    }
    r.savedFrameCount = frames;
    r.initialConditionLabel = QStringLiteral("Cold start");
    r.initialConditionKey = QStringLiteral("cold_start_ambient");
    r.timeStepMode = TransientTimeStepMode::CflLimited;
    r.targetCfl = 0.5;
    r.minDtUsedS = 1e-7;
    r.maxDtUsedS = 2e-7;
    return r;
}

TEST(FlowfieldTransientResultBox, DisplayedFrameIsClampedIntoTheSavedFrames)
{
    const TransientSolveResult r = run(10);
    // Index 14 is pulled back to 9, the last of ten, and shown counting from one; -3 becomes 0.
    EXPECT_TRUE(transientResultBoxHtml(r, 14, {}).contains(QLatin1String("<b>10 / 10, t = 9.0000e-05 s, step 90</b>")));
    EXPECT_TRUE(transientResultBoxHtml(r, -3, {}).contains(QLatin1String("<b>1 / 10, t = 0.0000e+00 s, step 0</b>")));
    EXPECT_TRUE(transientResultBoxHtml(TransientSolveResult(), 0, {}).isEmpty());
}

TEST(FlowfieldTransientResultBox, RowsAndOptionalRows)
{
    TransientSolveResult r = run(3);
    const QString html = transientResultBoxHtml(r, 0, {4, 2, 3});
    EXPECT_TRUE(html.contains(QLatin1String("CFL-limited target 0.500; min/max dt used 1.000e-07 / 2.000e-07 s")));
    EXPECT_TRUE(html.contains(QLatin1String("transient playback active")));
    EXPECT_TRUE(html.contains(QLatin1String("4 hit(s), 2 build(s), 3 cached frame-field pair(s)")));
    for (const char* absent : {"IC status", "Execution note", "GPU verification", "Storage note", "Warnings", "Boundary heuristic"})
        EXPECT_FALSE(html.contains(QLatin1String(absent))) << absent;

    r.diverged = true;
    r.backendRequested = EulerExecutionBackend::MetalGpu;
    // With this name empty, the expected "Metal GPU" has to come from backendRequested.
    r.backend.requestedName.clear();
    r.backend.actual = QStringLiteral("Serial CPU");
    for (int i = 0; i < 12; ++i)
        r.warnings.push_back(QStringLiteral("warning <%1>").arg(i));
    const QString diverged = transientResultBoxHtml(r, 0, {});
    EXPECT_TRUE(diverged.contains(QLatin1String("<b>diverged</b>")));
    EXPECT_TRUE(diverged.contains(QLatin1String("requested Metal GPU / actual Serial CPU")));
    // Counting the escaped form checks two things at once: all 12 warnings are listed without a
    // cap, and their angle brackets are escaped.
    EXPECT_EQ(diverged.count(QLatin1String("<li>warning &lt;")), 12);
}

}  // namespace
}  // namespace thlm
