#pragma once

// Writing a whole output file so that a failure never harms what was there before. A regular file
// (or one not there yet) is written to a temporary file beside it, flushed, synced and checked,
// and only then renamed over the target: a full disk, a read-only folder or a kill part-way leaves
// the earlier file as it was. A device or a FIFO at the path is written directly (renaming a file
// over it would replace the node, not write to it); a folder at the path is refused.
//
// Every byte goes through the writer's own device, which counts what the system took: a write the
// system takes only in part (a nearly full disk takes what fits and says nothing until the next
// call) is a failure of the whole file, seen however the caller treats what write() returns, and
// the file on disk must hold exactly the bytes counted before it may replace the target.
// Temporary files carry their process's marker (platform/process_scratch.h): the next writer into
// the same folder removes those a killed run left.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;

namespace thlm {

// What stands at a path an output is about to be written to (links followed).
enum class OutputTargetKind { Absent, RegularFile, Folder, Special };
OutputTargetKind outputTargetKind(const QString& path);

class CountedFileDevice;

// One file being written. Nothing reaches the target until `commit` succeeds; destroyed without a
// commit, the temporary file is removed and the target is untouched.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(QString path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False with a sentence when the output cannot be started (a folder at the path, a folder that
    // cannot be written, a file that may not be replaced).
    bool open(QString& error);
    // The device to write to; valid between a successful open and commit.
    QIODevice& device();
    // Flushes and syncs the content, then puts it in place. False with a sentence when any write
    // failed, also one whose result the writer did not look at or that the system took only in
    // part, and when `endingCheck` (given the last bytes written, up to 1 KiB) names a reason the
    // content is not whole; the earlier file then stays.
    using EndingCheck = std::function<QString(const QByteArray& tail)>;
    bool commit(QString& error, const EndingCheck& endingCheck = {});
    // Drops what was written; the target stays as it was.
    void cancel();

    const QString& path() const { return path_; }
    // After a failure: where it happened and the system's own words for it (no path, no stop), for
    // a caller whose messages have fixed forms of their own.
    enum class Stage { Open, Write, Finish };
    Stage failedStage() const { return failedStage_; }
    const QString& failureReason() const { return failureReason_; }

private:
    bool fail(Stage stage, const QString& reason, const QString& sentence, QString& error);

    QString path_;
    Stage failedStage_ = Stage::Open;
    QString failureReason_;
    QString temporaryPath_;  // empty when writing to a device directly
    QString finalPath_;      // the target, its link followed
    std::unique_ptr<CountedFileDevice> sink_;
};

// Fills an open output; false when the content could not be made whole.
using FileContentWriter = std::function<bool(QIODevice& device)>;

// The whole file through an AtomicFileWriter. False with a sentence naming the path and the reason.
bool writeFileAtomically(const QString& path, const FileContentWriter& write, QString& error);
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString& error);

// For writers that need a path of their own (an encoder library opens its file itself): a new empty
// hidden file beside `targetPath` to write into, or an empty string with a sentence in `error`. Its
// name carries this process's marker, and scratch of dead runs in that folder is removed first.
QString reserveFileBeside(const QString& targetPath, const QString& suffix, QString& error);
// Syncs the finished file and renames it over `targetPath` in one step (the earlier file stays
// until the new one replaces it whole); on failure the finished file is removed.
bool replaceFileWith(const QString& finishedPath, const QString& targetPath, QString& error);

} // namespace thlm
