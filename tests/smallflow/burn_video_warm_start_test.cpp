// The start of a burn-video instant from the one before: the nozzle's field brought to the new
// chamber by the similarity of steady nozzle flow, checked against the choked-flow law.

#include "smallflow/burn_video_parts.h"

#include "flowfield/euler/euler_state.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

EulerSolverSettings chamber(double gamma, double gasConstant, double pressure, double temperature)
{
    EulerSolverSettings s;
    s.gamma = gamma;
    s.gasConstantJKgK = gasConstant;
    s.chamberTotalPressurePa = pressure;
    s.chamberTotalTemperatureK = temperature;
    return s;
}

double mach(const EulerPrimitiveState& w, double gamma) { return std::hypot(w.ux, w.ur) / eulerSoundSpeed(w, gamma); }

TEST(BurnVideoWarmStart, TheNozzleFollowsItsChamberAndTheAmbientAirStays)
{
    // A chamber cell, a supersonic cell in the divergent part and one beyond the exit at x = 0.2 m.
    FlowfieldMesh mesh;
    mesh.cells.resize(3);
    mesh.cells[0].x = 0.05;
    mesh.cells[1].x = 0.18;
    mesh.cells[2].x = 0.3;
    const double gamma = 1.13;
    const double gas = 8314.46 / 39.9;  // KNSB exhaust
    const std::vector<EulerCellState> before = {primitiveToConserved({20.0, 30.0, 0.0, 3.2e6}, gamma),
                                                primitiveToConserved({0.6, 1800.0, 120.0, 6.0e4}, gamma),
                                                primitiveToConserved({1.2, 40.0, 5.0, 1.01325e5}, gamma)};
    const EulerSolverSettings from = chamber(gamma, gas, 3.2e6, 1600.0);
    const struct {
        const char* what;
        EulerSolverSettings to;
    } cases[] = {
        {"a higher chamber pressure", chamber(gamma, gas, 3.5e6, 1600.0)},
        {"a lower one", chamber(gamma, gas, 1.1e6, 1600.0)},
        {"a hotter chamber of another gas", chamber(gamma, 1.2 * gas, 3.2e6, 1900.0)},
    };
    for (const auto& c : cases) {
        const std::vector<EulerCellState> after = burnVideoWarmStart(before, mesh, 0.2, from, c.to);
        ASSERT_EQ(after.size(), before.size()) << c.what;
        const double pressureRatio = c.to.chamberTotalPressurePa / from.chamberTotalPressurePa;
        const double temperatureRatio = c.to.chamberTotalTemperatureK / from.chamberTotalTemperatureK;
        // Choked flow: the mass flow per area goes as p0 / sqrt(R T0) at one Mach field.
        const double massFluxRatio =
            pressureRatio * std::sqrt(from.gasConstantJKgK * from.chamberTotalTemperatureK /
                                      (c.to.gasConstantJKgK * c.to.chamberTotalTemperatureK));
        for (int i = 0; i < 2; ++i) {
            const EulerPrimitiveState w0 = conservedToPrimitive(before[size_t(i)], gamma);
            const EulerPrimitiveState w1 = conservedToPrimitive(after[size_t(i)], gamma);
            EXPECT_NEAR(w1.p / w0.p, pressureRatio, 1e-12) << c.what << " cell " << i;
            EXPECT_NEAR(eulerTemperature(w1, c.to.gasConstantJKgK) / eulerTemperature(w0, gas), temperatureRatio, 1e-12)
                << c.what << " cell " << i;
            EXPECT_NEAR(mach(w1, gamma), mach(w0, gamma), 1e-12) << c.what << " cell " << i;
            EXPECT_NEAR(after[size_t(i)].rhoUx / before[size_t(i)].rhoUx, massFluxRatio, 1e-12) << c.what << " cell " << i;
        }
        const EulerCellState& ambient = after[2];
        EXPECT_EQ(ambient.rho, before[2].rho) << c.what;
        EXPECT_EQ(ambient.rhoE, before[2].rhoE) << c.what;
    }
    // A field of another mesh, or a chamber without a pressure, is handed on unchanged.
    const std::vector<EulerCellState> two(before.begin(), before.begin() + 2);
    EXPECT_EQ(burnVideoWarmStart(two, mesh, 0.2, from, cases[0].to).front().rho, two.front().rho);
    EXPECT_EQ(burnVideoWarmStart(before, mesh, 0.2, from, chamber(gamma, gas, 0.0, 1600.0))[1].rho, before[1].rho);
}

}  // namespace
}  // namespace thlm
