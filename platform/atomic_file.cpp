#include "platform/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

// Qt's text for a failed flush is often "Unknown error"; the system's own word, taken right after
// the failing call, says what happened (no space left, file too large).
QString failedWriteReason(const QFileDevice& file, int systemError = 0)
{
    const QString qtText = file.errorString();
    if (file.error() != QFileDevice::NoError && !qtText.isEmpty() && qtText != QLatin1String("Unknown error"))
        return qtText;
    if (systemError != 0)
        return systemReason(systemError);
    return QStringLiteral("not every byte reached the file");
}

// Flushes and gives the system's error of a failed flush (0 when it succeeded or none was set).
bool flushed(QFileDevice& file, int& systemError)
{
    errno = 0;
    const bool ok = file.error() == QFileDevice::NoError && file.flush();
    systemError = ok ? 0 : errno;
    return ok;
}

} // namespace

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
    cancel();
    failedStage_ = stage;
    failureReason_ = reason.isEmpty() ? QStringLiteral("an unknown error") : reason;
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
    case OutputTargetKind::Special:
        direct_ = std::make_unique<QFile>(path_);
        if (!direct_->open(QIODevice::WriteOnly))
            return fail(Stage::Open, direct_->errorString(), couldNotWrite(), error);
        return true;
    case OutputTargetKind::Absent:
    case OutputTargetKind::RegularFile:
        break;
    }
    replacing_ = std::make_unique<QSaveFile>(path_);
    if (!replacing_->open(QIODevice::WriteOnly))
        return fail(Stage::Open, replacing_->errorString(), couldNotWrite(), error);
    return true;
}

QIODevice& AtomicFileWriter::device()
{
    if (direct_)
        return *direct_;
    return *replacing_;
}

bool AtomicFileWriter::commit(QString& error)
{
    if (direct_) {
        // Buffered bytes go out on flush; a device that refuses them (a full one) says so here.
        int systemError = 0;
        const bool written = flushed(*direct_, systemError);
        const QString reason = failedWriteReason(*direct_, systemError);
        direct_->close();
        const bool closed = direct_->error() == QFileDevice::NoError;
        direct_.reset();
        if (written && closed)
            return true;
        return fail(Stage::Write, reason, couldNotWrite(), error);
    }
    if (!replacing_)
        return fail(Stage::Write, QStringLiteral("the file was not open"), couldNotWrite(), error);
    // QSaveFile's commit looks only at errors of write() itself: a failure of the last flush, made
    // inside commit, would still rename a truncated file over the target. So flush and sync first
    // and look at both.
    QString reason;
    int systemError = 0;
    if (!flushed(*replacing_, systemError))
        return fail(Stage::Write, failedWriteReason(*replacing_, systemError), couldNotWrite(), error);
    if (!syncedToDisk(replacing_->handle(), reason))
        return fail(Stage::Write, reason, couldNotWrite(), error);
    if (!replacing_->commit())
        return fail(Stage::Finish, failedWriteReason(*replacing_), couldNotWrite(), error);
    replacing_.reset();
    return true;
}

void AtomicFileWriter::cancel()
{
    if (replacing_) {
        replacing_->cancelWriting();
        replacing_.reset();  // removes the temporary file
    }
    direct_.reset();
}

bool writeFileAtomically(const QString& path, const FileContentWriter& write, QString& error)
{
    AtomicFileWriter file(path);
    if (!file.open(error))
        return false;
    if (!write(file.device())) {
        // A writer that stopped on its own may have met the device's failure: name that if so.
        const auto* device = qobject_cast<const QFileDevice*>(&file.device());
        const QString reason = device && device->error() != QFileDevice::NoError
                                   ? device->errorString()
                                   : QStringLiteral("the content could not be made");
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
    QTemporaryFile reserve(folder + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX") + suffix);
    reserve.setAutoRemove(false);
    if (!reserve.open()) {
        error = withStop(QStringLiteral("Could not write %1: the folder %2 cannot be written (%3)")
                             .arg(targetPath, folder, reserve.errorString()));
        return {};
    }
    return reserve.fileName();
}

bool replaceFileWith(const QString& finishedPath, const QString& targetPath, QString& error)
{
    const auto dropFinished = [&finishedPath] {
        if (outputTargetKind(finishedPath) == OutputTargetKind::RegularFile)
            QFile::remove(finishedPath);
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
        const QByteArray to = QFile::encodeName(QFileInfo(targetPath).isSymLink()
                                                    ? QFileInfo(targetPath).symLinkTarget()
                                                    : targetPath);
        if (std::rename(from.constData(), to.constData()) == 0)
            return true;
        reason = systemReason(errno);
    }
    finished.close();
    dropFinished();
    error = withStop(couldNotWrite().arg(targetPath, reason));
    return false;
}

} // namespace thlm
