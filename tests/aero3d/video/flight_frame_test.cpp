/*
 * Checks what one frame of a flight video holds: its text lines, its picture, its colour range and
 * its camera. The tests alter a synthetic run or a ViewOptions, hand it to the function under test
 * and compare the result with a literal, with a second rendering or with one rectangle of pixels.
 * Several picture tests draw the same frame twice with one argument changed, so that a difference
 * can come only from that argument. The tests share no state and can run in any order.
 */
#include "aero3d/scene_legend.h"
#include "aero3d/video/flight_frame.h"
#include "aero3d/video/flight_video.h"
#include "flowfield/mesh/flowfield_colormaps.h"

#include "video_fixtures.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QTransform>

#include <cmath>

using namespace thlm;
using namespace thlm::aero3d;
using namespace thlm::aero3d::testing;

namespace {

ViewOptions plainView()
{
    ViewOptions v;
    // The three channels differ, so a picture with red and blue exchanged does not pass for the
    // background.
    v.background = QColor(10, 20, 30);
    v.textColor = QColor(250, 250, 250);
    return v;
}

// The comparison is exact and includes alpha: QColor::rgb() is opaque, so a transparent pixel
// fails too. An image of size zero would count as plain, because neither loop runs; a caller that
// expects true has to check the size first.
bool allPixelsAre(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != colour.rgb())
                return false;
    return true;
}

}  // namespace

TEST(Aero3dFlightFrameTexts, FixedTextDropsTheSignOfAZero)
{
    // The sign goes only when the rounded digits are all zero: -0.004 at two decimals rounds to
    // 0.00 and loses it, while -0.006 rounds to -0.01 and keeps it. The -0.0 case has no digits to
    // round and still carries a sign bit.
    const struct {
        double x;
        int decimals;
        const char* text;
    } cases[] = {{-0.004, 2, "0.00"}, {-0.006, 2, "-0.01"}, {-0.4, 0, "0"}, {0.0, 3, "0.000"},
                 {-1.26, 1, "-1.3"},  {12.4, 0, "12"},     {-0.0, 2, "0.00"}, {2.0, 2, "2.00"}};
    for (const auto& c : cases)
        EXPECT_EQ(fixedText(c.x, c.decimals), QString::fromLatin1(c.text)) << c.x << " " << c.decimals;
}

// The columns are separated by five spaces, and two neighbours are joined again with the same
// five.
TEST(Aero3dFlightFrameTexts, PairColumnsKeepsEmptyPartsAndAnOddLastPart)
{
    EXPECT_EQ(pairColumns(QStringLiteral("a     b     c")), (QStringList{QStringLiteral("a     b"), QStringLiteral("c")}));
    EXPECT_EQ(pairColumns(QStringLiteral("a     b     c     d")),
              (QStringList{QStringLiteral("a     b"), QStringLiteral("c     d")}));
    EXPECT_EQ(pairColumns(QStringLiteral("a")), QStringList{QStringLiteral("a")});
    // Ten spaces are two separators with an empty part between them: the parts are "a", "" and
    // "b". The first pair is therefore "a" with five trailing spaces, and "b" is left over as the
    // odd last part.
    EXPECT_EQ(pairColumns(QStringLiteral("a          b")), (QStringList{QStringLiteral("a     "), QStringLiteral("b")}));
}

TEST(Aero3dFlightFrameTexts, LinesOfEachKindOfRun)
{
    FlightRun flight = syntheticRun(RunKind::Flight, 3);
    FlightFrame& f = flight.frames[1];
    // 304.8 m is exactly 1000 ft, which the lines show with the last argument false; with it true
    // the same altitude is rounded to 305 m.
    f.altitudeM = 304.8;
    f.converged = false;
    f.jet.on = true;
    // At three decimals this rounds to zero, so the expected C_m is 0.000 without a minus sign.
    f.cm = -0.0004;
    QStringList lines = flightFrameLines(flight, f, false);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("2.00 s     1000 ft     Mach 2.00     α 0.0°"));
    EXPECT_EQ(lines[1], QStringLiteral("C_N 0.010     C_A 0.280     C_m 0.000     NOT CONVERGED     motor burning"));
    EXPECT_EQ(lines[2], QStringLiteral("3-D inviscid Euler, 2432 cells"));
    EXPECT_EQ(lines[3], QStringLiteral("each frame a steady solution at the instant"));
    EXPECT_EQ(flightFrameMachLine(flight, f, true), QStringLiteral("Mach 2.00     2.00 s     305 m     NOT CONVERGED"));

    FlightRun startUp = syntheticRun(RunKind::StartUp, 2);
    startUp.model = FlowModel::Turbulent;
    // The fixture's run has 8 steps, so 5 relaxed ones give "5 of 8" in the last line.
    startUp.relaxedSteps = 5;
    FlightFrame& s = startUp.frames[1];
    s.converged = false;
    lines = flightFrameLines(startUp, s, true);
    // The body lengths are the elapsed time over bodyTimeS, so the expected text is worked out
    // from the run rather than written as a number. The same 0.5 ms is shown with three decimals
    // here and with two in the Mach line.
    EXPECT_EQ(lines[0], QStringLiteral("0.500 ms     %1 body lengths     Mach 2.00     α 0.0°")
                            .arg(fixedText(0.5e-3 / startUp.bodyTimeS, 2)));
    EXPECT_EQ(lines[1], QStringLiteral("C_N 0.010     C_A 0.280     C_m -0.004     NOT RELAXED"));
    EXPECT_EQ(lines[2], QStringLiteral("3-D Navier-Stokes, Spalart-Allmaras, 2432 cells"));
    EXPECT_EQ(lines[3], QStringLiteral("time-accurate from an impulsive start, 5 of 8 steps relaxed"));
    EXPECT_EQ(flightFrameMachLine(startUp, s, true), QStringLiteral("Mach 2.00     0.50 ms     NOT RELAXED"));
    // With no steps there is no count to report, so the last line ends after naming the solved
    // flow as the start.
    startUp.steps = 0;
    startUp.fromSolvedFlow = true;
    EXPECT_EQ(flightFrameLines(startUp, s, true)[3], QStringLiteral("time-accurate from the solved flow"));

    FlightRun steady = syntheticRun(RunKind::Steady, 1);
    steady.model = FlowModel::Laminar;
    // A run without a mesh must still give its lines; the cell count then reads 0.
    steady.mesh.reset();
    // 4.04 is shown to one decimal, as 4.0, in both the full lines and the Mach line.
    steady.frames[0].alphaDeg = 4.04;
    lines = flightFrameLines(steady, steady.frames[0], true);
    EXPECT_EQ(lines[0], QStringLiteral("Mach 2.00     α 4.0°"));
    EXPECT_EQ(lines[1], QStringLiteral("C_N 0.000     C_A 0.300     C_m -0.004     converged"));
    EXPECT_EQ(lines[2], QStringLiteral("3-D laminar Navier-Stokes, 0 cells"));
    EXPECT_EQ(lines[3], QStringLiteral("one steady solution"));
    EXPECT_EQ(flightFrameMachLine(steady, steady.frames[0], true), QStringLiteral("Mach 2.00     α 4.0°"));
}

TEST(Aero3dFlightFrame, FramesWithoutAPictureArePlainBackground)
{
    FlightRun run = syntheticRun(RunKind::Flight, 2);
    run.frames[1].scene.reset();
    const ViewOptions view = plainView();
    // Frame 1 exists but has lost its scene; -1, 2 and 7 lie outside the two frames. Both cases
    // give a picture of the asked size filled with the background, without texts or a chart
    // although the full overlay is asked for.
    for (int frame : {-1, 1, 2, 7}) {
        const QImage image = renderFlightFrame(run, frame, QSize(96, 64), view, VideoOverlay::Full, true, false);
        ASSERT_EQ(image.size(), QSize(96, 64)) << frame;
        EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_TRUE(allPixelsAre(image, view.background)) << frame;
    }
    // The control: frame 0 still has its scene, so the same call must draw something. Without it
    // the loop above would also pass if nothing were ever drawn.
    EXPECT_FALSE(allPixelsAre(renderFlightFrame(run, 0, QSize(96, 64), view, VideoOverlay::Full, true, false),
                              view.background));
}

// A frame whose picture cannot be had is no frame, never a plain one: null, with or without a scene.
TEST(Aero3dFlightFrame, AFrameThatCannotBeHadIsNull)
{
    FlightRun run = syntheticRun(RunKind::Flight, 2);
    // Frame 0 keeps its scene and frame 1 has none, so the loop covers both the drawing path and
    // the plain background path.
    run.frames[1].scene.reset();
    for (int frame : {0, 1})
        for (VideoOverlay overlay : {VideoOverlay::Full, VideoOverlay::NoOverlay})
            EXPECT_TRUE(renderFlightFrame(run, frame, QSize(70'000'000, 4), plainView(), overlay, true, false).isNull())
                << frame;
    // The same run and frame give a picture at an ordinary size, so the null images above come
    // from the size asked for.
    EXPECT_FALSE(renderFlightFrame(run, 0, QSize(96, 64), plainView(), VideoOverlay::Full, true, false).isNull());
}

TEST(Aero3dFlightFrame, KeptBuffersDrawEveryFrameAsFreshMemoryWould)
{
    // A video worker draws frame after frame in one set of buffers: nothing of the last frame (its
    // polygons, picture, depth, colour range) may show in the next, whatever its size, overlay,
    // view or flow, nor after a frame that drew nothing.
    const FlightRun run = syntheticRun(RunKind::Flight, 3);
    // The copy has its own frames, so resetting a scene in it leaves the one in run for the other
    // steps.
    FlightRun holes = run;
    holes.frames[1].scene.reset();
    ViewOptions turned = plainView();
    turned.yawDeg = 120.0;
    turned.sliceAzimuthDeg = 45.0;
    turned.smoothShown = true;
    ViewOptions fixed = plainView();
    // A fixed colour range after automatic ones would show a range carried over in the buffers.
    fixed.autoRange = false;
    fixed.rangeMin = -0.2;
    fixed.rangeMax = 0.6;
    struct Step {
        const FlightRun* run;
        int frame;
        QSize size;
        ViewOptions view;
        VideoOverlay overlay;
        bool noseUp;
    };
    // The order matters, since each step meets what the one before it left. The size shrinks from
    // 200 x 120 to 96 x 64, stays the same while view and overlay change, and the fourth step has
    // no scene to draw. The fifth is an upright, turned picture, and the last returns to the size
    // of the first with another view.
    const Step steps[] = {
        {&run, 2, QSize(200, 120), plainView(), VideoOverlay::Full, false},
        {&run, 0, QSize(96, 64), turned, VideoOverlay::NoOverlay, false},
        {&run, 1, QSize(96, 64), fixed, VideoOverlay::MachLine, false},
        {&holes, 1, QSize(96, 64), plainView(), VideoOverlay::Full, false},
        {&run, 1, QSize(80, 140), plainView(), VideoOverlay::Full, true},
        {&run, 2, QSize(200, 120), turned, VideoOverlay::Full, false},
    };
    // One set lives through the whole loop; declared inside it, it would be fresh for each step
    // and the test would prove nothing.
    FlightFrameBuffers buffers;
    for (size_t k = 0; k < std::size(steps); ++k) {
        const Step& s = steps[k];
        const QImage kept = renderFlightFrame(*s.run, s.frame, s.size, s.view, s.overlay, true, s.noseUp, buffers);
        // The overload without buffers is the reference, drawn with otherwise identical arguments.
        const QImage fresh = renderFlightFrame(*s.run, s.frame, s.size, s.view, s.overlay, true, s.noseUp);
        EXPECT_TRUE(samePixels(kept, fresh)) << "step " << k;
    }
}

TEST(Aero3dFlightFrame, OnlyATallNoseUpPictureIsTurned)
{
    const FlightRun run = syntheticRun(RunKind::Steady, 1);
    const ViewOptions view = plainView();
    // The wide size is the tall one with its sides exchanged, so a quarter turn maps one onto the
    // other pixel for pixel, with no scaling in between.
    const QImage wide = renderFlightFrame(run, 0, QSize(180, 120), view, VideoOverlay::NoOverlay, true, false);
    const QImage tall = renderFlightFrame(run, 0, QSize(120, 180), view, VideoOverlay::NoOverlay, true, true);
    ASSERT_EQ(tall.size(), QSize(120, 180));
    // The tall picture is the wide one turned a quarter clockwise: its left (the nose) goes to the top.
    EXPECT_TRUE(samePixels(tall, wide.transformed(QTransform().rotate(90.0), Qt::SmoothTransformation)));
    // An upright request with noseUp off, and a wide one with it on, are drawn as asked.
    const QImage upright = renderFlightFrame(run, 0, QSize(120, 180), view, VideoOverlay::NoOverlay, true, false);
    // Both have the size 120 x 180, so the difference lies in noseUp alone: without it the scene
    // is laid out in the upright picture and not turned.
    EXPECT_FALSE(samePixels(upright, tall));
    EXPECT_TRUE(samePixels(renderFlightFrame(run, 0, QSize(180, 120), view, VideoOverlay::NoOverlay, true, true), wide));
    // The picture is the scene drawn at twice the size, without its colour scale, and scaled down.
    ViewOptions bare = view;
    bare.legendShown = false;
    // 360 x 240 is twice 180 x 120 in both directions. The comparison is exact, so the scaling
    // here has to use the same smooth filter as the frame's own.
    const QImage twice = run.frames[0].scene->render(QSize(360, 240), bare, nullptr, nullptr, nullptr, nullptr, 1);
    EXPECT_TRUE(samePixels(wide, twice.scaled(QSize(180, 120), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

TEST(Aero3dFlightFrame, OverlaysWriteTheirTextsAndChartsWhereTheyBelong)
{
    ViewOptions view = plainView();
    // The colour scale is off, so that any difference between two overlays comes from their texts
    // and charts.
    view.legendShown = false;
    const QSize size(960, 540);  // s = 0.5: margin 18, chart 180 x 85 above the bottom-right margin
    const QRect topLeft(18, 18, 200, 30);
    // The left edge is 960 - 18 - 180 = 762 and the top 540 - 18 - 110 = 412. The height of 110 is
    // the chart's 85 and 25 pixels above it.
    const QRect chart(960 - 18 - 180, 540 - 18 - 110, 180, 110);
    const FlightRun startUp = syntheticRun(RunKind::StartUp, 3);
    const QImage bare = renderFlightFrame(startUp, 1, size, view, VideoOverlay::NoOverlay, true, false);
    const QImage line = renderFlightFrame(startUp, 1, size, view, VideoOverlay::MachLine, true, false);
    const QImage full = renderFlightFrame(startUp, 1, size, view, VideoOverlay::Full, true, false);
    EXPECT_TRUE(differIn(bare, line, topLeft));
    EXPECT_TRUE(differIn(bare, full, topLeft));
    // The Mach line leaves the corner of the chart untouched; only the full overlay draws there.
    EXPECT_FALSE(differIn(bare, line, chart));
    EXPECT_TRUE(differIn(bare, full, chart));

    // A start-up of one frame, and a flight whose trajectory has one sample, draw no chart.
    const FlightRun single = syntheticRun(RunKind::StartUp, 1);
    EXPECT_FALSE(differIn(renderFlightFrame(single, 0, size, view, VideoOverlay::NoOverlay, true, false),
                          renderFlightFrame(single, 0, size, view, VideoOverlay::Full, true, false), chart));
    FlightRun flight = syntheticRun(RunKind::Flight, 3);
    // Five pixels taller than the rectangle of the start-up chart, so its top is at 407.
    const QRect altitude(960 - 18 - 180, 540 - 18 - 115, 180, 115);
    const QImage flightBare = renderFlightFrame(flight, 2, size, view, VideoOverlay::NoOverlay, true, false);
    EXPECT_TRUE(differIn(flightBare, renderFlightFrame(flight, 2, size, view, VideoOverlay::Full, true, false), altitude));
    // One sample makes no curve. The bare picture from before the cut can still be compared with,
    // since it was drawn without an overlay.
    flight.flightTimeS.resize(1);
    EXPECT_FALSE(differIn(flightBare, renderFlightFrame(flight, 2, size, view, VideoOverlay::Full, true, false), altitude));
}

TEST(Aero3dFlightFrame, TallPictureDrawsItsOwnColourScale)
{
    const FlightRun run = syntheticRun(RunKind::Steady, 1);
    ViewOptions view = plainView();
    // The range is fixed, so that both pictures are coloured alike and differ in the scale alone.
    view.autoRange = false;
    view.rangeMin = -0.5;
    view.rangeMax = 0.5;
    const QSize size(540, 960);  // s = 0.5
    const QImage withScale = renderFlightFrame(run, 0, size, view, VideoOverlay::Full, true, true);
    view.legendShown = false;
    const QImage without = renderFlightFrame(run, 0, size, view, VideoOverlay::Full, true, true);
    QFont font;
    // At s = 0.5 the 15 s are 7.5 pixels, so the lower limit of 10 holds.
    font.setPixelSize(10);  // max(10, 15 s)
    const double h = QFontMetricsF(font).height();
    const double s = 0.5;
    // With s = 0.5 this is 960 - 10 - h - 1 - 6 = 943 - h. The font height is measured, not
    // assumed, because it depends on the machine's fonts.
    const double barTop = 960 - 20 * s - h - 2 * s - 12 * s;
    // The bar starts at x = 20 s with the palette's first colour and ends 180 px on with its last.
    const QRgb first = static_cast<QRgb>(flowfieldColormapSampleRgb(view.palette, 0.0, false));
    const QRgb last = static_cast<QRgb>(flowfieldColormapSampleRgb(view.palette, 1.0, false));
    // The bar runs from x = 10 up to, but not including, 190. The samples at 11 and 189 lie just
    // inside its ends, and 3 s = 1.5 pixels below its top edge. They are not exactly at the
    // palette's ends, hence the tolerance of 8.
    const QRgb left = withScale.pixel(11, static_cast<int>(barTop + 3 * s));
    const QRgb right = withScale.pixel(10 + 179, static_cast<int>(barTop + 3 * s));
    EXPECT_NEAR(qRed(left), qRed(first), 8);
    EXPECT_NEAR(qGreen(left), qGreen(first), 8);
    EXPECT_NEAR(qBlue(left), qBlue(first), 8);
    EXPECT_NEAR(qRed(right), qRed(last), 8);
    EXPECT_NEAR(qBlue(right), qBlue(last), 8);
    // The rectangle reaches from one text height above the bar's top to two below it, so it takes
    // in the bar and the text beside it.
    EXPECT_TRUE(differIn(withScale, without, QRect(10, static_cast<int>(barTop - h), 180, static_cast<int>(3 * h))));
}

TEST(Aero3dFlightFrame, RunRangeIsTheUnionOfTheKeptPictures)
{
    FlightRun run = syntheticRun(RunKind::Flight, 3);
    ViewOptions view = plainView();
    double low = 0.0, high = 0.0;
    ASSERT_TRUE(flightRunRange(run, view, low, high));
    double lo0, hi0, lo2, hi2;
    ASSERT_TRUE(run.frames[0].scene->valueRange(view, lo0, hi0));
    ASSERT_TRUE(run.frames[2].scene->valueRange(view, lo2, hi2));
    // The pressure wave grows with the frame, so the last frame spans the most.
    EXPECT_LT(lo2, lo0);
    EXPECT_EQ(low, std::min(lo0, lo2));
    EXPECT_EQ(high, std::max(hi0, hi2));
    // A fixed range is handed back as it stands, whatever the pictures contain.
    view.autoRange = false;
    view.rangeMin = -3.0;
    view.rangeMax = 4.0;
    ASSERT_TRUE(flightRunRange(run, view, low, high));
    EXPECT_EQ(low, -3.0);
    EXPECT_EQ(high, 4.0);
    for (FlightFrame& f : run.frames)
        f.scene.reset();
    // The values are marks: a refusal must leave both untouched. The view still has its fixed
    // range here, so a run without any picture is refused even when no picture would be needed to
    // know the range.
    low = 7.0;
    high = 8.0;
    EXPECT_FALSE(flightRunRange(run, view, low, high));
    EXPECT_EQ(low, 7.0);
    EXPECT_EQ(high, 8.0);
}

TEST(Aero3dFlightFrame, VideoViewEasesTheCameraBetweenItsEnds)
{
    // The start camera comes from the view and the end camera from the settings. The azimuths 350
    // and 10 lie on either side of the full circle, which tells plain interpolation from the short
    // way round.
    FlightVideoSettings settings;
    settings.movingCamera = true;
    settings.endCamera.yawDeg = 10.0;
    settings.endCamera.pitchDeg = -20.0;
    settings.endCamera.distance = 0.7;
    settings.endCamera.target = 0.3;
    ViewOptions view;
    view.yawDeg = 350.0;
    view.pitchDeg = 18.1;
    view.distance = 1.45;
    view.target = 0.55;
    // Of 7 frames the last has index 6, so the ends are at 0 and 1 exactly. EXPECT_EQ asks for the
    // camera values to the last bit there.
    const ViewOptions first = videoViewAt(settings, view, 0, 7);
    const ViewOptions last = videoViewAt(settings, view, 6, 7);
    EXPECT_EQ(first.yawDeg, 350.0);
    EXPECT_EQ(first.pitchDeg, 18.1);
    EXPECT_EQ(first.distance, 1.45);
    EXPECT_EQ(last.yawDeg, 10.0);
    EXPECT_EQ(last.pitchDeg, -20.0);
    EXPECT_EQ(last.distance, 0.7);
    EXPECT_EQ(last.target, 0.3);
    // Half way the smoothstep is one half; the azimuth is a plain number, not wrapped round 360°.
    const ViewOptions middle = videoViewAt(settings, view, 3, 7);
    // Frame 3 of 7 is at 3 / 6 = 0.5, so the azimuth is (350 + 10) / 2 = 180 and the target (0.55
    // + 0.3) / 2 = 0.425.
    EXPECT_DOUBLE_EQ(middle.yawDeg, 180.0);
    EXPECT_DOUBLE_EQ(middle.target, 0.425);
    // A quarter of the way the smoothstep is 0.15625.
    EXPECT_DOUBLE_EQ(videoViewAt(settings, view, 1, 5).distance, 1.45 + (0.7 - 1.45) * 0.15625);
    // Past the end it holds the end camera; one frame or a fixed camera leaves the view as it is.
    EXPECT_EQ(videoViewAt(settings, view, 9, 7).yawDeg, 10.0);
    // With one frame the position would be 0 / 0, so this case has to keep the start camera.
    EXPECT_EQ(videoViewAt(settings, view, 0, 1).yawDeg, 350.0);
    settings.movingCamera = false;
    EXPECT_EQ(videoViewAt(settings, view, 6, 7).yawDeg, 350.0);
}
