#pragma once

class QListWidget;
class QTabWidget;

namespace thlm {

// A page of sections: a sidebar list whose row n names page n of a tab widget with its bar hidden.
// Choosing a row shows its section, and the section in front selects its row, whatever moved it,
// so the list never shows one section while another is in front, nor none.
void linkSectionList(QListWidget* list, QTabWidget* sections);

// Shows or hides section `index`: its row and its page together, so that neither the list, nor
// Ctrl+Tab inside the page, nor a call by index reaches a hidden one. A hidden section in front
// gives way to a shown one.
void setSectionShown(QListWidget* list, QTabWidget* sections, int index, bool shown);

} // namespace thlm
