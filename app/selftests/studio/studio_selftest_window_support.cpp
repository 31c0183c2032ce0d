/*
 * Gives the window groups their shared means of reading, writing and reporting. Projects pass
 * through one JSON form, both as bytes in memory and as a file on disk. Reading the window's
 * project first collects what its pages hold, and values passed between groups are stored as
 * properties on the window itself.
 */
#include "app/selftests/studio/studio_selftest_window_support.h"

#include "app/selftests/studio/studio_selftest_support.h"
#include "aero3d/flow_result.h"
#include "app/window/main_window.h"
#include "pages/flight/flight_pages.h"
#include "project/project_json.h"
#include "studio/studio_tunnel.h"
#include "studio/vehicle_studio.h"
#include "studio/viewport.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonDocument>
#include <QVariant>

#include <algorithm>
#include <sstream>

namespace thlm::studioselftest::windowgroup {

// The stream's default is six significant digits, so 0.000012345678 gives 1.23457e-05.
QString streamed(double value)
{
    std::ostringstream out;
    out << value;
    return QString::fromStdString(out.str());
}

QString solvedAgainLine(bool solved, const QString& error, const aero3d::FlowResult& again,
                        const WindTunnelStudy& record)
{
    const QString head = QStringLiteral("    solved again from the record: ");
    if (!solved)
        return head + error;
    return head + QStringLiteral(" dC_N %1, dC_A %2, dC_m %3, dx_cp %4 m; iterations %5 (recorded %6)")
                      .arg(streamed(again.cn - record.cn), streamed(again.ca - record.ca),
                           streamed(again.cm - record.cm), streamed(again.xcpM - record.xcpM))
                      .arg(again.iterations)
                      .arg(record.iterations);
}

// The zeros are compared exactly, so any length that was set, however small, makes the vehicle not
// blank.
bool vehicleIsBlank(const VehicleInputs& v)
{
    return v.bodyDiameterM == 0.0 && v.nose.lengthM == 0.0 && v.body.isEmpty() && v.fins.isEmpty()
           && v.masses.isEmpty();
}

QByteArray indentedProjectJson(const ProjectData& project)
{
    return QJsonDocument(projectToJson(project)).toJson(QJsonDocument::Indented);
}

QStringList readProblems(const ProjectData& project)
{
    QStringList problems = project.flight.problems;
    problems += project.keptResultProblems;
    return problems;
}

qint64 writeProjectFile(const ProjectData& project, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    // A failed write returns -1, which is raised to 0, so callers have one value for failure.
    return std::max<qint64>(file.write(indentedProjectJson(project)), 0);
}

studio::TunnelRequest tunnelRequestA()
{
    return studio::TunnelRequest{2.0, 2.0, 0};
}

aero3d::MeshSettings tunnelMesh(studio::VehicleStudio& page)
{
    // The page's callable may be unset; the default settings then receive the same counts.
    return studio::withTunnelCounts(page.meshSettingsFor ? page.meshSettingsFor(false) : aero3d::MeshSettings{});
}

const ProjectData& currentProject(MainWindow& window)
{
    // The returned reference is to the window's own project, so a later call changes what an
    // earlier caller still holds.
    window.readProjectFromUi();
    return window.project;
}

void setProgressHook(MainWindow& window, std::function<bool()> hook)
{
    // Without flight pages the hook is dropped silently.
    if (window.flightPages)
        window.flightPages->flows.testKeepSolving = std::move(hook);
}

void noteCarry(MainWindow& window, const char* name, const QVariant& value)
{
    window.setProperty(name, value);
}

QVariant carried(const MainWindow& window, const char* name)
{
    // A name that was never noted gives an invalid QVariant.
    return window.property(name);
}

}  // namespace thlm::studioselftest::windowgroup
