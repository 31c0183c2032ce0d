#pragma once

// The studio self-test's first groups, in the order the run calls them: the bare document, the 3-D
// view and the reference record, then the main-window page, which builds the window the later
// groups share. Each group starts from the state the one before it left.

#include "app/selftests/studio/studio_selftest_support.h"
#include "project/aero3d_settings.h"

#include <QString>

#include <memory>

namespace thlm {
class MainWindow;
namespace studio {
class VehicleStudio;
}
}

namespace thlm::studioselftest {

// The small wind-tunnel mesh of the document's mesh check and of the view's fin-angle check: 64
// columns along the body, 30 rows out, 18 cells round the half model, inviscid, with a sting.
aero3d::MeshSettings preflightMeshSettings(bool finInPitchPlane);

// The document on its own, loaded from the solid example, then from the two-stage example, and
// the display units; leaves the unit system at SI.
void documentChecks(Checks& c, const ProjectData& fixture);
// The scene mesh and the viewport of the solid example, then the bundled reference record against
// its validation case.
void viewChecks(Checks& c, const ProjectData& fixture);
void referenceChecks(Checks& c);

// The window of the page checks on a database in the run's temporary folder. The studio page is
// the window's; it stays valid for as long as the window lives.
struct StudioWindow {
    std::unique_ptr<MainWindow> window;
    studio::VehicleStudio* page = nullptr;
};
// Builds the window, opens the example in it and drives its Vehicle Studio page. False when the
// window has no studio, or the studio holds no project: the run then stops.
bool pageChecks(Checks& c, const ProjectData& fixture, const QString& tempDir, StudioWindow& run);

}  // namespace thlm::studioselftest
