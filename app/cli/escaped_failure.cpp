#include "app/cli/escaped_failure.h"

#include "app/cli/cli_modes.h"
#include "app/cli/json_tool_support.h"
#include "platform/held_scratch.h"

#include <QtGlobal>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

namespace thlm {
namespace {

enum class FailureForm { JsonError, Sentence, ResultLine };

FailureForm formOf(const CliMode& mode)
{
    if (mode.jsonTool)
        return FailureForm::JsonError;
    return mode.printsResultLine ? FailureForm::ResultLine : FailureForm::Sentence;
}

int exitCodeOf(FailureForm form)
{
    return form == FailureForm::ResultLine ? 2 : 1;
}

QString withStop(QString text)
{
    text = text.trimmed();
    if (text.isEmpty())
        text = QStringLiteral("the failure gave no reason");
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

QString unexpectedFailureSentence(const QString& option, const QString& what)
{
    return QStringLiteral("%1 stopped on an unexpected failure: %2").arg(option, withStop(what));
}

// The texts the last resort prints, made while memory was still to be had.
struct LastResort {
    FailureForm form = FailureForm::Sentence;
    std::string outOfMemoryOut;       // standard output, before the sentence
    std::string outOfMemoryErr;       // standard error
    std::string unexpectedErrPrefix;  // standard error, before the exception's text
};

LastResort& lastResort()
{
    // One per process, as std::terminate's handler is: set when the mode is known, read only when
    // the process ends.
    static LastResort resort;
    return resort;
}

void putJsonEscaped(const char* text)
{
    for (const char* c = text; *c; ++c) {
        if (*c == '"' || *c == '\\')
            std::fputc('\\', stderr);
        if (static_cast<unsigned char>(*c) < 0x20)
            std::fputc(' ', stderr);
        else
            std::fputc(*c, stderr);
    }
}

// The out-of-memory texts made beforehand, on their streams: printing them needs no memory.
void putOutOfMemoryTexts()
{
    std::fflush(stdout);
    std::fputs(lastResort().outOfMemoryOut.c_str(), stdout);
    std::fflush(stdout);
    std::fputs(lastResort().outOfMemoryErr.c_str(), stderr);
    std::fflush(stderr);
}

[[noreturn]] void endOutOfMemory()
{
    putOutOfMemoryTexts();
    removeHeldScratchFiles();
    std::_Exit(exitCodeOf(lastResort().form));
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
        endOutOfMemory();
    if (QtMessageHandler previous = handlerBeforeThreadGuard())
        previous(type, context, message);
}

void writeAll(int descriptor, const std::string& text)
{
    const char* at = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, at, left);
        if (written <= 0)
            return;
        at += written;
        left -= size_t(written);
    }
}

// Whether the address space left under a limit (ulimit -v) is at most `share` of it, or `floor`
// bytes: read with system calls alone, as a signal handler may.
bool addressSpaceNearlyExhausted(unsigned long long share, unsigned long long floor)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return false;
    const int statm = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (statm < 0)
        return false;
    char text[64] = {};
    const ssize_t got = ::read(statm, text, sizeof text - 1);
    ::close(statm);
    if (got <= 0)
        return false;
    unsigned long long pages = 0;
    for (const char* c = text; *c >= '0' && *c <= '9'; ++c)
        pages = pages * 10 + static_cast<unsigned long long>(*c - '0');
    const unsigned long long used = pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
    const unsigned long long cap = limit.rlim_cur;
    const unsigned long long margin = std::max<unsigned long long>(cap / share, floor);
    return used + margin >= cap;
}

void onFaultAtTheMemoryLimit(int signal, siginfo_t* info, void*)
{
    const auto address = reinterpret_cast<std::uintptr_t>(info ? info->si_addr : nullptr);
    const bool nullAccess = signal == SIGSEGV && address < 65536;
    // A library that aborts on memory it cannot have (a driver that cannot start its thread
    // stacks, several MiB each) may do so with more left than a failed small allocation leaves.
    const bool exhausted = nullAccess ? addressSpaceNearlyExhausted(10, 128ULL << 20)
                                      : signal == SIGABRT && addressSpaceNearlyExhausted(4, 256ULL << 20);
    if (exhausted) {
        // Standard output's buffer is left: its lock may be held where the fault came.
        writeAll(STDOUT_FILENO, lastResort().outOfMemoryOut);
        writeAll(STDERR_FILENO, lastResort().outOfMemoryErr);
        removeHeldScratchFiles();
        std::_Exit(exitCodeOf(lastResort().form));
    }
    removeHeldScratchFiles();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

[[noreturn]] void endOnLastResort()
{
    const LastResort& resort = lastResort();
    bool outOfMemory = false;
    const char* what = "an exception of an unknown kind";
    if (const std::exception_ptr escaped = std::current_exception()) {
        try {
            std::rethrow_exception(escaped);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
    } else {
        what = "the program was ended without an exception";
    }
    if (outOfMemory)
        endOutOfMemory();
    std::fflush(stdout);
    if (resort.form == FailureForm::JsonError) {
        std::fputs(resort.unexpectedErrPrefix.c_str(), stderr);
        putJsonEscaped(what);
        std::fputs("\"}\n", stderr);
    } else {
        if (resort.form == FailureForm::ResultLine) {
            std::fputs("RESULT: ERROR (", stdout);
            std::fputs(what, stdout);
            std::fputs(")\n", stdout);
            std::fflush(stdout);
        }
        std::fputs(resort.unexpectedErrPrefix.c_str(), stderr);
        std::fputs(what, stderr);
        std::fputs("\n", stderr);
    }
    std::fflush(stderr);
    removeHeldScratchFiles();
    std::_Exit(exitCodeOf(resort.form));
}

} // namespace

QString outOfMemorySentence(const QString& option)
{
    return QStringLiteral("%1 stopped: the memory this process may use ran out (an allocation failed).").arg(option);
}

int reportEscapedFailure(const CliMode& mode, bool outOfMemory, const QString& what)
{
    const FailureForm form = formOf(mode);
    try {
        const QString sentence =
            outOfMemory ? outOfMemorySentence(mode.option) : unexpectedFailureSentence(mode.option, what);
        if (form == FailureForm::JsonError)
            return refuseJsonInput(outOfMemory ? sentence : what);
        std::fflush(stdout);
        if (form == FailureForm::ResultLine) {
            const QString reason = outOfMemory ? QStringLiteral("out of memory") : what;
            std::fputs(QStringLiteral("RESULT: ERROR (%1)\n").arg(reason).toUtf8().constData(), stdout);
            std::fflush(stdout);
        }
        std::fputs((sentence + QLatin1Char('\n')).toUtf8().constData(), stderr);
        std::fflush(stderr);
        return exitCodeOf(form);
    } catch (...) {
        // Too little memory is left even for the sentence: the texts made beforehand say it.
    }
    putOutOfMemoryTexts();
    return exitCodeOf(form);
}

void armLastResortFailure(const CliMode* mode)
{
    LastResort resort;
    if (!mode) {
        resort.form = FailureForm::Sentence;
        resort.outOfMemoryErr = (outOfMemorySentence(QStringLiteral("The program")) + QLatin1Char('\n')).toStdString();
        resort.unexpectedErrPrefix = "The program stopped on an unexpected failure: ";
    } else {
        resort.form = formOf(*mode);
        const std::string sentence = outOfMemorySentence(mode->option).toStdString();
        if (resort.form == FailureForm::JsonError) {
            resort.outOfMemoryErr = "{\"ok\":false,\"error\":\"" + sentence + "\"}\n";
            resort.unexpectedErrPrefix = "{\"ok\":false,\"error\":\"";
        } else {
            if (resort.form == FailureForm::ResultLine)
                resort.outOfMemoryOut = "RESULT: ERROR (out of memory)\n";
            resort.outOfMemoryErr = sentence + "\n";
            resort.unexpectedErrPrefix = mode->option.toStdString() + " stopped on an unexpected failure: ";
        }
    }
    lastResort() = std::move(resort);
    holdScratchFoldersOfThisRun();
    std::set_terminate(endOnLastResort);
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
