// Files written whole or not at all: the earlier file survives a full disk, a read-only folder, a
// file-size limit and a kill part-way; devices are written to, never replaced; folders are refused.
#include "platform/atomic_file.h"
#include "platform/picture_file.h"
#include "platform/process_scratch.h"

#include "tests/support/write_failures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace thlm;
using namespace thlm::test;

namespace {

// This is 27 bytes repeated 40 times, 1,080 bytes in all. Tests compare the target with it byte
// for byte, so a shortened or mixed file shows up as well as a missing one.
const QByteArray kEarlier = QByteArray("the earlier, complete file\n").repeated(40);
// This is 31 bytes repeated 4,000 times, 124,000 bytes in all, over a hundred times the size of
// the earlier content.
const QByteArray kLater = QByteArray("a later file that does not fit\n").repeated(4000);

// A failed stat() counts as "not a device", so a node that has vanished fails the check just as
// one replaced by a regular file does.
bool isCharacterDevice(const char* path)
{
    struct stat info {};
    return ::stat(path, &info) == 0 && S_ISCHR(info.st_mode);
}

// Writes in many small pieces, as a streaming writer (a picture encoder, a field writer) does,
// and ignores what each write returns.
bool writeInPieces(QIODevice& device)
{
    // The 124,000 bytes go out in 1,240 calls of 100 bytes, so a failure can fall on a call well
    // before the last one.
    for (qsizetype at = 0; at < kLater.size(); at += 100)
        device.write(kLater.mid(at, 100));
    // True is returned even when writes failed, so writeFileAtomically must find the failure on
    // the device itself; the writer's answer cannot reveal it.
    return true;
}

} // namespace

class AtomicFileFailure : public ::testing::TestWithParam<WriteFailure> {};

TEST_P(AtomicFileFailure, KeepsTheEarlierFileAndSaysSo)
{
    // Both overloads are tried: the one that hands a device to a writer function and the one that
    // takes the finished bytes.
    for (const bool pieces : {false, true}) {
        SCOPED_TRACE(pieces ? "in pieces" : "at once");
        // Each pass builds its own folder, so nothing the first pass leaves behind can affect the
        // second.
        FailingFolder folder(GetParam());
        // GTEST_SKIP returns from the test body, so a failure that cannot be produced here skips
        // both passes.
        if (!folder.skipReason().isEmpty())
            GTEST_SKIP() << folder.skipReason().toStdString();
        const QString target = folder.path(QStringLiteral("drawing.dxf"));
        ASSERT_TRUE(writeBytesTo(target, kEarlier));
        // The order matters: the earlier file is written before the failure is armed, since it
        // must be complete, and the failure is lifted before the folder is read back.
        folder.arm();
        QString error;
        const bool ok = pieces ? writeFileAtomically(target, writeInPieces, error)
                               : writeFileAtomically(target, kLater, error);
        folder.disarm();
        EXPECT_FALSE(ok);
        EXPECT_TRUE(error.startsWith(QStringLiteral("Could not ")) && error.contains(target)) << error.toStdString();
        EXPECT_TRUE(error.endsWith(QLatin1Char('.'))) << error.toStdString();
        EXPECT_EQ(fileBytesOf(target), kEarlier);
        // The whole listing is compared, so a stray file of whatever name fails the test.
        EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("drawing.dxf")}) << "no temporary file is left";
    }
}

// Every failure in the list becomes a test of its own, named by the function, so a report shows
// which kind of failure broke the promise.
INSTANTIATE_TEST_SUITE_P(AtomicFile, AtomicFileFailure, ::testing::ValuesIn(kAllWriteFailures),
                         [](const auto& info) { return writeFailureTestName(info.param); });

TEST(AtomicFile, AKillPartWayKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("study.json"));
    ASSERT_TRUE(writeBytesTo(target, kEarlier));
    // The error text stays inside the lambda because it is filled in the child process and could
    // not be read from here.
    const bool killed = killedPartWay([&] {
        QString error;
        writeFileAtomically(target, kLater, error);
    });
    // Without this check, a child that ended before it wrote anything would leave the earlier file
    // intact and let the test pass for nothing.
    ASSERT_TRUE(killed) << "the child should have been stopped in the middle of its write";
    EXPECT_EQ(fileBytesOf(target), kEarlier);
}

TEST(AtomicFile, WritesANewFileWholeAndReplacesAnOldOne)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("field.vtk"));
    QString error;
    // The target does not exist yet, so this call covers creation; the next one covers replacement
    // and goes through the other overload.
    ASSERT_TRUE(writeFileAtomically(target, kEarlier, error)) << error.toStdString();
    EXPECT_EQ(fileBytesOf(target), kEarlier);
    ASSERT_TRUE(writeFileAtomically(target, writeInPieces, error)) << error.toStdString();
    EXPECT_EQ(fileBytesOf(target), kLater);
    // QDir::Hidden is needed because temporary names start with a dot; without it a leftover would
    // not be listed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("field.vtk")});
}

TEST(AtomicFile, AWriterThatGivesUpKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("report.csv"));
    ASSERT_TRUE(writeBytesTo(target, kEarlier));
    QString error;
    // The first 62,000 bytes are written without trouble before the writer answers false, so the
    // refusal rests on its answer alone and not on a device error.
    const auto halfThenStop = [](QIODevice& device) {
        device.write(kLater.left(kLater.size() / 2));
        return false;
    };
    EXPECT_FALSE(writeFileAtomically(target, halfThenStop, error));
    EXPECT_EQ(error, QStringLiteral("Could not write %1: the content could not be made.").arg(target));
    EXPECT_EQ(fileBytesOf(target), kEarlier);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.csv")});
}

TEST(AtomicFile, ADeviceIsWrittenToAndAFolderIsRefused)
{
    QString error;
    // A device takes the bytes itself; renaming a file over it would replace the node (as root).
    ASSERT_TRUE(isCharacterDevice("/dev/null"));
    // For a device, success means that it took the bytes, so the check after it makes sure that
    // the node is still a character device.
    EXPECT_TRUE(writeFileAtomically(QStringLiteral("/dev/null"), kLater, error)) << error.toStdString();
    EXPECT_TRUE(isCharacterDevice("/dev/null"));
    // /dev/full refuses each write as a full disk would, which tests the error path of writing
    // straight to a device. It is not found on every system, hence the condition.
    if (isCharacterDevice("/dev/full")) {
        EXPECT_FALSE(writeFileAtomically(QStringLiteral("/dev/full"), kLater, error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Could not write /dev/full: "))) << error.toStdString();
        EXPECT_TRUE(isCharacterDevice("/dev/full"));
    }
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("out.json"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The refusal must leave the folder as it was; the exact sentence shows that the target's kind
    // was recognised, not that some later step happened to fail.
    EXPECT_FALSE(writeFileAtomically(folder, kLater, error));
    EXPECT_EQ(error, QStringLiteral("Could not write %1: it is a folder, not a file.").arg(folder));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(outputTargetKind(folder), OutputTargetKind::Folder);
    EXPECT_EQ(outputTargetKind(QStringLiteral("/dev/null")), OutputTargetKind::Special);
    EXPECT_EQ(outputTargetKind(dir.filePath(QStringLiteral("none"))), OutputTargetKind::Absent);
}

TEST(AtomicFile, AFileFinishedElsewhereReplacesTheTargetInOneStep)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(writeBytesTo(target, kEarlier));
    QString error;
    // An empty name means that nothing was reserved and that the error says why. Otherwise the
    // caller fills the named file and hands it to replaceFileWith.
    const QString reserved = reserveFileBeside(target, QStringLiteral(".part"), error);
    ASSERT_FALSE(reserved.isEmpty()) << error.toStdString();
    // The reserved file must share the target's folder because a rename is a single step only
    // within one file system.
    EXPECT_EQ(QFileInfo(reserved).absolutePath(), QFileInfo(target).absolutePath());
    EXPECT_TRUE(QFileInfo(reserved).fileName().startsWith(QLatin1Char('.')));
    EXPECT_EQ(fileBytesOf(target), kEarlier) << "reserving leaves the target alone";
    // This stands for another program, such as a video encoder, that fills the reserved file by
    // itself.
    ASSERT_TRUE(writeBytesTo(reserved, kLater));
    ASSERT_TRUE(replaceFileWith(reserved, target, error)) << error.toStdString();
    EXPECT_EQ(fileBytesOf(target), kLater);
    EXPECT_FALSE(QFileInfo::exists(reserved));

    // Over a folder or a device: refused, and the finished file does not stay behind.
    const QString folder = dir.filePath(QStringLiteral("folder.mp4"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(reserveFileBeside(folder, QStringLiteral(".part"), error).isEmpty());
    EXPECT_EQ(error, QStringLiteral("Could not write %1: it is a folder, not a file.").arg(folder));
    // A folder is already refused at reservation, so this file is reserved for a good target and
    // then aimed at the folder to reach the check in replaceFileWith.
    const QString other = reserveFileBeside(target, QStringLiteral(".part"), error);
    ASSERT_FALSE(other.isEmpty());
    EXPECT_FALSE(replaceFileWith(other, folder, error));
    // A refused replacement also deletes the finished file, so a caller must not count on using it
    // again after a failure.
    EXPECT_FALSE(QFileInfo::exists(other));
    EXPECT_TRUE(reserveFileBeside(QStringLiteral("/dev/null"), QStringLiteral(".part"), error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("not a regular file"))) << error.toStdString();
    EXPECT_TRUE(isCharacterDevice("/dev/null"));
}

TEST(AtomicFile, AFailedPictureSaveKeepsTheEarlierPicture)
{
    FailingFolder folder(WriteFailure::FileSizeLimit);
    const QString target = folder.path(QStringLiteral("mach.png"));
    QImage earlier(8, 8, QImage::Format_RGB32);
    earlier.fill(Qt::blue);
    QString error;
    // This save has to come before arm(): it makes the picture that must survive, and its bytes
    // are kept for the comparison further down.
    ASSERT_TRUE(savePictureFile(earlier, target, error)) << error.toStdString();
    const QByteArray earlierBytes = fileBytesOf(target);
    // A PNG file starts with these four bytes. The hex escape ends by itself at P, which is not a
    // hex digit.
    ASSERT_TRUE(earlierBytes.startsWith("\x89PNG"));

    QImage later(400, 300, QImage::Format_RGB32);
    later.fill(Qt::red);
    folder.arm();
    EXPECT_FALSE(savePictureFile(later, target, error));
    folder.disarm();
    EXPECT_TRUE(error.contains(target)) << error.toStdString();
    EXPECT_EQ(fileBytesOf(target), earlierBytes);
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("mach.png")});

    // The failure is already lifted here, so the refusal can only come from the null image.
    EXPECT_FALSE(savePictureFile(QImage(), target, error));
    EXPECT_EQ(error, QStringLiteral("Could not write %1: there is no picture to save.").arg(target));
    // The format follows the suffix unless one is named.
    ASSERT_TRUE(savePictureFile(later, folder.path(QStringLiteral("frame.jpg")), error)) << error.toStdString();
    // A JPEG file starts with the bytes FF D8, so the suffix chose the encoder and not just the
    // name.
    EXPECT_TRUE(fileBytesOf(folder.path(QStringLiteral("frame.jpg"))).startsWith("\xFF\xD8"));
    // A format no encoder knows fails before anything is written.
    const QString unknown = folder.path(QStringLiteral("frame.nosuchformat"));
    EXPECT_FALSE(savePictureFile(later, unknown, error));
    // The format in the sentence is the file's suffix in capitals, since no format was named in
    // the call.
    EXPECT_EQ(error, QStringLiteral("Could not write %1: the picture could not be encoded as NOSUCHFORMAT.").arg(unknown));
    EXPECT_FALSE(QFileInfo::exists(unknown));
}

// A nearly full disk takes part of a large write and says nothing until the next call; a writer
// that ignores what write() returns (a PDF painter, an encoder) must still not put the torn file
// in place.
TEST(AtomicFile, AWriteTakenInPartFailsWhateverTheWriterLooksAt)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("report.pdf"));
    ASSERT_TRUE(writeBytesTo(target, kEarlier));
    // At 307,200 bytes the content is larger than the highest limit below, so no pass can succeed.
    const QByteArray large(300 * 1024, 'p');
    // The writer sends 102,400 and then 204,800 bytes. Limits of 17 and 40,000 fall within the
    // first write, 200,000 and 299,000 within the second; the last cuts off only the final 8,200
    // bytes.
    for (const long accepted : {17L, 40000L, 200000L, 299000L}) {
        SCOPED_TRACE(accepted);
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write fail with an error that the code under test can report.
        const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        // Only the soft limit is lowered, because a process without privileges may raise that
        // again up to the unchanged hard limit.
        limit.rlim_cur = rlim_t(accepted);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        QString error;
        const bool ok = writeFileAtomically(target, [&](QIODevice& device) {
            device.write(large.left(100 * 1024));
            device.write(large.mid(100 * 1024));
            return true;
        }, error);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // The signal's handling is restored after the limit, so no write can meet the low limit
        // while the signal would still end the process.
        std::signal(SIGXFSZ, savedSignal);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(error.startsWith(QStringLiteral("Could not write %1: ").arg(target))) << error.toStdString();
        EXPECT_EQ(fileBytesOf(target), kEarlier);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.pdf")});
    }
}

TEST(AtomicFile, AFileWhoseEndingIsNotWholeIsNotPutInPlace)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("chart.svg"));
    ASSERT_TRUE(writeBytesTo(target, kEarlier));
    // The check gets the end of the file and answers with an empty string to accept it, or with
    // the reason that commit puts into its error.
    const auto closedSvg = [](const QByteArray& tail) {
        return tail.trimmed().endsWith("</svg>") ? QString() : QStringLiteral("the document is not closed");
    };
    // The second document has 5,000 spaces between its tags, 5,012 bytes in all, so its closing
    // tag lies far from its start.
    for (const QByteArray& content : {QByteArray("<svg>"), QByteArray("<svg>").append(QByteArray(5000, ' ')).append("</svg>\n")}) {
        AtomicFileWriter file(target);
        QString error;
        ASSERT_TRUE(file.open(error)) << error.toStdString();
        file.device().write(content);
        const bool closed = content.trimmed().endsWith("</svg>");
        // Every write succeeded in both passes, so for "<svg>" the check alone makes commit fail
        // and keep the earlier file.
        EXPECT_EQ(file.commit(error, closedSvg), closed) << error.toStdString();
        EXPECT_EQ(fileBytesOf(target), closed ? content : kEarlier);
        if (!closed)
            EXPECT_EQ(error, QStringLiteral("Could not write %1: the document is not closed.").arg(target));
    }
}

TEST(ProcessScratch, NamesCarryTheirOwnerAndOnlyDeadOwnersScratchGoes)
{
    // A scratch name carries a marker of the form thlm-<process id>-<start ticks>, followed by a
    // random part and, for files, an ending.
    const std::optional<ScratchOwner> self = scratchOwnerOfName(QStringLiteral(".out.dxf.%1.AbC123.tmp").arg(processScratchMarker()));
    ASSERT_TRUE(self.has_value());
    EXPECT_EQ(self->processId, std::int64_t(::getpid()));
    EXPECT_TRUE(scratchOwnerRunning(*self));
    EXPECT_EQ(scratchMarkerOf(*self), processScratchMarker());
    // Each name misses on one point: no marker, a marker without a file ending after it, a capital
    // in the folder's name, or a process id that is not a number.
    for (const char* other : {"out.dxf", ".out.dxf.ofDMiG", ".out.dxf.thlm-12-34.AbC123", "thrustloom-runtime-Ab12Cd",
                              "thrustloom-Runtime.thlm-1-2.abcdef", ".x.thlm-a-2.abcdef.tmp"})
        EXPECT_FALSE(scratchOwnerOfName(QString::fromLatin1(other)).has_value()) << other;

    // A process that has ended: its id is free (or taken by a later process with another start).
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    // Until it is waited for, an ended child keeps its id as a zombie, so it must be collected
    // before that id can count as free.
    int status = 0;
    ::waitpid(child, &status, 0);
    const QString dead = QStringLiteral("thlm-%1-%2").arg(child).arg(self->startTicks + 1);
    ScratchOwner later = *self;
    later.startTicks += 1;  // this process's id with another start time: a reused id
    EXPECT_FALSE(scratchOwnerRunning(later));

    QTemporaryDir dir;
    // The two files cover both ways for an owner to be gone: its process has ended, or its id now
    // belongs to a process with another start time.
    const QStringList deadFiles{QStringLiteral(".out.dxf.%1.AbC123.tmp").arg(dead),
                                QStringLiteral(".clip.mp4.%1.Zz9911.part").arg(scratchMarkerOf(later))};
    // These must stay: one belongs to this running process, and the others carry no marker, so
    // nothing tells whose they are.
    const QStringList kept{QStringLiteral(".out.dxf.%1.AbC124.tmp").arg(processScratchMarker()), QStringLiteral("out.dxf"),
                           QStringLiteral(".out.dxf.ofDMiG")};
    for (const QString& name : deadFiles + kept)
        ASSERT_TRUE(writeBytesTo(dir.filePath(name), "x"));
    const QString deadFolder = dir.filePath(QStringLiteral("thrustloom-runtime.%1.q1w2e3").arg(dead));
    const QString liveFolder = dir.filePath(QStringLiteral("thrustloom-scratch.%1.q1w2e4").arg(processScratchMarker()));
    ASSERT_TRUE(QDir().mkpath(deadFolder + QStringLiteral("/frames")));
    // A file two levels down makes sure that a dead folder is removed with all it holds, not only
    // when it is empty.
    ASSERT_TRUE(writeBytesTo(deadFolder + QStringLiteral("/frames/frame_00001.png"), "png"));
    ASSERT_TRUE(QDir().mkpath(liveFolder));

    // Two files and one folder are counted; the folder counts once, whatever lies inside it.
    EXPECT_EQ(removeDeadScratch(dir.path()), 3);
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QStringList expected = kept;
    expected << QFileInfo(liveFolder).fileName();
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
    // The folder template names this process.
    EXPECT_TRUE(scratchFolderTemplate().endsWith(processScratchMarker() + QStringLiteral(".XXXXXX")));
    // The X's are replaced by hand as QTemporaryDir would do it, to show that folders made from
    // the template can be traced to their owner.
    EXPECT_TRUE(scratchOwnerOfName(QFileInfo(scratchFolderTemplate(QStringLiteral("runtime")).replace(QStringLiteral("XXXXXX"), QStringLiteral("a1b2c3"))).fileName()).has_value());
}

// A writer killed part-way leaves its temporary file; the next writer into that folder removes it.
TEST(AtomicFile, TheNextWriteRemovesWhatAKilledWriterLeft)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("lad.json"));
    ASSERT_TRUE(writeBytesTo(target, kEarlier));
    ASSERT_TRUE(killedPartWay([&] {
        QString error;
        writeFileAtomically(target, kLater, error);
    }));
    // The two entries are the target and the leftover; without a leftover the next write would
    // have nothing to clear away.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "the killed writer's temporary file";
    QString error;
    // The leftover's owner has ended by now, so its marker names a dead process and this write may
    // remove the file.
    ASSERT_TRUE(writeFileAtomically(target, kEarlier, error)) << error.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("lad.json")});
}
