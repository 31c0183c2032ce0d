#pragma once

// The widgets of the "Flight results" and "Dispersion" pages of the Flight tab and the copying of
// their content into them. The cards are built here; the tab frame places them. Every pointer may
// be null (a page not built), and the copy functions skip what is missing.

#include "flight/flight_sensitivity.h"
#include "pages/flight/dispersion_view.h"
#include "pages/flight/flight_results_content.h"

#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QWidget;
class SimpleLineChart;

namespace thlm {

struct DispersionSpreads;
struct LoadsCardContent;

struct FlightResultsPage {
    // The header above the pages: eight tiles and the note.
    QList<QLabel*> metricLabels;
    QLabel* note = nullptr;
    // "Mass and stability".
    QWidget* stabilityBox = nullptr;
    QTableWidget* massTable = nullptr;
    QTableWidget* stabilityTable = nullptr;
    QTableWidget* stabilityParams = nullptr;
    // The chart pairs.
    SimpleLineChart* flightPathChart = nullptr;
    SimpleLineChart* altitudeChart = nullptr;
    SimpleLineChart* speedChart = nullptr;
    SimpleLineChart* accelerationChart = nullptr;
    QWidget* chartsBox = nullptr;
    SimpleLineChart* marginChart = nullptr;
    SimpleLineChart* stationsChart = nullptr;
    SimpleLineChart* dragMachChart = nullptr;
    SimpleLineChart* marginMachChart = nullptr;
    // "Loads in flight".
    QTableWidget* loadsTable = nullptr;
    SimpleLineChart* shearChart = nullptr;
    SimpleLineChart* bendingChart = nullptr;
    // "Flight", "Sensitivity", "Warnings and basis".
    QTableWidget* flightTable = nullptr;
    QTableWidget* sensitivityTable = nullptr;
    QLabel* fliesLine = nullptr;
    QLabel* warningsLabel = nullptr;
    // "Dispersion".
    QLineEdit* dispersionWindSpeedEdit = nullptr;
    QLineEdit* dispersionWindDirectionEdit = nullptr;
    QLineEdit* dispersionThrustEdit = nullptr;
    QLineEdit* dispersionDragEdit = nullptr;
    QLineEdit* dispersionMassEdit = nullptr;
    QLineEdit* dispersionRailAngleEdit = nullptr;
    QSpinBox* dispersionFlightsSpin = nullptr;
    QPushButton* runDispersionButton = nullptr;
    QLabel* dispersionNote = nullptr;
    DispersionView* dispersionView = nullptr;

    // The sensitivity of the last solve, flown once and kept while its key holds.
    QString sensitivityKey;
    FlightSensitivityResult sensitivity;
};

// Eight tiles in two rows of four, and the note under them.
QWidget* buildFlightResultsHeader(FlightResultsPage& page);
// "Mass and stability" through "Warnings and basis", in page order, in one column.
QWidget* buildFlightResultsCards(FlightResultsPage& page);
// The "Dispersion" card: the spread form, the run button, the note and the landing map.
QWidget* buildDispersionCard(FlightResultsPage& page);

// Shows the stability box and the charts box while `host`'s "builtVehicle" property is true (a
// quick vehicle has neither), following every change of that property.
void watchBuiltVehicle(FlightResultsPage& page, QWidget* host);

// The note, the tiles, both tables, the eight charts and the warnings.
void showFlightResultsContent(FlightResultsPage& page, const FlightResultsContent& content);
void clearFlightResultsPage(FlightResultsPage& page, const QString& tileText);
void showLoadsContent(FlightResultsPage& page, const LoadsCardContent& content);
// Null rows: the table is emptied to its headers.
void showSensitivityRows(QTableWidget* table, const FlightSensitivityResult* result);
void showFlightChart(SimpleLineChart* chart, const FlightChartContent& content);

// The six spread fields and the flight count: shown from the project's spreads, read back into
// them (an empty field reads 0; an unreadable one 0 and is collected by the flight reader).
void showDispersionSpreads(FlightResultsPage& page, const DispersionSpreads& spreads);
void readDispersionSpreads(const FlightResultsPage& page, DispersionSpreads& spreads);

}  // namespace thlm
