#pragma once

// The PDF report of a solved solid motor: headline figures, burn curves, burn summary, the
// operating point at peak pressure, the section and port drawings, grain, nozzle, case and
// propellant data, and the vehicle-and-flight pages when the vehicle was flown.

#include <QString>

namespace thlm {

struct EngineSolveResult;
struct ProjectData;

inline constexpr char kNoDesignedMotorText[] =
    "This export describes a designed motor; this project has none (a vehicle flown on a motor file).";
inline constexpr char kNoSolvedSolidMotorText[] = "There is no solved solid motor to export. Solve first.";

// A vehicle-flight project and a result that is not a converged solid motor with a burn are
// refused before any file is opened. GUI thread only.
bool exportSolidPdfReport(const QString& path, const ProjectData& project, const EngineSolveResult& result,
                          const QString& logoPath, QString& error);

// Whether the result is a converged solid motor with a valid burn history.
bool isSolvedSolidMotor(const EngineSolveResult& result);

}  // namespace thlm
