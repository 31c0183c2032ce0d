/*
 * Exercises the comparison panel from the outside: a test fills a State with made-up records,
 * passes it to setState and then reads the widgets and the text the panel reports. The panel
 * remembers the chosen pair from one setState to the next, so the sequence of states within a test
 * is part of what is checked, and reordering those calls changes the meaning of the expectations.
 * Expected strings contain formatted units, which is why a unit system scope is in force wherever
 * they are compared. One test skips the panel and drives the difference table functions directly.
 */
#include "pages/compare/compare_panel.h"

#include "ui/simple_line_chart.h"
#include "pages/compare/compare_tables.h"
#include "pages/compare/study_compare.h"
#include "tests/support/qt_print.h"
#include "tests/support/unit_system_scope.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace thlm {
namespace {

// The key doubles as the label, which is why expected lines start with text such as
// "flight.apogee". All rows share the group "Flight", printed as a heading by the difference
// table. An unavailable row carries NaN, so its value can't pass for a real number.
KeptRow row(const char* key, const char* quantity, double value, bool available = true)
{
    return {QLatin1String(key), QStringLiteral("Flight"), QLatin1String(key), QLatin1String(quantity),
            available ? value : std::nan(""), available};
}

// Two records from here differ only in id, name and apogee unless the test edits them. Impulse,
// thrust curve and inputs therefore compare as equal, and the apogee appears both as an outcome
// row and as the last altitude sample, so table and chart expectations share one number.
KeptResult record(const char* id, const char* name, double apogee)
{
    KeptResult r;
    r.id = QLatin1String(id);
    r.name = QLatin1String(name);
    r.keptAtUtc = QStringLiteral("2026-12-14T22:25:04Z");
    r.engineType = QStringLiteral("solid");
    r.flightSolved = true;
    r.motorsFlown = {QStringLiteral("Flight motor: this project's motor (H450)")};
    r.rows = {row("motor.totalImpulse", "impulse", 450.0), row("flight.apogee", "height", apogee)};
    r.thrustTimeS = {0.0, 1.0, 2.0};
    r.thrustN = {0.0, 100.0, 0.0};
    r.flightTimeS = {0.0, 5.0};
    r.altitudeM = {0.0, apogee};
    r.inputs = QJsonObject{{QStringLiteral("spanM"), 0.08}};
    return r;
}

// Position among siblings, used to tell which card sits higher. The widget must have a parent with
// a layout, as neither pointer is checked; a widget that layout doesn't hold directly gives -1.
int indexInLayout(QWidget* w)
{
    return w->parentWidget()->layout()->indexOf(w);
}

class PanelTest : public ::testing::Test {
protected:
    // Declared before the panel because members are constructed in order and destroyed in reverse:
    // the panel is built and torn down while SI is in force.
    UnitSystemScope si{EngineeringUnitSystem::Si};
    ComparePanel panel;
};

// With no records the kept card comes first, since keeping a result is the step the hints ask for.
// The order is reversed once there is something to compare.
TEST_F(PanelTest, EmptyStateShowsTheHintsAboveTheComparison)
{
    panel.setState({});
    EXPECT_LT(indexInLayout(panel.keptCard), indexInLayout(panel.compareCard));
    EXPECT_EQ(panel.baselineCombo->count(), 0);
    EXPECT_EQ(panel.candidateCombo->count(), 0);
    EXPECT_EQ(panel.resultsText(),
              QStringLiteral("No result is kept yet. Solve the motor and flight, then Keep the present result to keep "
                             "it as a baseline; change the design, solve again, and compare here.\n"
                             "Keep a result first: it is the baseline the next solve is compared with."));
    EXPECT_EQ(panel.studiesText(), QStringLiteral("No wind-tunnel solve is kept yet. Solve the flow in Flight > Vehicle "
                                                  "Studio, then \"Keep in the project\"."));
    EXPECT_LT(indexInLayout(panel.studiesCard), indexInLayout(panel.studyCompareCard));
}

// A single record is enough when a present result exists: the record becomes the baseline and the
// present result the candidate, without any selection by the user.
TEST_F(PanelTest, OneRecordAndThePresentResultAreComparedAtOnce)
{
    ComparePanel::State s;
    s.records = {record("a", "First", 1000.0)};
    s.hasPresent = true;
    s.present = record("p", "Present result (not kept)", 1250.0);
    // The only input that differs from the record's 0.08, so it must be the single line under
    // INPUTS.
    s.present.inputs = QJsonObject{{QStringLiteral("spanM"), 0.11}};
    panel.setState(s);
    EXPECT_GT(indexInLayout(panel.keptCard), indexInLayout(panel.compareCard));
    EXPECT_EQ(panel.candidateCombo->itemText(0), QStringLiteral("Present result (not kept)"));
    // The combo entry carries the fixed id "present", not the record's own id "p"; selectPair and
    // entry take the same word.
    EXPECT_EQ(panel.candidateCombo->currentData().toString(), QStringLiteral("present"));
    EXPECT_EQ(panel.baselineCombo->currentData().toString(), QStringLiteral("a"));
    const QString text = panel.resultsText();
    // The difference is candidate minus baseline, 1250 - 1000 = +250, and the percentage is taken
    // of the baseline, 250 / 1000 = 25 %. The equal impulses below show that a zero difference has
    // no sign.
    EXPECT_TRUE(text.contains(QStringLiteral("flight.apogee | 1000 m | 1250 m | +250.0 m | +25.00 %"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("motor.totalImpulse | 450.0 N\u00b7s | 450.0 N\u00b7s | 0 N\u00b7s | 0.00 %")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("INPUTS\nspanM | 0.08 | 0.11"))) << text.toStdString();
    EXPECT_EQ(panel.thrustChart->series().size(), 2);
    EXPECT_EQ(panel.thrustChart->series()[1].name, QStringLiteral("Candidate: Present result (not kept)"));
    // The altitude curve's name adds the motor flown in brackets, while the thrust curve's name
    // above stops at the record name.
    EXPECT_EQ(panel.altitudeChart->series()[0].name,
              QStringLiteral("Baseline: First (Flight motor: this project's motor (H450))"));
    EXPECT_EQ(panel.recordsTable->item(0, 3)->text(), QStringLiteral("1000 m"));
}

// The candidates are the present result, then every record, whether or not the present result is
// also kept; where the fresh choice falls on the baseline's record, the card says so.
TEST_F(PanelTest, ThePresentResultIsOfferedFirstAndASameRecordPairIsNamed)
{
    ComparePanel::State s;
    s.records = {record("a", "First", 1000.0), record("b", "Second", 1100.0)};
    s.records[0].solveKey = QStringLiteral("key-a");
    s.records[1].solveKey = QStringLiteral("key-b");
    s.hasPresent = true;
    s.present = record("p", "Present result (not kept)", 1100.0);
    s.present.solveKey = QStringLiteral("key-b");  // the solve just kept as "Second"
    panel.setState(s);
    // The present result plus two records: sharing key-b with "Second" doesn't remove either
    // entry.
    ASSERT_EQ(panel.candidateCombo->count(), 3);
    EXPECT_EQ(panel.candidateCombo->itemData(0).toString(), QStringLiteral("present"));
    EXPECT_EQ(panel.candidateCombo->currentData().toString(), QStringLiteral("present"));
    EXPECT_EQ(panel.baselineCombo->currentData().toString(), QStringLiteral("a"));
    EXPECT_FALSE(panel.presentReasonLabel->isVisibleTo(&panel));

    // The inputs change: the present result goes, the candidate falls to the newest record, and a
    // baseline on that record gives the same-record sentence.
    ASSERT_TRUE(panel.selectPair(QStringLiteral("b"), QStringLiteral("present")));
    // The present record's data stays filled in the State; only the flag is cleared, so the flag
    // has to decide whether it is offered.
    s.hasPresent = false;
    s.presentReason = QStringLiteral("The present inputs are not solved: solve to compare them.");
    panel.setState(s);
    EXPECT_EQ(panel.baselineCombo->currentData().toString(), QStringLiteral("b"));
    EXPECT_EQ(panel.candidateCombo->currentData().toString(), QStringLiteral("b"));
    // Both sentences are expected, the reason for the missing present result first and the
    // same-record notice on the next line.
    EXPECT_EQ(panel.resultsText(), s.presentReason + QStringLiteral("\nThe baseline and the candidate are the same record: "
                                                                     "choose another candidate."));

    // Solved again: the present result is the candidate once more, against the record; a pair of
    // two records the user chose stays as it was.
    s.hasPresent = true;
    s.presentReason.clear();
    panel.setState(s);
    EXPECT_EQ(panel.baselineCombo->currentData().toString(), QStringLiteral("b"));
    EXPECT_EQ(panel.candidateCombo->currentData().toString(), QStringLiteral("present"));
    EXPECT_FALSE(panel.noticeLabel->isVisibleTo(&panel));
    // This pair is chosen explicitly, unlike the fallback above, so passing the same state again
    // must not put the present result back.
    ASSERT_TRUE(panel.selectPair(QStringLiteral("a"), QStringLiteral("b")));
    panel.setState(s);
    EXPECT_EQ(panel.baselineCombo->currentData().toString(), QStringLiteral("a"));
    EXPECT_EQ(panel.candidateCombo->currentData().toString(), QStringLiteral("b"));
}

// Opened with nothing solved, the candidate falls to the newest record. Only when that is the
// baseline's record does the next present result take its place; a pair of two records stays.
TEST_F(PanelTest, OnlyAFallbackOntoTheBaselineGivesWayToThePresentResult)
{
    // Each case gives the expected candidate id before and after a present result appears; the
    // baseline is "a" throughout.
    struct Case {
        const char* what;
        std::vector<KeptResult> records;
        const char* candidateUnsolved;
        const char* candidateSolved;
    };
    const Case cases[] = {
        {"one record", {record("a", "First", 1000.0)}, "a", "present"},
        {"two records", {record("a", "First", 1000.0), record("b", "Second", 1100.0)}, "b", "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new panel for each case, because a selection left over from the previous case would
        // hide where the candidate falls by itself.
        ComparePanel fresh;
        ComparePanel::State s;
        s.records = c.records;
        s.presentReason = QStringLiteral("The present inputs are not solved: solve to compare them.");
        fresh.setState(s);
        fresh.setState(s);  // a refresh with nothing solved keeps where the candidate fell
        EXPECT_EQ(fresh.baselineCombo->currentData().toString(), QStringLiteral("a"));
        EXPECT_EQ(fresh.candidateCombo->currentData().toString(), QLatin1String(c.candidateUnsolved));
        s.hasPresent = true;
        s.present = record("p", "Present result (not kept)", 1250.0);
        s.presentReason.clear();
        // With one record the pair was a/a, which compares nothing, so the candidate moves to the
        // present result. With two it was a/b, already a usable pair, and stays.
        fresh.setState(s);
        EXPECT_EQ(fresh.baselineCombo->currentData().toString(), QStringLiteral("a"));
        EXPECT_EQ(fresh.candidateCombo->currentData().toString(), QLatin1String(c.candidateSolved));
    }
}

TEST_F(PanelTest, USUnitsScaleTheCurvesAndAxes)
{
    // The fixture's panel was built under SI, so these expectations hold only if units are looked
    // up when the state is set, not when the panel is constructed.
    UnitSystemScope us(EngineeringUnitSystem::UsCustomary);
    ComparePanel::State s;
    s.records = {record("a", "First", 1000.0), record("b", "Second", 1100.0)};
    panel.setState(s);
    EXPECT_EQ(panel.thrustChart->yAxisTitle(), QStringLiteral("Thrust (lbf)"));
    EXPECT_EQ(panel.altitudeChart->yAxisTitle(), QStringLiteral("Altitude (ft)"));
    EXPECT_DOUBLE_EQ(panel.thrustChart->series()[1].points[1].y(), 100.0 * 0.2248089430997105);
    // Series 1 is the candidate, here the newest record: 1100 m becomes about 3608.9 ft. The
    // points themselves are converted, not just the axis title.
    EXPECT_DOUBLE_EQ(panel.altitudeChart->series()[1].points[1].y(), 1100.0 * 3.280839895013123);
}

TEST_F(PanelTest, SelectionsAndNotices)
{
    ComparePanel::State s;
    s.records = {record("a", "First", 1000.0), record("b", "Second", 1100.0)};
    s.canKeep = false;
    s.keepReason = QStringLiteral("This result is already kept as \"Second\".");
    panel.setState(s);
    EXPECT_EQ(panel.candidateCombo->currentData().toString(), QStringLiteral("b"));  // the newest record
    // An unknown id is refused as a whole, leaving the earlier pair in place.
    EXPECT_FALSE(panel.selectPair(QStringLiteral("a"), QStringLiteral("zzz")));
    EXPECT_EQ(panel.candidateCombo->currentData().toString(), QStringLiteral("b"));
    ASSERT_TRUE(panel.selectPair(QStringLiteral("a"), QStringLiteral("a")));
    EXPECT_EQ(panel.resultsText(),
              QStringLiteral("The baseline and the candidate are the same record: choose another candidate."));
    EXPECT_FALSE(panel.keepResultButton->isEnabled());
    EXPECT_EQ(panel.keepResultButton->toolTip(), s.keepReason);
    // Renaming needs a selected row in the records table, and none is selected yet.
    EXPECT_FALSE(panel.renameResultButton->isEnabled());
    panel.selectRecordRow(1);
    EXPECT_TRUE(panel.renameResultButton->isEnabled());
    EXPECT_TRUE(panel.resultsText().startsWith(QStringLiteral("SELECTED Kept record of an earlier solve, ")));
    panel.setSolving(true);
    // A running solve disables these buttons whatever the selection, and its tooltip replaces the
    // specific one, such as the keep reason checked above.
    for (QPushButton* b : {panel.keepResultButton, panel.renameResultButton, panel.removeResultButton,
                           panel.loadInputsButton, panel.renameStudyButton, panel.removeStudyButton}) {
        EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(b->toolTip(), QStringLiteral("A flow solve is running: wait for it to end."));
    }
    // Out-of-range pages are clamped to the two tabs: 5 gives 1 and -1 gives 0.
    panel.setPage(5);
    EXPECT_EQ(panel.pageTabs->currentIndex(), 1);
    panel.setPage(-1);
    EXPECT_EQ(panel.pageTabs->currentIndex(), 0);
    EXPECT_EQ(panel.entry(QStringLiteral("present")), nullptr);

    // Hooks that are not set do nothing; a set one is called with the row.
    int loaded = -1;
    panel.setSolving(false);
    s.canLoadInputs = true;
    panel.setState(s);
    panel.onLoadInputs = [&loaded](int i) { loaded = i; };
    // A disabled button ignores click(), so the solving flag must be lifted and canLoadInputs set
    // before this. Starting from -1 separates "never called" from a call with row 0.
    panel.loadInputsButton->click();
    EXPECT_EQ(loaded, 1);  // the selected row survived the new state
}

TEST_F(PanelTest, VehicleFlightRecordsDrawNoThrust)
{
    ComparePanel::State s;
    s.records = {record("a", "First", 1000.0), record("b", "Second", 1100.0)};
    for (KeptResult& r : s.records) {
        r.engineType = QStringLiteral("vehicle_flight");
        // Replaces both default rows, so the impulse column has to be filled from
        // file.totalImpulse. The thrust samples remain, so the undrawn chart can't be explained by
        // an empty curve.
        r.rows = {row("file.totalImpulse", "impulse", 300.0)};
    }
    s.records[0].flightSolved = false;
    panel.setState(s);
    EXPECT_EQ(panel.recordsTable->item(0, 3)->text(), QStringLiteral("not flown"));
    EXPECT_EQ(panel.recordsTable->item(0, 4)->text(), QStringLiteral("300.0 N\u00b7s"));
    const QString text = panel.resultsText();
    EXPECT_FALSE(text.contains(QStringLiteral("CHART Designed motor thrust against time")));
    EXPECT_TRUE(text.contains(QStringLiteral("Designed motor thrust against time: not drawn. These records have no "
                                             "designed motor.")));
    EXPECT_TRUE(text.contains(QStringLiteral("INPUTS\nNo input differs."))) << text.toStdString();
}

TEST(CompareTables, DifferenceTableTexts)
{
    UnitSystemScope si(EngineeringUnitSystem::Si);
    // The table has no parent widget, so the unique_ptr deletes it.
    std::unique_ptr<QTableWidget> table(makeCompareTable({"a", "b", "c", "d", "e"}));
    // One row for each special case: a zero baseline, which leaves the percentage undefined; a key
    // missing from the candidate; and the same key with two quantities, where no difference is
    // formed even though both values are 0.001.
    QList<CompareRow> rows = compareRows({row("zero", "force", 0.0), row("one", "force", 1.0), row("q", "length", 0.001)},
                                         {row("zero", "force", 5.0), row("q", "height", 0.001)});
    CompareRow text;
    text.group = QStringLiteral("Conditions");
    text.label = QStringLiteral("Flow model");
    text.quantity = QStringLiteral("text");
    text.baselineText = text.candidateText = QStringLiteral("inviscid");
    rows.append(text);
    fillDifferenceTable(table.get(), rows);
    EXPECT_EQ(tableText(table.get()),
              QStringLiteral("Flight\n"
                             "zero | 0 N | 5.000 N | +5.000 N | undefined (baseline is 0)\n"
                             "one | 1.000 N | not available | not available | not available\n"
                             "q | 1.000 mm | 1.000 mm | the two records state this outcome in different quantities | \n"
                             "Conditions\n"
                             "Flow model | inviscid | inviscid | same | "));
    // Row 0 is the group heading, a bold cell spanning all five columns.
    EXPECT_EQ(table->item(0, 0)->font().weight(), QFont::Bold);
    EXPECT_EQ(table->columnSpan(0, 0), 5);
}

TEST(CompareTables, StudiesPageComparesTwoSolves)
{
    UnitSystemScope si(EngineeringUnitSystem::Si);
    ComparePanel panel;
    WindTunnelStudy a;
    a.model = QStringLiteral("inviscid");
    a.mach = 2.0;
    a.name = QStringLiteral("A");
    // A copy with only the name emptied, so the solves agree in every value and the table must
    // fall back to the description for the second one.
    WindTunnelStudy b = a;
    b.name = QString();
    ComparePanel::State s;
    s.studies = {a};
    panel.setState(s);
    EXPECT_EQ(panel.studiesText(), QStringLiteral("A second kept solve is needed to compare."));
    // The first refresh with two solves: the first is the baseline, the last the candidate.
    panel.setState({});
    s.studies = {a, b};
    panel.setState(s);
    EXPECT_EQ(panel.studyBaselineCombo->currentIndex(), 0);
    EXPECT_EQ(panel.studyCandidateCombo->currentIndex(), 1);
    EXPECT_EQ(panel.studiesTable->item(1, 0)->text(), studyDescription(b));
    const QStringList lines = panel.studiesText().split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("Conditions")));
    // Equal values normally give 0.00 %, but here both are 0, so the percentage is undefined as
    // for any zero baseline.
    EXPECT_EQ(lines.last(), QStringLiteral("Centre of pressure from the nose tip | 0 mm | 0 mm | 0 mm | undefined (baseline is 0)"));
    ASSERT_TRUE(panel.selectStudies(1, 1));
    EXPECT_EQ(panel.studiesText(), QStringLiteral("The baseline and the candidate are the same record: choose another candidate."));
}

}  // namespace
}  // namespace thlm

namespace thlm {
namespace {

TEST_F(PanelTest, DifferenceColumnsAreNoNarrowerThanTheirHeaders)
{
    // The empty state supplies no records or solves, so the columns must fit their headers without
    // help from row contents.
    panel.setState({});
    // Both difference tables, the kept results' and the wind-tunnel solves', at a 1280 px window.
    panel.resize(1216, 700);
    // Showing the panel and processing events lets the layout run; before that the column widths
    // wouldn't reflect the new size.
    panel.show();
    QApplication::processEvents();
    for (QTableWidget* table : {panel.differenceTable, panel.studyDifferenceTable}) {
        QHeaderView* header = table->horizontalHeader();
        // Starts at 1, leaving the first column, which holds the row labels, out of the check.
        for (int c = 1; c < table->columnCount(); ++c)
            EXPECT_GE(table->columnWidth(c), header->sectionSizeHint(c))
                << table->horizontalHeaderItem(c)->text().toStdString();
    }
}

}  // namespace
}  // namespace thlm
