// The solid Solve command and what it shows: the status line against the burn curve, the chip, the
// Review page in its presentations, the charts with the previous solve and the burn instant, the
// target check and the Home overview.

#include "ui/motor_ui_texts.h"
#include "ui/simple_line_chart.h"
#include "pages/solid/solid_review_texts.h"
#include "tests/pages/solid/solid_window.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>

#include <cmath>

namespace thlm {
namespace {

using test::SolidWindow;

// Adds short readers for what a solve leaves behind, and one input that cannot be solved, to the
// window of SolidWindow.
class SolidReview : public SolidWindow {
protected:
    // A reference into the window, so each call sees the latest solve. Anything kept from it
    // across a solve may have changed underneath.
    const EngineSolveResult& result() { return window->lastResult; }
    // The names come in the order of the chart's series, so comparing the list checks the order as
    // well as the presence of the curves.
    QStringList seriesNames(SimpleLineChart* chart)
    {
        QStringList names;
        for (const SimpleChartSeries& s : chart->series())
            names << s.name;
        return names;
    }
    // Looks a label up in column 0 and gives the text beside it. A label that is not there gives
    // "(no row)", which makes a failed comparison readable and lets a test ask whether a row
    // exists.
    QString cell(QTableWidget* table, const QString& label)
    {
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->item(r, 0)->text() == label)
                return table->item(r, 1)->text();
        return QStringLiteral("(no row)");
    }
    void unsolvable()
    {
        // A throat as wide as the case: no chamber pressure that the burn-rate law can hold.
        type(pages().throatDiameterEdit, QStringLiteral("49"));
    }
};

// Compares the status line with an impulse integrated here from the curve, so that the text is
// held to the curve and not merely to the solver's own total. The summary table is then compared
// with that total.
TEST_F(SolidReview, SolvedExampleReportsTheTrapezoidOfItsAmbientThrust)
{
    // Kept to show that one Solve command runs the motor once.
    const long motors = window->motorSolveCount;
    solve();
    ASSERT_TRUE(result().summary.convergence.converged);
    const BurnCurve& c = result().burn.curve;
    double impulse = 0.0;
    // Starts at 1 because each step needs the point before it. From 100 N to 200 N in 0.1 s, for
    // example, adds 0.5 x 300 x 0.1 = 15 N·s.
    for (size_t i = 1; i < c.timeS.size(); ++i)
        impulse += 0.5 * (c.thrustAmbientN[i] + c.thrustAmbientN[i - 1]) * (c.timeS[i] - c.timeS[i - 1]);
    EXPECT_EQ(window->testStatusText(),
              QStringLiteral("Solid motor solved: burn time %1 s, total impulse %2 at 0.1013 MPa.")
                  .arg(result().burn.burnTimeS, 0, 'f', 3)
                  .arg(motorui::impulseText(impulse)));
    // The command ends on the Review page, which the next check shows, and filling that page must
    // not solve a second time.
    EXPECT_EQ(window->motorSolveCount, motors + 1);
    EXPECT_EQ(window->mainTabs->tabText(window->mainTabs->currentIndex()), QStringLiteral("Review"));
    EXPECT_TRUE(window->testSolveStateLabel().startsWith(QStringLiteral("Solved")));
    // The example computes ignition and tail-off.
    EXPECT_TRUE(pages().solidReviewSummaryLabel->text().startsWith(QStringLiteral("Solved. Quasi-steady burn with ignition")));
    EXPECT_EQ(cell(pages().solidBurnSummaryTable, "Total impulse at 0.1013 MPa"),
              motorui::impulseText(result().burn.totalImpulseAmbientNS));
    EXPECT_NE(cell(pages().solidBurnSummaryTable, "Tail-off after burnout"), QStringLiteral("(no row)"));
    EXPECT_EQ(cell(pages().solidPeakTable, "Chamber pressure"), formatPressure(result().solid.operatingPoint.chamberPressurePa));
    // The warnings end with the basis.
    EXPECT_TRUE(pages().solidWarningsLabel->text().contains(QStringLiteral("<p><b>Basis.</b> ")));
}

// A case typed narrower than the 50 mm grain is no motor: not solved, and Review shows the model's
// refusal as the model words it, in either unit system (1.574803 in is 40 mm; a 2 in bore holds the
// grain). The grain's diameter is read from its table cell, which shows 1.9685 in on a US page:
// 0.0499999 m.
TEST_F(SolidReview, ACaseNarrowerThanTheGrainIsRefusedInTheModelsWords)
{
    // The grain text differs by system because the diameter comes from the shown cell: 1.9685 in x
    // 0.0254 is 0.0499999 m, while 50 mm gives 0.05 m. The refused bore reads as 0.04 m in both.
    const struct {
        EngineeringUnitSystem system;
        const char *wall, *narrow, *wide, *grain;
    } cases[] = {{EngineeringUnitSystem::Si, "2", "40", "50", "0.05 m"},
                 {EngineeringUnitSystem::UsCustomary, "0.08", "1.574803", "2", "0.0499999 m"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system == EngineeringUnitSystem::Si ? "SI" : "US customary");
        useUnits(c.system);
        type(pages().caseWallEdit, QString::fromLatin1(c.wall));
        type(pages().caseInnerDiameterEdit, QString::fromLatin1(c.narrow));
        // The same numbers are typed in both systems, so they mean MPa on the first pass and psi
        // on the second. The motor with the wide bore has to solve either way.
        type(pages().caseYieldEdit, QStringLiteral("300"));
        type(pages().caseUltimateEdit, QStringLiteral("400"));
        solve();
        EXPECT_FALSE(result().summary.convergence.converged);
        EXPECT_EQ(window->testSolveStateLabel(), QStringLiteral("Not solved"));
        EXPECT_TRUE(pages().solidWarningsLabel->text().contains(
            QStringLiteral("SOLVE ABORTED — SOLID INPUT: solid.case.innerDiameterM: 0.04 m is smaller than the grain's "
                           "outer diameter ") +
            QString::fromLatin1(c.grain)))
            << pages().solidWarningsLabel->text().toStdString();
        // Only the bore changes, so the narrow one was the sole reason for the refusal. On the SI
        // pass it equals the 50 mm grain, which shows that an equal diameter is accepted.
        type(pages().caseInnerDiameterEdit, QString::fromLatin1(c.wide));
        solve();
        EXPECT_TRUE(result().summary.convergence.converged);
    }
}

TEST_F(SolidReview, ChartsDrawTheInstantAndThePreviousSolveInTheUnitsShown)
{
    solve();
    // After a first solve there is no earlier curve to draw; "Previous solve" joins the list only
    // with the second.
    EXPECT_EQ(seriesNames(pages().solidThrustChart),
              (QStringList{"Vacuum", "At 0.1013 MPa", "Flowfield instant"}));
    EXPECT_EQ(seriesNames(pages().solidKnChart), (QStringList{"Kn", "Flowfield instant"}));
    solve();
    EXPECT_EQ(seriesNames(pages().solidThrustChart),
              (QStringList{"Vacuum", "At 0.1013 MPa", "Flowfield instant", "Previous solve"}));
    EXPECT_EQ(seriesNames(pages().solidPressureChart), (QStringList{"Chamber pressure", "Flowfield instant", "Previous solve"}));
    // The previous solve of a project with air around it is its ambient thrust.
    EXPECT_EQ(window->previousSolve.thrust, result().burn.curve.thrustAmbientN);
    const double peakPa = result().burn.peakChamberPressurePa;
    const QList<SimpleChartSeries>& mpa = pages().solidPressureChart->series();
    double top = 0.0;
    for (const QPointF& p : mpa[0].points)
        top = std::max(top, p.y());
    // The chart is in MPa and the result in Pa, hence the 1e-6. The tolerance is 1e-12 of the
    // pressure in Pa, which is a millionth of the value in MPa.
    EXPECT_NEAR(top, peakPa * 1e-6, 1e-12 * peakPa);
    useUnits(EngineeringUnitSystem::UsCustomary);
    // Redraws the charts in the new units; the points are compared with the same result, now
    // divided by the pascals in one psi.
    window->updateSolidCharts();
    double topPsi = 0.0;
    for (const QPointF& p : pages().solidPressureChart->series()[0].points)
        topPsi = std::max(topPsi, p.y());
    EXPECT_NEAR(topPsi, peakPa / 6894.757293168, 1e-9 * topPsi);
    const double thrust0 = pages().solidThrustChart->series()[0].points.last().y();
    // The vacuum curve is the first series, and its last point may lie near zero thrust. A purely
    // relative tolerance would shrink to nothing there, so a fixed 1e-9 is added.
    EXPECT_NEAR(thrust0, result().burn.curve.thrustVacN.back() / 4.4482216152605, 1e-9 + 1e-9 * std::fabs(thrust0));
}

TEST_F(SolidReview, SwitchingFromAnotherEngineTypeLeavesNoPreviousSolve)
{
    solve();
    // Makes the first solve look as if it belonged to a hybrid engine. The second must then drop
    // it and not draw it as the curve to compare with.
    window->solvedProject.engineType = EngineType::Hybrid;
    solve();
    EXPECT_TRUE(window->previousSolve.time.empty());
    EXPECT_FALSE(seriesNames(pages().solidThrustChart).contains(QStringLiteral("Previous solve")));
}

TEST_F(SolidReview, TheSliderMovesTheBurnInstantAndTheButtonsSetIt)
{
    solve();
    QSlider* slider = pages().solidInstantSlider;
    const std::vector<double>& pc = result().burn.curve.chamberPressurePa;
    // One past the last point with pressure in the chamber: for pressures 5, 4, 0 it is 2, and the
    // slider ends at index 1. Points without pressure at the end of the curve cannot be chosen as
    // the instant.
    int n = 0;
    for (size_t i = 0; i < pc.size(); ++i)
        if (pc[i] > 0.0)
            n = int(i) + 1;
    EXPECT_EQ(slider->maximum(), n - 1);
    EXPECT_TRUE(slider->isEnabled());
    // With equal peaks max_element gives the first of them.
    const int peak = int(std::max_element(pc.begin(), pc.end()) - pc.begin());
    EXPECT_EQ(slider->value(), peak);
    QSignalSpy moved(slider, &QSlider::valueChanged);
    pages().instantPeakButton->click();
    // The slider already stands on the peak after a solve, and Qt emits valueChanged only when the
    // value changes, so this click has to be silent.
    EXPECT_EQ(moved.count(), 0);
    pages().instantStartButton->click();
    EXPECT_EQ(result().solid.operatingPoint.flowInstantIndex, 0);
    // The key is replaced by this text when the instant moves, so it no longer matches the
    // flowfield of the instant before.
    EXPECT_EQ(window->flowfieldSnapshotKey, QStringLiteral("flow instant moved"));
    EXPECT_TRUE(pages().solidInstantLabel->text().startsWith(QStringLiteral("t = 0.000 s  \u00b7  chamber pressure ")));
    pages().instantEndButton->click();
    EXPECT_EQ(result().solid.operatingPoint.flowInstantIndex, slider->maximum());
    const QList<SimpleChartSeries>& thrust = pages().solidThrustChart->series();
    // Series 2 is the marker of the instant, after the vacuum and the ambient curve, and its x is
    // the time of the chosen point.
    EXPECT_DOUBLE_EQ(thrust[2].points[0].x(), result().burn.curve.timeS[size_t(slider->maximum())]);
}

TEST_F(SolidReview, AnEditMakesTheResultsStaleAndATargetCheckFollows)
{
    solve();
    QLabel* check = pages().solidTargetCheckLabel;
    // isHidden tells whether the label itself was hidden, so the check does not depend on the
    // window being on screen.
    EXPECT_FALSE(check->isHidden());
    EXPECT_TRUE(check->text().startsWith(QStringLiteral("Solved motor against the targets: total impulse ")));
    // The edit is not solved. The old values stay on the page, but both the summary and the target
    // check have to say that they belong to the last solve.
    type(pages().expansionRatioEdit, QStringLiteral("6"));
    EXPECT_TRUE(window->resultsStale);
    EXPECT_TRUE(pages().solidReviewSummaryLabel->text().startsWith(QStringLiteral("STALE \u2014 an input changed after this solve. ")));
    EXPECT_TRUE(check->text().startsWith(QStringLiteral("Last solve against the targets: ")));
    // With these three targets cleared there is nothing left to compare, and the check goes away
    // instead of showing an empty line.
    for (QLineEdit* target : {pages().impulseTargetEdit, pages().burnTimeTargetEdit, pages().pressureLimitEdit})
        type(target, QString());
    EXPECT_TRUE(check->isHidden());
}

TEST_F(SolidReview, AMotorThatDoesNotSolveShowsWhyAndNoValues)
{
    unsolvable();
    solve();
    ASSERT_FALSE(result().summary.convergence.converged);
    // The page has to show exactly what solidNotSolvedText makes of the result; the next line then
    // fixes how that text opens.
    EXPECT_EQ(pages().solidReviewSummaryLabel->text(), solidNotSolvedText(result()));
    EXPECT_TRUE(pages().solidReviewSummaryLabel->text().startsWith(QStringLiteral("NOT SOLVED \u2014 ")));
    // Table, chart and slider are emptied or disabled together, so that no number on the page can
    // be taken for a result.
    EXPECT_EQ(pages().solidBurnSummaryTable->rowCount(), 0);
    EXPECT_TRUE(pages().solidThrustChart->series().isEmpty());
    EXPECT_FALSE(pages().solidInstantSlider->isEnabled());
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Solid motor not solved. See Review for the reason."));
    EXPECT_EQ(window->testSolveStateLabel(), QStringLiteral("Not solved"));
    EXPECT_FALSE(pages().solidWarningsLabel->text().contains(QStringLiteral("Basis.")));
}

TEST_F(SolidReview, AResultOfAnotherEngineTypeShowsTheEmptyPage)
{
    solve();
    // Only the label of the result is changed, and by hand, so the page has to be refreshed by the
    // call below before it can show anything else.
    window->lastResult.summary.engineType = EngineType::Hybrid;
    window->updateSolidResultsUi();
    EXPECT_EQ(pages().solidReviewSummaryLabel->text(), QString::fromUtf8(kNoSolidResultText));
    EXPECT_EQ(pages().solidPeakTable->rowCount(), 0);
}

TEST_F(SolidReview, HomeOverviewNamesThePropellantAndFillsTheCards)
{
    solve();
    EXPECT_EQ(window->homeCaseSizingLabel->text(), QStringLiteral("Engine type: solid motor  \u2022  quasi-steady burn"));
    EXPECT_EQ(window->homeCasePropellantLabel->text(),
              QStringLiteral("Propellant: ") + findBuiltInSolidPropellant(QStringLiteral("KNSB-NAKKA"))->name);
    EXPECT_TRUE(window->homeClassLabel->text().startsWith(result().burn.motorDesignation));
    ProjectData p = window->project;
    p.solid.propellant = SolidPropellant();
    // Cleared before the project is shown, so the cards cannot take the motor's class from the
    // solve above.
    window->hasResult = false;
    show(p);
    window->updateSolidOverview();
    EXPECT_EQ(window->homeCasePropellantLabel->text(), QStringLiteral("Propellant: not set"));
    EXPECT_EQ(window->homeClassLabel->text(), QStringLiteral("--"));
}

// A motor not yet solved shows its own cards, empty: never the liquid engine's titles.
TEST_F(SolidReview, HomeOfAMotorNeverSolvedShowsTheMotorCardsEmpty)
{
    ASSERT_FALSE(window->hasResult);
    QStringList titles;
    for (QLabel* title : window->homeMetricTitles)
        titles << title->text();
    // Asserted because titles are indexed up to 7 below.
    ASSERT_EQ(titles.size(), 8);
    EXPECT_EQ(titles[0], QStringLiteral("Motor"));
    EXPECT_TRUE(titles[1].startsWith(QStringLiteral("Total impulse at "))) << titles[1].toStdString();
    EXPECT_EQ(titles[7], QStringLiteral("Apogee"));
    for (const char* liquid : {"Thrust (vac)", "Tank Pressure", "Injector Pressure"})
        EXPECT_FALSE(titles.contains(QString::fromLatin1(liquid))) << liquid;
    EXPECT_EQ(window->homeClassLabel->text(), QStringLiteral("--"));
    for (QLabel* value : window->homeMetricValues)
        EXPECT_EQ(value->text(), QStringLiteral("--"));
    EXPECT_TRUE(window->homeThrustCard->isHidden());
}

TEST_F(SolidReview, SizingProposesAMotorForTheTargetsAndSolvesIt)
{
    const QList<SolidGrainSegment> before = window->project.solid.segments;
    // Without an impulse and a burn time no motor can be proposed. The refusal has to leave the
    // grain as it was and solve nothing.
    type(pages().impulseTargetEdit, QString());
    type(pages().burnTimeTargetEdit, QString());
    pages().sizeButton->click();
    EXPECT_FALSE(pages().solidSizingLabel->text().isEmpty());
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Sizing did not produce a motor. The reason is under the targets."));
    EXPECT_FALSE(window->hasResult);
    EXPECT_EQ(window->project.solid.segments.size(), before.size());

    type(pages().impulseTargetEdit, QStringLiteral("700"));
    type(pages().burnTimeTargetEdit, QStringLiteral("2"));
    pages().sizeButton->click();
    // Asserted, with the label's text on failure, since the checks below need a proposal that was
    // solved.
    ASSERT_TRUE(pages().solidSizingLabel->text().startsWith(QStringLiteral("Proposed in "))) << pages().solidSizingLabel->text().toStdString();
    ASSERT_TRUE(window->hasResult);
    EXPECT_TRUE(result().summary.convergence.converged);
    EXPECT_FALSE(window->lastSolveKey.isEmpty());
    // The proposal is what the pages show and what was solved; the targets are kept as typed.
    EXPECT_EQ(window->solidGrainFromTable().size(), size_t(window->project.solid.segments.size()));
    EXPECT_EQ(window->project.solid.sizing.totalImpulseNs, 700.0);
    const double impulse = result().burn.totalImpulseAmbientNS;
    // The solved motor only has to come near the target: within 20 %, which is 560 to 840 N·s.
    EXPECT_NEAR(impulse, 700.0, 0.2 * 700.0);
}

TEST_F(SolidReview, AVehicleFlightProjectIsNeverSolvedAsAMotor)
{
    window->project.projectPurpose = ProjectPurpose::VehicleFlight;
    const long motors = window->motorSolveCount;
    // Calls the solve directly, so the refusal is shown to be in solveSolidCase itself. The
    // unchanged counter proves that the motor model was not run.
    window->solveSolidCase();
    EXPECT_EQ(window->motorSolveCount, motors);
    EXPECT_EQ(window->testSolveStateLabel(), QStringLiteral("Flight not solved"));
}

} // namespace
} // namespace thlm
