/*
 * Turns grain segments into rows of a QTableWidget and back, with the table itself holding the
 * data in between. Sizes, count and burning faces live in the visible cells, while the port's kind
 * and shape travel as item data on the Port cell, so the writer and the reader must agree on
 * columns and roles. Lengths are metres in a segment and display units in a cell. Writing needs
 * the row to exist already; reading gives one segment per row in row order, which lets the marking
 * step pair segments with rows by index.
 */
#include "pages/solid/grain_table.h"

#include "ui/page_building.h"
#include "pages/solid/solid_field_values.h"
#include "pages/solid/solid_input_texts.h"
#include "project/units.h"

#include <QBrush>
#include <QColor>
#include <QPointF>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVariant>

#include <algorithm>

namespace thlm {

namespace {

// Roles of the Port cell's hidden data, numbered from Qt::UserRole so they stay clear of Qt's own
// roles. The cell's text is a label made from the same segment; a row is read back from these
// values, not by parsing the text.
constexpr int kKindRole = Qt::UserRole;
constexpr int kPointsRole = Qt::UserRole + 1;
constexpr int kTipRole = Qt::UserRole + 2;
constexpr int kFinRole = Qt::UserRole + 3;
constexpr int kOffsetRole = Qt::UserRole + 4;
constexpr int kSlotsRole = Qt::UserRole + 5;
constexpr int kOutlineRole = Qt::UserRole + 6;

// A freshly inserted row has no items, so one is made on first use. The table owns it from setItem
// on, and a row written again reuses its items.
QTableWidgetItem* itemAt(QTableWidget* table, int row, int column)
{
    QTableWidgetItem* item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        table->setItem(row, column, item);
    }
    return item;
}

void writeLength(QTableWidget* table, int row, int column, double metres)
{
    itemAt(table, row, column)->setText(numberCellText(solidDisplayValue(metres, QStringLiteral("length"))));
}

void writeFlag(QTableWidget* table, int row, int column, bool on)
{
    QTableWidgetItem* item = itemAt(table, row, column);
    // Without Qt::ItemIsEditable the cell takes a tick but no typed text.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

bool readFlag(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    // A cell without an item reads as not burning, although defaultGrainSegment has every face
    // burning.
    return item && item->checkState() == Qt::Checked;
}

} // namespace

SolidGrainSegment defaultGrainSegment()
{
    SolidGrainSegment s;
    s.count = 1;
    s.coreBurning = s.forwardEndBurning = s.aftEndBurning = true;
    s.port = SolidPortKind::Circular;
    return s;
}

QStringList solidGrainHeaders()
{
    const QString u = engineeringUnitSystemStorage() == EngineeringUnitSystem::Si ? QStringLiteral("mm")
                                                                                 : QStringLiteral("in");
    // The order must follow SolidGrainColumn, because the labels are put on the columns by
    // position.
    return {QStringLiteral("Port"),         QStringLiteral("Outer dia. (%1)").arg(u),
            QStringLiteral("Core dia. (%1)").arg(u), QStringLiteral("Length (%1)").arg(u),
            QStringLiteral("Count"),        QStringLiteral("Core burns"),
            QStringLiteral("Fwd end burns"), QStringLiteral("Aft end burns")};
}

QString solidPortCellText(const SolidGrainSegment& s)
{
    switch (s.port) {
    case SolidPortKind::Circular:
        // A grain without a bore has no kind of its own: it is a circular port with a core
        // diameter of 0.
        return s.coreDiameterM > 0.0 ? QStringLiteral("Circular") : QStringLiteral("None");
    case SolidPortKind::Star:
        return QStringLiteral("Star, %1 points").arg(s.portPoints);
    case SolidPortKind::Finocyl:
        // Slots cut through share the Finocyl kind and differ by slotsThrough: 1 point gives
        // "C-slot", 3 give "3 slots". Without the flag, 6 points give "Finocyl, 6 fins".
        if (s.slotsThrough)
            return s.portPoints == 1 ? QStringLiteral("C-slot") : QStringLiteral("%1 slots").arg(s.portPoints);
        return QStringLiteral("Finocyl, %1 fin%2").arg(s.portPoints).arg(s.portPoints == 1 ? QString() : QStringLiteral("s"));
    case SolidPortKind::Moon:
        return QStringLiteral("Moon");
    case SolidPortKind::Custom:
        return QStringLiteral("Custom, %1 points").arg(s.portPolygonM.size());
    }
    return QString();
}

qint32 solidGrainCount(const QString& text)
{
    bool ok = false;
    // Parsed as 64 bits so that the range is checked before narrowing to qint32. " 12 " gives 12,
    // while "", "2.5", "0" and "1000001" give 0.
    const qlonglong n = text.trimmed().toLongLong(&ok, 10);
    return ok && n >= 1 && n <= 1000000 ? qint32(n) : 0;
}

void writeSolidGrainRow(QTableWidget* table, int row, const SolidGrainSegment& s)
{
    if (!table || row < 0 || row >= table->rowCount())
        return;
    QTableWidgetItem* port = itemAt(table, row, GrainPortColumn);
    // Not editable in place: typed text would change the label but not the data roles that are
    // read back.
    port->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    port->setText(solidPortCellText(s));
    port->setToolTip(QStringLiteral("Edit the port in the Port card below."));
    port->setData(kKindRole, int(s.port));
    port->setData(kPointsRole, int(s.portPoints));
    port->setData(kTipRole, s.portTipDiameterM);
    port->setData(kFinRole, s.finWidthM);
    port->setData(kOffsetRole, s.coreOffsetM);
    port->setData(kSlotsRole, s.slotsThrough);
    QVariantList outline;
    outline.reserve(s.portPolygonM.size());
    for (const QPointF& p : s.portPolygonM)
        outline.append(p);
    port->setData(kOutlineRole, outline);
    writeLength(table, row, GrainOuterColumn, s.outerDiameterM);
    writeLength(table, row, GrainCoreColumn, s.coreDiameterM);
    writeLength(table, row, GrainLengthColumn, s.lengthM);
    itemAt(table, row, GrainCountColumn)->setText(QString::number(s.count));
    writeFlag(table, row, GrainCoreBurnsColumn, s.coreBurning);
    writeFlag(table, row, GrainForwardBurnsColumn, s.forwardEndBurning);
    writeFlag(table, row, GrainAftBurnsColumn, s.aftEndBurning);
}

std::vector<SolidGrainSegment> readSolidGrainTable(const QTableWidget* table)
{
    std::vector<SolidGrainSegment> segments;
    if (!table)
        return segments;
    const QString length = QStringLiteral("length");
    for (int row = 0; row < table->rowCount(); ++row) {
        // The defaults survive only in the port fields, when the row has no Port item. Sizes,
        // count and flags are always overwritten, so a missing count cell gives 0, not the default
        // 1.
        SolidGrainSegment s = defaultGrainSegment();
        s.outerDiameterM = solidTableCellNumber(table, row, GrainOuterColumn, length);
        s.coreDiameterM = solidTableCellNumber(table, row, GrainCoreColumn, length);
        s.lengthM = solidTableCellNumber(table, row, GrainLengthColumn, length);
        const QTableWidgetItem* count = table->item(row, GrainCountColumn);
        s.count = count ? solidGrainCount(count->text()) : 0;
        s.coreBurning = readFlag(table, row, GrainCoreBurnsColumn);
        s.forwardEndBurning = readFlag(table, row, GrainForwardBurnsColumn);
        s.aftEndBurning = readFlag(table, row, GrainAftBurnsColumn);
        if (const QTableWidgetItem* port = table->item(row, GrainPortColumn)) {
            // Missing data converts to 0 and a stray 9 becomes 4, so the cast stays within the
            // five kinds.
            s.port = SolidPortKind(std::clamp(port->data(kKindRole).toInt(), 0, 4));
            s.portPolygonM.clear();
            for (const QVariant& p : port->data(kOutlineRole).toList())
                s.portPolygonM.append(p.toPointF());
            s.portPoints = port->data(kPointsRole).toInt();
            s.portTipDiameterM = port->data(kTipRole).toDouble();
            s.finWidthM = port->data(kFinRole).toDouble();
            s.coreOffsetM = port->data(kOffsetRole).toDouble();
            s.slotsThrough = port->data(kSlotsRole).toBool();
        }
        segments.push_back(s);
    }
    return segments;
}

QStringList markSolidGrainRows(QTableWidget* table, const std::vector<SolidGrainSegment>& segments)
{
    QStringList all;
    if (!table)
        return all;
    // Marking changes items: the table's own edit reaction must not run for it.
    const QSignalBlocker quiet(table);
    // Segment i belongs to row i, so the segments should come from this same table, unsorted and
    // unfiltered. If the two differ in length, the loop ends with the shorter.
    for (int row = 0; row < table->rowCount() && size_t(row) < segments.size(); ++row) {
        const QStringList problems = solidGrainRowProblems(segments[size_t(row)], row);
        all += problems;
        for (int column : {GrainOuterColumn, GrainCoreColumn, GrainLengthColumn, GrainCountColumn}) {
            QTableWidgetItem* item = itemAt(table, row, column);
            // An empty brush gives the cell its normal background again, and joining no problems
            // gives an empty tool tip, so a corrected row loses both marks.
            item->setBackground(problems.isEmpty() ? QBrush() : QBrush(QColor(0xf8, 0xd7, 0xd3)));
            item->setToolTip(problems.join(QLatin1Char('\n')));
        }
    }
    return all;
}

} // namespace thlm
