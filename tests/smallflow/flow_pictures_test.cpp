// The flow pictures: the two-part Mach scale, the largest Mach number, the nearest column, and a
// drawn field's pixels: mirrored about the axis, clipped, cut to the jet, and refused when the
// cells do not match the mesh.

#include "smallflow/flow_pictures.h"
#include "smallflow/axisym.h"
#include "tests/smallflow/axisym_test_meshes.h"

#include <QImage>
#include <QPainter>
#include <QPen>

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

TEST(FlowPictureScale, TwoPartMachPositions)
{
    for (const double top : {1.0, 2.0, 3.0, 5.0})
        EXPECT_DOUBLE_EQ(flowPictureMachPosition(1.0, top, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(flowPictureMachPosition(3.0, 3.0, 0.5), 1.0);
    EXPECT_DOUBLE_EQ(flowPictureMachPosition(0.25, 3.0, 0.5), 0.25);
    EXPECT_DOUBLE_EQ(flowPictureMachPosition(2.0, 3.0, 0.5), 0.75);
    EXPECT_DOUBLE_EQ(flowPictureMachPosition(-1.0, 3.0, 0.5), 0.0);
    // A top of 1 or below: every supersonic Mach number at the end, no division by zero.
    EXPECT_DOUBLE_EQ(flowPictureMachPosition(1.0001, 1.0, 0.5), 1.0);
    EXPECT_DOUBLE_EQ(flowPictureMachPosition(4.0, 0.5, 0.5), 1.0);
}

TEST(FlowPictureScale, LargestMachAndNearestColumn)
{
    EXPECT_EQ(flowPictureMachMaximum({}, 1.4), 0.0);
    const double c = std::sqrt(1.4 * 1e5 / 1.0);
    const std::vector<EulerCellState> cells{primitiveToConserved({1.0, 2.0 * c, 0.0, 1e5}, 1.4),
                                            {0.0, 0.0, 0.0, 1e5},  // no density: Mach 0
                                            primitiveToConserved({1.0, 0.0, 0.5 * c, 1e5}, 1.4)};
    EXPECT_NEAR(flowPictureMachMaximum(cells, 1.4), 2.0, 1e-12);
    const FlowfieldMesh mesh = test::rectangleMesh(0.0, 1.0, 0.0, 1.0, 4, 2);
    EXPECT_EQ(flowPictureColumnAt(mesh, 0.125), 0);  // halfway between columns 0 and 1
    EXPECT_EQ(flowPictureColumnAt(mesh, 0.3), 1);
    EXPECT_EQ(flowPictureColumnAt(mesh, 9.0), 4);
    EXPECT_EQ(flowPictureColumnAt(FlowfieldMesh(), 0.3), 0);
}

TEST(FlowPictureColormap, BlueOrangeStops)
{
    EXPECT_EQ(flowfieldColormapSampleRgb(FlowfieldColormap::BlueOrange, 0.0, false), 0x0f52a8);
    EXPECT_EQ(flowfieldColormapSampleRgb(FlowfieldColormap::BlueOrange, 0.5, false), 0xefefef);
    EXPECT_EQ(flowfieldColormapSampleRgb(FlowfieldColormap::BlueOrange, 1.0, false), 0xc75a12);
    EXPECT_EQ(flowfieldColormapSampleRgb(FlowfieldColormap::BlueOrange, 0.0, true), 0xc75a12);
    EXPECT_EQ(flowfieldColormapSampleRgb(FlowfieldColormap::BlueOrange, -3.0, false), 0x0f52a8);
    EXPECT_EQ(flowfieldColormapSampleRgb(FlowfieldColormap::BlueOrange, std::nan(""), true), 0xc75a12);
    // Halfway between the first two stops: (15 + 91)/2 = 53, (82 + 155)/2 = 118.5 → 119, (168 + 213)/2 = 190.5 → 191.
    EXPECT_EQ(flowfieldColormapSampleRgb(FlowfieldColormap::BlueOrange, 0.125, false), 0x3577bf);
}

// A uniform stream along a 1 m × 0.25 m cylinder: one Mach number everywhere.
struct Stream {
    FlowfieldMesh mesh = test::rectangleMesh(0.0, 1.0, 0.0, 0.25, 20, 10);
    std::vector<EulerCellState> cells;
    double massFlow = 0.0;
    explicit Stream(double mach)
    {
        const double c = std::sqrt(1.4 * 1e5 / 1.0);
        cells.assign(mesh.cells.size(), primitiveToConserved({1.0, mach * c, 0.0, 1e5}, 1.4));
        massFlow = mach * c * M_PI * 0.25 * 0.25;
    }
    FlowPictureLayer layer() const
    {
        FlowPictureLayer l;
        l.mesh = &mesh;
        l.cells = &cells;
        l.massFlow = massFlow;
        return l;
    }
};

// 1 m over 400 pixels, the axis at row 150 of a 400 × 300 image, x = 0 at column 0: the field
// covers rows 50 to 250.
FlowPictureFrame frame() { return {0.0, 150.0, 0.0, 400.0}; }

QImage blank()
{
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return image;
}

TEST(FlowPicturePaint, AUniformStreamIsOneColourMirroredAboutTheAxis)
{
    const Stream s(2.0);
    QImage image = blank();
    paintFlowField(image, frame(), s.layer(), FlowfieldColormap::BlueOrange, 3.0, 0.5);
    const QRgb expected = 0xff000000u | unsigned(flowfieldColormapSampleRgb(FlowfieldColormap::BlueOrange, 0.75, false));
    for (const QPoint p : {QPoint(50, 110), QPoint(200, 55), QPoint(350, 149), QPoint(200, 245), QPoint(50, 190)})
        EXPECT_EQ(image.pixel(p), expected) << p.x() << ", " << p.y();
    // Outside the field (r above 0.25 m) the background stays.
    EXPECT_EQ(image.pixel(200, 40), 0xff000000u);
    EXPECT_EQ(image.pixel(200, 260), 0xff000000u);
}

TEST(FlowPicturePaint, ClipsValuesAndMismatchedCells)
{
    Stream s(0.5);
    {
        // Clipped at x = 0.5 m: nothing left of column 200 in either pass.
        QImage image = blank();
        FlowPictureLayer l = s.layer();
        l.clipX = 0.5;
        paintFlowField(image, frame(), l, FlowfieldColormap::BlueOrange, 3.0, 0.5);
        for (int x = 0; x < 200; ++x)
            for (int y = 0; y < 300; y += 7)
                ASSERT_EQ(image.pixel(x, y), 0xff000000u) << x << ", " << y;
        EXPECT_NE(image.pixel(300, 110), 0xff000000u);
    }
    {
        // Given positions colour the field; a list of the wrong length falls back to Mach.
        std::vector<double> ones(s.cells.size(), 1.0);
        QImage image = blank();
        FlowPictureLayer l = s.layer();
        l.values = &ones;
        paintFlowField(image, frame(), l, FlowfieldColormap::BlueOrange, 3.0, 0.5);
        EXPECT_EQ(image.pixel(200, 110), 0xffc75a12u);
        ones.pop_back();
        image = blank();
        paintFlowField(image, frame(), l, FlowfieldColormap::BlueOrange, 3.0, 0.5);
        const QRgb mach = 0xff000000u | unsigned(flowfieldColormapSampleRgb(FlowfieldColormap::BlueOrange,
                                                                             flowPictureMachPosition(0.5, 3.0, 0.5), false));
        EXPECT_EQ(image.pixel(200, 110), mach);
        // Positions that are not numbers (a diverged field) take the scale's first colour.
        std::vector<double> nan(s.cells.size(), std::nan(""));
        l.values = &nan;
        image = blank();
        paintFlowField(image, frame(), l, FlowfieldColormap::BlueOrange, 3.0, 0.5);
        const QRgb first = 0xff000000u | unsigned(flowfieldColormapSampleRgb(FlowfieldColormap::BlueOrange, 0.0, false));
        EXPECT_EQ(image.pixel(200, 110), first);
        EXPECT_EQ(image.pixel(200, 55), first);
    }
    {
        // One cell too few: nothing at all, field or stream lines.
        s.cells.pop_back();
        QImage image = blank();
        FlowPictureLayer l = s.layer();
        l.streamLevels = {0.5};
        paintFlowField(image, frame(), l, FlowfieldColormap::BlueOrange, 3.0, 0.5);
        QPainter painter(&image);
        paintStreamLines(painter, frame(), l, QPen(Qt::white, 2.0));
        painter.end();
        EXPECT_EQ(image, blank());
    }
    {
        // A mesh whose cell list is shorter than its columns times rows, with states to match the
        // list: nothing is drawn, where the painters would read past the list's end.
        Stream shortMesh(0.5);
        shortMesh.mesh.cells.resize(shortMesh.mesh.cells.size() - 10);
        shortMesh.cells.resize(shortMesh.mesh.cells.size());
        QImage image = blank();
        paintFlowField(image, frame(), shortMesh.layer(), FlowfieldColormap::BlueOrange, 3.0, 0.5);
        EXPECT_EQ(image, blank());
    }
}

TEST(FlowPicturePaint, JetCutAndStreamLinesAtEqualMassFlow)
{
    const Stream s(0.5);
    {
        // A jet filling the inner half, still air outside: the whole flow passes inside r = 0.125 m,
        // so only the five rows of the jet are drawn.
        Stream jet(0.5);
        for (size_t c = 0; c < jet.cells.size(); ++c)
            if (jet.mesh.cells[c].j >= 5)
                jet.cells[c] = primitiveToConserved({1.0, 0.0, 0.0, 1e5}, 1.4);
        jet.massFlow = s.massFlow / 4.0;
        QImage image = blank();
        FlowPictureLayer l = jet.layer();
        l.jetOnly = true;
        paintFlowField(image, frame(), l, FlowfieldColormap::BlueOrange, 3.0, 0.5);
        EXPECT_NE(image.pixel(200, 150 - 40), 0xff000000u);  // r = 0.1 m
        EXPECT_EQ(image.pixel(200, 150 - 80), 0xff000000u);  // r = 0.2 m
        EXPECT_EQ(image.pixel(200, 150 + 80), 0xff000000u);
        // Without the cut the still air is drawn too.
        l.jetOnly = false;
        paintFlowField(image, frame(), l, FlowfieldColormap::BlueOrange, 3.0, 0.5);
        EXPECT_NE(image.pixel(200, 150 - 80), 0xff000000u);
    }
    {
        // A uniform stream reaches 97 % only in its last row: drawn to the top of every column.
        QImage image = blank();
        FlowPictureLayer l = s.layer();
        l.jetOnly = true;
        paintFlowField(image, frame(), l, FlowfieldColormap::BlueOrange, 3.0, 0.5);
        EXPECT_NE(image.pixel(200, 150 - 99), 0xff000000u);
    }
    {
        // The stream line of half the flow lies at r = 0.25/√2 m, in both halves.
        QImage image = blank();
        FlowPictureLayer l = s.layer();
        l.streamLevels = {0.5};
        QPainter painter(&image);
        paintStreamLines(painter, frame(), l, QPen(Qt::white, 1.0));
        painter.end();
        const int offset = int(std::lround(0.25 / std::sqrt(2.0) * 400.0));  // 71 pixels
        int upper = 0, lower = 0;
        for (int y = 0; y < 300; ++y) {
            if (qRed(image.pixel(200, y)) > 100) {
                EXPECT_LE(std::abs(std::abs(y + 0.5 - 150.0) - offset), 6.0) << "row " << y;
                (y < 150 ? upper : lower)++;
            }
        }
        EXPECT_GT(upper, 0);
        EXPECT_GT(lower, 0);
        // A level above every column's largest ψ draws nothing.
        QImage none = blank();
        l.streamLevels = {1.5};
        QPainter again(&none);
        paintStreamLines(again, frame(), l, QPen(Qt::white, 1.0));
        again.end();
        EXPECT_EQ(none, blank());
    }
}

// A field on a bent, unevenly spaced mesh of nx × nr cells: x from 0 to 1.8 m, the outer radius
// growing downstream, the nodes nudged off the grid lines, Mach rising along x and falling
// outwards.
struct BentField {
    FlowfieldMesh mesh;
    std::vector<EulerCellState> cells;
    std::vector<double> values;
    BentField(int nx, int nr, double wobble)
    {
        mesh.axialCells = nx;
        mesh.radialCells = nr;
        mesh.axialNodes = nx + 1;
        mesh.radialNodes = nr + 1;
        for (int i = 0; i <= nx; ++i)
            for (int j = 0; j <= nr; ++j) {
                const double nudge = j == 0 ? 0.0 : wobble * std::sin(1.7 * i + 2.3 * j);
                const double x = 1.8 * (i + 0.3 * nudge) / nx;
                const double r = 0.5 * (j + 0.4 * nudge) / nr * (1.0 + 0.2 * i / nx);
                mesh.nodes.push_back({x, r, i, j});
            }
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < nr; ++j) {
                FlowfieldMeshCell c;
                c.nodes = {i * (nr + 1) + j, (i + 1) * (nr + 1) + j, (i + 1) * (nr + 1) + j + 1, i * (nr + 1) + j + 1};
                c.i = i;
                c.j = j;
                mesh.cells.push_back(c);
                const double mach = 3.2 * i / nx * (1.0 - 0.6 * j / nr);
                // The outer third is slower air around the jet.
                const double speed = j > 2 * nr / 3 ? 0.05 : mach;
                cells.push_back(primitiveToConserved({1.0, speed * std::sqrt(1.4e5), 0.01 * j, 1e5}, 1.4));
                values.push_back(1.3 * std::cos(0.05 * i) * std::sin(0.11 * j + 0.2) - 0.1);
            }
        values[values.size() / 3] = std::nan("");
        mesh.valid = true;
    }
    FlowPictureLayer layer() const
    {
        FlowPictureLayer l;
        l.mesh = &mesh;
        l.cells = &cells;
        return l;
    }
};

// A 64-bit FNV-1a digest of the picture's pixels, row by row.
quint64 pictureDigest(const QImage& image)
{
    quint64 h = 14695981039346656037ull;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (qsizetype k = 0; k < qsizetype(image.width()) * 4; ++k)
            h = (h ^ line[k]) * 1099511628211ull;
    }
    return h;
}

TEST(FlowPicturePaint, PicturesStayTheSameToThePixel)
{
    // Digests of pictures drawn by an earlier, straightforward raster of the same rules: a faster
    // raster must leave every pixel as it was. The cases cover cells of a few pixels (drawn in
    // bands on several threads) and of tens of pixels, a jet cut with a clip and a shift, given
    // positions with one that is not a number, and fields reaching past every edge of the image.
    const BentField fine(240, 80, 0.35), coarse(30, 12, 0.45);
    struct Case {
        const char* name;
        const BentField* field;
        FlowPictureFrame frame;
        int width, height;
        bool jet, clip, values;
        quint64 digest;
    };
    const Case cases[] = {
        {"fine, Mach", &fine, {0.0, 160.3, 11.7, 310.0}, 600, 330, false, false, false, 10940783626202438167ull},
        {"fine, jet cut, clipped, shifted", &fine, {0.2, 170.0, -20.25, 400.0}, 640, 340, true, true, false, 6539217530377808250ull},
        {"fine, given positions, past the edges", &fine, {0.0, 90.6, -35.5, 420.0}, 700, 190, false, false, true, 17963894946934734903ull},
        {"coarse, Mach", &coarse, {0.0, 200.5, 3.0, 520.0}, 960, 400, false, false, false, 2678409765124162718ull},
        {"coarse, jet cut, given positions", &coarse, {0.1, 230.0, 40.0, 700.0}, 900, 460, true, true, true, 18181973659525198453ull},
    };
    for (const Case& c : cases) {
        QImage image(c.width, c.height, QImage::Format_ARGB32_Premultiplied);
        image.fill(qRgb(20, 30, 40));
        FlowPictureLayer l = c.field->layer();
        l.xShift = c.clip ? 0.05 : 0.0;
        l.clipX = c.clip ? 0.7 : -1e300;
        l.firstColumn = c.clip ? 2 : 0;
        l.jetOnly = c.jet;
        l.massFlow = c.jet ? 0.5 * std::sqrt(1.4e5) : 0.0;
        l.values = c.values ? &c.field->values : nullptr;
        paintFlowField(image, c.frame, l, FlowfieldColormap::BlueOrange, 3.0, 0.5);
        EXPECT_EQ(pictureDigest(image), c.digest) << c.name;
    }
}

} // namespace
} // namespace thlm
