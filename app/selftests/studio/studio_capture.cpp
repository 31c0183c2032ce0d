// --studio-capture <folder>: pictures of the Vehicle Studio page in its states, and of its
// geometry view from the standard views, for a person to look at.
#include "app/selftests/studio/studio_selftest_support.h"
#include "app/selftests/studio/studio_selftests.h"
#include "project/units.h"
#include "studio/fin_outline_editor.h"
#include "studio/scene_mesh.h"
#include "studio/vehicle_studio.h"
#include "studio/viewport.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <functional>

namespace thlm {

namespace {

using namespace studio;

struct Shot {
    const char* name;
    std::function<void(VehicleStudio&)> step;
};

}  // namespace

int runStudioCapture(const QString& folder)
{
    studioselftest::printLine(QStringLiteral("[studio-capture]"));
    studioselftest::Checks c;
    if (folder.isEmpty()) {
        c.check(QStringLiteral("capture: a folder for the pictures is given"), false);
        return c.finish();
    }
    ProjectData fixture;
    if (!studioselftest::readFixture(QStringLiteral("examples/solid_rocket_knsb.json"), fixture)) {
        c.check(QStringLiteral("fixture examples/solid_rocket_knsb.json read (run from the app's source directory)"),
                false);
        return c.finish();
    }
    ProjectData twoStage;
    const bool haveTwoStage = studioselftest::readFixture(QStringLiteral("examples/two_stage_rocket.json"), twoStage);
    QDir().mkpath(folder);
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;

    VehicleStudio page;
    page.resize(1500, 900);
    page.show();
    page.setProject(fixture, false);
    int written = 0;
    auto save = [&](const QString& name, const QImage& image) {
        if (image.save(QDir(folder).filePath(name + QStringLiteral(".png"))))
            ++written;
    };
    auto grabPage = [&](const char* name) {
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
        save(QString::fromLatin1(name), page.grab().toImage());
    };

    const std::vector<Shot> shots = {
        {"studio_design", [](VehicleStudio&) {}},
        {"studio_nose", [](VehicleStudio& p) { p.select({1, -1}); }},
        {"studio_tube", [](VehicleStudio& p) { p.select({2, 0}); }},
        {"studio_fin_set", [](VehicleStudio& p) { p.select({3, 0}); }},
        {"studio_mass", [](VehicleStudio& p) { p.select({4, 0}); }},
        {"studio_motor", [](VehicleStudio& p) { p.select({5, -1}); }},
        {"studio_guides", [](VehicleStudio& p) { p.select({6, -1}); }},
        {"studio_vehicle", [](VehicleStudio& p) { p.select({0, -1}); }},
        {"studio_fin_outline_notched",
         [](VehicleStudio& p) {
             p.select({3, 0});
             p.finOutlineEditor()->choosePreset(3);
         }},
        {"studio_fin_outline_reset",
         [](VehicleStudio& p) {
             p.select({3, 0});
             p.finOutlineEditor()->choosePreset(1);
         }},
        {"studio_boattail_added",
         [](VehicleStudio& p) {
             p.select({2, 0});
             p.addTransition();
         }},
        {"studio_fin_set_added", [](VehicleStudio& p) { p.addFinSet(); }},
        {"studio_undo", [](VehicleStudio& p) { p.undo(); }},
        {"studio_redo", [](VehicleStudio& p) { p.redo(); }},
        {"studio_cutaway",
         [](VehicleStudio& p) {
             p.undo();
             p.undo();
             p.setCutaway(true);
         }},
        {"studio_hidden_fins",
         [](VehicleStudio& p) {
             p.setCutaway(false);
             p.setPartVisible({3, 0}, false);
         }},
        {"studio_refused_entry",
         [](VehicleStudio& p) {
             p.setPartVisible({3, 0}, true);
             p.select({2, 0});
             p.editSelected(QStringLiteral("lengthM"), QStringLiteral("abc"), nullptr);
         }},
        {"studio_does_not_build",
         [](VehicleStudio& p) {
             p.select({2, 0});
             p.editSelected(QStringLiteral("lengthM"), QStringLiteral("0"), nullptr);
         }},
        {"studio_built_again", [](VehicleStudio& p) { p.undo(); }},
        {"studio_units_us",
         [](VehicleStudio& p) {
             engineeringUnitSystemStorage() = EngineeringUnitSystem::UsCustomary;
             p.refreshUnits();
         }},
        {"studio_reference_open",
         [](VehicleStudio& p) {
             engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
             p.refreshUnits();
             p.clearSelection();
             p.setReferenceOpen(true);
         }},
        {"studio_reference_compared", [](VehicleStudio& p) { p.compareReference(); }},
        {"studio_reference_model", [](VehicleStudio& p) { p.setShowReferenceModel(true); }},
        {"studio_mesh_check",
         [](VehicleStudio& p) {
             p.setShowReferenceModel(false);
             p.setReferenceOpen(false);
             p.runPreflight();
             p.waitForPreflight();
         }},
        {"studio_solve_needs",
         [](VehicleStudio& p) {
             p.setSolveStatus(QStringLiteral("Not solved: the motor and the flight must solve first."), true);
         }},
        {"studio_advanced_setup", [](VehicleStudio& p) { p.setMode(VehicleStudio::AdvancedSetup); }},
        {"studio_unavailable",
         [](VehicleStudio& p) {
             p.setMode(VehicleStudio::Design);
             p.setUnavailable(QStringLiteral("Vehicle Studio is for solid and hybrid projects: a liquid engine has no "
                                             "vehicle here."));
         }},
    };
    for (const Shot& shot : shots) {
        shot.step(page);
        grabPage(shot.name);
    }
    if (haveTwoStage) {
        page.setProject(twoStage, false);
        grabPage("studio_two_stage");
    }

    // The geometry view alone from each standard view, and at device pixel ratio 2.
    Document doc;
    doc.reset(fixture);
    Viewport view;
    view.resize(1100, 620);
    view.setMesh(std::make_shared<const SceneMesh>(buildSceneMesh(doc.build, doc.vehicle(), {})), QString());
    const char* viewNames[] = {"view_three_quarter", "view_side", "view_top", "view_from_the_nose",
                               "view_from_the_tail"};
    for (size_t i = 0; i < standardViews().size(); ++i) {
        view.setStandardView(standardViews()[i]);
        save(QString::fromLatin1(viewNames[i]), view.renderImage(view.size(), 1.0));
    }
    view.setStandardView(standardViews()[0]);
    save(QStringLiteral("view_ratio_2"), view.renderImage(view.size(), 2.0));
    c.check(QStringLiteral("capture: %1 pictures written").arg(written), written >= 34);
    studioselftest::printLine(QStringLiteral("    pictures in ") + folder);
    return c.finish();
}

int runStudioCaptureMode(const CliContext& context)
{
    const int at = context.arguments.indexOf(QStringLiteral("--studio-capture"));
    if (at < 0 || at + 1 >= context.arguments.size() || context.arguments[at + 1].startsWith(QStringLiteral("--"))) {
        studioselftest::printLine(QStringLiteral("--studio-capture needs a folder for its pictures."));
        return 2;
    }
    return runStudioCapture(context.arguments[at + 1]);
}

}  // namespace thlm
