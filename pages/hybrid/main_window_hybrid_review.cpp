// The hybrid Review page, its six charts and the burn instant; the target check and the Home
// overview of a hybrid project.
#include "app/window/main_window.h"

#include "ui/page_building.h"
#include "ui/simple_line_chart.h"
#include "motors/files/motor_section_drawing.h"
#include "motors/hybrid/hybrid_flow_instant.h"
#include "pages/hybrid/hybrid_chart_series.h"
#include "pages/hybrid/hybrid_pages.h"
#include "pages/hybrid/hybrid_review_texts.h"
#include "pages/solid/motor_review_widgets.h"
#include "pages/solid/solid_chart_series.h"
#include "pages/solid/solid_review_texts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>


namespace thlm {

// Builds the hybrid Review page and keeps it in step with lastResult. buildHybridReviewTab fills
// hybridPages->review, which must exist by then, and the update methods return early while the
// widgets they test are null. updateHybridResultsUi is the full refresh: it empties the page when
// there is no solved hybrid burn, and otherwise sets texts, tables and slider and calls
// updateHybridCharts. A slider move takes the shorter path through setHybridFlowInstantFromUi,
// which changes lastResult and redraws the charts and flow views without touching the tables.
QWidget* MainWindow::buildHybridReviewTab()
{
    HybridReviewWidgets& w = hybridPages->review;
    QVBoxLayout* layout = nullptr;
    QWidget* page = makeScrollPage(layout);
    w.hybridReviewSummaryLabel = uiSubtitleLabel(QString::fromUtf8(kNoHybridResultText));
    // Plain text keeps Qt from reading a "<" in the summary as markup. The warnings label differs:
    // it is given HTML.
    w.hybridReviewSummaryLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(w.hybridReviewSummaryLabel);
    layout->addLayout(buildMotorCurveExportRow(w.hybridExportEngButton, w.hybridExportCsvButton,
                                               buildKeepCompareRow(QStringLiteral("hybridKeepRow"))));

    // Thrust and pressure share this horizontal row; the other four charts go straight into the
    // page layout, one below the other.
    auto* charts = new QHBoxLayout;
    charts->setSpacing(12);
    uiAddTimeChartCard(QStringLiteral("Thrust"), QStringLiteral("Vacuum and ambient thrust through the burn."),
                       w.hybridThrustChart, QStringLiteral("Thrust"), charts);
    uiAddTimeChartCard(QStringLiteral("Pressure"),
                       QStringLiteral("Chamber pressure at each instant of the burn, and the tank pressure for a tank feed."),
                       w.hybridPressureChart, QStringLiteral("Pressure"), charts);
    layout->addLayout(charts);
    layout->addLayout(buildMotorResultTablesRow(w.hybridBurnSummaryTable, w.hybridPeakTable));
    uiAddTimeChartCard(QStringLiteral("Mass flow"), QStringLiteral("Oxidizer and fuel mass flow into the chamber."),
                       w.hybridMassFlowChart, QStringLiteral("Mass flow"), layout);
    uiAddTimeChartCard(QStringLiteral("Mixture ratio"),
                       QStringLiteral("Oxidizer mass flow over fuel mass flow. It shifts as the port opens."),
                       w.hybridMixtureRatioChart, QStringLiteral("O/F"), layout);
    uiAddTimeChartCard(QStringLiteral("Regression rate"),
                       QStringLiteral("Regression rate of the port wall. Dashed where the oxidizer flux is outside the "
                                      "law's tested range."),
                       w.hybridRegressionChart, QStringLiteral("Regression rate"), layout);
    uiAddTimeChartCard(QStringLiteral("Port diameter"),
                       QStringLiteral("Port diameter through the burn, against the grain outer diameter."),
                       w.hybridPortDiameterChart, QStringLiteral("Diameter"), layout);
    w.hybridWarningsLabel = addMotorWarningsCard(layout);
    layout->addStretch(1);

    // The same bundle of controls goes first to buildBurnInstantCard and then to
    // connectBurnInstantControls. Keep that order, since the signals can only be connected once
    // the slider and buttons exist.
    const BurnInstantControls instant{w.hybridInstantSlider, w.instantStartButton, w.instantPeakButton,
                                      w.instantEndButton, w.burnVideoButton, w.hybridInstantLabel};
    hybridBurnInstantCard = buildBurnInstantCard(BurnInstantFlows::NozzleAndPlume, instant);

    connect(w.hybridExportEngButton, &QPushButton::clicked, this, [this]() { exportHybridCurve(true); });
    connect(w.hybridExportCsvButton, &QPushButton::clicked, this, [this]() { exportHybridCurve(false); });
    // The lambdas capture this and not a result, so the peak index is worked out from whatever
    // lastResult holds when it is asked for, not from the burn present when the page was built.
    connectBurnInstantControls(this, instant,
                               {[this](int value) { setHybridFlowInstantFromUi(value); },
                                [this]() { return peakPressureIndex(lastResult.burn.curve.chamberPressurePa); },
                                [this]() { exportBurnVideoFromUi(); }});
    return page;
}

void MainWindow::updateHybridResultsUi()
{
    if (!hybridPages || !hybridPages->review.hybridReviewSummaryLabel)
        return;
    HybridReviewWidgets& w = hybridPages->review;
    // Hidden up front so that the return for a missing result cannot leave an earlier check on
    // view. updateHybridTargetCheck shows it again when there is text.
    if (hybridPages->hybridTargetCheckLabel)
        hybridPages->hybridTargetCheckLabel->hide();
    // Leaves the summary label alone, so each caller has to set its own text there.
    const auto clearPage = [&w]() {
        setTableRows(w.hybridBurnSummaryTable, {});
        setTableRows(w.hybridPeakTable, {});
        for (SimpleLineChart* chart : {w.hybridThrustChart, w.hybridPressureChart, w.hybridMassFlowChart,
                                       w.hybridMixtureRatioChart, w.hybridRegressionChart, w.hybridPortDiameterChart})
            chart->clearAll();
        w.hybridWarningsLabel->clear();
        w.hybridInstantLabel->clear();
        // No burn, no instant: the slider does not stand where the last burn's instant stood.
        showBurnInstantRange(w.hybridInstantSlider, 0, 0);
    };
    // lastResult may still hold a motor of another engine type, which counts as no result on this
    // page.
    if (!hasResult || lastResult.summary.engineType != EngineType::Hybrid) {
        clearPage();
        w.hybridReviewSummaryLabel->setText(QString::fromUtf8(kNoHybridResultText));
        return;
    }
    // Prepared before the solved test because both outcomes show the warnings. The target check
    // likewise runs for an unsolved result.
    const QString warnings = solidWarningsHtml(lastResult);
    updateHybridTargetCheck();
    if (!hybridResultSolved(lastResult)) {
        // Has to come before the warnings are set below, since it empties that label too.
        clearPage();
        w.hybridReviewSummaryLabel->setText(solidNotSolvedText(lastResult));
        w.hybridWarningsLabel->setText(warnings);
        return;
    }
    // The burn time, and the port diameter for the table below, come from solvedProject.
    // readHybridFromUi writes later edits into project.hybrid, and taking the values from there
    // would mix new inputs with an older result.
    w.hybridReviewSummaryLabel->setText(hybridSolvedSummary(lastResult, solvedProject.hybrid.burnTimeS, resultsStale));
    setTableRows(w.hybridBurnSummaryTable, hybridBurnSummaryRows(lastResult, solvedProject.hybrid.portDiameterM));
    setTableRows(w.hybridPeakTable, hybridPeakRows(lastResult));
    // The position comes from the index stored in the result, so a refresh returns the slider to
    // the instant the result holds.
    showBurnInstantRange(w.hybridInstantSlider, hybridInstantCount(lastResult),
                         lastResult.hybrid.operatingPoint.flowInstantIndex);
    updateHybridCharts();
    w.hybridWarningsLabel->setText(warnings + solidBasisHtml(lastResult));
}

void MainWindow::updateHybridCharts()
{
    if (!hybridPages || !hybridPages->review.hybridThrustChart)
        return;
    HybridReviewWidgets& w = hybridPages->review;
    // Series, axis titles, grain line and instant text all come from this one call, so the plotted
    // numbers and the titles describing them stay matched.
    const HybridChartSeries s = hybridChartSeries(lastResult, solvedProject.hybrid.grainOuterDiameterM, previousSolve);
    const QString time = QStringLiteral("Time (s)");
    // Titles are set again on each refresh because they arrive with the series. The mixture ratio
    // chart gets none here: it is one mass flow over another and has no unit.
    w.hybridThrustChart->setAxisTitles(time, s.thrustAxisTitle);
    w.hybridPressureChart->setAxisTitles(time, s.pressureAxisTitle);
    w.hybridMassFlowChart->setAxisTitles(time, s.massFlowAxisTitle);
    w.hybridRegressionChart->setAxisTitles(time, s.regressionAxisTitle);
    w.hybridPortDiameterChart->setAxisTitles(time, s.portAxisTitle);
    w.hybridThrustChart->setSeries(s.thrust);
    w.hybridPressureChart->setSeries(s.pressure);
    w.hybridMassFlowChart->setSeries(s.massFlow);
    w.hybridMixtureRatioChart->setSeries(s.mixtureRatio);
    w.hybridRegressionChart->setSeries(s.regression);
    w.hybridPortDiameterChart->setSeries(s.portDiameter);
    // The port widens towards this line as fuel burns away; where the curve meets it, no fuel is
    // left between port and grain outer wall.
    w.hybridPortDiameterChart->setReferenceY(s.grainDiameterLine, QStringLiteral("Grain outer diameter"));
    w.hybridInstantLabel->setText(s.instantText);
}

void MainWindow::setHybridFlowInstantFromUi(int index)
{
    // The tests run left to right, so setHybridFlowInstant is reached only with a hybrid result.
    // When it returns false, nothing is redrawn.
    if (!hasResult || lastResult.summary.engineType != EngineType::Hybrid || !setHybridFlowInstant(lastResult, index))
        return;
    updateHybridCharts();
    // Replaced before updateFlowfieldUi runs, so that a snapshot keyed to the former instant no
    // longer matches.
    flowfieldSnapshotKey = QStringLiteral("flow instant moved");
    updateFlowfieldUi();
    updateBodyFlowCharts();
}

void MainWindow::updateHybridTargetCheck()
{
    if (!hybridPages || !hybridPages->hybridTargetCheckLabel)
        return;
    QLabel* label = hybridPages->hybridTargetCheckLabel;
    // The targets come from project and the burn from solvedProject and lastResult, so a newly
    // typed target is checked against the existing burn without another solve. No result gives an
    // empty string, which hides the label.
    const QString text =
        hasResult ? hybridTargetCheckText(project.hybrid.sizing, solvedProject, lastResult, resultsStale) : QString();
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

void MainWindow::updateHybridOverview()
{
    if (!homeCaseSizingLabel || !homeClassLabel)
        return;
    homeCaseSizingLabel->setText(QStringLiteral("Engine type: hybrid motor  \u2022  quasi-steady burn"));
    if (homeCasePropellantLabel)
        homeCasePropellantLabel->setText(QStringLiteral("Propellants: %1 / %2").arg(project.hybrid.oxidizer, project.hybrid.fuel));
    // Drawn from project.hybrid, so the section follows the current inputs even before anything is
    // solved.
    setHomeMotor(hybridMotorSection(project.hybrid), true);
    // The cards are filled only from a solved result; in every other case they are cleared, so
    // figures of an earlier burn do not linger.
    if (hasResult && hybridResultSolved(lastResult)) {
        fillMotorHomeCards();
        return;
    }
    clearMotorHomeCards();
}

} // namespace thlm
