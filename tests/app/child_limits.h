#pragma once

// Limits set in the child before the program starts (ToolRunSetup::inChild), as a script's shell
// sets them with ulimit, and whether the build can run under them at all.

#include <csignal>
#include <functional>

#include <sys/resource.h>

namespace thlm::test {

// The test and the program are built with the same flags: a sanitizer build of one is a sanitizer
// build of the other, and AddressSanitizer reserves more address space at start than any of these
// memory limits leaves.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizerBuild = true;
#else
inline constexpr bool kAddressSanitizerBuild = false;
#endif

// A limit on the child's address space (ulimit -v), in KiB as the shell gives it.
inline std::function<void()> addressSpaceLimitKiB(rlim_t kib)
{
    return [kib] {
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = kib * 1024;
        ::setrlimit(RLIMIT_AS, &limit);
    };
}

// A limit on the child's private data (ulimit -d), in KiB as the shell gives it: its writable
// mappings, thread stacks included.
inline std::function<void()> dataLimitKiB(rlim_t kib)
{
    return [kib] {
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = kib * 1024;
        ::setrlimit(RLIMIT_DATA, &limit);
    };
}

// A plain `ulimit -f` of `bytes`: SIGXFSZ as a shell leaves it, which ends the child at its first
// write past the limit unless the program sets it aside.
inline std::function<void()> plainFileSizeLimit(rlim_t bytes)
{
    return [bytes] {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
}

// Every write of the child past `bytes` of a file is taken only up to there, and the next fails
// (EFBIG), as on a nearly full disk.
inline std::function<void()> writesShortAfter(rlim_t bytes)
{
    return [bytes] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
}

} // namespace thlm::test
