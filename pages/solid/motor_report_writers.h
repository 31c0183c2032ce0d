#pragma once

// What the report export of a motor's pages needs of its kind: the words of its refusal, the name
// of a report whose project has none, whether a solved result is present, and the two writers.

#include <QList>
#include <QString>

#include <functional>

namespace thlm {

struct EngineSolveResult;
struct ProjectData;

struct MotorReportWriters {
    QString kind;          // "solid" or "hybrid", as in "needs a solved solid motor"
    QString fallbackName;  // the base name when the project's name is blank
    std::function<bool()> solved;
    std::function<bool(const QString& path, const ProjectData&, const EngineSolveResult&, const QString& logoPath,
                       QString& error)>
        pdf;
    std::function<bool(const QString& folder, const QString& baseName, const ProjectData&, const EngineSolveResult&,
                       QList<QString>& written, QString& error)>
        pngs;
};

} // namespace thlm
