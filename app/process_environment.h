#pragma once

// What the process needs from its environment before the application object is made: a runtime
// folder of its own where the session gives none, whether a window can be shown at all, and writes
// that fail, rather than end the process, at the file-size limit.

#include <QByteArray>

#include <vector>

namespace thlm {

// Where XDG_RUNTIME_DIR is unset or empty, a private folder (mode 0700) under the temporary folder
// is made and the variable pointed at it, so that Qt finds a runtime folder and writes no line of
// its own to standard error. The folder is removed when the holder goes (and, named with the
// process's marker, by the next run when this one is killed); a variable the session set is left
// alone.
struct PrivateRuntimeFolder {
    QByteArray path;  // empty when the session's own folder is used, or none could be made
    PrivateRuntimeFolder();
    ~PrivateRuntimeFolder();
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;
};

// Whether the platform Qt will choose can show a window: the platform asked for (the value of a
// "-platform" argument, else QT_QPA_PLATFORM) needs no display server, or the display server it
// connects to (with none asked for, the X11 or Wayland default) is named in the environment and
// answers a connection.
bool windowPlatformReachable(int argc, char* argv[]);

// The platform list a command-line mode starts Qt with: the platforms asked for ("-platform", else
// QT_QPA_PLATFORM, else the display servers the session names) less those whose display server
// does not answer, then the offscreen platform, which Qt falls back on when none before it loads.
// A mode draws no window: on a display that answers it runs as before, on one that does not as on
// no display at all.
QByteArray modePlatformList(int argc, char* argv[]);

// The arguments with the value of a "-platform" argument (which Qt reads before QT_QPA_PLATFORM)
// replaced by `platforms`; the pointers stay valid while `platforms` and the arguments live.
struct PlatformArguments {
    int argc = 0;
    std::vector<char*> argv;
    PlatformArguments(int count, char* arguments[], QByteArray& platforms);
};

// The sentence printed, and exit code 1 returned, when the window cannot be opened.
inline constexpr const char* kNoDisplaySentence =
    "No display is available for the window. The command-line modes are listed in the README.";

// A write past the file-size limit (ulimit -f) then fails with EFBIG, which every writer reports as
// it reports a full disk, instead of the kernel ending the process with SIGXFSZ before it can say
// why.
void ignoreFileSizeSignal();

// Qt's shared worker threads (its image scaling and conversion) start with a small stack: their
// work needs little, and under an address-space limit (ulimit -v) a thread that the system cannot
// make is one that Qt then waits on for ever. The smaller its stack, the later that point comes:
// past the memory the work itself needs, whose failure the run reports.
void keepSharedWorkerStacksSmall();

// Between these two calls, around the making of the application object, a fatal message (a
// display that is named but cannot be reached, no platform plugin that loads) prints `sentence` on
// standard error and ends the process with code 1 instead of aborting it; where the platform could
// not be mapped for want of address space (an address-space limit all but reached), it calls
// `outOfMemory` instead, which ends the process as memory that ran out. Other messages go on to the
// handler in place before.
void installStartFailureFallback(const QByteArray& sentence, void (*outOfMemory)());
void removeStartFailureFallback();

} // namespace thlm
