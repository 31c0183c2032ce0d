// --fin-outline-selftest [folder]: a fin set may carry an outline instead of its four trapezoid
// sizes. This half holds the run itself (its first and last lines, the fixture, the pictures),
// the outline geometry checks and the checks that projects written before outlines are unchanged,
// to the byte in their JSON and to the bit in their 3-D meshes.
#include "app/modekit/cli_context.h"
#include "app/selftests/studio/fin_outline_selftest_digests.h"
#include "app/selftests/studio/fin_outline_selftest_support.h"
#include "app/selftests/studio/studio_selftests.h"
#include "flight/pictures/vehicle_scene.h"
#include "pages/flight/vehicle_view.h"
#include "platform/drawing_picture.h"
#include "project/fin_outline.h"
#include "project/project_json.h"
#include "project/units.h"
#include "studio/scene_mesh.h"
#include "studio/studio_document.h"
#include "studio/viewport.h"
#include "vehicle/vehicle_build.h"
#include "vehicle/vehicle_geometry.h"
#include "platform/picture_file.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace thlm {

namespace finoutline {

// Relative comparison to one part in 1e12 of the smaller value, written as a product so that
// nothing is divided. For 0.13, a difference of 1e-13 passes (0.1 <= 0.13) and one of 2e-13 fails
// (0.2 > 0.13). Against an exact zero the relative rule would accept only zero itself, so an
// absolute 1e-12 applies there.
bool sameCoordinate(double a, double b)
{
    const double d = std::fabs(a - b);
    if (a == 0.0 || b == 0.0)
        return d <= 1e-12;
    return d * 1e12 <= std::min(std::fabs(a), std::fabs(b));
}

// Points are compared in order, so the same polygon begun at another corner counts as different.
bool samePoints(const QList<QPointF>& a, const std::vector<QPointF>& b)
{
    if (a.size() != static_cast<qsizetype>(b.size()))
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QPointF& q = b[static_cast<size_t>(i)];
        if (!sameCoordinate(a[i].x(), q.x()) || !sameCoordinate(a[i].y(), q.y()))
            return false;
    }
    return true;
}

bool samePoints(const QList<QPointF>& a, const QList<QPointF>& b)
{
    return samePoints(a, std::vector<QPointF>(b.begin(), b.end()));
}

// An unknown name gives an empty list, which is also what the trapezoid preset holds; a caller
// cannot tell the two apart from the result.
std::vector<QPointF> presetPoints(const PresetTable& table, const QString& name)
{
    const auto it = table.find(name);
    return it == table.end() ? std::vector<QPointF>() : it->second;
}

void writePictures(const QString& folder, const ProjectData& fixture, const PresetTable& presets)
{
    // The preset texts are the keys under which editorChecks stored the outlines, taken from the
    // editor's own list, so they have to match its wording exactly. The short names only go into
    // the file names.
    const struct {
        const char* name;
        const char* preset;
    } shapes[] = {{"notched", "Notched trailing edge"},
                  {"cranked", "Cranked leading edge"},
                  {"root_cut_out", "Root cut-out (aft)"}};
    const QDir dir(folder);
    for (const auto& shape : shapes) {
        const QString name = QString::fromLatin1(shape.name);
        const ProjectData project =
            projectWithOutline(fixture, presetPoints(presets, QString::fromUtf8(shape.preset)));
        const VehicleBuild build = buildVehicle(project);
        {
            // The viewport lives in its own block, so it is gone before the cutaway view of the
            // same build is made.
            studio::Viewport view;
            view.resize(1100, 620);
            studio::SceneOptions options;
            options.segments = 72;
            options.roll = 1;
            options.cutaway = false;
            view.setMesh(std::make_shared<const studio::SceneMesh>(
                             studio::buildSceneMesh(build, project.flight.vehicle, options)),
                         QString());
            view.setStandardView(studio::standardViews()[0]);
            savePictureFile(view.renderImage({1100, 620}, 1.0), dir.filePath(QStringLiteral("studio_%1_three_quarter.png").arg(name)));
            view.setStandardView(studio::standardViews()[1]);
            // Only the side picture is framed on the first fin set; the three-quarter picture
            // keeps the framing of its standard view.
            view.fitPart({static_cast<qint32>(studio::PartKind::FinSet), 0});
            savePictureFile(view.renderImage({1100, 620}, 1.0), dir.filePath(QStringLiteral("studio_%1_side.png").arg(name)));
        }
        VehicleView cutaway;
        VehicleScene scene;
        scene.hasVehicle = true;
        scene.build = build;
        scene.vehicle = project.flight.vehicle;
        cutaway.setScene(scene);
        savePictureFile(neededPicture(cutaway.renderToImage({1400, 360})),
                        dir.filePath(QStringLiteral("cutaway_%1.png").arg(name)));
    }
}

}  // namespace finoutline

namespace {

using finoutline::Reporter;

using Outline = QList<QPointF>;

// Requires exactly one chord, so a station where the outline was split in two, or crossed twice at
// a corner, fails even if the outer ends are right.
bool oneInterval(const std::vector<std::pair<double, double>>& chords, double a, double b)
{
    return chords.size() == 1 && std::fabs(chords[0].first - a) <= 1e-12 && std::fabs(chords[0].second - b) <= 1e-12;
}

// Adds the triangles' areas without sign, so overlapping triangles make the sum too large instead
// of cancelling out. Agreement with the polygon's own area therefore speaks for a tiling without
// overlaps.
double triangulatedArea(const Outline& outline)
{
    double sum = 0.0;
    for (const auto& t : triangulateFinPlanform(outline)) {
        const QPointF a = outline[t[0]], b = outline[t[1]], c = outline[t[2]];
        sum += 0.5 * std::fabs((b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y()));
    }
    return sum;
}

QString g(double x, int digits)
{
    return QString::number(x, 'g', digits);
}

// The difference over the larger magnitude. The floor of 1e-300 keeps two zeros from dividing zero
// by zero; they give 0.
double relative(double a, double b)
{
    return std::fabs(a - b) / std::max({std::fabs(a), std::fabs(b), 1e-300});
}

void geometryChecks(Reporter& c)
{
    // Points are (x along the chord, s along the span) in metres. This one is a 0.2 x 0.1
    // rectangle with a notch cut 0.03 deep into the edge at x 0, between s 0.02 and 0.04.
    const Outline notched{{0, 0}, {0, 0.02}, {0.03, 0.03}, {0, 0.04}, {0, 0.1}, {0.2, 0.1}, {0.2, 0}};
    const Outline cranked{{0, 0}, {0.02, 0.04}, {0.08, 0.1}, {0.16, 0.1}, {0.2, 0}};
    // The two diagonals cross at (0.1, 0.05), so this is no simple polygon.
    const Outline bowTie{{0, 0}, {0.2, 0.1}, {0, 0.1}, {0.2, 0}};
    // The slot is open at x 0.2, lies between s 0.04 and 0.06 and ends at x 0.08.
    const Outline slot{{0, 0}, {0, 0.1}, {0.2, 0.1}, {0.2, 0.06}, {0.08, 0.06}, {0.08, 0.04}, {0.2, 0.04}, {0.2, 0}};

    const QString notchedProblem = finOutlineProblem(notched);
    c.check(QStringLiteral("geometry: notched rectangle valid"), notchedProblem.isEmpty(), notchedProblem);
    // 0.2 x 0.1 less the notch triangle of base 0.02 and height 0.03, whose centroid is at (0.01, 0.03).
    const FinPlanformMeasure m = measureFinPlanform(notched);
    // The expected centroid comes from moments: 0.02 x 0.1 less 0.0003 x 0.01 is 0.001997, and
    // 0.02 x 0.05 less 0.0003 x 0.03 is 0.000991. Divided by the area 0.0197 they give 0.10137 and
    // 0.05030 m.
    c.check(QStringLiteral("geometry: notched rectangle area 0.0197 m2, centroid (0.001997, 0.000991)/0.0197 m"),
            std::fabs(m.areaM2 - 0.0197) < 1e-12 && std::fabs(m.centroidXM - 0.10137055837563452) < 1e-12
                && std::fabs(m.centroidSM - 0.05030456852791878) < 1e-12,
            QStringLiteral("area %1, x %2, s %3").arg(g(m.areaM2, 15), g(m.centroidXM, 15), g(m.centroidSM, 15)));
    // The station s 0.03 runs through the notch's inner corner: one crossing there, not two.
    c.check(QStringLiteral("geometry: notched rectangle chords at s 0.03, 0.025, 0.05: [0.03,0.2], [0.015,0.2], "
                           "[0,0.2]"),
            oneInterval(finChordsAt(notched, 0.03), 0.03, 0.2) && oneInterval(finChordsAt(notched, 0.025), 0.015, 0.2)
                && oneInterval(finChordsAt(notched, 0.05), 0.0, 0.2));
    const double notchedTriangles = triangulatedArea(notched);
    c.check(QStringLiteral("geometry: notched rectangle triangulated (ear clipping) to its area"),
            std::fabs(notchedTriangles - m.areaM2) < 1e-15, g(notchedTriangles, 15));
    const bool crankedValid = finOutlineProblem(cranked).isEmpty();
    // Worked by hand from the edges: s 0.02 is halfway up the first leading-edge leg, so x is
    // 0.01, and the trailing edge there is 0.2 - 0.04 x 0.2 = 0.192. At s 0.07, halfway up the
    // second leg, x is 0.05 and the trailing edge 0.2 - 0.04 x 0.7 = 0.172.
    c.check(QStringLiteral("geometry: cranked leading edge: chord at s 0.02 [0.01, 0.192], at s 0.07 [0.05, 0.172]"),
            crankedValid && oneInterval(finChordsAt(cranked, 0.02), 0.01, 0.192)
                && oneInterval(finChordsAt(cranked, 0.07), 0.05, 0.172));
    c.check(QStringLiteral("geometry: cranked leading edge triangulated to its area"),
            std::fabs(triangulatedArea(cranked) - measureFinPlanform(cranked).areaM2) < 1e-15);
    const QString bowTieProblem = finOutlineProblem(bowTie);
    c.check(QStringLiteral("geometry: the self-crossing bow tie is refused with what to do"),
            bowTieProblem.contains(QStringLiteral("crosses itself")), bowTieProblem);
    // Station 0.05 runs through the slot, which leaves material only up to x 0.08; station 0.03
    // lies below it and meets the full width.
    c.check(QStringLiteral("geometry: a slot from the trailing edge gives one chord across it and one below"),
            oneInterval(finChordsAt(slot, 0.05), 0.0, 0.08) && oneInterval(finChordsAt(slot, 0.03), 0.0, 0.2));

    // The example's fin set as a placed trapezoid, and the same as a 4-point outline.
    VehicleFinPlaced trapezoid;
    trapezoid.count = 3;
    trapezoid.rootChordM = 0.13;
    trapezoid.tipChordM = 0.06;
    trapezoid.spanM = 0.08;
    trapezoid.sweepM = 0.07;
    trapezoid.thicknessM = 0.0;
    trapezoid.edge = FinEdge::Rounded;
    trapezoid.rootLeadingEdgeM = 1.03;
    trapezoid.bodyRadiusM = 0.033;
    // The copy differs from the trapezoid only in its outline, so a difference in the measures
    // below comes from the outline's path through measureFins.
    VehicleFinPlaced outlined = trapezoid;
    outlined.outline = finPlanformOf(trapezoid);
    const double area = 3.14159265358979323846 * 0.033 * 0.033;
    measureFins(trapezoid, area);
    measureFins(outlined, area);
    // Area and centroid are held to rounding error. The inertia gets 1e-6 because a sum over
    // strips only approximates the integral.
    c.check(QStringLiteral("geometry: a trapezoid as a 4-point outline: same area and centroid (1e-12), inertia (strip "
                           "sum, 1e-6)"),
            relative(trapezoid.planformAreaM2, outlined.planformAreaM2) < 1e-12
                && std::fabs(trapezoid.planformCentroidM - outlined.planformCentroidM) < 1e-12
                && relative(trapezoid.gyrationM2, outlined.gyrationM2) < 1e-6,
            QStringLiteral("inertia per kg %1 against %2 m2").arg(g(trapezoid.gyrationM2, 12), g(outlined.gyrationM2, 12)));
    const FinTrapezoid same = finEquivalentTrapezoid(outlined.outline);
    c.check(QStringLiteral("geometry: its equivalent trapezoid is itself"),
            same.ok && std::fabs(same.rootChordM - 0.13) < 1e-12 && std::fabs(same.tipChordM - 0.06) < 1e-12
                && std::fabs(same.spanM - 0.08) < 1e-12 && std::fabs(same.sweepM - 0.07) < 1e-12);
}

// Reads the project files by paths relative to the working directory, which has to be the app's
// source folder. Each vehicle goes through two rounds of reading and writing, and then the
// recorded mesh hashes are compared.
void oldProjectChecks(Reporter& c)
{
    QStringList paths;
    const QDir cases(QStringLiteral("validation_cases"));
    for (const QString& name : cases.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        paths << QStringLiteral("validation_cases/") + name;
    paths << QStringLiteral("examples/solid_rocket_knsb.json") << QStringLiteral("examples/hybrid_rocket_nitrous.json")
          << QStringLiteral("examples/two_stage_rocket.json");
    int counted = 0;
    bool changed = false;
    for (const QString& path : paths) {
        const QJsonObject flight = finoutline::readProjectObject(path).value(QStringLiteral("flight")).toObject();
        if (!flight.contains(QStringLiteral("vehicle")))
            continue;
        // Counted before the test for outlines below, so a vehicle that already uses outlines is
        // in the total though its text is not compared.
        ++counted;
        // The first write is read back and written again, and the two texts are compared with each
        // other rather than with the file. The file's own layout and keys therefore play no part.
        const VehicleInputs a = vehicleInputsFromJson(flight.value(QStringLiteral("vehicle")));
        const QByteArray bytesA = QJsonDocument(vehicleInputsToJson(a)).toJson(QJsonDocument::Indented);
        const VehicleInputs b = vehicleInputsFromJson(QJsonDocument::fromJson(bytesA).object());
        const QByteArray bytesB = QJsonDocument(vehicleInputsToJson(b)).toJson(QJsonDocument::Indented);
        const bool hasFins =
            !flight.value(QStringLiteral("vehicle")).toObject().value(QStringLiteral("fins")).toArray().isEmpty();
        const bool usesOutlines =
            std::any_of(a.fins.begin(), a.fins.end(), [](const VehicleFinSet& set) { return !set.outline.isEmpty(); });
        if (hasFins && usesOutlines)
            continue;
        // A vehicle without outlines must not gain an outline key in its text or in its shape key,
        // as either would make an untouched project look altered.
        if (bytesA != bytesB || bytesA.contains("outline") || vehicleShapeKey(a).contains(QStringLiteral("outline"))) {
            finoutline::printLine(QStringLiteral("    changed: ") + path);
            changed = true;
        }
    }
    // The lower bound on the count makes the check fail when the case files were not found, where
    // an empty loop would otherwise report nothing changed.
    c.check(QStringLiteral("old projects: %1 vehicles write no outline key, write back byte-identical, shape key "
                           "unchanged in form")
                .arg(counted),
            !changed && counted > 20);

    // Each row names a project and a mesh setting and holds the digest recorded for them. A
    // deliberate change to the mesh of a plain trapezoid fin shows up here too, and then the
    // recorded digests no longer apply.
    int matching = 0;
    for (const finoutline::MeshDigestRow& row : finoutline::recordedMeshDigests()) {
        const QString path = QString::fromUtf8(row.path);
        if (finoutline::meshDigestOfProject(path, row.setting) == row.digest)
            ++matching;
        else
            finoutline::printLine(QStringLiteral("    mesh changed: %1 setting %2").arg(path).arg(row.setting));
    }
    c.check(QStringLiteral("old projects: meshes bit-identical to the hashes taken before outlines (%1 of %2: nodes, "
                           "cells, faces)")
                .arg(matching)
                .arg(finoutline::kMeshDigestRows),
            matching == finoutline::kMeshDigestRows);
}

}  // namespace

int runFinOutlineSelftest(const QString& folder)
{
    finoutline::printLine(QStringLiteral("[fin-outline-selftest]"));
    // The unit system is process-wide state written through the returned reference; it is fixed
    // here before any check formats or reads a value.
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    Reporter c;
    geometryChecks(c);
    oldProjectChecks(c);
    const ProjectData fixture = projectFromJson(finoutline::readProjectObject(QStringLiteral("examples/solid_rocket_knsb.json")));
    // The later checks take the first fin set with front(), which is undefined on an empty list,
    // so a fixture without fins ends the run here with a failure.
    if (fixture.flight.vehicle.fins.isEmpty()) {
        c.check(QStringLiteral("fixture examples/solid_rocket_knsb.json read (run from the app's source directory)"),
                false);
        finoutline::printLine(QStringLiteral("RESULT: FAIL"));
        return 1;
    }
    // Filled by outlineChecks from the editor and then read by writePictures, so the checks have
    // to run first.
    finoutline::PresetTable presets;
    finoutline::outlineChecks(c, fixture, folder, presets);
    if (!folder.isEmpty()) {
        finoutline::writePictures(folder, fixture, presets);
        finoutline::printLine(QStringLiteral("    pictures in ") + folder);
    }
    finoutline::printLine(c.failed() ? QStringLiteral("RESULT: FAIL") : QStringLiteral("RESULT: PASS"));
    return c.failed() ? 1 : 0;
}

int runFinOutlineSelftestMode(const CliContext& context)
{
    const int at = context.arguments.indexOf(QStringLiteral("--fin-outline-selftest"));
    QString folder;
    // The folder is optional. A next argument that starts with "--" is taken as another option,
    // and the folder then stays empty, which means that no pictures are written.
    if (at >= 0 && at + 1 < context.arguments.size() && !context.arguments[at + 1].startsWith(QStringLiteral("--")))
        folder = context.arguments[at + 1];
    return runFinOutlineSelftest(folder);
}

}  // namespace thlm
