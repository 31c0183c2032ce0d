// Preloaded into the program by a test: every rename of a run's scratch file (a hidden
// ".<name>.thlm-<pid>-<start>.XXXXXX.part") is refused with EACCES, as a folder whose permissions
// change under a running export refuses it. Every other rename goes through.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <dlfcn.h>

namespace {

bool isScratchPart(const char* path)
{
    if (!path)
        return false;
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    const std::size_t length = std::strlen(name);
    return name[0] == '.' && std::strstr(name, ".thlm-") && length > 5 && std::strcmp(name + length - 5, ".part") == 0;
}

}  // namespace

extern "C" int rename(const char* from, const char* to)
{
    if (isScratchPart(from)) {
        errno = EACCES;
        return -1;
    }
    using Rename = int (*)(const char*, const char*);
    return reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"))(from, to);
}
