#pragma once

// Ways a test makes the writing of a file fail, so that a writer can be seen to keep the earlier
// file and to report the failure:
//   - a file-size limit (RLIMIT_FSIZE with SIGXFSZ ignored): every write past a few bytes fails
//     with EFBIG, for any user;
//   - a full disk: a small tmpfs (200 KiB unless asked) filled to the last page (needs root: mount is
//     privileged);
//   - a read-only folder: a folder without write permission, or, for root, whom permissions do not
//     stop, a tmpfs remounted read-only;
//   - a kill part-way: a child process that the kernel ends with SIGXFSZ in the middle of its write.
// A folder that cannot be prepared reports why in skipReason(), and the test skips that case only.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace thlm::test {

enum class WriteFailure { FileSizeLimit, FullDisk, ReadOnlyFolder };

inline const char* writeFailureName(WriteFailure kind)
{
    switch (kind) {
    case WriteFailure::FileSizeLimit: return "file-size limit";
    case WriteFailure::FullDisk: return "full disk";
    case WriteFailure::ReadOnlyFolder: return "read-only folder";
    }
    return "?";
}

// A GoogleTest parameter name: letters only.
inline std::string writeFailureTestName(WriteFailure kind)
{
    switch (kind) {
    case WriteFailure::FileSizeLimit: return "FileSizeLimit";
    case WriteFailure::FullDisk: return "FullDisk";
    case WriteFailure::ReadOnlyFolder: return "ReadOnlyFolder";
    }
    return "Unknown";
}

inline constexpr WriteFailure kAllWriteFailures[] = {WriteFailure::FileSizeLimit, WriteFailure::FullDisk,
                                                     WriteFailure::ReadOnlyFolder};

inline QByteArray fileBytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytesTo(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

// A folder holding earlier files, in which writing fails once arm() is called.
class FailingFolder {
public:
    // A full disk or read-only folder is a tmpfs of `sizeKiB`, large enough for the earlier files.
    explicit FailingFolder(WriteFailure kind, int sizeKiB = 200) : kind_(kind), size_(QStringLiteral("size=%1k").arg(sizeKiB).toLatin1())
    {
        if (!scratch_.isValid()) {
            skip_ = QStringLiteral("no temporary folder");
            return;
        }
        folder_ = scratch_.path() + QStringLiteral("/out");
        QDir().mkpath(folder_);
        const bool root = ::geteuid() == 0;
        if (kind == WriteFailure::FullDisk || (kind == WriteFailure::ReadOnlyFolder && root)) {
            if (::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs", 0, size_.constData()) != 0) {
                skip_ = QStringLiteral("a tmpfs cannot be mounted here (%1); mounting needs root")
                            .arg(QString::fromLocal8Bit(std::strerror(errno)));
                return;
            }
            mounted_ = true;
        }
    }
    ~FailingFolder()
    {
        disarm();
        if (mounted_)
            ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
    FailingFolder(const FailingFolder&) = delete;
    FailingFolder& operator=(const FailingFolder&) = delete;

    QString skipReason() const { return skip_; }
    QString folder() const { return folder_; }
    QString path(const QString& name) const { return folder_ + QLatin1Char('/') + name; }

    // Makes every later write into the folder fail (for the file-size limit: every write of this
    // process past 16 bytes of a file).
    void arm()
    {
        switch (kind_) {
        case WriteFailure::FileSizeLimit: {
            ::getrlimit(RLIMIT_FSIZE, &savedLimit_);
            savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit = savedLimit_;
            limit.rlim_cur = 16;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            break;
        }
        case WriteFailure::FullDisk: {
            QFile filler(path(QStringLiteral(".filler")));
            if (filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
                const QByteArray block(4096, 'f');
                while (filler.write(block) > 0) {}
                // The last part-page too: one byte at a time until nothing fits.
                while (filler.write("f", 1) == 1) {}
            }
            break;
        }
        case WriteFailure::ReadOnlyFolder:
            if (mounted_)
                ::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, size_.constData());
            else
                ::chmod(QFile::encodeName(folder_).constData(), 0555);
            break;
        }
        armed_ = true;
    }

    void disarm()
    {
        if (!armed_)
            return;
        armed_ = false;
        switch (kind_) {
        case WriteFailure::FileSizeLimit:
            ::setrlimit(RLIMIT_FSIZE, &savedLimit_);
            std::signal(SIGXFSZ, savedSignal_);
            break;
        case WriteFailure::FullDisk:
            QFile::remove(path(QStringLiteral(".filler")));
            break;
        case WriteFailure::ReadOnlyFolder:
            if (mounted_)
                ::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs", MS_REMOUNT, size_.constData());
            else
                ::chmod(QFile::encodeName(folder_).constData(), 0755);
            break;
        }
    }

    // The names in the folder other than the filler, hidden ones included: what a writer left.
    QStringList entries() const
    {
        QStringList names = QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral(".filler"));
        return names;
    }

private:
    WriteFailure kind_;
    QByteArray size_;
    QTemporaryDir scratch_;
    QString folder_;
    QString skip_;
    bool mounted_ = false;
    bool armed_ = false;
    rlimit savedLimit_{};
    void (*savedSignal_)(int) = SIG_DFL;
};

// Runs `write` in a child process that the kernel kills (SIGXFSZ) once it writes past
// `limitBytes` of any file, as a kill -9 in the middle of a write would. True when the child was
// killed that way; a child that finished without being killed wrote too little for the test.
inline bool killedPartWay(const std::function<void()>& write, long limitBytes = 64)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(limitBytes);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        write();
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

}  // namespace thlm::test
