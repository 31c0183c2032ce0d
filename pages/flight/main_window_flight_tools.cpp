// The Flight tab's design tools (solve and fly, apogee design, lay-out, fin sizing) and the test
// hooks of the Flight and motor pages.
#include "app/window/main_window.h"

#include "engine/apogee_design.h"
#include "pages/flight/design_tool_texts.h"
#include "pages/flight/flight_field_units.h"
#include "pages/flight/flight_pages.h"
#include "flight/pictures/flight_value_texts.h"
#include "vehicle/fin_sizing.h"
#include "vehicle/vehicle_analysis.h"
#include "vehicle/vehicle_layout.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <new>

namespace thlm {

namespace {

// The trimmed text as a C-locale number; false for an empty or unreadable text.
bool toolNumber(const QLineEdit* edit, double& value)
{
    return edit && flightNumberFromText(edit->text(), value);
}

} // namespace

void MainWindow::solveFromFlightPage()
{
    solveCase();
    if (mainTabs)
        for (int i = 0; i < mainTabs->count(); ++i)
            if (mainTabs->tabText(i) == QLatin1String("Flight"))
                mainTabs->setCurrentIndex(i);
}

void MainWindow::designForApogeeFromUi()
{
    FlightPages& f = *flightPages;
    f.vehicleToolNote->show();
    double apogeeM = 0.0;
    if (!toolNumber(f.apogeeTargetEdit, apogeeM)) {
        f.vehicleToolNote->setText(QStringLiteral("Enter the apogee wanted, above the launch site."));
        return;
    }
    apogeeM = flightToSi(FlightUnitKind::LongLength, apogeeM);
    readProjectFromUi();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const double payloadKg = flightToSi(FlightUnitKind::Mass, readFlightNumber(f.payloadEdit));
    ApogeeDesignResult result;
    try {
        result = designForApogee(project, apogeeM, payloadKg);
    } catch (const std::bad_alloc&) {
        // A sizing or solve of the design ran out of memory: nothing was designed, and no motor is
        // to blame for it.
        QGuiApplication::restoreOverrideCursor();
        const QString said = apogeeDesignOutOfMemoryText();
        f.vehicleToolNote->setText(said);
        setStatus(said);
        return;
    }
    QGuiApplication::restoreOverrideCursor();
    const QString summary = apogeeDesignSummaryText(result, apogeeM);
    f.vehicleToolNote->setText(summary);
    if (!result.ok)
        return;
    project = result.project;
    keptBuiltVehicle = VehicleInputs();
    applyProjectToUi();
    markCaseDirty();
    solveFromFlightPage();
    f.vehicleToolNote->setText(summary);
    f.vehicleToolNote->show();
}

void MainWindow::layOutVehicleFromUi()
{
    FlightPages& f = *flightPages;
    if (!f.vehicleToolNote)
        return;
    f.vehicleToolNote->show();
    readFlightFromUi();
    const bool onFile = project.flight.motorSource == FlightMotorSource::File ||
                        project.projectPurpose == ProjectPurpose::VehicleFlight;
    if (!onFile) {
        if (!(hasResult && !resultsStale && lastResult.burn.valid))
            solveFromFlightPage();
        if (!(hasResult && lastResult.burn.valid && solvedProject.engineType == project.engineType)) {
            f.vehicleToolNote->setText(QStringLiteral("The motor did not solve. See Review."));
            return;
        }
    }
    const VehicleLayoutResult result = layOutVehicleAroundMotor(project, lastResult, -1.0);
    const QString summary = layoutSummaryText(result);
    f.vehicleToolNote->setText(summary);
    if (!result.ok)
        return;
    project.flight.vehicle = result.vehicle;
    project.flight.vehicleMassKg = 0.0;
    project.flight.bodyDiameterM = 0.0;
    project.flight.dragCoefficient = 0.0;
    keptBuiltVehicle = VehicleInputs();
    applyFlightToUi();
    markCaseDirty();
    solveFromFlightPage();
    f.vehicleToolNote->setText(summary);
    f.vehicleToolNote->show();
}

void MainWindow::sizeFinsFromUi()
{
    FlightPages& f = *flightPages;
    f.vehicleToolNote->show();
    double margin = 0.0;
    if (!toolNumber(f.finMarginEdit, margin)) {
        f.vehicleToolNote->setText(QStringLiteral("Enter the margin wanted at lift-off, in calibres."));
        return;
    }
    const bool usable = hasResult && !resultsStale &&
                        (project.projectPurpose == ProjectPurpose::VehicleFlight ? lastResult.flight.solved
                                                                                 : lastResult.burn.valid);
    if (!usable)
        solveFromFlightPage();
    if (!hasResult)
        return;
    const FinSizingResult result = sizeFinsForMargin(project, lastResult, margin, f.currentFinSet);
    QString text = result.summary;
    if (result.ok) {
        const int sets = int(result.vehicle.fins.size());
        const int index = std::clamp(f.currentFinSet, 0, std::max(0, sets - 1));
        text = QStringLiteral("%1: %2. Margin at lift-off %3.%4")
                   .arg(sets == 1 ? QStringLiteral("Fins") : QStringLiteral("Fin set %1").arg(index + 1),
                        sets > 0 ? finSetSummaryText(result.vehicle.fins[index]) : QString(), calibreText(result.marginCal),
                        sets == 1 ? QString() : QStringLiteral(" ") + severalFinSetsCaveat());
    }
    f.vehicleToolNote->setText(text);
    if (!result.ok)
        return;
    project.flight.vehicle = result.vehicle;
    applyFlightToUi();
    markCaseDirty();
    solveFromFlightPage();
    f.vehicleToolNote->setText(text);
    f.vehicleToolNote->show();
}

QString MainWindow::testMotorFileLabels() const
{
    const FlightPages& f = *flightPages;
    if (!f.motorFileLabel || !f.sustainerMotorLabel)
        return QString();
    return f.motorFileLabel->text() + QLatin1Char('\n') + f.sustainerMotorLabel->text();
}

QString MainWindow::testSolveStateText() const
{
    if (!solveStatePill)
        return QString();
    return solveStatePill->text() + QLatin1Char('\n') + solveStatePill->toolTip();
}

QStringList MainWindow::testSizeParachute(const QString& descentRate, const QString& dragCoefficient)
{
    FlightPages& f = *flightPages;
    if (!f.descentRateEdit)
        return {};
    f.descentRateEdit->setText(descentRate);
    f.mainDragCoefficientEdit->setText(dragCoefficient);
    sizeParachuteFromUi();
    return {f.mainDiameterEdit->text(), f.vehicleToolNote->text()};
}

QString MainWindow::testCurrentMainTab() const
{
    if (!mainTabs)
        return QString();
    return mainTabs->tabText(mainTabs->currentIndex());
}

} // namespace thlm
