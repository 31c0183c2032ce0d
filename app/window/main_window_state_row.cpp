/*
 * Builds and refreshes the row of three chips for motor, flight and flow, along with the Solve
 * button's wording and a few labels that depend on the same state. updateStateRow derives
 * everything from the project, the last result, hasResult and resultsStale, so callers change
 * those first and then refresh. It and updateSolveButtonText call each other, so either one brings
 * both up to date; stateRowUpdating ends the cycle. Clicking a chip opens the page where its state
 * can be examined or changed.
 */
#include "app/window/main_window.h"

#include "app/window/flight_texts.h"
#include "pages/flight/studio_flow_chip.h"
#include "project/motor_file_data.h"
#include "ui/shown_tabs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace thlm {

namespace {

const QString kNotStored = QStringLiteral(
    "Results are not stored in a project: solve to compute them. Kept wind-tunnel solves are records and are listed in "
    "Vehicle Studio.");
const QString kOutOfDate = QStringLiteral("An input changed after the last solve. Solve again to update.");

// The chip is created without a parent; adding it to the row's layout hands it to the row.
QPushButton* makeStateChip(const QString& objectName)
{
    auto* chip = new QPushButton;
    chip->setObjectName(objectName);
    chip->setFlat(true);
    chip->setCursor(Qt::PointingHandCursor);
    // Without focus, clicking a chip does not take the keyboard away from the field being edited.
    chip->setFocusPolicy(Qt::NoFocus);
    chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return chip;
}

// Gives the plural ending: 1 yields "1 warning", while 0 and 2 yield "0 warnings" and "2
// warnings".
QString plural(int n) { return n == 1 ? QString() : QStringLiteral("s"); }

} // namespace

// Returns a row without a parent, which the caller must place in a layout or otherwise own. The
// chips have no text until updateStateRow runs.
QWidget* MainWindow::buildStateRow()
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("stateRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    motorChip = makeStateChip(QStringLiteral("stateMotorChip"));
    flightChip = makeStateChip(QStringLiteral("stateFlightChip"));
    flowChip = makeStateChip(QStringLiteral("stateFlowChip"));
    layout->addWidget(motorChip);
    layout->addWidget(flightChip);
    layout->addWidget(flowChip);
    layout->addStretch(1);
    connect(motorChip, &QPushButton::clicked, this, [this]() {
        // The project is read at click time, so the same chip follows a change of purpose without
        // being rewired. A vehicle project designs no motor, so its chip leads to where the motor
        // file is chosen.
        if (project.projectPurpose == ProjectPurpose::VehicleFlight) {
            showMainSection(QStringLiteral("Flight"), -1);
            selectShownTab(flightTabs, QStringLiteral("Launch and recovery"));
        } else {
            showMainSection(QStringLiteral("Review"), -1);
        }
    });
    connect(flightChip, &QPushButton::clicked, this, [this]() {
        if (project.engineType == EngineType::Liquid || !flightTabs)
            return;
        showMainSection(QStringLiteral("Flight"), -1);
        // Opens the results tab only if the last solve attempted a flight; otherwise it opens the
        // inputs needed to get one.
        selectShownTab(flightTabs, hasResult && lastResult.flight.attempted ? QStringLiteral("Flight results")
                                                                            : QStringLiteral("Launch and recovery"));
    });
    connect(flowChip, &QPushButton::clicked, this, [this]() { showVehicleStudio(); });
    return row;
}

static void setStateChip(const MainWindow& window, QPushButton* chip, const QString& text, char pill,
                         const QString& tooltip)
{
    chip->setText(text);
    // The chip's own size and padding come after the pill style, since the later of two equal
    // style sheet properties wins.
    chip->setStyleSheet(window.themedPill(pill) + QStringLiteral(" font-size:11px; padding:2px 8px; text-align:left;"));
    chip->setToolTip(tooltip);
}

// Does nothing until buildStateRow has made the chips, so it can be called early. The motor and
// flight chips are each set by a chain in which the first matching case wins, so the order of the
// tests is part of the meaning.
void MainWindow::updateStateRow()
{
    if (!motorChip || stateRowUpdating)
        return;
    // Started from here, updateSolveButtonText calls back and is turned away by this flag. Started
    // from there, the button text is set twice and then the cycle stops.
    stateRowUpdating = true;
    updateKeepButtons();
    updateSolveButtonText();

    const bool liquid = project.engineType == EngineType::Liquid;
    const bool vehicleFlight = project.projectPurpose == ProjectPurpose::VehicleFlight;
    const QString w = liquid ? QStringLiteral("Engine") : QStringLiteral("Motor");
    // A copy is overlaid with what the flight pages hold now, so the chips reflect edits not yet
    // read into the project, and refreshing the row leaves project.flight as it was.
    FlightInputs flight = project.flight;
    if (flightTabs)
        readFlightInputs(flight);

    // Motor chip.
    const MotorFileData& file = project.flight.motorFile;
    const int warnings = int(lastResult.summary.warnings.size());
    // The motor file cases come first because a vehicle project has no motor solve to report.
    // Staleness is tested before convergence: a failed solve whose inputs have since changed reads
    // "out of date", not "failed".
    if (vehicleFlight && !motorFileHasCurve(file))
        setStateChip(*this, motorChip, QStringLiteral("Motor: none chosen"), 'a',
                     QStringLiteral("Choose a motor file on Flight > Launch and recovery (Browse commercial motors or Import "
                                    ".eng or .rse)."));
    else if (vehicleFlight)
        setStateChip(*this, motorChip, QStringLiteral("Motor flown: %1 (motor file)").arg(motorFileDisplayName(file)), 'n',
                     QStringLiteral("No motor is designed in this project: the flight flies this motor file. ") +
                         motorFileSummary(file));
    else if (!hasResult)
        setStateChip(*this, motorChip, w + QStringLiteral(": not solved"), 'n', kNotStored);
    else if (resultsStale)
        setStateChip(*this, motorChip, w + QStringLiteral(": out of date"), 'a', kOutOfDate);
    else if (!lastResult.summary.convergence.converged)
        setStateChip(*this, motorChip, w + QStringLiteral(": failed"), 'r',
                     QStringLiteral("The last solve did not converge; the reason is on Review."));
    else if (warnings == 0)
        setStateChip(*this, motorChip, w + QStringLiteral(": solved"), 'g', QStringLiteral("The results are on Review."));
    else
        setStateChip(*this, motorChip, QStringLiteral("%1: solved, %2 warning%3").arg(w).arg(warnings).arg(plural(warnings)),
                     'a', QStringLiteral("The warnings are on Review."));

    // Flight chip.
    flightChip->setEnabled(!liquid);
    const FlightResult& flown = lastResult.flight;
    // Here "not solved" comes before "out of date": a motor solved without a flight has no flight
    // result that could go stale, even when resultsStale is set.
    if (liquid) {
        setStateChip(*this, flightChip, QStringLiteral("Flight: not available for a liquid engine"), 'n',
                     QStringLiteral("The vehicle and its flight are for solid and hybrid motors."));
    } else if (!flightDefinesVehicle(flight)) {
        setStateChip(*this, flightChip, QStringLiteral("Flight: no vehicle"), 'n',
                     QStringLiteral("Lay out a vehicle around the motor on Flight > Launch and recovery."));
    } else if (!hasResult || !flown.attempted) {
        setStateChip(*this, flightChip, QStringLiteral("Flight: not solved"), 'n',
                     hasResult ? QStringLiteral("Solve to fly it.") : kNotStored);
    } else if (resultsStale) {
        setStateChip(*this, flightChip, QStringLiteral("Flight: out of date"), 'a', kOutOfDate);
    } else if (flown.solved) {
        // With two warnings the chip reads "Flight: apogee ..., 2 warnings" in tone 'a'; with none
        // the tail is dropped and the tone is 'g'.
        const int n = int(flown.warnings.size());
        const QString apogee = apogeeText(flown.apogee_m);
        setStateChip(*this, flightChip,
                     QStringLiteral("Flight: apogee %1%2")
                         .arg(apogee, n == 0 ? QString() : QStringLiteral(", %1 warning%2").arg(n).arg(plural(n))),
                     n == 0 ? 'g' : 'a',
                     QStringLiteral("Flight solved: apogee %1 above the site. %2")
                         .arg(apogee, n == 0 ? QStringLiteral("The flight is on Flight results.")
                                             : QStringLiteral("The warnings are under Warnings and basis on Flight results.")));
    } else {
        // The reason is copied into a new QString because replace() edits in place and the stored
        // result must keep its original. A reason such as "no_liftoff" is shown as "no liftoff".
        // Only the first error is added.
        setStateChip(*this, flightChip, QStringLiteral("Flight: not flown"), 'r',
                     QStringLiteral("Not flown: ") + QString(flown.termination_reason).replace(QLatin1Char('_'), QLatin1Char(' ')) +
                         QStringLiteral(". ") +
                         (flown.errors.isEmpty() ? QStringLiteral("See Warnings and basis on Flight results.")
                                                 : flown.errors.first()));
    }

    // Flow chip: the 3-D vehicle flow held by the Flight tab, with the kept solves.
    flowChip->setVisible(!liquid);
    // The count of kept solves comes from the overlaid copy, so it agrees with the pages rather
    // than with the last read project.
    const FlowChipText flow = vehicleFlowChip(*this, int(flight.windTunnelStudies.size()));
    setStateChip(*this, flowChip, flow.text, flow.tone, flow.toolTip);

    if (QWidget* row = motorChip->parentWidget())
        row->setToolTip(hasResult ? QString() : kNotStored);
    if (homeStartDesignButton)
        homeStartDesignButton->setText(liquid ? QStringLiteral("Design an engine") : QStringLiteral("Design a motor"));
    if (homeStartCommercialButton)
        homeStartCommercialButton->show();

    const QString flies = flightFliesText();
    if (flightBasisLabel) {
        // The 19 is the length of "Flight setup uses: " including its trailing space, so the two
        // must change together. Text with another opening is shown as it is.
        QString text = flies;
        if (text.startsWith(QLatin1String("Flight setup uses: ")))
            text = QStringLiteral("Next flight will use: ") + text.mid(19);
        if (hasResult && resultsStale && !flies.isEmpty())
            text += QStringLiteral(" The flight shown was solved before the last change.");
        flightBasisLabel->setText(text);
        flightBasisLabel->setVisible(!flies.isEmpty());
    }

    // Shows the notice at most once per project generation. The generation is recorded even when a
    // result exists or the number is 0, so the notice cannot turn up later for the same project.
    if (projectGeneration != noticedProjectGeneration) {
        noticedProjectGeneration = projectGeneration;
        if (projectGeneration >= 1 && !hasResult)
            setStatus(kNotStored);
    }
    // There is no return between setting the flag and this line. An early exit added in between
    // would leave the flag set and stop all later updates of the row.
    stateRowUpdating = false;
}

void MainWindow::updateSolveButtonText()
{
    // The text "Solving..." doubles as the busy state: while it is shown this method leaves the
    // button alone, so the code that set it must change it before a refresh can take effect.
    if (solveButton && solveButton->text() != QLatin1String("Solving...")) {
        const bool liquid = project.engineType == EngineType::Liquid;
        const bool vehicleFlight = project.projectPurpose == ProjectPurpose::VehicleFlight;
        FlightInputs flight = project.flight;
        if (flightTabs)
            readFlightInputs(flight);
        // Liquid is tested first, then a vehicle project, then whether a vehicle is defined. A
        // solid motor with a vehicle gives "Solve motor and flight", which becomes "Solve motor
        // and flight again" after a solve and "Solve motor and flight: inputs changed" once stale.
        QString text = liquid          ? QStringLiteral("Solve engine")
                       : vehicleFlight ? QStringLiteral("Solve flight")
                       : flightDefinesVehicle(flight) ? QStringLiteral("Solve motor and flight")
                                                      : QStringLiteral("Solve motor");
        if (hasResult)
            text += resultsStale ? QStringLiteral(": inputs changed") : QStringLiteral(" again");
        solveButton->setText(text);
        solveButton->setToolTip(
            liquid ? QStringLiteral("Solves the engine with the inputs as they stand. The results are on Review.")
            : vehicleFlight
                ? QStringLiteral("Flies the vehicle on the motor file; no motor is designed or solved. The vehicle's 3-D "
                                 "flow is solved separately, in Vehicle Studio.")
                : QStringLiteral("Solves the motor, and the flight when a vehicle is defined. The vehicle's 3-D flow is "
                                 "solved separately, in Vehicle Studio."));
    }
    // Runs even when there is no Solve button, so callers can rely on this method to refresh the
    // chips too.
    updateStateRow();
}

} // namespace thlm
