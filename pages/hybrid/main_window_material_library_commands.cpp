// The material library's four commands on the propellant pages: keep the page's entry in the
// library, remove the entry shown, add the entries of a library file, and write the entry shown
// or the whole library to a file. Refusals are message boxes titled by the outcome; successes go
// to the status line.
#include "app/window/main_window.h"

#include "ui/material_library_ui.h"
#include "pages/hybrid/material_library_texts.h"
#include "platform/atomic_file.h"
#include "project/hybrid_materials.h"
#include "project/material_import.h"
#include "project/material_library_file.h"
#include "project/material_library_rules.h"
#include "project/material_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

namespace thlm {

namespace {

// Only a count of 1 takes the singular, so zero reads "0 entries".
QString entriesWord(qsizetype count) { return count == 1 ? QStringLiteral("entry") : QStringLiteral("entries"); }

const QString kLibraryFilter = QStringLiteral("Material library (*.json)");

// A message box run through the window's seam; gives the button pressed.
int runLibraryBox(MainWindow& window, QMessageBox::Icon icon, const QString& title, const QString& text,
                         QMessageBox::StandardButtons buttons, const QString& details = QString())
{
    QMessageBox box(icon, title, text, buttons, &window);
    // Names come from files and other people's libraries: never read as markup.
    box.setTextFormat(Qt::PlainText);
    if (!details.isEmpty())
        box.setInformativeText(details);
    // The box lives on this stack frame, so the handler has to finish with it before returning.
    // Callers compare the result with QMessageBox::Yes where the answer matters.
    return window.materialLibraryUi->dialogs.messageBox(box);
}

// A non-editable choice among `items` run through the window's seam; empty when cancelled.
QString runLibraryChoice(MainWindow& window, const QString& title, const QString& label,
                                const QStringList& items, const QString& preselected)
{
    QInputDialog dialog(&window);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    // Set after the items, so that the text can select one of them in the non-editable list.
    dialog.setTextValue(preselected);
    if (window.materialLibraryUi->dialogs.itemDialog(dialog) != QDialog::Accepted)
        return QString();
    return dialog.textValue();
}

} // namespace

// Fills record from the page and returns true, or tells the user why not and returns false. Saving
// passes false for allowBuiltInCopy and is refused on a built-in entry; exporting passes true and
// gets a user copy of it. The record also receives the id and origin that the later steps rely on.
bool MainWindow::materialRecordFromPage(MaterialKind kind, MaterialRecord& record, bool allowBuiltInCopy)
{
    record = MaterialRecord();
    record.kind = kind;
    const bool solid = isSolidPropellantKind(kind);
    // The page's fields are read into the project first, so the copies taken below hold what the
    // user last typed.
    if (solid)
        readSolidFromUi();
    else
        readHybridFromUi();
    // Working copies: clearing a built-in id or swapping in full built-in values below must not
    // alter the project.
    SolidPropellant propellant = project.solid.propellant;
    RegressionLaw law = project.hybrid.regressionLaw;
    const QString builtInId = solid ? propellant.builtInId.trimmed() : law.builtInId.trimmed();
    if (!builtInId.isEmpty()) {
        const SolidPropellant* builtInPropellant = solid ? findBuiltInSolidPropellant(builtInId) : nullptr;
        const RegressionLaw* builtInLaw = solid ? nullptr : findBuiltInRegressionLaw(builtInId);
        // Even with copies allowed, an id that names no known built-in entry ends here, because
        // there are no full values to copy. One of the two pointers is therefore set beyond this
        // block.
        if (!allowBuiltInCopy || (!builtInPropellant && !builtInLaw)) {
            runLibraryBox(*this, QMessageBox::Information, QStringLiteral("Material library"),
                          solid ? QStringLiteral("Built-in entries are in every copy of the app. Choose User-defined to "
                                                 "edit a copy, then save that.")
                                : QStringLiteral("Built-in laws are in every copy of the app. Choose User-defined to edit "
                                                 "a copy, then save that."),
                          QMessageBox::Ok);
            return false;
        }
        // A built-in entry leaves the app as a user entry with its full values.
        if (builtInPropellant) {
            propellant = *builtInPropellant;
            propellant.builtInId.clear();
        } else {
            law = *builtInLaw;
            law.builtInId.clear();
        }
        record.origin = MaterialOrigin::Published;
    }
    if (solid) {
        record.propellant = propellant;
    } else {
        record.law = law;
        // A law is stored with its oxidizer and fuel, since the library match depends on the pair
        // as well as on the law.
        record.oxidizer = project.hybrid.oxidizer;
        record.fuel = project.hybrid.fuel;
    }
    // A user-defined value that matches an entry keeps that entry's id and origin, so saving it
    // again refers to the same entry. A copy of a built-in one skips the match and takes a new id.
    const int match = builtInId.isEmpty() ? materialLibraryMatch(kind) : -1;
    if (match >= 0) {
        const MaterialRecord& entry = materialLibrary(kind)[std::size_t(match)];
        record.id = entry.id;
        record.origin = entry.origin;
    } else {
        record.id = newMaterialId();
    }
    return true;
}

// Saves in a fixed order: build the record, settle a name clash, ask for the origin, check the
// values, then write. Cancelling or failing at any step returns before the library is reloaded,
// and the project keeps what materialRecordFromPage read into it.
void MainWindow::saveToMaterialLibrary(MaterialKind kind)
{
    MaterialRecord record;
    if (!materialRecordFromPage(kind, record, false))
        return;
    const std::vector<MaterialRecord>& library = materialLibrary(kind);
    const int clash = lastMaterialNameClash(library, record);
    // An entry with the record's own id is the one being saved again, so only a different entry
    // with that name needs the question.
    if (clash >= 0 && library[std::size_t(clash)].id != record.id) {
        const MaterialRecord& other = library[std::size_t(clash)];
        const int answer = runLibraryBox(*this, QMessageBox::Question, QStringLiteral("Save to library"),
                                         QStringLiteral("Your library has an entry named \"%1\". Replace it?")
                                             .arg(materialRecordName(other)),
                                         QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
        // Taking over the other entry's id makes the record stand for that entry instead of a
        // second one with the same name. Its origin comes along so that the next question starts
        // from it.
        record.id = other.id;
        record.origin = other.origin;
    }
    QStringList labels;
    for (MaterialOrigin origin : materialOriginChoices())
        labels << materialOriginLabel(origin);
    // The record's origin may not be among the choices offered; the first label is then
    // preselected, so the list must not be empty.
    const QString preselected = labels.contains(materialOriginLabel(record.origin)) ? materialOriginLabel(record.origin)
                                                                                     : labels.front();
    const QString chosen = runLibraryChoice(*this, QStringLiteral("Save to library"),
                                            QStringLiteral("Where do these values come from?"), labels, preselected);
    if (chosen.isEmpty())
        return;
    // Labels were added in the order of materialOriginChoices(), so the position of the chosen
    // label is also the position of its origin.
    const qsizetype at = labels.indexOf(chosen);
    record.origin = at >= 0 ? materialOriginChoices()[std::size_t(at)] : MaterialOrigin::Unspecified;
    QList<QString> problems;
    if (!checkMaterialRecord(record, QStringLiteral("entry"), problems)) {
        runLibraryBox(*this, QMessageBox::Warning, QStringLiteral("Not saved"),
                      QStringLiteral("Correct these first:\n\n") + listWithMore(problems), QMessageBox::Ok);
        return;
    }
    QString error;
    if (!saveMaterialRecord(repository, record, error)) {
        runLibraryBox(*this, QMessageBox::Warning, QStringLiteral("Not saved"),
                      QStringLiteral("The library could not be written: ") + error, QMessageBox::Ok);
        return;
    }
    // The window's vectors are reloaded after the write and before the picker is rebuilt from
    // them. The references library and other must not be used from here on.
    loadMaterialLibraries();
    applyMaterialPickerToUi(kind);
    setStatus(QStringLiteral("Saved \"%1\" to your library.").arg(materialRecordName(record)));
}

void MainWindow::removeFromMaterialLibrary(MaterialKind kind)
{
    const int match = materialLibraryMatch(kind);
    if (match < 0)
        return;
    // A copy, not a reference: the entry stays valid while the question is open and whatever
    // happens to the vector.
    const MaterialRecord entry = materialLibrary(kind)[std::size_t(match)];
    const QString name = materialRecordName(entry);
    const int answer =
        runLibraryBox(*this, QMessageBox::Question, QStringLiteral("Remove from library"),
                      QStringLiteral("Remove \"%1\" from your library? This project keeps its copy.").arg(name),
                      QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    QString error;
    if (!deleteMaterialRecord(repository, entry.id, error)) {
        runLibraryBox(*this, QMessageBox::Warning, QStringLiteral("Not removed"),
                      QStringLiteral("The library could not be written: ") + error, QMessageBox::Ok);
        return;
    }
    loadMaterialLibraries();
    applyMaterialPickerToUi(kind);
    setStatus(QStringLiteral("Removed \"%1\" from your library.").arg(name));
}

// Imports from a file the user picks. Both libraries take part whatever the kind; kind only
// decides which page is refreshed afterwards.
void MainWindow::importMaterialLibraryFile(MaterialKind kind)
{
    const QString path = materialLibraryUi->dialogs.openFile(this, QStringLiteral("Import material library"),
                                                             QDir::homePath(), kLibraryFilter);
    if (path.isEmpty())
        return;
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        runLibraryBox(*this, QMessageBox::Warning, QStringLiteral("Not imported"),
                      QStringLiteral("%1 could not be opened.").arg(name), QMessageBox::Ok);
        return;
    }
    // One byte past the limit is enough for the reader to refuse a larger file.
    const QByteArray bytes = file.read(kMaterialLibraryMaxBytes + 1);
    file.close();
    std::vector<MaterialRecord> records;
    QList<QString> problems;
    // A file the reader rejects is refused as a whole: the return comes before
    // importMaterialRecords, so no entry of it reaches the library.
    if (!readMaterialLibraryFile(bytes, records, problems)) {
        runLibraryBox(*this, QMessageBox::Warning, QStringLiteral("Not imported"),
                      QStringLiteral("%1 was not imported. Nothing was added.\n\n").arg(name) + listWithMore(problems),
                      QMessageBox::Ok);
        return;
    }
    const MaterialImportOutcome outcome =
        importMaterialRecords(repository, records, solidPropellantLibrary, regressionLawLibrary);
    // Reloaded without looking at the outcome, since some entries may have been added or replaced
    // while others were left out.
    loadMaterialLibraries();
    applyMaterialPickerToUi(kind);
    // With 2 added and 1 replaced the text begins "Added 2 entries, replaced 1 with the file's
    // version."
    QString text = QStringLiteral("Added %1 %2").arg(outcome.added).arg(entriesWord(outcome.added));
    if (outcome.replaced > 0)
        text += QStringLiteral(", replaced %1 with the file's version").arg(outcome.replaced);
    text += QStringLiteral(". Imported entries are user data: KVR has not checked them against their sources.");
    if (!outcome.leftOut.isEmpty())
        text += QStringLiteral("\n\nLeft out:\n") + listWithMore(outcome.leftOut);
    runLibraryBox(*this, QMessageBox::Information, QStringLiteral("Imported"), text, QMessageBox::Ok);
}

void MainWindow::exportMaterialLibraryFile(MaterialKind kind)
{
    MaterialRecord record;
    // Copies of built-in entries are allowed here, so an entry that cannot be saved to the library
    // can still be written to a file.
    if (!materialRecordFromPage(kind, record, true))
        return;
    std::vector<MaterialRecord> list{record};
    const std::size_t total = solidPropellantLibrary.size() + regressionLawLibrary.size();
    // With both libraries empty there is nothing to choose between, and the entry shown is written
    // without asking.
    if (total > 0) {
        const QString shown = QStringLiteral("The entry shown: %1").arg(materialRecordName(record));
        const QString whole = QStringLiteral("Your whole library: %1 %2").arg(total).arg(entriesWord(qsizetype(total)));
        const QString chosen =
            runLibraryChoice(*this, QStringLiteral("Export"), QStringLiteral("Write to the file:"), {shown, whole}, shown);
        if (chosen.isEmpty())
            return;
        // The answer comes back as text, so it is compared with the label built above. Any other
        // answer leaves the single entry in the list.
        if (chosen == whole) {
            list = solidPropellantLibrary;
            list.insert(list.end(), regressionLawLibrary.begin(), regressionLawLibrary.end());
        }
    }
    QList<QString> problems;
    QStringList names;
    for (const MaterialRecord& r : list) {
        // The result is not needed: problems gathers the findings for the whole list, each under
        // its record's name, and one finding stops the export before a path is asked for.
        checkMaterialRecord(r, materialRecordName(r), problems);
        names << materialRecordName(r);
    }
    if (!problems.isEmpty()) {
        runLibraryBox(*this, QMessageBox::Warning, QStringLiteral("Not exported"),
                      QStringLiteral("Correct these first:\n\n") + listWithMore(problems), QMessageBox::Ok);
        return;
    }
    // The names decide the proposal: one record lends its own name, several give the general one.
    const QString proposed = QDir::home().filePath(materialLibraryFileName(names));
    const QString path = materialLibraryUi->dialogs.saveFile(this, QStringLiteral("Export material library"), proposed,
                                                             kLibraryFilter);
    if (path.isEmpty())
        return;
    const QString name = QFileInfo(path).fileName();
    QString error;
    // Through a temporary file beside the target: a full disk fails here and the earlier file
    // stays as it was.
    if (!writeFileAtomically(path, materialLibraryFileBytes(list), error)) {
        runLibraryBox(*this, QMessageBox::Warning, QStringLiteral("Not exported"),
                      QStringLiteral("%1 could not be written.").arg(name), QMessageBox::Ok, error);
        return;
    }
    setStatus(QStringLiteral("Wrote %1 (%2 %3).").arg(name).arg(list.size()).arg(entriesWord(qsizetype(list.size()))));
}

} // namespace thlm
