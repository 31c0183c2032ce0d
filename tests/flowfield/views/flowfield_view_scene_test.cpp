/*
 * Renders the flowfield view into images and checks them by pixel, and checks diagnostics, probe
 * answers and header layout beside them. Most tests start from Picture, a view already holding a
 * solution, a mesh and a velocity field linear in x, so the expected colour of a point can be
 * computed by hand. To find where something was drawn, a test asks the view for its domain bounds,
 * builds a PlotTransform from them and maps physical coordinates to pixels. That transform
 * describes the image only if it gets the same size and the same final flag as the snapshot.
 */
#include "flowfield/views/flowfield_view.h"

#include "flowfield/mesh/flowfield_colormaps.h"
#include "view_fixtures.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

constexpr double kLength = 1.0;
constexpr double kRadius = 0.1;
constexpr int kNi = 40;

// Velocity linear in x: the per-cell value is 100 + 1000·x at the cell centre.
EulerSolverResult linearResult(const FlowfieldMesh& mesh)
{
    // The state depends on x alone, so all cells of one axial column share a value: the first
    // column holds 112.5 (x = 0.0125), the last 1087.5 (x = 0.9875).
    return test::ductResult(mesh, [](double x, double) { return EulerPrimitiveState{1.0, 100.0 + 1000.0 * x, 0.0, 1e5}; });
}

// The solution goes in before the solved field, and both cover the same duct, so domain bounds and
// cells agree. The mesh stays a member because tests hand it over again with altered results or
// read cell positions from it.
struct Picture {
    FlowfieldView view;
    FlowfieldMesh mesh = test::ductMesh(kLength, kRadius, kNi, 8);
    Picture()
    {
        view.resize(640, 360);
        view.setSolution(test::ductSolution(kLength, kRadius));
        view.setViewMode(FlowfieldViewMode::Field2D);
        view.setField(FlowfieldField::Velocity);
        view.setEulerField(linearResult(mesh), mesh);
    }
};

int channelDistance(QRgb a, QRgb b)
{
    // Alpha is left out; the result is the largest difference among red, green and blue, so a
    // tolerance of 2 bounds each channel separately.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Pixels of the data area away from cell edges and from text are the colormap of their cell.
void expectFieldPixels(const FlowfieldView& view, const QImage& image, bool reversed)
{
    // Works backwards from the picture: each tested column is mapped to x, then to its cell, and
    // the cell's colour is computed without asking the view. It relies on the field of
    // linearResult, the automatic range and the Turbo map.
    double x0 = 0, x1 = 0, rm = 0;
    ASSERT_TRUE(view.domainBounds(x0, x1, rm));
    const FlowfieldView::PlotTransform t = view.makePlotTransform(QRectF(0, 0, 640, 360), x0, x1, rm, true);
    ASSERT_TRUE(t.valid);
    const double dx = kLength / kNi;
    // The automatic range runs between the first and last cell centres, not between the duct's
    // ends, because values exist at the centres only.
    const double xcFirst = 0.5 * dx, xcLast = kLength - 0.5 * dx;
    int checked = 0;
    for (int px = static_cast<int>(t.sx(0.0)) + 2; px < static_cast<int>(t.sx(kLength)) - 2; px += 3) {
        // Inverts the transform at the pixel's middle, hence the added 0.5.
        const double x = (px + 0.5 - t.screenCenterX) / t.scale + t.centerX;
        const double cell = x / dx;
        // The distance to the nearest cell edge, turned into pixels: the fraction of a cell times
        // dx times scale.
        if (std::abs(cell - std::round(cell)) * dx * t.scale < 2.0)
            continue;  // near a cell edge the raster is filtered
        const double xc = (std::floor(cell) + 0.5) * dx;
        // For a linear field the offset 100 and the slope 1000 cancel, leaving a ratio of
        // positions. Cell 10 has xc = 0.2625, so its value is 0.25 / 0.975, about 0.256.
        const double value = (xc - xcFirst) / (xcLast - xcFirst);
        const QRgb expected = 0xff000000u | static_cast<QRgb>(flowfieldColormapSampleRgb(FlowfieldColormap::Turbo, value, reversed));
        // The mesh covers only r ≥ 0, so the negative radius checks the mirrored half, which must
        // show the same colour.
        for (double r : {0.5 * kRadius, -0.5 * kRadius}) {
            const int py = static_cast<int>(t.sy(r));
            EXPECT_LE(channelDistance(image.pixel(px, py), expected), 2) << "pixel " << px << "," << py;
            ++checked;
        }
    }
    // Keeps the test from passing on an empty loop. Each accepted column adds two checks, so more
    // than 50 columns must survive the edge filter.
    EXPECT_GT(checked, 100);
}

TEST(FlowfieldViewScene, DataPixelsFollowTheColormap)
{
    Picture p;
    // With the legend hidden, the data pixels are compared without it drawn in the picture.
    p.view.setShowLegend(false);
    const QImage image = p.view.snapshotImage(640, 360, true);
    expectFieldPixels(p.view, image, false);
    p.view.setReverseColormap(true);
    expectFieldPixels(p.view, p.view.snapshotImage(640, 360, true), true);
}

int differingPixels(const QImage& a, const QImage& b, const QRect& area)
{
    // The threshold of 8 on the largest channel difference lets faint shading differences pass.
    // QRect::bottom() and right() are the last row and column inside the rectangle, hence the
    // inclusive loops; the area must lie within both images.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += channelDistance(a.pixel(x, y), b.pixel(x, y)) > 8 ? 1 : 0;
    return count;
}

// The Mesh box over a solved field draws the field's own mesh, also when no preview mesh was
// ever handed to the picture.
TEST(FlowfieldViewScene, MeshOverlayDrawsTheSolvedMesh)
{
    Picture p;
    const QImage plain = p.view.snapshotImage(640, 360, true);
    p.view.setShowMesh(true);
    ASSERT_TRUE(p.view.meshLinesShown());
    const QImage meshed = p.view.snapshotImage(640, 360, true);
    double x0 = 0, x1 = 0, rm = 0;
    ASSERT_TRUE(p.view.domainBounds(x0, x1, rm));
    // The comparison is limited to the data rectangle, so changes in the title or the legend
    // cannot make up the count.
    const FlowfieldView::PlotTransform t = p.view.makePlotTransform(QRectF(0, 0, 640, 360), x0, x1, rm, true);
    // 41 axial and 9 radial lines on each half cross the field: thousands of pixels change.
    EXPECT_GT(differingPixels(plain, meshed, t.dataRect.toRect()), 1000);
}

// Zoomed in, the wall and the mesh stay inside the plot frame: the legend and the caption under
// it are drawn exactly as in the whole-domain picture.
TEST(FlowfieldViewScene, ZoomedPictureKeepsItsLinesInsideThePlotFrame)
{
    Picture p;
    p.view.setShowMesh(true);
    // The reference is taken with the mesh already on, so zoom is the only thing that differs
    // between the two pictures.
    const QImage whole = p.view.snapshotImage(640, 360, false);
    for (int k = 0; k < 6; ++k)
        p.view.zoomInStep();
    const QImage zoomed = p.view.snapshotImage(640, 360, false);
    double x0 = 0, x1 = 0, rm = 0;
    ASSERT_TRUE(p.view.domainBounds(x0, x1, rm));
    const FlowfieldView::PlotTransform t = p.view.makePlotTransform(QRectF(0, 0, 640, 360), x0, x1, rm, false);
    // The strip starts two pixels below the frame and ends at the image's last row: a frame bottom
    // of 300 gives y = 302 and height 58, rows 302 to 359.
    const QRect below(0, static_cast<int>(t.plotRect.bottom()) + 2, 640, 360 - static_cast<int>(t.plotRect.bottom()) - 2);
    EXPECT_EQ(differingPixels(whole, zoomed, below), 0);
}

TEST(FlowfieldViewScene, LegendBarEndsAreTheColormapEnds)
{
    Picture p;
    const QImage image = p.view.snapshotImage(640, 360, true);
    double x0 = 0, x1 = 0, rm = 0;
    ASSERT_TRUE(p.view.domainBounds(x0, x1, rm));
    const FlowfieldView::PlotTransform t = p.view.makePlotTransform(QRectF(0, 0, 640, 360), x0, x1, rm, true);
    // This row and the two columns below are fixed offsets from the legend rectangle that must
    // land inside the colour bar. If the bar is moved or resized, they have to move with it.
    const int y = static_cast<int>(t.legendRect.y() + 26);
    const QRgb left = image.pixel(static_cast<int>(t.legendRect.x()) + 1, y);
    const QRgb right = image.pixel(static_cast<int>(t.legendRect.x()) + 218, y);
    EXPECT_LE(channelDistance(left, 0xff000000u | flowfieldColormapSampleRgb(FlowfieldColormap::Turbo, 0.0, false)), 2);
    EXPECT_LE(channelDistance(right, 0xff000000u | flowfieldColormapSampleRgb(FlowfieldColormap::Turbo, 1.0, false)), 2);
}

TEST(FlowfieldViewScene, RasterIsReusedAcrossViewOnlyChanges)
{
    Picture p;
    p.view.snapshotImage(640, 360, false);
    // Read after the first snapshot, so the build that picture needed is already in the baseline.
    const qint64 builds = p.view.counters().scalarRasterBuilds;
    p.view.snapshotImage(640, 360, false);
    p.view.zoomInStep();
    p.view.snapshotImage(640, 360, false);
    p.view.setCompactHud(false);
    p.view.snapshotImage(640, 360, false);
    // Three further snapshots, one plain, one after a zoom and one after a HUD change, must all
    // have used the raster of the first.
    EXPECT_EQ(p.view.counters().scalarRasterBuilds, builds);
    EXPECT_FALSE(p.view.rendererDiagnostics().rasterRebuilt);
    // A colormap changes the pixels themselves, so exactly one rebuild is due, and it shows that
    // the counter does move.
    p.view.setColormap(FlowfieldColormap::Viridis);
    p.view.snapshotImage(640, 360, false);
    EXPECT_EQ(p.view.counters().scalarRasterBuilds, builds + 1);
    // Still zero although the fixture handed over a complete field: showing a result must not
    // duplicate its states.
    EXPECT_EQ(p.view.counters().conservedCopies, 0);
}

TEST(FlowfieldViewScene, ClipUsesPercentilesOnlyWithEnoughValues)
{
    Picture p;
    p.view.setRangeClipPercent(5);
    p.view.snapshotImage(640, 360, true);
    // 320 cell values: the limits are the values at the 5th and 95th percentile positions.
    const std::vector<double> sorted = [&] {
        std::vector<double> v;
        for (const FlowfieldMeshCell& c : p.mesh.cells)
            v.push_back(100.0 + 1000.0 * c.x);
        // Sorting groups the values in runs of eight, one run for each axial column.
        std::sort(v.begin(), v.end());
        return v;
    }();
    const double n = static_cast<double>(sorted.size() - 1);
    const FlowfieldRendererDiagnostics d = p.view.rendererDiagnostics();
    // n is 319, so the positions are 15.95 and 303.05, rounded to 16 and 303. These fall in
    // columns 2 and 37, giving limits of 162.5 and 1037.5 where the full range is 112.5 to 1087.5.
    EXPECT_NEAR(d.rangeMin, sorted[static_cast<std::size_t>(std::lround(0.05 * n))], 1e-9);
    EXPECT_NEAR(d.rangeMax, sorted[static_cast<std::size_t>(std::lround(0.95 * n))], 1e-9);

    // Seven finite stations: too few to clip.
    FlowfieldView few;
    // No field or mode is chosen for this view. The limits expected below are the Mach numbers
    // ductSolution gives its first and last stations, 0.2 and 2.2.
    few.resize(640, 360);
    FlowfieldSolution s = test::ductSolution(1.0, 0.1, 7);
    few.setSolution(s);
    few.setRangeClipPercent(5);
    few.snapshotImage(640, 360, true);
    EXPECT_NEAR(few.rendererDiagnostics().rangeMin, 0.2, 1e-12);
    EXPECT_NEAR(few.rendererDiagnostics().rangeMax, 2.2, 1e-12);
}

TEST(FlowfieldViewScene, NonPhysicalCellsStayNeutralAndOutOfTheRange)
{
    Picture p;
    EulerSolverResult r = linearResult(p.mesh);
    // Pressure follows from total energy less kinetic energy, so a total of -1 makes it negative
    // at any speed.
    r.cellStates[0].rhoE = -1.0;  // negative pressure
    r.cellStates[1].rho = std::numeric_limits<double>::quiet_NaN();
    // Replaces the field the fixture set. Cells 0 and 1 are the two nearest the axis in the first
    // column; the other six there still hold 112.5, so the lower limit has a valid source.
    p.view.setEulerField(r, p.mesh);
    const QImage image = p.view.snapshotImage(640, 360, true);
    double lo = 0, hi = 0;
    ASSERT_TRUE(p.view.currentDataRange(lo, hi));
    EXPECT_GE(lo, 100.0);
    EXPECT_TRUE(std::isfinite(lo) && std::isfinite(hi));
    double x0 = 0, x1 = 0, rm = 0;
    p.view.domainBounds(x0, x1, rm);
    const FlowfieldView::PlotTransform t = p.view.makePlotTransform(QRectF(0, 0, 640, 360), x0, x1, rm, true);
    const FlowfieldMeshCell& c0 = p.mesh.cells[0];
    const QRgb neutral = themeTokens(EffectiveAppearance::Light).plotNoData.rgb();
    // Samples the centre of cell 0, away from its edges, where the theme's no-data colour must
    // stand instead of a colormap colour.
    EXPECT_LE(channelDistance(image.pixel(static_cast<int>(t.sx(c0.x)), static_cast<int>(t.sy(c0.r))), neutral), 2);
}

TEST(FlowfieldViewScene, WrongLengthFrameIsUnavailableAndNeverRead)
{
    Picture p;
    const EulerSolverResult r = linearResult(p.mesh);
    // Five states for 320 cells: reading this frame by cell index would run past its end.
    std::vector<EulerConservedState> shortFrame(r.cellStates.begin(), r.cellStates.begin() + 5);
    // The result itself is complete; only the separately passed frame is short, and that alone
    // must make the field unavailable.
    p.view.setEulerConservedField(r, p.mesh, &shortFrame);
    EXPECT_FALSE(p.view.hasRenderableEulerField());
    EXPECT_FALSE(p.view.traceFieldAvailable());
    EXPECT_EQ(p.view.eulerCellIndexAt(0.5, 0.05), -1);
    // The probe falls back to the quasi-1D field; no cell is read.
    EXPECT_EQ(p.view.probeSampleAt(0.5, 0.05).cellIndex, -1);
    EXPECT_EQ(p.view.probeSampleAt(0.5, 0.05).source, QStringLiteral("quasi-1D mapped"));
    EXPECT_EQ(p.view.addTraceSeed(0.5, 0.05), -1);
    // The request is refused, not remembered as on.
    p.view.setParticleAnimationEnabled(true);
    EXPECT_FALSE(p.view.particleAnimationOn());
    const QImage image = p.view.snapshotImage(640, 360, true);
    EXPECT_FALSE(image.isNull());
    double lo = 0, hi = 0;
    EXPECT_FALSE(p.view.currentDataRange(lo, hi));
}

TEST(FlowfieldViewScene, MessagesInsteadOfPictures)
{
    FlowfieldView view;
    view.resize(640, 360);
    // A size of zero must still give an image, not a null one.
    EXPECT_FALSE(view.snapshotImage(0, 0, true).isNull());
    FlowfieldSolution one = test::ductSolution(1.0, 0.1, 2);
    // Leaves a single station with a finite position, too few to span an axial length.
    one.stations[1].xM = std::numeric_limits<double>::quiet_NaN();
    view.setSolution(one);
    EXPECT_FALSE(view.snapshotImage(640, 360, true).isNull());
    view.setViewMode(FlowfieldViewMode::Field2D);
    view.setField(FlowfieldField::AreaRatio);
    EXPECT_FALSE(view.snapshotImage(640, 360, true).isNull());
    EXPECT_EQ(view.renderTitleText(), QStringLiteral("2D flowfield unavailable (preliminary)"));
}

// The stale and quality chips never cover the title: beside it while both fit, under it on a row of
// their own (the plot starting below them) when the canvas is narrow, as beside the Inspector.
TEST(FlowfieldViewScene, StatusChipsNeverCoverTheTitle)
{
    Picture p;
    EulerSolverResult r = linearResult(p.mesh);
    r.valid = true;
    r.marched = true;
    r.converged = true;
    r.convergenceReason = EulerConvergenceReason::Converged;
    // The fixture leaves the quality text unset; MARGINAL gives the second chip a known wording.
    r.residualQuality = QStringLiteral("MARGINAL");
    p.view.setEulerField(r, p.mesh);
    p.view.setStale(true);
    double x0 = 0, x1 = 0, rm = 0;
    ASSERT_TRUE(p.view.domainBounds(x0, x1, rm));
    for (const double width : {1400.0, 520.0, 420.0}) {
        SCOPED_TRACE(width);
        const QRectF rect(0, 0, width, 420);
        const FlowfieldView::HeaderLayout header = p.view.headerLayout(rect);
        // Fatal, because the lines below index both chips.
        ASSERT_EQ(header.chips.size(), 2u);
        EXPECT_EQ(header.chips[0].text, QStringLiteral("STALE — re-solve to refresh"));
        EXPECT_EQ(header.chips[1].text, QStringLiteral("Converged · marginal"));
        const FlowfieldView::PlotTransform t = p.view.makePlotTransform(rect, x0, x1, rm, true);
        for (const FlowfieldView::HeaderChip& chip : header.chips) {
            EXPECT_FALSE(chip.rect.intersects(header.titleText)) << chip.text.toStdString();
            EXPECT_TRUE(rect.contains(chip.rect)) << chip.text.toStdString();
            EXPECT_LE(chip.rect.bottom(), t.plotRect.top()) << chip.text.toStdString();
        }
        EXPECT_FALSE(header.chips[0].rect.intersects(header.chips[1].rect));
        // With room, the chips stay in the title's band and the plot where it always was.
        EXPECT_EQ(header.chipsOnOwnRow, width < 1000.0);
        const double band = header.titleBand.height();
        // A margin of 10, the title band and a gap of 8, plus a second band and a gap of 4 when
        // the chips have their own row. A band 24 high puts the plot's top at 42 or at 70.
        EXPECT_DOUBLE_EQ(t.plotRect.top(), 10.0 + band + 8.0 + (header.chipsOnOwnRow ? band + 4.0 : 0.0));
    }
}

// Without a 2-D field, the reason is written where the nozzle's outline leaves room, never across it.
TEST(FlowfieldViewScene, TheUnavailableFieldsReasonStaysClearOfTheOutline)
{
    FlowfieldView view;
    view.resize(640, 360);
    view.setSolution(test::ductSolution(kLength, kRadius));
    view.setViewMode(FlowfieldViewMode::Field2D);
    double x0 = 0, x1 = 0, rm = 0;
    ASSERT_TRUE(view.domainBounds(x0, x1, rm));
    const FlowfieldView::PlotTransform t = view.makePlotTransform(QRectF(0, 0, 640, 360), x0, x1, rm, true);
    ASSERT_TRUE(t.valid);
    // Two fields with different reasons: pictures that differ only where their reasons are written.
    view.setField(FlowfieldField::Mach);
    const QImage run = view.snapshotImage(640, 360, true);
    view.setField(FlowfieldField::AreaRatio);
    const QImage area = view.snapshotImage(640, 360, true);
    // Screen y grows downwards, so the wall at +rm gives the top corner and its mirror at -rm the
    // bottom one. The two extra pixels on each side take in the stroke width and smoothing.
    const QRect outline = QRectF(QPointF(t.sx(x0), t.sy(rm)), QPointF(t.sx(x1), t.sy(-rm))).toAlignedRect().adjusted(-2, -2, 2, 2);
    int differ = 0;
    int differInside = 0;
    for (int y = 0; y < run.height(); ++y)
        for (int x = 0; x < run.width(); ++x)
            if (run.pixel(x, y) != area.pixel(x, y)) {
                ++differ;
                differInside += outline.contains(x, y) ? 1 : 0;
            }
    // Shows that two different reasons were really drawn; without it, identical pictures would
    // satisfy the next check.
    EXPECT_GT(differ, 100);
    EXPECT_EQ(differInside, 0);
}

TEST(FlowfieldViewScene, QualityBadgeLevels)
{
    // One result is altered step by step, so each check builds on the flags set above it. An
    // untouched result has level 0.
    EulerSolverResult r;
    EXPECT_EQ(FlowfieldView::resultQualityBadge(r).level, 0);
    r.valid = true;
    r.marched = true;
    r.convergenceReason = EulerConvergenceReason::CanceledByUser;
    EXPECT_EQ(FlowfieldView::resultQualityBadge(r).text, QStringLiteral("Not converged"));
    r.convergenceReason = EulerConvergenceReason::NonPhysicalState;
    EXPECT_EQ(FlowfieldView::resultQualityBadge(r).level, 3);
    r.convergenceReason = EulerConvergenceReason::Converged;
    r.converged = true;
    r.residualQuality = QStringLiteral("GOOD");
    EXPECT_EQ(FlowfieldView::resultQualityBadge(r).text, QStringLiteral("Converged"));
    r.residualQuality = QStringLiteral("MARGINAL");
    EXPECT_EQ(FlowfieldView::resultQualityBadge(r).text, QStringLiteral("Converged · marginal"));
    // A converged run without a quality word must not read as good; the badge asks for a check.
    r.residualQuality.clear();
    EXPECT_EQ(FlowfieldView::resultQualityBadge(r).text, QStringLiteral("Converged · check quality"));
}

TEST(FlowfieldViewScene, OffscreenViewPaintsTheCpuFallback)
{
    Picture p;
    p.view.show();
    // Lets the events queued by show() run before the picture is grabbed.
    QCoreApplication::processEvents();
    const QImage grab = p.view.grab().toImage();
    EXPECT_FALSE(grab.isNull());
    const FlowfieldRendererDiagnostics d = p.view.rendererDiagnostics();
    // The fallback texts apply only where no OpenGL context can be had; on other machines just the
    // image checks count.
    if (!flowfieldOpenGlContextAvailable()) {
        EXPECT_EQ(d.fallbackReason, QStringLiteral("OpenGL context not initialized"));
        EXPECT_EQ(d.rendererName, QStringLiteral("CPU pixmap fallback"));
    }
    // The grab shows the picture, not a black frame.
    const QRgb centre = grab.pixel(grab.width() / 2, grab.height() / 2);
    // The mask removes alpha, since an opaque black pixel is not zero as a whole.
    EXPECT_NE(centre & 0xffffff, 0u);
}

}  // namespace
}  // namespace thlm
