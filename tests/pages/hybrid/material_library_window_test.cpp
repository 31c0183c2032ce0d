#include "hybrid_window.h"

#include "pages/solid/solid_pages.h"
#include "project/hybrid_materials.h"
#include "project/material_library_file.h"
#include "project/material_store.h"
#include "project/solid_inputs.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <csignal>
#include <deque>
#include <sys/resource.h>

namespace thlm::test {
namespace {

// A user's own law with numbers of all the ten digits the page shows, so that what the page shows
// is the law itself.
RegressionLaw userLaw(const QString& name, double a = 0.123456789)
{
    RegressionLaw law;
    law.name = name;
    law.coefficient = a;
    law.exponent = 0.5123456789;
    law.basis = RegressionLawBasis::MmSGCm2S;
    law.minOxidizerFluxKgM2S = 40.12345678;
    law.maxOxidizerFluxKgM2S = 400.9876543;
    law.source = QStringLiteral("Static firings, spring campaign");
    return law;
}

MaterialRecord lawRecord(const QString& id, const QString& name, const QString& fuel = QStringLiteral("HTPB"),
                         double a = 0.123456789)
{
    MaterialRecord r;
    r.id = id;
    r.kind = MaterialKind::RegressionLaw;
    r.origin = MaterialOrigin::MeasuredByUser;
    r.oxidizer = QStringLiteral("N2O");
    r.fuel = fuel;
    r.law = userLaw(name, a);
    return r;
}

// KNSB with published values (Nakka): density, gamma, c* and one burn-rate range.
SolidPropellant userPropellant(const QString& name)
{
    SolidPropellant p;
    p.name = name;
    p.densityKgM3 = 1841.0;
    p.densitySource = QStringLiteral("Nakka, ideal density");
    p.gamma = 1.137;
    p.gammaSource = QStringLiteral("Nakka, two-phase flow");
    p.cStarMS = 908.3;
    p.cStarSource = QStringLiteral("Nakka, characteristic velocity");
    p.burnRateRanges = {{103000.0, 807000.0, 10.71, BurnRateCoefficientBasis::MmSMpa, 0.625,
                         QStringLiteral("Nakka, KNSB burn rate")}};
    return p;
}

MaterialRecord propellantRecord(const QString& id, const QString& name)
{
    MaterialRecord r;
    r.id = id;
    r.kind = MaterialKind::SolidPropellant;
    r.origin = MaterialOrigin::Published;
    r.propellant = userPropellant(name);
    return r;
}

// The stored entries of a kind as a second repository on the same file sees them.
std::vector<MaterialRecord> stored(const QString& path, MaterialKind kind)
{
    Repository second(path);
    QString error;
    EXPECT_TRUE(second.initialize(error)) << error.toStdString();
    std::vector<MaterialRecord> records;
    QList<QString> notes;
    EXPECT_TRUE(loadMaterialLibrary(second, kind, records, notes));
    EXPECT_TRUE(notes.isEmpty());
    return records;
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class MaterialLibraryWindow : public HybridWindow {
protected:
    void SetUp() override
    {
        HybridWindow::SetUp();
        seat(*window);
    }
    // Answers the window's boxes, choices and file dialogs from this fixture.
    void seat(MainWindow& w)
    {
        MaterialLibraryDialogs& d = w.materialLibraryUi->dialogs;
        d.messageBox = [this](QMessageBox& box) {
            boxes << box.windowTitle() + QStringLiteral(": ") + box.text();
            // Entry names from files are shown as they are, never as markup.
            EXPECT_EQ(box.textFormat(), Qt::PlainText);
            if (box.standardButtons() & QMessageBox::Yes) {
                const int answer = answers.empty() ? int(QMessageBox::Yes) : answers.front();
                if (!answers.empty())
                    answers.pop_front();
                return answer;
            }
            return int(QMessageBox::Ok);
        };
        d.itemDialog = [this](QInputDialog& dialog) {
            choices << dialog.windowTitle() + QStringLiteral(": ") + dialog.labelText() + QStringLiteral(" [") +
                           dialog.comboBoxItems().join(QStringLiteral(" | ")) + QStringLiteral("] ") + dialog.textValue();
            if (cancelChoice)
                return int(QDialog::Rejected);
            if (!choice.isEmpty())
                dialog.setTextValue(choice);
            return int(QDialog::Accepted);
        };
        d.openFile = [this](QWidget*, const QString& caption, const QString&, const QString&) {
            asked << caption;
            return answerFile;
        };
        d.saveFile = [this](QWidget*, const QString& caption, const QString& suggested, const QString&) {
            asked << caption;
            suggestedFile = suggested;
            return answerFile;
        };
    }
    QString databasePath() const { return folder.filePath(QStringLiteral("hybrid.sqlite3")); }
    QString path(const QString& name) const { return folder.filePath(name); }
    QComboBox* lawCombo() { return pages().hybridLawCombo; }
    QStringList lawItems()
    {
        QStringList texts;
        for (int i = 0; i < lawCombo()->count(); ++i)
            texts << lawCombo()->itemText(i);
        return texts;
    }
    void showLaw(const RegressionLaw& law, const QString& fuel = QStringLiteral("HTPB"))
    {
        ProjectData p = example();
        p.hybrid.fuel = fuel;
        p.hybrid.regressionLaw = law;
        show(p);
    }
    void store(const MaterialRecord& record)
    {
        QString error;
        ASSERT_TRUE(saveMaterialRecord(window->repository, record, error)) << error.toStdString();
        window->loadMaterialLibraries();
        window->applyProjectToUi();
    }
    void clearAsked()
    {
        boxes.clear();
        choices.clear();
        asked.clear();
    }

    QStringList boxes;
    QStringList choices;
    QStringList asked;
    std::deque<int> answers;
    QString choice;
    bool cancelChoice = false;
    QString answerFile;
    QString suggestedFile;
};

TEST_F(MaterialLibraryWindow, ABuiltInLawIsNoEntryAndCannotBeSaved)
{
    EXPECT_EQ(window->materialLibraryMatch(MaterialKind::RegressionLaw), -1);
    EXPECT_FALSE(window->materialLibraryUi->lawLibrarySaveButton->isEnabled());
    EXPECT_FALSE(window->materialLibraryUi->lawLibraryRemoveButton->isEnabled());
    window->saveToMaterialLibrary(MaterialKind::RegressionLaw);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Material library: Built-in laws are in every copy of the app. Choose "
                                                "User-defined to edit a copy, then save that.")});
    EXPECT_TRUE(stored(databasePath(), MaterialKind::RegressionLaw).empty());
}

TEST_F(MaterialLibraryWindow, ASavedLawIsStoredExactlyAndChosenInAFreshWindow)
{
    const RegressionLaw law = userLaw(QStringLiteral("My N2O fit"));
    showLaw(law);
    EXPECT_TRUE(window->materialLibraryUi->lawLibrarySaveButton->isEnabled());
    EXPECT_FALSE(window->materialLibraryUi->lawLibraryRemoveButton->isEnabled());
    choice = QStringLiteral("Measured by the user");
    window->saveToMaterialLibrary(MaterialKind::RegressionLaw);
    // A new entry's origin starts at "Not stated".
    ASSERT_EQ(choices.size(), 1);
    EXPECT_EQ(choices[0], QStringLiteral("Save to library: Where do these values come from? [Published | Measured by the "
                                         "user | User estimate | Not stated] Not stated"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Saved \"My N2O fit\" to your library."));
    const std::vector<MaterialRecord> rows = stored(databasePath(), MaterialKind::RegressionLaw);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(regressionLawJson(rows[0].law), regressionLawJson(law));
    EXPECT_EQ(rows[0].origin, MaterialOrigin::MeasuredByUser);
    EXPECT_EQ(rows[0].oxidizer, QStringLiteral("N2O"));
    EXPECT_EQ(rows[0].fuel, QStringLiteral("HTPB"));
    // The page now shows the entry.
    EXPECT_EQ(lawCombo()->currentText(), QStringLiteral("Library: My N2O fit"));
    EXPECT_TRUE(window->materialLibraryUi->lawLibraryRemoveButton->isEnabled());
    EXPECT_EQ(pages().hybridLawNoteLabel->text(),
              QStringLiteral("From your library. Values: measured by the user, as stated when it was saved. KVR has not "
                             "checked them against their sources. Edits change this project only; Save to library "
                             "updates the entry."));
    EXPECT_EQ(lawCombo()->itemData(lawCombo()->currentIndex(), Qt::ToolTipRole).toString(),
              QStringLiteral("Measured by the user. Saved in your library; KVR has not checked it."));
    // A read of the page, as a Solve does, keeps it matched.
    window->readProjectFromUi();
    EXPECT_EQ(window->materialLibraryMatch(MaterialKind::RegressionLaw), 0);

    // Another project in a new window picks the entry from the library.
    window->projectModified = false;
    window.reset();
    window = std::make_unique<MainWindow>(databasePath());
    seat(*window);
    showLaw(*findBuiltInRegressionLaw(QStringLiteral("HTPB-N2O-REZAEI")));
    const int index = lawCombo()->findText(QStringLiteral("Library: My N2O fit"));
    ASSERT_GE(index, 0);
    lawCombo()->setCurrentIndex(index);
    emit lawCombo()->activated(index);
    EXPECT_EQ(regressionLawJson(window->project.hybrid.regressionLaw), regressionLawJson(law));
    EXPECT_TRUE(window->projectModified);
    EXPECT_EQ(regressionLawJson(readBack().hybrid.regressionLaw), regressionLawJson(law));
}

TEST_F(MaterialLibraryWindow, OnlyThePairsLawsAreListedAndTheFirstEqualOneIsMatched)
{
    store(lawRecord(QStringLiteral("b-entry"), QStringLiteral("B law")));
    store(lawRecord(QStringLiteral("a-entry"), QStringLiteral("A law")));
    store(lawRecord(QStringLiteral("pmma"), QStringLiteral("PMMA law"), QStringLiteral("PMMA")));
    showLaw(userLaw(QStringLiteral("other name")));
    // Equal values under other names: the first by name is the match. A separator comes first.
    EXPECT_TRUE(lawItems().contains(QStringLiteral("Library: A law")));
    EXPECT_FALSE(lawItems().contains(QStringLiteral("Library: PMMA law")));
    showLaw(userLaw(QStringLiteral("A law")));
    EXPECT_EQ(lawCombo()->currentText(), QStringLiteral("Library: A law"));
    const int first = lawItems().indexOf(QStringLiteral("Library: A law"));
    EXPECT_TRUE(lawCombo()->itemText(first - 1).isEmpty());  // the separator
    // After a fuel change the other pair's entries are offered.
    const int pmma = pages().hybridFuelCombo->findData(QStringLiteral("PMMA"));
    pages().hybridFuelCombo->setCurrentIndex(pmma);
    emit pages().hybridFuelCombo->activated(pmma);
    // The library law was for the old pair, so it gave way (this pair has no built-in law).
    EXPECT_EQ(regressionLawJson(window->project.hybrid.regressionLaw), regressionLawJson(RegressionLaw()));
    EXPECT_TRUE(lawItems().contains(QStringLiteral("Library: PMMA law")));
    EXPECT_FALSE(lawItems().contains(QStringLiteral("Library: A law")));
    // An edit after choosing makes it the user's own law again; the entry is unchanged.
    showLaw(userLaw(QStringLiteral("A law")));
    type(pages().hybridLawExponentEdit, QStringLiteral("0.6"));
    emit pages().hybridLawExponentEdit->textEdited(QStringLiteral("0.6"));
    window->readProjectFromUi();
    window->applyHybridPropellantToUi();
    EXPECT_EQ(lawCombo()->currentText(), QStringLiteral("User-defined"));
    EXPECT_FALSE(window->materialLibraryUi->lawLibraryRemoveButton->isEnabled());
    EXPECT_EQ(stored(databasePath(), MaterialKind::RegressionLaw).size(), 3u);
}

TEST_F(MaterialLibraryWindow, SavingUnderAnotherEntrysNameAsksFirst)
{
    store(lawRecord(QStringLiteral("kept"), QStringLiteral("My Fit")));
    // Differs in letter case and spaces only, and in its values.
    showLaw(userLaw(QStringLiteral("  my fit "), 0.2));
    answers = {QMessageBox::No};
    window->saveToMaterialLibrary(MaterialKind::RegressionLaw);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Save to library: Your library has an entry named \"My Fit\". Replace it?")});
    EXPECT_TRUE(choices.isEmpty());
    std::vector<MaterialRecord> rows = stored(databasePath(), MaterialKind::RegressionLaw);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].law.coefficient, 0.123456789);

    // Yes overwrites that entry under its id, with its origin preselected.
    clearAsked();
    answers = {QMessageBox::Yes};
    window->saveToMaterialLibrary(MaterialKind::RegressionLaw);
    ASSERT_EQ(choices.size(), 1);
    EXPECT_TRUE(choices[0].endsWith(QStringLiteral("] Measured by the user")));
    rows = stored(databasePath(), MaterialKind::RegressionLaw);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, QStringLiteral("kept"));
    EXPECT_EQ(rows[0].law.coefficient, 0.2);

    // For another fuel the same name is no clash.
    clearAsked();
    showLaw(userLaw(QStringLiteral("My Fit")), QStringLiteral("PMMA"));
    window->saveToMaterialLibrary(MaterialKind::RegressionLaw);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(stored(databasePath(), MaterialKind::RegressionLaw).size(), 2u);
    // Values equal to an entry keep its id and ask nothing.
    clearAsked();
    window->saveToMaterialLibrary(MaterialKind::RegressionLaw);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(stored(databasePath(), MaterialKind::RegressionLaw).size(), 2u);
    // Cancelling the origin saves nothing.
    showLaw(userLaw(QStringLiteral("New one")));
    cancelChoice = true;
    window->saveToMaterialLibrary(MaterialKind::RegressionLaw);
    EXPECT_EQ(stored(databasePath(), MaterialKind::RegressionLaw).size(), 2u);
}

TEST_F(MaterialLibraryWindow, AnIncompleteLawIsNotSaved)
{
    RegressionLaw law = userLaw(QStringLiteral("No source"));
    law.source.clear();
    showLaw(law);
    window->saveToMaterialLibrary(MaterialKind::RegressionLaw);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Not saved: Correct these first:\n\nentry"))) << boxes[0].toStdString();
    EXPECT_TRUE(stored(databasePath(), MaterialKind::RegressionLaw).empty());
}

TEST_F(MaterialLibraryWindow, RemovingAsksAndTheProjectKeepsItsCopy)
{
    const RegressionLaw law = userLaw(QStringLiteral("To go"));
    store(lawRecord(QStringLiteral("to-go"), QStringLiteral("To go")));
    showLaw(law);
    answers = {QMessageBox::No};
    window->removeFromMaterialLibrary(MaterialKind::RegressionLaw);
    EXPECT_EQ(boxes, QStringList{QStringLiteral(
                         "Remove from library: Remove \"To go\" from your library? This project keeps its copy.")});
    EXPECT_EQ(stored(databasePath(), MaterialKind::RegressionLaw).size(), 1u);
    window->removeFromMaterialLibrary(MaterialKind::RegressionLaw);
    EXPECT_TRUE(stored(databasePath(), MaterialKind::RegressionLaw).empty());
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Removed \"To go\" from your library."));
    EXPECT_EQ(regressionLawJson(window->project.hybrid.regressionLaw), regressionLawJson(law));
    EXPECT_EQ(lawCombo()->currentText(), QStringLiteral("User-defined"));
    EXPECT_FALSE(window->materialLibraryUi->lawLibraryRemoveButton->isEnabled());
}

TEST_F(MaterialLibraryWindow, AStoreThatRefusesWritesLeavesTheListsAsTheyWere)
{
    store(lawRecord(QStringLiteral("stays"), QStringLiteral("Stays")));
    {
        // Another connection makes the table refuse every change, as a locked store would.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("refuser"));
        db.setDatabaseName(databasePath());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const char* sql : {"CREATE TRIGGER no_insert BEFORE INSERT ON material_library BEGIN SELECT "
                                "RAISE(ABORT, 'the library is locked'); END",
                                "CREATE TRIGGER no_delete BEFORE DELETE ON material_library BEGIN SELECT "
                                "RAISE(ABORT, 'the library is locked'); END"})
            ASSERT_TRUE(q.exec(QString::fromLatin1(sql)));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("refuser"));
    showLaw(userLaw(QStringLiteral("Refused")));
    window->saveToMaterialLibrary(MaterialKind::RegressionLaw);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Not saved: The library could not be written: ")));
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("the library is locked")));
    ASSERT_EQ(window->regressionLawLibrary.size(), 1u);
    showLaw(userLaw(QStringLiteral("Stays")));
    clearAsked();
    window->removeFromMaterialLibrary(MaterialKind::RegressionLaw);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("Not removed: The library could not be written: ")));
    EXPECT_EQ(window->regressionLawLibrary.size(), 1u);
    EXPECT_EQ(stored(databasePath(), MaterialKind::RegressionLaw).size(), 1u);
}

TEST_F(MaterialLibraryWindow, ImportKeepsEveryStoredEntryAndLeavesClashesOut)
{
    store(lawRecord(QStringLiteral("mine"), QStringLiteral("Mine")));
    store(propellantRecord(QStringLiteral("solid-id"), QStringLiteral("My KNSB")));
    const std::vector<MaterialRecord> file{
        propellantRecord(QStringLiteral("p-new"), QStringLiteral("Cast KNSB")),
        lawRecord(QStringLiteral("twin-1"), QStringLiteral("Twin")),
        // The same name and pair twice in one file: the later one is left out.
        lawRecord(QStringLiteral("twin-2"), QStringLiteral("twin "), QStringLiteral("HTPB"), 0.3),
        // Another entry's name, under a new id.
        lawRecord(QStringLiteral("thief"), QStringLiteral("MINE"), QStringLiteral("HTPB"), 0.4),
        // An id of the other kind, under a new name.
        lawRecord(QStringLiteral("solid-id"), QStringLiteral("Fresh name")),
        // The same id as a stored law: replaces it.
        lawRecord(QStringLiteral("mine"), QStringLiteral("Mine"), QStringLiteral("HTPB"), 0.15),
    };
    answerFile = path(QStringLiteral("in.json"));
    writeBytes(answerFile, materialLibraryFileBytes(file));
    window->importMaterialLibraryFile(MaterialKind::RegressionLaw);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0],
              QStringLiteral("Imported: Added 2 entries, replaced 1 with the file's version. Imported entries are user "
                             "data: KVR has not checked them against their sources.\n\nLeft out:\n"
                             "\"twin \": another entry in your library has this name.\n"
                             "\"MINE\": another entry in your library has this name.\n"
                             "\"Fresh name\": its id is used by a different kind of entry in your library."));
    const std::vector<MaterialRecord> laws = stored(databasePath(), MaterialKind::RegressionLaw);
    ASSERT_EQ(laws.size(), 2u);
    EXPECT_EQ(laws[0].id, QStringLiteral("mine"));
    EXPECT_EQ(laws[0].law.coefficient, 0.15);
    EXPECT_EQ(laws[1].id, QStringLiteral("twin-1"));
    EXPECT_EQ(stored(databasePath(), MaterialKind::SolidPropellant).size(), 2u);
    EXPECT_EQ(window->regressionLawLibrary.size(), 2u);
    EXPECT_EQ(window->solidPropellantLibrary.size(), 2u);

    // The same file again: every id is known now; nothing is added.
    clearAsked();
    window->importMaterialLibraryFile(MaterialKind::RegressionLaw);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Imported: Added 0 entries, replaced 3 with the file's version.")))
        << boxes[0].toStdString();
}

TEST_F(MaterialLibraryWindow, AFileThatCannotBeReadAddsNothing)
{
    store(lawRecord(QStringLiteral("mine"), QStringLiteral("Mine")));
    const QByteArray valid = materialLibraryFileBytes({lawRecord(QStringLiteral("x"), QStringLiteral("X"))});
    QByteArray huge = valid;
    huge.append(QByteArray(int(kMaterialLibraryMaxBytes), ' '));
    const struct {
        const char* name;
        QByteArray bytes;
        const char* problem;
    } cases[] = {
        {"broken.json", QByteArray("{ \"format\": "), ""},
        {"empty.json", materialLibraryFileBytes({}), "The file has no entries."},
        {"huge.json", huge, "The file is "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearAsked();
        answerFile = path(QString::fromLatin1(c.name));
        writeBytes(answerFile, c.bytes);
        window->importMaterialLibraryFile(MaterialKind::RegressionLaw);
        ASSERT_EQ(boxes.size(), 1);
        const QString head = QStringLiteral("Not imported: %1 was not imported. Nothing was added.\n\n").arg(c.name);
        EXPECT_TRUE(boxes[0].startsWith(head)) << boxes[0].toStdString();
        EXPECT_TRUE(boxes[0].mid(head.size()).startsWith(QString::fromLatin1(c.problem))) << boxes[0].toStdString();
        EXPECT_EQ(stored(databasePath(), MaterialKind::RegressionLaw).size(), 1u);
    }
    clearAsked();
    answerFile = path(QStringLiteral("missing.json"));
    window->importMaterialLibraryFile(MaterialKind::RegressionLaw);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Not imported: missing.json could not be opened.")});
}

TEST_F(MaterialLibraryWindow, ExportWritesTheEntryShownOrTheWholeLibrary)
{
    // An empty library: the page's entry is written without a question, a built-in law as a
    // published user entry.
    answerFile = path(QStringLiteral("shown.json"));
    window->exportMaterialLibraryFile(MaterialKind::RegressionLaw);
    EXPECT_TRUE(choices.isEmpty());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Wrote shown.json (1 entry)."));
    std::vector<MaterialRecord> read;
    QList<QString> problems;
    ASSERT_TRUE(readMaterialLibraryFile(readBytes(answerFile), read, problems)) << problems.join('\n').toStdString();
    ASSERT_EQ(read.size(), 1u);
    RegressionLaw expected = *findBuiltInRegressionLaw(QStringLiteral("HTPB-N2O-REZAEI"));
    expected.builtInId.clear();
    EXPECT_EQ(regressionLawJson(read[0].law), regressionLawJson(expected));
    EXPECT_EQ(read[0].origin, MaterialOrigin::Published);

    // A name with characters a file name should not hold.
    showLaw(userLaw(QStringLiteral("a/b:c?d")));
    window->exportMaterialLibraryFile(MaterialKind::RegressionLaw);
    EXPECT_EQ(suggestedFile, QDir::home().filePath(QStringLiteral("a_b_c_d.json")));

    store(lawRecord(QStringLiteral("one"), QStringLiteral("One")));
    store(propellantRecord(QStringLiteral("two"), QStringLiteral("Two")));
    clearAsked();
    choice = QStringLiteral("Your whole library: 2 entries");
    answerFile = path(QStringLiteral("all.json"));
    window->exportMaterialLibraryFile(MaterialKind::RegressionLaw);
    ASSERT_EQ(choices.size(), 1);
    EXPECT_EQ(choices[0], QStringLiteral("Export: Write to the file: [The entry shown: a/b:c?d | Your whole library: 2 "
                                         "entries] The entry shown: a/b:c?d"));
    EXPECT_EQ(suggestedFile, QDir::home().filePath(QStringLiteral("material library.json")));
    read.clear();
    ASSERT_TRUE(readMaterialLibraryFile(readBytes(answerFile), read, problems));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].id, QStringLiteral("two"));
    EXPECT_EQ(read[1].id, QStringLiteral("one"));
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Wrote all.json (2 entries)."));
}

TEST_F(MaterialLibraryWindow, AnExportThatCannotBeWrittenKeepsTheEarlierFile)
{
    // A file-size limit makes the write fall short as a full disk does.
    answerFile = path(QStringLiteral("earlier.json"));
    writeBytes(answerFile, QByteArray("earlier contents\n"));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    window->exportMaterialLibraryFile(MaterialKind::RegressionLaw);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Not exported: earlier.json could not be written.")});
    EXPECT_EQ(readBytes(answerFile), QByteArray("earlier contents\n"));
    // A folder that does not exist.
    clearAsked();
    answerFile = path(QStringLiteral("no/such/folder/out.json"));
    window->exportMaterialLibraryFile(MaterialKind::RegressionLaw);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Not exported: out.json could not be written.")});
}

TEST_F(MaterialLibraryWindow, TheSolidPageUsesTheSameLibrary)
{
    ProjectData p;
    p.engineType = EngineType::Solid;
    p.projectName = QStringLiteral("Solid");
    p.ambientPressurePa = 101325.0;
    p.solid = exampleSolidMotorInputs();
    // A built-in entry cannot be saved.
    show(p);
    EXPECT_FALSE(window->materialLibraryUi->solidLibrarySaveButton->isEnabled());
    window->saveToMaterialLibrary(MaterialKind::SolidPropellant);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Material library: Built-in entries are in every copy of the app. "
                                                "Choose User-defined to edit a copy, then save that.")});
    clearAsked();
    p.solid.propellant = userPropellant(QStringLiteral("Home-cast KNSB"));
    show(p);
    EXPECT_TRUE(window->materialLibraryUi->solidLibrarySaveButton->isEnabled());
    choice = QStringLiteral("Published");
    window->saveToMaterialLibrary(MaterialKind::SolidPropellant);
    const std::vector<MaterialRecord> rows = stored(databasePath(), MaterialKind::SolidPropellant);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(solidPropellantToJson(rows[0].propellant), solidPropellantToJson(p.solid.propellant));
    EXPECT_TRUE(stored(databasePath(), MaterialKind::RegressionLaw).empty());
    QComboBox* combo = window->solidPages->solidPropellantCombo;
    EXPECT_EQ(combo->currentText(), QStringLiteral("Library: Home-cast KNSB"));
    EXPECT_TRUE(window->materialLibraryUi->solidLibraryRemoveButton->isEnabled());

    // Chosen in a fresh window over a built-in entry, it becomes the project's propellant.
    window->projectModified = false;
    window.reset();
    window = std::make_unique<MainWindow>(databasePath());
    seat(*window);
    p.solid = exampleSolidMotorInputs();
    show(p);
    combo = window->solidPages->solidPropellantCombo;
    const int index = combo->findText(QStringLiteral("Library: Home-cast KNSB"));
    ASSERT_GE(index, 0);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    EXPECT_EQ(solidPropellantToJson(window->project.solid.propellant), solidPropellantToJson(rows[0].propellant));
    // Read back from the page's texts (its ranges in psi) it is that entry still.
    window->readProjectFromUi();
    EXPECT_EQ(jsonDifferences(solidPropellantToJson(window->project.solid.propellant),
                              solidPropellantToJson(rows[0].propellant), 5e-6),
              QStringList());
    EXPECT_EQ(window->materialLibraryMatch(MaterialKind::SolidPropellant), 0);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Library: Home-cast KNSB"));
}

TEST_F(MaterialLibraryWindow, ALibraryLawStaysMatchedThroughSaveAndOpenInBothUnitSystems)
{
    store(lawRecord(QStringLiteral("kept"), QStringLiteral("Kept law")));
    const RegressionLaw law = userLaw(QStringLiteral("Kept law"));
    const QString file = path(QStringLiteral("law.kvrproj"));
    for (EngineeringUnitSystem system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
        SCOPED_TRACE(int(system));
        useUnits(system);
        showLaw(law);
        ASSERT_EQ(window->materialLibraryMatch(MaterialKind::RegressionLaw), 0);
        window->currentFilePath = file;
        window->saveProject();
        show(example());
        window->openProjectFile(file);
        EXPECT_EQ(regressionLawJson(window->project.hybrid.regressionLaw), regressionLawJson(law));
        EXPECT_EQ(lawCombo()->currentText(), QStringLiteral("Library: Kept law"));
        EXPECT_EQ(regressionLawJson(readBack().hybrid.regressionLaw), regressionLawJson(law));
        EXPECT_EQ(window->materialLibraryMatch(MaterialKind::RegressionLaw), 0);
    }
}

TEST_F(MaterialLibraryWindow, ADamagedEntryIsLeftOutAtStartWithANote)
{
    store(lawRecord(QStringLiteral("good"), QStringLiteral("Good")));
    window->projectModified = false;
    window.reset();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damager"));
        db.setDatabaseName(databasePath());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO material_library (id, kind, payload_json) VALUES "
                                          "('broken', 'regressionLaw', '{\"id\": \"broken\"')")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("damager"));
    window = std::make_unique<MainWindow>(databasePath());
    // The notes are shown once the window is up, with the start-up warnings.
    QString shown;
    QTimer::singleShot(0, [&shown]() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    for (int i = 0; i < 5 && shown.isEmpty(); ++i)
        QApplication::processEvents();
    EXPECT_TRUE(shown.contains(QStringLiteral("Library entry broken left out: "))) << shown.toStdString();
    ASSERT_EQ(window->regressionLawLibrary.size(), 1u);
    EXPECT_EQ(window->regressionLawLibrary[0].id, QStringLiteral("good"));
    EXPECT_TRUE(window->testStatusText().startsWith(QStringLiteral("Library entry broken left out: ")));
}

} // namespace
} // namespace thlm::test
