// Keeping the present result, naming and removing kept results and kept wind-tunnel solves, and
// the keep row the Review pages and the Flight tab place under their results.
#include "app/window/main_window.h"

#include "pages/compare/compare_pages.h"
#include "pages/compare/compare_panel.h"
#include "pages/compare/keep_rules.h"
#include "pages/compare/kept_rows.h"
#include "pages/flight/flight_basis_text.h"
#include "ui/name_dialog.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace thlm {

namespace {

// True once any sign of a vehicle geometry is present: a body diameter, a nose length, or at least
// one body part, fin set or mass. It only selects the wording of the aerodynamics text in
// presentResultRecord.
bool vehicleBuiltFromParts(const VehicleInputs& v)
{
    return v.bodyDiameterM != 0.0 || v.nose.lengthM != 0.0 || !v.body.isEmpty() || !v.fins.isEmpty() ||
           !v.masses.isEmpty();
}

// Filled by position, so the order must follow the fields of KeepState. The two flags and the two
// pairs of kinds have matching types, and a swap would compile without complaint. The first pair
// comes from the project as edited now, the last from the project as solved.
KeepState keepStateOf(const MainWindow& w)
{
    return {w.project.engineType,       w.project.projectPurpose,      w.hasResult, w.resultsStale,
            w.solvedProject.engineType, w.solvedProject.projectPurpose};
}

// Keeping, renaming and removing records change no input: the project must be saved, but the
// inputs still come from the kept record they were loaded from.
void markKeptListsChanged(MainWindow& w)
{
    // Taken before markCaseDirty and put back after it, so that marking the project as changed
    // cannot cost it the link to the record its inputs came from.
    const QString loaded = w.presentKeptResultId;
    w.markCaseDirty();
    w.presentKeptResultId = loaded;
}

}  // namespace

// Empty when the present solve may still be kept. A solve is known by its count: kept at count 5,
// it is refused again while the count is 5 and accepted once a new solve makes it 6. The record
// must also still be in the list, so removing it allows the same solve to be kept again.
QString MainWindow::keptAlreadyReason() const
{
    if (!comparePages || solveCount != comparePages->keptSerial || comparePages->lastKeptId.isEmpty())
        return QString();
    for (const KeptResult& r : project.keptResults)
        if (r.id == comparePages->lastKeptId)
            return QStringLiteral("This result is already kept as \"%1\".").arg(r.name);
    return QString();
}

// Builds the record of the present result without adding it to the project; keepPresentResult
// stores it and refreshCompare shows it as the present column. It reads solvedProject, so edits
// made after the solve do not enter the record. On refusal the record is left untouched and why,
// if given, gets the reason.
bool MainWindow::presentResultRecord(KeptResult& record, QString* why) const
{
    const QString reason = keepBlockReason(keepStateOf(*this), lastResult);
    if (!reason.isEmpty()) {
        if (why)
            *why = reason;
        return false;
    }
    QString basis = QStringLiteral("No flight was solved.");
    if (lastResult.flight.attempted) {
        basis = flightFliesTextFor(solvedProject, vehicleBuiltFromParts(solvedProject.flight.vehicle));
        // The setup page's wording is turned into a statement about the finished flight by
        // swapping its opening words. A text that opens otherwise is used whole.
        const QString head = QStringLiteral("Flight setup uses: ");
        if (basis.startsWith(head))
            basis = QStringLiteral("Aerodynamics flown: ") + basis.mid(head.size());
    }
    record = makeKeptResult(solvedProject, lastResult, QStringLiteral("Present result (not kept)"), basis,
                            solveKeyHash(solvedProject));
    return true;
}

QString MainWindow::defaultKeptName() const
{
    return QStringLiteral("%1, %2").arg(project.projectName,
                                        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

// Runs all its refusals before the project is touched, so a false return leaves the kept list as
// it was. The button states are no substitute for these checks, since the panel's hook calls this
// too.
bool MainWindow::keepPresentResult(const QString& name, QString* why)
{
    const auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (flowSolveRunning)
        return refuse(QStringLiteral("A flow solve is running: wait for it to end, then keep."));
    KeptResult record;
    QString reason;
    if (!presentResultRecord(record, &reason))
        return refuse(reason);
    if (const QString kept = keptAlreadyReason(); !kept.isEmpty())
        return refuse(kept);
    const QString trimmed = name.trimmed();
    // Replaces the placeholder name set by presentResultRecord; a name of blanks only falls back
    // to the project name and local time.
    record.name = trimmed.isEmpty() ? defaultKeptName() : trimmed;
    project.keptResults.append(record);
    // Serial and id are stored together: keptAlreadyReason needs both to recognise this solve as
    // kept.
    comparePages->keptSerial = solveCount;
    comparePages->lastKeptId = record.id;
    markKeptListsChanged(*this);
    refreshCompare();
    updateStateRow();
    return true;
}

// Changes only the name; the id stays, so links to the record by id still hold. Blanks around the
// name are cut first, and a name of blanks only is refused.
bool MainWindow::renameKeptResult(int index, const QString& name, QString* why)
{
    const QString trimmed = name.trimmed();
    if (index < 0 || index >= project.keptResults.size() || trimmed.isEmpty()) {
        if (why)
            *why = QStringLiteral("there is no such kept result, or the name is empty.");
        return false;
    }
    if (flowSolveRunning) {
        if (why)
            *why = QStringLiteral("a flow solve is running.");
        return false;
    }
    project.keptResults[index].name = trimmed;
    markKeptListsChanged(*this);
    refreshCompare();
    return true;
}

bool MainWindow::removeKeptResult(int index, QString* why)
{
    if (flowSolveRunning) {
        if (why)
            *why = QStringLiteral("a flow solve is running.");
        return false;
    }
    if (index < 0 || index >= project.keptResults.size()) {
        if (why)
            *why = QStringLiteral("there is no such kept result.");
        return false;
    }
    // Read before removeAt, after which the index points at the next record or past the end.
    const QString removedId = project.keptResults[index].id;
    project.keptResults.removeAt(index);
    markKeptListsChanged(*this);
    // The inputs on the pages no longer have a kept record behind them, so canLoadKeptInputs must
    // not count them as saved by that id.
    if (removedId == presentKeptResultId)
        presentKeptResultId = QString();
    refreshCompare();
    updateStateRow();
    return true;
}

// The index is a position in the project's wind-tunnel list, separate from the list of kept
// results, and is valid only until that list changes.
bool MainWindow::renameKeptStudy(int index, const QString& name, QString* why)
{
    if (flowSolveRunning) {
        if (why)
            *why = QStringLiteral("a flow solve is running.");
        return false;
    }
    const QString trimmed = name.trimmed();
    if (index < 0 || index >= project.flight.windTunnelStudies.size() || trimmed.isEmpty()) {
        if (why)
            *why = QStringLiteral("there is no such kept solve, or the name is empty.");
        return false;
    }
    project.flight.windTunnelStudies[index].name = trimmed;
    markKeptListsChanged(*this);
    refreshCompare();
    return true;
}

// Removes by position in the wind-tunnel list; no kept result is touched, and presentKeptResultId
// stays.
bool MainWindow::removeKeptStudy(int index, QString* why)
{
    if (flowSolveRunning) {
        if (why)
            *why = QStringLiteral("a flow solve is running.");
        return false;
    }
    if (index < 0 || index >= project.flight.windTunnelStudies.size()) {
        if (why)
            *why = QStringLiteral("there is no such kept solve.");
        return false;
    }
    project.flight.windTunnelStudies.removeAt(index);
    markKeptListsChanged(*this);
    refreshCompare();
    updateStateRow();
    return true;
}

// Finds the first reason against keeping and gives it to all the keep buttons as their tooltip; no
// reason enables them. Does nothing until comparePages exists.
void MainWindow::updateKeepButtons()
{
    if (!comparePages)
        return;
    QString reason = keepBlockReason(keepStateOf(*this), lastResult);
    if (reason.isEmpty() && flowSolveRunning)
        reason = QStringLiteral("A flow solve is running: wait for it to end, then keep.");
    if (reason.isEmpty())
        reason = keptAlreadyReason();
    for (QPushButton* button : comparePages->keepButtons) {
        button->setEnabled(reason.isEmpty());
        button->setToolTip(reason.isEmpty() ? QStringLiteral("Keeps this solved result as a record in the project, to "
                                                             "compare later solves with it.")
                                            : reason);
    }
    // The tab holds the panel inside its scrolling frame.
    QWidget* shown = mainTabs ? mainTabs->currentWidget() : nullptr;
    // The panel is refreshed here only while its tab is in front, since a refresh builds a full
    // record of the present result. showCompare refreshes it on opening.
    if (shown && comparePages->panel && (shown == comparePages->panel || shown->isAncestorOf(comparePages->panel)))
        refreshCompare();
}

// Appends to the status text already shown, so it has to run after the solve has written its own
// message.
void MainWindow::noteKeptResultsAfterSolve()
{
    if (!project.keptResults.isEmpty() && statusLabel)
        setStatus(statusLabel->text() + QStringLiteral(" Compare with a kept result on the Compare tab."));
}

// Makes a new row for the page that asks; its button joins keepButtons so that updateKeepButtons
// reaches it. The row has no parent yet: the caller must place it in a layout or give it one.
QWidget* MainWindow::buildKeepCompareRow(const QString& objectName)
{
    auto* row = new QWidget;
    row->setObjectName(objectName);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* keep = new QPushButton(QStringLiteral("Keep this result\u2026"));
    layout->addWidget(keep);
    // The link target is only a marker: the label does not open it but emits linkActivated, which
    // leads to showCompare.
    auto* compare = new QLabel(QStringLiteral("<a href=\"compare\">Compare\u2026</a>"));
    compare->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    compare->setToolTip(QStringLiteral("Kept results and kept wind-tunnel solves, side by side, on the Compare tab."));
    layout->addWidget(compare);
    layout->addStretch(1);
    comparePages->keepButtons.push_back(keep);
    connect(keep, &QPushButton::clicked, this, [this]() {
        bool ok = false;
        const QString text = uiAskName(this, QStringLiteral("Keep this result"),
                                       QStringLiteral("Name of the record:"), defaultKeptName(), &ok);
        if (!ok)
            return;
        QString why;
        if (keepPresentResult(text, &why))
            setStatus(QStringLiteral("Kept in the project as a record of this solve. Save the project to keep it on "
                                     "disk; compare on the Compare tab."));
        else
            setStatus(QStringLiteral("Not kept: ") + why);
    });
    connect(compare, &QLabel::linkActivated, this, [this]() { showCompare(0); });
    return row;
}

}  // namespace thlm
