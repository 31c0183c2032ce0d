/*
 * Works out how many bytes of memory the process may use, from the system's page counts, the text
 * of /proc/meminfo and the control-group limit files. Zero stands for "not known" or "no limit"
 * throughout, so the function that combines the sources looks for zeros before it takes a minimum.
 * The two text parsers open no files; the functions that call them do, and cap what they read.
 */
#include "platform/physical_memory.h"

#include <QFile>

#include <algorithm>
#include <limits>

#include <unistd.h>

namespace thlm {

namespace {

// The file is a few kilobytes; anything past this is not the kernel's meminfo.
constexpr qint64 kMeminfoReadCap = 64 * 1024;

std::uint64_t sysconfPhysicalBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    const auto p = static_cast<std::uint64_t>(pages);
    const auto s = static_cast<std::uint64_t>(pageSize);
    // Tested by division before multiplying, because an unsigned product that overflows wraps
    // silently to a smaller size.
    if (p > std::numeric_limits<std::uint64_t>::max() / s)
        return 0;
    return p * s;
}

} // namespace

std::uint64_t memTotalBytesFromMeminfo(const QByteArray& meminfo)
{
    for (const QByteArray& rawLine : meminfo.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (!line.startsWith("MemTotal:"))
            continue;
        // "MemTotal:  16384 kB" leaves "16384" and "kB", so the result is 16384 * 1024 = 16777216
        // bytes.
        const QList<QByteArray> parts = line.mid(9).simplified().split(' ');
        if (parts.isEmpty())
            return 0;
        bool ok = false;
        const qulonglong kib = parts.front().toULongLong(&ok);
        if (!ok || kib == 0 || kib > std::numeric_limits<std::uint64_t>::max() / 1024)
            return 0;
        // A missing unit is accepted as kibibytes; a different one is refused rather than scaled
        // wrongly.
        if (parts.size() > 1 && parts.at(1).toLower() != "kb")
            return 0;
        return static_cast<std::uint64_t>(kib) * 1024;
    }
    return 0;
}

std::uint64_t memoryLimitBytesFromText(const QByteArray& text)
{
    const QByteArray value = text.trimmed();
    if (value.isEmpty() || value == "max")
        return 0;
    bool ok = false;
    const qulonglong bytes = value.toULongLong(&ok);
    return ok ? static_cast<std::uint64_t>(bytes) : 0;
}

std::uint64_t cgroupMemoryLimitBytes()
{
    // The first file that opens decides: "max" in the first gives 0 without a look at the second.
    for (const char* path : {"/sys/fs/cgroup/memory.max", "/sys/fs/cgroup/memory/memory.limit_in_bytes"}) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        return memoryLimitBytesFromText(file.read(64));
    }
    return 0;
}

std::uint64_t physicalMemoryBytes()
{
    const std::uint64_t installed = installedMemoryBytes();
    const std::uint64_t limit = cgroupMemoryLimitBytes();
    // A zero passed to std::min would win and hide the installed size.
    if (installed == 0 || limit == 0)
        return installed;
    return std::min(installed, limit);
}

std::uint64_t installedMemoryBytes()
{
    if (const std::uint64_t bytes = sysconfPhysicalBytes())
        return bytes;
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return memTotalBytesFromMeminfo(file.read(kMeminfoReadCap));
}

double mebibytesFromBytes(std::uint64_t bytes)
{
    return static_cast<double>(bytes) / 1048576.0;
}

} // namespace thlm

double macPhysicalMemoryMB()
{
    return thlm::mebibytesFromBytes(thlm::physicalMemoryBytes());
}
