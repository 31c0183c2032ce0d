// Preloaded into the program by a test: every open of a file under a "platforms" plugin folder is
// refused with EACCES, as a sandbox or a damaged installation refuses it, so that Qt can load no
// platform at all. Everything else is opened as usual.
#include <cerrno>
#include <cstdarg>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>

namespace {

bool refused(const char* path)
{
    return path && std::strstr(path, "/platforms/") != nullptr;
}

template <typename Open>
Open next(const char* name)
{
    return reinterpret_cast<Open>(::dlsym(RTLD_NEXT, name));
}

mode_t modeOf(int flags, va_list& rest)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(rest, int)) : 0;
}

}  // namespace

#define THLM_REFUSING_OPEN(name)                                                                   \
    extern "C" int name(const char* path, int flags, ...)                                          \
    {                                                                                              \
        if (refused(path)) {                                                                       \
            errno = EACCES;                                                                        \
            return -1;                                                                             \
        }                                                                                          \
        va_list rest;                                                                              \
        va_start(rest, flags);                                                                     \
        const mode_t mode = modeOf(flags, rest);                                                   \
        va_end(rest);                                                                              \
        return next<int (*)(const char*, int, ...)>(#name)(path, flags, mode);                     \
    }

#define THLM_REFUSING_OPENAT(name)                                                                 \
    extern "C" int name(int folder, const char* path, int flags, ...)                              \
    {                                                                                              \
        if (refused(path)) {                                                                       \
            errno = EACCES;                                                                        \
            return -1;                                                                             \
        }                                                                                          \
        va_list rest;                                                                              \
        va_start(rest, flags);                                                                     \
        const mode_t mode = modeOf(flags, rest);                                                   \
        va_end(rest);                                                                              \
        return next<int (*)(int, const char*, int, ...)>(#name)(folder, path, flags, mode);        \
    }

THLM_REFUSING_OPEN(open)
THLM_REFUSING_OPEN(open64)
THLM_REFUSING_OPENAT(openat)
THLM_REFUSING_OPENAT(openat64)
