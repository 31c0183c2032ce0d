// The DXF drawing of the reference engine and of motors, read back group by group.
#include "flowfield/mesh/dxf_export.h"

#include "engine/engine_solve.h"
#include "tests/flowfield/mesh/flowfield_test_cases.h"
#include "project/solid_inputs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <map>

namespace thlm {
namespace {

// Values stay as text until asked for, so the tests can compare either strings or numbers.
// Vertices are filled for polylines; other entities keep their coordinates in the groups.
struct Entity {
    QString type;
    std::map<int, QString> groups;  // the last value of each code
    std::vector<std::pair<double, double>> vertices;

    // Throws if the entity has no such group, so callers first check the type or the group. The
    // layer lookup below returns an empty string instead.
    double number(int code) const { return groups.at(code).toDouble(); }
    QString layer() const { return groups.count(8) ? groups.at(8) : QString(); }
};

struct Drawing {
    QByteArray bytes;
    std::vector<QString> comments;
    // Stays -1 until the layer table's count is read, which separates a table that was never found
    // from one that declares 0 layers.
    int layerCount = -1;
    std::vector<QString> layers;
    std::vector<Entity> entities;

    int count(const QString& type, const QString& layer) const
    {
        // Each comparison adds 0 or 1, so the sum is the number of entities that match both type
        // and layer.
        int n = 0;
        for (const Entity& e : entities)
            n += e.type == type && e.layer() == layer;
        return n;
    }
    int onLayer(const QString& layer) const
    {
        int n = 0;
        for (const Entity& e : entities)
            n += e.layer() == layer;
        return n;
    }
};

// A DXF file is a run of line pairs, a group code and then its value. The loop walks these pairs
// and keeps two pieces of state: the section it is in and the entity that receives the next
// groups.
Drawing readDrawing(const QString& path)
{
    Drawing d;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return d;
    d.bytes = file.readAll();
    // The file ends with a newline, so the split leaves one empty piece at the end. The loop
    // condition needs a full pair and therefore drops it.
    const QList<QByteArray> lines = d.bytes.split('\n');
    QString section;
    // Points into the entity vector, which may move when it grows. That is harmless because the
    // pointer is set again straight after each push.
    Entity* current = nullptr;
    for (qsizetype k = 0; k + 1 < lines.size(); k += 2) {
        const int code = lines[k].trimmed().toInt();
        const QString value = QString::fromLatin1(lines[k + 1]);
        // Comments are taken before any section logic, so they are collected wherever they stand
        // and never end up in an entity.
        if (code == 999) {
            d.comments.push_back(value);
            continue;
        }
        // Code 2 also carries layer and table names, so a value counts as a section start only if
        // it is one of these three.
        if (code == 2 && (value == QLatin1String("HEADER") || value == QLatin1String("TABLES") || value == QLatin1String("ENTITIES")))
            section = value;
        if (section == QLatin1String("TABLES")) {
            // The line before a code is the value of the previous pair. A layer's name directly
            // follows "0 / LAYER", while the table's own name follows "0 / TABLE" and so isn't
            // taken for a layer.
            if (code == 2 && k >= 2 && lines[k - 1] == "LAYER")
                d.layers.push_back(value);
            // The count is the 70 that directly follows "2 / LAYER", the table's name. The 70
            // inside a layer record follows that layer's own name, and once a count is set later
            // ones are ignored.
            if (code == 70 && d.layerCount < 0 && k >= 4 && lines[k - 1] == "LAYER" && lines[k - 2].trimmed() == "2")
                d.layerCount = value.toInt();
            continue;
        }
        if (section != QLatin1String("ENTITIES"))
            continue;
        if (code == 0) {
            // A vertex is folded into the polyline before it, not listed as an entity. Clearing
            // the pointer sends its codes 10 and 20 to the new vertex and keeps them from
            // overwriting the polyline's own groups.
            if (value == QLatin1String("VERTEX") && !d.entities.empty() && d.entities.back().type == QLatin1String("POLYLINE")) {
                d.entities.back().vertices.push_back({0, 0});
                current = nullptr;
            } else if (value == QLatin1String("SEQEND") || value == QLatin1String("ENDSEC") || value == QLatin1String("EOF")) {
                current = nullptr;
            } else {
                d.entities.push_back({value, {}, {}});
                current = &d.entities.back();
            }
            continue;
        }
        if (current) {
            // Until the first vertex arrives, a polyline's groups land here too, which is how it
            // gets its layer.
            current->groups[code] = value;
        } else if (!d.entities.empty() && !d.entities.back().vertices.empty()) {
            if (code == 10)
                d.entities.back().vertices.back().first = value.toDouble();
            if (code == 20)
                d.entities.back().vertices.back().second = value.toDouble();
        }
    }
    return d;
}

// The extreme |y| of the upper contour, arcs traced along their sweep.
std::pair<double, double> radialExtent(const Drawing& d, const QString& layer)
{
    // The start values lie outside any real drawing. A layer with no entities returns 1e300 and 0,
    // which fails a comparison with a real radius.
    double lo = 1e300;
    double hi = 0.0;
    const auto take = [&](double y) {
        lo = std::min(lo, std::fabs(y));
        hi = std::max(hi, std::fabs(y));
    };
    for (const Entity& e : d.entities) {
        if (e.layer() != layer)
            continue;
        if (e.type == QLatin1String("LINE")) {
            take(e.number(20));
            take(e.number(21));
        } else if (e.type == QLatin1String("ARC")) {
            // DXF arcs run counterclockwise from start to end in degrees. An arc from 350 to 10
            // crosses zero, so its end becomes 370 and the loop below covers the 20 degrees
            // between.
            const double start = e.number(50);
            double end = e.number(51);
            if (end < start)
                end += 360.0;
            // An arc's smallest or largest y can lie inside its sweep and not at an end, so the
            // arc is stepped through in thousandths of a degree. The small slack keeps rounding
            // from losing the last step.
            for (double a = start; a <= end + 1e-9; a += 0.001)
                take(e.number(20) + e.number(40) * std::sin(a * M_PI / 180.0));
        } else {
            for (const auto& v : e.vertices)
                take(v.second);
        }
    }
    return {lo, hi};
}

class DxfExport : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    // Uses EXPECT because ASSERT can't be used in a function that returns a value. After a failed
    // export the reader may return an empty drawing, and the caller's own checks then fail as
    // well.
    Drawing exportReference(const DxfExportOptions& options, const char* name, DxfExportResult* report = nullptr)
    {
        const DxfExportResult r = exportGeometryDxf(path(name), ProjectData(), test::referenceSolve(), options);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        if (report)
            *report = r;
        return readDrawing(path(name));
    }

    // The test framework builds a new fixture for each test, so each one gets its own folder,
    // which is removed with the fixture. File names can repeat between tests.
    QTemporaryDir dir_;
};

TEST_F(DxfExport, LiquidEngineInInchesMatchesTheSolvedGeometry)
{
    DxfExportOptions options;
    options.units = DxfUnits::Inches;
    DxfExportResult report;
    const Drawing d = exportReference(options, "engine.dxf", &report);
    const EngineSolveResult& solve = test::referenceSolve();
    const EngineProfile profile = test::referenceProfile();
    // Inches per metre, 1 / 0.0254. Drawing coordinates are divided by it so that they can be
    // compared with the solver's metres.
    const double inch = 39.37007874015748;

    // The layer table lists CONSTRUCTION although nothing is drawn on it here: the sum of lines,
    // arcs and polylines below already accounts for each entity, which leaves no room for points.
    EXPECT_EQ(d.layerCount, 4);
    EXPECT_EQ(d.layers, (std::vector<QString>{"ENGINE_UPPER", "ENGINE_LOWER", "CENTERLINE", "CONSTRUCTION"}));
    EXPECT_GT(d.onLayer(QStringLiteral("ENGINE_UPPER")), 0);
    EXPECT_EQ(d.onLayer(QStringLiteral("ENGINE_UPPER")), d.onLayer(QStringLiteral("ENGINE_LOWER")));
    EXPECT_EQ(d.onLayer(QStringLiteral("GRAIN")) + d.onLayer(QStringLiteral("CASE")) + d.onLayer(QStringLiteral("PORT")), 0);
    EXPECT_EQ(report.splineCount, 0);
    EXPECT_EQ(report.lineCount + report.arcCount + report.polylineCount, static_cast<int>(d.entities.size()));

    // The smallest radius must be the throat and the largest the exit, so the reference nozzle has
    // to open wider than its chamber for this check to hold.
    const auto [smallest, largest] = radialExtent(d, QStringLiteral("ENGINE_UPPER"));
    EXPECT_NEAR(smallest / inch, 0.5 * solve.geometry.throatDiameterM, 1e-6);
    EXPECT_NEAR(largest / inch, 0.5 * solve.geometry.exitDiameterM, 1e-6);

    // Both ends of each line are looked at, codes 10 and 11. Arcs are left out because their code
    // 10 is the centre, which need not lie on the contour.
    double xMin = 1e300, xMax = -1e300;
    for (const Entity& e : d.entities) {
        for (const int code : {10, 11})
            if (e.groups.count(code) && e.type == QLatin1String("LINE")) {
                xMin = std::min(xMin, e.number(code));
                xMax = std::max(xMax, e.number(code));
            }
    }
    EXPECT_NEAR(xMin / inch, 0.0, 1e-6);
    EXPECT_NEAR(xMax / inch, solve.geometry.chamberLengthM + solve.geometry.nozzleLengthM, 1e-6);
    EXPECT_NEAR(xMax / inch, profile.exitXM, 1e-6);

    // The centreline runs from the injector face to the exit.
    ASSERT_EQ(d.count(QStringLiteral("LINE"), QStringLiteral("CENTERLINE")), 1);
    // Comments give the diameters in mm whatever the units.
    EXPECT_EQ(d.comments.at(2), QStringLiteral("Units: INCHES (coordinates are in these units; set on import)"));
    EXPECT_EQ(d.comments.at(3), QStringLiteral("Throat diameter: %1 mm").arg(solve.geometry.throatDiameterM * 1000.0, 0, 'f', 6));
    // Seven-bit ASCII throughout, with the R12 version stamp.
    for (const char c : d.bytes)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80u);
    // The newlines on both sides make this match whole lines in sequence, and also require plain
    // line feeds without carriage returns.
    EXPECT_TRUE(d.bytes.contains("\n$ACADVER\n1\nAC1009\n"));
    EXPECT_TRUE(d.bytes.endsWith("0\nEOF\n"));
}

TEST_F(DxfExport, MillimetresScaleMirroredArcsAndHalfProfile)
{
    DxfExportOptions inches;
    inches.units = DxfUnits::Inches;
    const Drawing in = exportReference(inches, "in.dxf");
    // Empty options give millimetres, which the factor of 25.4 below depends on.
    const Drawing mm = exportReference({}, "mm.dxf");
    ASSERT_EQ(in.entities.size(), mm.entities.size());
    // Entities are compared by position, so both exports must write them in the same order. Codes
    // 10, 20 and 40 are lengths and scale with the unit; angles do not. The tolerance allows for
    // inch values rounded in the file and then multiplied by 25.4.
    for (size_t k = 0; k < in.entities.size(); ++k)
        for (const auto& [code, value] : in.entities[k].groups)
            if (code == 10 || code == 20 || code == 40)
                EXPECT_NEAR(mm.entities[k].number(code), 25.4 * value.toDouble(), 1e-4 + 1e-9 * std::fabs(25.4 * value.toDouble()));

    std::vector<std::pair<double, double>> upper;
    std::vector<std::pair<double, double>> lower;
    for (const Entity& e : mm.entities)
        if (e.type == QLatin1String("ARC"))
            (e.layer() == QLatin1String("ENGINE_UPPER") ? upper : lower).push_back({e.number(50), e.number(51)});
    ASSERT_FALSE(upper.empty());
    ASSERT_EQ(upper.size(), lower.size());
    // Mirroring about the axis turns an angle a into 360 - a and reverses the sweep, so start and
    // end swap: an upper arc from 30 to 60 becomes a lower one from 300 to 330. The fmod folds a
    // result of 360 back to 0.
    for (size_t k = 0; k < upper.size(); ++k) {
        EXPECT_NEAR(lower[k].first, std::fmod(360.0 - upper[k].second, 360.0), 1e-6);
        EXPECT_NEAR(lower[k].second, std::fmod(360.0 - upper[k].first, 360.0), 1e-6);
    }

    DxfExportOptions half;
    half.halfProfile = true;
    half.exportConstructionPoints = true;
    DxfExportResult report;
    const Drawing h = exportReference(half, "half.dxf", &report);
    // The half profile leaves the lower layer empty but still declares it, so the layer count
    // stays at 4.
    EXPECT_EQ(h.onLayer(QStringLiteral("ENGINE_LOWER")), 0);
    EXPECT_EQ(h.layerCount, 4);
    const EngineProfile profile = test::referenceProfile();
    // A chain of n segments has n - 1 inner joints, and two more points are added to those. With 5
    // segments that makes 6.
    EXPECT_EQ(h.count(QStringLiteral("POINT"), QStringLiteral("CONSTRUCTION")), 2 + static_cast<int>(profile.segments.size()) - 1);
    EXPECT_EQ(report.pointCount, 2 + static_cast<int>(profile.segments.size()) - 1);
}

TEST_F(DxfExport, PolylineModesAndTheSplineWarning)
{
    DxfExportOptions compat;
    compat.entityMode = DxfEntityMode::PolylineCompatibility;
    DxfExportResult report;
    const Drawing d = exportReference(compat, "compat.dxf", &report);
    // In this mode each side must be one unbroken polyline, with no line or arc left beside it.
    for (const char* layer : {"ENGINE_UPPER", "ENGINE_LOWER"}) {
        EXPECT_EQ(d.count(QStringLiteral("POLYLINE"), QString::fromLatin1(layer)), 1);
        EXPECT_EQ(d.count(QStringLiteral("LINE"), QString::fromLatin1(layer)), 0);
        EXPECT_EQ(d.count(QStringLiteral("ARC"), QString::fromLatin1(layer)), 0);
    }
    EXPECT_EQ(report.polylineCount, 2);
    int vertices = 0;
    for (const Entity& e : d.entities)
        vertices += static_cast<int>(e.vertices.size());
    // The exporter's own vertex total is checked against the vertices read back from the file, so
    // the report can't drift from what was written.
    EXPECT_EQ(report.vertexCount, vertices);

    DxfExportOptions spline;
    // Asking for native curves must still succeed, with a polyline in place of the spline, a
    // warning as the last in the list and a spline count of 0.
    spline.entityMode = DxfEntityMode::NativeCurves;
    DxfExportResult warned;
    exportReference(spline, "spline.dxf", &warned);
    EXPECT_EQ(warned.warnings.back(), QStringLiteral("Native SPLINE export is disabled pending a validated R2000 writer; the "
                                                     "divergent contour was exported as a POLYLINE so the file imports "
                                                     "reliably."));
    EXPECT_EQ(warned.splineCount, 0);
}

TEST_F(DxfExport, SolidMotorWithAStarPortAndAHybrid)
{
    ProjectData solid;
    solid.engineType = EngineType::Solid;
    solid.solid = exampleSolidMotorInputs();
    const EngineSolveResult solved = solveEngine(solid, nullptr, nullptr);
    // Copied from an existing segment so that the fields not set below keep workable values. It is
    // added after the solve, so the grain drawn has to come from the project and not from the
    // solve result.
    SolidGrainSegment star = solid.solid.segments.front();
    star.port = SolidPortKind::Star;
    star.portPoints = 5;
    star.coreDiameterM = 0.01;
    star.portTipDiameterM = 0.03;
    star.count = 1;
    solid.solid.segments.append(star);
    const DxfExportResult r = exportGeometryDxf(path("solid.dxf"), solid, solved, {});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const Drawing d = readDrawing(path("solid.dxf"));
    // A solid motor with a shaped port has three layers more than the four of a liquid engine,
    // with PORT the last of them.
    EXPECT_EQ(d.layerCount, 7);
    EXPECT_EQ(d.layers.back(), QStringLiteral("PORT"));
    EXPECT_GT(d.count(QStringLiteral("LINE"), QStringLiteral("PORT")), 180);
    EXPECT_GT(d.onLayer(QStringLiteral("GRAIN")), 0);
    EXPECT_EQ(d.count(QStringLiteral("LINE"), QStringLiteral("CASE")), 3);
    // The stack ends at the chamber face and starts the grain length upstream.
    double grainLength = 0.0;
    // An entry can stand for several equal grains, so its length is multiplied by its count. The
    // star segment added above is part of the sum.
    for (const SolidGrainSegment& s : solid.solid.segments)
        grainLength += s.count * s.lengthM;
    double xMin = 0.0;
    for (const Entity& e : d.entities)
        if (e.layer() == QLatin1String("CENTERLINE"))
            xMin = e.number(10);
    // The chamber face is x = 0, so the stack lies at negative x. The factor of 1000 turns metres
    // into the default millimetres.
    EXPECT_NEAR(xMin, -1000.0 * grainLength, 1e-6);

    ProjectData hybrid;
    hybrid.engineType = EngineType::Hybrid;
    hybrid.hybrid = exampleHybridMotorInputs();
    const EngineSolveResult hybridSolve = solveEngine(hybrid, nullptr, nullptr);
    ASSERT_TRUE(exportGeometryDxf(path("hybrid.dxf"), hybrid, hybridSolve, {}).ok);
    EXPECT_EQ(readDrawing(path("hybrid.dxf")).layerCount, 6);
    // A port as wide as the grain leaves no material to draw. The export must still succeed, but
    // without grain and case, and with the layer table back at four.
    hybrid.hybrid.portDiameterM = hybrid.hybrid.grainOuterDiameterM;
    ASSERT_TRUE(exportGeometryDxf(path("hybrid-wide.dxf"), hybrid, hybridSolve, {}).ok);
    const Drawing wide = readDrawing(path("hybrid-wide.dxf"));
    EXPECT_EQ(wide.layerCount, 4);
    EXPECT_EQ(wide.onLayer(QStringLiteral("GRAIN")) + wide.onLayer(QStringLiteral("CASE")), 0);
}

TEST_F(DxfExport, AdjustedGeometryIsFlaggedAndNoted)
{
    EngineSolveResult shortChamber = test::referenceSolve();
    // Edits a copy, so the reference solve used by the other tests is unchanged.
    shortChamber.geometry.chamberLengthM *= 0.1;  // shorter than the converging section
    const DxfExportResult r = exportGeometryDxf(path("short.dxf"), ProjectData(), shortChamber, {});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.geometryAdjusted);
    ASSERT_FALSE(r.warnings.empty());
    const Drawing d = readDrawing(path("short.dxf"));
    int notes = 0;
    for (const QString& comment : d.comments)
        notes += comment.startsWith(QStringLiteral("GEOMETRY NOTE: "));
    // The profile is rebuilt from the same inputs to learn how many messages it gives, and the
    // file must carry one note for each.
    EXPECT_EQ(notes, static_cast<int>(buildEngineProfile(ProjectData(), shortChamber).messages.size()));
    for (const char c : d.bytes)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80u);
    // The counterpart: with the unchanged solve the flag must stay false, so it can't simply be
    // set on each export.
    EXPECT_FALSE(exportGeometryDxf(path("plain.dxf"), ProjectData(), test::referenceSolve(), {}).geometryAdjusted);
}

TEST_F(DxfExport, RefusalsKeepAnEarlierFile)
{
    // Known bytes are put at the target path first. Both refusals below aim at this file, and it
    // is read back afterwards to show that neither one emptied or replaced it.
    QFile earlier(path("kept.dxf"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier drawing\n");
    earlier.close();

    ProjectData flown;
    flown.projectPurpose = ProjectPurpose::VehicleFlight;
    const DxfExportResult refused = exportGeometryDxf(path("kept.dxf"), flown, test::referenceSolve(), {});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, QStringLiteral("This export describes a designed motor; this project has none (a vehicle "
                                            "flown on a motor file)."));

    // A default solve result has no usable geometry. The error is matched by its beginning,
    // leaving the detailed reason after the colon free to change.
    const DxfExportResult invalid = exportGeometryDxf(path("kept.dxf"), ProjectData(), EngineSolveResult(), {});
    EXPECT_FALSE(invalid.ok);
    EXPECT_TRUE(invalid.error.startsWith(QStringLiteral("Geometry is invalid; DXF export aborted: ")));

    QFile check(path("kept.dxf"));
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("earlier drawing\n"));
    check.close();

    // The exporter must not create missing folders. The error joins its own sentence with the
    // system's reason for the failed open.
    const DxfExportResult noFolder =
        exportGeometryDxf(path("missing/folder/engine.dxf"), ProjectData(), test::referenceSolve(), {});
    EXPECT_FALSE(noFolder.ok);
    EXPECT_EQ(noFolder.error, QStringLiteral("Unable to open DXF file for writing. No such file or directory."));
    // A directory already has the target's name, so there is no file to write and the export must
    // report failure.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("adir")));
    EXPECT_FALSE(exportGeometryDxf(path("adir"), ProjectData(), test::referenceSolve(), {}).ok);

    // A successful export replaces the earlier file whole.
    ASSERT_TRUE(exportGeometryDxf(path("kept.dxf"), ProjectData(), test::referenceSolve(), {}).ok);
    // The new content has to begin at the first byte, which rules out appending to the earlier
    // text.
    EXPECT_TRUE(readDrawing(path("kept.dxf")).bytes.startsWith("999\nKVR Thrustloom - Nozzle Geometry Export\n"));
}

}  // namespace
}  // namespace thlm
