// The Flight results page, its loads, the sensitivity table and the dispersion run and map.
#include "app/window/main_window.h"

#include "pages/flight/dispersion_run.h"
#include "pages/flight/dispersion_texts.h"
#include "pages/flight/flight_basis_text.h"
#include "pages/flight/flight_pages.h"
#include "pages/flight/flight_results_page.h"
#include "pages/flight/loads_card.h"
#include "project/solve_key.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <cstring>

namespace thlm {

namespace {

// The sensitivity of a solve depends only on the project solved and its flight, which is flown
// the same way every time: the solve key and a few of the flight's numbers name it.
QString sensitivityKeyOf(const ProjectData& solved, const FlightResult& flight)
{
    QString key = solveKeyText(solved);
    for (double value : {flight.apogee_m, flight.apogee_time_s, flight.landing_time_s, flight.max_velocity_m_s,
                         flight.liftoff_mass_kg}) {
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        key += QLatin1Char('|') + QString::number(bits, 16);
    }
    return key;
}

}  // namespace

QWidget* MainWindow::buildFlightResultsCards()
{
    if (!flightResults)
        flightResults = std::make_unique<FlightResultsPage>();
    QWidget* cards = thlm::buildFlightResultsCards(*flightResults);
    flightBasisLabel = flightResults->fliesLine;  // the state row writes the basis line
    return cards;
}

QWidget* MainWindow::buildFlightDispersionCard()
{
    if (!flightResults)
        flightResults = std::make_unique<FlightResultsPage>();
    QWidget* card = buildDispersionCard(*flightResults);
    FlightResultsPage& page = *flightResults;
    connect(page.runDispersionButton, &QPushButton::clicked, this, [this] { runDispersionFromUi(); });
    for (QLineEdit* edit : {page.dispersionWindSpeedEdit, page.dispersionWindDirectionEdit, page.dispersionThrustEdit,
                            page.dispersionDragEdit, page.dispersionMassEdit, page.dispersionRailAngleEdit})
        connect(edit, &QLineEdit::textEdited, this, [this] {
            if (!applyingProjectToUi)
                markCaseDirty();
        });
    connect(page.dispersionFlightsSpin, qOverload<int>(&QSpinBox::valueChanged), this, [this] {
        if (!applyingProjectToUi)
            markCaseDirty();
    });
    showDispersionSpreads(page, project.flight.dispersion);
    return card;
}

QString MainWindow::flightFliesText() const
{
    if (!flightPages || !flightPages->vehicleModeCombo || project.engineType == EngineType::Liquid)
        return QString();
    ProjectData shown = project;
    readFlightInputs(shown.flight);
    return flightFliesTextFor(shown, flightPages->vehicleModeCombo->currentData().toString() == QLatin1String("built"));
}

void MainWindow::updateFlightResultsUi()
{
    updateStateRow();
    updateLaunchReplay();
    updateVehicleView();
    // The studio's stability read-out and its flow's stale mark follow the results.
    if (flightPages)
        syncStudioFromResults();
    if (!flightResults || !(flightResults->note || flightResults->flightTable))
        return;
    FlightResultsSource source;
    source.project = &project;
    source.solved = &solvedProject;
    source.result = hasResult ? &lastResult : nullptr;
    source.stale = resultsStale;
    source.previousTimeS = &previousSolve.flightTime;
    source.previousAltitudeM = &previousSolve.flightAltitude;
    const FlightResultsContent content = flightResultsContent(source);
    showFlightResultsContent(*flightResults, content);
    const bool shown = content.state == FlightResultsState::ShownFlight;
    updateFlightSensitivityUi(shown);
    updateDispersionUi();
    if (shown && content.vehicleAnalysed)
        updateBodyFlowCharts();
    // Also for a failed or unflown flight, so that no earlier flight's loads stay on the card.
    updateLoadsUi();
}

void MainWindow::updateLoadsUi()
{
    if (!flightResults || !flightResults->loadsTable)
        return;
    showLoadsContent(*flightResults, loadsCardContent(hasResult ? &lastResult : nullptr, solvedProject));
}

void MainWindow::updateFlightSensitivityUi(bool run)
{
    if (!flightResults || !flightResults->sensitivityTable)
        return;
    FlightResultsPage& page = *flightResults;
    if (!run || !hasResult) {
        showSensitivityRows(page.sensitivityTable, nullptr);
        return;
    }
    const QString key = sensitivityKeyOf(solvedProject, lastResult.flight);
    if (key != page.sensitivityKey) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        page.sensitivity = flightSensitivity(solvedProject, lastResult);
        QApplication::restoreOverrideCursor();
        page.sensitivityKey = key;
    }
    showSensitivityRows(page.sensitivityTable, &page.sensitivity);
}

void MainWindow::updateDispersionUi()
{
    if (!flightResults || !flightResults->dispersionView)
        return;
    FlightResultsPage& page = *flightResults;
    const bool shown = hasResult && !resultsStale && lastResult.flight.solved && lastResult.flight.dispersion.ok;
    page.dispersionView->setPicture(dispersionPictureOf(lastResult.flight, shown));
    if (page.dispersionNote)
        page.dispersionNote->setText(shown ? dispersionNoteText(lastResult.flight.dispersion) : QString());
}

void MainWindow::runDispersionFromUi()
{
    if (!hasResult || resultsStale || !lastResult.flight.solved) {
        setStatus(QStringLiteral("Solve and fly the vehicle before running its dispersion."));
        return;
    }
    readFlightFromUi();
    ProjectData work = solvedProject;
    work.flight.dispersion = project.flight.dispersion;
    const FlightDispersionResult result = runDispersionWithProgress(this, work, lastResult);
    if (result.ok) {
        lastResult.flight.dispersion = result;
        solvedProject.flight.dispersion = result.spreads;
        updateDispersionUi();
    }
    setStatus(dispersionStatusText(result));
}

}  // namespace thlm
