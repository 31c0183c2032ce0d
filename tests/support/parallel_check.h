#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace thlm::test {

// Runs `evaluate` once serially and then on `threadCount` threads at once, and expects every
// thread's numbers to equal the serial ones bit for bit: shared read-only data must not make
// answers depend on who else is computing.
inline void expectSameOnThreads(const std::function<std::vector<double>()>& evaluate, int threadCount = 8)
{
    const std::vector<double> serial = evaluate();
    std::vector<std::vector<double>> results(threadCount);
    std::vector<std::thread> threads;
    for (auto& r : results)
        threads.emplace_back([&r, &evaluate] { r = evaluate(); });
    for (auto& t : threads)
        t.join();
    for (const auto& r : results) {
        ASSERT_EQ(r.size(), serial.size());
        EXPECT_EQ(std::memcmp(r.data(), serial.data(), r.size() * sizeof(double)), 0);
    }
}

} // namespace thlm::test
