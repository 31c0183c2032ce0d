// The window's keep and compare commands on the KNSB example, as a user drives them.
#include "app/window/main_window.h"

#include "pages/compare/compare_pages.h"
#include "pages/compare/compare_panel.h"
#include "project/project_json.h"
#include "tests/pages/page_window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace thlm {
namespace {

// The path joins a string literal macro with the file name, so the examples are read from the
// source tree and not from the working folder. A file that does not open raises no failure here.
// The caller gets a default project, which the window treats as a liquid engine, so a missing
// example would show up later as a refusal to keep.
ProjectData example(const char* name)
{
    QFile file(QStringLiteral(THLM_SOURCE_DIR "/examples/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return ProjectData{};
    return projectFromJson(QJsonDocument::fromJson(file.readAll()).object());
}

// Compact JSON bytes give one value to compare before and after a refused command. Only what
// projectToJson writes takes part, so a member outside the JSON could change unnoticed.
QByteArray bodyOf(const ProjectData& project)
{
    return QJsonDocument(projectToJson(project)).toJson(QJsonDocument::Compact);
}

// Googletest builds a new fixture for each test, so each one starts with its own window on the
// solid example, unsolved and with no kept result. Tests that need another state set it up
// themselves, some by writing the window's members directly.
class CompareWindow : public test::PageWindowFixture {
protected:
    void SetUp() override
    {
        openWindow(QStringLiteral("compare.sqlite3"));
        show(example("solid_rocket_knsb.json"));
    }
    void solve() { window->testSolveMotorCase(); }
    // Stands in for an edit of the fin span in metres. Assigning the project member notifies
    // nothing, so the two calls after it do the rest by hand: the pages are filled from the
    // changed project, then the earlier solve is marked stale. Without the last call a result for
    // the old span would still count as current. The project must have at least one fin set.
    void setSpan(double spanM)
    {
        ProjectData p = window->project;
        p.flight.vehicle.fins[0].spanM = spanM;
        window->project = p;
        window->applyProjectToUi();
        window->markResultsStale();
    }
    // Looked up on each call instead of being stored; the window's compare pages hold the pointer.
    ComparePanel* panel() const { return window->comparePages->panel; }
};

TEST_F(CompareWindow, KeepChangeTheSpanSolveKeepAndCompare)
{
    // setSpan indexes the first fin set without checking, so the test stops here if the example
    // has none.
    ASSERT_EQ(window->project.flight.vehicle.fins.size(), 1);
    solve();
    ASSERT_TRUE(window->hasResult);
    QString why;
    // The reason is streamed only when the assertion fails, after the call has filled it in, so
    // the message shows why the keep was refused.
    ASSERT_TRUE(window->keepPresentResult(QStringLiteral("Span 80 mm"), &why)) << why.toStdString();
    ASSERT_EQ(window->project.keptResults.size(), 1);
    // A copy, not a reference: the second keep appends to the same list, which may move its
    // elements, and this record is still needed for the comparison at the end.
    const KeptResult first = window->project.keptResults[0];
    EXPECT_EQ(first.engineType, QStringLiteral("solid"));
    EXPECT_FALSE(first.rows.isEmpty());
    EXPECT_FALSE(first.thrustN.isEmpty());
    // The record's key is that of the project as it was solved, not of whatever the pages hold at
    // the time of keeping.
    EXPECT_EQ(first.solveKey, window->solveKeyHash(window->solvedProject));

    // The same solve once more is refused, naming the record; nothing is appended.
    EXPECT_FALSE(window->keepPresentResult(QStringLiteral("again"), &why));
    EXPECT_EQ(why, QStringLiteral("This result is already kept as \"Span 80 mm\"."));
    EXPECT_EQ(window->project.keptResults.size(), 1);

    // An edit makes the result stale: keeping is refused.
    setSpan(0.11);
    // The empty name is not the cause of this refusal, since a blank name is accepted below once
    // the result is current.
    EXPECT_FALSE(window->keepPresentResult(QString(), &why));
    EXPECT_EQ(why, QStringLiteral("Inputs changed since the solve: solve again, then keep."));

    solve();
    // A name of blanks counts as no name: the record is kept and gets a generated one. Only the
    // start of that name, the project name and a comma, is checked.
    ASSERT_TRUE(window->keepPresentResult(QStringLiteral("   "), &why)) << why.toStdString();
    ASSERT_EQ(window->project.keptResults.size(), 2);
    const KeptResult second = window->project.keptResults[1];
    EXPECT_TRUE(second.name.startsWith(window->project.projectName + QStringLiteral(", ")));

    window->refreshCompare();
    // The first id is the baseline and the second the candidate, which fixes the column order in
    // the text: 0.08 from the example, then 0.11 from setSpan.
    ASSERT_TRUE(panel()->selectPair(first.id, second.id));
    const QString text = panel()->resultsText();
    EXPECT_TRUE(text.contains(QStringLiteral("Apogee above the launch site | "))) << text.toStdString();
    // Matching the end of the text, heading included, shows that the span is the only input
    // listed. An input that differed without being edited would add a line and fail here.
    EXPECT_TRUE(text.endsWith(QStringLiteral("INPUTS\nflight.vehicle.fins[0].spanM | 0.08 | 0.11"))) << text.toStdString();
    // Both start at 0 and are filled from the apogee row of each record. If neither record has
    // that row they stay equal, and the check below fails.
    double a = 0;
    double b = 0;
    for (const KeptRow& r : first.rows)
        if (r.key == QLatin1String("flight.apogee"))
            a = r.value;
    for (const KeptRow& r : second.rows)
        if (r.key == QLatin1String("flight.apogee"))
            b = r.value;
    EXPECT_NE(a, b);  // a larger fin changes the flight
}

TEST_F(CompareWindow, RefusalsLeaveEverythingUnchanged)
{
    QString why;
    EXPECT_FALSE(window->keepPresentResult(QString(), &why));
    EXPECT_EQ(why, QStringLiteral("Nothing is solved: solve, then keep."));
    solve();
    ASSERT_TRUE(window->keepPresentResult(QStringLiteral("A"), &why));
    // Taken with one record in the project, so index 0 is valid for kept results while 5 and -1
    // are not. The refusals below are measured against these bytes.
    const QByteArray before = bodyOf(window->project);

    // A valid index with a blank name, then a good name with a bad index: each half of the rule is
    // tried by itself, and both share one message.
    EXPECT_FALSE(window->renameKeptResult(0, QStringLiteral("  "), &why));
    EXPECT_EQ(why, QStringLiteral("there is no such kept result, or the name is empty."));
    EXPECT_FALSE(window->renameKeptResult(5, QStringLiteral("B"), &why));
    EXPECT_FALSE(window->removeKeptResult(-1, &why));
    EXPECT_EQ(why, QStringLiteral("there is no such kept result."));
    // No flow study has been kept, so index 0 is already out of range in this list.
    EXPECT_FALSE(window->renameKeptStudy(0, QStringLiteral("B"), &why));
    EXPECT_EQ(why, QStringLiteral("there is no such kept solve, or the name is empty."));
    EXPECT_FALSE(window->removeKeptStudy(0, &why));
    EXPECT_EQ(why, QStringLiteral("there is no such kept solve."));
    // Only the flag is set; no flow solve is started. It shows the order of the checks: with index
    // 5, renaming a result still reports the index, while renaming a study reports the running
    // solve first. Loading inputs is refused even for the valid index 0.
    window->flowSolveRunning = true;
    EXPECT_FALSE(window->renameKeptResult(5, QStringLiteral("B"), &why));
    EXPECT_EQ(why, QStringLiteral("there is no such kept result, or the name is empty."));
    EXPECT_FALSE(window->renameKeptStudy(5, QStringLiteral("B"), &why));
    EXPECT_EQ(why, QStringLiteral("a flow solve is running."));
    EXPECT_FALSE(window->loadKeptInputs(0, &why));
    EXPECT_EQ(why, QStringLiteral("A flow solve is running: wait for it to end."));
    // Nothing else in the test would clear the flag, so it is put back by hand.
    window->flowSolveRunning = false;
    EXPECT_EQ(bodyOf(window->project), before);
}

// A current result of another kind of project is never kept with this project's inputs.
TEST_F(CompareWindow, ASolveOfAnotherKindOfProjectIsNotKept)
{
    solve();
    // Only the solved copy changes kind. The window's project stays solid and the result is not
    // marked stale, so the refusal comes from the mismatch alone.
    window->solvedProject.engineType = EngineType::Hybrid;
    QString why;
    EXPECT_FALSE(window->keepPresentResult(QString(), &why));
    EXPECT_EQ(why, QStringLiteral("The solve shown is of another kind of project: solve again, then keep."));
    EXPECT_TRUE(window->project.keptResults.isEmpty());
    window->refreshCompare();
    // The panel gives the same reason as the refused command, word for word, and offers no present
    // result as a candidate.
    EXPECT_FALSE(panel()->state.hasPresent);
    EXPECT_EQ(panel()->state.presentReason, why);
    for (QPushButton* button : window->comparePages->keepButtons) {
        window->updateKeepButtons();
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(button->toolTip(), why);
    }
}

TEST_F(CompareWindow, ARecordWhoseInputsDoNotReadIsRefusedBeforeAnythingChanges)
{
    solve();
    QString why;
    ASSERT_TRUE(window->keepPresentResult(QStringLiteral("A"), &why));
    // Qt hands out JSON objects by value, so the change has to be put back level by level: the key
    // into the solid object, that into the inputs, and the inputs into the record.
    QJsonObject inputs = window->project.keptResults[0].inputs;
    QJsonObject solid = inputs.value(QStringLiteral("solid")).toObject();
    solid.insert(QStringLiteral("noSuchKey"), 1);
    inputs.insert(QStringLiteral("solid"), solid);
    window->project.keptResults[0].inputs = inputs;
    const QByteArray before = bodyOf(window->project);
    const QByteArray pagesBefore = bodyOf(readBack());
    // The pages and the project must agree before the refused load. Otherwise the two comparisons
    // after it could not show that both were left alone.
    ASSERT_EQ(pagesBefore, before);
    const bool solved = window->hasResult;
    EXPECT_FALSE(window->loadKeptInputs(0, &why));
    // The fixed opening and the offending key are checked separately, which leaves the wording
    // between them free to change.
    EXPECT_TRUE(why.startsWith(QStringLiteral("the record's inputs do not read in this build: "))) << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("noSuchKey"))) << why.toStdString();
    EXPECT_EQ(bodyOf(window->project), before);
    EXPECT_EQ(bodyOf(readBack()), pagesBefore);
    EXPECT_EQ(window->hasResult, solved);
}

TEST_F(CompareWindow, LoadingInputsNeedsThePresentDesignKept)
{
    solve();
    QString why;
    ASSERT_TRUE(window->keepPresentResult(QStringLiteral("A"), &why));
    const KeptResult a = window->project.keptResults[0];
    // The 0.11 m design now exists only in the window, in no kept record. Loading record A would
    // overwrite it, so both the query and the command refuse until it has been solved and kept as
    // B.
    setSpan(0.11);
    EXPECT_FALSE(window->canLoadKeptInputs(&why));
    EXPECT_EQ(why, QStringLiteral("Keep the present result first (solve, then keep), so the present design is not lost."));
    EXPECT_FALSE(window->loadKeptInputs(0, &why));
    solve();
    ASSERT_TRUE(window->keepPresentResult(QStringLiteral("B"), &why));
    // Edited after B was kept. The load below still goes ahead, so this field does not count as an
    // unkept design change, and the loaded record does not overwrite it.
    window->project.customer = QStringLiteral("Customer stays");
    window->applyProjectToUi();  // as the user typed it on the Program page

    ASSERT_TRUE(window->loadKeptInputs(0, &why)) << why.toStdString();
    EXPECT_FALSE(window->hasResult);
    EXPECT_EQ(window->project.flight.vehicle.fins[0].spanM, 0.08);
    EXPECT_EQ(window->project.keptResults.size(), 2);
    EXPECT_EQ(window->project.customer, QStringLiteral("Customer stays"));
    // The key matches the one stored with A although the customer was edited since, so the loaded
    // inputs are those A was solved with as far as the key can tell.
    EXPECT_EQ(window->solveKeyHash(window->project), a.solveKey);
    EXPECT_EQ(window->testStatusText(),
              QStringLiteral("Inputs loaded from the kept result \"A\". Not solved: solve to compute results. The kept "
                             "records are unchanged."));
    // Straight on to the other record: the present inputs are a kept record's, unchanged.
    EXPECT_TRUE(window->canLoadKeptInputs(&why));
    ASSERT_TRUE(window->loadKeptInputs(1, &why)) << why.toStdString();
    EXPECT_EQ(window->project.flight.vehicle.fins[0].spanM, 0.11);
    // Removing the record just loaded: the next load waits for a kept solve again.
    ASSERT_TRUE(window->removeKeptResult(1, &why));
    // The present 0.11 m inputs came from the removed record. Record A holds 0.08 m, so no
    // remaining record covers them.
    EXPECT_FALSE(window->canLoadKeptInputs(&why));
}

TEST_F(CompareWindow, ALiquidProjectIsNotKept)
{
    // Nothing is solved here either, yet the keep command names the engine kind, so that check
    // comes before the one for a missing solve. The panel's own reason, checked below, speaks of
    // the missing solve instead.
    show(ProjectData());
    QString why;
    EXPECT_FALSE(window->keepPresentResult(QString(), &why));
    EXPECT_EQ(why, QStringLiteral("Kept results are for solid and hybrid motors; a liquid engine is not kept here."));
    window->refreshCompare();
    EXPECT_EQ(panel()->state.presentReason, QStringLiteral("The present inputs are not solved: solve to compare them."));
    EXPECT_FALSE(window->canLoadKeptInputs(&why));
    EXPECT_EQ(why, QStringLiteral("Kept results are for solid and hybrid motors."));
}

// The Compare tab as a user reaches it, through its tab: visited before a solve and again after
// one, it offers to keep the present result, which nothing yet keeps.
TEST_F(CompareWindow, TheTabReachedAfterASolveOffersToKeepThePresentResult)
{
    window->resize(1280, 800);
    window->show();
    // Finds the tab by its title and then runs the pending events, so work queued by the tab
    // change is done before the checks. An unknown title leaves the current tab as it is.
    const auto visit = [this](const QString& title) {
        for (int i = 0; i < window->mainTabs->count(); ++i)
            if (window->mainTabs->tabText(i) == title)
                window->mainTabs->setCurrentIndex(i);
        QApplication::processEvents();
    };
    visit(QStringLiteral("Compare"));
    EXPECT_FALSE(panel()->keepResultButton->isEnabled());
    EXPECT_EQ(panel()->keepResultButton->toolTip(), QStringLiteral("Nothing is solved: solve, then keep."));

    // Qt signals a tab change only when the index really changes, so the test leaves the Compare
    // tab in order to enter it again after the solve.
    visit(QStringLiteral("Review"));
    solve();
    ASSERT_TRUE(window->hasResult);
    visit(QStringLiteral("Compare"));
    EXPECT_TRUE(panel()->keepResultButton->isEnabled()) << panel()->keepResultButton->toolTip().toStdString();
    EXPECT_EQ(panel()->keepResultButton->toolTip(),
              QStringLiteral("Keeps the present solved result as a record in the project."));
    ASSERT_GE(panel()->candidateCombo->count(), 1);
    EXPECT_EQ(panel()->candidateCombo->itemData(0).toString(), QStringLiteral("present"));

    // Kept, the same solve is not offered again.
    QString why;
    ASSERT_TRUE(window->keepPresentResult(QStringLiteral("First"), &why)) << why.toStdString();
    visit(QStringLiteral("Review"));
    visit(QStringLiteral("Compare"));
    EXPECT_FALSE(panel()->keepResultButton->isEnabled());
    EXPECT_EQ(panel()->keepResultButton->toolTip(), QStringLiteral("This result is already kept as \"First\"."));
}

// The solid example saved with one kept result and opened again with the Compare tab showing:
// solved once more, the tab compares the present result with the record, not the record with
// itself.
TEST_F(CompareWindow, AProjectOpenedWithOneKeptRecordComparesItWithTheNextSolve)
{
    window->resize(1280, 800);
    window->show();
    solve();
    QString why;
    ASSERT_TRUE(window->keepPresentResult(QStringLiteral("Kept"), &why)) << why.toStdString();
    const QString path = folder.filePath(QStringLiteral("kept.kvrproj"));
    // Set beforehand so that the save goes to this path, which is opened again below.
    window->currentFilePath = path;
    window->saveProject();
    ASSERT_FALSE(window->projectModified);

    // The tab is brought up before the file is opened, so the project changes underneath a Compare
    // tab that is already showing.
    window->showCompare(0);
    window->openProjectFile(path);
    ASSERT_EQ(window->project.keptResults.size(), 1);
    window->refreshCompare();  // the tab shows the opened project: nothing solved yet
    const QString id = window->project.keptResults[0].id;
    // With nothing solved, the sole record is the only thing to offer, so it falls to the
    // candidate side without a choice by the user. The next solve must move it off again.
    EXPECT_EQ(panel()->candidateCombo->currentData().toString(), id);

    solve();
    window->showCompare(0);
    EXPECT_EQ(panel()->candidateCombo->itemText(0), QStringLiteral("Present result (not kept)"));
    EXPECT_EQ(panel()->candidateCombo->currentData().toString(), QStringLiteral("present"));
    EXPECT_EQ(panel()->baselineCombo->currentData().toString(), id);
    // Visibility is asked relative to the panel, so the answer does not depend on whether the
    // window or the tab is on screen.
    EXPECT_FALSE(panel()->noticeLabel->isVisibleTo(panel())) << panel()->noticeLabel->text().toStdString();
    EXPECT_TRUE(panel()->comparisonArea->isVisibleTo(panel()));
}

// The user puts one record on both sides, with a present result on offer: the tab shown again, a
// new solve and a second record kept leave that pair as chosen, where only a candidate that fell
// to the record by itself gives way to the present result.
TEST_F(CompareWindow, APairOfOneRecordTheUserChoseStaysAcrossRefreshesAndSolves)
{
    window->resize(1280, 800);
    window->show();
    solve();
    QString why;
    ASSERT_TRUE(window->keepPresentResult(QStringLiteral("A"), &why)) << why.toStdString();
    const QString a = window->project.keptResults[0].id;
    window->showCompare(0);
    ASSERT_EQ(panel()->candidateCombo->currentData().toString(), QStringLiteral("present"));

    QComboBox* candidate = panel()->candidateCombo;
    // A programmatic index change emits the same currentIndexChanged signal as a pick from the
    // list. That makes it count as a choice, unlike a candidate the panel filled in itself.
    candidate->setCurrentIndex(candidate->findData(a));  // as the user picks it from the list
    const QString sameRecord =
        QStringLiteral("The baseline and the candidate are the same record: choose another candidate.");
    // Checks one stage: record A on both sides, the given notice showing and the comparison
    // hidden. The trace adds the stage name to any failure, since the same lines run for several
    // stages.
    const auto expectPair = [this, &a, &sameRecord](const char* when, const QString& notice) {
        SCOPED_TRACE(when);
        EXPECT_EQ(panel()->baselineCombo->currentData().toString(), a);
        EXPECT_EQ(panel()->candidateCombo->currentData().toString(), a);
        EXPECT_TRUE(panel()->noticeLabel->isVisibleTo(panel()));
        EXPECT_EQ(panel()->noticeLabel->text(), notice);
        EXPECT_FALSE(panel()->comparisonArea->isVisibleTo(panel()));
    };
    expectPair("chosen", sameRecord);
    window->showCompare(0);
    expectPair("the tab shown again", sameRecord);

    // The stale result is no longer on offer. The pair stays, but the notice changes, because
    // choosing another candidate is not possible with a single record.
    setSpan(0.11);
    window->refreshCompare();
    // One record and nothing solved: there is no second result to compare.
    expectPair("the inputs changed, nothing solved",
               QStringLiteral("A second result is needed: solve the present inputs (it is then offered as the "
                              "candidate), or keep another result."));
    solve();
    window->showCompare(0);
    // Without a present result on offer, the pair staying put would prove nothing.
    ASSERT_TRUE(panel()->state.hasPresent);
    expectPair("solved again", sameRecord);
    // Saves a picture only when the environment variable names a folder; the test's outcome does
    // not depend on it.
    if (const QByteArray dir = qgetenv("THLM_CAPTURE_DIR"); !dir.isEmpty())  // to be looked at
        window->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/compare_one_record_twice.png"));

    ASSERT_TRUE(window->keepPresentResult(QStringLiteral("B"), &why)) << why.toStdString();
    window->showCompare(0);
    expectPair("a second record kept", sameRecord);

    // The user's next choice is kept as well: a record and the present result.
    ASSERT_TRUE(panel()->selectPair(a, QStringLiteral("present")));
    // Shown once more after the choice, so the check covers the refresh and not just the selection
    // itself.
    window->showCompare(0);
    EXPECT_EQ(panel()->candidateCombo->currentData().toString(), QStringLiteral("present"));
    EXPECT_TRUE(panel()->comparisonArea->isVisibleTo(panel()));
}

TEST_F(CompareWindow, TheNoteAfterASolveNeedsAKeptResult)
{
    // No solve is run. The status text is set by hand, and the note is appended to whatever text
    // is there.
    window->setStatus(QStringLiteral("Solved."));
    window->noteKeptResultsAfterSolve();
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Solved."));
    // A default-constructed record is enough, since the note depends on the list not being empty
    // and not on what the record holds.
    window->project.keptResults.append(KeptResult{});
    window->noteKeptResultsAfterSolve();
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Solved. Compare with a kept result on the Compare tab."));
}

}  // namespace
}  // namespace thlm
