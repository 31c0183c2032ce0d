#pragma once

// The engine report's charts as PNG files in one folder: the mass budget, the four thermal-zone
// charts and the two injector stream charts, each named by a base name and a fixed suffix.

#include <QList>
#include <QString>

namespace thlm {

struct EngineSolveResult;
struct MassBudgetResult;
struct ProjectData;

// Writes every chart the result supports; `written` receives the full paths of the files saved,
// in order. False with the error text of the first file that could not be saved, or for a blank
// folder. GUI thread only.
bool exportReportPngAssets(const QString& dir, const QString& baseName, const ProjectData& project,
                           const EngineSolveResult& result, const MassBudgetResult& massBudget, QList<QString>& written,
                           QString& error);

}  // namespace thlm
