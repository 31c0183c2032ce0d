#include "app/cli/burn_video_mode.h"

#include <cstdio>

namespace thlm {

int runBurnVideoMode(const CliContext&)
{
    std::fputs("[flowfield-transient-mp4] ERROR: burn video is not part of this build yet.\nRESULT: ERROR\n", stdout);
    std::fflush(stdout);
    return 2;
}

}  // namespace thlm
