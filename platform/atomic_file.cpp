#include "platform/atomic_file.h"

#include "platform/held_scratch.h"
#include "platform/process_scratch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace thlm {

namespace {

QString systemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// One form for every failure, whatever step failed: "Could not write <path>: <reason>."
QString couldNotWrite()
{
    return QStringLiteral("Could not write %1: %2");
}

QString withStop(QString sentence)
{
    if (!sentence.endsWith(QLatin1Char('.')))
        sentence += QLatin1Char('.');
    return sentence;
}

// Data the kernel accepted can still fail on its way to the disk (a full disk found late, an I/O
// error); the sync reports it. A file system that cannot sync is no failure.
bool syncedToDisk(int handle, QString& reason)
{
    if (handle < 0 || ::fdatasync(handle) == 0)
        return true;
    const int code = errno;
    if (code == EINVAL || code == EROFS || code == ENOTSUP)
        return true;
    reason = systemReason(code);
    return false;
}

// The target a link at the path points to: a link is written through, as an editor saves it.
QString followedPath(const QString& path)
{
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : path;
}

// A new hidden file "<folder>/.<name>.<marker>.XXXXXX<suffix>" made with the permissions a new file
// of this user gets (0666 less the umask), or, beside an earlier file, that file's permissions.
// -1 with the system's reason when the folder does not take it.
int createScratchBeside(const QString& target, const QString& suffix, QString& createdPath, QString& reason)
{
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    removeDeadScratch(folder);
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString random;
        for (int k = 0; k < 6; ++k)
            random += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
        const QString candidate = folder + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') +
                                  processScratchMarker() + QLatin1Char('.') + random + suffix;
        const int handle = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (handle < 0) {
            if (errno == EEXIST)
                continue;
            reason = systemReason(errno);
            return -1;
        }
        struct stat earlier {};
        if (::stat(QFile::encodeName(target).constData(), &earlier) == 0 && S_ISREG(earlier.st_mode))
            ::fchmod(handle, earlier.st_mode & 07777);
        createdPath = candidate;
        holdScratchFile(candidate);
        return handle;
    }
    reason = QStringLiteral("no free temporary name was found");
    return -1;
}

} // namespace

// The device every output is written through. It keeps what it is given in a buffer of its own,
// hands it to the system in whole blocks and counts what the system took; the first write the
// system takes in part or refuses fails the device for good, with the system's reason.
class CountedFileDevice : public QIODevice {
public:
    CountedFileDevice(int handle, bool closesHandle) : handle_(handle), closesHandle_(closesHandle)
    {
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    ~CountedFileDevice() override { closeHandle(); }

    bool isSequential() const override { return true; }

    // Writes out what is buffered. False once anything failed.
    bool writeOut()
    {
        qsizetype at = 0;
        while (!failed_ && at < buffer_.size()) {
            const ssize_t n = ::write(handle_, buffer_.constData() + at, size_t(buffer_.size() - at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // A short write is followed by this call; its error says why (no space, size limit).
                failWith(n < 0 ? systemReason(errno) : QStringLiteral("the device took no more bytes"));
                break;
            }
            keepTail(buffer_.constData() + at, qsizetype(n));
            taken_ += n;
            at += qsizetype(n);
        }
        buffer_.clear();
        return !failed_;
    }

    bool failed() const { return failed_; }
    const QString& reason() const { return reason_; }
    qint64 taken() const { return taken_; }
    const QByteArray& tail() const { return tail_; }
    int handle() const { return handle_; }

    // False with the reason when closing reports an error (a network file system may report a
    // failed write only here).
    bool closeHandle()
    {
        if (handle_ < 0 || !closesHandle_) {
            handle_ = -1;
            return true;
        }
        const int result = ::close(handle_);
        handle_ = -1;
        if (result != 0 && errno != EINTR) {
            failWith(systemReason(errno));
            return false;
        }
        return true;
    }

    void failWith(const QString& reason)
    {
        if (failed_)
            return;
        failed_ = true;
        reason_ = reason.isEmpty() ? QStringLiteral("an unknown error") : reason;
        setErrorString(reason_);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        if (failed_ || handle_ < 0)
            return -1;
        buffer_.append(data, qsizetype(length));
        if (buffer_.size() >= kBlockBytes && !writeOut())
            return -1;
        return length;
    }

private:
    static constexpr qsizetype kBlockBytes = 64 * 1024;
    static constexpr qsizetype kTailBytes = 1024;

    void keepTail(const char* data, qsizetype length)
    {
        if (length >= kTailBytes) {
            tail_ = QByteArray(data + length - kTailBytes, kTailBytes);
            return;
        }
        tail_.append(data, length);
        if (tail_.size() > kTailBytes)
            tail_.remove(0, tail_.size() - kTailBytes);
    }

    int handle_ = -1;
    bool closesHandle_ = true;
    bool failed_ = false;
    QString reason_;
    QByteArray buffer_;
    QByteArray tail_;
    qint64 taken_ = 0;
};

OutputTargetKind outputTargetKind(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return OutputTargetKind::Absent;
    if (info.isDir())
        return OutputTargetKind::Folder;
    return info.isFile() ? OutputTargetKind::RegularFile : OutputTargetKind::Special;
}

AtomicFileWriter::AtomicFileWriter(QString path) : path_(std::move(path)) {}

AtomicFileWriter::~AtomicFileWriter()
{
    cancel();
}

bool AtomicFileWriter::fail(Stage stage, const QString& reason, const QString& sentence, QString& error)
{
    // The reason may be the device's own words: taken before cancel() drops the device.
    const QString kept = reason;
    cancel();
    failedStage_ = stage;
    failureReason_ = kept.isEmpty() ? QStringLiteral("an unknown error") : kept;
    error = withStop(sentence.arg(path_, failureReason_));
    return false;
}

bool AtomicFileWriter::open(QString& error)
{
    cancel();
    if (path_.isEmpty())
        return fail(Stage::Open, QStringLiteral("no file name was given"), QStringLiteral("Could not write a file%1: %2"),
                    error);
    switch (outputTargetKind(path_)) {
    case OutputTargetKind::Folder:
        return fail(Stage::Open, QStringLiteral("it is a folder, not a file"), couldNotWrite(), error);
    case OutputTargetKind::Special: {
        const int handle = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CLOEXEC);
        if (handle < 0)
            return fail(Stage::Open, systemReason(errno), couldNotWrite(), error);
        sink_ = std::make_unique<CountedFileDevice>(handle, true);
        return true;
    }
    case OutputTargetKind::Absent:
    case OutputTargetKind::RegularFile:
        break;
    }
    finalPath_ = followedPath(path_);
    if (outputTargetKind(finalPath_) == OutputTargetKind::RegularFile &&
        ::access(QFile::encodeName(finalPath_).constData(), W_OK) != 0)
        return fail(Stage::Open, QStringLiteral("the existing file may not be replaced (%1)").arg(systemReason(errno)),
                    couldNotWrite(), error);
    QString reason;
    const int handle = createScratchBeside(finalPath_, QStringLiteral(".tmp"), temporaryPath_, reason);
    if (handle < 0)
        return fail(Stage::Open, reason, couldNotWrite(), error);
    sink_ = std::make_unique<CountedFileDevice>(handle, true);
    return true;
}

QIODevice& AtomicFileWriter::device()
{
    return *sink_;
}

bool AtomicFileWriter::commit(QString& error, const EndingCheck& endingCheck)
{
    if (!sink_)
        return fail(Stage::Write, QStringLiteral("the file was not open"), couldNotWrite(), error);
    if (!sink_->writeOut())
        return fail(Stage::Write, sink_->reason(), couldNotWrite(), error);
    if (endingCheck) {
        const QString notWhole = endingCheck(sink_->tail());
        if (!notWhole.isEmpty())
            return fail(Stage::Write, notWhole, couldNotWrite(), error);
    }
    if (temporaryPath_.isEmpty()) {
        // A device: what it took is all that can be known.
        if (!sink_->closeHandle())
            return fail(Stage::Write, sink_->reason(), couldNotWrite(), error);
        sink_.reset();
        return true;
    }
    QString reason;
    if (!syncedToDisk(sink_->handle(), reason))
        return fail(Stage::Write, reason, couldNotWrite(), error);
    // The file must hold exactly what the system said it took, or it is not the file written.
    struct stat written {};
    if (::fstat(sink_->handle(), &written) != 0)
        return fail(Stage::Write, systemReason(errno), couldNotWrite(), error);
    if (qint64(written.st_size) != sink_->taken())
        return fail(Stage::Write,
                    QStringLiteral("the file holds %1 of the %2 bytes written").arg(qint64(written.st_size)).arg(sink_->taken()),
                    couldNotWrite(), error);
    if (!sink_->closeHandle())
        return fail(Stage::Write, sink_->reason(), couldNotWrite(), error);
    // rename(2) replaces the target in one step; there is no moment without a file.
    if (std::rename(QFile::encodeName(temporaryPath_).constData(), QFile::encodeName(finalPath_).constData()) != 0)
        return fail(Stage::Finish, systemReason(errno), couldNotWrite(), error);
    releaseScratchFile(temporaryPath_);
    temporaryPath_.clear();
    sink_.reset();
    return true;
}

void AtomicFileWriter::cancel()
{
    sink_.reset();  // closes the handle
    if (!temporaryPath_.isEmpty()) {
        ::unlink(QFile::encodeName(temporaryPath_).constData());
        releaseScratchFile(temporaryPath_);
        temporaryPath_.clear();
    }
}

bool writeFileAtomically(const QString& path, const FileContentWriter& write, QString& error)
{
    AtomicFileWriter file(path);
    if (!file.open(error))
        return false;
    if (!write(file.device())) {
        // A writer that stopped on its own may have met the device's failure: name that if so.
        const auto* sink = static_cast<const CountedFileDevice*>(&file.device());
        const QString reason = sink->failed() ? sink->reason() : QStringLiteral("the content could not be made");
        file.cancel();
        error = withStop(couldNotWrite().arg(path, reason));
        return false;
    }
    return file.commit(error);
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString& error)
{
    return writeFileAtomically(
        path, [&bytes](QIODevice& device) { return device.write(bytes) == bytes.size(); }, error);
}

QString reserveFileBeside(const QString& targetPath, const QString& suffix, QString& error)
{
    const QFileInfo target(targetPath);
    switch (outputTargetKind(targetPath)) {
    case OutputTargetKind::Folder:
        error = QStringLiteral("Could not write %1: it is a folder, not a file.").arg(targetPath);
        return {};
    case OutputTargetKind::Special:
        error = QStringLiteral("Could not write %1: it is not a regular file, and this file can only be written "
                               "as one.")
                    .arg(targetPath);
        return {};
    case OutputTargetKind::Absent:
    case OutputTargetKind::RegularFile:
        break;
    }
    // Beside the target, so that the final rename stays on one file system.
    const QString folder = target.absoluteDir().path();
    QString created;
    QString reason;
    const int handle = createScratchBeside(followedPath(targetPath), suffix, created, reason);
    if (handle < 0) {
        error = withStop(QStringLiteral("Could not write %1: the folder %2 cannot be written (%3)")
                             .arg(targetPath, folder, reason));
        return {};
    }
    ::close(handle);
    return created;
}

bool replaceFileWith(const QString& finishedPath, const QString& targetPath, QString& error)
{
    const auto dropFinished = [&finishedPath] {
        if (outputTargetKind(finishedPath) == OutputTargetKind::RegularFile)
            QFile::remove(finishedPath);
        releaseScratchFile(finishedPath);
    };
    const OutputTargetKind kind = outputTargetKind(targetPath);
    if (kind == OutputTargetKind::Folder || kind == OutputTargetKind::Special) {
        dropFinished();
        error = kind == OutputTargetKind::Folder
                    ? QStringLiteral("Could not write %1: it is a folder, not a file.").arg(targetPath)
                    : QStringLiteral("Could not write %1: it is not a regular file.").arg(targetPath);
        return false;
    }
    QFile finished(finishedPath);
    QString reason;
    if (!finished.open(QIODevice::ReadWrite)) {
        reason = finished.errorString();
    } else if (syncedToDisk(finished.handle(), reason)) {
        finished.close();
        // rename(2) replaces the target in one step; there is no moment without a file.
        const QByteArray from = QFile::encodeName(finishedPath);
        const QByteArray to = QFile::encodeName(followedPath(targetPath));
        if (std::rename(from.constData(), to.constData()) == 0) {
            releaseScratchFile(finishedPath);
            return true;
        }
        reason = systemReason(errno);
    }
    finished.close();
    dropFinished();
    error = withStop(couldNotWrite().arg(targetPath, reason));
    return false;
}

} // namespace thlm
