#pragma once

// The editor of the numeric cells of the Flight tab's tables: a line edit that takes C-locale
// numbers (a point, an exponent, no range) in every column but the text columns, whatever the
// system locale.

#include <QSet>
#include <QStyledItemDelegate>

namespace thlm {

class NumberCellDelegate : public QStyledItemDelegate {
public:
    NumberCellDelegate(QObject* parent, QSet<int> textColumns);
    ~NumberCellDelegate() override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QSet<int> textColumns_;
};

} // namespace thlm
