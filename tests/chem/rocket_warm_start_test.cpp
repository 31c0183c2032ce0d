// A chamber started from the nearest earlier answer gives the answers of the fresh start, within the
// solver's own convergence tolerance, at every printed quantity.
#include "chem/chamber_start_cache.h"
#include "chem/propellant_cards.h"
#include "chem/rocket_performance.h"

#include <gtest/gtest.h>

#include <QMap>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace thlm::chem {
namespace {

// Largest relative difference allowed between a warm and a cold answer, applied alike to every
// printed number. At 2e-6 a value of 1800 may differ by 0.0036, while a mole fraction of 1e-5 must
// agree to 2e-11, so the trace species are held as tightly as the large numbers.
constexpr double kAgreement = 2e-6;

// The pressure comes in bar and is stored in pascal: 68 bar becomes 6.8e6 Pa. The coldStart flag
// is left at its default here; cold() sets it on its own copy.
RocketInput pairInput(const char* oxidizer, const char* fuel, double ratio, double pcBar, double eps, bool frozen)
{
    RocketInput in;
    in.oxidizer = oxidizerCard(QString::fromLatin1(oxidizer)).components;
    in.fuel = fuelCard(QString::fromLatin1(fuel)).components;
    in.mixtureRatio = ratio;
    in.chamberPressurePa = pcBar * 1e5;
    in.areaRatio = eps;
    in.frozen = frozen;
    return in;
}

// Every number a result prints, by name.
QMap<QString, double> printed(const RocketResult& r)
{
    QMap<QString, double> v;
    v["c*"] = r.cStarMS;
    v["exit velocity"] = r.exitVelocityMS;
    v["Isp vacuum"] = r.ispVacuumMS;
    v["Cf vacuum"] = r.thrustCoefficientVacuum;
    v["Cf optimum"] = r.thrustCoefficientOptimum;
    v["pressure ratio"] = r.pressureRatio;
    const std::pair<const RocketStation*, const char*> stations[] = {
        {&r.chamber, "chamber"}, {&r.throat, "throat"}, {&r.exit, "exit"}};
    for (const auto& [s, label] : stations) {
        const QString at = QString::fromLatin1(label) + QLatin1Char(' ');
        // These names become map keys behind the station label, so they must differ within a
        // station. That is why the transport heat capacities carry a prefix: a second "cp
        // equilibrium" would overwrite the first and drop out of the comparison unnoticed.
        const std::pair<const char*, double> fields[] = {
            {"pressure", s->pressurePa},
            {"temperature", s->temperatureK},
            {"molecular weight", s->molecularWeight},
            {"gamma", s->gamma},
            {"cp equilibrium", s->cpEquilibriumJKgK},
            {"cp frozen", s->cpFrozenJKgK},
            {"sound speed", s->soundSpeedMS},
            {"mach", s->mach},
            {"area ratio", s->areaRatio},
            {"density", s->densityKgM3},
            {"enthalpy", s->enthalpyJKg},
            {"entropy", s->entropyJKgK},
            {"viscosity", s->transport.viscosityPaS},
            {"conductivity frozen", s->transport.conductivityFrozenWMK},
            {"conductivity equilibrium", s->transport.conductivityEquilibriumWMK},
            {"transport cp frozen", s->transport.cpFrozenJKgK},
            {"transport cp equilibrium", s->transport.cpEquilibriumJKgK},
            {"Prandtl frozen", s->transport.prandtlFrozen},
            {"Prandtl equilibrium", s->transport.prandtlEquilibrium},
        };
        for (const auto& [name, value] : fields)
            v[at + QString::fromLatin1(name)] = value;
        // Species are keyed by name and not by position, so two results that list them in a
        // different order still line up.
        for (const SpeciesFraction& f : s->composition) {
            v[at + f.name + " mole fraction"] = f.moleFraction;
            v[at + f.name + " mass fraction"] = f.massFraction;
        }
    }
    return v;
}

// The largest relative difference over the printed numbers, and where. A species listed by one
// answer only counts by its fraction, which then lies at the listing threshold.
struct Difference {
    double relative = 0.0;
    QString where;
};

Difference compare(const RocketResult& warm, const RocketResult& cold)
{
    Difference worst;
    const QMap<QString, double> a = printed(warm);
    const QMap<QString, double> b = printed(cold);
    // The difference is taken relative to the larger magnitude, so it does not depend on which
    // answer comes first: 2.0 against 1.999998 gives 1e-6. Two zeros count as equal, which also
    // avoids dividing by zero.
    auto note = [&](const QString& name, double x, double y) {
        const double scale = std::max(std::fabs(x), std::fabs(y));
        const double d = scale > 0.0 ? std::fabs(x - y) / scale : 0.0;
        // An infinite value makes d inf/inf, not a number, which fails the <= test and so enters
        // the branch. It is recorded as infinity, and no finite difference found later can replace
        // it.
        if (!(d <= worst.relative)) {
            worst.relative = std::isfinite(d) ? d : std::numeric_limits<double>::infinity();
            worst.where = name;
        }
    };
    // Two passes cover the union of the keys: first those of the cold answer, with 0 for a name
    // the warm one lacks, then those the warm answer alone has. A nonzero fraction x listed on one
    // side gives |x - 0| / |x| = 1, far above kAgreement.
    for (auto it = b.begin(); it != b.end(); ++it)
        note(it.key(), a.value(it.key(), 0.0), it.value());
    for (auto it = a.begin(); it != a.end(); ++it)
        if (!b.contains(it.key()))
            note(it.key(), it.value(), 0.0);
    return worst;
}

// Takes the input by value, so the caller's copy keeps its own coldStart setting and can be solved
// warm again.
RocketResult cold(RocketInput in)
{
    in.coldStart = true;
    return rocketPerformance(in);
}

// Solves the inputs in the given order on the calling thread, which decides what earlier answers a
// warm solve can start from. Both solves must succeed or fail together, and a shared failure must
// carry the same error text; it is counted but not compared. A mismatch in success ends the sweep
// at once.
void expectAgreement(const std::vector<RocketInput>& sweep, const char* label)
{
    Difference worst;
    std::string worstCase;
    int failures = 0;
    for (const RocketInput& in : sweep) {
        const RocketResult w = rocketPerformance(in);
        const RocketResult c = cold(in);
        ASSERT_EQ(w.ok, c.ok) << w.error.toStdString() << c.error.toStdString();
        if (!c.ok) {
            EXPECT_EQ(w.error, c.error);
            ++failures;
            continue;
        }
        const Difference d = compare(w, c);
        if (d.relative > worst.relative) {
            worst = d;
            worstCase = "O/F " + std::to_string(in.mixtureRatio) + ", " + std::to_string(in.chamberPressurePa) + " Pa, eps "
                + std::to_string(in.areaRatio) + (in.frozen ? " frozen" : " shifting");
        }
    }
    EXPECT_LE(worst.relative, kAgreement) << label << ": " << worst.where.toStdString() << " at " << worstCase;
    std::printf("%s: worst %.3g (%s at %s), %d failed alike\n", label, worst.relative, qPrintable(worst.where),
                worstCase.c_str(), failures);
}

// Four propellant pairs over O/F, chamber pressure, area ratio and both flow models, solved in
// order so that each chamber starts from its neighbour's answer: 192 problems.
TEST(RocketWarmStart, AnswersOfTheFreshStartOnTheComparisonSet)
{
    struct Pair {
        const char* oxidizer;
        const char* fuel;
        double ratios[4];
    };
    const Pair pairs[] = {{"LOX", "RP1", {1.2, 2.0, 2.6, 3.5}},
                          {"N2O4", "MMH", {1.2, 1.65, 2.0, 3.0}},
                          {"LOX", "LH2", {3.0, 4.5, 6.0, 8.0}},
                          {"H2O2", "Ethanol", {2.0, 3.5, 4.5, 6.0}}};
    // The area ratio and the flow model vary fastest, so four problems in a row share one chamber
    // O/F and pressure before either changes. The count is 4 pairs x 4 ratios x 3 pressures x 2
    // area ratios x 2 flow models = 192.
    std::vector<RocketInput> sweep;
    for (const Pair& p : pairs)
        for (const double ratio : p.ratios)
            for (const double pc : {10.0, 68.0, 200.0})
                for (const double eps : {8.0, 60.0})
                    for (const bool frozen : {false, true})
                        sweep.push_back(pairInput(p.oxidizer, p.fuel, ratio, pc, eps, frozen));
    ASSERT_EQ(sweep.size(), 192u);
    expectAgreement(sweep, "comparison set");
}

// The 40 x 40 study map of the reference engine's first passes: NTO/Aerozine 50, frozen flow at area
// ratio 45.6, chamber pressure 5 to 24.5 bar by O/F 1 to 2.17.
TEST(RocketWarmStart, AnswersOfTheFreshStartOnTheStudyMap)
{
    std::vector<RocketInput> sweep;
    // O/F runs fastest, in steps of 0.03, so neighbours within a row lie close together. At the
    // end of a row it jumps from 2.17 back to 1.0 while the pressure rises by 0.5 bar, which makes
    // a longer step between consecutive problems.
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j)
            sweep.push_back(pairInput("NTO", "Aerozine50", 1.0 + j * 0.03, 5.0 + i * 0.5, 45.6, true));
    expectAgreement(sweep, "study map");
}

} // namespace
} // namespace thlm::chem

namespace thlm::chem {
namespace {

// Bit for bit: the numbers of two results, composition included.
bool sameBits(const RocketResult& a, const RocketResult& b)
{
    // The key lists are compared first, so the lookup in y below always finds its entry. Comparing
    // bytes is stricter than ==: 0.0 and -0.0 count as different.
    const QMap<QString, double> x = printed(a);
    const QMap<QString, double> y = printed(b);
    if (x.keys() != y.keys())
        return false;
    for (auto it = x.begin(); it != x.end(); ++it)
        if (std::memcmp(&it.value(), &y.find(it.key()).value(), sizeof(double)) != 0)
            return false;
    return a.ok == b.ok && a.error == b.error;
}

// Runs the work on a new thread, which has no earlier answers to start from. Joining before the
// return makes it sound to capture the local result by reference and to read it afterwards.
RocketResult onFreshThread(const std::function<RocketResult()>& work)
{
    RocketResult result;
    std::thread([&] { result = work(); }).join();
    return result;
}

TEST(RocketWarmStart, FirstProblemOfAThreadStartsCold)
{
    const RocketInput in = pairInput("LOX", "RP1", 2.6, 68.0, 40.0, false);
    const RocketResult first = onFreshThread([&] { return rocketPerformance(in); });
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_TRUE(sameBits(first, cold(in)));
    // Another reactant set on the same thread starts cold as well.
    const RocketInput other = pairInput("LOX", "CH4", 3.4, 68.0, 40.0, false);
    // The first solve is there for its side effect of leaving a LOX/RP1 answer on this thread; its
    // result is dropped. If that answer were used for the second propellant pair, the bits would
    // be expected to differ from the cold solve.
    const RocketResult second = onFreshThread([&] {
        rocketPerformance(in);
        return rocketPerformance(other);
    });
    EXPECT_TRUE(sameBits(second, cold(other)));
}

// A state that is not finite, or sized for other products, is neither kept nor offered; a finite
// one from which the chamber does not converge gives way to the fresh start.
TEST(RocketWarmStart, UnusableKeptStatesAreNotUsed)
{
    const RocketInput in = pairInput("LOX", "RP1", 2.6, 68.0, 40.0, false);
    const PropellantMixture mix = mixReactants(in);
    const EquilibriumSolver solver = EquilibriumSolver::forElements(mix.elements, mix.elementAmounts);
    const std::size_t gases = solver.products().gases.size();
    const std::size_t species = gases + solver.products().condensed.size();
    const QString key = chamberStartKey(in, mix.elements);
    const RocketResult reference = cold(in);
    ASSERT_TRUE(reference.ok) << reference.error.toStdString();

    // spoil damages a fresh state before it is handed to the store, and offered says whether the
    // lookup should still return it.
    struct Case {
        const char* what;
        std::function<void(EquilibriumState&)> spoil;
        bool offered;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"a gas amount not a number", [&](EquilibriumState& s) { s.lnMoles[3] = nan; }, false},
        {"an infinite temperature", [](EquilibriumState& s) { s.temperatureK = std::numeric_limits<double>::infinity(); }, false},
        {"total moles not a number", [&](EquilibriumState& s) { s.totalMoles = nan; }, false},
        {"one gas too few", [](EquilibriumState& s) { s.lnMoles.pop_back(); }, false},
        {"every gas at e^50 mol", [&](EquilibriumState& s) {
             // e^50 is about 5e21, large but finite, so this state passes the check for finite
             // numbers and is offered. Logarithms and amounts of the gases are set to match, while
             // the entries of moles after the gases stay as they were.
             std::fill(s.lnMoles.begin(), s.lnMoles.end(), 50.0);
             std::fill(s.moles.begin(), s.moles.begin() + static_cast<std::ptrdiff_t>(gases), std::exp(50.0));
             s.totalMoles = 1e30;
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool offered = false;
        // Planting, lookup and solve share one thread because kept starts belong to the thread
        // that stored them. The state is planted at 68 bar and O/F 2.6, exactly the point that is
        // then solved, so nothing could lie nearer.
        const RocketResult r = onFreshThread([&] {
            EquilibriumState kept = solver.freshState(3800.0);
            c.spoil(kept);
            rememberChamberStart(key, 68.0, 2.6, kept);
            offered = nearestRocketStart(key, 68.0, 2.6, gases, species) != nullptr;
            return rocketPerformance(in);
        });
        EXPECT_EQ(offered, c.offered);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        // Equality to the last bit, also where the state was offered, shows that nothing of the
        // spoiled start leaks into the fresh one.
        EXPECT_TRUE(sameBits(r, reference));
    }
    // A state kept for one element set is not offered to a solver of another size.
    const bool foreign = onFreshThread([&] {
        // The state itself is sound here; the lookup asks for one gas and one species more than it
        // holds. The answer travels in the ok field because onFreshThread returns a RocketResult.
        rememberChamberStart(key, 68.0, 2.6, solver.freshState(3800.0));
        RocketResult none;
        none.ok = nearestRocketStart(key, 68.0, 2.6, gases + 1, species + 1) != nullptr;
        return none;
    }).ok;
    EXPECT_FALSE(foreign);
}

// Of the nozzle trials handed to the store only those of finite numbers that fit the chamber's
// products are kept, in order.
TEST(RocketWarmStart, OnlyUsableNozzleTrialsAreKept)
{
    const RocketInput in = pairInput("LOX", "RP1", 2.6, 68.0, 40.0, false);
    const PropellantMixture mix = mixReactants(in);
    const EquilibriumSolver solver = EquilibriumSolver::forElements(mix.elements, mix.elementAmounts);
    const std::size_t gases = solver.products().gases.size();
    const std::size_t species = gases + solver.products().condensed.size();
    const QString key = chamberStartKey(in, mix.elements);
    // The pressure serves as a tag by which the surviving trials are recognised below.
    auto at = [&](double bar) {
        EquilibriumState s = solver.freshState(3000.0);
        s.pressureBar = bar;
        return s;
    };
    EquilibriumState notFinite = at(30.0);
    notFinite.moles[2] = std::numeric_limits<double>::infinity();
    EquilibriumState tooShort = at(35.0);
    tooShort.lnMoles.pop_back();
    std::vector<double> pressures;
    bool exitEmpty = false;
    std::thread([&] {
        // The two unusable throat trials stand between the good ones, so keeping 39.3 shows that
        // filtering goes on past a bad entry. The exit list holds nothing usable and must come
        // back empty.
        rememberRocketStart(key, 68.0, 2.6, at(68.0), {at(39.0), notFinite, tooShort, at(39.3)}, {notFinite});
        // If no start is found, pressures stays empty and exitEmpty stays false, so both
        // expectations below fail. The values are copied out before the thread, and its store with
        // it, ends.
        if (const RocketStart* start = nearestRocketStart(key, 68.0, 2.6, gases, species)) {
            exitEmpty = start->exit.empty();
            for (const EquilibriumState& s : start->throat)
                pressures.push_back(s.pressureBar);
        }
    }).join();
    EXPECT_EQ(pressures, (std::vector<double>{39.0, 39.3}));
    EXPECT_TRUE(exitEmpty);
}

} // namespace
} // namespace thlm::chem
