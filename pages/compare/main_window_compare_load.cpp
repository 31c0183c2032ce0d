// Putting the inputs of a kept result in place of the project's, once nothing can be lost.
#include "app/window/main_window.h"

#include "pages/compare/compare_pages.h"
#include "project/project_json.h"

#include <QLabel>
#include <QStringList>
#include <QTime>

namespace thlm {

namespace {

// Returns false so that a caller can set the reason and leave in one statement; why may be null.
bool refuse(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return false;
}

// Compares solve keys, not ids, so any kept record with the same key counts, whatever its name.
bool someKeptSolveKeyIs(const ProjectData& project, const QString& key)
{
    for (const KeptResult& r : project.keptResults)
        if (r.solveKey == key)
            return true;
    return false;
}

const QString kKeepFirst =
    QStringLiteral("Keep the present result first (solve, then keep), so the present design is not lost.");

}  // namespace

// Loading replaces the present design, so it is allowed only if that design can be found again.
// Either the inputs came from a record that is still kept, or the present result is current and
// its solve key is among the kept ones.
bool MainWindow::canLoadKeptInputs(QString* why) const
{
    if (project.engineType == EngineType::Liquid)
        return refuse(why, QStringLiteral("Kept results are for solid and hybrid motors."));
    if (flowSolveRunning)
        return refuse(why, QStringLiteral("A flow solve is running: wait for it to end."));
    if (project.keptResults.isEmpty())
        return refuse(why, QStringLiteral("No result is kept."));
    // The id alone is not enough: the generation must still be the one noted at loading, so an id
    // left from before another project replacement does not count.
    if (!presentKeptResultId.isEmpty() && comparePages->loadedKeptLoadCount == projectGeneration)
        for (const KeptResult& r : project.keptResults)
            if (r.id == presentKeptResultId)
                return true;
    if (hasResult && !resultsStale && someKeptSolveKeyIs(project, solveKeyHash(solvedProject)))
        return true;
    return refuse(why, kKeepFirst);
}

// Replaces the project's inputs with those of a record. All refusals come before the project is
// replaced; until then the only change is that the pages' inputs are read into it.
bool MainWindow::loadKeptInputs(int index, QString* why)
{
    if (index < 0 || index >= project.keptResults.size())
        return refuse(why, QStringLiteral("there is no such kept result."));
    if (!canLoadKeptInputs(why))
        return false;
    // Brings edits still on the pages into the project, so the key check that follows judges what
    // the user sees.
    if (!readProjectFromUiChecked(QStringLiteral("Load these inputs")))
        return refuse(why, QStringLiteral("an input on the screen does not read: correct it first."));
    // The design as the pages now read must be among the kept ones, or loading would lose it.
    if (!someKeptSolveKeyIs(project, solveKeyHash(project)))
        return refuse(why, kKeepFirst);

    // A copy, not a reference: the project that owns the list is assigned over below, and the
    // record's id and name are needed after that.
    const KeptResult record = project.keptResults[index];
    ProjectData next = projectFromJson(record.inputs);
    QStringList errors;
    // Reading reports trouble through these lists, so all four are checked before anything is
    // replaced.
    errors << next.solid.problems << next.hybrid.problems << next.flight.problems << next.flight.vehicle.problems;
    if (!errors.isEmpty())
        return refuse(why, QStringLiteral("the record's inputs do not read in this build: ") +
                               errors.join(QStringLiteral("; ")));
    if (next.engineType == EngineType::Liquid)
        return refuse(why, QStringLiteral("the record is not of a solid or hybrid motor."));

    // The record supplies only the design. Titles, notes and both kept lists are carried over from
    // the open project; without this, loading would drop the kept records themselves.
    next.projectName = project.projectName;
    next.customer = project.customer;
    next.notes = project.notes;
    next.keptResults = project.keptResults;
    next.keptResultProblems.clear();
    next.flight.windTunnelStudies = project.flight.windTunnelStudies;

    project = next;
    // The old result does not belong to the new inputs, so it is dropped before the pages are
    // filled again.
    hasResult = false;
    lastSolveKey.clear();
    clearResultsStale();
    noteProjectReplaced();
    applyProjectToUi();
    clearResultPresentation();
    if (solveStatePill) {
        solveStatePill->setText(QStringLiteral("Unsolved"));
        solveStatePill->setStyleSheet(themedPill('n'));
    }
    updateSolveButtonText();
    refreshInputWarnings();
    markCaseDirty();
    // Set after markCaseDirty, which may not leave the id alone, and with the generation as it
    // stands after noteProjectReplaced. The two together let canLoadKeptInputs allow another load
    // at once.
    presentKeptResultId = record.id;
    comparePages->loadedKeptLoadCount = projectGeneration;
    if (headerStatusLabel)
        headerStatusLabel->setText(QStringLiteral("Loaded the inputs of a kept result at ") +
                                   QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    setStatus(QStringLiteral("Inputs loaded from the kept result \"%1\". Not solved: solve to compute results. The kept "
                             "records are unchanged.")
                  .arg(record.name));
    refreshCompare();
    updateStateRow();
    return true;
}

}  // namespace thlm
