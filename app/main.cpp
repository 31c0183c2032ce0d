#include "app/app_entry.h"
#include "app/cli/escaped_failure.h"

#if defined(__ELF__)
namespace {

// Run by the loader before any library's start-up code: Qt's allocates, and memory that runs out
// there (just above the least address space the loader accepts) still ends the run as the mode's
// memory failure, not an abort.
void armBeforeTheLibrariesStart(int argc, char** argv, char**)
{
    thlm::armLastResortFailure(argc, argv);
    thlm::endRunOnANullAccessAtTheMemoryLimit();
}

[[gnu::section(".preinit_array"), gnu::used]] void (*armEarly)(int, char**, char**) = armBeforeTheLibrariesStart;

} // namespace
#endif

int main(int argc, char* argv[])
{
    return thlm::runApplication(argc, argv);
}
