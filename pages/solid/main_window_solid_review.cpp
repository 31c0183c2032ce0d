// The solid Review page, its charts and the burn instant; the target check and the Home overview.
#include "app/main_window.h"

#include "app/ui/page_building.h"
#include "app/ui/simple_line_chart.h"
#include "motors/solid/solid_flow_instant.h"
#include "pages/solid/cfd_panel.h"
#include "pages/solid/solid_chart_series.h"
#include "pages/solid/solid_pages.h"
#include "pages/solid/solid_review_texts.h"
#include "pages/solid/solid_solve_texts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>

#include <algorithm>

namespace thlm {

QWidget* MainWindow::buildSolidReviewTab()
{
    SolidPages& sp = *solidPages;
    QVBoxLayout* layout = nullptr;
    QWidget* page = makeScrollPage(layout);
    sp.solidReviewSummaryLabel = uiSubtitleLabel(QString::fromUtf8(kNoSolidResultText));
    sp.solidReviewSummaryLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(sp.solidReviewSummaryLabel);
    auto* exports = new QHBoxLayout;
    sp.solidExportEngButton = new QPushButton(QStringLiteral("Export thrust curve (.eng)"));
    sp.solidExportEngButton->setToolTip(QStringLiteral(
        "RASP .eng motor file with the thrust at the project's ambient pressure, the format most flight simulators read."));
    sp.solidExportCsvButton = new QPushButton(QStringLiteral("Export curve (.csv)"));
    sp.solidExportCsvButton->setToolTip(QStringLiteral("Every curve column, one row per curve point, in SI units."));
    exports->addWidget(sp.solidExportEngButton);
    exports->addWidget(sp.solidExportCsvButton);
    exports->addSpacing(16);
    exports->addWidget(buildKeepCompareRow(QStringLiteral("solidKeepRow")));
    exports->addStretch(1);
    layout->addLayout(exports);
    auto* charts = new QHBoxLayout;
    charts->setSpacing(12);
    uiAddTimeChartCard(QStringLiteral("Thrust"), QStringLiteral("Vacuum and ambient thrust through the burn."),
                      sp.solidThrustChart, QStringLiteral("Thrust"), charts);
    uiAddTimeChartCard(QStringLiteral("Chamber pressure"), QStringLiteral("Steady chamber pressure at each web position."),
                      sp.solidPressureChart, QStringLiteral("Pressure"), charts);
    layout->addLayout(charts);
    auto* tables = new QHBoxLayout;
    tables->setSpacing(12);
    QVBoxLayout* body = nullptr;
    tables->addWidget(uiCard(QStringLiteral("Burn summary"), QStringLiteral("Totals over the burn curve."), body), 1);
    sp.solidBurnSummaryTable = makeParameterTable(120);
    body->addWidget(sp.solidBurnSummaryTable);
    body->addStretch(1);
    tables->addWidget(uiCard(QStringLiteral("At peak chamber pressure"),
                             QStringLiteral("The instant the nozzle and case see the highest load."), body),
                      1);
    sp.solidPeakTable = makeParameterTable(120);
    body->addWidget(sp.solidPeakTable);
    body->addStretch(1);
    layout->addLayout(tables);
    uiAddTimeChartCard(QStringLiteral("Kn"), QStringLiteral("Burning area over throat area."), sp.solidKnChart,
                      QStringLiteral("Kn"), layout);
    layout->addWidget(uiCard(QStringLiteral("Warnings and basis"),
                             QStringLiteral("What the result rests on, and anything that limits it."), body));
    sp.solidWarningsLabel = new QLabel;
    sp.solidWarningsLabel->setWordWrap(true);
    sp.solidWarningsLabel->setTextFormat(Qt::RichText);
    sp.solidWarningsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(sp.solidWarningsLabel);
    layout->addStretch(1);

    solidBurnInstantCard = uiCard(QStringLiteral("Burn instant"),
                                  QStringLiteral("The instant the CFD pages solve. The dashed line on the Review charts "
                                                 "marks it."),
                                  body);
    solidBurnInstantCard->setToolTip(QStringLiteral(
        "At this instant of the burn: the port and nozzle, the nozzle and plume, and the vehicle's motor jet. It starts at "
        "peak chamber pressure."));
    auto* sliderRow = new QHBoxLayout;
    sp.solidInstantSlider = new QSlider(Qt::Horizontal);
    sp.solidInstantSlider->setEnabled(false);
    sliderRow->addWidget(sp.solidInstantSlider, 1);
    sp.instantStartButton = new QPushButton(QStringLiteral("Start"));
    sp.instantPeakButton = new QPushButton(QStringLiteral("Peak pressure"));
    sp.instantEndButton = new QPushButton(QStringLiteral("End"));
    sp.burnVideoButton = new QPushButton(QStringLiteral("Burn video\u2026"));
    sp.burnVideoButton->setToolTip(QStringLiteral(
        "Solves the flow at instants through the burn and renders them to an MP4: the port of a solid motor with a bored "
        "grain, the nozzle and the plume, in Mach number with lines of equal mass flow. Each instant is a steady "
        "solution."));
    for (QPushButton* b : {sp.instantStartButton, sp.instantPeakButton, sp.instantEndButton, sp.burnVideoButton})
        sliderRow->addWidget(b);
    body->addLayout(sliderRow);
    sp.solidInstantLabel = uiSubtitleLabel();
    body->addWidget(sp.solidInstantLabel);

    solidPortFlowCard = uiCard(QStringLiteral("Port flow"),
                               QStringLiteral("Inviscid flow in the port and nozzle at the burn instant, the gas entering "
                                              "through the burning wall. Bored grains (BATES, tubular)."),
                               body);
    sp.solidPortFlowPanel = new CfdPanel(CfdPanel::PortKind);
    sp.solidPortFlowPanel->setMinimumHeight(520);
    sp.solidPortFlowPanel->clearFlow(QStringLiteral("Pick an instant above, then solve the port flow."));
    sp.solvePortFlowButton = new QPushButton(QStringLiteral("Solve port flow at this instant"));
    sp.solvePortFlowButton->setToolTip(QStringLiteral(
        "The steady flow from the head end through the port and nozzle: about a minute at the standard resolution."));
    sp.solidPortFlowPanel->buttonRow()->addWidget(sp.solvePortFlowButton);
    sp.solidPortFlowPanel->buttonRow()->addStretch(1);
    body->addWidget(sp.solidPortFlowPanel);

    connect(sp.solidExportEngButton, &QPushButton::clicked, this, [this]() { exportSolidCurve(true); });
    connect(sp.solidExportCsvButton, &QPushButton::clicked, this, [this]() { exportSolidCurve(false); });
    connect(sp.solvePortFlowButton, &QPushButton::clicked, this, [this]() { solveSolidPortFlowFromUi(); });
    connect(sp.solidInstantSlider, &QSlider::valueChanged, this, [this](int value) { setSolidFlowInstantFromUi(value); });
    connect(sp.instantStartButton, &QPushButton::clicked, this, [this]() { solidPages->solidInstantSlider->setValue(0); });
    connect(sp.instantEndButton, &QPushButton::clicked, this,
            [this]() { solidPages->solidInstantSlider->setValue(solidPages->solidInstantSlider->maximum()); });
    connect(sp.instantPeakButton, &QPushButton::clicked, this, [this]() {
        solidPages->solidInstantSlider->setValue(peakPressureIndex(lastResult.burn.curve.chamberPressurePa));
    });
    connect(sp.burnVideoButton, &QPushButton::clicked, this, [this]() { exportBurnVideoFromUi(); });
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
        sp.solidInstantSlider->setEnabled(false);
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
    {
        const QSignalBlocker block(sp.solidInstantSlider);
        sp.solidInstantSlider->setRange(0, std::max(n, 1) - 1);
        sp.solidInstantSlider->setValue(std::clamp(lastResult.solid.operatingPoint.flowInstantIndex, 0, std::max(n, 1) - 1));
        sp.solidInstantSlider->setEnabled(n > 1);
    }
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
            dashes();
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
