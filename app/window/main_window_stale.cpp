/*
 * Tracks whether the results on screen still match the inputs, and whether the project has unsaved
 * changes. Watched widgets lead to one of two handlers: solve inputs go through solveInputEdited,
 * which marks both the case and the results, while project-only inputs just call markCaseDirty.
 * Staleness is shared through resultsStale, which counts only together with hasResult. It is
 * undone either by clearResultsStale or by restoreResultsIfInputsMatch, which compares solve keys.
 * Both markers do nothing while applyingProjectToUi is set, so filling the widgets from a project
 * does not count as an edit.
 */
#include "app/window/main_window.h"

#include "project/solve_key.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace thlm {

// The thlm:: prefix is needed: inside the class the member hides the free function of the same
// name, so an unqualified call would not reach it.
QString MainWindow::solveKeyHash(const ProjectData& p) const { return thlm::solveKeyHash(p); }

void MainWindow::markCaseDirty()
{
    if (applyingProjectToUi)
        return;
    // Cleared before the projectModified test, so every edit drops the id, not only the first one
    // after a save.
    if (!presentKeptResultId.isNull())
        presentKeptResultId = QString();
    // The timer is started only when idle. Calling start() on a running QTimer restarts its
    // interval, so steady typing would otherwise keep pushing the timeout back.
    if (recoveryTimer && !recoveryTimer->isActive())
        recoveryTimer->start();
    if (!projectModified) {
        projectModified = true;
        updateWindowTitle();
    }
}

// Only the change from fresh to stale does any work; later edits return at once, so the refreshes
// below do not run on every keystroke.
void MainWindow::markResultsStale()
{
    if (applyingProjectToUi || !hasResult || resultsStale)
        return;
    // Set before the refreshes, because updateExportButtonsForStale, updateSolveButtonText and
    // updateStateRow all read this flag.
    resultsStale = true;
    updateSolidResultsUi();
    updateHybridResultsUi();
    updateFlightResultsUi();
    if (solveStatePill) {
        solveStatePill->setText(QStringLiteral("Results stale \u2014 re-solve"));
        solveStatePill->setStyleSheet(themedPill('a'));
        solveStatePill->setToolTip(QStringLiteral(
            "A solve-affecting input changed after the last solve. The results shown were calculated from previous "
            "inputs and may not match the current setup. Re-solve to update."));
    }
    if (reviewStaleBanner)
        reviewStaleBanner->show();
    updateSolveButtonText();
    if (reviewStatusLabel) {
        const ThemeTokens tokens = themeTokens(effectiveAppearanceForMode(appearanceMode));
        reviewStatusLabel->setText(QStringLiteral(
            "STALE \u2014 a solve-affecting input changed after this solve. The values below are from the previous solve."));
        reviewStatusLabel->setStyleSheet(
            QStringLiteral("color:%1; background:%2; border:1px solid %1; border-radius:8px; padding:8px 12px; font-weight:600;")
                .arg(tokens.warning.name(), tokens.warningBackground.name()));
    }
    if (reviewExportStatusLabel) {
        // A line that says the result is fresh says it is stale instead, rather than both.
        QString text = reviewExportStatusLabel->text();
        // This wording is matched literally, so a label written elsewhere must contain exactly
        // this phrase to be replaced in place. Any other text gets a STALE prefix, unless it
        // already starts with STALE, which keeps the prefix from doubling.
        const QString fresh = QStringLiteral("fresh, matches current inputs");
        if (text.contains(fresh))
            text.replace(fresh, QStringLiteral("STALE \u2014 re-solve before export to match current inputs"));
        else if (!text.startsWith(QLatin1String("STALE")))
            text = QStringLiteral("STALE \u2014 re-solve before export. ") + text;
        reviewExportStatusLabel->setText(text);
    }
    markFlowResultsStale();
    updateExportButtonsForStale();
    updateStateRow();
}

// Lowers the flag and the stale marks that depend on it. Of the pill, only the tooltip is reset
// here, so restoreResultsIfInputsMatch refreshes the solve state itself afterwards.
void MainWindow::clearResultsStale()
{
    resultsStale = false;
    if (reviewStaleBanner)
        reviewStaleBanner->hide();
    if (solveStatePill)
        solveStatePill->setToolTip(QString());
    updateExportButtonsForStale();
    updateSolidPortFlowState();
    updateSolveButtonText();
}

// Turns stale results fresh again when an edit has been undone, without solving. For example,
// changing a value from 10 to 12 marks the results stale; typing 10 again gives the solved key,
// and the marks go. Returns true only when the results were stale and now match.
bool MainWindow::restoreResultsIfInputsMatch()
{
    if (!hasResult || !resultsStale)
        return false;
    // A motor solve outside the Solve command (the studio's flow solve) stores no key: the inputs
    // it solved are still held.
    const QString solvedKey = lastSolveKey.isEmpty() ? solveKeyText(solvedProject) : lastSolveKey;
    // The pages hold the inputs: read them into the project for the key, then put everything back,
    // so that asking changes nothing.
    const ProjectData kept = project;
    // These members are saved along with the project because the trial read must leave no trace of
    // itself.
    const QList<QLineEdit*> keptFields = unparsableFields;
    const QStringList keptMessages = unparsableFieldMessages;
    const VehicleInputs keptVehicle = keptBuiltVehicle;
    readProjectFromUi();
    // Sampled before the kept lists are put back; afterwards unparsableFields would describe the
    // earlier read instead of this one.
    const bool readable = unparsableFields.isEmpty();
    const QString key = solveKeyText(project);
    project = kept;
    unparsableFields = keptFields;
    unparsableFieldMessages = keptMessages;
    keptBuiltVehicle = keptVehicle;
    // A field that does not parse counts as a mismatch, even if the two keys happen to be equal.
    if (!readable || key != solvedKey)
        return false;
    // Comes before the page refreshes so that they already see resultsStale as false.
    clearResultsStale();
    if (project.engineType == EngineType::Liquid) {
        updateResultsUi();
    } else {
        showMotorSolveState();
        updateSolidResultsUi();
        updateHybridResultsUi();
        updateFlightResultsUi();
    }
    // The Flowfield Studio's result keeps its mark: its settings may have changed too.
    updateStateRow();
    return true;
}

void MainWindow::updateExportButtonsForStale()
{
    const bool stale = resultsStale && hasResult;
    for (QPushButton* button : {exportPdfButton, exportPngsButton, exportDxfButton}) {
        if (!button)
            continue;
        // The label is rebuilt from the baseText property each time, so repeated calls cannot pile
        // up suffixes: a base of "Export PDF" gives "Export PDF (stale)" however often this runs.
        button->setText(button->property("baseText").toString() + (stale ? QStringLiteral(" (stale)") : QString()));
    }
}

// Returns true when the export may go ahead. Without a result, or with a fresh one, there is
// nothing to ask, so a caller that needs a result has to check for it separately.
bool MainWindow::confirmStaleExport(const QString& what)
{
    if (!hasResult || !resultsStale)
        return true;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Stale Results"),
                    QStringLiteral("These %1 results are stale and may not match the current inputs.").arg(what),
                    QMessageBox::NoButton, this);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(QStringLiteral("Re-solve before export?"));
    QPushButton* resolve = box.addButton(QStringLiteral("Re-solve now"), QMessageBox::AcceptRole);
    QPushButton* anyway = box.addButton(QStringLiteral("Export stale anyway"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(resolve);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == resolve) {
        solveCase();
        // The state is tested again after the solve: if it leaves no result, or a stale one, the
        // export does not proceed.
        return hasResult && !resultsStale;
    }
    return box.clickedButton() == anyway;
}

namespace {

// Connects the user-edit signal of a watched widget to `edited`.
void watchWidget(QObject* context, QWidget* widget, const std::function<void()>& edited)
{
    const auto slot = [edited]() { edited(); };
    if (!widget)
        return;
    // textEdited and clicked come from user actions, not from setText or setChecked, so code that
    // sets a widget has to mark the change itself. A widget of a type not listed here is silently
    // left unwatched.
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        QObject::connect(edit, &QLineEdit::textEdited, context, slot);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        QObject::connect(button, &QAbstractButton::clicked, context, slot);
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        QObject::connect(list, &QListWidget::itemClicked, context, slot);
        QObject::connect(list, &QListWidget::itemActivated, context, slot);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) {
        // textChanged also fires when code sets the text, so for this type it is the
        // applyingProjectToUi guard in the handlers that keeps a project load from counting as an
        // edit.
        QObject::connect(text, &QPlainTextEdit::textChanged, context, slot);
    }
}

} // namespace

void MainWindow::solveInputEdited()
{
    // Each has its own guards, so the later two run even when the first returns early.
    markCaseDirty();
    markResultsStale();
    refreshInputWarnings();
}

// Widgets registered after the watchers were wired (a page built later) are connected at once.
void MainWindow::watchSolveInputs(const QList<QWidget*>& widgets)
{
    // The list is extended whether or not wiring has happened: before it, the list is what
    // wireStaleWatchers walks; after it, the new widgets are connected below.
    solveInputWidgets += widgets;
    if (staleWatchersWired)
        for (QWidget* widget : widgets)
            watchWidget(this, widget, [this]() { solveInputEdited(); });
}

// For inputs that are saved with the project but do not affect a solve: an edit marks the case as
// modified and leaves the results fresh.
void MainWindow::watchProjectInputs(const QList<QWidget*>& widgets)
{
    projectInputWidgets += widgets;
    if (staleWatchersWired)
        for (QWidget* widget : widgets)
            watchWidget(this, widget, [this]() { markCaseDirty(); });
}

void MainWindow::wireStaleWatchers()
{
    // A second pass would connect every widget again and run its handler twice per edit.
    if (staleWatchersWired)
        return;
    staleWatchersWired = true;
    for (QWidget* widget : solveInputWidgets)
        watchWidget(this, widget, [this]() { solveInputEdited(); });
    for (QWidget* widget : projectInputWidgets)
        watchWidget(this, widget, [this]() { markCaseDirty(); });
}

} // namespace thlm
