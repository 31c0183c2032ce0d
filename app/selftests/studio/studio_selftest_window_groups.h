#pragma once

// The studio self-test's groups that run on its one main window, in order, each starting from the
// state the one before it left: two stages, the reference card and the wind tunnel; the kept
// wind-tunnel studies; the solve guard, cancel, conditions and view.

#include "app/selftests/studio/studio_selftest_support.h"

#include <QString>

#include <functional>

namespace thlm {
class MainWindow;
namespace aero3d {
struct MeshSettings;
}
namespace studio {
class VehicleStudio;
}
}

namespace thlm::studioselftest {

// tempDir is the run's temporary folder, which holds the window's database.
void twoStageAndTunnelChecks(Checks& c, MainWindow& window, studio::VehicleStudio& page, const QString& tempDir);
void keptStudyChecks(Checks& c, MainWindow& window, studio::VehicleStudio& page, const QString& tempDir);
// dialogSolveMesh, when set, changes the mesh of the one solve under the progress dialog.
void guardAndViewChecks(Checks& c, MainWindow& window, studio::VehicleStudio& page, const QString& tempDir,
                        const std::function<void(aero3d::MeshSettings&)>& dialogSolveMesh);

}  // namespace thlm::studioselftest
