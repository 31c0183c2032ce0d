#pragma once

// The tables and caveat labels of the Compare panel, shared by its two pages.

#include "pages/compare/compare_rows.h"

#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

namespace thlm {

// No rows, one stretched column per header, no editing, no scroll bars, long texts elided.
QTableWidget* makeCompareTable(const QStringList& headers);
// Columns 1 to 4 of a difference table as wide as their headers at least, the first stretching.
void keepDifferenceHeadersWhole(QTableWidget* table);
// A read-only cell whose tooltip is `toolTip`, or its own text when that is empty.
QTableWidgetItem* compareItem(const QString& text, const QString& toolTip = QString());
// The five columns of a comparison, a bold spanning header row before each new group.
void fillDifferenceTable(QTableWidget* table, const QList<CompareRow>& rows);
// One paragraph per caveat; the label is visible exactly when there is one.
void showCaveats(QLabel* label, const QList<CompareCaveat>& caveats);
// Fixes the table's height to its rows, so the page scrolls and the table never does.
void fitTableToRows(QTableWidget* table);
// Each row's cells joined with " | ", rows joined with "\n".
QString tableText(const QTableWidget* table);
// No widget from `widget` up to `root` is hidden: shown once its page is, on screen or not.
bool visibleWithin(const QWidget* widget, const QWidget* root);
// A stored UTC time as local "yyyy-MM-dd HH:mm", or the text unchanged when it is not a time.
QString keptTimeText(const QString& utc);

}  // namespace thlm
