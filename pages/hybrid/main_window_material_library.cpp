// The material library on the propellant pages: the window's copy of the library, which entry the
// page's value is, the picker entries, the note and the button row. The solid Propellant page and
// the hybrid Propellants page both call these with their kind.
#include "app/window/main_window.h"

#include "ui/material_library_ui.h"
#include "project/material_library_rules.h"

#include <QComboBox>
#include <QPushButton>

namespace thlm {

// Returns a reference to one of the window's two vectors, not a copy. Changing that vector, for
// example by reloading the libraries, can invalidate the reference and any entry reached through
// it.
const std::vector<MaterialRecord>& MainWindow::materialLibrary(MaterialKind kind) const
{
    return isSolidPropellantKind(kind) ? solidPropellantLibrary : regressionLawLibrary;
}

// Compares the project's current value with the library and gives an index into
// materialLibrary(kind), negative when no entry matches. A regression law is matched together with
// the project's oxidizer and fuel, so changing the pair can change the answer.
int MainWindow::materialLibraryMatch(MaterialKind kind) const
{
    if (isSolidPropellantKind(kind))
        return solidPropellantLibraryMatch(solidPropellantLibrary, project.solid.propellant);
    return regressionLawLibraryMatch(regressionLawLibrary, project.hybrid.oxidizer, project.hybrid.fuel,
                                     project.hybrid.regressionLaw);
}

void MainWindow::addMaterialLibraryItems(MaterialKind kind, QComboBox* combo)
{
    appendMaterialLibraryItems(combo, materialLibrary(kind), kind, project.hybrid.oxidizer, project.hybrid.fuel);
}

// A library index is not a picker row, so the entry found is looked up in the picker by its id.
// Gives -1 when the project's value matches no entry.
int MainWindow::materialLibraryComboIndex(MaterialKind kind, const QComboBox* combo) const
{
    const int match = materialLibraryMatch(kind);
    return match < 0 ? -1 : materialLibraryItemIndex(combo, materialLibrary(kind)[std::size_t(match)].id);
}

// Copies the chosen entry into the project and returns true. On false the project is untouched: no
// picker, an index out of range, a row without an id, or an id the library does not hold.
// Refreshing the page is left to the caller.
bool MainWindow::chooseMaterialLibraryItem(MaterialKind kind, const QComboBox* combo, int index)
{
    if (!combo || index < 0 || index >= combo->count())
        return false;
    const QString id = combo->itemData(index, kMaterialLibraryIdRole).toString();
    if (id.isEmpty())
        return false;
    for (const MaterialRecord& entry : materialLibrary(kind)) {
        if (entry.id != id)
            continue;
        // The project keeps its own copy; the pair stays, the listed laws are for it already.
        if (isSolidPropellantKind(kind))
            project.solid.propellant = entry.propellant;
        else
            project.hybrid.regressionLaw = entry.law;
        return true;
    }
    return false;
}

QString MainWindow::materialLibraryNote(MaterialKind kind) const
{
    const int match = materialLibraryMatch(kind);
    return match < 0 ? QString() : materialLibraryNoteText(materialLibrary(kind)[std::size_t(match)].origin);
}

QWidget* MainWindow::buildMaterialLibraryRow(MaterialKind kind)
{
    MaterialLibraryRowActions actions;
    // Each action copies kind, so the row keeps serving its own library after this method returns.
    // The actions also hold the window pointer, so they must not run after the window is gone.
    actions.save = [this, kind]() { saveToMaterialLibrary(kind); };
    actions.remove = [this, kind]() { removeFromMaterialLibrary(kind); };
    actions.importFile = [this, kind]() { importMaterialLibraryFile(kind); };
    actions.exportFile = [this, kind]() { exportMaterialLibraryFile(kind); };
    MaterialLibraryUi& ui = *materialLibraryUi;
    const bool solid = isSolidPropellantKind(kind);
    return buildMaterialLibraryButtonRow(actions, solid ? ui.solidLibrarySaveButton : ui.lawLibrarySaveButton,
                                         solid ? ui.solidLibraryRemoveButton : ui.lawLibraryRemoveButton);
}

void MainWindow::updateMaterialLibraryButtons(MaterialKind kind)
{
    const MaterialLibraryUi& ui = *materialLibraryUi;
    const bool solid = isSolidPropellantKind(kind);
    QPushButton* save = solid ? ui.solidLibrarySaveButton : ui.lawLibrarySaveButton;
    QPushButton* remove = solid ? ui.solidLibraryRemoveButton : ui.lawLibraryRemoveButton;
    // Without both buttons there is nothing to update, so the call does nothing.
    if (!save || !remove)
        return;
    const QString builtInId =
        solid ? project.solid.propellant.builtInId.trimmed() : project.hybrid.regressionLaw.builtInId.trimmed();
    // Save is for user-defined values only; materialRecordFromPage turns down a built-in one for
    // the same reason. Remove needs a matching entry, the test removeFromMaterialLibrary repeats
    // before it acts.
    save->setEnabled(builtInId.isEmpty());
    remove->setEnabled(materialLibraryMatch(kind) >= 0);
}

void MainWindow::applyMaterialPickerToUi(MaterialKind kind)
{
    if (isSolidPropellantKind(kind))
        applySolidPropellantToUi();
    else
        applyHybridPropellantToUi();
}

} // namespace thlm
