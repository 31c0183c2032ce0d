// The least Solve command the definition pages need: it solves the project with the engine solve
// and stores the result where the result pages read it, then refreshes the Pressurization and
// Mass Budget pages. The liquid Review page replaces this file with the full command.
#include "app/main_window.h"

#include "engine/engine_solve.h"
#include "engine/liquid_input_checks.h"
#include "project/solve_key.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

#include <stdexcept>

namespace thlm {

// Runs in a fixed order: read the fields, branch by engine type, check the inputs, solve, store,
// refresh. An exit before the store leaves the last liquid result as it was.
void MainWindow::solveCase()
{
    if (!readProjectFromUiChecked(QStringLiteral("Solve")))
        return;
    if (project.engineType == EngineType::Solid) {
        solveSolidCase();
        lastSolveKey = solveKeyText(solvedProject);
        return;
    }
    if (project.engineType == EngineType::Hybrid) {
        solveHybridCase();
        return;
    }
    QStringList errors;
    // Only issues marked as errors block the solve; the others are passed over here.
    for (const InputIssue& issue : validateInputs(project, &storedCustomPropellants))
        if (issue.isError)
            // The messages quote names from files: escaped for the rich text.
            errors << QStringLiteral("\u2022 ") + issue.message.toHtmlEscaped();
    if (!errors.isEmpty()) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Cannot Solve \u2014 Input Errors"), QString(),
                        QMessageBox::Ok, this);
        box.setTextFormat(Qt::RichText);
        // The messages go in with the last arg call, so a percent sign followed by a digit inside
        // a message is not taken for a place marker.
        box.setText(QStringLiteral("<b>Solve blocked \u2014 %1 input error(s):</b><br><br>%2")
                        .arg(errors.size())
                        .arg(errors.join(QStringLiteral("<br>"))));
        box.exec();
        setStatus(QStringLiteral("Solve blocked: fix the highlighted input errors first."));
        return;
    }
    try {
        // Override cursors stack up, so this one needs its own restore: directly after the solve,
        // or in the catch block if the solve throws.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        EngineSolveResult result = solveEngine(project, &storedCustomPropellants, nullptr);
        QApplication::restoreOverrideCursor();
        // A refused solve returns before lastResult is replaced, so the earlier result stays. The
        // status shows the first warning, or a general sentence if there is none.
        if (result.summary.fidelity == ResultFidelity::Invalid) {
            setStatus(result.summary.warnings.empty() ? QStringLiteral("The solve refused its inputs.")
                                                      : result.summary.warnings.front());
            return;
        }
        // The result and the project it was solved from are stored together. Later edits change
        // project but not solvedProject, and the key is made from that snapshot.
        lastResult = result;
        solvedProject = project;
        hasResult = true;
        clearResultsStale();
        lastSolveKey = solveKeyText(solvedProject);
        // These refreshes read hasResult and lastResult, so they must come after both are set. The
        // mass budget follows the pressurization update, which stores its fields in the project
        // first.
        updateResultsUi();
        updatePressurizationUi();
        updateMassBudgetUi();
        setStatus(QStringLiteral("Engine solved successfully."));
        if (headerStatusLabel)
            headerStatusLabel->setText(QStringLiteral("Solve completed at ") + clockStamp());
        if (solveStatePill) {
            solveStatePill->setText(QStringLiteral("Solved"));
            solveStatePill->setStyleSheet(themedPill('g'));
        }
    } catch (const std::exception& error) {
        // The wait cursor is still set when solveEngine throws, because its normal restore was
        // skipped.
        QApplication::restoreOverrideCursor();
        setStatus(QStringLiteral("Solve could not be completed. Review inputs and try again. Details: %1")
                      .arg(QString::fromUtf8(error.what())));
        if (headerStatusLabel)
            headerStatusLabel->setText(QStringLiteral("Solve could not complete at ") + clockStamp());
        if (solveStatePill) {
            solveStatePill->setText(QStringLiteral("Solve incomplete"));
            solveStatePill->setStyleSheet(themedPill('r'));
        }
    }
    updateStateRow();
}

} // namespace thlm
