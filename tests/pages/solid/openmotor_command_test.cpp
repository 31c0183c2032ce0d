// The File menu's openMotor import: what the project keeps and loses, the note on the hardware
// mass, and files refused before or by the reader.

#include "motors/files/openmotor_import.h"
#include "project/project_json.h"
#include "tests/pages/solid/solid_window.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableWidget>

#include <memory>

namespace thlm {
namespace {

using test::SolidWindow;

// Runs the openMotor import by two routes and checks what it replaces, keeps or clears in the
// project. The menu command importOpenMotorMotor takes its path from answerFile and reports in
// message boxes, while readOpenMotorFile followed by applyOpenMotorImport lets a test look at the
// notes directly. The star motor text comes from a validation case, and the refusal test writes
// its own bad files. An unreadable or unparsable case gives an empty string here, so the failure
// also shows in the test that uses it.
QString caseText()
{
    QFile f(QStringLiteral(THLM_SOURCE_DIR "/validation_cases/180_openmotor_import_star.json"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("openMotorText")).toString();
}

class OpenMotorCommand : public SolidWindow {
protected:
    // Writes the bytes without text translation, so binary contents reach the importer unchanged.
    // The file closes when f goes out of scope, which flushes it before the caller uses the path.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
};

TEST_F(OpenMotorCommand, TheStarCaseImportsAndKeepsTheHardwareMassShown)
{
    // Typed before the import because the mass has to come from the project: the checks below
    // expect 0.45 both in the inputs and in the last note.
    type(pages().hardwareMassEdit, QStringLiteral("0.45"));
    answerFile = write(QStringLiteral("star.ric"), caseText().toUtf8());
    window->importOpenMotorMotor();
    EXPECT_EQ(asked.last(), QStringLiteral("Import Motor File"));
    const SolidMotorInputs& s = window->project.solid;
    ASSERT_EQ(s.segments.size(), 1);
    // A star port comes across as its outline.
    EXPECT_EQ(s.segments[0].port, SolidPortKind::Custom);
    EXPECT_GE(s.segments[0].portPolygonM.size(), 12);
    EXPECT_DOUBLE_EQ(s.segments[0].outerDiameterM, 0.05);
    EXPECT_DOUBLE_EQ(s.throatDiameterM, 0.0105);
    EXPECT_DOUBLE_EQ(s.hardwareMassKg, 0.45);
    ASSERT_EQ(boxes.size(), 1);
    // Only the start and the end of the box text are fixed, so the notes between them may change,
    // but the hardware mass note has to stay last.
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Import Motor File: Imported the motor from star.ric (format version 0.6.2). | - ")));
    EXPECT_TRUE(boxes[0].endsWith(QStringLiteral("\n- Hardware mass kept from the project: 0.45 kg (.ric files give none).")));
    EXPECT_EQ(window->testStatusText(),
              QStringLiteral("Imported the motor from star.ric (format version 0.6.2). Solve to compute its burn."));
    EXPECT_TRUE(window->headerStatusLabel->text().startsWith(QStringLiteral("Imported star.ric at ")));
    EXPECT_TRUE(window->projectModified);
    EXPECT_EQ(pages().solidGrainTable->rowCount(), 1);
    // Nothing is typed between the import and this solve, so the imported inputs must be complete
    // enough to converge by themselves.
    solve();
    EXPECT_TRUE(window->lastResult.summary.convergence.converged);
}

TEST_F(OpenMotorCommand, ALiquidProjectBecomesSolidAndKeepsItsOtherInputs)
{
    ProjectData p;
    p.engineType = EngineType::Liquid;
    show(p);
    // Taken from the window after show rather than from p, so only changes made by the import can
    // fail the comparison.
    const QJsonObject hybrid = projectToJson(window->project).value(QStringLiteral("hybrid")).toObject();
    const QString oxidizer = window->project.oxidizer;
    OpenMotorImport import = readOpenMotorFile(caseText(), QStringLiteral("star.ric"));
    ASSERT_TRUE(import.ok);
    // The reader never sees the project, so the note on its hardware mass can only be added to
    // import.notes by this call. The notes are therefore checked after it.
    window->applyOpenMotorImport(import, QStringLiteral("star.ric"));
    EXPECT_EQ(window->project.engineType, EngineType::Solid);
    EXPECT_EQ(window->project.oxidizer, oxidizer);
    EXPECT_EQ(projectToJson(window->project).value(QStringLiteral("hybrid")).toObject(), hybrid);
    EXPECT_EQ(import.notes.last(), QStringLiteral("Hardware mass not set: enter the case, closures and nozzle mass on the "
                                                  "Motor page before flying it."));
    // The box is built without being run, so the test owns it and must delete it.
    std::unique_ptr<QMessageBox> box(window->openMotorImportBox(import, QStringLiteral("star.ric")));
    EXPECT_EQ(box->icon(), QMessageBox::Information);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Import Motor File"));
}

TEST_F(OpenMotorCommand, AnImportForgetsAStaleResult)
{
    solve();
    type(pages().expansionRatioEdit, QStringLiteral("6"));
    ASSERT_TRUE(window->resultsStale);
    OpenMotorImport import = readOpenMotorFile(caseText(), QStringLiteral("star.ric"));
    window->applyOpenMotorImport(import, QStringLiteral("star.ric"));
    EXPECT_FALSE(window->hasResult);
    EXPECT_FALSE(window->resultsStale);
    EXPECT_EQ(window->testSolveStateLabel(), QStringLiteral("Unsolved"));
    // With the result gone, the export must stop at the missing solve instead of asking about
    // stale values.
    window->exportSolidCurve(true);
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Thrust curve export needs a solved solid motor. Solve first."));
}

TEST_F(OpenMotorCommand, HardwareMassNotesHaveFourSignificantDigits)
{
    // Four significant digits turn 1234.6 into 1235, while the 0.45 of the star test prints
    // without padding.
    type(pages().hardwareMassEdit, QStringLiteral("1234.6"));
    OpenMotorImport import = readOpenMotorFile(caseText(), QStringLiteral("star.ric"));
    window->applyOpenMotorImport(import, QStringLiteral("star.ric"));
    EXPECT_EQ(import.notes.last(), QStringLiteral("Hardware mass kept from the project: 1235 kg (.ric files give none)."));
}

TEST_F(OpenMotorCommand, RefusedFilesChangeNothing)
{
    // Solved first so that the loop can also check that a refused file leaves the result in place.
    solve();
    const QByteArray before = QJsonDocument(projectToJson(window->project)).toJson();
    QByteArray nested;
    for (int i = 0; i < 100000; ++i)
        nested += "[";
    // The first file is one byte over 4 MiB (4194304 + 1). The second gives its length of 7
    // explicitly, because its leading zero byte would otherwise end the string at once. The third
    // opens 100000 brackets and closes none of them, which would strain a parser that recurses for
    // each one.
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {{"big.ric", QByteArray(4 * 1024 * 1024 + 1, 'a')},
                 {"binary.ric", QByteArray("\x00\x01\x02\x03\xff\xfe\xfd", 7)},
                 {"nested.ric", "data: " + nested + "\nversion: [0, 5, 0]\n"},
                 {"empty.ric", QByteArray()}};
    for (const auto& f : files) {
        // Cleared for each file so that the count of one below belongs to this import alone.
        boxes.clear();
        answerFile = write(QString::fromLatin1(f.name), f.bytes);
        window->importOpenMotorMotor();
        ASSERT_EQ(boxes.size(), 1) << f.name;
        EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Import Motor File: %1 was not imported.\n\n").arg(f.name))) << f.name;
        EXPECT_EQ(QJsonDocument(projectToJson(window->project)).toJson(), before) << f.name;
        EXPECT_TRUE(window->hasResult);
    }
    // A path that does not exist is reported in the status text with its full path, unlike the
    // refusals above, which name only the file in a box.
    answerFile = folder.filePath(QStringLiteral("missing.ric"));
    window->importOpenMotorMotor();
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Could not read ") + answerFile);
}

} // namespace
} // namespace thlm
