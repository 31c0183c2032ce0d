#include "app/cli/escaped_failure.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <atomic>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

}  // namespace

// Worker threads whose memory runs out at the same moment, with nothing on their threads to catch
// it, end the run once, in the mode's memory form: one report, not one written into another per
// thread. In a process of its own, which the failure ends.
TEST(EscapedFailureDeathTest, WorkersWhoseMemoryRunsOutAtOnceEndTheRunOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [] {
        char program[] = "thrustloom";
        char mode[] = "--flowfield-transient-mp4";
        char frames[] = "--burn-frames";
        char* argv[] = {program, mode, frames, nullptr};
        thlm::armLastResortFailure(3, argv);
        // Both streams where the test reads them: the error line goes to standard output.
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        std::atomic<bool> go{false};
        std::vector<std::thread> workers;
        for (int k = 0; k < 8; ++k)
            workers.emplace_back([&go] {
                go.wait(false);
                throw std::bad_alloc();
            });
        go.store(true);
        go.notify_all();
        for (std::thread& worker : workers)
            worker.join();
    };
    const std::string sentence =
        "--flowfield-transient-mp4 stopped: the memory this process may use ran out (an allocation failed).\n";
    const std::string report = "[burn-video] ERROR: " + sentence.substr(0, sentence.size() - 1) + "\nRESULT: ERROR\n";
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(2), ::testing::ResultOf([&](const std::string& both) {
        return occurrences(both, "[burn-video] ") == 1 && occurrences(both, report) == 1 &&
               occurrences(both, sentence) == 2;
    }, true));
}

// What escapes a worker thread ends the run by what it is: a thread the system would not start
// (thrown where a worker starts its own helpers) as memory that ran out, any other system failure
// with its own reason. Each in a process of its own, which the failure ends.
TEST(EscapedFailureDeathTest, AThreadThatCouldNotStartEndsTheRunAsMemory)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [](std::errc code) {
        char program[] = "thrustloom";
        char mode[] = "--solve";
        char* argv[] = {program, mode, nullptr};
        thlm::armLastResortFailure(2, argv);
        std::thread worker([code] { throw std::system_error(std::make_error_code(code), "worker"); });
        worker.join();
    };
    EXPECT_EXIT(run(std::errc::resource_unavailable_try_again), ::testing::ExitedWithCode(1),
                ::testing::HasSubstr("{\"ok\":false,\"error\":\"--solve stopped: the memory this process may use "
                                     "ran out (an allocation failed).\"}\n"));
    EXPECT_EXIT(run(std::errc::invalid_argument), ::testing::ExitedWithCode(1),
                ::testing::HasSubstr("{\"ok\":false,\"error\":\"worker: Invalid argument\"}\n"));
}
