// What the page groups that are not in this build do for the shell: nothing where they only show
// something, the least that keeps the shell's paths whole where they compute something. A page
// group that lands deletes its section here and defines these methods in its own
// pages/<group>/main_window_*.cpp (the linker names any it forgot).
#include "app/window/main_window.h"

#include "app/window/flight_texts.h"
#include "app/ui/page_building.h"
#include "engine/engine_solve.h"
#include "flight/flight_solve.h"
#include "motors/hybrid/hybrid_motor_solve.h"
#include "motors/solid/solid_motor_solve.h"
#include "project/solve_key.h"
#include "project/vehicle_flight_result.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QUuid>

#include <stdexcept>

namespace thlm {

// ---- Flowfield Studio, diagnostics and the vehicle flow pages ---------------------------------
void MainWindow::updateBodyFlowCharts() {}
void MainWindow::updateFlowfieldUi() {}
void MainWindow::markFlowResultsStale() {}
void MainWindow::clearVehicleFlowResults() {}

// ---- Kept results and Compare (pages/compare) --------------------------------------------------
void MainWindow::updateKeepButtons() {}

QWidget* MainWindow::buildKeepCompareRow(const QString& objectName)
{
    auto* row = new QWidget;
    row->setObjectName(objectName);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* keep = new QPushButton(QStringLiteral("Keep this result\u2026"));
    connect(keep, &QPushButton::clicked, this,
            [this]() { setStatus(QStringLiteral("Keeping and comparing results is not part of this build yet.")); });
    layout->addWidget(keep);
    auto* compare = new QLabel(QStringLiteral("Compare\u2026"));
    compare->setEnabled(false);
    layout->addWidget(compare);
    return row;
}

void MainWindow::noteKeptResultsAfterSolve()
{
    if (!project.keptResults.isEmpty() && statusLabel)
        statusLabel->setText(statusLabel->text() + QStringLiteral(" Compare with a kept result on the Compare tab."));
}

bool MainWindow::keepPresentResult(const QString& name, QString* message)
{
    if (!hasResult || resultsStale) {
        if (message)
            *message = QStringLiteral("Solve first: only a present, current result can be kept.");
        return false;
    }
    KeptResult kept;
    kept.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    kept.name = name;
    kept.keptAtUtc = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
    kept.engineType = solvedProject.projectPurpose == ProjectPurpose::VehicleFlight
                          ? QStringLiteral("vehicle_flight")
                          : (solvedProject.engineType == EngineType::Hybrid ? QStringLiteral("hybrid")
                                                                            : QStringLiteral("solid"));
    kept.solveKey = solveKeyHash(solvedProject);
    project.keptResults.append(kept);
    presentKeptResultId = kept.id;
    projectModified = true;
    updateWindowTitle();
    if (message)
        *message = QStringLiteral("Kept \"%1\".").arg(name);
    return true;
}

} // namespace thlm
