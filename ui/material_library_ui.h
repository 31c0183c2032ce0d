#pragma once

// The material library's side of the propellant pages: the buttons of the library row of each
// page, the picker items that stand for library entries, and the seams through which the library
// commands ask the user, so tests can answer.

#include "project/material_record.h"

#include <QString>

#include <functional>
#include <vector>

class QComboBox;
class QInputDialog;
class QMessageBox;
class QPushButton;
class QWidget;

namespace thlm {

// Picker items of library entries carry the entry id under this role; built-in items keep
// Qt::UserRole for their own key.
inline constexpr int kMaterialLibraryIdRole = 0x0100 + 2;  // Qt::UserRole + 2

// How the library commands ask the user. Each defaults to the standard dialog; a test replaces it.
struct MaterialLibraryDialogs {
    // (parent, caption, folder or suggested file, filter) -> the chosen path, empty when cancelled.
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)> openFile;
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)> saveFile;
    // Runs a message box modally and gives the button pressed (a QMessageBox::StandardButton).
    std::function<int(QMessageBox&)> messageBox;
    // Runs an item choice modally and gives its result code (QDialog::Accepted or Rejected).
    std::function<int(QInputDialog&)> itemDialog;
};

struct MaterialLibraryUi {
    MaterialLibraryUi();

    MaterialLibraryDialogs dialogs;
    // "Save to library" and "Remove from library" of each page's row; null until the row is built.
    QPushButton* solidLibrarySaveButton = nullptr;
    QPushButton* solidLibraryRemoveButton = nullptr;
    QPushButton* lawLibrarySaveButton = nullptr;
    QPushButton* lawLibraryRemoveButton = nullptr;
};

// The fixed order in which the save command offers the origins.
const std::vector<MaterialOrigin>& materialOriginChoices();

// Appends a separator and one "Library: %1" item per entry (for laws only the entries of this
// oxidizer and fuel); nothing at all when no entry qualifies.
void appendMaterialLibraryItems(QComboBox* combo, const std::vector<MaterialRecord>& library, MaterialKind kind,
                                const QString& oxidizer, const QString& fuel);

// The first picker item that carries the id under kMaterialLibraryIdRole; -1 for none.
int materialLibraryItemIndex(const QComboBox* combo, const QString& id);

// The note under the picker for an entry of that origin.
QString materialLibraryNoteText(MaterialOrigin origin);

// The row's four buttons and a stretch; the callbacks run on the buttons' clicks.
struct MaterialLibraryRowActions {
    std::function<void()> save;
    std::function<void()> remove;
    std::function<void()> importFile;
    std::function<void()> exportFile;
};
QWidget* buildMaterialLibraryButtonRow(const MaterialLibraryRowActions& actions, QPushButton*& saveButton,
                                       QPushButton*& removeButton);

} // namespace thlm
