// The Compare tab: its panel with the hooks to the window's commands, and the state it is given.
#include "app/window/main_window.h"

#include "pages/compare/compare_pages.h"
#include "pages/compare/compare_panel.h"

#include <QCoreApplication>
#include <QTabWidget>

namespace thlm {

// Connects the panel to the window. A hook calls the window's command, which checks, changes the
// project and calls refreshCompare; that hands the panel a new state, so the panel never edits the
// project itself. The panel is returned without a parent for the caller to place.
ComparePanel* MainWindow::buildCompareTab()
{
    auto* panel = new ComparePanel;
    comparePages->panel = panel;
    // Captured by value in the hooks, because this local is gone by the time they run.
    const auto report = [this](bool ok, const QString& done, const QString& why) {
        setStatus(ok ? done : QStringLiteral("Not done: ") + why);
    };
    panel->defaultName = [this]() { return defaultKeptName(); };
    panel->onKeep = [this, report](const QString& name) {
        QString why;
        const bool ok = keepPresentResult(name, &why);
        report(ok, QStringLiteral("Kept in the project as a record of this solve. Save the project to keep it on disk."),
               why);
    };
    panel->onRenameResult = [this, report](int index, const QString& name) {
        QString why;
        const bool ok = renameKeptResult(index, name, &why);
        report(ok, QStringLiteral("Kept result renamed."), why);
    };
    panel->onRemoveResult = [this, report](int index) {
        QString why;
        const bool ok = removeKeptResult(index, &why);
        report(ok, QStringLiteral("Kept result removed from the project."), why);
    };
    // Reports failure only, as loadKeptInputs writes its own status text on success.
    panel->onLoadInputs = [this](int index) {
        QString why;
        if (!loadKeptInputs(index, &why))
            setStatus(QStringLiteral("Inputs not loaded: ") + why);
    };
    panel->onRenameStudy = [this, report](int index, const QString& name) {
        QString why;
        const bool ok = renameKeptStudy(index, name, &why);
        report(ok, QStringLiteral("Kept wind-tunnel solve renamed."), why);
    };
    panel->onRemoveStudy = [this, report](int index) {
        QString why;
        const bool ok = removeKeptStudy(index, &why);
        report(ok, QStringLiteral("Kept wind-tunnel solve removed from the project."), why);
    };
    panel->onOpenStudio = [this]() { showVehicleStudio(); };
    return panel;
}

// Builds the panel's whole state anew from the project and the present result. Does nothing before
// the panel exists, so commands may call it at any time.
void MainWindow::refreshCompare()
{
    ComparePanel* panel = comparePages ? comparePages->panel : nullptr;
    if (!panel)
        return;
    ComparePanel::State state;
    state.records.assign(project.keptResults.cbegin(), project.keptResults.cend());
    QString why;
    state.hasPresent = presentResultRecord(state.present, &why);
    // Without a current result, the panel's column is told to solve first; otherwise the keep
    // rule's own sentence is shown. keepReason below gets that sentence in both cases.
    if (!state.hasPresent)
        state.presentReason = !hasResult || resultsStale
                                  ? QStringLiteral("The present inputs are not solved: solve to compare them.")
                                  : why;
    state.studies.assign(project.flight.windTunnelStudies.cbegin(), project.flight.windTunnelStudies.cend());
    state.canKeep = state.hasPresent;
    state.keepReason = state.hasPresent ? QString() : why;
    // A result that is already kept can still be compared as the present one, so only canKeep is
    // withdrawn and hasPresent stays true.
    if (state.canKeep)
        if (const QString kept = keptAlreadyReason(); !kept.isEmpty()) {
            state.canKeep = false;
            state.keepReason = kept;
        }
    QString loadWhy;
    state.canLoadInputs = canLoadKeptInputs(&loadWhy);
    state.loadReason = state.canLoadInputs ? QString() : loadWhy;
    panel->setState(state);
    // Passed apart from the state, as a running flow solve does not alter canKeep here.
    panel->setSolving(flowSolveRunning);
}

// Opens the Compare tab at the given page. The state is refreshed before the page is chosen, so
// the page opens on present data.
void MainWindow::showCompare(int page)
{
    if (!comparePages || !comparePages->panel || !mainTabs)
        return;
    showMainSection(QStringLiteral("Compare"), -1);
    refreshCompare();
    comparePages->panel->setPage(page);
    // Delivers events already posted, such as pending layout requests, before returning to the
    // caller.
    QCoreApplication::sendPostedEvents();
}

}  // namespace thlm
