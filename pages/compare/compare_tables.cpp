/*
 * Turns compared rows and caveats into Qt widgets and reads such tables back as plain text. A
 * table is created empty with its headers, may then have its value columns widened, and is filled
 * from the rows; filling ends by fixing the table's height to its content. Because the table's own
 * scroll bars are off, that height has to be renewed whenever rows or column widths change.
 * Numbers become text through the compare_texts functions, while missing values and notes are
 * worded here.
 */
#include "pages/compare/compare_tables.h"

#include "pages/compare/compare_texts.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QWidget>

#include <algorithm>

namespace thlm {

namespace {

// The order of the tests matters: a row without a difference is dealt with before percentState is
// read. With a note the cell stays empty, because the note already fills the difference column.
QString percentText(const CompareRow& row)
{
    if (row.quantity == QLatin1String("text"))
        return QString();
    if (!row.hasDifference)
        return row.note.isEmpty() ? QStringLiteral("not available") : QString();
    if (row.percentState == 1)
        return QStringLiteral("undefined (baseline is 0)");
    if (row.percentState != 0)
        return QStringLiteral("not available");
    // Only the plus sign is added by hand; a negative number brings its own. 12.5 reads "+12.50 %"
    // and zero reads "0.00 %".
    return QStringLiteral("%1%2 %").arg(row.percent > 0.0 ? QStringLiteral("+") : QString(),
                                        QString::number(row.percent, 'f', 2));
}

// A key missing from one side and a key whose value is unavailable read the same here, since both
// leave the has flag false.
QString sideText(const CompareRow& row, bool baseline)
{
    if (row.quantity == QLatin1String("text"))
        return baseline ? row.baselineText : row.candidateText;
    if (baseline ? row.hasBaseline : row.hasCandidate)
        return compareValueText(row.quantity, baseline ? row.baseline : row.candidate);
    return QStringLiteral("not available");
}

QString differenceText(const CompareRow& row)
{
    if (row.quantity == QLatin1String("text"))
        return row.baselineText == row.candidateText ? QStringLiteral("same") : QStringLiteral("differs");
    if (row.hasDifference)
        return compareDifferenceText(row.quantity, row.difference);
    if (!row.note.isEmpty())
        return row.note;
    return QStringLiteral("not available");
}

}  // namespace

// The table is returned without a parent, so the caller has to place it in a layout or otherwise
// own it.
QTableWidget* makeCompareTable(const QStringList& headers)
{
    auto* table = new QTableWidget(0, int(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(true);
    table->setTextElideMode(Qt::ElideRight);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Rows are as tall as their wrapped text at the columns' widths: a table filled before it was
    // laid out wrapped its texts into columns a few pixels wide, so the rows are measured again
    // whenever a column's width changes. Measured once the header has finished resizing: a
    // stretched column reports its new width before the rows can be measured at it.
    QObject::connect(
        table->horizontalHeader(), &QHeaderView::sectionResized, table,
        [table](int, int oldSize, int newSize) {
            // Refitting changes row heights and the table's height, not the column widths, so it
            // does not set itself off again. With the table as context, the connection ends when
            // the table is destroyed.
            if (oldSize != newSize && table->rowCount() > 0)
                fitTableToRows(table);
        },
        Qt::QueuedConnection);
    return table;
}

// Call this after the header labels are set, because the minimum widths are measured from them.
// Column 0 keeps its stretch mode, and tables with fewer than five columns are handled by the loop
// bound.
void keepDifferenceHeadersWhole(QTableWidget* table)
{
    // The value columns are never narrower than their headers, so "Difference (candidate − baseline)"
    // reads whole at 1280 px; the first column takes what is left.
    const int widths[4] = {150, 150, 190, 150};
    QHeaderView* header = table->horizontalHeader();
    for (int c = 1; c <= 4 && c < table->columnCount(); ++c) {
        header->setSectionResizeMode(c, QHeaderView::Interactive);
        table->setColumnWidth(c, std::max(widths[c - 1], header->sectionSizeHint(c)));
    }
}

// The item belongs to nobody until it is put into a table with setItem, which takes ownership.
QTableWidgetItem* compareItem(const QString& text, const QString& toolTip)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setToolTip(toolTip.isEmpty() ? text : toolTip);
    return item;
}

// Replaces whatever the table held, so it can be called again with new rows.
void fillDifferenceTable(QTableWidget* table, const QList<CompareRow>& rows)
{
    table->clearSpans();
    table->setRowCount(0);
    QString group;
    const int columns = table->columnCount();
    for (const CompareRow& row : rows) {
        // Each row is compared only with the group before it, so rows of one group must be
        // adjacent to share a header. Leading rows with an empty group get none.
        if (row.group != group) {
            group = row.group;
            const int r = table->rowCount();
            table->insertRow(r);
            QTableWidgetItem* header = compareItem(group);
            QFont font = header->font();
            font.setWeight(QFont::Bold);
            header->setFont(font);
            table->setItem(r, 0, header);
            // A span of a single cell has no effect, so a one-column table skips it.
            if (columns > 1)
                table->setSpan(r, 0, 1, columns);
        }
        const int r = table->rowCount();
        table->insertRow(r);
        // The texts are in column order; a table with fewer columns drops the last ones.
        const QString texts[5] = {row.label, sideText(row, true), sideText(row, false), differenceText(row),
                                  percentText(row)};
        for (int c = 0; c < 5 && c < columns; ++c)
            table->setItem(r, c, compareItem(texts[c]));
    }
    fitTableToRows(table);
}

void showCaveats(QLabel* label, const QList<CompareCaveat>& caveats)
{
    QString html;
    // The caveat is escaped because it can contain names and warnings from a record, which must
    // not be read as markup. Only the text is shown here, not the detail.
    for (const CompareCaveat& caveat : caveats)
        html += QStringLiteral("<p style='margin:0 0 4px 0'>") + caveat.text.toHtmlEscaped() + QStringLiteral("</p>");
    label->setText(html);
    label->setVisible(!caveats.isEmpty());
}

// Rows must be measured first, since the sum uses their heights. With a 24 px header, a 1 px frame
// and three rows of 30 px, the height is 24 + 2 + 4 + 90 = 120.
void fitTableToRows(QTableWidget* table)
{
    table->resizeRowsToContents();
    int height = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth() + 4;
    for (int r = 0; r < table->rowCount(); ++r)
        height += table->rowHeight(r);
    table->setFixedHeight(height);
}

QString tableText(const QTableWidget* table)
{
    QStringList lines;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        // Cells without an item are skipped, not written as blanks, so a spanning group header
        // gives just its name with no separators.
        for (int c = 0; c < table->columnCount(); ++c)
            if (const QTableWidgetItem* item = table->item(r, c))
                cells.append(item->text());
        lines.append(cells.join(QStringLiteral(" | ")));
    }
    return lines.join(QLatin1Char('\n'));
}

bool visibleWithin(const QWidget* widget, const QWidget* root)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        // Qt also reports a widget as hidden before it has first been shown. Requiring the
        // explicit flag counts only widgets that code has hidden. The root itself is tested too,
        // before the walk stops there.
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return false;
        if (w == root)
            return true;
    }
    return true;
}

QString keptTimeText(const QString& utc)
{
    const QDateTime at = QDateTime::fromString(utc, Qt::ISODate);
    return at.isValid() ? at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : utc;
}

}  // namespace thlm
