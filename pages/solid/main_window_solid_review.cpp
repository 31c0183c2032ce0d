// The solid Review page, its charts and the burn instant; the target check and the Home overview.
#include "app/window/main_window.h"

#include "ui/page_building.h"
#include "ui/simple_line_chart.h"
#include "motors/solid/solid_flow_instant.h"
#include "aero3d/viewer/cfd_panel.h"
#include "pages/solid/motor_review_widgets.h"
#include "pages/solid/solid_chart_series.h"
#include "pages/solid/solid_pages.h"
#include "pages/solid/solid_review_texts.h"
#include "pages/solid/solid_solve_texts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>


namespace thlm {

QWidget* MainWindow::buildSolidReviewTab()
{
    SolidPages& sp = *solidPages;
    QVBoxLayout* layout = nullptr;
    QWidget* page = makeScrollPage(layout);
    sp.solidReviewSummaryLabel = uiSubtitleLabel(QString::fromUtf8(kNoSolidResultText));
    sp.solidReviewSummaryLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(sp.solidReviewSummaryLabel);
    layout->addLayout(buildMotorCurveExportRow(sp.solidExportEngButton, sp.solidExportCsvButton,
                                               buildKeepCompareRow(QStringLiteral("solidKeepRow"))));
    auto* charts = new QHBoxLayout;
    charts->setSpacing(12);
    uiAddTimeChartCard(QStringLiteral("Thrust"), QStringLiteral("Vacuum and ambient thrust through the burn."),
                      sp.solidThrustChart, QStringLiteral("Thrust"), charts);
    uiAddTimeChartCard(QStringLiteral("Chamber pressure"), QStringLiteral("Steady chamber pressure at each web position."),
                      sp.solidPressureChart, QStringLiteral("Pressure"), charts);
    layout->addLayout(charts);
    layout->addLayout(buildMotorResultTablesRow(sp.solidBurnSummaryTable, sp.solidPeakTable));
    uiAddTimeChartCard(QStringLiteral("Kn"), QStringLiteral("Burning area over throat area."), sp.solidKnChart,
                      QStringLiteral("Kn"), layout);
    sp.solidWarningsLabel = addMotorWarningsCard(layout);
    layout->addStretch(1);

    const BurnInstantControls instant{sp.solidInstantSlider, sp.instantStartButton, sp.instantPeakButton,
                                      sp.instantEndButton, sp.burnVideoButton, sp.solidInstantLabel};
    solidBurnInstantCard = buildBurnInstantCard(BurnInstantFlows::PortNozzleAndPlume, instant);

    QVBoxLayout* body = nullptr;
    solidPortFlowCard = uiCard(QStringLiteral("Port flow"),
                               QStringLiteral("Inviscid flow in the port and nozzle at the burn instant, the gas entering "
                                              "through the burning wall. Bored grains (BATES, tubular)."),
                               body);
    sp.solidPortFlowPanel = new CfdPanel(CfdPanel::Port);
    sp.solidPortFlowPanel->setMinimumHeight(520);
    sp.solidPortFlowPanel->clearFlow(QStringLiteral("Pick an instant above, then solve the port flow."));
    sp.solvePortFlowButton = new QPushButton(QStringLiteral("Solve port flow at this instant"));
    sp.solvePortFlowButton->setToolTip(QStringLiteral(
        "The steady flow from the head end through the port and nozzle: about a minute at the standard resolution."));
    sp.solidPortFlowPanel->controlsRow->addWidget(sp.solvePortFlowButton);
    sp.solidPortFlowPanel->controlsRow->addStretch(1);
    body->addWidget(sp.solidPortFlowPanel);

    connect(sp.solidExportEngButton, &QPushButton::clicked, this, [this]() { exportSolidCurve(true); });
    connect(sp.solidExportCsvButton, &QPushButton::clicked, this, [this]() { exportSolidCurve(false); });
    connect(sp.solvePortFlowButton, &QPushButton::clicked, this, [this]() { solveSolidPortFlowFromUi(); });
    connectBurnInstantControls(this, instant,
                               {[this](int value) { setSolidFlowInstantFromUi(value); },
                                [this]() { return peakPressureIndex(lastResult.burn.curve.chamberPressurePa); },
                                [this]() { exportBurnVideoFromUi(); }});
    return page;
}

void MainWindow::updateSolidResultsUi()
{
    if (!solidPages || !solidPages->solidReviewSummaryLabel)
        return;
    SolidPages& sp = *solidPages;
    updateSolidPortFlowState();
    sp.solidTargetCheckLabel->hide();
    const auto clearPage = [&sp]() {
        setTableRows(sp.solidBurnSummaryTable, {});
        setTableRows(sp.solidPeakTable, {});
        for (SimpleLineChart* chart : {sp.solidThrustChart, sp.solidPressureChart, sp.solidKnChart})
            chart->clearAll();
        sp.solidInstantLabel->clear();
        // No burn, no instant: the slider does not stand where the last burn's instant stood.
        showBurnInstantRange(sp.solidInstantSlider, 0, 0);
    };
    if (!hasResult || lastResult.summary.engineType != EngineType::Solid ||
        lastResult.summary.mode == QLatin1String(kVehicleFlightMode)) {
        clearPage();
        sp.solidWarningsLabel->clear();
        sp.solidReviewSummaryLabel->setText(QString::fromUtf8(kNoSolidResultText));
        return;
    }
    const QString warnings = solidWarningsHtml(lastResult);
    updateSolidTargetCheck();
    if (!lastResult.summary.convergence.converged || !lastResult.burn.valid) {
        clearPage();
        sp.solidReviewSummaryLabel->setText(solidNotSolvedText(lastResult));
        sp.solidWarningsLabel->setText(warnings);
        return;
    }
    sp.solidReviewSummaryLabel->setText(solidSolvedSummary(lastResult, resultsStale));
    setTableRows(sp.solidBurnSummaryTable, solidBurnSummaryRows(lastResult));
    setTableRows(sp.solidPeakTable, solidPeakRows(lastResult));
    const std::vector<double>& pc = lastResult.burn.curve.chamberPressurePa;
    int n = 0;
    for (size_t i = 0; i < pc.size(); ++i)
        if (pc[i] > 0.0)
            n = int(i) + 1;
    showBurnInstantRange(sp.solidInstantSlider, n, lastResult.solid.operatingPoint.flowInstantIndex);
    updateSolidCharts();
    sp.solidWarningsLabel->setText(warnings + solidBasisHtml(lastResult));
}

void MainWindow::updateSolidCharts()
{
    if (!solidPages || !solidPages->solidThrustChart)
        return;
    SolidPages& sp = *solidPages;
    const SolidChartSeries s = solidChartSeries(lastResult, previousSolve);
    sp.solidThrustChart->setAxisTitles(QStringLiteral("Time (s)"), s.thrustAxisTitle);
    sp.solidPressureChart->setAxisTitles(QStringLiteral("Time (s)"), s.pressureAxisTitle);
    sp.solidThrustChart->setSeries(s.thrust);
    sp.solidPressureChart->setSeries(s.pressure);
    sp.solidKnChart->setSeries(s.kn);
    if (sp.solidInstantLabel)
        sp.solidInstantLabel->setText(s.instantText);
}

void MainWindow::setSolidFlowInstantFromUi(int point)
{
    updateSolidPortFlowState();
    if (!hasResult || lastResult.summary.engineType != EngineType::Solid || !setSolidFlowInstant(lastResult, point))
        return;
    updateSolidCharts();
    flowfieldSnapshotKey = QStringLiteral("flow instant moved");
    updateFlowfieldUi();
    updateBodyFlowCharts();
}

void MainWindow::updateSolidTargetCheck()
{
    if (!solidPages || !solidPages->solidTargetCheckLabel)
        return;
    QLabel* label = solidPages->solidTargetCheckLabel;
    const bool solved = hasResult && solidResultSolved(lastResult);
    const QString text =
        solved ? solidTargetCheckText(project.solid.sizing, solvedProject, lastResult, resultsStale) : QString();
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

void MainWindow::updateSolidOverview()
{
    if (!homeClassLabel)
        return;
    if (project.engineType == EngineType::Hybrid) {
        updateHybridOverview();
        return;
    }
    if (homeThrustCard)
        homeThrustCard->hide();
    const auto dashes = [this]() {
        homeClassLabel->setText(QStringLiteral("--"));
        for (QLabel* value : homeMetricValues)
            if (value)
                value->setText(QStringLiteral("--"));
    };
    if (project.engineType == EngineType::Solid) {
        setHomeMotor(project.solid, false);
        if (homeCaseSizingLabel)
            homeCaseSizingLabel->setText(QStringLiteral("Engine type: solid motor  \u2022  quasi-steady burn"));
        const SolidPropellant* builtIn = findBuiltInSolidPropellant(project.solid.propellant.builtInId);
        QString name = builtIn ? builtIn->name : project.solid.propellant.name;
        if (name.isEmpty())
            name = QStringLiteral("not set");
        if (homeCasePropellantLabel)
            homeCasePropellantLabel->setText(QStringLiteral("Propellant: ") + name);
        if (hasResult && solidResultSolved(lastResult))
            fillMotorHomeCards();
        else
            clearMotorHomeCards();
        return;
    }
    if (homeMotorCard)
        homeMotorCard->hide();
    setHomeTitles({QStringLiteral("Thrust (vac)"), QStringLiteral("Isp (vac)"), QStringLiteral("Mass Flow"),
                   QStringLiteral("Throat Diameter"), QStringLiteral("Exit Diameter"), QStringLiteral("Tank Pressure"),
                   QStringLiteral("Injector Pressure"), QStringLiteral("Chamber Pressure")});
    if (!hasResult || lastResult.summary.engineType != EngineType::Liquid)
        dashes();
}

} // namespace thlm
