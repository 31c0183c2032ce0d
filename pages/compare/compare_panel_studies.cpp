// The "Wind-tunnel solves" page of the Compare panel: the kept 3-D solves and a pair of them
// compared.
#include "pages/compare/compare_panel.h"

#include "ui/page_building.h"
#include "pages/compare/compare_tables.h"
#include "pages/compare/study_compare.h"
#include "ui/name_dialog.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QTextDocument>

namespace thlm {

namespace {

QLabel* studyNote(const QString& text = QString())
{
    QLabel* label = uiSubtitleLabel(text);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The width follows a fixed 28 characters, since fillStudies adds names of any length.
QComboBox* studyCombo()
{
    auto* combo = new QComboBox;
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(28);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return combo;
}

// Without the index test an empty box would give 0, because an invalid variant converts to 0, and
// that would be taken for the first study. The -1 fails the range test in showStudyComparison
// instead.
int comboInt(const QComboBox* combo)
{
    return combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
}

}  // namespace

// The page must already have a QVBoxLayout: the cast gives null for any other layout, and the
// cards are added through that pointer. Widgets are only created and connected here; fillStudies
// supplies the records and settles which card stands first, and showStudyComparison fills the
// upper card.
void ComparePanel::buildStudiesPage(QWidget* page)
{
    auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
    QVBoxLayout* body = nullptr;
    studyCompareCard = uiCard(QStringLiteral("Comparison"),
                              QStringLiteral("Difference is candidate less baseline. A difference between two solves is "
                                             "not a statement of the accuracy of either."),
                              body);
    auto* choice = new QHBoxLayout;
    studyBaselineCombo = studyCombo();
    studyCandidateCombo = studyCombo();
    choice->addWidget(new QLabel(QStringLiteral("Baseline")));
    choice->addWidget(studyBaselineCombo, 1);
    choice->addSpacing(12);
    choice->addWidget(new QLabel(QStringLiteral("Candidate")));
    choice->addWidget(studyCandidateCombo, 1);
    body->addLayout(choice);
    studyNoticeLabel = studyNote();
    body->addWidget(studyNoticeLabel);
    // Holds all that needs two different solves, so that one call hides it while the boxes and the
    // notice stay in view.
    studyComparisonArea = new QWidget;
    auto* area = new QVBoxLayout(studyComparisonArea);
    area->setContentsMargins(0, 0, 0, 0);
    studyCaveatCountLabel = studyNote();
    area->addWidget(studyCaveatCountLabel);
    studyDifferenceTable = makeCompareTable({QStringLiteral("Quantity"), QStringLiteral("Baseline"),
                                             QStringLiteral("Candidate"),
                                             QStringLiteral("Difference (candidate \u2212 baseline)"), QStringLiteral("%")});
    studyDifferenceTable->setSelectionMode(QAbstractItemView::NoSelection);
    keepDifferenceHeadersWhole(studyDifferenceTable);
    area->addWidget(studyDifferenceTable);
    studyCaveatsLabel = studyNote();
    studyCaveatsLabel->setTextFormat(Qt::RichText);
    area->addWidget(studyCaveatsLabel);
    body->addWidget(studyComparisonArea);
    layout->addWidget(studyCompareCard);

    QVBoxLayout* keptBody = nullptr;
    studiesCard = uiCard(QStringLiteral("Kept wind-tunnel solves"),
                         QStringLiteral("3-D CFD solves of the vehicle kept with the project: conditions, convergence "
                                        "and coefficients. The flow fields are not stored."),
                         keptBody);
    studiesEmptyLabel = studyNote(QStringLiteral("No wind-tunnel solve is kept yet. Solve the flow in Flight > Vehicle "
                                                 "Studio, then \"Keep in the project\"."));
    keptBody->addWidget(studiesEmptyLabel);
    studiesTable = makeCompareTable({QStringLiteral("Name"), QStringLiteral("Mach"), QStringLiteral("Angle"),
                                     QStringLiteral("Model"), QStringLiteral("Cells"), QStringLiteral("Convergence")});
    studiesTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    studiesTable->setSelectionMode(QAbstractItemView::SingleSelection);
    studiesTable->setWordWrap(false);
    // Columns 1 to 5 hold short values and take the width of their contents. Column 0, the name,
    // is left out and keeps the resize mode that makeCompareTable gave it.
    for (int c = 1; c <= 5; ++c)
        studiesTable->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    keptBody->addWidget(studiesTable);
    auto* buttons = new QHBoxLayout;
    renameStudyButton = new QPushButton(QStringLiteral("Rename\u2026"));
    removeStudyButton = new QPushButton(QStringLiteral("Remove"));
    auto* openStudio = new QPushButton(QStringLiteral("Open Vehicle Studio"));
    buttons->addWidget(renameStudyButton);
    buttons->addWidget(removeStudyButton);
    buttons->addWidget(openStudio);
    buttons->addStretch(1);
    keptBody->addLayout(buttons);
    layout->addWidget(studiesCard);
    layout->addStretch(1);

    connect(openStudio, &QPushButton::clicked, this, [this]() {
        // The hooks are optional, and calling an empty std::function throws, so each is tested
        // before use.
        if (onOpenStudio)
            onOpenStudio();
    });
    connect(studiesTable, &QTableWidget::itemSelectionChanged, this, [this]() {
        // Rebuilding the table also changes the selection; the buttons should not follow it while
        // rows and records may be out of step.
        if (!filling)
            updateButtons();
    });
    connect(renameStudyButton, &QPushButton::clicked, this, [this]() {
        // The row serves directly as the index into state.studies, because fillStudies writes
        // study i to row i. Sorting the table would break this link. The range test covers no
        // current row, which is -1, and protects the element access below.
        const int r = studiesTable->currentRow();
        if (r < 0 || r >= int(state.studies.size()))
            return;
        bool ok = false;
        const QString text = uiAskName(this, QStringLiteral("Rename the kept solve"),
                                       QStringLiteral("Name of the record:"), studyDisplayName(state.studies[size_t(r)]), &ok);
        // A cancelled dialog and a name of spaces alone both change nothing; " Run 2 " is passed
        // on as "Run 2". The table is not touched here, so the new name appears only when the
        // owner sends a new state.
        if (ok && !text.trimmed().isEmpty() && onRenameStudy)
            onRenameStudy(r, text.trimmed());
    });
    connect(removeStudyButton, &QPushButton::clicked, this, [this]() {
        const int r = studiesTable->currentRow();
        if (r < 0 || r >= int(state.studies.size()))
            return;
        // NoButton as the last argument names no default, which leaves the choice of default
        // button to Qt. Only an explicit Yes reaches the hook; closing the box removes nothing.
        const auto answer = QMessageBox::question(
            this, QStringLiteral("Remove the kept solve"),
            QStringLiteral("Remove \"%1\" from the project? The record is gone once the project is saved.")
                .arg(studyDisplayName(state.studies[size_t(r)])),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
        if (answer == QMessageBox::Yes && onRemoveStudy)
            onRemoveStudy(r);
    });
    const auto changed = [this]() {
        // Nothing is redrawn while filling is set, so whoever fills the boxes has to call
        // showStudyComparison once the pair is settled.
        if (!filling)
            showStudyComparison();
    };
    connect(studyBaselineCombo, &QComboBox::currentIndexChanged, this, changed);
    connect(studyCandidateCombo, &QComboBox::currentIndexChanged, this, changed);
}

// Rebuilds the table and both boxes from state.studies. It does not set filling itself: the caller
// must, or clearing the boxes and adding the first item would start comparisons on half-filled
// lists. Clearing also drops the chosen pair, so a choice that should survive has to be restored
// afterwards.
void ComparePanel::fillStudies()
{
    const bool none = state.studies.empty();
    // With nothing kept, the list card and its hint go above the comparison card; as soon as there
    // is a record, the comparison comes first.
    placeList(studiesCard, studyCompareCard, none);
    studiesEmptyLabel->setVisible(none);
    studiesTable->setVisible(!none);
    studiesTable->clearSelection();
    studiesTable->setRowCount(int(state.studies.size()));
    studyBaselineCombo->clear();
    studyCandidateCombo->clear();
    for (size_t i = 0; i < state.studies.size(); ++i) {
        const WindTunnelStudy& s = state.studies[i];
        const QString description = studyDescription(s);
        const QString tip = QStringLiteral("Kept record of an earlier solve: %1\nBuild: %2 %3\nMesh: %4")
                                .arg(description, s.appVersion, s.buildCommit, s.mesh);
        // The order must match the headings given in buildStudiesPage. For example Mach 0.8 reads
        // "0.80", an angle of 2 reads "2.0" with the degree sign, and an unconverged solve of 1500
        // iterations reads "NOT CONVERGED, 1500 iterations".
        const QString cells[6] = {
            studyDisplayName(s),
            QString::number(s.mach, 'f', 2),
            QStringLiteral("%1\u00b0").arg(QString::number(s.alphaDeg, 'f', 1)),
            s.model,
            QString::number(s.cells),
            QStringLiteral("%1, %2 iterations")
                .arg(s.converged ? QStringLiteral("converged") : QStringLiteral("NOT CONVERGED"),
                     QString::number(s.iterations))};
        for (int c = 0; c < 6; ++c)
            studiesTable->setItem(int(i), c, compareItem(cells[c], tip));
        const QString name = studyDisplayName(s);
        for (QComboBox* combo : {studyBaselineCombo, studyCandidateCombo}) {
            // The item carries the study's index, which comboInt reads back, so two studies with
            // the same name stay distinct. The index holds only for the present list, which is why
            // the boxes are rebuilt together with the table.
            combo->addItem(name, int(i));
            combo->setItemData(combo->count() - 1, name + QLatin1Char('\n') + description, Qt::ToolTipRole);
        }
    }
    fitTableToRows(studiesTable);
}

// Reads the two indexes, settles the notice and fills the area for a valid pair. With no studies
// it gives no notice, as studiesEmptyLabel already explains the empty page. With three studies, 0
// and 0 brings the same-record notice, while 0 and 2 is compared.
void ComparePanel::showStudyComparison()
{
    const int a = comboInt(studyBaselineCombo);
    const int b = comboInt(studyCandidateCombo);
    const int n = int(state.studies.size());
    QString notice;
    if (n == 1)
        notice = QStringLiteral("A second kept solve is needed to compare.");
    else if (n > 1 && a == b)
        notice = QStringLiteral("The baseline and the candidate are the same record: choose another candidate.");
    studyNoticeLabel->setText(notice);
    studyNoticeLabel->setVisible(!notice.isEmpty());
    // The range tests keep the indexing below within the list even when no notice was set, for
    // example when one box has no current item.
    const bool valid = n > 1 && a >= 0 && a < n && b >= 0 && b < n && a != b;
    studyComparisonArea->setVisible(valid);
    if (!valid)
        return;
    QList<CompareCaveat> caveats;
    // compareStudies also fills the caveats through the pointer, so it has to run before they are
    // shown and counted.
    const QList<CompareRow> rows = compareStudies(state.studies[size_t(a)], state.studies[size_t(b)], &caveats);
    showCaveats(studyCaveatsLabel, caveats);
    studyCaveatCountLabel->setText(
        QStringLiteral("Caveats for this comparison: %1, listed under the table.").arg(QString::number(caveats.size())));
    studyCaveatCountLabel->setVisible(!caveats.isEmpty());
    fillDifferenceTable(studyDifferenceTable, rows);
}

// Gives the page as text from its widgets, leaving out those hidden within the page; visibility is
// judged against the page, so another tab being current makes no difference. The table of kept
// solves is not part of the text. Caveats are stored as HTML and are turned into plain text first.
QString ComparePanel::studiesText() const
{
    QStringList lines;
    const QWidget* page = studyCompareCard->parentWidget();
    const auto shown = [page](const QWidget* w) { return visibleWithin(w, page); };
    if (shown(studiesEmptyLabel))
        lines.append(studiesEmptyLabel->text());
    if (shown(studyNoticeLabel))
        lines.append(studyNoticeLabel->text());
    if (shown(studyComparisonArea)) {
        QTextDocument document;
        document.setHtml(studyCaveatsLabel->text());
        lines.append(document.toPlainText());
        lines.append(tableText(studyDifferenceTable));
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace thlm
