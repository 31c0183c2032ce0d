#include "app/cli/launch_video_mode.h"

#include <cstdio>

namespace thlm {

int runLaunchVideoMode(const CliContext&)
{
    std::fputs("[flowfield-transient-mp4] ERROR: launch video is not part of this build yet.\nRESULT: ERROR\n", stdout);
    std::fflush(stdout);
    return 2;
}

}  // namespace thlm
