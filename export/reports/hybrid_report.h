#pragma once

// The PDF report of a solved hybrid motor: headline figures, six charts, burn summary, the
// operating point at peak pressure, grain, feed and nozzle data, the propellants and regression law
// with their provenance, and the vehicle-and-flight pages when the vehicle was flown.

#include <QString>

namespace thlm {

struct EngineSolveResult;
struct ProjectData;

inline constexpr char kNoSolvedHybridMotorText[] = "There is no solved hybrid motor to export. Solve first.";

// A result that is not a converged hybrid motor with a burn is refused before any file is opened.
// GUI thread only.
bool exportHybridPdfReport(const QString& path, const ProjectData& project, const EngineSolveResult& result,
                           const QString& headerImagePath, QString& error);

// Whether the result is a converged hybrid motor with a valid burn history.
bool isSolvedHybridMotor(const EngineSolveResult& result);

}  // namespace thlm
