// A polyline cut to a rectangle keeps the runs inside with the length of the line before each.
#include "pages/flight/clipped_polyline.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

void expectPoints(const QPolygonF& got, const QPolygonF& want, const char* name)
{
    ASSERT_EQ(got.size(), want.size()) << name;
    for (qsizetype i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x(), want[i].x(), 1e-9) << name << " point " << i;
        EXPECT_NEAR(got[i].y(), want[i].y(), 1e-9) << name << " point " << i;
    }
}

TEST(ClippedPolyline, KeepsTheRunsInsideWithTheLengthBeforeEach)
{
    const QRectF clip(0.0, 0.0, 10.0, 10.0);
    const struct {
        const char* name;
        QPolygonF line;
        std::vector<PolylineRun> runs;
    } cases[] = {
        {"inside", QPolygonF({{1, 1}, {4, 5}, {9, 5}}), {{QPolygonF({{1, 1}, {4, 5}, {9, 5}}), 0.0}}},
        {"across", QPolygonF({{-10, 5}, {20, 5}}), {{QPolygonF({{0, 5}, {10, 5}}), 10.0}}},
        {"out and back", QPolygonF({{5, 5}, {15, 5}, {15, 8}, {5, 8}}),
         {{QPolygonF({{5, 5}, {10, 5}}), 0.0}, {QPolygonF({{10, 8}, {5, 8}}), 18.0}}},
        {"outside", QPolygonF({{-5, -5}, {-5, 20}, {20, 20}}), {}},
        {"along an edge", QPolygonF({{0, -2}, {0, 12}}), {{QPolygonF({{0, 0}, {0, 10}}), 2.0}}},
        {"corner to corner", QPolygonF({{-1, -1}, {11, 11}}), {{QPolygonF({{0, 0}, {10, 10}}), std::sqrt(2.0)}}},
    };
    for (const auto& c : cases) {
        const std::vector<PolylineRun> runs = clipPolyline(c.line, clip);
        ASSERT_EQ(runs.size(), c.runs.size()) << c.name;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            expectPoints(runs[r].points, c.runs[r].points, c.name);
            EXPECT_NEAR(runs[r].lengthBefore, c.runs[r].lengthBefore, 1e-9) << c.name;
        }
    }
}

TEST(ClippedPolyline, AKilometreLongTrackDrawnCloseInKeepsOnlyTheFrame)
{
    // 2 km of climb drawn at 500 px/m around a point 30 m up: only some 1,100 px of it are left.
    QPolygonF track;
    for (int i = 0; i <= 2000; ++i)
        track << QPointF(640.0, 360.0 - (double(i) - 30.0) * 500.0);
    const std::vector<PolylineRun> runs = clipPolyline(track, QRectF(0, 0, 1280, 720));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NEAR(runs[0].points.front().y(), 720.0, 1e-9);
    EXPECT_NEAR(runs[0].points.back().y(), 0.0, 1e-9);
    EXPECT_LE(runs[0].points.size(), 4);
    EXPECT_NEAR(runs[0].lengthBefore, 30.0 * 500.0 - 360.0, 1e-6);
}

}  // namespace
}  // namespace thlm
