/*
 * Compares two solves of a project, taken from its kept records and the present unsaved-as-record
 * result, and offers the actions on those records. The owner passes a whole State to setState,
 * which refills tables and boxes, restores the user's choices and then refreshes comparison,
 * provenance and buttons once. The buttons do not change the state themselves: they call the
 * owner's callbacks with a row or a name. While filling is set, the handlers of the record table
 * keep still, since rows and state may not match yet.
 */
#include "pages/compare/compare_panel.h"

#include "ui/page_building.h"
#include "pages/compare/compare_tables.h"
#include "pages/compare/compare_texts.h"
#include "ui/name_dialog.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace thlm {

namespace {

// Stands in the candidate box where a kept record has its id. entry() tests it before it searches
// the records.
const QString kPresentKey = QStringLiteral("present");

QString joined(const QList<QString>& texts, const QString& empty)
{
    return texts.isEmpty() ? empty : QStringList(texts).join(QStringLiteral("; "));
}

// Returns a pointer into the record, valid as long as its rows are not changed; null if the key is
// absent. With duplicate keys the first row wins.
const KeptRow* findRow(const KeptResult& record, const QString& key)
{
    for (const KeptRow& row : record.rows)
        if (row.key == key)
            return &row;
    return nullptr;
}

// An absent row and a row marked as not available give the same text, chosen by the caller to suit
// the column.
QString rowCell(const KeptResult& record, const QString& key, const QString& quantity, const QString& missing)
{
    const KeptRow* row = findRow(record, key);
    return row && row->available ? compareValueText(quantity, row->value) : missing;
}

// Compares the stored data and not the shown text, so two records with the same name stay apart.
// Serves both the text ids of the records and the whole-number keys of the studies.
int comboIndexOfData(const QComboBox* combo, const QVariant& data)
{
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i) == data)
            return i;
    return -1;
}

}  // namespace

// Builds the plain text used for the provenance label and the tooltips. The flag present changes
// only the first line; the others are read from the record in the same way for a kept and a
// present result.
QString recordProvenanceText(const KeptResult& record, bool present)
{
    QStringList lines;
    lines.append(present ? QStringLiteral("The present result, not kept: computed from the inputs as now solved.")
                         : QStringLiteral("Kept record of an earlier solve, %1 (not the present state).")
                               .arg(keptTimeText(record.keptAtUtc)));
    lines.append(QStringLiteral("Build: %1 %2%3")
                     .arg(record.appVersion, record.buildCommit,
                          record.sourceNote.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(record.sourceNote)));
    lines.append(joined(record.motorsFlown, QStringLiteral("No flight.")));
    lines.append(record.designedMotor.isEmpty()
                     ? QStringLiteral("No designed motor (a vehicle flown on a motor file).")
                     : record.designedMotor);
    if (!record.thrustBasis.isEmpty())
        lines.append(record.thrustBasis + QLatin1Char('.'));
    if (!record.aeroBasis.isEmpty())
        lines.append(record.aeroBasis);
    // The termination code is made readable by turning underscores into spaces: a code such as
    // time_limit would give "Flight not solved: time limit." An empty code leaves just the
    // sentence and its full stop.
    if (record.flightSolved)
        lines.append(QStringLiteral("Flight solved."));
    else
        lines.append(QStringLiteral("Flight not solved%1.")
                         .arg(record.flightTermination.isEmpty()
                                  ? QString()
                                  : QStringLiteral(": ") + QString(record.flightTermination).replace(QLatin1Char('_'),
                                                                                                   QLatin1Char(' '))));
    lines.append(record.warnings.isEmpty()
                     ? QStringLiteral("No warnings.")
                     : QStringLiteral("%1 warning(s): %2")
                           .arg(QString::number(record.warnings.size()),
                                QStringList(record.warnings).join(QStringLiteral(" | "))));
    return lines.join(QLatin1Char('\n'));
}

// Both pages are built before anything is filled, because the fill and button functions reach into
// widgets of both. They run here on the initial state, so that the panel is consistent before the
// first setState.
ComparePanel::ComparePanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("appRoot"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 6, 4, 0);
    pageTabs = new QTabWidget;
    pageTabs->setObjectName(QStringLiteral("comparePages"));
    layout->addWidget(pageTabs);
    QVBoxLayout* resultsLayout = nullptr;
    QWidget* results = makeScrollPage(resultsLayout);
    QVBoxLayout* studiesLayout = nullptr;
    QWidget* studies = makeScrollPage(studiesLayout);
    // The build functions get the widget that carries the layout, while the page returned by
    // makeScrollPage is what goes into the tabs.
    buildResultsPage(resultsLayout->parentWidget());
    buildStudiesPage(studiesLayout->parentWidget());
    pageTabs->addTab(results, QStringLiteral("Motor and flight"));
    pageTabs->addTab(studies, QStringLiteral("Wind-tunnel solves"));
    fillRecords();
    fillStudies();
    showComparison();
    showStudyComparison();
    updateButtons();
}

ComparePanel::~ComparePanel() = default;

// The page must already have a vertical layout, which receives the comparison card and below it
// the card of kept records. fillRecords may swap the two later. The click handlers check that
// their callback is set, so the panel also works with some of them left out.
void ComparePanel::buildResultsPage(QWidget* page)
{
    auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
    compareCard = buildComparisonCard();
    layout->addWidget(compareCard);

    QVBoxLayout* body = nullptr;
    keptCard = uiCard(QStringLiteral("Kept results"),
                      QStringLiteral("Records of earlier solves of this project, kept with it. Each is a record, not "
                                     "the present state; nothing is solved from it."),
                      body);
    keptEmptyLabel = uiSubtitleLabel(QStringLiteral(
        "No result is kept yet. Solve the motor and flight, then Keep the present result to keep it as a baseline; "
        "change the design, solve again, and compare here."));
    keptEmptyLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(keptEmptyLabel);
    recordsTable = makeCompareTable({QStringLiteral("Name"), QStringLiteral("Kept"), QStringLiteral("Motor flown"),
                                     QStringLiteral("Apogee"), QStringLiteral("Total impulse")});
    recordsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    recordsTable->setSelectionMode(QAbstractItemView::SingleSelection);
    // The time, apogee and impulse columns take the width of their contents; name and motor keep
    // the mode that makeCompareTable gave them.
    for (int c : {1, 3, 4})
        recordsTable->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    recordsTable->setWordWrap(false);
    body->addWidget(recordsTable);
    provenanceToggle = new QToolButton;
    provenanceToggle->setCheckable(true);
    provenanceToggle->setText(QStringLiteral("Show the selected record's provenance"));
    body->addWidget(provenanceToggle);
    provenanceLabel = uiSubtitleLabel();
    provenanceLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    provenanceLabel->setVisible(false);
    body->addWidget(provenanceLabel);
    auto* buttons = new QHBoxLayout;
    keepResultButton = new QPushButton(QStringLiteral("Keep the present result\u2026"));
    renameResultButton = new QPushButton(QStringLiteral("Rename\u2026"));
    removeResultButton = new QPushButton(QStringLiteral("Remove"));
    loadInputsButton = new QPushButton(QStringLiteral("Load these inputs"));
    for (QPushButton* b : {keepResultButton, renameResultButton, removeResultButton, loadInputsButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    body->addLayout(buttons);
    layout->addWidget(keptCard);
    layout->addStretch(1);

    connect(provenanceToggle, &QToolButton::toggled, this, [this](bool on) {
        provenanceLabel->setVisible(on);
        provenanceToggle->setText(on ? QStringLiteral("Hide the selected record's provenance")
                                     : QStringLiteral("Show the selected record's provenance"));
    });
    // During a refill the selection changes while rows are still being replaced. setState makes
    // both of these calls itself once the refill is over.
    connect(recordsTable, &QTableWidget::itemSelectionChanged, this, [this]() {
        if (filling)
            return;
        showSelectedProvenance();
        updateButtons();
    });
    connect(keepResultButton, &QPushButton::clicked, this, [this]() {
        bool ok = false;
        const QString text = uiAskName(this, QStringLiteral("Keep the present result"),
                                       QStringLiteral("Name of the record:"), defaultName ? defaultName() : QString(), &ok);
        // An empty name is passed on here, so the owner decides what to call the record. Renaming,
        // in contrast, ignores an empty name and keeps the old one.
        if (ok && onKeep)
            onKeep(text.trimmed());
    });
    connect(renameResultButton, &QPushButton::clicked, this, [this]() {
        // Without a current cell the row is -1. The upper bound protects the index into
        // state.records, whose order is the order of the table rows.
        const int row = recordsTable->currentRow();
        if (row < 0 || row >= int(state.records.size()))
            return;
        bool ok = false;
        const QString text = uiAskName(this, QStringLiteral("Rename the kept result"),
                                       QStringLiteral("Name of the record:"), state.records[size_t(row)].name, &ok);
        if (ok && !text.trimmed().isEmpty() && onRenameResult)
            onRenameResult(row, text.trimmed());
    });
    connect(removeResultButton, &QPushButton::clicked, this, [this]() {
        const int row = recordsTable->currentRow();
        if (row < 0 || row >= int(state.records.size()))
            return;
        // The callback runs only on an explicit Yes; No or closing the box leaves the record in
        // place.
        const auto answer = QMessageBox::question(
            this, QStringLiteral("Remove the kept result"),
            QStringLiteral("Remove \"%1\" from the project? The record is gone once the project is saved.")
                .arg(state.records[size_t(row)].name),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
        if (answer == QMessageBox::Yes && onRemoveResult)
            onRemoveResult(row);
    });
    connect(loadInputsButton, &QPushButton::clicked, this, [this]() {
        const int row = recordsTable->currentRow();
        if (row < 0 || row >= int(state.records.size()))
            return;
        if (onLoadInputs)
            onLoadInputs(row);
    });
}

// Asks for a selection as well as a current row, because clearSelection() leaves the current cell
// where it was. By the row alone, the text of a record that is no longer selected would stay.
void ComparePanel::showSelectedProvenance()
{
    const int row = recordsTable->currentRow();
    const bool valid = row >= 0 && row < int(state.records.size()) && recordsTable->selectionModel() &&
                       recordsTable->selectionModel()->hasSelection();
    provenanceLabel->setText(valid ? recordProvenanceText(state.records[size_t(row)], false) : QString());
}

// Puts list directly before or after anchor in the layout that holds the anchor. It does nothing
// if the anchor has no parent with a box layout.
void ComparePanel::placeList(QWidget* list, QWidget* anchor, bool first)
{
    QWidget* parent = anchor->parentWidget();
    auto* layout = parent ? qobject_cast<QBoxLayout*>(parent->layout()) : nullptr;
    if (!layout)
        return;
    // Removed before the anchor is looked up, because removal shifts the indexes. From kept card,
    // comparison card with first false, the comparison card moves to index 0 and the kept card
    // goes in at 1. Looked up earlier, the anchor would have been at 1 and the target one too far.
    layout->removeWidget(list);
    const int at = layout->indexOf(anchor);
    if (at < 0)
        return;
    layout->insertWidget(first ? at : at + 1, list);
}

// Rebuilds the record table and both record boxes from state. This loses the choices in the boxes,
// so setState reads them before the call and restores them afterwards.
void ComparePanel::fillRecords()
{
    // With no record the kept card comes first, as its hint tells the user how to begin; with
    // records the comparison moves to the top.
    placeList(keptCard, compareCard, state.records.empty());
    keptEmptyLabel->setVisible(state.records.empty());
    recordsTable->setVisible(!state.records.empty());
    recordsTable->clearSelection();
    recordsTable->setRowCount(int(state.records.size()));
    for (size_t i = 0; i < state.records.size(); ++i) {
        const KeptResult& r = state.records[i];
        const QString prov = recordProvenanceText(r, false);
        const int row = int(i);
        // setItem hands the item to the table, which deletes the one it replaces, so a refill
        // needs no clearing of the cells.
        recordsTable->setItem(row, 0, compareItem(r.name, r.name + QStringLiteral("\n\n") + prov));
        recordsTable->setItem(row, 1, compareItem(keptTimeText(r.keptAtUtc), prov));
        recordsTable->setItem(row, 2, compareItem(joined(r.motorsFlown, QStringLiteral("no flight")), prov));
        recordsTable->setItem(row, 3,
                              compareItem(rowCell(r, QStringLiteral("flight.apogee"), QStringLiteral("height"),
                                                  QStringLiteral("not flown")),
                                          prov));
        // The engine type decides which row holds the total impulse: a vehicle_flight record has
        // it under the motor file's key, the others under the designed motor's. A key missing from
        // the record shows as "not available".
        const QString impulseKey = r.engineType == QLatin1String("vehicle_flight") ? QStringLiteral("file.totalImpulse")
                                                                                   : QStringLiteral("motor.totalImpulse");
        recordsTable->setItem(
            row, 4, compareItem(rowCell(r, impulseKey, QStringLiteral("impulse"), QStringLiteral("not available")), prov));
    }
    fitTableToRows(recordsTable);

    baselineCombo->clear();
    candidateCombo->clear();
    // The present result is offered as candidate only, so a baseline is a kept record. It has to
    // be added first, since setState selects it by index 0.
    if (state.hasPresent) {
        candidateCombo->addItem(QStringLiteral("Present result (not kept)"), kPresentKey);
        candidateCombo->setItemData(0, recordProvenanceText(state.present, true), Qt::ToolTipRole);
    }
    for (const KeptResult& r : state.records) {
        const QString tip = r.name + QStringLiteral("\n\n") + recordProvenanceText(r, false);
        baselineCombo->addItem(r.name, r.id);
        baselineCombo->setItemData(baselineCombo->count() - 1, tip, Qt::ToolTipRole);
        candidateCombo->addItem(r.name, r.id);
        // The index is taken from the box itself because the two boxes can differ by one: with a
        // present result, the first record is at 0 among the baselines but at 1 among the
        // candidates.
        candidateCombo->setItemData(candidateCombo->count() - 1, tip, Qt::ToolTipRole);
    }
    presentReasonLabel->setText(state.presentReason);
    // The reason is shown only while there is no present result, and an empty reason takes up no
    // space.
    presentReasonLabel->setVisible(!state.hasPresent && !state.presentReason.isEmpty());
}

// Takes over a whole new state and keeps the user's choices where they still exist. Boxes are
// restored by their stored key, so a record is found again after its position changed. Tables are
// restored by row number, so after row 2 is removed the record that moved up into it is selected.
void ComparePanel::setState(const State& next)
{
    // These have to be read before state is replaced, because the fill functions clear the boxes
    // and table selections.
    const QVariant baseline = baselineCombo->currentData();
    const QVariant candidate = candidateCombo->currentData();
    const QVariant studyBaseline = studyBaselineCombo->currentData();
    const QVariant studyCandidate = studyCandidateCombo->currentData();
    const int recordRow = recordsTable->selectionModel()->hasSelection() ? recordsTable->currentRow() : -1;
    const int studyRow = studiesTable->selectionModel()->hasSelection() ? studiesTable->currentRow() : -1;

    state = next;
    // Stays set until the choices are restored, so that the handlers do not act on half-filled
    // lists.
    filling = true;
    fillRecords();
    fillStudies();
    if (recordRow >= 0 && recordRow < recordsTable->rowCount())
        recordsTable->selectRow(recordRow);
    if (studyRow >= 0 && studyRow < studiesTable->rowCount())
        studiesTable->selectRow(studyRow);
    // Selects the earlier choice and reports whether it was found. Otherwise it falls to the last
    // or the first entry; an empty box stays empty. The data is invalid if the box had no current
    // entry before, which counts as not found.
    const auto restore = [](QComboBox* combo, const QVariant& data, bool last) {
        const int at = data.isValid() ? comboIndexOfData(combo, data) : -1;
        if (at >= 0)
            combo->setCurrentIndex(at);
        else if (combo->count() > 0)
            combo->setCurrentIndex(last ? combo->count() - 1 : 0);
        return at >= 0;
    };
    restore(baselineCombo, baseline, false);
    // Without a present result the candidate falls to the last record and the baseline to the
    // first: records A, B and C give A against C. A single record ends up on both sides, which the
    // flag below remembers.
    const bool candidateKept = restore(candidateCombo, candidate, !state.hasPresent);
    // Tested before candidateKept, because the record that the candidate fell to is normally found
    // again and would otherwise stay selected.
    if (state.hasPresent && candidateFellOnBaseline) {
        // One record against itself compares nothing: the candidate that fell to the record while
        // no result was solved (a project just opened) becomes the present result once there is one.
        candidateCombo->setCurrentIndex(0);
        candidateFellOnBaseline = false;
    } else if (!candidateKept) {
        // Set only when the earlier candidate was lost. If it was found again the flag is left
        // alone, so a fall noted earlier lasts through further refills until a present result
        // arrives.
        candidateFellOnBaseline = !state.hasPresent && candidateCombo->count() > 0 &&
                                  candidateCombo->currentData() == baselineCombo->currentData();
    }
    // First against last, so that two or more studies begin as a pair of different ones.
    restore(studyBaselineCombo, studyBaseline, false);
    restore(studyCandidateCombo, studyCandidate, true);
    filling = false;
    // The handlers kept still during the refill, so each dependent view is brought up to date once
    // here.
    showSelectedProvenance();
    showComparison();
    showStudyComparison();
    updateButtons();
}

void ComparePanel::setSolving(bool on)
{
    solving = on;
    updateButtons();
}

// Any number above 0 means the wind-tunnel page; 0 and negative numbers mean the motor and flight
// page.
void ComparePanel::setPage(int page)
{
    pageTabs->setCurrentIndex(page > 0 ? 1 : 0);
}

// Looks up both keys before it changes a box, so a false result leaves the old pair untouched. The
// candidate may be the key of the present result, if there is one.
bool ComparePanel::selectPair(const QString& baselineId, const QString& candidateId)
{
    const int a = comboIndexOfData(baselineCombo, baselineId);
    const int b = comboIndexOfData(candidateCombo, candidateId);
    if (a < 0 || b < 0)
        return false;
    // Keeps the box changes quiet, so that no comparison is made of the new baseline with the old
    // candidate.
    filling = true;
    baselineCombo->setCurrentIndex(a);
    candidateCombo->setCurrentIndex(b);
    filling = false;
    // This pair was asked for, so the next setState must not swap its candidate for the present
    // result, even if both sides are the same record.
    candidateFellOnBaseline = false;
    showComparison();
    return true;
}

// Works like selectPair, but the study boxes hold whole numbers as keys, and there is no present
// result to fall back to.
bool ComparePanel::selectStudies(int baseline, int candidate)
{
    const int a = comboIndexOfData(studyBaselineCombo, baseline);
    const int b = comboIndexOfData(studyCandidateCombo, candidate);
    if (a < 0 || b < 0)
        return false;
    filling = true;
    studyBaselineCombo->setCurrentIndex(a);
    studyCandidateCombo->setCurrentIndex(b);
    filling = false;
    showStudyComparison();
    return true;
}

// A row outside the table, such as -1, clears the selection, which disables the buttons that need
// a record.
void ComparePanel::selectRecordRow(int row)
{
    if (row >= 0 && row < recordsTable->rowCount())
        recordsTable->selectRow(row);
    else
        recordsTable->clearSelection();
    updateButtons();
}

void ComparePanel::selectStudyRow(int row)
{
    if (row >= 0 && row < studiesTable->rowCount())
        studiesTable->selectRow(row);
    else
        studiesTable->clearSelection();
    updateButtons();
}

// Turns the key from a box into its record, or null if there is none. The pointer leads into state
// and must not be kept past the next setState, which replaces the records.
const KeptResult* ComparePanel::entry(const QString& key) const
{
    if (key == kPresentKey)
        return state.hasPresent ? &state.present : nullptr;
    for (const KeptResult& r : state.records)
        if (r.id == key)
            return &r;
    return nullptr;
}

// Sets both the enabled state and the tooltip of the six buttons from state, solving and the table
// selections. It has to run after a change to any of these, so that a disabled button gives its
// present reason.
void ComparePanel::updateButtons()
{
    const int recordRow = recordsTable->selectionModel()->hasSelection() ? recordsTable->currentRow() : -1;
    const int studyRow = studiesTable->selectionModel()->hasSelection() ? studiesTable->currentRow() : -1;
    const bool recordValid = recordRow >= 0 && recordRow < int(state.records.size());
    const bool studyValid = studyRow >= 0 && studyRow < int(state.studies.size());
    QPushButton* all[6] = {keepResultButton,  renameResultButton, removeResultButton,
                           loadInputsButton, renameStudyButton,  removeStudyButton};
    // A running solve overrides everything else, including a valid selection. When
    // setSolving(false) calls this again, the code below rewrites each tooltip, so the waiting
    // text does not stay behind.
    if (solving) {
        for (QPushButton* b : all) {
            b->setEnabled(false);
            b->setToolTip(QStringLiteral("A flow solve is running: wait for it to end."));
        }
        return;
    }
    const QString selectRecord = QStringLiteral("Select a kept result in the list.");
    const QString selectStudy = QStringLiteral("Select a kept solve in the list.");
    const QString rename = QStringLiteral("Changes the record's name; nothing else in it changes.");
    const QString remove = QStringLiteral("Removes the record from the project (asks first).");
    // Keeping needs no selected record; the state alone decides, and keepReason explains a
    // refusal.
    keepResultButton->setEnabled(state.canKeep);
    keepResultButton->setToolTip(state.canKeep ? QStringLiteral("Keeps the present solved result as a record in the "
                                                               "project.")
                                               : state.keepReason);
    renameResultButton->setEnabled(recordValid);
    renameResultButton->setToolTip(recordValid ? rename : selectRecord);
    removeResultButton->setEnabled(recordValid);
    removeResultButton->setToolTip(recordValid ? remove : selectRecord);
    // Needs both a selected record and permission from the state. If both are missing, the tooltip
    // gives loadReason, since selecting a record would not yet enable the button.
    loadInputsButton->setEnabled(recordValid && state.canLoadInputs);
    loadInputsButton->setToolTip(!state.canLoadInputs ? state.loadReason
                                 : recordValid ? QStringLiteral("Replaces the project's inputs with this record's. The "
                                                                "kept records stay; the results are then not solved.")
                                               : selectRecord);
    renameStudyButton->setEnabled(studyValid);
    renameStudyButton->setToolTip(studyValid ? rename : selectStudy);
    removeStudyButton->setEnabled(studyValid);
    removeStudyButton->setToolTip(studyValid ? remove : selectStudy);
}

}  // namespace thlm
