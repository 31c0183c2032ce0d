// Vehicle Studio as the least the Flight tab needs while the studio is not part of this build:
// a page that summarizes the vehicle from the Flight tab, says what the flight flies, and holds
// the Aerodynamics card under its Advanced setup. Its flow buttons say the solvers are not built.
#include "app/window/main_window.h"

#include "app/ui/page_building.h"
#include "pages/flight/flight_pages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace thlm {

namespace {

QString vehicleSummaryText(const FlightInputs& inputs)
{
    const VehicleInputs& v = inputs.vehicle;
    if (vehicleIsEmpty(v)) {
        if (inputs.vehicleMassKg > 0.0 || inputs.bodyDiameterM > 0.0)
            return QStringLiteral("The flight uses the quick vehicle (mass, diameter and drag coefficient): there are no "
                                  "parts to show. Build the vehicle from parts on Launch and recovery.");
        return QStringLiteral("No vehicle yet. Lay one out around the motor, or build it from parts, on Launch and "
                              "recovery.");
    }
    return QStringLiteral("Nose, %1 body section(s), %2 fin set(s) and %3 mass item(s); body diameter %4.")
        .arg(v.body.size())
        .arg(v.fins.size())
        .arg(v.masses.size())
        .arg(formatLengthWithUnits(v.bodyDiameterM));
}

} // namespace

QWidget* MainWindow::buildVehicleStudioPage()
{
    FlightPages& f = *flightPages;
    QVBoxLayout* layout = nullptr;
    QWidget* page = makeScrollPage(layout);
    f.studioPage = page;
    QVBoxLayout* body = nullptr;
    layout->addWidget(uiCard(QStringLiteral("Vehicle Studio"),
                             QStringLiteral("The 3-D vehicle editor is not part of this build yet: the vehicle is edited "
                                            "on Launch and recovery, and shown here."),
                             body));
    f.studioSummary = new QLabel;
    f.studioSummary->setWordWrap(true);
    body->addWidget(f.studioSummary);
    f.studioFliesLine = new QLabel;
    f.studioFliesLine->setObjectName(QStringLiteral("cardSubtitle"));
    f.studioFliesLine->setWordWrap(true);
    body->addWidget(f.studioFliesLine);
    auto* row = new QHBoxLayout;
    auto* edit = new QPushButton(QStringLiteral("Edit on Launch and recovery"));
    auto* flow = new QPushButton(QStringLiteral("Solve the flow"));
    auto* advanced = new QPushButton(QStringLiteral("Advanced setup"));
    advanced->setCheckable(true);
    row->addWidget(edit);
    row->addWidget(flow);
    row->addWidget(advanced);
    row->addStretch();
    body->addLayout(row);
    if (f.aeroCard) {
        f.aeroCard->setParent(nullptr);
        layout->addWidget(f.aeroCard);
        f.aeroCard->setProperty("studioAdvanced", false);
    }
    layout->addStretch();
    connect(edit, &QPushButton::clicked, this, [this]() {
        for (int i = 0; flightTabs && i < flightTabs->count(); ++i)
            if (flightTabs->tabText(i) == QLatin1String("Launch and recovery"))
                flightTabs->setCurrentIndex(i);
    });
    connect(flow, &QPushButton::clicked, this,
            [this]() { setStatus(QStringLiteral("The vehicle flow solvers are not part of this build yet.")); });
    connect(advanced, &QPushButton::toggled, this, [this](bool on) {
        if (QWidget* card = flightPages->aeroCard)
            card->setProperty("studioAdvanced", on);
        syncStudioFromProject();
    });
    return page;
}

void MainWindow::syncStudioFromProject()
{
    FlightPages& f = *flightPages;
    if (!f.studioSummary)
        return;
    FlightInputs shown = project.flight;
    readFlightInputs(shown);
    f.studioSummary->setText(project.engineType == EngineType::Liquid
                                 ? QStringLiteral("A liquid engine project flies no vehicle here.")
                                 : vehicleSummaryText(shown));
    const QString flies = flightFliesText();
    f.studioFliesLine->setText(flies);
    f.studioFliesLine->setVisible(!flies.isEmpty());
    // The Aerodynamics card is shown under Advanced setup, and only for a vehicle built from parts.
    if (f.aeroCard)
        f.aeroCard->setVisible(f.aeroCard->property("studioAdvanced").toBool() && !vehicleIsEmpty(shown.vehicle));
}

void MainWindow::showVehicleStudio()
{
    showMainSection(QStringLiteral("Flight"), -1);
    for (int i = 0; flightTabs && i < flightTabs->count(); ++i)
        if (flightTabs->tabText(i) == QLatin1String("Vehicle Studio"))
            flightTabs->setCurrentIndex(i);
    syncStudioFromProject();
}

void MainWindow::showStudioAdvancedSetup()
{
    showVehicleStudio();
    if (QWidget* card = flightPages->aeroCard) {
        card->setProperty("studioAdvanced", true);
        syncStudioFromProject();
    }
}

} // namespace thlm
