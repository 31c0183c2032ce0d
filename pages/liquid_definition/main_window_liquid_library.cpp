// The Library page: the custom propellant table, adding and deleting entries through the
// repository. Its widgets are not watched: the library is not part of the project.
#include "app/window/main_window.h"

#include "ui/choice_buttons.h"
#include "ui/page_building.h"
#include "pages/liquid_definition/library_page.h"
#include "pages/liquid_definition/liquid_definition_pages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace thlm {

// Manages the custom propellants kept in the repository and shows them in a table. Building the
// page connects the two buttons and does a first load. Adding and deleting both change the
// repository first and, only if that succeeds, reload the list and the table from it. The loaded
// list, storedCustomPropellants, is shared with the Propellants page, which uses it for its deck
// search and reference text.
QWidget* MainWindow::buildCustomPropellantTab()
{
    LiquidDefinitionPages& p = *liquidDefinition;
    QWidget* page = buildLibraryPage(p, this);
    connect(p.addCustomButton, &QPushButton::clicked, this, [this]() { addCustomPropellant(); });
    connect(p.deleteCustomButton, &QPushButton::clicked, this, [this]() { deleteSelectedCustomPropellant(); });
    loadAndShowCustomPropellants();
    return wrapInScrollArea(page);
}

void MainWindow::loadAndShowCustomPropellants()
{
    LiquidDefinitionPages& p = *liquidDefinition;
    if (!p.customPropellantTable)
        return;
    // Entries with a negative id are set aside, because a load from the repository may replace the
    // whole list. With ids 4, 7 and -1, only the last is kept here and put back at the end
    // afterwards.
    std::vector<CustomPropellant> unstored;
    for (const CustomPropellant& entry : storedCustomPropellants)
        if (entry.id < 0)
            unstored.push_back(entry);
    QString error;
    // The set-aside entries are added only after a successful load; after a failed one they could
    // still be in the list and would appear twice.
    if (repository.loadCustomPropellants(storedCustomPropellants, error))
        storedCustomPropellants.insert(storedCustomPropellants.end(), unstored.begin(), unstored.end());
    fillCustomPropellantTable(p.customPropellantTable, storedCustomPropellants);
}

void MainWindow::addCustomPropellant()
{
    LiquidDefinitionPages& p = *liquidDefinition;
    const CustomPropellantEntry entry =
        readCustomPropellantForm({p.customNameEdit->text(), p.customDensityEdit->text(), p.customViscosityEdit->text(),
                                  p.customReferenceEdit->text(), p.customNotesEdit->text(),
                                  checkedChoice(p.customTypeButtons, "typeKey").toString()});
    // A refused form returns before anything is cleared, so the typed text stays for correction.
    if (!entry.ok) {
        setStatus(entry.message);
        return;
    }
    CustomPropellant propellant = entry.propellant;
    QString error;
    if (!repository.saveCustomPropellant(propellant, error)) {
        setStatus(QStringLiteral("Could not save custom propellant: ") + error);
        return;
    }
    // Cleared only once the save has succeeded. The type choice is not reset, which suits several
    // entries of one type in a row.
    for (QLineEdit* edit :
         {p.customNameEdit, p.customDensityEdit, p.customViscosityEdit, p.customReferenceEdit, p.customNotesEdit})
        edit->clear();
    loadAndShowCustomPropellants();
    setStatus(QStringLiteral("Custom propellant '%1' added to library.").arg(propellant.name));
    if (headerStatusLabel)
        headerStatusLabel->setText(QStringLiteral("Added custom propellant at ") + clockStamp());
}

void MainWindow::deleteSelectedCustomPropellant()
{
    QTableWidget* table = liquidDefinition->customPropellantTable;
    // The selection is tested apart from the current row, since a Qt table can have a current cell
    // with nothing selected.
    if (table->selectedItems().isEmpty()) {
        setStatus(QStringLiteral("Select a propellant row to delete."));
        return;
    }
    const int row = table->currentRow();
    if (row < 0 || !table->item(row, 0))
        return;
    // The repository id travels in the user data of the row's first cell, so deletion does not
    // depend on names being unique or on the row order.
    const int id = table->item(row, 0)->data(Qt::UserRole).toInt();
    // The name is copied before the reload, which refills the table and may destroy the item.
    const QString name = table->item(row, 0)->text();
    QString error;
    if (!repository.deleteCustomPropellant(id, error)) {
        setStatus(QStringLiteral("Could not delete custom propellant: ") + error);
        return;
    }
    loadAndShowCustomPropellants();
    setStatus(QStringLiteral("Custom propellant '%1' removed from library.").arg(name));
    if (headerStatusLabel)
        headerStatusLabel->setText(QStringLiteral("Removed custom propellant at ") + clockStamp());
}

} // namespace thlm
