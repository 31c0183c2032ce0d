/*
 * Draws the solid-rocket example, plain or altered, and checks the resulting templates, notes and
 * DXF file. drawn() loads the project, applies a change, builds the vehicle and hands its geometry
 * to vehicleBuildDrawing; the tests then pick polylines and texts out by layer name. The drawing
 * is held in metres, while its notes and the DXF file are in millimetres. A drawing that carries
 * an error has no polylines, and writeBuildDrawingDxf must refuse it with the same message.
 */
#include "vehicle/build_drawing.h"

#include "project/fin_outline.h"
#include "test_projects.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace thlm;

namespace {

struct Drawn {
    VehicleInputs vehicle;
    VehicleBuild build;
    BuildDrawing drawing;
};

// The change is applied before the inputs are copied and built, so the vehicle, build and drawing
// in the result describe the same rocket. An empty function leaves the example as it is.
Drawn drawn(const std::function<void(VehicleInputs&)>& change = {})
{
    ProjectData p = test::exampleProject("solid_rocket_knsb.json");
    if (change)
        change(p.flight.vehicle);
    Drawn d;
    d.vehicle = p.flight.vehicle;
    d.build = buildVehicle(p);
    d.drawing = vehicleBuildDrawing(d.vehicle, d.build.geometry);
    return d;
}

// The pointers refer into d.texts, so the drawing must outlive them and stay unmodified. They keep
// the drawing's order, which is why tests can take index 0 for the first fin set.
std::vector<const BuildDrawingText*> textsOn(const BuildDrawing& d, const char* layer)
{
    std::vector<const BuildDrawingText*> texts;
    for (const BuildDrawingText& t : d.texts) {
        if (t.layer == QLatin1String(layer))
            texts.push_back(&t);
    }
    return texts;
}

double lowestY(const BuildDrawingPolyline& line)
{
    // The line needs at least one point, because front() on an empty list is undefined.
    double y = line.points.front().y();
    for (const QPointF& p : line.points)
        y = std::min(y, p.y());
    return y;
}

}  // namespace

TEST(BuildDrawing, PlainVehicleHasNoTabsAndItsWrap)
{
    const Drawn d = drawn();
    ASSERT_TRUE(d.build.ok);
    const BuildDrawing& b = d.drawing;
    ASSERT_TRUE(b.error.isEmpty());
    EXPECT_EQ(b.finTabDepthM, 0.0);
    EXPECT_EQ(b.ringOuterDiameterM, 0.0);
    ASSERT_EQ(b.finTemplateAreaM2.size(), size_t(1));
    // The fin is a trapezoid: (0.130 + 0.060) / 2 x 0.080 = 0.0076 m².
    EXPECT_NEAR(b.finTemplateAreaM2[0], 0.0076, 1e-15);
    // The wrap is one circumference, 207.3 mm for the 66 mm tube, and three fins divide it into
    // the 69.1 mm quoted in the note.
    EXPECT_NEAR(b.wrapLengthM, std::numbers::pi * 0.066, 1e-15);
    EXPECT_NEAR(b.noseBaseRadiusM, 0.033, 1e-15);
    const auto fin = textsOn(b, "FIN");
    ASSERT_EQ(fin.size(), size_t(1));
    EXPECT_EQ(fin[0]->text, QStringLiteral("Fin set 1, 3 off: root 130.0, tip 60.0, span 80.0, sweep 70.0, thickness "
                                           "3.0 mm. Root edge along the bottom."));
    EXPECT_NEAR(fin[0]->yM, -0.0088, 1e-15);
    EXPECT_EQ(textsOn(b, "NOSE")[0]->text, QStringLiteral("Nose, tangent ogive: length 260.0, base diameter 66.0 mm. "
                                                          "Half profile; the bottom edge is the axis."));
    EXPECT_EQ(textsOn(b, "WRAP")[0]->text,
              QStringLiteral("Fin marking wrap for a 66.0 mm tube: 207.3 mm round, 3 fins 69.1 mm apart (120 degrees). "
                             "Wrap it with the bottom edge on the aft end; the ends meet on the first fin line."));
    EXPECT_TRUE(textsOn(b, "RING").empty());
    // The nose profile: 241 points along the axis and back to it.
    for (const BuildDrawingPolyline& line : b.polylines) {
        if (line.layer == QLatin1String("NOSE"))
            EXPECT_EQ(line.points.size(), size_t(242));
    }
    // Seven fins are 51.43 degrees apart.
    const Drawn seven = drawn([](VehicleInputs& v) { v.fins[0].count = 7; });
    EXPECT_TRUE(textsOn(seven.drawing, "WRAP")[0]->text.contains(QStringLiteral(" 7 fins 29.6 mm apart (51.43 degrees).")));
}

TEST(BuildDrawing, TabsSlotsAndARingWithAMotorTube)
{
    const Drawn d = drawn([](VehicleInputs& v) {
        v.tubeWallThicknessM = 0.002;
        v.motorTubeOuterDiameterM = 0.04;
        // The second set is a copy of the first, moved 0.3 m forward. Only the first set is
        // expected to get a tab, so the two show both cases in one drawing.
        VehicleFinSet second = v.fins[0];
        second.aftOffsetM = 0.3;
        v.fins.append(second);
    });
    ASSERT_TRUE(d.build.ok);
    const BuildDrawing& b = d.drawing;
    // The tab spans the gap between body and motor tube, (66 - 40) / 2 = 13 mm. The ring fills the
    // space inside the 2 mm wall, 66 - 4 = 62 mm, down to the motor tube's 40 mm.
    EXPECT_NEAR(b.finTabDepthM, 0.013, 1e-15);
    EXPECT_NEAR(b.ringOuterDiameterM, 0.062, 1e-15);
    EXPECT_NEAR(b.ringInnerDiameterM, 0.04, 1e-15);
    ASSERT_EQ(b.finTemplateAreaM2.size(), size_t(2));
    // The tab adds a rectangle as long as the 0.13 m root, bringing the area to 0.00929 m².
    EXPECT_NEAR(b.finTemplateAreaM2[0], 0.0076 + 0.013 * 0.13, 1e-15);
    EXPECT_NEAR(b.finTemplateAreaM2[1], 0.0076, 1e-15);
    // The surface line, the six-point first template on y = 0, then the second set on y = d.
    std::vector<const BuildDrawingPolyline*> fins;
    for (const BuildDrawingPolyline& line : b.polylines) {
        if (line.layer == QLatin1String("FIN"))
            fins.push_back(&line);
    }
    // The order of the polylines matters here. The tab adds two points to the trapezoid's four and
    // takes the bottom of the sheet, so the root line moves up by the tab depth, 0.013 m.
    ASSERT_EQ(fins.size(), size_t(3));
    EXPECT_FALSE(fins[0]->closed);
    EXPECT_NEAR(fins[0]->points[0].y(), 0.013, 1e-15);
    EXPECT_EQ(fins[1]->points.size(), size_t(6));
    EXPECT_NEAR(lowestY(*fins[1]), 0.0, 1e-15);
    EXPECT_NEAR(lowestY(*fins[2]), 0.013, 1e-15);
    const auto fin = textsOn(b, "FIN");
    EXPECT_TRUE(fin[0]->text.endsWith(QStringLiteral(" Tab 13.0 mm deep to the motor tube; the line across is the "
                                                     "tube's surface.")));
    EXPECT_TRUE(fin[1]->text.endsWith(QStringLiteral(" Root edge along the bottom.")));
    const auto wraps = textsOn(b, "WRAP");
    ASSERT_EQ(wraps.size(), size_t(2));
    EXPECT_TRUE(wraps[0]->text.startsWith(QStringLiteral("Fin set 1 marking wrap")));
    EXPECT_TRUE(wraps[0]->text.contains(QStringLiteral("(120 degrees). Slots 3.0 mm wide about each line. Wrap it")));
    EXPECT_TRUE(wraps[1]->text.contains(QStringLiteral("bottom edge on this set's root trailing edge, 300.0 mm forward "
                                                       "of the aft end; the ends meet on the first fin line. Line the "
                                                       "sets up around the body yourself.")));
    EXPECT_EQ(textsOn(b, "RING")[0]->text,
              QStringLiteral("Centering ring: outside 62.0, inside 40.0 mm (tube wall 2.0 mm). Make two or more."));
    // Points are summed over every outline on the layer, so the check fixes the total and not how
    // the outlines share it.
    size_t ringPoints = 0;
    for (const BuildDrawingPolyline& line : b.polylines) {
        if (line.layer == QLatin1String("RING"))
            ringPoints += line.points.size();
    }
    EXPECT_EQ(ringPoints, size_t(720));
}

TEST(BuildDrawing, OutlinesEmptySetsAndRefusal)
{
    // The notch cuts away the lower rear corner. Cut at x = 0.07 and 0.1, the outline holds 0.0028
    // + 0.0024 + 0.0012 = 0.0064 m², the 6400 mm² of the note. The root is 100 mm since the
    // outline meets y = 0 again at x = 0.1.
    const QList<QPointF> notched{{0, 0}, {0.07, 0.08}, {0.13, 0.08}, {0.13, 0.04}, {0.1, 0.04}, {0.1, 0.0}};
    const Drawn outline = drawn([&](VehicleInputs& v) { v.fins[0].outline = notched; });
    ASSERT_TRUE(outline.build.ok) << outline.build.errors.join("\n").toStdString();
    EXPECT_EQ(outline.drawing.finTemplateAreaM2[0], measureFinPlanform(notched).areaM2);
    EXPECT_EQ(textsOn(outline.drawing, "FIN")[0]->text,
              QStringLiteral("Fin set 1, 3 off: outline of 6 points, root 100.0, span 80.0 mm, area 6400 mm², "
                             "thickness 3.0 mm. Root edge along the bottom."));

    VehicleInputs noFins = test::exampleProject("solid_rocket_knsb.json").flight.vehicle;
    noFins.fins[0].count = 0;
    VehicleFinSet second = noFins.fins[0];
    second.count = 4;
    noFins.fins.append(second);
    // The geometry comes from the unaltered example with its single set, yet two templates are
    // expected, so the sets are taken from the inputs.
    const BuildDrawing counted = vehicleBuildDrawing(noFins, drawn().build.geometry);
    EXPECT_EQ(counted.finTemplateAreaM2.size(), size_t(2));
    const auto wraps = textsOn(counted, "WRAP");
    // A set of no fins keeps its template and its number but gets no wrap, so the only wrap is
    // called set 2. wrapLengthM is zero all the same and cannot tell whether any wrap was drawn.
    ASSERT_EQ(wraps.size(), size_t(1));
    EXPECT_TRUE(wraps[0]->text.startsWith(QStringLiteral("Fin set 2 marking wrap")));
    EXPECT_EQ(counted.wrapLengthM, 0.0);

    const BuildDrawing none = vehicleBuildDrawing(VehicleInputs{}, VehicleGeometry{});
    EXPECT_EQ(none.error, QStringLiteral("The vehicle has no body to draw."));
    EXPECT_TRUE(none.polylines.empty());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("never.dxf"));
    QString error;
    // The writer passes on the drawing's own error and must not create the file.
    EXPECT_FALSE(writeBuildDrawingDxf(path, none, error));
    EXPECT_EQ(error, none.error);
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(BuildDrawingDxf, WritesOneLinePerSegmentAndEveryLayer)
{
    const Drawn d = drawn();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("knsb_build_drawings.dxf"));
    QString error;
    ASSERT_TRUE(writeBuildDrawingDxf(path, d.drawing, error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], "999");
    EXPECT_EQ(lines[1], "Build drawings at full size, millimetres");
    // Splitting at the final line feed leaves an empty last element, so the closing pair sits two
    // and three places from the end.
    EXPECT_EQ(lines[lines.size() - 3], "0");
    EXPECT_EQ(lines[lines.size() - 2], "EOF");
    EXPECT_EQ(lines.back(), "");  // the file ends with a line feed
    size_t expectedLines = 0;
    // A closed outline of n points has n segments, because the last joins back to the first; an
    // open one has n - 1.
    for (const BuildDrawingPolyline& p : d.drawing.polylines)
        expectedLines += p.closed ? p.points.size() : p.points.size() - 1;
    int entities = 0, texts = 0, layers = 0;
    // DXF alternates a group code with its value. Stepping by two keeps i on the codes, so a
    // coordinate that happens to be 0 is not taken for the code 0 that starts an entity or table
    // entry.
    for (int i = 0; i + 1 < lines.size(); i += 2) {
        if (lines[i] != "0")
            continue;
        entities += lines[i + 1] == "LINE";
        texts += lines[i + 1] == "TEXT";
        layers += lines[i + 1] == "LAYER";
    }
    EXPECT_EQ(size_t(entities), expectedLines);
    EXPECT_EQ(size_t(texts), d.drawing.texts.size());
    EXPECT_EQ(layers, 5);
    // Millimetres: the fin's root runs to x = 130.
    const int first = int(lines.indexOf("LINE"));
    ASSERT_GT(first, 0);
    EXPECT_EQ(lines[first + 2], "FIN");
    EXPECT_EQ(lines[first + 10], "130");
    EXPECT_TRUE(lines.contains("AC1009"));
}

TEST(BuildDrawingDxf, FailedWritesReportAndLeaveNoHalfFile)
{
    const Drawn d = drawn();
    QString error;
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/drawing.dxf"));
    EXPECT_FALSE(writeBuildDrawingDxf(missing, d.drawing, error));
    EXPECT_EQ(error, QStringLiteral("Could not write ") + missing);
    EXPECT_FALSE(QFileInfo::exists(missing));

    // A full device takes the open and fails the writes.
    if (QFileInfo(QStringLiteral("/dev/full")).exists()) {
        // Clearing the text keeps the previous failure's message from standing in for this one.
        error.clear();
        EXPECT_FALSE(writeBuildDrawingDxf(QStringLiteral("/dev/full"), d.drawing, error));
        EXPECT_EQ(error, QStringLiteral("Could not write /dev/full"));
        EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile());  // still the device
    }

    // A drawing written over an earlier one replaces it whole.
    const QString path = dir.filePath(QStringLiteral("drawing.dxf"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    // Closing flushes the old bytes to disk, so the drawing really does meet an existing file.
    old.close();
    ASSERT_TRUE(writeBuildDrawingDxf(path, d.drawing, error));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("999\n"));
}
