#pragma once

// The texts of the liquid Review page, built from the last result and the current project: the
// Home cards, the solve banner and summary, the four key-value tables, the model notes, the
// thermochemistry, off-design, warnings and solved-geometry texts, the station rows and the
// thermal and injector notes. Every number goes through the unit formatters of the current system
// or carries a fixed unit; nothing is solved here.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace thlm {

struct EngineSolveResult;
struct EngineStationState;
struct ProjectData;
struct ThermalZone;

using KeyValueRows = QList<QPair<QString, QString>>;

struct SystemsRow {
    QString subsystem;
    QString parameter;
    QString value;
};

// The eight Home headline titles and their values.
QStringList homeCardTitles();
QStringList homeCardValues(const EngineSolveResult& result, const ProjectData& project);

// The solve-status banner: its text and whether it takes the success (else danger) style.
struct SolveBanner {
    QString text;
    bool success = true;
};
SolveBanner solveBanner(const EngineSolveResult& result);

// The end of the status line after a liquid solve: "." without warnings, else the count as the
// header chip gives it, ", 3 warnings (listed on Review).".
QString solveWarningsEnding(const EngineSolveResult& result);
// The status line after a first-pass solve: "Engine solved successfully." without warnings, else
// "Engine solved, 3 warnings (listed on Review).".
QString firstPassSolvedStatus(const EngineSolveResult& result);
// "color:%1; background:%2; border:1px solid %1; border-radius:8px; padding:8px 12px; font-weight:600;"
QString resultBannerStyleSheet(const QString& textColor, const QString& backgroundColor);
// "Target-driven design iteration", "Coupled injector/nozzle/chamber steady-state solve" or
// "First-pass sizing".
QString solveModeText(const EngineSolveResult& result);

KeyValueRows solveSummaryRows(const EngineSolveResult& result);
QString exportStatusText(const EngineSolveResult& result, bool stale);
KeyValueRows performanceRows(const EngineSolveResult& result, const ProjectData& project);
KeyValueRows configurationRows(const EngineSolveResult& result, const ProjectData& project);
KeyValueRows geometryRows(const EngineSolveResult& result, const ProjectData& project);
QList<SystemsRow> systemsRows(const EngineSolveResult& result, const ProjectData& project);

// "Chamber: q'' 12.345 MW/m^2, dP 0.1 MPa, coolant out 300.0 K\n" appended to `text`.
void appendZoneHeatLine(QString& text, const ThermalZone& zone);

QString modelNotesText(const EngineSolveResult& result, const ProjectData& project);
// Source Used, Flow Model, Gamma, Molecular Weight, c* and Tc.
QStringList thermochemistryMetricTexts(const EngineSolveResult& result, const ProjectData& project);
// The seven cells of a station row; "Unavailable: " and the failure, then empty cells, when the
// state fails its check.
QStringList stationRowTexts(const EngineStationState& station, bool isThroat, int columnCount, bool* valid = nullptr);
// The five cells of a transport row; "--" in the four values when not available.
QStringList transportRowTexts(const EngineStationState& station, bool isThroat);
QString thermochemistrySourceText(const EngineSolveResult& result, const ProjectData& project);
QString offDesignText(const EngineSolveResult& result, const ProjectData& project);
QString warningsText(const EngineSolveResult& result);
QString solvedGeometryText(const EngineSolveResult& result, const ProjectData& project);

// The thermal notes: the model, cooling path and loads, or one of the two sentences without a
// valid enabled record.
QString thermalNotesText(const EngineSolveResult& result);
// The Injector Drill Chart's note of the injector face.
QString injectorFaceNoteText(const EngineSolveResult& result);
// The eight number cells (columns 1 to 8) of the drill chart row of one stream.
QStringList drillChartRowTexts(const EngineSolveResult& result, bool oxidizer);

} // namespace thlm
