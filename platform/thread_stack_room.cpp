#include "platform/thread_stack_room.h"

#include "platform/address_space_limit.h"

#include <filesystem>

#include <sys/mman.h>
#include <unistd.h>

namespace thlm {

bool threadStackFitsNow()
{
    // Mapped as a thread's stack is, writable and private, so that it counts against both limits;
    // with the guard page the library adds below it.
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    const auto bytes = static_cast<size_t>(threadStackBytes() + (page > 0 ? page : 4096));
    void* probe = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (probe == MAP_FAILED)
        return false;
    ::munmap(probe, bytes);
    return true;
}

bool threadCouldNotStart(const std::system_error& failure)
{
    if (dynamic_cast<const std::filesystem::filesystem_error*>(&failure))
        return false;
    const std::error_code& code = failure.code();
    return code == std::errc::resource_unavailable_try_again || code == std::errc::not_enough_memory;
}

} // namespace thlm
