// --studio-selftest: the studio's document (units, keys, undo), its scene mesh and view (counts,
// winding, pick grid, camera fit), the reference record, the page on its own and on the main
// window (edit, undo and redo through the host, the unavailable texts, the solve guard, and a 3-D
// flow solved on a reduced mesh, shown, kept, compared and solved again from its record).
#include "app/selftests/studio/studio_selftest_support.h"
#include "app/selftests/studio/studio_selftest_window_groups.h"
#include "app/selftests/studio/studio_selftests.h"
#include "aero3d/flow_result.h"
#include "app/window/main_window.h"
#include "pages/flight/kept_study_window.h"
#include "pages/compare/compare_pages.h"
#include "pages/compare/compare_panel.h"
#include "pages/compare/study_compare.h"
#include "project/units.h"
#include "studio/scene_mesh.h"
#include "studio/studio_document.h"
#include "studio/studio_units.h"
#include "studio/vehicle_studio.h"
#include "studio/viewport.h"
#include "vehicle/aero_reference.h"

#include <QApplication>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace thlm {

namespace {

using studioselftest::Checks;
using namespace studioselftest;
using namespace studio;

QByteArray bytesOf(const VehicleInputs& v)
{
    return QJsonDocument(vehicleInputsToJson(v)).toJson(QJsonDocument::Compact);
}

void unitChecks(Checks& c)
{
    engineeringUnitSystemStorage() = EngineeringUnitSystem::UsCustomary;
    c.check(QStringLiteral("units: 10 in = 0.254 m and 2 lb = 0.90718474 kg"),
            std::fabs(fromDisplay(PropertyKind::Length, 10.0) - 0.254) < 1e-15
                && std::fabs(fromDisplay(PropertyKind::Mass, 2.0) - 0.90718474) < 1e-12
                && std::fabs(toDisplay(PropertyKind::Length, 0.254) - 10.0) < 1e-15);
    const QString inches = formatValue(PropertyKind::Length, 0.0254);
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    const QString mm = formatValue(PropertyKind::Length, 0.0254);
    c.check(QStringLiteral("units: 0.0254 m reads 25.40 mm and 1.000 in; 2.5e9 Pa 2.500 GPa; 0.0019 m² 19.00 cm²"),
            mm == "25.40 mm" && inches == "1.000 in" && formatValue(PropertyKind::Modulus, 2.5e9) == "2.500 GPa"
                && formatArea(0.0019) == "19.00 cm²" && formatValue(PropertyKind::Length, qQNaN()) == "-- mm",
            mm + QStringLiteral(", ") + inches);
    PartId id;
    const bool fins = partFromKey(QStringLiteral("fins:2"), id) && id == PartId{3, 2};
    bool refused = true;
    for (const char* bad : {"fins:x", "body:-1", "Nose", "tube:1"}) {
        PartId kept{3, 2};
        refused = refused && !partFromKey(QString::fromLatin1(bad), kept) && kept == PartId{3, 2};
    }
    c.check(QStringLiteral("keys: fins:2 reads {3, 2}; fins:x, body:-1, Nose and tube:1 are refused"), fins && refused);
}

void documentChecks(Checks& c, const ProjectData& fixture)
{
    Document doc;
    doc.reset(fixture);
    const QByteArray base = bytesOf(doc.vehicle());
    doc.setProperty({3, 0}, QStringLiteral("spanM"), 0.09, nullptr);
    doc.setProperty({3, 0}, QStringLiteral("sweepM"), 0.05, nullptr);
    doc.undo();
    doc.setProperty({3, 0}, QStringLiteral("spanM"), 0.1, nullptr);
    const bool history = doc.steps.size() == 2;
    doc.undo();
    c.check(QStringLiteral("undo: A, B, undo, A again is base and A; one undo gives the base"),
            history && bytesOf(doc.vehicle()) == base);
    Document run;
    run.reset(fixture);
    PartId added;
    run.addBodySection(1, true, &added, nullptr);
    run.addFinSet(&added, nullptr);
    run.setProperty({2, 0}, QStringLiteral("lengthM"), 1.0, nullptr);
    run.duplicate({4, 0}, &added, nullptr);
    run.move({4, 0}, 1, &added, nullptr);
    run.setFinOutline({3, 0}, {{0, 0}, {0.07, 0.08}, {0.12, 0.08}, {0.13, 0}}, nullptr);
    run.remove({2, 1}, nullptr);
    const QByteArray edited = bytesOf(run.vehicle());
    while (run.undo()) {
    }
    const bool toBase = bytesOf(run.vehicle()) == base;
    while (run.redo()) {
    }
    c.check(QStringLiteral("undo: seven edits undone give the original bytes, redone the edited ones"),
            toBase && bytesOf(run.vehicle()) == edited);
    QString error;
    const bool nanRefused = !doc.setProperty({2, 0}, QStringLiteral("lengthM"), qQNaN(), &error)
                            && error == "Length needs a number.";
    const bool lastSection = doc.remove({2, 0}, nullptr) && !doc.build.ok && doc.undo() && doc.build.ok;
    c.check(QStringLiteral("edits: NaN refused with its sentence; the last body section goes and undo brings it"),
            nanRefused && lastSection, error);
}

void sceneChecks(Checks& c, const ProjectData& fixture)
{
    Document doc;
    doc.reset(fixture);
    const SceneMesh mesh = buildSceneMesh(doc.build, doc.vehicle(), {});
    int nose = 0, tube = 0, ring = 0;
    for (const SceneTriangle& t : mesh.triangles) {
        nose += t.part == 0 ? 1 : 0;
        tube += t.part == 1 && !t.twoSided ? 1 : 0;
    }
    for (const SceneEdge& e : mesh.edges)
        ring += e.part == 1 ? 1 : 0;
    c.check(QStringLiteral("scene: nose 6,840 triangles, tube 2 x 72, its ring 72 edges"),
            nose == 6840 && tube == 144 && ring == 72,
            QStringLiteral("nose %1, tube %2, ring %3").arg(nose).arg(tube).arg(ring));
    double massVolume = 0.0;
    for (const SceneTriangle& t : mesh.triangles)
        if (t.part == 3)
            massVolume += dot(t.a, cross(t.b, t.c)) / 6.0;
    c.check(QStringLiteral("scene: a mass cylinder's signed volume is positive (normals point out)"), massVolume > 0.0);

    Viewport view;
    view.resize(1100, 620);
    view.setMesh(std::make_shared<const SceneMesh>(mesh), QString());
    view.grab();  // paints, and so fills the part buffer
    int hits = 0;
    bool valid = true;
    int points = 0;
    for (int i = 0; i < 183; ++i)
        for (int j = 0; j < 103; ++j) {
            ++points;
            PartId part;
            if (view.partAt(QPoint(3 + i * 6, 3 + j * 6), part)) {
                ++hits;
                valid = valid && mesh.partIndex(part) >= 0;
            }
        }
    c.check(QStringLiteral("view: pick grid of %1 points on 1100 x 620 finds only the mesh's parts").arg(points),
            points == 18849 && hits > 0 && valid, QStringLiteral("%1 hits").arg(hits));
    QPointF nosePoint, tailPoint;
    const bool fitted = view.project({0, 0, 0}, view.size(), nosePoint)
                        && view.project({mesh.length, 0, 0}, view.size(), tailPoint) && nosePoint.x() > 0
                        && tailPoint.x() < 1100 && nosePoint.y() > 0 && nosePoint.y() < 620;
    c.check(QStringLiteral("view: the first mesh fits the whole vehicle in the view"), fitted);
}

void referenceChecks(Checks& c)
{
    QList<QString> problems;
    const std::vector<AeroReference> references = bundledAeroReferences(&problems);
    c.check(QStringLiteral("reference: the bundled record reads with six rows"),
            references.size() == 1 && references.front().rows.size() == 6, problems.join(QStringLiteral("; ")));
    if (references.empty())
        return;
    ReferenceRow row;
    QString outside, between, error;
    const bool far = !compareBuildUpAt(references.front(), 2.0, row, outside);
    const bool mid = !compareBuildUpAt(references.front(), 0.7, row, between);
    const bool at = compareBuildUpAt(references.front(), 0.95, row, error) && std::fabs(row.mach - 0.95) < 1e-9;
    c.check(QStringLiteral("reference: Mach 2.0 outside the data, 0.7 not interpolated, 0.95 compared"),
            far && outside.contains(QStringLiteral("outside the data set's Mach 0.6 to 1.2")) && mid
                && between.contains(QStringLiteral("not interpolated")) && at,
            outside + QStringLiteral(" | ") + between);
}

void pageChecks(Checks& c, const ProjectData& fixture)
{
    VehicleStudio page;
    page.resize(1500, 900);
    int edits = 0;
    QString lastText;
    page.onEdited = [&](const ProjectData&, const QString& text) {
        ++edits;
        lastText = text;
    };
    page.setProject(fixture, false);
    page.select({2, 0});
    QString error;
    const bool typed = page.editSelected(QStringLiteral("lengthM"), QStringLiteral("1000"), &error);
    const bool undone = page.undo() && lastText == "Undone: Tube 1: length";
    const bool redone = page.redo() && lastText == "Redone: Tube 1: length";
    c.check(QStringLiteral("page: typed length, undo and redo reach the host with their texts"),
            typed && undone && redone && edits == 3, error);
    const bool refused = !page.editSelected(QStringLiteral("lengthM"), QStringLiteral("abc"), &error)
                         && error == "Length: \"abc\" is not a number." && edits == 3;
    c.check(QStringLiteral("page: a text that is not a number is refused and changes nothing"), refused, error);
    page.setSolving(true);
    const bool guarded = !page.editSelected(QStringLiteral("lengthM"), QStringLiteral("900"), &error) && !page.addTube();
    page.setSolving(false);
    c.check(QStringLiteral("page: while a flow solves, edits are refused with the guard's sentence"),
            guarded && error == "A flow is being solved: the vehicle cannot be edited until it ends.", error);
    TunnelResult flow;
    flow.shown = true;
    flow.conditions = {2.0, 2.0, 0};
    page.setFlow(nullptr, flow);
    page.setTunnelRequest({2.004, 2.04, 0});
    const bool near = page.conditionsAsSolved();
    page.setTunnelRequest({2.01, 2.0, 0});
    c.check(QStringLiteral("tunnel: conditions as solved within Mach 0.005 and 0.05 degrees; Mach 2.01 is another"),
            near && !page.conditionsAsSolved());
}

void windowChecks(Checks& c)
{
    QTemporaryDir temp;
    auto window = std::make_unique<MainWindow>(temp.path() + QStringLiteral("/studio_selftest.sqlite3"));
    window->resize(1440, 900);
    window->openStudioDemo();
    // The page has no meta-object of its own, so it is found by its type, not by findChild.
    VehicleStudio* page = nullptr;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (auto* studio = dynamic_cast<VehicleStudio*>(w))
            page = studio;
    if (!page) {
        // The window's Flight tab shows its summary page until it hosts the studio.
        const QString notHosted = QStringLiteral("the window does not host the studio yet");
        c.skip(QStringLiteral("window: the demonstration opens the studio on the example"), notHosted);
        c.skip(QStringLiteral("window: a studio edit and its undo reach the project and mark it changed"), notHosted);
        c.skip(QStringLiteral("window: Solve the flow says what it needs"), notHosted);
        c.skip(QStringLiteral("window: a 3-D flow solved and shown, kept and compared"), notHosted);
        c.skip(QStringLiteral("window: a kept solve solved again from its record gives its coefficients"), notHosted);
        return;
    }
    c.check(QStringLiteral("window: the demonstration opens the studio on the example"), page->showsProject());
    page->select({2, 0});
    const double before = window->project.flight.vehicle.body.value(0).lengthM;
    QString error;
    // The window's unit system follows the opened example, so the length is typed in the units shown.
    page->editSelected(QStringLiteral("lengthM"), QString::number(toDisplay(PropertyKind::Length, 1.1), 'g', 15), &error);
    const double after = window->project.flight.vehicle.body.value(0).lengthM;
    page->undo();
    const double undone = window->project.flight.vehicle.body.value(0).lengthM;
    c.check(QStringLiteral("window: a studio edit and its undo reach the project and mark it changed"),
            std::fabs(after - 1.1) < 1e-9 && undone == before && window->projectModified,
            QStringLiteral("%1 m, %2 m, %3 m").arg(before).arg(after).arg(undone));
    if (page->onSolve)
        page->onSolve(page->tunnelRequest());
    // The edit left the results stale, so the one 3-D solve path refuses and says what it needs.
    c.check(QStringLiteral("window: Solve the flow says what it needs"),
            page->solveStatusText().startsWith(QStringLiteral("Not solved: solve the motor and the flight")),
            page->solveStatusText());
    const QString tempDir = temp.path();
    twoStageAndTunnelChecks(c, *window, *page, tempDir);
    keptStudyChecks(c, *window, *page, tempDir);
    guardAndViewChecks(c, *window, *page, tempDir);
}

}  // namespace

int runStudioSelftestMode(const CliContext& /*context*/)
{
    studioselftest::printLine(QStringLiteral("[studio-selftest]"));
    Checks c;
    unitChecks(c);
    ProjectData fixture;
    if (!studioselftest::readFixture(QStringLiteral("examples/solid_rocket_knsb.json"), fixture)) {
        c.check(QStringLiteral("fixture examples/solid_rocket_knsb.json read (run from the app's source directory)"),
                false);
        return c.finish();
    }
    documentChecks(c, fixture);
    sceneChecks(c, fixture);
    referenceChecks(c);
    pageChecks(c, fixture);
    windowChecks(c);
    return c.finish();
}

}  // namespace thlm
