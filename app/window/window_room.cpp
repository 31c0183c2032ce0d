#include "app/window/window_room.h"

#include "platform/address_space_limit.h"

#include <cstdint>
#include <new>

namespace thlm {

namespace {

// Measured by building the main window of the window self-tests under a data limit (ulimit -d)
// and an address-space limit (ulimit -v), each run with a new home folder so that no font cache of
// the user's exists: wherever 44 MiB were left under the limit when the theme was applied, the
// styling finished. With 40.5 MiB or less left under the data limit it crashed at times inside Qt
// (its font database, the offscreen screen), and otherwise ran out in an allocation that Qt
// reports. A quarter more covers other fonts and other builds of Qt.
constexpr std::uint64_t kRoomToStyleAWindowBytes = 56ull << 20;

} // namespace

void requireRoomToStyleAWindow()
{
    const AddressSpaceLimit limit = processAddressSpaceLimit();
    if (limit.set() && limit.roomBytes() < kRoomToStyleAWindowBytes)
        throw std::bad_alloc();
}

} // namespace thlm
