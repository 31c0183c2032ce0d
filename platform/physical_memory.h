#pragma once

#include <QByteArray>

#include <cstdint>

namespace thlm {

// The memory this process may use in bytes: the smaller of the installed memory and a numeric
// control-group limit, so that a container's limit counts; 0 when the system does not tell.
std::uint64_t physicalMemoryBytes();

// The installed physical memory in bytes, or 0 when the system does not tell.
std::uint64_t installedMemoryBytes();

// The control group's memory limit in bytes (v2 memory.max, else v1 memory.limit_in_bytes), or 0
// when there is none: "max", an unreadable file or a text that is not a number.
std::uint64_t cgroupMemoryLimitBytes();

// A limit file's text as bytes, or 0 for "max" or a text that is not a whole number above 0.
std::uint64_t memoryLimitBytesFromText(const QByteArray& text);

// The "MemTotal:" line of a /proc/meminfo text in bytes (the file gives kibibytes), or 0 when the
// line is missing or does not parse.
std::uint64_t memTotalBytesFromMeminfo(const QByteArray& meminfo);

// Bytes as mebibytes (bytes / 2^20).
double mebibytesFromBytes(std::uint64_t bytes);

} // namespace thlm

// The installed physical memory in mebibytes, or 0 when the query fails (callers then take a fixed
// ceiling of their own).
double macPhysicalMemoryMB();
