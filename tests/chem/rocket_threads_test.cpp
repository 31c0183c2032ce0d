#include "chem/propellant_cards.h"
#include "chem/rocket_performance.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace thlm::chem {
namespace {

std::vector<RocketInput> cases()
{
    struct Pair { const char* ox; const char* fuel; double ratio; bool frozen; };
    std::vector<RocketInput> out;
    for (const Pair p : {Pair{"LOX", "RP1", 2.6, false}, Pair{"N2O4", "MMH", 2.0, false}, Pair{"LOX", "LH2", 6.0, false},
                         Pair{"LOX", "RP1", 2.6, true}, Pair{"H2O2", "Ethanol", 4.0, false}}) {
        RocketInput in;
        in.oxidizer = oxidizerCard(QString::fromLatin1(p.ox)).components;
        in.fuel = fuelCard(QString::fromLatin1(p.fuel)).components;
        in.mixtureRatio = p.ratio;
        in.chamberPressurePa = 50e5;
        in.areaRatio = 25.0;
        in.frozen = p.frozen;
        out.push_back(in);
    }
    return out;
}

// Every number of a result, in order, so that two results compare bit for bit.
std::vector<double> numbers(const RocketResult& r)
{
    std::vector<double> v{r.cStarMS, r.exitVelocityMS, r.ispVacuumMS, r.thrustCoefficientVacuum, r.pressureRatio};
    for (const RocketStation* s : {&r.chamber, &r.throat, &r.exit}) {
        v.insert(v.end(), {s->pressurePa, s->temperatureK, s->molecularWeight, s->gamma, s->cpEquilibriumJKgK,
                           s->soundSpeedMS, s->enthalpyJKg, s->entropyJKgK, s->transport.viscosityPaS,
                           s->transport.conductivityEquilibriumWMK, s->transport.prandtlEquilibrium});
        for (const SpeciesFraction& f : s->composition)
            v.push_back(f.moleFraction);
    }
    return v;
}

// Each chamber starts from the answers its thread solved before, so a thread's answers follow from
// its own order of calls. Eight threads at once must give, bit for bit, what each order gives when
// run alone on a thread of its own.
TEST(RocketThreads, EightThreadsAgreeBitForBitWithSerialAnswers)
{
    const std::vector<RocketInput> inputs = cases();
    constexpr int kThreads = 8;
    // Each thread walks the cases from a different start so that they overlap differently; each
    // case is solved twice, the second time from the first answer.
    auto order = [&](int t) {
        std::vector<std::size_t> indices;
        for (int pass = 0; pass < 2; ++pass)
            for (std::size_t k = 0; k < inputs.size(); ++k)
                indices.push_back((k + static_cast<std::size_t>(t)) % inputs.size());
        return indices;
    };
    auto solveInOrder = [&](int t) {
        std::vector<std::vector<double>> answers;
        for (const std::size_t i : order(t)) {
            const RocketResult r = rocketPerformance(inputs[i]);
            answers.push_back(r.ok ? numbers(r) : std::vector<double>{});
        }
        return answers;
    };
    std::vector<std::vector<std::vector<double>>> serial(kThreads), parallel(kThreads);
    for (int t = 0; t < kThreads; ++t)
        std::thread([&, t] { serial[t] = solveInOrder(t); }).join();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] { parallel[t] = solveInOrder(t); });
    for (std::thread& th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(parallel[t].size(), serial[t].size());
        for (std::size_t k = 0; k < serial[t].size(); ++k) {
            ASSERT_FALSE(serial[t][k].empty()) << "thread " << t << " call " << k;
            ASSERT_EQ(parallel[t][k].size(), serial[t][k].size());
            EXPECT_EQ(std::memcmp(parallel[t][k].data(), serial[t][k].data(), serial[t][k].size() * sizeof(double)), 0)
                << "thread " << t << " call " << k;
        }
    }
}

} // namespace
} // namespace thlm::chem
