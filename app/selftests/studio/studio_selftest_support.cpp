/*
 * Prints the result lines of the studio self-tests, reads project fixtures and reduces vehicles
 * and projects to compact JSON bytes for comparison. A failed check sets a flag in Checks that
 * stays set, and finish turns it into the closing line and the exit code, so finish belongs after
 * the checks. The progress hooks steer a solve through their return value: false stops it, true
 * lets it go on.
 */
#include "app/selftests/studio/studio_selftest_support.h"

#include "app/selftests/unanswered_box_guard.h"
#include "app/window/main_window.h"
#include "pages/flight/flight_pages.h"
#include "project/project_json.h"
#include "studio/studio_document.h"
#include "studio/vehicle_studio.h"
#include "studio/viewport.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonDocument>

#include <cstdio>

namespace thlm::studioselftest {

void printLine(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    // Flushed line by line, so that printed results are not lost in the buffer if the process
    // crashes later.
    std::fflush(stdout);
}

void Checks::check(const QString& label, bool pass, const QString& detail)
{
    QString boxes;
    // Must come before the line is built: the printed verdict and failed_ are both read from pass
    // after this call, and text put in boxes is added even when printDetails_ is off.
    failIfBoxesWereClosed(pass, boxes);
    QString line = QStringLiteral("  [%1] %2").arg(pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"), label);
    if (printDetails_ && !detail.isEmpty())
        line += QStringLiteral(" — ") + detail;
    if (!boxes.isEmpty())
        line += QStringLiteral(" — ") + boxes;
    printLine(line);
    if (!pass)
        failed_ = true;
}

int Checks::finish() const
{
    printLine(failed_ ? QStringLiteral("RESULT: FAIL") : QStringLiteral("RESULT: PASS"));
    return failed_ ? 1 : 0;
}

ProjectData readProjectFixture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ProjectData{};
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    const QString key = QStringLiteral("project");
    return projectFromJson(root.contains(key) ? root.value(key).toObject() : root);
}

QByteArray vehicleJsonText(const VehicleInputs& vehicle)
{
    return QJsonDocument(vehicleInputsToJson(vehicle)).toJson(QJsonDocument::Compact);
}

QByteArray projectJsonWithoutVehicle(ProjectData project)
{
    project.flight.vehicle = VehicleInputs{};
    return QJsonDocument(projectToJson(project)).toJson(QJsonDocument::Compact);
}

void pickedPartKeys(std::set<QString>& keys, const studio::Viewport& view)
{
    keys.clear();
    for (int y = 4; y < view.height(); y += 6)
        for (int x = 4; x < view.width(); x += 6) {
            // Set anew for each sample, so nothing carries over from the previous pixel. Samples
            // lie six pixels apart: in a view 20 wide, x is 4, 10 and 16, so a very narrow part
            // can be missed.
            studio::PartId part{static_cast<qint32>(studio::PartKind::Vehicle), -1};
            if (view.partAt(QPoint(x, y), part))
                keys.insert(studio::partKey(part));
        }
}

bool keepStudyUnnamed(MainWindow& window, QString* error)
{
    return window.keepStudioStudy(error, QString());
}

std::function<bool()> cancellingProgressHook()
{
    return [] { return false; };
}

std::function<bool()> conditionChangingProgressHook(bool& done, studio::VehicleStudio*& studio, MainWindow& window)
{
    return [&done, &studio, &window] {
        if (done)
            return true;
        // studio is a reference to the caller's pointer, so a page created after the hook was made
        // is still found; null skips this change.
        if (studio)
            studio->setTunnelRequest(studio::TunnelRequest{3.0, 5.0, 1});
        if (window.flightPages) {
            if (window.flightPages->aeroMachSpin)
                window.flightPages->aeroMachSpin->setValue(1.5);
            if (window.flightPages->aeroAngleSpin)
                window.flightPages->aeroAngleSpin->setValue(-4.0);
        }
        done = true;
        return true;
    };
}

QJsonObject readProjectObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    return root.contains(QStringLiteral("project")) ? root.value(QStringLiteral("project")).toObject() : root;
}

bool readFixture(const QString& path, ProjectData& project)
{
    const QJsonObject object = readProjectObject(path);
    if (object.isEmpty())
        return false;
    // From here the caller's project is overwritten, even when the result is false for lack of a
    // body or fins; an empty object above leaves it alone.
    project = projectFromJson(object);
    return !project.flight.vehicle.body.isEmpty() && !project.flight.vehicle.fins.isEmpty();
}

ProjectData projectWithOutline(const ProjectData& project, const std::vector<QPointF>& outline)
{
    studio::Document document;
    document.reset(project);
    document.setFinOutline({static_cast<qint32>(studio::PartKind::FinSet), 0}, outline, nullptr);
    ProjectData copy = project;
    copy.flight.vehicle = document.vehicle();
    return copy;
}

}  // namespace thlm::studioselftest
