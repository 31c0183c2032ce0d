#pragma once

#include <QByteArray>

#include <cstdint>

namespace thlm {

// The installed physical memory in bytes, or 0 when the system does not tell.
std::uint64_t physicalMemoryBytes();

// The "MemTotal:" line of a /proc/meminfo text in bytes (the file gives kibibytes), or 0 when the
// line is missing or does not parse.
std::uint64_t memTotalBytesFromMeminfo(const QByteArray& meminfo);

// Bytes as mebibytes (bytes / 2^20).
double mebibytesFromBytes(std::uint64_t bytes);

} // namespace thlm

// The installed physical memory in mebibytes, or 0 when the query fails (callers then take a fixed
// ceiling of their own).
double macPhysicalMemoryMB();
