#include "platform/process_scratch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

namespace thlm {

namespace {

// The start time of a process, field 22 of /proc/<pid>/stat (after the command name in brackets,
// which may itself hold spaces and brackets). Nothing when the file cannot be read.
std::optional<std::uint64_t> processStartTicks(std::int64_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = stat.read(4096);
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = text.mid(close + 1).simplified().split(' ');
    // Fields after the name start at the third (the state); the start time is the 22nd.
    constexpr qsizetype kStartIndex = 22 - 3;
    if (fields.size() <= kStartIndex)
        return std::nullopt;
    bool ok = false;
    const qulonglong ticks = fields.at(kStartIndex).toULongLong(&ok);
    return ok ? std::optional<std::uint64_t>(ticks) : std::nullopt;
}

bool procAvailable()
{
    return QFileInfo::exists(QStringLiteral("/proc/self/stat"));
}

const QRegularExpression& scratchNamePattern()
{
    // Hidden files beside an output, or this program's folders under the temporary folder.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(?:\..+\.thlm-(\d+)-(\d+)\.[A-Za-z0-9]{6}\.(?:part|tmp)|thrustloom-[a-z]+\.thlm-(\d+)-(\d+)\.[A-Za-z0-9]{6})$)"));
    return pattern;
}

} // namespace

QString scratchMarkerOf(const ScratchOwner& owner)
{
    return QStringLiteral("thlm-%1-%2").arg(owner.processId).arg(owner.startTicks);
}

QString processScratchMarker()
{
    // Read at each call: a forked child is a process of its own, with its own marker.
    ScratchOwner self;
    self.processId = std::int64_t(::getpid());
    self.startTicks = processStartTicks(self.processId).value_or(0);
    return scratchMarkerOf(self);
}

std::optional<ScratchOwner> scratchOwnerOfName(const QString& fileName)
{
    const QRegularExpressionMatch match = scratchNamePattern().match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    const bool file = !match.captured(1).isEmpty();
    bool pidOk = false;
    bool startOk = false;
    ScratchOwner owner;
    owner.processId = match.captured(file ? 1 : 3).toLongLong(&pidOk);
    owner.startTicks = match.captured(file ? 2 : 4).toULongLong(&startOk);
    if (!pidOk || !startOk || owner.processId <= 0)
        return std::nullopt;
    return owner;
}

bool scratchOwnerRunning(const ScratchOwner& owner)
{
    if (owner.processId <= 0)
        return false;
    if (procAvailable()) {
        const std::optional<std::uint64_t> start = processStartTicks(owner.processId);
        if (!start)
            return false;  // no such process
        return owner.startTicks == 0 || *start == owner.startTicks;
    }
    // Without /proc only the id can be asked about: a process id in use counts as the owner.
    return ::kill(pid_t(owner.processId), 0) == 0 || errno == EPERM;
}

int removeDeadScratch(const QString& folder)
{
    if (folder.isEmpty())
        return 0;
    // Names only, read straight from the folder: a frame folder of thousands of files is listed at
    // every frame written into it, and only the few names of scratch are looked at further.
    QStringList candidates;
    if (DIR* entries = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* entry = ::readdir(entries)) {
            const char* name = entry->d_name;
            if ((name[0] == '.' || std::strncmp(name, "thrustloom-", 11) == 0) && std::strstr(name, ".thlm-"))
                candidates << QFile::decodeName(name);
        }
        ::closedir(entries);
    }
    int removed = 0;
    for (const QString& name : candidates) {
        const std::optional<ScratchOwner> owner = scratchOwnerOfName(name);
        if (!owner || scratchOwnerRunning(*owner))
            continue;
        const QFileInfo info(folder + QLatin1Char('/') + name);
        // Only this program's kinds: hidden files and the folders it makes, never a link's target.
        const bool isFolder = info.isDir() && !info.isSymLink();
        if (isFolder != name.startsWith(QStringLiteral("thrustloom-")))
            continue;
        std::error_code ignored;
        const std::filesystem::path path(QFile::encodeName(info.absoluteFilePath()).toStdString());
        if (isFolder ? std::filesystem::remove_all(path, ignored) > 0 : std::filesystem::remove(path, ignored))
            ++removed;
    }
    return removed;
}

QString scratchFolderTemplate(const QString& purpose)
{
    return QDir::tempPath() + QStringLiteral("/thrustloom-") + purpose + QLatin1Char('.') + processScratchMarker() +
           QStringLiteral(".XXXXXX");
}

int removeDeadScratchInTemporaryFolder()
{
    return removeDeadScratch(QDir::tempPath());
}

} // namespace thlm
