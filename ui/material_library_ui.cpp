/*
 * Builds the widgets and texts through which a page offers saved material entries. Entries become
 * picker items tagged with their id, and the index lookup finds an item again by that same tag, so
 * both must use the same role. The button row only forwards clicks to the callbacks it is given.
 * Dialogs go through replaceable functions, filled with the standard ones on construction.
 */
#include "ui/material_library_ui.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace thlm {

// The header spells the role as a plain number; this stops the build should it ever differ from
// Qt's own value.
static_assert(kMaterialLibraryIdRole == Qt::UserRole + 2);

MaterialLibraryUi::MaterialLibraryUi()
{
    dialogs.openFile = [](QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, caption, folder, filter);
    };
    dialogs.saveFile = [](QWidget* parent, const QString& caption, const QString& file, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, file, filter);
    };
    dialogs.messageBox = [](QMessageBox& box) { return box.exec(); };
    dialogs.itemDialog = [](QInputDialog& dialog) { return dialog.exec(); };
}

const std::vector<MaterialOrigin>& materialOriginChoices()
{
    static const std::vector<MaterialOrigin> choices{MaterialOrigin::Published, MaterialOrigin::MeasuredByUser,
                                                     MaterialOrigin::UserEstimate, MaterialOrigin::Unspecified};
    return choices;
}

void appendMaterialLibraryItems(QComboBox* combo, const std::vector<MaterialRecord>& library, MaterialKind kind,
                                const QString& oxidizer, const QString& fuel)
{
    if (!combo)
        return;
    bool first = true;
    for (const MaterialRecord& entry : library) {
        // Solid propellant kinds take the whole list; for other kinds both the oxidizer and the
        // fuel must match exactly, case included.
        if (!isSolidPropellantKind(kind) && (entry.oxidizer != oxidizer || entry.fuel != fuel))
            continue;
        // The separator waits for the first entry that qualifies, so a list with no match leaves
        // the combo untouched.
        if (first)
            combo->insertSeparator(combo->count());
        first = false;
        // Read after the separator, which counts as an item: in a combo of 3 items it takes index
        // 3 and the first entry index 4.
        const int index = combo->count();
        // The empty string is this item's Qt::UserRole data, so code reading that role gets no
        // built-in key and must look at the library id role.
        combo->addItem(QStringLiteral("Library: %1").arg(materialRecordName(entry)), QString());
        combo->setItemData(index, entry.id, kMaterialLibraryIdRole);
        combo->setItemData(index,
                           QStringLiteral("%1. %2").arg(materialOriginLabel(entry.origin),
                                                        QStringLiteral("Saved in your library; KVR has not checked it.")),
                           Qt::ToolTipRole);
    }
}

int materialLibraryItemIndex(const QComboBox* combo, const QString& id)
{
    // Items without the id role read back as an empty string, so an empty id would otherwise match
    // the first built-in item.
    if (!combo || id.isEmpty())
        return -1;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i, kMaterialLibraryIdRole).toString() == id)
            return i;
    return -1;
}

QString materialLibraryNoteText(MaterialOrigin origin)
{
    return QStringLiteral("From your library. Values: %1, as stated when it was saved. KVR has not checked them "
                          "against their sources. Edits change this project only; Save to library updates the entry.")
        .arg(materialOriginLabel(origin).toLower());
}

QWidget* buildMaterialLibraryButtonRow(const MaterialLibraryRowActions& actions, QPushButton*& saveButton,
                                       QPushButton*& removeButton)
{
    // Created without a parent: the caller must place it in a layout or give it one. The row in
    // turn owns the buttons.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto add = [&](const QString& text, const QString& toolTip, const std::function<void()>& action) {
        auto* button = new QPushButton(text);
        button->setToolTip(toolTip);
        // The callback is captured by copy, so it outlives the caller's actions struct; an empty
        // one makes the click do nothing.
        QObject::connect(button, &QPushButton::clicked, row, [action]() {
            if (action)
                action();
        });
        layout->addWidget(button);
        return button;
    };
    saveButton = add(QStringLiteral("Save to library"),
                     QStringLiteral("Keep this entry on this computer, to choose it in other projects."), actions.save);
    removeButton = add(QStringLiteral("Remove from library"),
                       QStringLiteral("Remove the library entry shown. Projects that use it keep their own copy."),
                       actions.remove);
    add(QStringLiteral("Import\u2026"), QStringLiteral("Add the entries of a material library file (.json) to your library."),
        actions.importFile);
    add(QStringLiteral("Export\u2026"),
        QStringLiteral("Write the entry shown, or your whole library, to a material library file (.json)."),
        actions.exportFile);
    layout->addStretch(1);
    return row;
}

} // namespace thlm
