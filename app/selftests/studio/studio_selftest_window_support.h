#pragma once

// What the studio self-test's window groups share: the fixture reader, the byte fingerprints of a
// vehicle and of a project without its vehicle, the scan of the parts a view shows, the wind
// tunnel's small mesh, the two progress hooks, and the few values one group hands the next (kept
// on the run's window, which lives as long as the run).

#include "app/selftests/studio/studio_selftest_support.h"
#include "project/aero3d_settings.h"
#include "project/project_data.h"
#include "project/wind_tunnel_study.h"
#include "studio/studio_tunnel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <set>

namespace thlm {
class MainWindow;
namespace aero3d {
struct FlowResult;
}
namespace studio {
class VehicleStudio;
class Viewport;
}
}

namespace thlm::studioselftest::windowgroup {

// The fixture reader, the fingerprints, the part scan, the unnamed keep and the progress hooks are
// the whole run's, in studio_selftest_support.h.

// True when the vehicle is empty: what a missing or unreadable example gives.
bool vehicleIsBlank(const VehicleInputs& vehicle);
QByteArray indentedProjectJson(const ProjectData& project);
// The problems the project reader found in the flight record and the kept results.
QStringList readProblems(const ProjectData& project);
// Writes the project as indented JSON; the bytes written, 0 when the file cannot be opened.
qint64 writeProjectFile(const ProjectData& project, const QString& path);

// The wind tunnel's request and mesh: the studio's inviscid mesh settings with the seven counts
// of a solve that takes seconds, and its iteration limit.
studio::TunnelRequest tunnelRequestA();
aero3d::MeshSettings tunnelMesh(studio::VehicleStudio& page);
constexpr int kTunnelIterations = 1500;

// The window's project as its pages hold it.
const ProjectData& currentProject(MainWindow& window);
// The window's progress hook of a solve on the calling thread: false stops the solve.
void setProgressHook(MainWindow& window, std::function<bool()> hook);

// Numbers as the standard output stream writes them by default.
QString streamed(double value);

// The info line of a kept solve solved again from its record: the new coefficients less the
// record's and the iterations where the solve ran, else the reason alone, since a solve that did
// not run leaves no coefficients to set against the record.
QString solvedAgainLine(bool solved, const QString& error, const aero3d::FlowResult& again,
                        const WindTunnelStudy& record);

// Values one group leaves for the next.
void noteCarry(MainWindow& window, const char* name, const QVariant& value);
QVariant carried(const MainWindow& window, const char* name);

}  // namespace thlm::studioselftest::windowgroup
