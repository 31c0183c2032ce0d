/*
 * Finds how much memory the process may still map by pairing its soft limits with the usage the
 * kernel reports in /proc/self/status. processAddressSpaceLimit takes both pairs from
 * processMemoryLimits and keeps the tighter one. Throughout, a limit of 0 means that none applies.
 */
#include "platform/address_space_limit.h"

#include <QFile>

#include <limits>

#include <sys/resource.h>

namespace thlm {

namespace {

// The status file is a few kilobytes; anything past this is not the kernel's.
constexpr qint64 kStatusReadCap = 64 * 1024;

std::uint64_t softLimit(int resource)
{
    rlimit value{};
    // A failed query is treated like an unlimited resource.
    if (::getrlimit(resource, &value) != 0 || value.rlim_cur == RLIM_INFINITY)
        return 0;
    return static_cast<std::uint64_t>(value.rlim_cur);
}

} // namespace

AddressSpaceLimit tighterAddressSpaceLimit(std::uint64_t addressSpaceLimit, std::uint64_t mappedBytes,
                                           std::uint64_t dataLimit, std::uint64_t dataBytes)
{
    const AddressSpaceLimit whole{addressSpaceLimit, mappedBytes};
    const AddressSpaceLimit data{dataLimit, dataBytes};
    if (!whole.set())
        return data.set() ? data : AddressSpaceLimit{};
    if (!data.set())
        return whole;
    // Room decides, not the limit itself: 8 GiB with 5 held leaves 3, while 4 GiB with 2 held
    // leaves 2, so the data limit is returned. A tie returns the address-space limit.
    return data.roomBytes() < whole.roomBytes() ? data : whole;
}

std::uint64_t statusSizeBytes(const QByteArray& status, const QByteArray& key)
{
    for (const QByteArray& rawLine : status.split('\n')) {
        if (!rawLine.startsWith(key))
            continue;
        // simplified() folds tabs and padding, so "VmSize:   1234 kB" leaves "1234" and "kB",
        // which gives 1263616 bytes.
        const QList<QByteArray> parts = rawLine.mid(key.size()).simplified().split(' ');
        bool ok = false;
        const qulonglong kib = parts.front().toULongLong(&ok);
        // The last test keeps the multiplication by 1024 from overflowing.
        if (!ok || parts.size() != 2 || parts.at(1) != "kB" || kib > std::numeric_limits<std::uint64_t>::max() / 1024)
            return 0;
        return static_cast<std::uint64_t>(kib) * 1024;
    }
    return 0;
}

ProcessMemoryLimits processMemoryLimits()
{
    const std::uint64_t addressSpace = softLimit(RLIMIT_AS);
    const std::uint64_t data = softLimit(RLIMIT_DATA);
    // With neither limit set, the status file need not be read.
    if (addressSpace == 0 && data == 0)
        return {};
    QFile file(QStringLiteral("/proc/self/status"));
    // A file that cannot be opened gives empty text, so usage is 0 and the whole limit counts as
    // room.
    const QByteArray status = file.open(QIODevice::ReadOnly) ? file.read(kStatusReadCap) : QByteArray();
    ProcessMemoryLimits limits;
    if (addressSpace > 0)
        limits.addressSpace = {addressSpace, statusSizeBytes(status, "VmSize:")};
    if (data > 0)
        limits.data = {data, statusSizeBytes(status, "VmData:")};
    return limits;
}

AddressSpaceLimit processAddressSpaceLimit()
{
    const ProcessMemoryLimits limits = processMemoryLimits();
    return tighterAddressSpaceLimit(limits.addressSpace.limitBytes, limits.addressSpace.heldBytes,
                                    limits.data.limitBytes, limits.data.heldBytes);
}

std::uint64_t threadStackBytes()
{
    const std::uint64_t limit = softLimit(RLIMIT_STACK);
    return limit > 0 ? limit : 8ull * 1024 * 1024;
}

} // namespace thlm
