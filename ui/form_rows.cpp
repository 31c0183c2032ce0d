#include "ui/form_rows.h"

#include <QFormLayout>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace thlm {

void uiSetFormRowsVisible(QFormLayout* form, const QList<QPair<QWidget*, bool>>& rows)
{
    if (!form)
        return;
    const int count = form->rowCount();
    std::vector<char> wanted(std::size_t(std::max(count, 0)));
    for (int r = 0; r < count; ++r)
        wanted[std::size_t(r)] = form->isRowVisible(r);
    bool change = false;
    for (const auto& [widget, visible] : rows) {
        int row = -1;
        QFormLayout::ItemRole role = QFormLayout::FieldRole;
        if (widget)
            form->getWidgetPosition(widget, &row, &role);
        if (row < 0 || row >= count)
            continue;
        change = change || bool(wanted[std::size_t(row)]) != visible;
        wanted[std::size_t(row)] = visible;
    }
    if (!change)
        return;
    // QFormLayout (Qt 6.4) remembers each row's place from the last pass in which the row was shown and
    // still writes a hidden row's empty size there. Once rows above have been shown since, that place
    // belongs to another shown row, whose height then drops to nothing under height-for-width (wrapped
    // labels): the rows are drawn over one another. On screen every shown widget lays its page out at
    // once, which mostly hides this; off screen nothing runs between the changes. One pass with every
    // row shown gives each row its place in full order, where a hidden row's place can only belong to
    // a row after it, whose own size is written later in the same pass.
    for (int r = 0; r < count; ++r)
        if (!form->isRowVisible(r))
            form->setRowVisible(r, true);
    (void)form->minimumSize();
    if (form->hasHeightForWidth())
        (void)form->heightForWidth(std::max(1, form->geometry().width()));
    for (int r = 0; r < count; ++r)
        form->setRowVisible(r, bool(wanted[std::size_t(r)]));
}

void uiSetFormRowVisible(QFormLayout* form, QWidget* widget, bool visible)
{
    uiSetFormRowsVisible(form, {{widget, visible}});
}

} // namespace thlm
