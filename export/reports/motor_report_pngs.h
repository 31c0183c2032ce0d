#pragma once

// The pictures of the solid and hybrid motor reports as PNG files, "%1_%2.png" from a base name
// and a fixed key, 1800 x 1000 px each, in a folder made when missing.

#include <QList>
#include <QString>

namespace thlm {

struct EngineSolveResult;
struct ProjectData;

// Keys "thrust", "chamber_pressure", "kn", "motor_section" and, with a non-circular port,
// "port_sections". The path of each file written is appended to paths. False with the error text
// on a refusal (nothing written) or at the first file that could not be written. GUI thread only.
bool exportSolidReportPngs(const QString& folder, const QString& baseName, const ProjectData& project,
                           const EngineSolveResult& result, QList<QString>& paths, QString& error);

// Keys "thrust", "chamber_pressure", "mixture_ratio", "regression_rate", "port_diameter" and
// "motor_section".
bool exportHybridReportPngs(const QString& folder, const QString& baseName, const ProjectData& project,
                            const EngineSolveResult& result, QList<QString>& paths, QString& error);

}  // namespace thlm
