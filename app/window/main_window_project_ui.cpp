#include "app/window/main_window.h"

#include "pages/flight/flight_pages.h"
#include "pages/liquid_definition/liquid_choice_labels.h"
#include "studio/vehicle_studio.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopedValueRollback>

namespace thlm {

namespace {

constexpr const char* kInvalidFieldStyle = "border: 1.5px solid #bf1b1b; background: #fff5f5; border-radius: 5px;";

} // namespace

void MainWindow::applyProjectToUi()
{
    // Before buildUi there is nothing to write into.
    if (!pagesBuilt)
        return;
    const QScopedValueRollback applying(applyingProjectToUi, true);
    applyProgramPage();
    applyEnginePage();
    applyPropellantsPage();
    applyHardwarePage();
    applyHomeSummary();
    syncSizingModeUi();
    syncSolveModeUi();
    applyPressurizationPage();
    applyMassBudgetPage();
    updatePressurizationUi();
    updateMassBudgetUi();
    applySolidToUi();
    applyHybridToUi();
    applyFlightToUi();
    syncEngineTypeUi();
    // Motor CFD's mesh estimate and run strip name the engine and show its pressure in the units
    // of the pages: a project put in, an engine type switched or the units changed would leave
    // them describing the engine before, until a control of that page changed.
    updateFlowfieldMeshEstimate();
}

void MainWindow::applyHomeSummary()
{
    if (homeCaseProjectLabel)
        homeCaseProjectLabel->setText(QStringLiteral("Project: ") + project.projectName);
    if (homeCaseSizingLabel)
        homeCaseSizingLabel->setText(QStringLiteral("Sizing mode: ") + sizingModeLabel(int(project.sizingMode)));
    applyHomeDetail();
}

void MainWindow::applyHomeDetail()
{
    if (homeCasePropellantLabel)
        homeCasePropellantLabel->setText(QStringLiteral("Propellants: ") + project.oxidizer + QStringLiteral(" / ") +
                                         project.fuel + QStringLiteral("\nThermochemistry source: ") +
                                         thermoSourceLabel(lastResult.summary.thermoBackend) +
                                         QStringLiteral("\nThermo selection: ") +
                                         thermoSelectionLabel(int(project.thermoModelSelection)));
}

void MainWindow::applyResultDependentTexts()
{
    if (!pagesBuilt)
        return;
    // The pages are written from the project, not read into it: the fields already show it.
    const QScopedValueRollback applying(applyingProjectToUi, true);
    // Only the detail names the result; the sizing line carries the solve method, which the Engine
    // page wrote after the summary.
    applyHomeDetail();
    updatePressurizationUi();
    updateMassBudgetUi();
}

void MainWindow::readProjectFromUi()
{
    unparsableFields.clear();
    unparsableFieldMessages.clear();
    readProgramPage();
    readEnginePage();
    readPropellantsPage();
    readHardwarePage();
    readPressurizationPage();
    readMassBudgetPage();
    readSolidFromUi();
    readHybridFromUi();
    readFlightFromUi();
}

bool MainWindow::readProjectFromUiChecked(const QString& action)
{
    // Every edit re-reads the pages, so the fields outlined by the last refusal are found by their
    // outline; the known inputs then get their emphasis back.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        if (edit->styleSheet() == QLatin1String(kInvalidFieldStyle))
            edit->setStyleSheet(QString());
    applySizingFieldEmphasis();
    readProjectFromUi();
    if (unparsableFields.isEmpty()) {
        writeRecoveryCopy();
        return true;
    }
    for (QLineEdit* edit : unparsableFields)
        if (edit)
            edit->setStyleSheet(QString::fromLatin1(kInvalidFieldStyle));
    const QString count = QString::number(unparsableFields.size());
    QMessageBox box(QMessageBox::Critical, action + QStringLiteral(" \u2014 Invalid Input"), QString(), QMessageBox::Ok,
                    this);
    box.setTextFormat(Qt::RichText);
    // The field texts in the list are the user's own: escape them for the rich text.
    QStringList lines;
    for (const QString& message : unparsableFieldMessages)
        lines << message.toHtmlEscaped();
    box.setText(QStringLiteral("<b>%1 blocked \u2014 %2 field(s) contain values that cannot be read as numbers.</b><br><br>")
                    .arg(action.toHtmlEscaped(), count) +
                lines.join(QStringLiteral("<br>")) +
                QStringLiteral("<br><br>Fix the highlighted field(s) (outlined in red) and try again."));
    box.exec();
    if (statusLabel)
        statusLabel->setText(
            QStringLiteral("%1 blocked: %2 field(s) could not be parsed \u2014 fix the highlighted fields.").arg(action, count));
    return false;
}

ProjectData MainWindow::testProjectAfterUiRoundTrip(const ProjectData& input, EngineeringUnitSystem system,
                                                    QList<QString>& messages)
{
    project = input;
    engineeringUnitSystem = system;
    engineeringUnitSystemStorage() = system;
    noteProjectReplaced();
    applyProjectToUi();
    refreshEngineeringUnitUi();
    readProjectFromUi();
    messages = unparsableFieldMessages;
    return project;
}

void MainWindow::noteProjectReplaced()
{
    keptBuiltVehicle = VehicleInputs();
    ++projectGeneration;
    // The flowfield of the previous project ends with it.
    stopFlowfieldSolveAndWait(30000);
    clearFlowfieldResults();
    resetFlowfieldSetupForNewProject();
    // What the studio said of the previous project's flow (kept, refused) is not said of this one,
    // nor what the design tools said of its vehicle.
    if (flightPages && flightPages->studio)
        flightPages->studio->setSolveStatus(QString(), false);
    if (flightPages && flightPages->vehicleToolNote) {
        flightPages->vehicleToolNote->clear();
        flightPages->vehicleToolNote->hide();
    }
}

} // namespace thlm
