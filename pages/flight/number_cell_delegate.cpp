#include "pages/flight/number_cell_delegate.h"

#include <QDoubleValidator>
#include <QLineEdit>
#include <QLocale>

namespace thlm {

NumberCellDelegate::NumberCellDelegate(QObject* parent, QSet<int> textColumns)
    : QStyledItemDelegate(parent), textColumns_(std::move(textColumns))
{
}

NumberCellDelegate::~NumberCellDelegate() = default;

QWidget* NumberCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && !textColumns_.contains(index.column())) {
        auto* validator = new QDoubleValidator(edit);
        validator->setNotation(QDoubleValidator::ScientificNotation);
        validator->setLocale(QLocale::c());
        edit->setValidator(validator);
    }
    return editor;
}

} // namespace thlm
