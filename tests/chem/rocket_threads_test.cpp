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

TEST(RocketThreads, EightThreadsAgreeBitForBitWithSerialAnswers)
{
    const std::vector<RocketInput> inputs = cases();
    std::vector<std::vector<double>> serial;
    for (const RocketInput& in : inputs) {
        const RocketResult r = rocketPerformance(in);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        serial.push_back(numbers(r));
    }
    constexpr int kThreads = 8;
    std::vector<std::vector<std::vector<double>>> parallel(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        parallel[t].resize(inputs.size());
        threads.emplace_back([&, t] {
            // Each thread walks the cases from a different start so that they overlap differently.
            for (std::size_t k = 0; k < inputs.size(); ++k) {
                const std::size_t i = (k + static_cast<std::size_t>(t)) % inputs.size();
                parallel[t][i] = numbers(rocketPerformance(inputs[i]));
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t) {
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            ASSERT_EQ(parallel[t][i].size(), serial[i].size());
            EXPECT_EQ(std::memcmp(parallel[t][i].data(), serial[i].data(), serial[i].size() * sizeof(double)), 0)
                << "thread " << t << " case " << i;
        }
    }
}

} // namespace
} // namespace thlm::chem
