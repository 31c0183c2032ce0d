/*
 * Draws small synthetic scenes and checks the pixels, the colour range and the pick buffer that
 * come back. Rendering runs from ViewOptions through a polygon list to an image, and an id in the
 * pick buffer is the position of a polygon in that list, which lets a test look up what a pixel
 * shows. The pick buffer and the legend helpers are also checked on their own, and the last test
 * compares the one-pass renderer with the threaded one that reuses its buffers.
 */
#include "aero3d/render_buffers.h"
#include "aero3d/scene.h"
#include "aero3d/scene_legend.h"

#include "flowfield/mesh/flowfield_colormaps.h"
#include "scene_fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <set>

using namespace thlm;
using namespace thlm::aero3d;
using namespace thlm::aero3d::testing;

namespace {

// Cp rising along the body and with the azimuthal layer, so that pixels show which cell they drew.
std::shared_ptr<const Scene> patternScene(bool sting = false)
{
    const auto mesh = leastMesh(sting);
    const double length = mesh->bodyLength;
    FlowResult flow = syntheticFlow(*mesh, 2.0, [&](int, const Mesh::Cell& c, CellState& w) {
        // At x = 0 in layer 0 the factor is 1; at x = L in layer 4 it is 1 + 0.3 + 0.2 = 1.5.
        w[4] = kFreeStreamPressure * (1.0 + 0.3 * c.centre.x / length + 0.05 * c.k);
    });
    return std::make_shared<const Scene>(mesh, flow);
}

// Writes to THLM_PICTURE_DIR, or to the temporary directory when that is not set. The result of
// the save is not looked at, so an unwritable directory does not fail a test.
void savePicture(const QImage& image, const char* name)
{
    image.save(QDir(qEnvironmentVariable("THLM_PICTURE_DIR", QDir::tempPath())).filePath(QString::fromLatin1(name)));
}

// Counts pixels whose packed colours are not identical. It walks the size of the first picture, so
// the second must be at least as large.
int differingPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

}  // namespace

TEST(Aero3dPickBuffer, CellsAndMasks)
{
    PickBuffer never;
    EXPECT_EQ(never.at(0.0, 0.0), -1);
    PickBuffer p;
    // One pick cell stands for 2 by 2 pixels, so 4 by 3 cells cover a picture of 8 by 6.
    p.step = 2;
    p.columns = 4;
    p.rows = 3;
    p.ids.resize(12);
    p.inverseDepths.resize(12);
    // Ids run along the rows and each inverse depth is half its id, so a lookup shows which cell
    // it read.
    for (int i = 0; i < 12; ++i) {
        p.ids[static_cast<size_t>(i)] = i;
        p.inverseDepths[static_cast<size_t>(i)] = 0.5f * i;
    }
    float s = 0.0f;
    EXPECT_EQ(p.at(3.9, 0.0, &s), 1);  // cell (1, 0), whose sample pixel is (3, 1)
    EXPECT_EQ(s, 0.5f);
    // Column 3, row 2: 2 * 4 + 3 = 11, the last cell. The right edge at 8.0 already lies outside.
    EXPECT_EQ(p.at(7.99, 5.99), 11);
    EXPECT_EQ(p.at(8.0, 0.0), -1);
    // Cutting -0.01 to an integer would give 0, a false hit in the first column, so a negative
    // position must be turned away before that.
    EXPECT_EQ(p.at(-0.01, 0.0), -1);
    EXPECT_EQ(p.at(std::nan(""), 0.0), -1);
    p.mask(QRectF(4.0, 2.0, 0.0, 3.0));  // no width: nothing
    EXPECT_EQ(p.at(4.0, 2.0), 6);
    p.mask(QRectF(4.0, 2.0, 1.0, 1.0));
    // Columns 1..2 and rows 0..1: the rule reaches one cell out towards the origin.
    EXPECT_EQ(p.at(4.0, 2.0), -1);
    EXPECT_EQ(p.at(2.0, 0.0), -1);
    EXPECT_EQ(p.at(0.0, 0.0), 0);
    EXPECT_EQ(p.at(6.0, 2.0), 7);
    EXPECT_EQ(p.at(7.0, 5.0), 11);
    // With eleven ids for twelve cells, index 11 has nothing behind it, and the lookup must answer
    // -1 instead of reading past the end.
    p.ids.pop_back();
    EXPECT_EQ(p.at(7.0, 5.0), -1);
}

TEST(Aero3dRender, NotOkOrEmptyGivesBackgroundAndAResetPick)
{
    const auto mesh = leastMesh();
    FlowResult bad = syntheticFlow(*mesh);
    bad.cellStates.pop_back();
    const Scene scene(mesh, bad);
    ViewOptions o;
    o.background = QColor(10, 20, 30);
    PickBuffer pick;
    // Arbitrary start values: the range outputs must stay as they were when nothing is drawn.
    double lo = 42.0, hi = 43.0;
    QColor text;
    const QImage image = scene.render(QSize(64, 48), o, &lo, &hi, &text, &pick, 2);
    EXPECT_EQ(lo, 42.0);
    EXPECT_EQ(hi, 43.0);
    EXPECT_EQ(text, o.textColor);
    // With the background as the set's one member, no legend can have been painted either.
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    EXPECT_EQ(colours, std::set<QRgb>{qRgb(10, 20, 30)});
    // 64 by 48 pixels at step 2 give 32 by 24 cells, all present and all -1.
    EXPECT_EQ(pick.columns, 32);
    EXPECT_EQ(pick.rows, 24);
    EXPECT_EQ(pick.ids, std::vector<int>(32 * 24, -1));
    EXPECT_TRUE(pick.items.empty());
    const auto good = patternScene();
    // An empty size gives a null image, and the pick buffer takes on that 0 by 0 in place of the
    // earlier 64 by 48.
    const QImage none = good->render(QSize(0, 0), o, &lo, &hi, &text, &pick, 1);
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(lo, 42.0);
    EXPECT_EQ(pick.imageSize, QSize(0, 0));
}

// Wider than Qt makes any picture: the picture it cannot have is null, with nothing picked in it.
TEST(Aero3dRender, APictureThatCannotBeHadIsNullWithNothingPicked)
{
    const auto good = patternScene();
    PickBuffer pick;
    // Fills the buffer first, so that the checks below see old hits being cleared away.
    good->render(QSize(64, 48), ViewOptions{}, nullptr, nullptr, nullptr, &pick, 2);
    ASSERT_FALSE(pick.ids.empty());
    // At 32 bits a pixel one row would need 2.24e9 bits, more than a signed 32-bit int holds, so
    // QImage cannot be made and is null.
    EXPECT_TRUE(good->render(QSize(70'000'000, 2), ViewOptions{}, nullptr, nullptr, nullptr, &pick, 2).isNull());
    EXPECT_TRUE(pick.ids.empty());
    EXPECT_TRUE(pick.items.empty());
    // An invalid size marks the picture that failed, whereas an asked size of 0 by 0 is kept and
    // counts as valid in Qt.
    EXPECT_FALSE(pick.imageSize.isValid());
}

TEST(Aero3dRender, PickedPixelsCarryTheValueOfWhatTheyHit)
{
    const auto scene = patternScene();
    ViewOptions o;
    o.smoothShown = false;
    PickBuffer pick;
    const QImage image = scene->render(QSize(320, 200), o, nullptr, nullptr, nullptr, &pick, 2);
    savePicture(image, "aero3d_scene_pattern.png");
    std::vector<Scene::Polygon> list;
    // The same options give the same polygons in the same order, which is what lets a picked id
    // index this list.
    scene->polygons(o, list);
    ASSERT_EQ(pick.items.size(), list.size());
    int walls = 0, sheets = 0;
    for (int cy = 0; cy < pick.rows; ++cy)
        for (int cx = 0; cx < pick.columns; ++cx) {
            float s = 0.0f;
            // At step 2, pick cell cx is sampled at pixel 2 * cx + 1, so the lookup and the
            // unprojection below use the point that was drawn.
            const int id = pick.at(cx * 2 + 1, cy * 2 + 1, &s);
            if (id < 0)
                continue;
            ASSERT_LT(id, static_cast<int>(list.size()));
            // s is the inverse depth, which is positive for whatever lies in front of the eye.
            ASSERT_GT(s, 0.0f);
            const PickItem& item = pick.items[static_cast<size_t>(id)];
            const double value = list[static_cast<size_t>(id)].value;
            if (item.kind == PickItem::WallFace) {
                ++walls;
                ASSERT_EQ(value, scene->wallSampleValue(item.wallSample, o.field));
            } else if (item.kind == PickItem::SliceQuad) {
                ++sheets;
                ASSERT_EQ(value, scene->cellFieldValue(item.cell, o.field));
            }
            // The picked point lies on the polygon's plane, near its corners.
            const Vec3 p = pick.camera.unproject(cx * 2 + 1, cy * 2 + 1, s);
            const Vec3& c = list[static_cast<size_t>(id)].points[0];
            // A coarse bound, since the point may lie anywhere on the polygon and is measured from
            // one corner; a badly wrong depth would still break it.
            ASSERT_LT(std::hypot(p.x - c.x, p.y - c.y, p.z - c.z), 0.3 * scene->bodyLength);
        }
    // Without these counts a picture that hit nothing would pass, since the checks on values sit
    // behind a hit.
    EXPECT_GT(walls, 100);
    EXPECT_GT(sheets, 100);
    // The legend is cut out of the pick buffer: its bar's middle picks nothing.
    EXPECT_EQ(pick.at(20.0 / 700.0 * 200.0 + 10.0, 200.0 - 20.0 / 3.5 - 10.0), -1);
}

TEST(Aero3dRender, TheMirroredCameraDrawsTheMirrorImage)
{
    const auto scene = patternScene();
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth);
        ViewOptions o;
        o.legendShown = false;
        o.smoothShown = smooth;
        o.yawDeg = 40.0;
        o.pitchDeg = 20.0;
        o.crossSectionOn = true;
        o.crossSectionX = 0.6 * scene->bodyLength;
        const QSize size(240, 160);
        PickBuffer pa, pb;
        o.surfaceOn = false;  // sheets are unlit: the picture itself mirrors
        const QImage a = scene->render(size, o, nullptr, nullptr, nullptr, nullptr, 1);
        o.yawDeg = 180.0 - 40.0;  // the eye mirrored in z
        const QImage b = scene->render(size, o, nullptr, nullptr, nullptr, nullptr, 1);
        // Only pixels on shared edges may differ: the top-left rule is not mirror-symmetric.
        EXPECT_LT(differingPixels(a, b.mirrored(true, false)), size.width() * size.height() / 100);
        // Unmirrored, the pictures must differ in more than 768 of 38400 pixels, or the near
        // equality above would hold for a symmetric view and prove nothing.
        EXPECT_GT(differingPixels(a, b), size.width() * size.height() / 50);
        // With the walls the head-light stays at the upper right, so compare what is seen instead:
        // each pixel shows the same face, from the other half.
        o.surfaceOn = true;
        o.sliceOn = false;
        o.crossSectionOn = false;
        o.yawDeg = 40.0;
        scene->render(size, o, nullptr, nullptr, nullptr, &pa, 1);
        o.yawDeg = 140.0;
        scene->render(size, o, nullptr, nullptr, nullptr, &pb, 1);
        int seen = 0, unlike = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const int ia = pa.at(x, y);
                // The column is flipped: x = 0 in the first picture answers to x = 239 in the
                // second.
                const int ib = pb.at(size.width() - 1 - x, y);
                if (ia < 0 && ib < 0)
                    continue;
                ++seen;
                // A pixel is unlike when just one picture hits something there, when the faces
                // differ, or when both show the same half.
                if (ia < 0 || ib < 0 || pa.items[size_t(ia)].face != pb.items[size_t(ib)].face ||
                    pa.items[size_t(ia)].mirrored == pb.items[size_t(ib)].mirrored)
                    ++unlike;
            }
        EXPECT_GT(seen, 1000);
        EXPECT_LT(unlike, seen / 20);
    }
}

TEST(Aero3dRender, RangesFixedAutomaticAndNonFinite)
{
    const auto scene = patternScene();
    struct Case {
        const char* name;
        bool autoRange;
        double min, max;
        double lo, hi;  // NaN: the automatic range
    };
    const double nan = std::nan("");
    double autoLo = 0.0, autoHi = 0.0;
    ViewOptions a;
    // Measured first, because the table below copies these two ends as the expected result for
    // ranges that are not finite.
    scene->render(QSize(100, 80), a, &autoLo, &autoHi, nullptr, nullptr, 1);
    EXPECT_EQ(autoLo, -autoHi);  // symmetric for Cp
    // A finite, rising range is used as given. When the maximum is not above the minimum the range
    // becomes minimum to minimum + 1, so 3 to 1 turns into 3 to 4 and its width never reaches
    // zero. A NaN minimum or an infinite maximum brings back the automatic range.
    const Case cases[] = {
        {"fixed", false, -0.2, 0.4, -0.2, 0.4},
        {"equal ends", false, 5.0, 5.0, 5.0, 6.0},
        {"min above max", false, 3.0, 1.0, 3.0, 4.0},
        {"NaN end", false, nan, 1.0, autoLo, autoHi},
        {"infinite end", false, 0.0, INFINITY, autoLo, autoHi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewOptions o;
        o.autoRange = c.autoRange;
        o.rangeMin = c.min;
        o.rangeMax = c.max;
        o.smoothShown = true;
        double lo = 0.0, hi = 0.0;
        const QImage image = scene->render(QSize(100, 80), o, &lo, &hi, nullptr, nullptr, 1);
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(hi, c.hi);
        EXPECT_FALSE(image.isNull());
    }
    // Every value equal: hi = lo + 1 and every polygon takes the palette's first colour.
    const auto mesh = leastMesh();
    const Scene flat(mesh, syntheticFlow(*mesh));
    ViewOptions o;
    o.field = FlowfieldField::StaticPressure;
    o.legendShown = false;
    o.sliceOn = false;
    o.yawDeg = 0.0;
    o.pitchDeg = 0.0;
    double lo = 0.0, hi = 0.0;
    const QImage image = flat.render(QSize(200, 120), o, &lo, &hi, nullptr, nullptr, 1);
    // The range comes from values held as float, so the expected pressure is rounded to float as
    // well.
    EXPECT_FLOAT_EQ(lo, static_cast<float>(kFreeStreamPressure));
    EXPECT_EQ(hi, lo + 1.0);
    const QRgb first = static_cast<QRgb>(flowfieldColormapSampleRgb(o.palette, 0.0, false));
    const QRgb centre = image.pixel(100, 60);  // the body, side-on
    // Makes sure that the centre pixel shows the body and not the background.
    EXPECT_NE(centre, image.pixel(2, 2));
    // Shaded: the channels keep the palette colour's proportions.
    EXPECT_NEAR(double(qRed(centre)) / std::max(1, qBlue(centre)), double(qRed(first)) / std::max(1, int(qBlue(first))), 0.05);
}

TEST(Aero3dRender, CameraNearOrInsideTheBody)
{
    const auto scene = patternScene();
    ViewOptions o;
    o.sliceOn = false;
    o.legendShown = false;
    // The eye on the axis inside the body, looking along it.
    o.target = 0.7;
    // So short a distance from the target leaves the eye within the body; the 1.45 set further
    // down places it outside.
    o.distance = 0.05;
    o.yawDeg = 90.0;
    o.pitchDeg = 0.0;
    const Camera camera = Camera::make(scene->bodyLength, o, QSize(100, 100));
    EXPECT_TRUE(scene->cameraInsideBody(camera));
    o.distance = 1.45;
    EXPECT_FALSE(scene->cameraInsideBody(Camera::make(scene->bodyLength, o, QSize(100, 100))));
    // A polygon with one corner behind the eye vanishes entirely.
    std::vector<Scene::Polygon> list(1);
    // A reference into the list, so moving a corner later changes the polygon that the second
    // render draws.
    Scene::Polygon& p = list[0];
    const Camera c = Camera::make(scene->bodyLength, o, QSize(100, 100));
    // One unit along the view direction, so it projects to the middle of the picture.
    const Vec3 ahead{c.eye.x + c.forward.x, c.eye.y + c.forward.y, c.eye.z + c.forward.z};
    p.points = {Vec3{ahead.x, ahead.y - 0.1, ahead.z}, Vec3{ahead.x, ahead.y, ahead.z + 0.1}, Vec3{ahead.x, ahead.y + 0.1, ahead.z},
                Vec3{c.eye.x - c.forward.x, c.eye.y, c.eye.z - c.forward.z}};
    p.sheet = true;
    o.background = QColor(1, 2, 3);
    PickBuffer pick;
    const QImage image = scene->renderPolygons(list, QSize(100, 100), o, nullptr, nullptr, nullptr, &pick, 1);
    EXPECT_EQ(image.pixel(50, 50), qRgb(1, 2, 3));
    // The undrawn polygon still takes its place in items, which keeps ids equal to positions in
    // the list.
    EXPECT_EQ(pick.items.size(), 1u);
    // Now all four corners lie ahead and form a diamond around the centre, which is drawn and
    // picked with id 0.
    p.points[3] = Vec3{ahead.x, ahead.y, ahead.z - 0.1};
    const QImage shown = scene->renderPolygons(list, QSize(100, 100), o, nullptr, nullptr, nullptr, &pick, 1);
    EXPECT_NE(shown.pixel(50, 50), qRgb(1, 2, 3));
    EXPECT_EQ(pick.at(50, 50), 0);
}

TEST(Aero3dRender, SharedEdgesAreFilledOnce)
{
    // Two sheets tiling a square: with opacity 0.5 a pixel filled twice would come out darker.
    const auto scene = patternScene();
    ViewOptions o;
    o.legendShown = false;
    o.yawDeg = 0.0;
    o.pitchDeg = 0.0;
    o.sheetOpacity = 0.5;
    o.background = QColor(255, 255, 255);
    // With a fixed range and the value 0 in both sheets, their colour is the same whatever the
    // scene holds.
    o.autoRange = false;
    const Camera c = Camera::make(scene->bodyLength, o, QSize(64, 64));
    // Corners unprojected from pixel-aligned image points at one depth.
    const double depth = 1.0;
    auto at = [&](double x, double y) { return c.unproject(x, y, 1.0 / depth); };
    std::vector<Scene::Polygon> list(2);
    // Half-pixel corners put the shared edge and the diagonals through pixel centres.
    list[0].points = {at(8.5, 8.5), at(32.5, 8.5), at(32.5, 56.5), at(8.5, 56.5)};
    // Both quads use the edge x = 32.5, the centre of pixel 32, and that pixel must be filled by
    // just one of them.
    list[1].points = {at(32.5, 8.5), at(56.5, 8.5), at(56.5, 56.5), at(32.5, 56.5)};
    for (Scene::Polygon& p : list) {
        p.sheet = true;
        p.value = 0.0;
    }
    const QImage image = scene->renderPolygons(list, QSize(64, 64), o, nullptr, nullptr, nullptr, nullptr, 1);
    // A pixel filled twice would add a darker colour and a gap would add white, so a single colour
    // means that each pixel was filled once.
    std::set<QRgb> inside;
    for (int y = 9; y < 56; ++y)
        for (int x = 9; x < 56; ++x)
            inside.insert(image.pixel(x, y));
    EXPECT_EQ(inside.size(), 1u);
    EXPECT_EQ(image.pixel(7, 30), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(57, 30), qRgb(255, 255, 255));
}

TEST(Aero3dLegend, SizesNumbersTitlesAndFreeStreamBackground)
{
    // In proportion, 15 px at a height of 700 would shrink to 4.3 at 200, so the sizes there come
    // from a lower limit.
    EXPECT_EQ(legendFontPixels(700), 15);
    EXPECT_EQ(legendSmallFontPixels(700), 12);
    EXPECT_EQ(legendFontPixels(200), 10);
    EXPECT_EQ(legendSmallFontPixels(200), 9);
    // Four significant digits in the manner of printf's %.4g: large numbers switch to an exponent
    // and trailing zeros are dropped.
    EXPECT_EQ(legendNumber(101325.0), QStringLiteral("1.013e+05"));
    EXPECT_EQ(legendNumber(-0.512), QStringLiteral("-0.512"));
    EXPECT_EQ(legendNumber(2.0), QStringLiteral("2"));
    EXPECT_EQ(sceneFieldTitle(FlowfieldField::PressureCoefficient), QStringLiteral("Pressure coefficient Cp"));
    EXPECT_EQ(sceneFieldTitle(FlowfieldField::Mach), QStringLiteral("Mach number (dimensionless)"));

    const auto scene = patternScene();
    ViewOptions o;
    o.freeStreamBackground = true;
    o.legendShown = false;
    QColor text;
    const QImage image = scene->render(QSize(120, 90), o, nullptr, nullptr, &text, nullptr, 1);
    // Cp∞ = 0 in a symmetric range: the palette's middle colour fills the background.
    EXPECT_EQ(image.pixel(0, 0), static_cast<QRgb>(flowfieldColormapSampleRgb(o.palette, 0.5, false)) | 0xff000000u);
    const QRgb fill = image.pixel(0, 0);
    // A weighted brightness in which green counts most; a fill above one half asks for the dark
    // text, any other for the light one.
    const double luminance = (0.2126 * qRed(fill) + 0.7152 * qGreen(fill) + 0.0722 * qBlue(fill)) / 255.0;
    EXPECT_EQ(text, luminance > 0.5 ? QColor(29, 29, 31) : QColor(240, 240, 236));

    // A 700-px picture: the bar, 12 px high at x 20, holds the palette's ends; captions at 0.05°.
    ViewOptions legend;
    legend.sliceAzimuthDeg = 0.05;
    const QImage big = scene->render(QSize(1000, 700), legend, nullptr, nullptr, nullptr, nullptr, 1);
    savePicture(big, "aero3d_scene_legend.png");
    const double fh = QFontMetricsF([] { QFont f; f.setPixelSize(15); return f; }()).height();
    // Measured up from the bottom edge: 20 px of margin, the caption's height, a gap of 2 and half
    // of the bar's 12.
    const int barMiddle = static_cast<int>(700 - 20 - fh - 2 - 6);
    const QRgb left = big.pixel(21, barMiddle);
    const QRgb start = static_cast<QRgb>(flowfieldColormapSampleRgb(legend.palette, 0.0, false));
    // Pixel 21 lies one step inside the bar, already a little along the palette, so its colour is
    // near the first one but need not equal it.
    EXPECT_LE(std::abs(qRed(left) - qRed(start)) + std::abs(qBlue(left) - qBlue(start)), 24);
    EXPECT_EQ(big.pixel(10, barMiddle), big.pixel(5, barMiddle));
}


TEST(Aero3dRenderBands, BandsOfRowsOnThreadsDrawThePictureOfOnePass)
{
    // Sheets blend over the walls and each other, smooth colours and the pick buffer: the bands
    // must give exactly what one pass gives, and buffers kept from a larger picture must not leak.
    const auto mesh = finnedMesh(3, true);
    const Scene scene(mesh, syntheticFlow(*mesh, 2.0, [](int, const Mesh::Cell& c, CellState& w) {
        w[4] *= 1.0 + 0.3 * c.centre.x + 0.1 * c.k;
    }));
    // Also close up, where polygons run past the top and bottom of the picture across many bands.
    const struct {
        bool smooth, close;
    } cases[] = {{false, false}, {true, false}, {false, true}};
    for (const auto& [smooth, close] : cases) {
        ViewOptions o;
        o.sliceAzimuthDeg = 40.0;
        o.crossSectionOn = true;
        o.crossSectionX = 0.8 * scene.bodyLength;
        o.smoothShown = smooth;
        if (close) {
            o.distance = 0.35;
            o.pitchDeg = 50.0;
        }
        std::vector<Scene::Polygon> list;
        scene.polygons(o, list);
        PickBuffer onePick, bandPick;
        const QImage one = scene.renderPolygons(list, QSize(500, 400), o, nullptr, nullptr, nullptr, &onePick, 2);
        RenderBuffers buffers;
        buffers.threads = 5;
        // The larger picture goes first into the same buffers, so anything left over from it would
        // show in the smaller one drawn next.
        renderPolygonsInto(scene, list, QSize(640, 520), o, nullptr, nullptr, nullptr, &bandPick, 2, buffers);
        renderPolygonsInto(scene, list, QSize(500, 400), o, nullptr, nullptr, nullptr, &bandPick, 2, buffers);
        // Guards against two empty pictures agreeing with each other.
        EXPECT_GT(std::count_if(onePick.ids.begin(), onePick.ids.end(), [](int id) { return id >= 0; }), 1000) << close;
        // Equality is exact, inverse depths included: a band may not round differently or blend in
        // another order than the single pass.
        EXPECT_EQ(buffers.image, one) << smooth << close;
        EXPECT_EQ(bandPick.ids, onePick.ids) << smooth << close;
        EXPECT_EQ(bandPick.inverseDepths, onePick.inverseDepths) << smooth << close;
        EXPECT_EQ(bandPick.items.size(), onePick.items.size());
    }
}
