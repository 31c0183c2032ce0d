/*
 * Renders motor and port sections into transparent images and checks the resulting pixels, so the
 * drawing code is tested without stored reference pictures. Small factories build a valid grain
 * segment and a motor around it, and each test spoils or changes a few fields before rendering.
 * Results are judged by counting pixels in the burning colour, by the bounding box of what was
 * drawn, by probing single pixels, or by comparing two renders for equality. The last test
 * converts hybrid inputs to the same motor structure and draws that.
 */
#include "motors/files/motor_section_drawing.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace thlm {
namespace {

QImage render(const SolidMotorInputs& motor, const MotorSectionStyle& style = {}, QSize size = {800, 300})
{
    // The fill matters because a new QImage holds uninitialised memory, and the tests treat any
    // pixel with non-zero alpha as drawn.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawMotorSection(painter, QRectF(QPointF(0, 0), size), motor, style);
    return image;
}

QImage renderPort(const SolidGrainSegment& segment, int fronts = 7)
{
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawPortSection(painter, QRectF(0, 0, 300, 300), segment, MotorSectionStyle{}, fronts);
    return image;
}

// Matches a nearly opaque orange by channel ranges instead of one exact value, so slightly blended
// pixels still count. The ranges must keep excluding the other colours of the default style, or
// the tests that expect a count of zero fail.
bool isBurning(QRgb p)
{
    return qAlpha(p) > 200 && qRed(p) > 170 && qGreen(p) > 50 && qGreen(p) < 120 && qBlue(p) < 50;
}

int countPixels(const QImage& image, bool (*test)(QRgb))
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += test(image.pixel(x, y)) ? 1 : 0;
    return n;
}

// Uniting with a null QRect gives the other rectangle, so the first drawn pixel starts the box and
// a blank image returns an empty one. QRect::right() is the last drawn column itself, not one past
// it.
QRect drawnBounds(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                box |= QRect(x, y, 1, 1);
    return box;
}

SolidGrainSegment bates(int count = 1)
{
    SolidGrainSegment s;
    s.outerDiameterM = 0.083;
    s.coreDiameterM = 0.03;
    s.lengthM = 0.12;
    s.count = count;
    return s;
}

// An expansion ratio of 8 gives the motor a nozzle; tests that want the closed aft end set the
// ratio to 1.
SolidMotorInputs motorWith(const SolidGrainSegment& s)
{
    SolidMotorInputs m;
    m.segments = {s};
    m.throatDiameterM = 0.02;
    m.expansionRatio = 8.0;
    return m;
}

// Runs once with no segments and once with three that cannot be drawn: zero length, a core as wide
// as the grain, and a one-point star. Both must give just the hint, a low box centred on (400,
// 150) in the 800 by 300 image, with no burning colour.
TEST(MotorSectionDrawing, EmptySectionShowsCentredHint)
{
    SolidGrainSegment zeroLength = bates();
    zeroLength.lengthM = 0.0;
    SolidGrainSegment wideCore = bates();
    wideCore.coreDiameterM = wideCore.outerDiameterM;
    SolidGrainSegment badStar = bates();
    badStar.port = SolidPortKind::Star;
    badStar.portPoints = 1;
    for (const QList<SolidGrainSegment>& segments :
         {QList<SolidGrainSegment>{}, QList<SolidGrainSegment>{zeroLength, wideCore, badStar}}) {
        SolidMotorInputs m;
        m.segments = segments;
        const QImage image = render(m);
        const QRect box = drawnBounds(image);
        ASSERT_FALSE(box.isEmpty());
        EXPECT_NEAR(box.center().x(), 400, 4);
        EXPECT_NEAR(box.center().y(), 150, 4);
        EXPECT_LT(box.width(), 600);
        EXPECT_LT(box.height(), 40);
        EXPECT_EQ(countPixels(image, isBurning), 0);
    }
}

TEST(MotorSectionDrawing, MotorWithNozzleAndPainterStateKept)
{
    QImage image(800, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The pen and the render hint are set to unusual values first, so that any the drawing leaves
    // behind would show in the checks after the call.
    painter.setPen(QPen(Qt::green, 7));
    painter.setRenderHint(QPainter::Antialiasing, false);
    drawMotorSection(painter, QRectF(0, 0, 800, 300), motorWith(bates(2)), MotorSectionStyle{});
    EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
    EXPECT_EQ(painter.pen().widthF(), 7.0);
    EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
    painter.end();
    EXPECT_GT(countPixels(image, isBurning), 500);
    // The nozzle cone reaches towards the right margin; without a nozzle the aft closure ends it.
    SolidMotorInputs closed = motorWith(bates(2));
    closed.expansionRatio = 1.0;
    // Subtracting 1 from the closed motor's last column lets the check pass when both drawings end
    // in the same column.
    EXPECT_GT(drawnBounds(image).right(), drawnBounds(render(closed, MotorSectionStyle{.showLegend = false})).right() - 1);
    // Rendered with the legend on, as the first image was, so the legend's presence cannot be what
    // makes the two differ.
    const QImage noNozzle = render(closed);
    EXPECT_NE(noNozzle, image);
}

TEST(MotorSectionDrawing, LegendTextFitsTheWidth)
{
    // Height 260 gives a unit of one pixel: the legend band is the bottom 22 rows.
    auto legendReach = [](int width) {
        const QImage image = render(motorWith(bates()), MotorSectionStyle{}, {width, 260});
        int right = 0;
        for (int y = 238; y < 260; ++y)
            for (int x = 0; x < width; ++x)
                if (qAlpha(image.pixel(x, y)) > 0)
                    right = std::max(right, x);
        // The left edge is 4% of the width, cut to a whole pixel: 80 for a width of 2000 and 16
        // for 420. Taking it off makes the two reaches comparable.
        return right - int(0.04 * width);  // from the legend's left edge
    };
    const int wide = legendReach(2000);
    const int narrow = legendReach(420);
    EXPECT_GT(wide, 168 + 300);  // the long text about the throat rounding
    EXPECT_LT(narrow, wide - 150);
    EXPECT_GT(narrow, 168 + 40);  // still a text after the inert sample
}

TEST(MotorSectionDrawing, OutOfRangeAnglesDrawTheDefaultCones)
{
    const MotorSectionStyle plain{.showLegend = false};
    SolidMotorInputs standard = motorWith(bates());
    standard.convergingAngleDeg = 45.0;
    standard.nozzleHalfAngleDeg = 15.0;
    const QImage reference = render(standard, plain);
    // Each pair puts one angle out of range and keeps the other at its default, so a failure
    // points to one rule. Both ends are covered: 90 and 4 for the converging angle, 0 and 60 for
    // the half angle.
    for (const auto& [converging, half] : {std::pair{90.0, 15.0}, std::pair{4.0, 15.0}, std::pair{45.0, 0.0},
                                           std::pair{45.0, 60.0}}) {
        SolidMotorInputs m = standard;
        m.convergingAngleDeg = converging;
        m.nozzleHalfAngleDeg = half;
        EXPECT_EQ(render(m, plain), reference) << converging << " " << half;
    }
    // 30 degrees is in range and must change the picture; without this check, a drawing that
    // ignored the angles would pass the loop above.
    SolidMotorInputs steeper = standard;
    steeper.convergingAngleDeg = 30.0;
    EXPECT_NE(render(steeper, plain), reference);
}

TEST(MotorSectionDrawing, CaseWallRules)
{
    const MotorSectionStyle plain{.showLegend = false};
    SolidMotorInputs bare = motorWith(bates());
    SolidMotorInputs narrowCase = bare;
    narrowCase.motorCase.innerDiameterM = 0.05;  // smaller than the grain: the wall sits on the grain
    EXPECT_EQ(render(narrowCase, plain), render(bare, plain));
    SolidMotorInputs walled = bare;
    walled.motorCase.wallThicknessM = 0.003;
    EXPECT_NE(render(walled, plain), render(bare, plain));
}

// Counts separate filled stretches along one pixel row. A request for 100 pieces gives 80 plus the
// two closures, while 79 gives 79 plus two, so the limit leaves smaller counts alone. This relies
// on a fully transparent gap between neighbours, which the 1600 pixel width leaves room for.
TEST(MotorSectionDrawing, AtMostEightyPieces)
{
    SolidGrainSegment coreless = bates(100);
    // Without a core, the scanned row crosses propellant in each piece instead of an open port.
    coreless.coreDiameterM = 0.0;
    coreless.lengthM = 0.01;  // short pieces, so the drawing is tall enough to scan
    coreless.coreBurning = coreless.forwardEndBurning = coreless.aftEndBurning = false;
    // Filled pieces along a row between the axis and the case, and the head and aft closures.
    auto runsAlongRow = [](const SolidGrainSegment& segment) {
        SolidMotorInputs m;
        m.segments = {segment};
        const QImage image = render(m, MotorSectionStyle{.showLegend = false}, {1600, 300});
        int runs = 0;
        bool inside = false;
        for (int x = 0; x < image.width(); ++x) {
            const bool filled = qAlpha(image.pixel(x, 150 - 17)) > 0;
            if (filled && !inside)
                ++runs;
            inside = filled;
        }
        return runs;
    };
    EXPECT_EQ(runsAlongRow(coreless), 80 + 2);
    coreless.count = 79;
    EXPECT_EQ(runsAlongRow(coreless), 79 + 2);
}

// The section is centred on (150, 150), so the probe at (155, 145) lies just off the axis inside
// the port, and (150, 50) lies 100 pixels above it in the propellant.
TEST(PortSectionDrawing, CircularPorts)
{
    const QImage burning = renderPort(bates());
    EXPECT_EQ(qAlpha(burning.pixel(155, 145)), 0);  // the port is a hole
    EXPECT_GT(qAlpha(burning.pixel(150, 150 - 100)), 0);  // propellant between port and case
    EXPECT_GT(countPixels(burning, isBurning), 300);

    SolidGrainSegment inert = bates();
    inert.coreBurning = false;
    EXPECT_EQ(countPixels(renderPort(inert), isBurning), 0);

    SolidGrainSegment coreless = bates();
    coreless.coreDiameterM = 0.0;
    const QImage disc = renderPort(coreless);
    EXPECT_GT(qAlpha(disc.pixel(140, 140)), 0);  // a full disc
    EXPECT_EQ(countPixels(disc, isBurning), 0);   // and no fronts

    SolidGrainSegment invalid = bates();
    // A 100 mm core does not fit in the 83 mm grain, so the image must stay blank.
    invalid.coreDiameterM = 0.1;
    EXPECT_TRUE(drawnBounds(renderPort(invalid)).isEmpty());
}

TEST(PortSectionDrawing, NonCircularPorts)
{
    SolidGrainSegment star = bates();
    star.port = SolidPortKind::Star;
    star.portPoints = 5;
    star.portTipDiameterM = 0.05;
    star.coreDiameterM = 0.02;
    const QImage image = renderPort(star);
    EXPECT_GT(countPixels(image, isBurning), 300);
    EXPECT_EQ(qAlpha(image.pixel(155, 145)), 0);

    star.portPoints = 1;  // refused by the port check: nothing is drawn
    EXPECT_TRUE(drawnBounds(renderPort(star)).isEmpty());
}

// The input values differ from one another, so a swapped pair of fields would fail. The ends must
// come out inert because the fuel burns from the port alone, and the final render shows that the
// converted motor can be drawn.
TEST(HybridMotorSection, OneCircularFuelGrain)
{
    HybridMotorInputs h;
    h.grainOuterDiameterM = 0.1;
    h.portDiameterM = 0.04;
    h.grainLengthM = 0.5;
    h.throatDiameterM = 0.03;
    h.expansionRatio = 5.0;
    h.nozzleHalfAngleDeg = 12.0;
    h.convergingAngleDeg = 30.0;
    const SolidMotorInputs m = hybridMotorSection(h);
    ASSERT_EQ(m.segments.size(), 1);
    const SolidGrainSegment& s = m.segments[0];
    EXPECT_DOUBLE_EQ(s.outerDiameterM, 0.1);
    EXPECT_DOUBLE_EQ(s.coreDiameterM, 0.04);
    EXPECT_DOUBLE_EQ(s.lengthM, 0.5);
    EXPECT_TRUE(s.coreBurning);
    EXPECT_FALSE(s.forwardEndBurning || s.aftEndBurning);
    EXPECT_EQ(s.port, SolidPortKind::Circular);
    EXPECT_DOUBLE_EQ(m.throatDiameterM, 0.03);
    EXPECT_DOUBLE_EQ(m.expansionRatio, 5.0);
    EXPECT_DOUBLE_EQ(m.nozzleHalfAngleDeg, 12.0);
    EXPECT_DOUBLE_EQ(m.convergingAngleDeg, 30.0);
    EXPECT_DOUBLE_EQ(m.motorCase.innerDiameterM, 0.0);
    EXPECT_GT(countPixels(render(m), isBurning), 100);
}

}  // namespace
}  // namespace thlm
