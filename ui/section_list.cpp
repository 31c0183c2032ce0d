#include "ui/section_list.h"

#include "ui/shown_tabs.h"

#include <QListWidget>
#include <QTabWidget>

namespace thlm {

void linkSectionList(QListWidget* list, QTabWidget* sections)
{
    if (!list || !sections)
        return;
    keepCurrentTabShown(sections);
    QObject::connect(list, &QListWidget::currentRowChanged, sections, [list, sections](int row) {
        if (tabIsShown(sections, row))
            sections->setCurrentIndex(row);
        else
            list->setCurrentRow(sections->currentIndex());  // a hidden row, or none: back to the section in front
    });
    // The index the tabs hold now, not the one signalled: a move onto a hidden section is turned
    // back inside that signal, and the row must follow where it ended.
    QObject::connect(sections, &QTabWidget::currentChanged, list, [list, sections]() {
        const int shown = sections->currentIndex();
        if (list->currentRow() != shown)
            list->setCurrentRow(shown);
    });
    // Qt's End and Home reach hidden rows, and after the move signalled they select by the place
    // of the row they moved to: turned back from a hidden row, that selects another row, or none.
    // The current row, the section in front's, is the one selected, whatever selected last.
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [list]() {
        const int row = list->currentRow();
        const QList<QListWidgetItem*> selected = list->selectedItems();
        if (row >= 0 && !(selected.size() == 1 && list->row(selected.first()) == row))
            list->setCurrentRow(row);
    });
    list->setCurrentRow(sections->currentIndex());
}

void setSectionShown(QListWidget* list, QTabWidget* sections, int index, bool shown)
{
    if (list && index >= 0 && index < list->count())
        list->item(index)->setHidden(!shown);
    setTabShown(sections, index, shown);
}

} // namespace thlm
