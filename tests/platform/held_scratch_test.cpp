// The scratch a run holds, removed by an ending that skips every destructor: the files still being
// written beside their outputs and the run's scratch folders go, the finished outputs and the
// scratch of other runs stay.
#include "platform/atomic_file.h"
#include "platform/held_scratch.h"
#include "platform/process_scratch.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include <sys/wait.h>
#include <unistd.h>

using namespace thlm;

namespace {

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(HeldScratch, AnEndingWithoutDestructorsRemovesWhatTheRunHeldAndNothingElse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString outputs = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(outputs));
    // Another run's scratch folder under the temporary folder, which this one must leave.
    QTemporaryDir otherRun(QDir::tempPath() + QStringLiteral("/thrustloom-scratch.thlm-1-1.XXXXXX"));
    ASSERT_TRUE(otherRun.isValid());
    const QString folderNote = dir.filePath(QStringLiteral("folder.txt"));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        holdScratchFoldersOfThisRun();
        QString error;
        // A finished output (its temporary file took its name) and one whose reserved file a video
        // encoder is still writing.
        const bool finished = writeFileAtomically(outputs + QStringLiteral("/done.txt"), QByteArray("done\n"), error);
        const QString reserved = reserveFileBeside(outputs + QStringLiteral("/film.mp4"), QStringLiteral(".part"), error);
        // An output half written, and a frame folder with a frame in it.
        auto writer = std::make_unique<AtomicFileWriter>(outputs + QStringLiteral("/report.pdf"));
        const bool opened = writer->open(error) && writer->device().write("%PDF-") == 5;
        auto frames = std::make_unique<QTemporaryDir>(scratchFolderTemplate(QStringLiteral("frames")));
        QFile frame(frames->filePath(QStringLiteral("frame_00001.png")));
        const bool framed = frame.open(QIODevice::WriteOnly) && frame.write("png") == 3;
        frame.close();
        QFile note(folderNote);
        if (!finished || reserved.isEmpty() || !opened || !framed || heldScratchFileCount() != 2 ||
            !note.open(QIODevice::WriteOnly) || note.write(QFile::encodeName(frames->path())) <= 0)
            ::_exit(2);
        note.close();
        // What the last resort does before its immediate exit.
        removeHeldScratchFiles();
        ::_exit(heldScratchFileCount() == 0 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(entriesOf(outputs), QStringList{QStringLiteral("done.txt")});
    QFile note(folderNote);
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    const QString frames = QFile::decodeName(note.readAll());
    EXPECT_FALSE(frames.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(frames)) << frames.toStdString();
    EXPECT_TRUE(QFileInfo(otherRun.path()).isDir());
}

// The run's scratch folder is found wherever it stands in a crowded temporary folder, not only in
// the first part of its listing.
TEST(HeldScratch, TheRunsFolderIsFoundAmongManyOthers)
{
    QTemporaryDir crowded;
    ASSERT_TRUE(crowded.isValid());
    const QString note = crowded.filePath(QStringLiteral("folder.txt"));
    constexpr int kOthers = 2000;
    const auto makeOthers = [&crowded](int from, int to) {
        for (int i = from; i < to; ++i)
            if (!QDir().mkpath(crowded.filePath(QStringLiteral("another-program-scratch-folder-%1-kept-as-it-is").arg(i))))
                return false;
        return true;
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("TMPDIR", QFile::encodeName(crowded.path()).constData(), 1);
        holdScratchFoldersOfThisRun();
        if (!makeOthers(0, kOthers / 2))
            ::_exit(2);
        auto frames = std::make_unique<QTemporaryDir>(scratchFolderTemplate(QStringLiteral("frames")));
        QFile file(note);
        if (!frames->isValid() || !makeOthers(kOthers / 2, kOthers) || !file.open(QIODevice::WriteOnly) ||
            file.write(QFile::encodeName(frames->path())) <= 0)
            ::_exit(2);
        file.close();
        removeHeldScratchFiles();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    QFile file(note);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString frames = QFile::decodeName(file.readAll());
    ASSERT_TRUE(frames.startsWith(crowded.path())) << frames.toStdString();
    EXPECT_FALSE(QFileInfo::exists(frames)) << frames.toStdString();
    EXPECT_EQ(entriesOf(crowded.path()).size(), kOthers + 1);  // the others and the note
}
