#pragma once

// Which motors a result's flight flew, in one or two short lines, and whether the project's own
// designed motor was among them.

#include <QList>
#include <QString>

namespace thlm {

struct EngineSolveResult;
struct ProjectData;

struct FlownMotorsReport {
    // True when no flight was run, or when the flight flew this project's designed motor.
    bool designedMotorFlown = true;
    QList<QString> lines;  // empty when no flight was run
};

FlownMotorsReport reportFlownMotors(const ProjectData& project, const EngineSolveResult& result);

}  // namespace thlm
