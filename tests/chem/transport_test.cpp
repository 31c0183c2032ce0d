#include "chem/equilibrium_solver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm::chem {
namespace {

EquilibriumState solvedAt(const EquilibriumSolver& solver, double t, double pBar)
{
    EquilibriumState st = solver.freshState(t);
    solver.solve(st, EquilibriumProblem::TemperaturePressure, t, pBar, false);
    return st;
}

TEST(TransportProperties, ArgonMatchesItsRecord)
{
    const EquilibriumSolver solver(ProductSet::forElements({QStringLiteral("AR")}), {1.0 / 39.948});
    const EquilibriumState st = solvedAt(solver, 300.0, 1.0);
    ASSERT_TRUE(st.valid);
    const TransportProperties tp = solver.transportAt(st, true);
    ASSERT_TRUE(tp.valid);
    EXPECT_NEAR(tp.viscosityPaS, 2.2730e-5, 0.0005e-5);
    EXPECT_NEAR(tp.conductivityFrozenWMK, 0.017794, 0.00001);
    EXPECT_DOUBLE_EQ(tp.conductivityEquilibriumWMK, tp.conductivityFrozenWMK);
    EXPECT_NEAR(tp.cpFrozenJKgK, 520.33, 0.01);
    EXPECT_DOUBLE_EQ(tp.cpEquilibriumJKgK, tp.cpFrozenJKgK);
    EXPECT_NEAR(tp.prandtlFrozen, 0.6647, 0.0001);
    EXPECT_TRUE(tp.note.isEmpty());
}

TEST(TransportProperties, NotesNameSpeciesOutsideTheirViscosityData)
{
    const EquilibriumSolver solver(ProductSet::forElements({QStringLiteral("AR")}), {1.0 / 39.948});
    EXPECT_EQ(solver.transportAt(solvedAt(solver, 150.0, 1.0), true).note, QStringLiteral("Ar (fit from 200 K)"));
    EXPECT_EQ(solver.transportAt(solvedAt(solver, 16000.0, 1.0), true).note, QStringLiteral("Ar (fit to 15000 K)"));
}

TEST(TransportProperties, OnlySpeciesOfAtLeastOnePercentGetANote)
{
    // Argon and helium share viscosity data from 200 K; at 150 K helium is noted only when it
    // holds a noticeable share of the transport moles.
    struct Case { double heliumShare; const char* note; };
    const Case cases[] = {
        {0.005, "Ar (fit from 200 K)"},
        {0.02, "Ar (fit from 200 K), He (fit from 200 K)"},
    };
    for (const Case& c : cases) {
        const EquilibriumSolver solver(ProductSet::forElements({QStringLiteral("AR"), QStringLiteral("HE")}),
                                       {(1.0 - c.heliumShare) * 0.025, c.heliumShare * 0.025});
        EXPECT_EQ(solver.transportAt(solvedAt(solver, 150.0, 1.0), true).note, QString::fromLatin1(c.note))
            << c.heliumShare;
    }
}

TEST(TransportProperties, EmptyStatesGiveAClearedRecord)
{
    const EquilibriumSolver solver(ProductSet::forElements({QStringLiteral("AR")}), {1.0 / 39.948});
    EquilibriumState st = solvedAt(solver, 300.0, 1.0);
    st.totalMoles = 0.0;
    const TransportProperties tp = solver.transportAt(st, true);
    EXPECT_FALSE(tp.valid);
    EXPECT_EQ(tp.viscosityPaS, 0.0);
    EXPECT_TRUE(tp.note.isEmpty());
}

// Dry air at 300 K and 1 bar: viscosity 1.85e-5 Pa s, conductivity 0.0263 W/(m K), Prandtl
// number 0.71 (standard property tables).
TEST(TransportProperties, AirMatchesPublishedProperties)
{
    const double n2 = 0.78084, o2 = 0.20946, ar = 0.00934;
    const double mass = n2 * 28.0134 + o2 * 31.9988 + ar * 39.948;
    const EquilibriumSolver solver(ProductSet::forElements({QStringLiteral("N"), QStringLiteral("O"), QStringLiteral("AR")}),
                                   {2.0 * n2 / mass, 2.0 * o2 / mass, ar / mass});
    const EquilibriumState st = solvedAt(solver, 300.0, 1.0);
    ASSERT_TRUE(st.valid) << st.message.toStdString();
    const TransportProperties tp = solver.transportAt(st, true);
    ASSERT_TRUE(tp.valid);
    EXPECT_NEAR(tp.viscosityPaS, 1.85e-5, 0.02 * 1.85e-5);
    EXPECT_NEAR(tp.conductivityFrozenWMK, 0.0263, 0.03 * 0.0263);
    EXPECT_NEAR(tp.prandtlFrozen, 0.71, 0.02);
    EXPECT_NEAR(tp.cpFrozenJKgK, 1005.0, 10.0);
}

// Dissociated steam carries heat by recombination: the reacting conductivity and heat capacity
// exceed the frozen ones, and switching reactions off gives the frozen values.
TEST(TransportProperties, ReactionsAddToConductivityAndHeatCapacity)
{
    const double mol = 1.0 / 18.01528;
    const EquilibriumSolver solver(ProductSet::forElements({QStringLiteral("H"), QStringLiteral("O")}), {2.0 * mol, mol});
    const EquilibriumState st = solvedAt(solver, 3500.0, 1.0);
    ASSERT_TRUE(st.valid);
    const TransportProperties reacting = solver.transportAt(st, true);
    const TransportProperties frozen = solver.transportAt(st, false);
    ASSERT_TRUE(reacting.valid && frozen.valid);
    EXPECT_GT(reacting.conductivityEquilibriumWMK, 1.5 * reacting.conductivityFrozenWMK);
    EXPECT_GT(reacting.cpEquilibriumJKgK, 1.5 * reacting.cpFrozenJKgK);
    EXPECT_DOUBLE_EQ(frozen.conductivityEquilibriumWMK, frozen.conductivityFrozenWMK);
    EXPECT_DOUBLE_EQ(frozen.cpEquilibriumJKgK, frozen.cpFrozenJKgK);
    EXPECT_DOUBLE_EQ(frozen.prandtlEquilibrium, frozen.prandtlFrozen);
    EXPECT_DOUBLE_EQ(frozen.viscosityPaS, reacting.viscosityPaS);
    // The reacting heat capacity of the transport species is close to the mixture's equilibrium one.
    EXPECT_NEAR(reacting.cpEquilibriumJKgK, st.cpEquilibriumOverR * kGasConstant, 0.1 * st.cpEquilibriumOverR * kGasConstant);
    // The solver's own transport switch gives the same record.
    EquilibriumState again = st;
    ASSERT_TRUE(solver.solve(again, EquilibriumProblem::TemperaturePressure, 3500.0, 1.0, true));
    EXPECT_NEAR(again.transport.viscosityPaS, reacting.viscosityPaS, 1e-12 * reacting.viscosityPaS);
}

// Species without records (HO2 here has no viscosity data) still get estimates, and the mixture
// values stay finite and positive.
TEST(TransportProperties, MissingRecordsAreEstimated)
{
    const NasaDatabase& db = NasaDatabase::instance();
    ASSERT_EQ(db.pureTransport(QStringLiteral("HO2")), nullptr);
    const double mol = 1.0 / 34.0;
    const EquilibriumSolver solver(ProductSet::forElements({QStringLiteral("H"), QStringLiteral("O")}), {2.0 * mol, 2.0 * mol});
    const EquilibriumState st = solvedAt(solver, 3000.0, 10.0);
    ASSERT_TRUE(st.valid);
    const TransportProperties tp = solver.transportAt(st, true);
    ASSERT_TRUE(tp.valid);
    for (const double v : {tp.viscosityPaS, tp.conductivityFrozenWMK, tp.conductivityEquilibriumWMK, tp.cpEquilibriumJKgK,
                           tp.prandtlFrozen, tp.prandtlEquilibrium}) {
        EXPECT_TRUE(std::isfinite(v) && v > 0.0);
    }
}

} // namespace
} // namespace thlm::chem
