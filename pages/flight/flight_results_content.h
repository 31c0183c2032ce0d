#pragma once

// What the "Flight results" page shows for the window's last solve, worked out without a widget:
// the state (a flight shown, a flight that failed, no flight), the note, the eight tiles, the two
// tables, the eight charts and the warnings text. The page widgets only copy these in.

#include "ui/simple_line_chart.h"
#include "pages/flight/flight_result_rows.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <limits>
#include <vector>

namespace thlm {

struct EngineSolveResult;
struct ProjectData;
struct VehicleResult;

enum class FlightResultsState { NoFlight, FailedFlight, ShownFlight };

// One chart as the page sets it; `cleared` charts get clearAll and nothing else.
struct FlightChartContent {
    bool cleared = true;
    QString xTitle;
    QString yTitle;
    QList<SimpleChartSeries> series;
    bool xRangeFixed = false;
    double xMin = 0.0;
    double xMax = 1.0;
    double referenceY = std::numeric_limits<double>::quiet_NaN();
    QString referenceLabel;
};

// What the page reads of the window. `result` is null when no result exists.
struct FlightResultsSource {
    const ProjectData* project = nullptr;  // as edited
    const ProjectData* solved = nullptr;   // as last solved
    const EngineSolveResult* result = nullptr;
    bool stale = false;
    const std::vector<double>* previousTimeS = nullptr;  // the previous solve's ascent, may be null
    const std::vector<double>* previousAltitudeM = nullptr;
};

struct FlightResultsContent {
    FlightResultsState state = FlightResultsState::NoFlight;
    QString note;
    bool noteVisible = false;
    QStringList tiles;  // eight texts in tile order
    TextRows flightRows;
    TextRows stabilityRows;
    bool vehicleAnalysed = false;
    FlightChartContent flightPath, altitude, speed, acceleration, margin, stations, dragMach, marginMach;
    QString warningsHtml;
    bool replayShown = false;  // the launch replay may show the flight (usable, flown, not stale)
};

FlightResultsContent flightResultsContent(const FlightResultsSource& source);

// The points of one Mach-sweep column against Mach number, value mapped to scale × (value −
// offset), up to the first Mach number above `machLimit` (plus 1e-9).
void machSweepPoints(QList<QPointF>& points, const VehicleResult& vehicle, double machLimit,
                     const std::vector<double>& column, double scale, double offset);

// The note of a page with no flight: "No vehicle." when the project defines none at all.
QString noFlightNote(const ProjectData& project);

}  // namespace thlm
