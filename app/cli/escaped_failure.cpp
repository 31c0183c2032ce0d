#include "app/cli/escaped_failure.h"

#include "app/cli/cli_modes.h"
#include "app/cli/json_tool_support.h"
#include "platform/held_scratch.h"
#include "platform/thread_stack_room.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace thlm {
namespace {

constexpr char kOutOfMemoryTail[] = " stopped: the memory this process may use ran out (an allocation failed).";
constexpr char kUnexpectedTail[] = " stopped on an unexpected failure: ";

// The form a failure of one run takes: the mode's, and for a video tool the tag of the tool the
// arguments chose.
struct Failure {
    CliFailureForm form = CliFailureForm::Sentence;
    const char* option = "The program";
    const char* tag = nullptr;  // "[launch-video] ", "[burn-video] " or none
};

int exitCodeOf(const Failure& failure)
{
    return failureExitCode(failure.form);
}

// The video tool the flowfield video mode hands the run to, in its own order: the launch video
// before the burn video.
template <typename Has>
const char* videoToolTag(Has has)
{
    if (has("--launch-video"))
        return "[launch-video] ";
    if (has("--burn-frames"))
        return "[burn-video] ";
    return nullptr;
}

// The texts are written straight to the descriptors, piece by piece: that needs no memory and no
// stream lock, as an exhausted heap or a signal handler requires.
void writeAll(int descriptor, const char* text, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(descriptor, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= size_t(written);
    }
}

void put(int descriptor, const char* text)
{
    writeAll(descriptor, text, std::strlen(text));
}

void putJsonEscaped(int descriptor, const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '"' || c == '\\')
            put(descriptor, "\\");
        writeAll(descriptor, static_cast<unsigned char>(c) < 0x20 ? " " : &c, 1);
    }
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The exception's text as a sentence's end: trimmed, with its full stop.
void putWithStop(int descriptor, const char* what, size_t length)
{
    while (length > 0 && isSpace(*what)) {
        ++what;
        --length;
    }
    while (length > 0 && isSpace(what[length - 1]))
        --length;
    if (length == 0) {
        put(descriptor, "the failure gave no reason.");
        return;
    }
    writeAll(descriptor, what, length);
    if (what[length - 1] != '.')
        put(descriptor, ".");
}

// "<option> stopped: ..." for memory that ran out (`what` null), else "<option> stopped on an
// unexpected failure: <what>."
void putSentence(int descriptor, const Failure& failure, const char* what, size_t length)
{
    put(descriptor, failure.option);
    if (!what) {
        put(descriptor, kOutOfMemoryTail);
        return;
    }
    put(descriptor, kUnexpectedTail);
    putWithStop(descriptor, what, length);
}

// Reports the failure in its form and returns its exit code. Standard output is written after
// whatever the mode left in its stream buffer, which the caller flushes where it may.
int writeFailure(const Failure& failure, const char* what, size_t length)
{
    switch (failure.form) {
    case CliFailureForm::JsonError:
        put(STDERR_FILENO, "{\"ok\":false,\"error\":\"");
        if (what)
            putJsonEscaped(STDERR_FILENO, what, length);
        else
            putSentence(STDERR_FILENO, failure, nullptr, 0);
        put(STDERR_FILENO, "\"}\n");
        return exitCodeOf(failure);
    case CliFailureForm::Sentence:
        break;
    case CliFailureForm::VideoTool:
        if (failure.tag) {
            put(STDOUT_FILENO, failure.tag);
            put(STDOUT_FILENO, "ERROR: ");
            putSentence(STDOUT_FILENO, failure, what, length);
            put(STDOUT_FILENO, "\nRESULT: ERROR\n");
            break;
        }
        [[fallthrough]];
    case CliFailureForm::ResultLine:
    case CliFailureForm::DriverResultLine:
        put(STDOUT_FILENO, "RESULT: ERROR (");
        if (what)
            writeAll(STDOUT_FILENO, what, length);
        else
            put(STDOUT_FILENO, "out of memory");
        put(STDOUT_FILENO, ")\n");
        break;
    }
    putSentence(STDERR_FILENO, failure, what, length);
    put(STDERR_FILENO, "\n");
    return exitCodeOf(failure);
}

// The armed run's failure: one per process, as std::terminate's handler is; set before the
// libraries start and read only when the process ends.
Failure& lastResort()
{
    static Failure failure;
    return failure;
}

bool& programStarted()
{
    static bool started = false;
    return started;
}

// The last word of a run that ends is one thread's: a thread that fails while another already
// reports (workers whose memory ran out at the same moment) waits for that one to end the process,
// which it does at once, instead of writing its report into the other's. It waits five seconds at
// most, in case the one reporting is held up, and then gives its own. The thread that reports may
// come back here (a signal while it writes) and goes on. Only system calls: a signal handler calls it.
void takeTheLastWord()
{
    static std::atomic<long> reporter{0};
    const long self = ::syscall(SYS_gettid);
    long none = 0;
    if (reporter.compare_exchange_strong(none, self) || none == self)
        return;
    const timespec tick{0, 10 * 1000 * 1000};
    for (int waited = 0; waited < 500; ++waited)
        ::nanosleep(&tick, nullptr);
}

[[noreturn]] void endOutOfMemory(bool flushStandardOutput)
{
    takeTheLastWord();
    // Standard output's buffer is left where the stream's lock may be held (a signal handler).
    if (flushStandardOutput)
        std::fflush(stdout);
    const int code = writeFailure(lastResort(), nullptr, 0);
    removeHeldScratchFiles();
    std::_Exit(code);
}

QtMessageHandler& handlerBeforeThreadGuard()
{
    // Qt's message handler is one per process: the one to hand the other messages on to.
    static QtMessageHandler handler = nullptr;
    return handler;
}

void threadGuardHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if ((type == QtCriticalMsg || type == QtWarningMsg) &&
        message.startsWith(QLatin1String("QThread::start: Thread creation error")))
        endOutOfMemory(true);
    if (QtMessageHandler previous = handlerBeforeThreadGuard())
        previous(type, context, message);
}

// Field `index` (from 0) of /proc/self/statm in bytes: 0 the mapped size, 5 the private data and
// stack; read with system calls alone, as a signal handler may. 0 where it cannot be read.
unsigned long long statmBytes(int index)
{
    const int statm = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (statm < 0)
        return 0;
    char text[128] = {};
    const ssize_t got = ::read(statm, text, sizeof text - 1);
    ::close(statm);
    if (got <= 0)
        return 0;
    const char* c = text;
    for (int field = 0; field < index; ++field) {
        while (*c >= '0' && *c <= '9')
            ++c;
        if (*c != ' ')
            return 0;
        ++c;
    }
    unsigned long long pages = 0;
    for (; *c >= '0' && *c <= '9'; ++c)
        pages = pages * 10 + static_cast<unsigned long long>(*c - '0');
    return pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
}

// Whether what is left under a limit is at most `share` of it, or `floor` bytes: the address space
// under ulimit -v (against the mapped size), or the private data under ulimit -d.
bool limitNearlyReached(int resource, int statmField, unsigned long long share, unsigned long long floor)
{
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return false;
    const unsigned long long used = statmBytes(statmField);
    if (used == 0)
        return false;
    const unsigned long long cap = limit.rlim_cur;
    const unsigned long long margin = std::max<unsigned long long>(share ? cap / share : 0, floor);
    return used + margin >= cap;
}

// Whether the memory left under either limit (ulimit -v, ulimit -d) is at most `share` of it, or
// `floor` bytes.
bool addressSpaceNearlyExhausted(unsigned long long share, unsigned long long floor)
{
    return limitNearlyReached(RLIMIT_AS, 0, share, floor) || limitNearlyReached(RLIMIT_DATA, 5, share, floor);
}

void onFaultAtTheMemoryLimit(int signal, siginfo_t* info, void*)
{
    const auto address = reinterpret_cast<std::uintptr_t>(info ? info->si_addr : nullptr);
    const bool nullAccess = signal == SIGSEGV && address < 65536;
    // A library that aborts on memory it cannot have (a driver that cannot start its thread
    // stacks, several MiB each) may do so with more left than a failed small allocation leaves.
    const bool exhausted = nullAccess ? addressSpaceNearlyExhausted(10, 128ULL << 20)
                                      : signal == SIGABRT && addressSpaceNearlyExhausted(4, 256ULL << 20);
    if (exhausted)
        endOutOfMemory(false);
    removeHeldScratchFiles();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// A library's start-up code that cannot allocate may end the process itself (the OpenMP runtime
// does, with a line of its own) before the program has started.
void onExitBeforeTheProgramStarted()
{
    if (!programStarted() && addressSpaceNearlyExhausted(16, 16ULL << 20))
        std::_Exit(writeFailure(lastResort(), nullptr, 0));
}

[[noreturn]] void endOnLastResort()
{
    takeTheLastWord();
    const char* what = "an exception of an unknown kind";
    if (const std::exception_ptr escaped = std::current_exception()) {
        try {
            std::rethrow_exception(escaped);
        } catch (const std::bad_alloc&) {
            what = nullptr;
        } catch (const std::system_error& e) {
            // A thread the system would not start, escaped from a worker, is memory that ran out.
            what = threadCouldNotStart(e) ? nullptr : e.what();
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
    } else {
        what = "the program was ended without an exception";
    }
    std::fflush(stdout);
    const int code = writeFailure(lastResort(), what, what ? std::strlen(what) : 0);
    removeHeldScratchFiles();
    std::_Exit(code);
}

} // namespace

QString outOfMemorySentence(const QString& option)
{
    return option + QLatin1String(kOutOfMemoryTail);
}

int failureExitCode(CliFailureForm form)
{
    switch (form) {
    case CliFailureForm::ResultLine:
    case CliFailureForm::VideoTool:
        return 2;
    case CliFailureForm::DriverResultLine:
    case CliFailureForm::Sentence:
    case CliFailureForm::JsonError:
        break;
    }
    return 1;
}

int reportEscapedFailure(const CliMode& mode, const QStringList& arguments, bool outOfMemory, const QString& what)
{
    Failure failure;
    failure.form = mode.failureForm;
    QByteArray option;
    try {
        option = mode.option.toUtf8();
        failure.option = option.constData();
        if (mode.failureForm == CliFailureForm::VideoTool)
            failure.tag = videoToolTag([&arguments](const char* name) { return arguments.contains(QLatin1String(name)); });
        if (mode.failureForm == CliFailureForm::JsonError)
            return refuseJsonInput(outOfMemory ? outOfMemorySentence(mode.option) : what);
        const QByteArray text = what.toUtf8();
        std::fflush(stdout);
        return writeFailure(failure, outOfMemory ? nullptr : text.constData(), size_t(text.size()));
    } catch (const std::bad_alloc&) {
        // Too little memory is left even for the texts (nothing else here throws): the armed run's
        // own pieces say it.
    }
    std::fflush(stdout);
    return writeFailure(option.isEmpty() ? lastResort() : failure, nullptr, 0);
}

void armLastResortFailure(int argc, char* const argv[])
{
    Failure failure;
    if (const CliModeEntry* mode = cliModeEntryIn(argc, argv)) {
        failure.form = mode->failureForm;
        failure.option = mode->option;
        if (mode->failureForm == CliFailureForm::VideoTool)
            failure.tag = videoToolTag([argc, argv](const char* name) {
                for (int i = 1; i < argc; ++i)
                    if (std::strcmp(argv[i], name) == 0)
                        return true;
                return false;
            });
    }
    lastResort() = failure;
    std::set_terminate(endOnLastResort);
    static bool guarded = false;
    if (!guarded)
        guarded = std::atexit(onExitBeforeTheProgramStarted) == 0;
}

void markProgramStarted()
{
    programStarted() = true;
}

void endRunOutOfMemory()
{
    endOutOfMemory(true);
}

bool addressSpaceLeftBelow(unsigned long long bytes)
{
    return limitNearlyReached(RLIMIT_AS, 0, 0, bytes);
}

void endRunOnANullAccessAtTheMemoryLimit()
{
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reports segmentation faults itself; its handler is left in place.
    struct sigaction action{};
    action.sa_sigaction = onFaultAtTheMemoryLimit;
    action.sa_flags = SA_SIGINFO | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGSEGV, &action, nullptr);
    ::sigaction(SIGABRT, &action, nullptr);
#endif
}

void endRunWhenAThreadCannotStart()
{
    handlerBeforeThreadGuard() = qInstallMessageHandler(threadGuardHandler);
}

} // namespace thlm
