// The hybrid Solve command and Review page on real solves of the example motor: the status line,
// the tables against mass and impulse balances, the charts in both unit systems, the burn instant,
// the not-solved state, the target check and the Home overview.

#include "hybrid_window.h"

#include "ui/motor_ui_texts.h"
#include "ui/page_building.h"
#include "ui/simple_line_chart.h"
#include "pages/hybrid/hybrid_review_texts.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>

#include <cmath>

namespace thlm::test {
namespace {

// Adds to the window fixture a solve step and lookups by the label or name a reader sees. The
// tests then do not depend on row numbers or on the order of the curves, except where they check
// these on purpose.
class HybridReview : public HybridWindow {
protected:
    HybridReviewWidgets& review() { return pages().review; }
    void solve()
    {
        // The fields are read into the project first, so text that a test has just put on the page
        // takes part in the solve.
        window->readProjectFromUi();
        window->solveHybridCase();
        // hasResult is also true for a motor that was refused, so this only shows that the command
        // ran; tests that need a curve check convergence themselves. A failed ASSERT leaves this
        // helper but not the test that called it.
        ASSERT_TRUE(window->hasResult);
    }
    // Gives the value in column 1 of the first row whose column 0 matches the label exactly. The
    // fixed text for a missing row lets a test assert that a row is absent with an ordinary
    // comparison.
    QString row(QTableWidget* table, const QString& label)
    {
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->item(r, 0) && table->item(r, 0)->text() == label)
                return table->item(r, 1)->text();
        return QStringLiteral("(no row)");
    }
    // Returns null when no curve has the name, which the tests use to check that a curve is
    // absent. The pointer aims into the list the chart gave, so look the curve up again after a
    // redraw or copy its points first.
    const SimpleChartSeries* series(SimpleLineChart* chart, const QString& name)
    {
        for (const SimpleChartSeries& s : chart->series())
            if (s.name == name)
                return &s;
        return nullptr;
    }
    QString currentSection() { return window->mainTabs->tabText(window->mainTabs->currentIndex()); }
};

// Trapezoid integral of y over the chart's x.
double integral(const QList<QPointF>& points)
{
    // Each step is weighted with its own width, so uneven time steps are fine. The points (0, 2),
    // (1, 4), (3, 4) give 3 + 8 = 11, and fewer than two points give 0.
    double sum = 0.0;
    for (qsizetype i = 1; i < points.size(); ++i)
        sum += 0.5 * (points[i].y() + points[i - 1].y()) * (points[i].x() - points[i - 1].x());
    return sum;
}

TEST_F(HybridReview, SolveFillsThePageAndBalancesMassAndImpulse)
{
    // Starting on Home makes the later check for Review meaningful: the solve itself has to change
    // the section.
    window->showMainSection(QStringLiteral("Home"), -1);
    solve();
    const EngineSolveResult& r = window->lastResult;
    // The balances below divide and compare real burn values, so a motor that did not converge
    // stops the test here.
    ASSERT_TRUE(r.summary.convergence.converged);
    EXPECT_FALSE(window->resultsStale);
    EXPECT_TRUE(window->lastSolveKey.isEmpty());
    EXPECT_EQ(currentSection(), QStringLiteral("Review"));
    EXPECT_TRUE(window->testStatusText().startsWith(
        QStringLiteral("Hybrid motor solved: burn time %1 s, total impulse ").arg(r.burn.burnTimeS, 0, 'f', 3)));
    EXPECT_TRUE(window->testStatusText().endsWith(QStringLiteral(" at ") + formatPressure(101325.0) + QStringLiteral(".")));
    EXPECT_TRUE(review().hybridReviewSummaryLabel->text().startsWith(QStringLiteral("Solved.")));

    // Mass: what was burnt is the oxidizer used plus the fuel burnt; the grain's fuel is burnt or left.
    const HybridFuelBurn& f = r.hybrid.fuelBurn;
    // The two masses are sums of the same burn, so they must agree to one part in a million. The
    // grain balance after it is allowed 0.1 %.
    EXPECT_NEAR(r.burn.propellantMassKg, f.oxidizerUsedKg + f.fuelBurntKg, 1e-6 * r.burn.propellantMassKg);
    EXPECT_NEAR(f.fuelMassKg, f.fuelBurntKg + f.fuelRemainingKg, 1e-3 * f.fuelMassKg);
    // The flow chart integrates to the masses the table names (kg/s over s).
    const SimpleChartSeries* ox = series(review().hybridMassFlowChart, QStringLiteral("Oxidizer"));
    const SimpleChartSeries* fuel = series(review().hybridMassFlowChart, QStringLiteral("Fuel"));
    // Both pointers are checked before they are followed; a renamed curve then fails the test
    // instead of crashing it.
    ASSERT_TRUE(ox && fuel);
    // The trapezoid rule runs over the plotted points and only approximates the solver's totals,
    // hence 2 % here and 1 % for the impulse.
    EXPECT_NEAR(integral(ox->points), f.oxidizerUsedKg, 0.02 * f.oxidizerUsedKg);
    EXPECT_NEAR(integral(fuel->points), f.fuelBurntKg, 0.02 * f.fuelBurntKg);
    // Impulse: the thrust chart integrates to the total, and the average is the total over the burn.
    const SimpleChartSeries* vac = series(review().hybridThrustChart, QStringLiteral("Vacuum"));
    ASSERT_TRUE(vac);
    EXPECT_NEAR(integral(vac->points), r.burn.totalImpulseVacNS, 0.01 * r.burn.totalImpulseVacNS);
    EXPECT_NEAR(r.burn.averageThrustVacN * r.burn.burnTimeS, r.burn.totalImpulseVacNS, 0.01 * r.burn.totalImpulseVacNS);
    // Isp = I / (m g0).
    EXPECT_NEAR(r.burn.deliveredIspVacS, r.burn.totalImpulseVacNS / (r.burn.propellantMassKg * 9.80665),
                0.01 * r.burn.deliveredIspVacS);

    // The expected texts are built with the formatting helpers from the solver's numbers, so the
    // checks follow a change of format but catch a value put in the wrong row.
    EXPECT_EQ(row(review().hybridBurnSummaryTable, QStringLiteral("Burn time")), motorui::secondsText(r.burn.burnTimeS));
    EXPECT_EQ(row(review().hybridBurnSummaryTable, QStringLiteral("Fuel burnt")), massText(f.fuelBurntKg));
    EXPECT_EQ(row(review().hybridBurnSummaryTable, QStringLiteral("Total impulse at ") + formatPressure(101325.0)),
              motorui::impulseText(r.burn.totalImpulseAmbientNS));
    EXPECT_EQ(review().hybridPeakTable->rowCount(), 12);
    EXPECT_EQ(row(review().hybridPeakTable, QStringLiteral("Chamber pressure")), formatPressure(r.burn.peakChamberPressurePa));
    // A constant-flow feed has no tank rows and no tank pressure.
    EXPECT_EQ(row(review().hybridBurnSummaryTable, QStringLiteral("Tank pressure, start / end")), QStringLiteral("(no row)"));
    EXPECT_EQ(series(review().hybridPressureChart, QStringLiteral("Tank pressure")), nullptr);
    EXPECT_TRUE(review().hybridWarningsLabel->text().contains(QStringLiteral("<b>Basis.</b>")));
    // The Home page shows the solved motor.
    EXPECT_EQ(window->homeCaseSizingLabel->text(), QStringLiteral("Engine type: hybrid motor  \u2022  quasi-steady burn"));
    EXPECT_EQ(window->homeCasePropellantLabel->text(), QStringLiteral("Propellants: N2O / HTPB"));
    // Two dashes stand for no value, so any other text shows that the solve reached the Home
    // cards.
    EXPECT_NE(window->homeMetricValues.first()->text(), QStringLiteral("--"));
}

TEST_F(HybridReview, InVacuumTheStatusQuotesTheVacuumImpulse)
{
    ProjectData p = example();
    // An ambient pressure of exactly 0 is vacuum, and the status line then says so in words
    // instead of quoting a pressure.
    p.ambientPressurePa = 0.0;
    show(p);
    solve();
    const BurnHistory& b = window->lastResult.burn;
    ASSERT_TRUE(b.valid);
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Hybrid motor solved: burn time %1 s, total impulse %2 in vacuum.")
                                            .arg(b.burnTimeS, 0, 'f', 3)
                                            .arg(motorui::impulseText(b.totalImpulseVacNS)));
    // With no back pressure the ambient thrust is the vacuum thrust.
    EXPECT_NEAR(b.totalImpulseAmbientNS, b.totalImpulseVacNS, 1e-9 * b.totalImpulseVacNS);
}

TEST_F(HybridReview, ChartsKeepTheLastPointOnlyWhereItIsDefinedAndMarkTheInstant)
{
    solve();
    const EngineSolveResult& r = window->lastResult;
    const qsizetype n = qsizetype(r.burn.curve.timeS.size());
    // Guards the first() and the index steps below, and makes sure that n - 1 still leaves a curve
    // to look at.
    ASSERT_GT(n, 3);
    EXPECT_EQ(series(review().hybridThrustChart, QStringLiteral("Vacuum"))->points.size(), n);
    EXPECT_EQ(series(review().hybridPressureChart, QStringLiteral("Chamber pressure"))->points.size(), n);
    EXPECT_EQ(series(review().hybridMassFlowChart, QStringLiteral("Oxidizer"))->points.size(), n);
    // The mixture ratio and the port diameter stop one sample earlier than thrust, pressure and
    // flow: a burn of 100 samples plots 99 points here. Plotting the last sample as well would
    // draw a value that is not defined.
    EXPECT_EQ(series(review().hybridMixtureRatioChart, QStringLiteral("O/F"))->points.size(), n - 1);
    EXPECT_EQ(series(review().hybridPortDiameterChart, QStringLiteral("Port diameter"))->points.size(), n - 1);
    // The port only opens; it starts at the port diameter and never reaches the grain's outside.
    const QList<QPointF>& port = series(review().hybridPortDiameterChart, QStringLiteral("Port diameter"))->points;
    // The project holds metres and the SI chart millimetres, so a port of 0.030 m must start at
    // 30.
    EXPECT_NEAR(port.first().y(), 1000.0 * window->project.hybrid.portDiameterM, 1e-6);
    for (qsizetype i = 1; i < port.size(); ++i)
        EXPECT_GE(port[i].y(), port[i - 1].y());
    // The reference line marks the grain's outer diameter in the chart's own unit, which gives the
    // eye a limit for the port curve.
    EXPECT_DOUBLE_EQ(review().hybridPortDiameterChart->referenceY(), 1000.0 * window->project.hybrid.grainOuterDiameterM);
    for (SimpleLineChart* chart : {review().hybridThrustChart, review().hybridPressureChart, review().hybridMassFlowChart,
                                   review().hybridMixtureRatioChart, review().hybridRegressionChart,
                                   review().hybridPortDiameterChart}) {
        // The instant is drawn as a dashed series of its own in each of the six charts. Its first
        // point is the lower end and lies at the time stored in the result.
        const SimpleChartSeries* marker = series(chart, QStringLiteral("Flowfield instant"));
        ASSERT_TRUE(marker) << chart->yAxisTitle().toStdString();
        EXPECT_TRUE(marker->dashed);
        // The time is read from the operating point of the result, so the markers and the stored
        // instant cannot drift apart unnoticed.
        EXPECT_DOUBLE_EQ(marker->points[0].x(), r.hybrid.operatingPoint.flowInstantTimeS);
        EXPECT_LE(marker->points[0].y(), marker->points[1].y());
    }
    EXPECT_TRUE(review().hybridInstantLabel->text().startsWith(
        QStringLiteral("t = %1 s  \u00b7  chamber pressure ").arg(r.hybrid.operatingPoint.flowInstantTimeS, 0, 'f', 3)));
    EXPECT_TRUE(review().hybridInstantLabel->text().contains(QStringLiteral("  \u00b7  O/F ")));
    // No previous solve yet; the second solve draws the first in grey behind.
    EXPECT_EQ(series(review().hybridThrustChart, QStringLiteral("Previous solve")), nullptr);
    // The same motor is solved again without a change, so what is under test is that the first
    // curve is kept, not that the two differ.
    solve();
    const SimpleChartSeries* previous = series(review().hybridThrustChart, QStringLiteral("Previous solve"));
    ASSERT_TRUE(previous);
    EXPECT_TRUE(previous->background);
    EXPECT_NE(series(review().hybridPressureChart, QStringLiteral("Previous solve")), nullptr);
}

TEST_F(HybridReview, UsUnitsScaleEveryCurveAndKeepTheLabels)
{
    solve();
    // These are copies of the points, not references, because the refresh after the unit switch
    // replaces the curves they are compared with.
    const QList<QPointF> thrustSi = series(review().hybridThrustChart, QStringLiteral("Vacuum"))->points;
    const QList<QPointF> pressureSi = series(review().hybridPressureChart, QStringLiteral("Chamber pressure"))->points;
    const QList<QPointF> flowSi = series(review().hybridMassFlowChart, QStringLiteral("Oxidizer"))->points;
    const QList<QPointF> portSi = series(review().hybridPortDiameterChart, QStringLiteral("Port diameter"))->points;
    const QString label = review().hybridBurnSummaryTable->item(0, 0)->text();
    useUnits(EngineeringUnitSystem::UsCustomary);
    // Redraws from the stored result without another solve. Each difference from the copies
    // therefore comes from the conversion alone.
    window->updateHybridResultsUi();
    struct Case {
        SimpleLineChart* chart;
        const char* name;
        QList<QPointF> si;
        // The factors are written out here and not taken from the program, so an error in its own
        // conversion cannot cancel out. As examples, 1000 N must become 224.8 lbf and 1 MPa must
        // become 145.04 psi.
        double factor;  // published conversions: lbf per N, psi per MPa, lb per kg, in per mm
        const char* axis;
    } cases[] = {
        {review().hybridThrustChart, "Vacuum", thrustSi, 1.0 / 4.4482216152605, "Thrust (lbf)"},
        {review().hybridPressureChart, "Chamber pressure", pressureSi, 1e6 / 6894.757293168, "Pressure (psi)"},
        {review().hybridMassFlowChart, "Oxidizer", flowSi, 1.0 / 0.45359237, "Mass flow (lb/s)"},
        {review().hybridPortDiameterChart, "Port diameter", portSi, 1.0 / 25.4, "Port diameter (in)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.chart->yAxisTitle(), QString::fromLatin1(c.axis));
        const QList<QPointF>& us = series(c.chart, QString::fromLatin1(c.name))->points;
        ASSERT_EQ(us.size(), c.si.size());
        // Checks about eight points spread over the curve: with 100 points the step is 14, giving
        // 0, 14 and so on up to 98. The lower bound of 1 matters for a curve of fewer than seven
        // points, where the division gives 0 and the loop would never end.
        for (qsizetype i = 0; i < us.size(); i += std::max<qsizetype>(1, us.size() / 7))
            EXPECT_NEAR(us[i].y(), c.si[i].y() * c.factor, 1e-9 * std::max(1.0, std::abs(us[i].y())));
    }
    // The project's metres are divided by 0.0254 to get inches, so 0.0508 m gives a line at 2.
    EXPECT_NEAR(review().hybridPortDiameterChart->referenceY(), window->project.hybrid.grainOuterDiameterM / 0.0254, 1e-9);
    EXPECT_EQ(review().hybridRegressionChart->yAxisTitle(), QStringLiteral("Regression rate (in/s)"));
    EXPECT_EQ(review().hybridBurnSummaryTable->item(0, 0)->text(), label);
    EXPECT_TRUE(row(review().hybridPeakTable, QStringLiteral("Thrust, vacuum")).endsWith(QStringLiteral("lbf")));
}

TEST_F(HybridReview, TheSliderMovesTheInstantAndThePeakButtonFindsThePeak)
{
    solve();
    QSlider* slider = review().hybridInstantSlider;
    EXPECT_TRUE(slider->isEnabled());
    // The slider counts from 0, so its highest value is one less than the number of instants that
    // can be chosen.
    const int count = hybridInstantCount(window->lastResult);
    EXPECT_EQ(slider->maximum(), count - 1);
    slider->setValue(0);
    // Moving the slider writes the index into the stored result. The snapshot key and the chart
    // markers follow at once, with no new solve.
    EXPECT_EQ(window->lastResult.hybrid.operatingPoint.flowInstantIndex, 0);
    EXPECT_EQ(window->flowfieldSnapshotKey, QStringLiteral("flow instant moved"));
    EXPECT_DOUBLE_EQ(series(review().hybridThrustChart, QStringLiteral("Flowfield instant"))->points[0].x(),
                     window->lastResult.burn.curve.timeS[0]);
    review().instantPeakButton->click();
    const std::vector<double>& pc = window->lastResult.burn.curve.chamberPressurePa;
    // max_element returns the first of equal maxima, so on a flat pressure curve the button must
    // go to the earliest peak.
    const int peak = int(std::max_element(pc.begin(), pc.end()) - pc.begin());
    // The pressure curve can have more samples than the slider has positions. A peak at index 99
    // with a slider that ends at 98 must therefore give 98.
    EXPECT_EQ(slider->value(), std::min(peak, slider->maximum()));
    review().instantEndButton->click();
    EXPECT_EQ(slider->value(), slider->maximum());
    // The page refresh keeps the instant the result holds.
    window->updateHybridResultsUi();
    // The slider was left at its end by the button, so a refresh that put it back to a default
    // instant would be noticed here.
    EXPECT_EQ(slider->value(), window->lastResult.hybrid.operatingPoint.flowInstantIndex);
}

TEST_F(HybridReview, AMotorThatDoesNotSolveSaysWhyAndShowsNothingElse)
{
    // A good solve comes first so that the tables and charts hold something. The empty ones below
    // then prove that the failed solve clears them.
    solve();
    ASSERT_GT(review().hybridBurnSummaryTable->rowCount(), 0);
    // A throat wider than the port chokes nothing: the solve stops on its input checks.
    ProjectData p = example();
    // A throat diameter of 0 is the one change to the example, so the refusal comes from this
    // value.
    p.hybrid.throatDiameterM = 0.0;
    show(p);
    solve();
    EXPECT_FALSE(window->lastResult.summary.convergence.converged);
    // A refused motor still counts as a result and is not stale: Review needs it to show the
    // reason. Code that wants performance values has to look at the convergence flag and not at
    // hasResult.
    EXPECT_TRUE(window->hasResult);
    EXPECT_FALSE(window->resultsStale);
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Hybrid motor not solved. See Review for the reason."));
    EXPECT_TRUE(review().hybridReviewSummaryLabel->text().startsWith(QStringLiteral("NOT SOLVED \u2014 ")));
    EXPECT_TRUE(review().hybridReviewSummaryLabel->text().endsWith(
        QStringLiteral(". No curve and no performance values are shown.")));
    EXPECT_EQ(review().hybridBurnSummaryTable->rowCount(), 0);
    EXPECT_EQ(review().hybridPeakTable->rowCount(), 0);
    EXPECT_TRUE(review().hybridThrustChart->series().isEmpty());
    EXPECT_FALSE(review().hybridInstantSlider->isEnabled());
    EXPECT_TRUE(review().hybridInstantLabel->text().isEmpty());
    EXPECT_FALSE(pages().hybridTargetCheckLabel->isVisible());
    // Home must fall back to dashes as well, or it would go on showing the figures of the earlier
    // good motor.
    EXPECT_EQ(window->homeMetricValues.first()->text(), QStringLiteral("--"));
}

// A liquid fill typed as 150 % is refused, and Review shows the model's refusal as it words it,
// the file's path and fraction included, in either unit system.
TEST_F(HybridReview, ARefusedInputIsShownAsTheModelWordsIt)
{
    ProjectData p = example();
    // The tank and injector values are complete and the stored fill of 0.8 lies within range. Only
    // the text typed below can then be the cause of the refusal.
    p.hybrid.feed.mode = HybridFeedMode::NitrousBlowdown;
    p.hybrid.feed.tankVolumeM3 = 0.002;
    p.hybrid.feed.tankLiquidFraction = 0.8;
    p.hybrid.feed.tankTemperatureK = 293.15;
    p.hybrid.feed.injectorOrificeDiameterM = 0.0015;
    p.hybrid.feed.injectorOrificeCount = 4;
    p.hybrid.feed.injectorDischargeCoefficient = 0.7;
    for (const auto system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
        SCOPED_TRACE(system == EngineeringUnitSystem::Si ? "SI" : "US customary");
        show(p);
        useUnits(system);
        // Set last, after show() and useUnits() have filled the fields, so that neither can
        // overwrite it. solve() then reads 150 % from the page as the fraction 1.5.
        pages().hybridTankFillEdit->setText(QStringLiteral("150"));
        solve();
        const EngineSolveResult& r = window->lastResult;
        ASSERT_FALSE(r.summary.convergence.converged);
        // Builds the label's whole expected content, one paragraph for each warning with its HTML
        // characters escaped. Because the texts are compared for equality, an added paragraph or a
        // reworded warning fails too.
        QString paragraphs;
        for (const QString& w : r.summary.warnings)
            paragraphs += QStringLiteral("<p>") + w.toHtmlEscaped() + QStringLiteral("</p>");
        const QString warnings = review().hybridWarningsLabel->text();
        EXPECT_EQ(warnings, paragraphs);
        // The path and the fraction are the model's own terms. The message says 1.5 although the
        // user typed 150, and it must not be turned into page wording.
        EXPECT_TRUE(warnings.contains(QStringLiteral("hybrid.feed.tankLiquidFraction: ")) &&
                    warnings.contains(QStringLiteral("(got 1.5)")))
            << warnings.toStdString();
    }
}

// The basis reads as the model gives it, each range with both ends in the model's unit, and the
// flame temperature in kelvin, in either unit system.
TEST_F(HybridReview, TheBasisAndTheFlameTemperatureReadAsTheModelGivesThem)
{
    solve();
    const EngineSolveResult& r = window->lastResult;
    ASSERT_TRUE(r.summary.convergence.converged);
    const double flameK = r.performance.chamberTemperatureK;
    // Nitrous oxide and HTPB burn at about 3000 K.
    EXPECT_GT(flameK, 2500.0);
    EXPECT_LT(flameK, 3600.0);
    // These are parts of the source text with their units as the model writes them. They are
    // looked for unchanged in both systems, so converting the numbers in this text would fail.
    const char* ranges[] = {"fuel length 249 to 252 mm", "initial port diameter 25.4 to 48.8 mm", "19.9 to 31.0 bar",
                            "Pc grid 0.35\u20136.895 MPa"};
    for (const auto system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
        SCOPED_TRACE(system == EngineeringUnitSystem::Si ? "SI" : "US customary");
        useUnits(system);
        // One solve serves both passes, and only the page is rebuilt after the unit switch.
        window->updateHybridResultsUi();
        const QString label = review().hybridWarningsLabel->text();
        // The basis must be the last paragraph, after any warnings, so the check looks at the end
        // of the label and not for the whole text.
        EXPECT_TRUE(label.endsWith(QStringLiteral("<p><b>Basis.</b> ") + r.summary.source.toHtmlEscaped() +
                                   QStringLiteral("</p>")));
        // One of the ranges holds an en dash, so the narrow strings are decoded as UTF-8 and not
        // as Latin-1.
        for (const char* range : ranges)
            EXPECT_TRUE(label.contains(QString::fromUtf8(range))) << range;
        // Shown without decimals, so 3012.4 would read 3012 K, and with the same unit under US
        // customary as well.
        EXPECT_EQ(row(review().hybridPeakTable, QStringLiteral("Flame temperature")),
                  QString::number(flameK, 'f', 0) + QStringLiteral(" K"));
    }
}

TEST_F(HybridReview, AnEditMakesTheResultStaleAndTheSummarySaysSo)
{
    solve();
    // The expansion ratio is an input of the solve, so typing it must mark the result as stale
    // without discarding it.
    type(pages().hybridExpansionRatioEdit, QStringLiteral("5"));
    ASSERT_TRUE(window->resultsStale);
    EXPECT_TRUE(review().hybridReviewSummaryLabel->text().startsWith(
        QStringLiteral("STALE \u2014 an input changed after this solve. Solved.")));
    // The old tables stay on the page beside the stale notice, unlike after a failed solve, which
    // empties them.
    EXPECT_GT(review().hybridBurnSummaryTable->rowCount(), 0);
}

TEST_F(HybridReview, TheTargetCheckComparesTheSolvedMotor)
{
    solve();
    const EngineSolveResult& r = window->lastResult;
    ASSERT_TRUE(r.summary.convergence.converged);
    QLabel* label = pages().hybridTargetCheckLabel;
    // No targets: nothing to compare.
    window->project.hybrid.sizing = HybridSizingTargets();
    window->updateHybridTargetCheck();
    EXPECT_TRUE(label->isHidden());
    // The thrust exactly on target, the burn time 10 % short of its target.
    HybridSizingTargets t;
    t.thrustN = r.burn.averageThrustAmbientN;
    // Dividing by 0.9 makes the solved time 10 % short of the target: a burn of 9 s gets a target
    // of 10 s, and (9 - 10) / 10 is -10 %. The deviation is measured against the target, not
    // against the solved value.
    t.burnTimeS = r.burn.burnTimeS / 0.9;
    window->project.hybrid.sizing = t;
    window->updateHybridTargetCheck();
    EXPECT_FALSE(label->isHidden());
    // The solved thrust and its target are the same number, so one argument fills both places
    // marked %1.
    EXPECT_EQ(label->text(),
              QStringLiteral("Solved motor against the targets: average thrust %1 (target %1, +0.0 %); burn time %2 (target "
                             "%3, -10.0 %).")
                  .arg(formatForce(r.burn.averageThrustAmbientN), motorui::secondsText(r.burn.burnTimeS),
                       motorui::secondsText(t.burnTimeS)));
    // In vacuum the vacuum average is compared.
    window->solvedProject.ambientPressurePa = 0.0;
    window->updateHybridTargetCheck();
    EXPECT_TRUE(label->text().contains(QStringLiteral("average thrust %1 ").arg(formatForce(r.burn.averageThrustVacN))));
    window->solvedProject.ambientPressurePa = 101325.0;
    // A target typed on the page is compared at once, without a solve.
    type(pages().hybridTargetMixtureRatioEdit, QStringLiteral("%1").arg(r.hybrid.fuelBurn.mixtureRatioAverage, 0, 'f', 2));
    EXPECT_TRUE(label->text().contains(QStringLiteral("; average O/F %1 (target ")
                                           .arg(r.hybrid.fuelBurn.mixtureRatioAverage, 0, 'f', 2)));
    // A target is only compared with the result and is no input to the solve, so typing one must
    // not make the result stale.
    EXPECT_FALSE(window->resultsStale);
    // The expansion ratio does change the motor. The figures then belong to an earlier state, and
    // the label's opening has to say so.
    type(pages().hybridExpansionRatioEdit, QStringLiteral("5"));
    window->updateHybridTargetCheck();
    EXPECT_TRUE(label->text().startsWith(QStringLiteral("Last solve against the targets: ")));
}

TEST_F(HybridReview, HomeOfAProjectNeverSolvedShowsTheMotorAndDashes)
{
    // Clears the flag and refreshes the overview alone, which puts Home into the state of a
    // project without a solve.
    window->hasResult = false;
    window->updateHybridOverview();
    // The engine type and the propellants come from the inputs and need no result, so they appear
    // here exactly as after a solve.
    EXPECT_EQ(window->homeCaseSizingLabel->text(), QStringLiteral("Engine type: hybrid motor  \u2022  quasi-steady burn"));
    EXPECT_EQ(window->homeCasePropellantLabel->text(), QStringLiteral("Propellants: N2O / HTPB"));
    EXPECT_EQ(window->homeClassLabel->text(), QStringLiteral("--"));
    for (QLabel* value : window->homeMetricValues)
        EXPECT_EQ(value->text(), QStringLiteral("--"));
    EXPECT_TRUE(window->homeThrustCard->isHidden());
    // The motor's own card titles, empty, from the start: none of the liquid engine's.
    ASSERT_EQ(window->homeMetricTitles.size(), 8);
    EXPECT_EQ(window->homeMetricTitles[0]->text(), QStringLiteral("Motor"));
    EXPECT_TRUE(window->homeMetricTitles[1]->text().startsWith(QStringLiteral("Total impulse")));
    EXPECT_EQ(window->homeMetricTitles[6]->text(), QStringLiteral("Propellant burnt"));
    EXPECT_FALSE(window->homeMotorCard->isHidden());
    // Review has its own text for a motor that was never solved, distinct from the NOT SOLVED
    // notice a refused one gets.
    EXPECT_EQ(review().hybridReviewSummaryLabel->text(), QString::fromUtf8(kNoHybridResultText));
}

} // namespace
} // namespace thlm::test
