#pragma once

// What the studio self-tests share: their check line, the fixture reader (paths relative to the
// working directory) and the skip line of a check that waits for the 3-D vehicle flow solver.

#include "project/project_data.h"

#include <QJsonObject>
#include <QPointF>
#include <QString>

#include <vector>

namespace thlm::studioselftest {

class Checks {
public:
    void check(const QString& label, bool pass, const QString& detail = QString());
    // The reason defaults to the 3-D vehicle flow solver.
    void skip(const QString& label, const QString& reason = QString());
    bool failed() const { return failed_; }
    // "RESULT: PASS" or "RESULT: FAIL"; the exit code.
    int finish() const;

private:
    bool failed_ = false;
};

void printLine(const QString& text);
QJsonObject readProjectObject(const QString& path);
// The project of the file, or false when it cannot be read or has no built vehicle.
bool readFixture(const QString& path, ProjectData& project);
// A copy of the project whose first fin set carries the outline (a refused outline leaves it).
ProjectData projectWithOutline(const ProjectData& project, const std::vector<QPointF>& outline);

}  // namespace thlm::studioselftest
