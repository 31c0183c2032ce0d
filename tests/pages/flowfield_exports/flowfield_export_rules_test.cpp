// The window-free rules of the page's exports: which names the playback gate lets through, the
// picture sizes, the trace-frame names, and the probe-readout and wall-output tables read back by
// an independent CSV reader.
#include "pages/flowfield_exports/flowfield_csv_writer.h"
#include "pages/flowfield_exports/flowfield_export_gate.h"
#include "pages/flowfield_exports/flowfield_picture_sizes.h"
#include "pages/flowfield_exports/flowfield_readout_csv.h"
#include "tests/pages/flowfield_exports/csv_test_reader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm::test {
namespace {

TEST(FlowfieldExportGate, PictureNamesInAnyCasePassThePlaybackTest)
{
    const struct {
        const char* what;
        bool picture;
    } cases[] = {
        {"flowfield current-view PNG", true}, {"flowfield full-domain png", true}, {"Image of the field", true},
        {"FRAME sequence", true},             {"flowfield fullscreen PNG", true},  {"flowfield field CSV", false},
        {"flowfield field VTK", false},       {"flowfield probe CSV", false},      {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(flowfieldExportIsPicture(QString::fromUtf8(c.what)), c.picture) << c.what;
}

TEST(FlowfieldPictureSizes, CurrentViewFollowsTheViewerWithinItsCapsAndFloor)
{
    const struct {
        int w, h, width, height;
    } cases[] = {
        {300, 200, 1200, 800},    // narrow viewer: fixed width; 800 floor meets the proportional height
        {1000, 500, 3000, 1500},  // three times the viewer
        {2500, 1400, 6000, 3360}, // width capped first, the height follows the aspect ratio
        {1000, 2500, 3000, 6000}, // height capped
        {50, 20, 1200, 1200},     // tiny viewer read as 100 × 100
        {401, 10, 1203, 800},     // flat viewer raised to the floor
    };
    for (const auto& c : cases)
        EXPECT_EQ(flowfieldCurrentViewPngSize(c.w, c.h), QSize(c.width, c.height)) << c.w << "x" << c.h;
}

TEST(FlowfieldPictureSizes, FullscreenViewDoublesWithinItsCapsAndFloor)
{
    EXPECT_EQ(flowfieldFullscreenPngSize(400, 300), QSize(1000, 750));
    EXPECT_EQ(flowfieldFullscreenPngSize(3000, 1000), QSize(5000, 1667));
    EXPECT_EQ(flowfieldFullscreenPngSize(1200, 100), QSize(2400, 700));    // floor
    EXPECT_EQ(flowfieldFullscreenPngSize(600, 4000), QSize(1200, 5000));   // height cap
    EXPECT_EQ(flowfieldFullscreenPngSize(0, 0), QSize(1000, 1000));        // a view not laid out yet
}

TEST(FlowfieldPictureSizes, TraceFramesAreNumberedFromZeroWithFourDigits)
{
    EXPECT_EQ(flowfieldTraceFrameFileName(0), QStringLiteral("frame_0000.png"));
    EXPECT_EQ(flowfieldTraceFrameFileName(kFlowfieldTraceFrameCount - 1), QStringLiteral("frame_0059.png"));
}

TEST(FlowfieldProbeCsv, ReadoutLinesBecomeNumberedRowsThatSurviveQuoting)
{
    EXPECT_FALSE(flowfieldProbeReadoutUsable(QStringLiteral("   ")));
    EXPECT_FALSE(flowfieldProbeReadoutUsable(QStringLiteral("OUTSIDE FLOWFIELD (x = 2 m)")));
    EXPECT_FALSE(flowfieldProbeReadoutUsable(QStringLiteral("  Outside flowfield")));
    const QString readout = QStringLiteral("x = 0.1 m, r = 0.02 m\nMach 2.31\n\n p = 1.2e5 Pa\n=SUM(A1)\n");
    ASSERT_TRUE(flowfieldProbeReadoutUsable(readout));
    const QList<QStringList> rows = flowfieldProbeCsvRows(readout);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("probe.csv"));
    QString error;
    ASSERT_TRUE(writeCsvFile(path, flowfieldProbeCsvHeader(), rows, error)) << error.toStdString();
    const CsvTable table = readCsvTable(path);
    ASSERT_TRUE(table.opened);
    EXPECT_EQ(table.header, QStringList({QStringLiteral("line"), QStringLiteral("readout")}));
    ASSERT_EQ(table.rows.size(), 4u);  // the blank line is dropped
    EXPECT_EQ(table.rows[0], QStringList({QStringLiteral("1"), QStringLiteral("x = 0.1 m, r = 0.02 m")}));
    EXPECT_EQ(table.rows[2], QStringList({QStringLiteral("3"), QStringLiteral(" p = 1.2e5 Pa")}));  // not trimmed
    // A line that would run as a formula in a spreadsheet is written as text.
    EXPECT_EQ(table.rows[3][1], QStringLiteral("'=SUM(A1)"));
}

TEST(FlowfieldWallOutputsCsv, StationsKeepTheirOrderFlagsAndDashes)
{
    EulerSolverResult r;
    r.converged = false;
    r.yPlusBasis = QStringLiteral("laminar, first cell");
    r.wallStations.push_back({0.1, 0.3, 12.5, -4.0e5, 1.0e4, 1e-5, 2.0, 0.9});
    r.wallStations.push_back({0.2, 0.35, std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0,
                              std::numeric_limits<double>::infinity(), 0.0, 0.0});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wall.csv"));
    QString error;
    ASSERT_TRUE(writeCsvFile(path, flowfieldWallOutputsCsvHeader(), flowfieldWallOutputsCsvRows(r, true), error));
    const CsvTable table = readCsvTable(path);
    ASSERT_EQ(table.header.size(), 11);
    EXPECT_EQ(table.header[3], QStringLiteral("wall_shear_Pa"));
    EXPECT_EQ(table.header[6], QStringLiteral("converged"));
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0][0], QStringLiteral("laminar, first cell; not validated RANS"));  // quoted, read back whole
    EXPECT_DOUBLE_EQ(table.rows[0][4].toDouble(), -4.0e5);
    EXPECT_EQ(table.rows[0][6], QStringLiteral("false"));
    EXPECT_EQ(table.rows[0][7], QStringLiteral("true"));
    EXPECT_EQ(table.rows[1][3], QStringLiteral("--"));
    EXPECT_EQ(table.rows[1][8], QStringLiteral("--"));

    r.yPlusBasis.clear();
    EXPECT_EQ(flowfieldWallOutputsCsvRows(r, false)[0][0], QStringLiteral("laminar wall y+ estimate; not validated RANS"));
    EXPECT_TRUE(flowfieldWallOutputsCsvRows(EulerSolverResult(), false).isEmpty());
}

}  // namespace
}  // namespace thlm::test
