// The fixed engine the plume self-tests start from: its pinned numbers must be one consistent ideal
// gas nozzle, checked against the closed forms of isentropic flow.
#include "app/modekit/flowfield_study_support.h"

#include "project/project_data.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kUniversalGasConstant = 8314.462618;  // J/(kmol K), CODATA

double areaRatioAtMach(double m, double g)
{
    return std::pow(2.0 / (g + 1.0) * (1.0 + 0.5 * (g - 1.0) * m * m), (g + 1.0) / (2.0 * (g - 1.0))) / m;
}

TEST(PinnedChamberSolve, IsOneIsentropicNozzle)
{
    const EngineSolveResult r = pinnedChamberSolve(ProjectData());
    const EngineStationState& c = r.summary.chamber;
    const EngineStationState& t = r.summary.throat;
    const EngineStationState& e = r.summary.exit;
    const double g = c.gamma;
    ASSERT_DOUBLE_EQ(g, 1.19);
    for (const EngineStationState* s : {&c, &t, &e}) {
        EXPECT_DOUBLE_EQ(s->gamma, g);
        EXPECT_NEAR(s->gasConstantJKgK * s->molecularWeightKgKmol, kUniversalGasConstant, 1e-3);
        EXPECT_NEAR(s->specificHeatJKgK, g * s->gasConstantJKgK / (g - 1.0), 1e-9 * s->specificHeatJKgK);
        // Conductivity from the Prandtl number, viscosity by a 0.7 power law in temperature.
        EXPECT_NEAR(s->thermalConductivityWMK, s->viscosityPaS * s->specificHeatJKgK / s->prandtl, 1e-12);
        EXPECT_NEAR(s->viscosityPaS, c.viscosityPaS * std::pow(s->temperatureK / c.temperatureK, 0.7), 1e-15);
        EXPECT_TRUE(s->hasTransportProperties);
        EXPECT_TRUE(s->species.empty());
        // Stagnation temperature and pressure are the chamber's at every station.
        const double f = 1.0 + 0.5 * (g - 1.0) * s->mach * s->mach;
        EXPECT_NEAR(s->temperatureK * f, c.temperatureK, 1e-9 * c.temperatureK);
        EXPECT_NEAR(s->pressureRatioToChamber, std::pow(f, -g / (g - 1.0)), 1e-12);
        EXPECT_NEAR(s->pressurePa, s->pressureRatioToChamber * c.pressurePa, 1e-9 * c.pressurePa);
    }
    EXPECT_DOUBLE_EQ(t.mach, 1.0);
    EXPECT_NEAR(areaRatioAtMach(e.mach, g), r.geometry.expansionRatio, 1e-7);
    EXPECT_DOUBLE_EQ(r.geometry.expansionRatio, 45.6);

    const GeometryResult& geo = r.geometry;
    EXPECT_NEAR(geo.throatAreaM2, kPi * geo.throatDiameterM * geo.throatDiameterM / 4.0, 1e-15);
    EXPECT_NEAR(std::pow(geo.exitDiameterM / geo.throatDiameterM, 2.0), geo.expansionRatio, 1e-9);
    // Choked flow at the chamber state, less a c* efficiency of 0.96.
    const double choked = c.pressurePa * geo.throatAreaM2 / std::sqrt(c.gasConstantJKgK * c.temperatureK)
                          * std::sqrt(g) * std::pow(2.0 / (g + 1.0), (g + 1.0) / (2.0 * (g - 1.0)));
    EXPECT_NEAR(r.performance.totalMassFlowKgS * 0.96, choked, 1e-9 * choked);
}

}  // namespace
}  // namespace thlm
