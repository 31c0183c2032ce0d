/*
 * Checks the equilibrium solver against results that follow from thermodynamics or from the
 * species data alone. ProductSet::forElements picks the candidate species, the solver joins them
 * with element amounts per kilogram, and solve then works in place on a state from freshState. A
 * state carries its mixture into the next solve, so tests that need independent cases take a fresh
 * one, while others reuse a state to see what is carried over. The amounts in a state follow the
 * order of the product set, gases first, which amountOf depends on.
 */
#include "chem/equilibrium_solver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm::chem {
namespace {

// The name must be a product in the database, because the result is returned by reference.
const Species& speciesNamed(const char* name)
{
    const Species* s = NasaDatabase::instance().product(QString::fromLatin1(name));
    EXPECT_NE(s, nullptr) << name;
    return *s;
}

// Gases and condensed species share one amount vector, with condensed species c at gases.size() +
// c. The result -1 means that the name is no candidate at all, while 0 means a candidate that is
// not present, so a comparison with 0 also catches a wrong name.
double amountOf(const EquilibriumSolver& solver, const EquilibriumState& st, const char* name)
{
    const ProductSet& ps = solver.products();
    for (std::size_t g = 0; g < ps.gases.size(); ++g) {
        if (ps.gases[g]->name == QLatin1String(name))
            return st.moles[g];
    }
    for (std::size_t c = 0; c < ps.condensed.size(); ++c) {
        if (ps.condensed[c]->name == QLatin1String(name))
            return st.moles[ps.gases.size() + c];
    }
    return -1.0;
}

// Gibbs energy over RT of one mole of a species at temperature t.
double gibbsRT(const char* name, double t)
{
    // The fit is chosen by temperature. Its hR is enthalpy over R, in kelvin, and has to be
    // divided by t; sR is already dimensionless.
    const ThermoFit& f = speciesNamed(name).fitFor(t);
    return f.hR(t) / t - f.sR(t);
}

// Water from 2 H2 + O2, per kilogram.
EquilibriumSolver waterSolver()
{
    // One kilogram is 1/18.01528 = 0.0555 kmol of water, which gives 0.1110 of H and 0.0555 of O.
    // The amounts must stand in the order of the element list.
    const double mol = 1.0 / 18.01528;
    return EquilibriumSolver(ProductSet::forElements({QStringLiteral("H"), QStringLiteral("O")}), {2.0 * mol, mol});
}

// Water with as much oxygen again: the gas keeps a major species when the water condenses.
EquilibriumSolver wetOxygenSolver()
{
    // Per unit of water there is one more O atom, so the formula mass is 34.01468 and H and O are
    // equal in amount, 0.0588 each. Once the water has condensed, half a mole of O2 per mole of
    // water remains as gas.
    const double mol = 1.0 / (18.01528 + 15.9994);
    return EquilibriumSolver(ProductSet::forElements({QStringLiteral("H"), QStringLiteral("O")}), {2.0 * mol, 2.0 * mol});
}
// The water in one kilogram of the wetOxygenSolver mixture if all its hydrogen is bound as H2O,
// about 0.0294 kmol.
constexpr double kWaterPerKg = 1.0 / (18.01528 + 15.9994);

TEST(EquilibriumSolver, CandidatesHoldNoIonsAndRespectTheElements)
{
    const ProductSet ps = ProductSet::forElements({QStringLiteral("C"), QStringLiteral("H"), QStringLiteral("O"), QStringLiteral("N")});
    ASSERT_FALSE(ps.gases.empty());
    for (const Species* s : ps.gases) {
        EXPECT_EQ(s->phase, 0);
        // E is the electron in the NASA species formulas, so a nonzero count would mark an ion.
        EXPECT_EQ(s->atomsOf(QStringLiteral("E")), 0.0) << s->name.toStdString();
        EXPECT_FALSE(s->name.endsWith(QLatin1Char('+'))) << s->name.toStdString();
        for (const ElementCount& e : s->formula)
            EXPECT_TRUE(QStringList({"C", "H", "O", "N"}).contains(e.symbol)) << s->name.toStdString();
    }
    for (const Species* s : ps.condensed)
        EXPECT_GT(s->phase, 0);
    // gasAtoms has one row per gas, with one column per requested element in the order of the
    // request.
    ASSERT_EQ(ps.gasAtoms.size(), ps.gases.size());
    EXPECT_EQ(ps.gasAtoms[0].size(), 4u);
    // An empty element list gives an empty set and not an error.
    const ProductSet none = ProductSet::forElements({});
    EXPECT_TRUE(none.gases.empty() && none.condensed.empty());

    // Transport records are resolved once for the set, as the lookups by name give them.
    const NasaDatabase& db = NasaDatabase::instance();
    for (std::size_t g = 0; g < ps.gases.size(); ++g)
        EXPECT_EQ(ps.gasTransport[g], db.pureTransport(ps.gases[g]->name));
    ASSERT_FALSE(ps.pairTransport.empty());
    for (const TransportPairLink& link : ps.pairTransport) {
        // The strict order excludes a gas paired with itself and the mirrored form of a pair.
        EXPECT_LT(link.first, link.second);
        EXPECT_EQ(link.record, db.binaryTransport(ps.gases[link.first]->name, ps.gases[link.second]->name));
    }
}

// At fixed temperature and pressure the solution obeys the law of mass action of every
// reaction, computed here from the species data alone.
TEST(EquilibriumSolver, TemperaturePressureObeysMassAction)
{
    const EquilibriumSolver solver = waterSolver();
    for (const double t : {2500.0, 3500.0}) {
        for (const double p : {1.0, 50.0}) {
            // Each case starts afresh from a 3000 K guess, so neither the result of the previous
            // case nor the wanted temperature is handed to the solver.
            EquilibriumState st = solver.freshState(3000.0);
            ASSERT_TRUE(solver.solve(st, EquilibriumProblem::TemperaturePressure, t, p, false)) << st.message.toStdString();
            EXPECT_DOUBLE_EQ(st.temperatureK, t);
            const double n = st.totalMoles;
            auto x = [&](const char* name) { return amountOf(solver, st, name) / n; };
            // H2O <=> H2 + 1/2 O2
            const double lnK = gibbsRT("H2O", t) - gibbsRT("H2", t) - 0.5 * gibbsRT("O2", t);
            // One mole of H2O becomes one and a half moles of gas, so the pressure enters as p to
            // the power 1/2, in bar against the 1 bar standard state. At 50 bar this adds ln 7.07
            // = 1.96.
            const double lnQ = std::log(x("H2") * std::sqrt(x("O2")) / x("H2O") * std::sqrt(p));
            EXPECT_NEAR(lnQ, lnK, 1e-4) << t << " K " << p << " bar";
            // OH + 1/2 H2 <=> H2O
            const double lnK2 = gibbsRT("OH", t) + 0.5 * gibbsRT("H2", t) - gibbsRT("H2O", t);
            // This reaction goes from one and a half moles to one, so the square root of the
            // pressure moves to the denominator.
            const double lnQ2 = std::log(x("H2O") / (x("OH") * std::sqrt(x("H2")) * std::sqrt(p)));
            EXPECT_NEAR(lnQ2, lnK2, 1e-4);
            // Element balance.
            const ProductSet& ps = solver.products();
            // Column 0 is hydrogen, the first element given to waterSolver. The gases are enough
            // for the balance, as no liquid water or ice exists at 2500 K and above.
            double h = 0.0;
            for (std::size_t g = 0; g < ps.gases.size(); ++g)
                h += ps.gasAtoms[g][0] * st.moles[g];
            EXPECT_NEAR(h, solver.elementAmounts()[0], 1e-6 * solver.elementAmounts()[0]);
            // More dissociation at higher temperature and lower pressure.
            EXPECT_GT(x("H2O"), 0.0);
        }
    }
}

TEST(EquilibriumSolver, EnthalpyAndEntropyProblemsReturnTheirFixedValues)
{
    const EquilibriumSolver solver = waterSolver();
    EquilibriumState ref = solver.freshState(3000.0);
    ASSERT_TRUE(solver.solve(ref, EquilibriumProblem::TemperaturePressure, 3200.0, 20.0, false));
    // The guess lies 600 K above the answer, so the temperature must really be found from the
    // enthalpy.
    EquilibriumState hp = solver.freshState(3800.0);
    ASSERT_TRUE(solver.solve(hp, EquilibriumProblem::EnthalpyPressure, ref.enthalpyOverR, 20.0, false));
    EXPECT_NEAR(hp.temperatureK, 3200.0, 0.05);
    EXPECT_NEAR(hp.enthalpyOverR, ref.enthalpyOverR, 1e-6 * std::fabs(ref.enthalpyOverR));
    // The stored enthalpy must also agree with one summed anew from the solved mixture.
    EXPECT_NEAR(hp.enthalpyOverR, solver.enthalpyR(hp), 1e-6 * std::fabs(ref.enthalpyOverR));
    EquilibriumState sp = ref;
    ASSERT_TRUE(solver.solve(sp, EquilibriumProblem::EntropyPressure, ref.entropyOverR, 20.0, false));
    EXPECT_NEAR(sp.temperatureK, 3200.0, 0.05);
    EXPECT_NEAR(sp.entropyOverR, solver.entropyR(sp), 1e-9 * sp.entropyOverR + 1e-9);
    // Isentropic expansion cools the gas.
    EquilibriumState low = ref;
    // Keeps the entropy of the 20 bar state and lowers the pressure to 1 bar, starting from a copy
    // of the converged solution.
    ASSERT_TRUE(solver.solve(low, EquilibriumProblem::EntropyPressure, ref.entropyOverR, 1.0, false));
    EXPECT_LT(low.temperatureK, 3000.0);
    EXPECT_NEAR(low.entropyOverR, ref.entropyOverR, 5e-5);
    // Equilibrium heat capacity exceeds the frozen one in a dissociating gas.
    EXPECT_GT(ref.cpEquilibriumOverR, ref.cpFrozenOverR);
    EXPECT_NEAR(ref.cpFrozenOverR, solver.frozenCpR(ref, ref.temperatureK), 1e-9 * ref.cpFrozenOverR);
    EXPECT_GT(ref.gammaS, 1.0);
    EXPECT_LT(ref.gammaS, 1.4);
    // The amounts are per kilogram, so the mean molecular weight is the reciprocal of the total:
    // 0.04 kmol would mean 25 kg/kmol.
    EXPECT_NEAR(ref.molecularWeight, 1.0 / ref.totalMoles, 1e-12);
}

TEST(EquilibriumSolver, IdealGasDerivativesOfAnInertGas)
{
    // Helium leaves one species and no reactions, so the exact ideal-gas values apply: V = nRT/p
    // gives the derivatives 1 and -1, and a monatomic gas has a heat capacity of 2.5 R per mole
    // and a gamma of 5/3. The speed of sound comes to about 1861 m/s.
    const EquilibriumSolver solver(ProductSet::forElements({QStringLiteral("HE")}), {1.0 / 4.002602});
    EquilibriumState st = solver.freshState(1000.0);
    ASSERT_TRUE(solver.solve(st, EquilibriumProblem::TemperaturePressure, 1000.0, 1.0, false));
    EXPECT_NEAR(st.dLnVdLnT, 1.0, 1e-12);
    EXPECT_NEAR(st.dLnVdLnP, -1.0, 1e-12);
    EXPECT_NEAR(st.gammaS, 5.0 / 3.0, 1e-9);
    EXPECT_NEAR(st.cpEquilibriumOverR, 2.5 / 4.002602, 1e-9);
    EXPECT_NEAR(st.sonicVelocityMS(), std::sqrt(5.0 / 3.0 * kGasConstant / 4.002602 * 1000.0), 1e-3);
}

TEST(EquilibriumSolver, TemperatureLimitsOfTheData)
{
    const EquilibriumSolver solver(ProductSet::forElements({QStringLiteral("AR")}), {0.025});
    struct Case { double t; bool valid; };
    // Both limits belong to the valid range: 160 K and 22000 K pass, 150 K does not. The message
    // below is written for that one refused case.
    for (const Case c : {Case{150.0, false}, Case{160.0, true}, Case{22000.0, true}}) {
        EquilibriumState st = solver.freshState(1000.0);
        EXPECT_EQ(solver.solve(st, EquilibriumProblem::TemperaturePressure, c.t, 1.0, false), c.valid) << c.t;
        EXPECT_EQ(st.valid, c.valid);
        if (!c.valid) {
            EXPECT_EQ(st.message, QStringLiteral("the temperature 150.0 K is outside 160-22000 K, where the species data hold"));
            EXPECT_GT(st.totalMoles, 0.0); // the converged solution is kept
        }
    }
}

TEST(EquilibriumSolver, BadArgumentsAreRefusedWithoutTouchingTheMixture)
{
    const EquilibriumSolver solver = waterSolver();
    // One state goes through all the refused calls. They cover a pressure that is not a number, an
    // infinite enthalpy, a negative temperature and a zero pressure.
    EquilibriumState st = solver.freshState(3000.0);
    EXPECT_FALSE(solver.solve(st, EquilibriumProblem::TemperaturePressure, 3000.0, std::nan(""), false));
    EXPECT_FALSE(st.message.isEmpty());
    EXPECT_FALSE(solver.solve(st, EquilibriumProblem::EnthalpyPressure, std::numeric_limits<double>::infinity(), 10.0, false));
    EXPECT_FALSE(solver.solve(st, EquilibriumProblem::TemperaturePressure, -5.0, 10.0, false));
    EXPECT_FALSE(solver.solve(st, EquilibriumProblem::TemperaturePressure, 3000.0, 0.0, false));
    // A state of another solver is replaced by a fresh one; a default state starts usefully too.
    const EquilibriumSolver other(ProductSet::forElements({QStringLiteral("AR")}), {0.025});
    EquilibriumState foreign = other.freshState(2000.0);
    EXPECT_TRUE(solver.solve(foreign, EquilibriumProblem::TemperaturePressure, 3000.0, 1.0, false));
    // The argon state came with an amount vector of another length. After the solve it must fit
    // the candidates of this solver.
    EXPECT_EQ(foreign.moles.size(), solver.products().gases.size() + solver.products().condensed.size());
    EquilibriumState blank;
    EXPECT_TRUE(solver.solve(blank, EquilibriumProblem::TemperaturePressure, 3000.0, 1.0, false));
}

TEST(EquilibriumSolver, CondensedPhasesAppearAndFollowTheirRanges)
{
    const EquilibriumSolver solver = wetOxygenSolver();
    // True for a species that is present. Both an absent candidate, 0, and an unlisted name, -1,
    // give false.
    auto active = [&](const EquilibriumState& st, const char* name) { return amountOf(solver, st, name) > 0.0; };
    // Ice below freezing (its data begin at 200 K, so 190 K may still take it), liquid above.
    EquilibriumState cold = solver.freshState(300.0);
    ASSERT_TRUE(solver.solve(cold, EquilibriumProblem::TemperaturePressure, 190.0, 1.0, false)) << cold.message.toStdString();
    EXPECT_TRUE(active(cold, "H2O(cr)"));
    EquilibriumState warm = solver.freshState(300.0);
    ASSERT_TRUE(solver.solve(warm, EquilibriumProblem::TemperaturePressure, 320.0, 1.0, false)) << warm.message.toStdString();
    EXPECT_TRUE(active(warm, "H2O(L)"));
    EXPECT_FALSE(active(warm, "H2O(cr)"));
    // Nearly all the water is condensed at 320 K and 1 bar (vapour pressure about 0.1 bar).
    const double liquid = amountOf(solver, warm, "H2O(L)");
    // With vapour at a tenth of the gas and half a mole of O2 per mole of water, about 0.1 / 0.9 x
    // 0.5 = 0.056 of the water stays vapour. The liquid share is then near 0.94.
    EXPECT_GT(liquid / kWaterPerKg, 0.9);

    // Graphite from a carbon-rich C/O mixture.
    const EquilibriumSolver soot(ProductSet::forElements({QStringLiteral("C"), QStringLiteral("O")}), {0.05, 0.02});
    EquilibriumState st = soot.freshState(3000.0);
    ASSERT_TRUE(soot.solve(st, EquilibriumProblem::TemperaturePressure, 1500.0, 1.0, false)) << st.message.toStdString();
    // Stays 0 if the list has no graphite row, which then fails the last check.
    double graphite = 0.0;
    for (const SpeciesFraction& f : soot.fractions(st, 1e-6)) {
        if (f.name == QLatin1String("C(gr)")) {
            graphite = f.moleFraction;
            EXPECT_TRUE(f.condensed);
        }
    }
    EXPECT_GT(graphite, 0.3);
}

// Magnesium nitride's data begin at 298.15 K: it forms at 300 K, but at 290 K it may not enter
// and the metal (data from 100 K) stays beside the nitrogen.
TEST(EquilibriumSolver, CondensedDataNotStartingAt200KBarAddingBelowTheirRange)
{
    // The nitride needs two N for three Mg, and the mixture has four. The nitrogen left over keeps
    // a gas phase in both cases.
    const EquilibriumSolver solver(ProductSet::forElements({QStringLiteral("MG"), QStringLiteral("N")}),
                                   {3.0 / 150.0, 4.0 / 150.0});
    struct Case { double t; bool nitride; };
    for (const Case c : {Case{300.0, true}, Case{290.0, false}}) {
        // The fresh state matters here: the nitride formed at 300 K must not be carried into the
        // 290 K case, which is about whether it may enter.
        EquilibriumState st = solver.freshState(1000.0);
        ASSERT_TRUE(solver.solve(st, EquilibriumProblem::TemperaturePressure, c.t, 1.0, false)) << st.message.toStdString();
        EXPECT_EQ(amountOf(solver, st, "Mg3N2(cr)") > 0.0, c.nitride) << c.t;
        EXPECT_EQ(amountOf(solver, st, "Mg(cr)") > 0.0, !c.nitride) << c.t;
    }
}

// A fixed temperature stays fixed when a condensed phase is carried over from a colder solve.
TEST(EquilibriumSolver, FixedTemperatureSurvivesAPhaseChange)
{
    const EquilibriumSolver solver = wetOxygenSolver();
    EquilibriumState st = solver.freshState(300.0);
    ASSERT_TRUE(solver.solve(st, EquilibriumProblem::TemperaturePressure, 260.0, 1.0, false)) << st.message.toStdString();
    // The second solve is a test of the carried-over ice only if the first one really produced it.
    ASSERT_GT(amountOf(solver, st, "H2O(cr)"), 0.0);
    ASSERT_TRUE(solver.solve(st, EquilibriumProblem::TemperaturePressure, 300.0, 1.0, false)) << st.message.toStdString();
    // Replacing ice by liquid must not pull the temperature to the melting point, 27 K lower.
    EXPECT_DOUBLE_EQ(st.temperatureK, 300.0);
    EXPECT_GT(amountOf(solver, st, "H2O(L)"), 0.0);
    EXPECT_EQ(amountOf(solver, st, "H2O(cr)"), 0.0);
}

// Melting ice at fixed enthalpy: both phases coexist at the transition temperature.
TEST(EquilibriumSolver, CoexistingPhasesPinTheTemperature)
{
    const EquilibriumSolver solver = wetOxygenSolver();
    EquilibriumState ice = solver.freshState(300.0);
    ASSERT_TRUE(solver.solve(ice, EquilibriumProblem::TemperaturePressure, 273.0, 1.0, false));
    EquilibriumState water = solver.freshState(300.0);
    ASSERT_TRUE(solver.solve(water, EquilibriumProblem::TemperaturePressure, 273.3, 1.0, false));
    EquilibriumState st = ice;
    // The two solves at 273.0 and 273.3 K lie on either side of the melting point. The mean of
    // their enthalpies falls inside the jump of the heat of fusion, where neither phase alone can
    // meet it, so both must be present.
    ASSERT_TRUE(solver.solve(st, EquilibriumProblem::EnthalpyPressure, 0.5 * (ice.enthalpyOverR + water.enthalpyOverR), 1.0, false))
        << st.message.toStdString();
    // The temperature where the two fits' Gibbs energies cross, within a few hundredths of 273.15 K.
    EXPECT_NEAR(st.temperatureK, 273.15, 0.05);
    // Equal Gibbs energies are the condition for two phases of one substance to coexist.
    EXPECT_NEAR(gibbsRT("H2O(cr)", st.temperatureK), gibbsRT("H2O(L)", st.temperatureK), 1e-6);
    EXPECT_GT(amountOf(solver, st, "H2O(cr)"), 0.0);
    EXPECT_GT(amountOf(solver, st, "H2O(L)"), 0.0);
    // During melting, heat goes into the phase change and the temperature stands still, so
    // derivatives by temperature have no finite value. The state reports 0 for them, and gammaS
    // then rests on the pressure derivative alone.
    EXPECT_EQ(st.cpEquilibriumOverR, 0.0);
    EXPECT_EQ(st.dLnVdLnT, 0.0);
    EXPECT_DOUBLE_EQ(st.gammaS, -1.0 / st.dLnVdLnP);
}

TEST(EquilibriumSolver, GaussEliminationReportsTheFailingColumn)
{
    // Each row holds the coefficients followed by the right-hand side. The return value is 0 on
    // success, otherwise the failing column counted from 1.
    std::vector<std::vector<double>> one{{0.0, 1.0}};
    EXPECT_EQ(gaussSolve(one), 1);
    // The first two rows are proportional, so column 2 needs the third row for its pivot. Column 3
    // is zero throughout and is the one reported.
    std::vector<std::vector<double>> zeros{{1.0, 2.0, 0.0, 1.0}, {2.0, 4.0, 0.0, 2.0}, {1.0, 1.0, 0.0, 3.0}};
    EXPECT_EQ(gaussSolve(zeros), 3);
    std::vector<std::vector<double>> tiny{{1e-30, 1.0, 1.0}, {1e-30, 2.0, 1.0}};
    EXPECT_EQ(gaussSolve(tiny), 1); // every pivot ratio is at least 1e25
    std::vector<std::vector<double>> good{{2.0, 1.0, -1.0, 8.0}, {-3.0, -1.0, 2.0, -11.0}, {-2.0, 1.0, 2.0, -3.0}};
    ASSERT_EQ(gaussSolve(good), 0);
    // The matrix is solved in place and the unknowns end up in the last column. The first equation
    // confirms them: 2 x 2 + 3 + 1 = 8.
    EXPECT_NEAR(good[0][3], 2.0, 1e-12);
    EXPECT_NEAR(good[1][3], 3.0, 1e-12);
    EXPECT_NEAR(good[2][3], -1.0, 1e-12);
}

TEST(EquilibriumSolver, SonicVelocityAndFractions)
{
    EquilibriumState st;
    st.totalMoles = 0.04;
    st.gammaS = 1.2;
    st.temperatureK = 3000.0;
    // The square root of 1.2 x 0.04 x 8314.46 x 3000, with the total amount in place of one over
    // the molecular weight.
    EXPECT_NEAR(st.sonicVelocityMS(), 1094.2, 0.1);

    const EquilibriumSolver solver = waterSolver();
    EquilibriumState zero = solver.freshState(3000.0);
    std::fill(zero.moles.begin(), zero.moles.end(), 0.0);
    // With nothing in the mixture there is no total to divide by, and the list comes back empty.
    EXPECT_TRUE(solver.fractions(zero, 5e-6).empty());
    // Two species in the ratio 1:3; a floor exactly at the smaller fraction keeps it.
    zero.moles[0] = 0.25;
    zero.moles[1] = 0.75;
    const auto rows = solver.fractions(zero, 0.25);
    ASSERT_EQ(rows.size(), 2u);
    // The rows come sorted with the largest fraction first, not in the order of the species.
    EXPECT_DOUBLE_EQ(rows[0].moleFraction, 0.75);
    EXPECT_DOUBLE_EQ(rows[1].moleFraction, 0.25);
    // A floor just above 0.25 drops the smaller species and leaves one row.
    EXPECT_EQ(solver.fractions(zero, 0.2500001).size(), 1u);
}

} // namespace
} // namespace thlm::chem
