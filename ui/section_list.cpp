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
    list->setCurrentRow(sections->currentIndex());
}

void setSectionShown(QListWidget* list, QTabWidget* sections, int index, bool shown)
{
    if (list && index >= 0 && index < list->count())
        list->item(index)->setHidden(!shown);
    setTabShown(sections, index, shown);
}

} // namespace thlm
