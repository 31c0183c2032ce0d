// --fin-outline-selftest [folder]: outline geometry, projects written before outlines, the outline
// editor's shapes, the studio's outline edit and the build-up of an outlined set. The mesh digests
// and the outline's mesh and solve checks are not here yet and say so.
#include "app/cli/support/cli_options.h"
#include "app/selftests/studio/studio_selftest_support.h"
#include "app/selftests/studio/studio_selftests.h"
#include "project/fin_outline.h"
#include "project/project_json.h"
#include "project/units.h"
#include "studio/fin_outline_editor.h"
#include "studio/scene_mesh.h"
#include "studio/studio_document.h"
#include "studio/viewport.h"
#include "vehicle/vehicle_build.h"
#include "vehicle/vehicle_geometry.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace thlm {

namespace {

using studioselftest::Checks;

QList<QPointF> points(std::initializer_list<QPointF> list)
{
    return QList<QPointF>(list);
}

bool oneInterval(const std::vector<std::pair<double, double>>& chords, double a, double b)
{
    return chords.size() == 1 && std::fabs(chords[0].first - a) <= 1e-12 && std::fabs(chords[0].second - b) <= 1e-12;
}

double triangulatedArea(const QList<QPointF>& outline)
{
    double sum = 0.0;
    for (const auto& t : triangulateFinPlanform(outline)) {
        const QPointF a = outline[t[0]], b = outline[t[1]], c = outline[t[2]];
        sum += 0.5 * std::fabs((b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y()));
    }
    return sum;
}

QString g15(double x)
{
    return QString::number(x, 'g', 15);
}

void geometryChecks(Checks& c)
{
    const QList<QPointF> notched =
        points({{0, 0}, {0, 0.02}, {0.03, 0.03}, {0, 0.04}, {0, 0.1}, {0.2, 0.1}, {0.2, 0}});
    const QList<QPointF> cranked = points({{0, 0}, {0.02, 0.04}, {0.08, 0.1}, {0.16, 0.1}, {0.2, 0}});
    const QList<QPointF> bowTie = points({{0, 0}, {0.2, 0.1}, {0, 0.1}, {0.2, 0}});
    const QList<QPointF> slot = points(
        {{0, 0}, {0, 0.1}, {0.2, 0.1}, {0.2, 0.06}, {0.08, 0.06}, {0.08, 0.04}, {0.2, 0.04}, {0.2, 0}});

    const QString notchedProblem = finOutlineProblem(notched);
    c.check(QStringLiteral("geometry: notched rectangle valid"), notchedProblem.isEmpty(), notchedProblem);
    const FinPlanformMeasure m = measureFinPlanform(notched);
    c.check(QStringLiteral("geometry: notched rectangle area 0.0197 m2, centroid (0.001997, 0.000991)/0.0197 m"),
            std::fabs(m.areaM2 - 0.0197) < 1e-12 && std::fabs(m.centroidXM - 0.10137055837563452) < 1e-12
                && std::fabs(m.centroidSM - 0.05030456852791878) < 1e-12,
            QStringLiteral("area %1, x %2, s %3").arg(g15(m.areaM2), g15(m.centroidXM), g15(m.centroidSM)));
    c.check(QStringLiteral("geometry: notched rectangle chords at s 0.03, 0.025, 0.05: [0.03,0.2], [0.015,0.2], "
                           "[0,0.2]"),
            oneInterval(finChordsAt(notched, 0.03), 0.03, 0.2) && oneInterval(finChordsAt(notched, 0.025), 0.015, 0.2)
                && oneInterval(finChordsAt(notched, 0.05), 0.0, 0.2));
    const double notchedTriangles = triangulatedArea(notched);
    c.check(QStringLiteral("geometry: notched rectangle triangulated (ear clipping) to its area"),
            std::fabs(notchedTriangles - m.areaM2) < 1e-15, g15(notchedTriangles));
    const bool crankedValid = finOutlineProblem(cranked).isEmpty();
    c.check(QStringLiteral("geometry: cranked leading edge: chord at s 0.02 [0.01, 0.192], at s 0.07 [0.05, 0.172]"),
            crankedValid && oneInterval(finChordsAt(cranked, 0.02), 0.01, 0.192)
                && oneInterval(finChordsAt(cranked, 0.07), 0.05, 0.172));
    c.check(QStringLiteral("geometry: cranked leading edge triangulated to its area"),
            std::fabs(triangulatedArea(cranked) - measureFinPlanform(cranked).areaM2) < 1e-15);
    const QString bowTieProblem = finOutlineProblem(bowTie);
    c.check(QStringLiteral("geometry: the self-crossing bow tie is refused with what to do"),
            bowTieProblem.contains(QStringLiteral("crosses itself")), bowTieProblem);
    c.check(QStringLiteral("geometry: a slot from the trailing edge gives one chord across it and one below"),
            oneInterval(finChordsAt(slot, 0.05), 0.0, 0.08) && oneInterval(finChordsAt(slot, 0.03), 0.0, 0.2));

    VehicleFinPlaced trapezoid;
    trapezoid.count = 3;
    trapezoid.rootChordM = 0.13;
    trapezoid.tipChordM = 0.06;
    trapezoid.spanM = 0.08;
    trapezoid.sweepM = 0.07;
    trapezoid.rootLeadingEdgeM = 1.03;
    trapezoid.bodyRadiusM = 0.033;
    VehicleFinPlaced outlined = trapezoid;
    outlined.outline = finPlanformOf(trapezoid);
    const double area = 3.14159265358979323846 * 0.033 * 0.033;
    measureFins(trapezoid, area);
    measureFins(outlined, area);
    auto relative = [](double a, double b) {
        return std::fabs(a - b) / std::max({std::fabs(a), std::fabs(b), 1e-300});
    };
    const double dArea = relative(trapezoid.planformAreaM2, outlined.planformAreaM2);
    const double dCentroid = relative(trapezoid.planformCentroidM, outlined.planformCentroidM);
    const double dInertia = relative(trapezoid.gyrationM2, outlined.gyrationM2);
    c.check(QStringLiteral("geometry: a trapezoid as a 4-point outline: same area and centroid (1e-12), inertia (strip "
                           "sum, 1e-6)"),
            dArea < 1e-12 && dCentroid < 1e-12 && dInertia < 1e-6,
            QStringLiteral("area %1, centroid %2, inertia %3").arg(g15(dArea), g15(dCentroid), g15(dInertia)));
    const FinTrapezoid same = finEquivalentTrapezoid(outlined.outline);
    c.check(QStringLiteral("geometry: its equivalent trapezoid is itself"),
            same.ok && std::fabs(same.rootChordM - 0.13) < 1e-12 && std::fabs(same.tipChordM - 0.06) < 1e-12
                && std::fabs(same.spanM - 0.08) < 1e-12 && std::fabs(same.sweepM - 0.07) < 1e-12);
}

void oldProjectChecks(Checks& c)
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
        const QJsonObject flight = studioselftest::readProjectObject(path).value(QStringLiteral("flight")).toObject();
        if (!flight.contains(QStringLiteral("vehicle")))
            continue;
        ++counted;
        const VehicleInputs a = vehicleInputsFromJson(flight.value(QStringLiteral("vehicle")));
        const QByteArray bytesA = QJsonDocument(vehicleInputsToJson(a)).toJson(QJsonDocument::Indented);
        const VehicleInputs b = vehicleInputsFromJson(QJsonDocument::fromJson(bytesA).object());
        const QByteArray bytesB = QJsonDocument(vehicleInputsToJson(b)).toJson(QJsonDocument::Indented);
        bool usesOutlines = false;
        for (const VehicleFinSet& set : a.fins)
            usesOutlines = usesOutlines || !set.outline.isEmpty();
        if (!flight.value(QStringLiteral("vehicle")).toObject().value(QStringLiteral("fins")).toArray().isEmpty()
            && usesOutlines)
            continue;
        if (bytesA != bytesB || bytesA.contains("outline") || vehicleShapeKey(a).contains(QStringLiteral("outline"))) {
            studioselftest::printLine(QStringLiteral("    changed: ") + path);
            changed = true;
        }
    }
    c.check(QStringLiteral("old projects: %1 vehicles write no outline key, write back byte-identical, shape key "
                           "unchanged in form")
                .arg(counted),
            !changed && counted > 20);
    c.skip(QStringLiteral("old projects: meshes bit-identical to the hashes taken before outlines"),
           QStringLiteral("no mesh digests are recorded in this build yet"));
}

void editorAndStudioChecks(Checks& c, const ProjectData& fixture)
{
    studio::FinOutlineEditor editor;
    editor.resize(340, 420);
    const VehicleFinSet set = fixture.flight.vehicle.fins.front();
    editor.setFinSet(set);
    c.check(QStringLiteral("editor: the fixture's trapezoid loads as %1 points").arg(editor.points().size()),
            editor.points().size() == (set.tipChordM > 0.0 ? 4u : 3u) && editor.titleText() == "Outline: trapezoid");
    std::vector<QPointF> handed;
    QString text;
    editor.onOutlineEdited = [&](const std::vector<QPointF>& p, const QString& t) {
        handed = p;
        text = t;
    };
    int usable = 0;
    for (int item = 2; item <= 6; ++item) {
        handed.clear();
        editor.choosePreset(item);
        if (!handed.empty() && finOutlineProblem(QList<QPointF>(handed.begin(), handed.end())).isEmpty())
            ++usable;
    }
    c.check(QStringLiteral("editor: the five starting shapes of the fixture's fins are usable outlines (%1 of 5)")
                .arg(usable),
            usable == 5);
    editor.choosePreset(1);
    c.check(QStringLiteral("editor: \"Trapezoid (no outline)\" hands on an empty list"),
            handed.empty() && text == "Fin set reset to its trapezoid");

    studio::Document document;
    document.reset(fixture);
    const QByteArray before = QJsonDocument(vehicleInputsToJson(document.vehicle())).toJson();
    const std::vector<QPointF> notch = studio::finOutlineShape(3, set);
    const bool stored = document.setFinOutline({3, 0}, notch, nullptr);
    c.check(QStringLiteral("studio: a notched outline is one undo step and the vehicle builds"),
            stored && document.steps.size() == 2 && document.build.ok,
            document.build.errors.join(QStringLiteral(" ")));
    const ProjectData saved = projectFromJson(projectToJson([&] {
        ProjectData p = fixture;
        p.flight.vehicle = document.vehicle();
        return p;
    }()));
    const QList<QPointF>& back = saved.flight.vehicle.fins.front().outline;
    bool same = back.size() == static_cast<int>(notch.size());
    for (int i = 0; same && i < back.size(); ++i)
        same = finPointsEqual(back[i], notch[static_cast<size_t>(i)]);
    c.check(QStringLiteral("studio: the outline survives the project file"), same);
    document.undo();
    c.check(QStringLiteral("studio: undo gives the vehicle's bytes back"),
            QJsonDocument(vehicleInputsToJson(document.vehicle())).toJson() == before);
    const ProjectData outlined = studioselftest::projectWithOutline(fixture, notch);
    const VehicleBuild build = buildVehicle(outlined);
    const bool placed = build.ok && !build.geometry.fins.isEmpty();
    const FinPlanformMeasure measure = measureFinPlanform(QList<QPointF>(notch.begin(), notch.end()));
    c.check(QStringLiteral("build-up: the outlined set flies its equivalent trapezoid of the outline's area"),
            placed && std::fabs(build.geometry.fins.front().planformAreaM2 - measure.areaM2) < 1e-12 * measure.areaM2 + 1e-15);
    c.skip(QStringLiteral("mesh: the outline's faces in the 3-D mesh"),
           QStringLiteral("this check is not in this build's self-test yet"));
    c.skip(QStringLiteral("solve: an outlined set in a 3-D flow"),
           QStringLiteral("this check is not in this build's self-test yet"));
}

void writePictures(const QString& folder, const ProjectData& fixture)
{
    const VehicleFinSet set = fixture.flight.vehicle.fins.front();
    const struct {
        const char* name;
        int item;
    } shapes[] = {{"notched", 3}, {"cranked", 4}, {"root_cut_out", 6}};
    for (const auto& shape : shapes) {
        const ProjectData project = studioselftest::projectWithOutline(fixture, studio::finOutlineShape(shape.item, set));
        const VehicleBuild build = buildVehicle(project);
        studio::Viewport view;
        view.resize(1100, 620);
        studio::SceneOptions options;
        view.setMesh(std::make_shared<const studio::SceneMesh>(
                         studio::buildSceneMesh(build, project.flight.vehicle, options)),
                     QString());
        view.setStandardView(studio::standardViews()[0]);
        view.renderImage({1100, 620}, 1.0)
            .save(QDir(folder).filePath(QStringLiteral("studio_%1_three_quarter.png").arg(QLatin1String(shape.name))));
        view.setStandardView(studio::standardViews()[1]);
        view.fitPart({3, 0});
        view.renderImage({1100, 620}, 1.0)
            .save(QDir(folder).filePath(QStringLiteral("studio_%1_side.png").arg(QLatin1String(shape.name))));
    }
}

}  // namespace

int runFinOutlineSelftest(const QString& folder)
{
    studioselftest::printLine(QStringLiteral("[fin-outline-selftest]"));
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    Checks c;
    geometryChecks(c);
    oldProjectChecks(c);
    ProjectData fixture;
    if (!studioselftest::readFixture(QStringLiteral("examples/solid_rocket_knsb.json"), fixture)) {
        c.check(QStringLiteral("fixture examples/solid_rocket_knsb.json read (run from the app's source directory)"),
                false);
        studioselftest::printLine(QStringLiteral("RESULT: FAIL"));
        return 1;
    }
    editorAndStudioChecks(c, fixture);
    if (!folder.isEmpty()) {
        writePictures(folder, fixture);
        studioselftest::printLine(QStringLiteral("    pictures in ") + folder);
    }
    return c.finish();
}

int runFinOutlineSelftestMode(const CliContext& context)
{
    const int at = context.arguments.indexOf(QStringLiteral("--fin-outline-selftest"));
    QString folder;
    if (at >= 0 && at + 1 < context.arguments.size() && !context.arguments[at + 1].startsWith(QStringLiteral("--")))
        folder = context.arguments[at + 1];
    return runFinOutlineSelftest(folder);
}

}  // namespace thlm
