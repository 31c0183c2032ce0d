#pragma once

// What the studio self-tests share: their check line, the fixture reader (paths relative to the
// working directory), the byte fingerprints that compare vehicles and projects, the scan of the
// parts a 3-D view shows, and the progress hooks that a check puts around a studio flow solved on
// the calling thread.

#include "project/project_data.h"

#include <QByteArray>
#include <QJsonObject>
#include <QPointF>
#include <QString>

#include <functional>
#include <set>
#include <vector>

namespace thlm {
class MainWindow;
namespace studio {
class VehicleStudio;
class Viewport;
}
}

namespace thlm::studioselftest {

class Checks {
public:
    // The studio self-test's line is its label alone; the fin outline self-test adds a detail.
    explicit Checks(bool printDetails = true) : printDetails_(printDetails) {}
    void check(const QString& label, bool pass, const QString& detail = QString());
    bool failed() const { return failed_; }
    // "RESULT: PASS" or "RESULT: FAIL"; the exit code.
    int finish() const;

private:
    bool printDetails_ = true;
    bool failed_ = false;
};

// The project of a JSON file: a project file's "project" member, or the whole object. A file that
// cannot be opened gives the default project (the liquid reference case, with no vehicle); text
// that is not JSON gives the project of an empty object. Callers tell both by the empty vehicle.
ProjectData readProjectFixture(const QString& path);
// The vehicle's JSON as compact bytes: two vehicles are the same to the last digit when these are.
QByteArray vehicleJsonText(const VehicleInputs& vehicle);
// The project's compact JSON with an empty vehicle in place of its own: equal for two projects that
// differ only in their vehicles.
QByteArray projectJsonWithoutVehicle(ProjectData project);
// The keys of the parts found in the view's last render at every sixth widget pixel from (4, 4).
void pickedPartKeys(std::set<QString>& keys, const studio::Viewport& view);
// Keeps the flow the studio shows, without a name; false with the window's reason in error.
bool keepStudyUnnamed(MainWindow& window, QString* error);
// A progress hook that stops a solve at its first report.
std::function<bool()> cancellingProgressHook();
// A progress hook that, at its first call only, sets the studio's wind tunnel to Mach 3, 5 degrees,
// laminar and the window's 3-D Mach and angle fields to 1.5 and -4 degrees, then lets the solve go
// on. done (false when installed) and studio are the caller's and must outlive the hook.
std::function<bool()> conditionChangingProgressHook(bool& done, studio::VehicleStudio*& studio, MainWindow& window);

void printLine(const QString& text);
QJsonObject readProjectObject(const QString& path);
// The project of the file, or false when it cannot be read or has no built vehicle.
bool readFixture(const QString& path, ProjectData& project);
// A copy of the project whose first fin set carries the outline (a refused outline leaves it).
ProjectData projectWithOutline(const ProjectData& project, const std::vector<QPointF>& outline);

}  // namespace thlm::studioselftest
