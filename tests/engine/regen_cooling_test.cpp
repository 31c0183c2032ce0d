// Regenerative cooling against the Bartz and Gnielinski correlations, energy balances and the
// model's refusals and cautions.
#include "engine/regen_cooling.h"

#include "project/project_data.h"
#include "project/solve_result.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

// Bundles what computeThermalResult needs from a solved engine. It is held by value, so a test can
// copy a chamber, change one field and compare the two results without disturbing the first.
struct SolvedChamber {
    ProjectData project;
    PerformanceResult performance;
    GeometryResult geometry;
    FeedSystemResult feed;
    SolveSummary summary;
};

// Builds the gas state at one station. Only temperature, gamma and Mach number differ between
// stations; the gas constant, cp, viscosity and Prandtl number are shared, which lets the Bartz
// test write its expected values with a single set of transport numbers.
EngineStationState station(double t, double gamma, double mach)
{
    EngineStationState s;
    s.temperatureK = t;
    s.gamma = gamma;
    s.gasConstantJKgK = 350.0;
    s.mach = mach;
    s.specificHeatJKgK = 2100.0;
    s.viscosityPaS = 9e-5;
    s.prandtl = 0.62;
    return s;
}

// A small storable engine at 0.84 MPa cooled by its Aerozine-50 fuel.
SolvedChamber storableChamber()
{
    SolvedChamber c;
    c.project.fuel = "Aerozine50";
    c.project.oxidizer = "NTO";
    c.project.regenCoolingEnabled = true;
    c.project.regenCoolantSource = "fuel";
    c.project.chamberPressurePa = 841160.0;
    // 48 channels and lands of 3 mm take 0.144 m, well inside the chamber circumference of π ·
    // 0.151 ≈ 0.474 m, so this baseline does not raise the channel-fit caution.
    c.project.channelCount = 48;
    c.project.channelWidthM = 0.002;
    c.project.channelDepthM = 0.0025;
    c.project.landWidthM = 0.001;
    c.project.hotWallThicknessM = 0.0015;
    c.project.wallMaterial = "CuCrZr";
    c.project.coolantInletTempK = 293.15;
    c.project.filmCoolingEnabled = false;
    c.performance.cstarMS = 1650.0;
    c.performance.oxidizerMassFlowKgS = 3.1;
    c.performance.fuelMassFlowKgS = 1.95;
    c.geometry.throatDiameterM = 0.092;
    // The Bartz test expects a curvature radius of 1.5 throat radii, 0.069 m, and not this blend
    // radius.
    c.geometry.throatBlendRadiusM = 0.046;
    c.geometry.chamberDiameterM = 0.151;
    c.geometry.chamberLengthM = 0.2;
    c.geometry.exitDiameterM = 0.62;
    // Set apart from the diameters, whose squared ratio is about 45.4. The nozzle's gas-side
    // coefficient is expected to follow this field, while its heated area follows the diameters,
    // so a test that resizes the exit must change both.
    c.geometry.expansionRatio = 45.6;
    c.geometry.nozzleLengthM = 0.8;
    c.feed.fuelDensityKgM3 = 893.0;
    c.feed.oxidizerDensityKgM3 = 1441.0;
    c.summary.chamber = station(3000.0, 1.22, 0.05);
    c.summary.throat = station(2720.0, 1.23, 1.0);
    c.summary.exit = station(1100.0, 1.28, 4.2);
    return c;
}

// Runs the whole thermal model on one chamber. The custom library is optional because only the
// refusal test needs one.
ThermalResult solve(const SolvedChamber& c, const std::vector<CustomPropellant>* custom = nullptr)
{
    return computeThermalResult(c.project, c.performance, c.geometry, c.feed, c.summary, custom);
}

// Expected turbulent Nusselt number, written out here so that the tests do not lean on the code
// they check. The friction factor is the smooth-pipe form 1/(0.79·ln Re − 1.64)². For Re 1e4 and
// Pr 7, f ≈ 0.0315 and Nu ≈ 247.9 / 3.119 ≈ 79.5.
double gnielinski(double re, double pr)
{
    const double f = 1.0 / std::pow(0.79 * std::log(re) - 1.64, 2);
    return f / 8 * (re - 1000) * pr / (1 + 12.7 * std::sqrt(f / 8) * (std::pow(pr, 2.0 / 3) - 1));
}

TEST(CoolantNusselt, LaminarTransitionAndGnielinski)
{
    for (double pr : {0.7, 7.0, 25.0}) {
        // 3.66 is the value for fully developed laminar flow at constant wall temperature. It does
        // not depend on the Prandtl number and holds up to and including Re 2300.
        EXPECT_DOUBLE_EQ(coolantNusselt(1000.0, pr), 3.66);
        EXPECT_DOUBLE_EQ(coolantNusselt(2300.0, pr), 3.66);
        EXPECT_NEAR(coolantNusselt(3000.0, pr), gnielinski(3000.0, pr), 1e-12);
        // The blend is continuous at its upper end and linear: halfway at Re 2650.
        EXPECT_NEAR(coolantNusselt(2999.999999, pr), gnielinski(3000.0, pr), 1e-6);
        // The blend weight is (2650 − 2300) / (3000 − 2300) = 0.5. Its upper end is the Gnielinski
        // value at Re 3000, so that end changes with the Prandtl number while the lower one stays
        // at 3.66.
        EXPECT_NEAR(coolantNusselt(2650.0, pr), 0.5 * (3.66 + gnielinski(3000.0, pr)), 1e-12);
        EXPECT_NEAR(coolantNusselt(5e4, pr), gnielinski(5e4, pr), 1e-12);
    }
    // Fully turbulent flow agrees with Dittus-Boelter (0.023 Re^0.8 Pr^0.4) to about 20 %, the
    // older correlation reading low for liquids at high Reynolds numbers.
    for (double pr : {0.7, 7.0})
        for (double re : {1e4, 5e4, 1e5}) {
            const double db = 0.023 * std::pow(re, 0.8) * std::pow(pr, 0.4);
            EXPECT_NEAR(coolantNusselt(re, pr) / db, 1.0, 0.20) << re << " " << pr;
        }
    // A fixed number guards against an error made alike in the helper above and in the tested
    // function.
    EXPECT_NEAR(coolantNusselt(1e4, 7.0), 79.5, 0.5);
    // A Reynolds number that is not a number falls back to the laminar value instead of passing
    // NaN on to the heat-transfer coefficient.
    EXPECT_DOUBLE_EQ(coolantNusselt(std::nan(""), 7.0), 3.66);
}

TEST(CoolantProperties, LookupsAndTemperatureAdjustment)
{
    // Coolant names are trimmed but must match in case, unlike the propellant table. "rp-1" is
    // therefore unknown here, and its density comes from the third argument: 900 is kept, while
    // 700 is raised to 800.
    EXPECT_EQ(coolantProperties(" RP-1 ", nullptr, 0.0).cpJKgK, 2090.0);
    EXPECT_EQ(coolantProperties("rp-1", nullptr, 700.0).note, "UNKNOWN_COOLANT");
    EXPECT_DOUBLE_EQ(coolantProperties("rp-1", nullptr, 700.0).densityKgM3, 800.0);
    EXPECT_DOUBLE_EQ(coolantProperties("rp-1", nullptr, 900.0).densityKgM3, 900.0);

    // RJ-1 uses the RP-1 coefficients: 100 K above 20 °C.
    const CoolantProperties rj = coolantPropertiesAt("RJ-1", nullptr, 0.0, 393.15);
    // Traced for 100 K of heating, density falls to 819.7 kg/m3, viscosity to about 4.6e-4 Pa·s
    // and conductivity to 0.1358 W/(m·K), while cp rises to 2530 J/(kg·K). The density argument of
    // 0 leaves the table's 891 in use.
    EXPECT_NEAR(rj.densityKgM3, 891.0 * (1 - 0.0008 * 100), 1e-9);
    EXPECT_NEAR(rj.viscosityPaS, 0.0017 * std::exp(1501 * (1 / 393.15 - 1 / 293.15)), 1e-15);
    EXPECT_NEAR(rj.cpJKgK, 2150 + 3.8 * 100, 1e-9);
    EXPECT_NEAR(rj.conductivityWMK, 0.14 * (1 - 0.0003 * 100), 1e-12);
    // Viscosity falls with temperature.
    EXPECT_LT(rj.viscosityPaS, 0.0017);

    // LOX at 200 K is read at the top of its liquid range.
    const CoolantProperties lox = coolantPropertiesAt("LOX", nullptr, 0.0, 200.0);
    // The 200 K asked for is cut to 148 K, which is 58 K above the reference temperature, so the
    // factor is 1 − 0.232 = 0.768 and the density about 876 kg/m3. The note must report the
    // temperature used, not the one requested.
    EXPECT_NEAR(lox.densityKgM3, 1141.0 * (1 - 0.004 * 58), 1e-9);
    EXPECT_TRUE(lox.note.endsWith(" Temperature-adjusted to 148.0 K (Andrade viscosity, linear cp; "
                                  "clamped to liquid range) for zoned coolant properties."));
    // The density floor holds far outside the range.
    EXPECT_NEAR(coolantPropertiesAt("Methane", nullptr, 0.0, 180.0).densityKgM3,
                422.6 * std::max(1 - 0.0035 * 69, 0.55), 1e-9);
}

TEST(CoolantChannel, OneChannelFloorLaminarFrictionAndViscosityCorrection)
{
    const double w = 0.002, d = 0.0025;
    // A count of 0 is treated as one channel, which keeps the flow area from being zero and the
    // velocity from being divided by it. Each channel has an area of 5e-6 m² and a hydraulic
    // diameter of about 2.22 mm.
    for (int count : {0, 1}) {
        const CoolantChannelState s = coolantChannelState("RP-1", nullptr, count, 0.0, 293.15, 0.01, w, d);
        EXPECT_DOUBLE_EQ(s.flowAreaM2, w * d);
        EXPECT_NEAR(s.hydraulicDiameterM, 2 * w * d / (w + d), 1e-15);
    }
    // Re = ṁ·Dh/(A·μ): a low flow is laminar, with Nu 3.66, 64/Re and no wall correction.
    const CoolantChannelState laminar = coolantChannelState("RP-1", nullptr, 10, 0.0, 293.15, 0.05, w, d);
    const double dh = 2 * w * d / (w + d);
    EXPECT_NEAR(laminar.reynolds, 0.05 * dh / (10 * w * d * laminar.viscosityPaS), 1e-9);
    // A hard stop, because the three laminar expectations below mean nothing if the flow is not
    // below Re 2300.
    ASSERT_LT(laminar.reynolds, 2300.0);
    EXPECT_NEAR(laminar.htcWM2K, laminar.conductivityWMK * 3.66 / dh, 1e-9);
    EXPECT_NEAR(laminar.frictionFactor, 64.0 / laminar.reynolds, 1e-12);
    EXPECT_NEAR(laminar.prandtl, laminar.viscosityPaS * laminar.cpJKgK / laminar.conductivityWMK, 1e-12);

    // A turbulent flow gets Blasius friction and the (μ_b/μ_w)^0.14 correction with the wall 60 K hotter.
    const CoolantChannelState turbulent = coolantChannelState("RP-1", nullptr, 10, 0.0, 293.15, 2.0, w, d);
    // Above Re 3000 the blend no longer acts, so the plain Gnielinski helper can serve as the
    // expected value.
    ASSERT_GT(turbulent.reynolds, 3000.0);
    EXPECT_NEAR(turbulent.frictionFactor, 0.3164 / std::pow(turbulent.reynolds, 0.25), 1e-15);
    // 353.15 K is the 293.15 K bulk temperature plus the assumed 60 K. The liquid at the hotter
    // wall is thinner, so μ_b/μ_w is above 1 and the correction raises the coefficient.
    const double muWall = coolantPropertiesAt("RP-1", nullptr, 0.0, 353.15).viscosityPaS;
    EXPECT_NEAR(turbulent.htcWM2K,
                turbulent.conductivityWMK * gnielinski(turbulent.reynolds, turbulent.prandtl) / dh *
                    std::pow(turbulent.viscosityPaS / muWall, 0.14),
                1e-9 * turbulent.htcWM2K);
    EXPECT_NEAR(turbulent.velocityMS, 2.0 / (10 * w * d * turbulent.densityKgM3), 1e-12);
}

// A refusal must leave valid false, the heat load and outlet temperature at zero and a warning
// that names the reason, so that a caller cannot take a half-computed result for an answer. The
// last block checks the opposite: a padded table name still solves.
TEST(ThermalResult, RefusalsLeaveEveryNumberZero)
{
    std::vector<CustomPropellant> custom(2);
    custom[0].name = "MyFuel";
    // Only the density is set. That is enough for the propellant look-up, but the thermal model
    // also needs cp and conductivity and must refuse.
    custom[0].densityKgM3 = 850;
    custom[1].name = "RP-1";  // a table name: the table row wins
    custom[1].densityKgM3 = 1.0;

    struct Case {
        const char* what;
        SolvedChamber chamber;
        const char* warning;
    };
    SolvedChamber disabled = storableChamber();
    disabled.project.regenCoolingEnabled = false;
    SolvedChamber hydrogen = storableChamber();
    hydrogen.project.fuel = "LH2";
    SolvedChamber lowerCase = storableChamber();
    lowerCase.project.fuel = "rp-1";
    SolvedChamber mine = storableChamber();
    mine.project.fuel = "MyFuel";
    // NaN enters through (Pc/c*)^0.8 and would spread through the fluxes and temperatures. It
    // shares its warning text with the infinite channel width below.
    SolvedChamber noCstar = storableChamber();
    noCstar.performance.cstarMS = std::nan("");
    SolvedChamber endless = storableChamber();
    endless.project.channelWidthM = std::numeric_limits<double>::infinity();
    // A coolant entering below absolute zero, or no colder than the combustion gas, and a nozzle
    // gas colder than the warmed coolant (heat would flow from the coolant into the gas): balances
    // that describe no cooled chamber.
    SolvedChamber belowZero = storableChamber();
    belowZero.project.coolantInletTempK = -100.0;
    SolvedChamber atZero = storableChamber();
    atZero.project.coolantInletTempK = 0.0;
    SolvedChamber coldGas = storableChamber();
    coldGas.project.coolantInletTempK = 500.0;
    coldGas.summary.chamber = station(300.0, 1.22, 0.05);
    // The inlet equals the 3000 K chamber temperature, so the limit itself is refused, not just
    // values above it.
    SolvedChamber asHotAsGas = storableChamber();
    asHotAsGas.project.coolantInletTempK = 3000.0;
    // The 1000 K inlet is below the 3000 K chamber, so the inlet checks pass. At Mach 0.1 the
    // nozzle gas recovers almost nothing above its 200 K, which makes the nozzle flux negative,
    // and the refusal has to come from the computed zone.
    SolvedChamber coldNozzle = storableChamber();
    coldNozzle.project.coolantInletTempK = 1000.0;
    coldNozzle.summary.exit = station(200.0, 1.28, 0.1);
    const Case cases[] = {
        {"disabled", disabled, "Regenerative cooling analysis is disabled."},
        {"coolant below 0 K", belowZero,
         "Regen cooling not calculated: the coolant inlet temperature -100 K is not above absolute zero."},
        {"coolant at 0 K", atZero, "Regen cooling not calculated: the coolant inlet temperature 0 K is not above "
                                   "absolute zero."},
        {"gas colder than the coolant", coldGas,
         "Regen cooling not calculated: the coolant inlet temperature 500 K is not below the chamber temperature "
         "300.0 K, and a coolant as hot as the combustion gas cannot cool the chamber."},
        {"coolant as hot as the gas", asHotAsGas,
         "Regen cooling not calculated: the coolant inlet temperature 3000 K is not below the chamber temperature "
         "3000.0 K"},
        {"nozzle gas colder than the coolant", coldNozzle,
         "Regen cooling not calculated: the nozzle zone's heat flux comes out at -"},
        {"infinite channel", endless, "Regen cooling not calculated: the solved flow"},
        {"LH2", hydrogen, "Regen cooling not calculated: \"LH2\" is not in the coolant database."},
        {"rp-1", lowerCase, "Regen cooling not calculated: \"rp-1\" is not in the coolant database."},
        {"custom", mine, "Regen cooling not calculated: custom propellant \"MyFuel\" is missing Cp and "
                         "thermal conductivity, which are required for heat-transfer calculations."},
        {"nan", noCstar, "Regen cooling not calculated: the solved flow"},
    };
    for (const Case& c : cases) {
        const ThermalResult r = solve(c.chamber, &custom);
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(r.valid);
        // Only the start of the warning is compared, so the expected text can stop before computed
        // digits. The nozzle case ends at the minus sign: the sign matters, not the size.
        EXPECT_TRUE(r.warning.startsWith(c.warning)) << r.warning.toStdString();
        EXPECT_EQ(r.totalHeatLoadW, 0.0);
        EXPECT_EQ(r.coolantOutletTempK, 0.0);
        EXPECT_FALSE(r.filmCoolingEnabled);
        EXPECT_TRUE(r.modelNotes.startsWith("Axially zoned thrust-chamber thermal model"));
    }
    SolvedChamber tableName = storableChamber();
    tableName.project.fuel = " RP-1 ";
    const ThermalResult r = solve(tableName, &custom);
    EXPECT_TRUE(r.valid);
    // The reported cp belongs to the coolant as it enters the throat zone, not the chamber. The
    // base value of 2090 is the table's, which confirms that the custom "RP-1" row was not used.
    EXPECT_NEAR(r.coolantCpJKgK, 2090 + 3.8 * (r.throatZone.coolantInTempK - 293.15), 1e-9);
}

TEST(ThermalResult, GasSideFollowsTheBartzCorrelation)
{
    const SolvedChamber c = storableChamber();
    const ThermalResult r = solve(c);
    ASSERT_TRUE(r.valid);
    // h = 0.026/Dt^0.2 · μ^0.2·cp/Pr^0.6 · (Pc/c*)^0.8 · (Dt/Rc)^0.1 · (At/A)^0.9 · σ,
    // Rc = 1.5 Rt, σ = 1/[(½·0.4·w + ½)^0.68 · w^0.12], w = 1 + (γ−1)/2·M² with the chamber γ.
    const double dt = 0.092;
    // The part of the correlation common to the three zones; the area ratio and σ are applied per
    // zone below. The diameter over the curvature radius is 1/0.75 because 1.5 throat radii equal
    // 0.75 throat diameters.
    const double base = 0.026 / std::pow(dt, 0.2) * std::pow(9e-5, 0.2) * 2100 / std::pow(0.62, 0.6) *
                        std::pow(841160.0 / 1650.0, 0.8) * std::pow(dt / (0.75 * dt), 0.1);
    const auto sigma = [](double mach) {
        // 0.11 is (1.22 − 1)/2 from the chamber gamma, used even at the throat and exit, whose own
        // gammas are 1.23 and 1.28. At Mach 1, w = 1.11 and σ ≈ 1.23.
        const double w = 1 + 0.11 * mach * mach;
        return 1 / (std::pow(0.2 * w + 0.5, 0.68) * std::pow(w, 0.12));
    };
    EXPECT_NEAR(r.throatZone.gasSideHtcWM2K, base * sigma(1.0), 1e-9 * base);
    // The area ratio (0.092/0.151)² ≈ 0.371 raised to 0.9 gives about 0.41, so the chamber
    // coefficient is well under the throat's.
    EXPECT_NEAR(r.chamberZone.gasSideHtcWM2K, base * std::pow(std::pow(dt / 0.151, 2), 0.9) * sigma(0.05), 1e-9 * base);
    EXPECT_NEAR(r.nozzleZone.gasSideHtcWM2K, base * std::pow(1 / 45.6, 0.9) * sigma(4.2), 1e-9 * base);
    // The coefficient at the top level of the result is the throat's, not an average over the
    // zones.
    EXPECT_DOUBLE_EQ(r.gasSideHtcWM2K, r.throatZone.gasSideHtcWM2K);
    // The throat carries the peak flux, as in every regeneratively cooled chamber.
    EXPECT_GT(r.throatHeatFluxWM2, r.chamberZone.heatFluxWM2);
    EXPECT_GT(r.throatHeatFluxWM2, r.nozzleZone.heatFluxWM2);

    // Doubling Pc (at the same c*) raises the coefficient by 2^0.8.
    SolvedChamber doubled = c;
    doubled.project.chamberPressurePa *= 2;
    EXPECT_NEAR(solve(doubled).throatZone.gasSideHtcWM2K / r.throatZone.gasSideHtcWM2K,
                std::pow(2.0, 0.8), 1e-12);

    // Missing transport falls back to μ 1.3e-4 Pa·s, Pr 0.72 and cp from γ and R.
    SolvedChamber bare = c;
    // Zero marks a value as missing. Only the chamber station is changed, yet the throat
    // coefficient is expected to move, so the transport properties are read from the chamber for
    // the other zones too.
    bare.summary.chamber.viscosityPaS = 0;
    bare.summary.chamber.prandtl = 0;
    bare.summary.chamber.specificHeatJKgK = 0;
    // The fallback cp is γ·R/(γ − 1) = 1.22 · 350 / 0.22 ≈ 1941 J/(kg·K), compared with the 2100
    // set by station().
    const double fallbackRatio = std::pow(1.3e-4 / 9e-5, 0.2) * (1.22 * 350 / 0.22) / 2100 /
                                 std::pow(0.72 / 0.62, 0.6);
    EXPECT_NEAR(solve(bare).throatZone.gasSideHtcWM2K / r.throatZone.gasSideHtcWM2K, fallbackRatio, 1e-12);
}

// Follows the coolant through chamber, throat and nozzle in that order, each outlet being the next
// inlet. The loop order matters: with the zones swapped, the inlet temperatures would no longer
// chain.
TEST(ThermalResult, ZonesBalanceConductionAndCoolantEnergy)
{
    const SolvedChamber c = storableChamber();
    const ThermalResult r = solve(c);
    ASSERT_TRUE(r.valid);
    EXPECT_DOUBLE_EQ(r.wallConductivityWMK, 320.0);
    double load = 0, area = 0, drop = 0;
    double inlet = 293.15;
    for (const ThermalZone* z : {&r.chamberZone, &r.throatZone, &r.nozzleZone}) {
        SCOPED_TRACE(z->name.toStdString());
        EXPECT_DOUBLE_EQ(z->coolantInTempK, inlet);
        // Conduction through the wall carries the zone flux.
        EXPECT_NEAR(z->hotWallTempK - z->coolantWallTempK, z->heatFluxWM2 * 0.0015 / 320.0, 1e-9);
        // The coolant takes up the zone's load at its cp.
        const CoolantChannelState ch = coolantChannelState("Aerozine50", nullptr, 48, 893.0, inlet, 1.95, 0.002, 0.0025);
        EXPECT_NEAR(z->coolantOutTempK - inlet, z->heatLoadW / (1.95 * ch.cpJKgK), 1e-9);
        EXPECT_NEAR(z->heatLoadW, z->heatFluxWM2 * z->heatedAreaM2, 1e-6);
        load += z->heatLoadW;
        area += z->heatedAreaM2;
        drop += z->pressureDropPa;
        inlet = z->coolantOutTempK;
    }
    EXPECT_NEAR(r.totalHeatLoadW, load, 1e-6);
    EXPECT_NEAR(r.coolantPressureDropPa, drop, 1e-9);
    // Total load over total heated area. A plain mean of the three fluxes would give the short
    // throat zone too much weight.
    EXPECT_NEAR(r.averageHeatFluxWM2, load / area, 1e-6);
    EXPECT_DOUBLE_EQ(r.coolantOutletTempK, inlet);
    EXPECT_NEAR(r.chamberZone.heatedAreaM2, M_PI * 0.151 * 0.2, 1e-12);
    // Here 0.12 · 0.092 ≈ 0.011 m is the smaller term, so the throat zone takes the 0.023 m.
    EXPECT_NEAR(r.throatZone.lengthM, std::max(0.12 * 0.092, 0.023), 1e-15);
    // Side area of a cone frustum: mean circumference times slant length, π · 0.356 · 0.842 ≈
    // 0.942 m².
    EXPECT_NEAR(r.nozzleZone.heatedAreaM2,
                M_PI * (0.092 + 0.62) / 2 * std::hypot(0.8, (0.62 - 0.092) / 2), 1e-12);
    EXPECT_DOUBLE_EQ(r.coolantSaturationTempK, 555.0);
    // The margin is measured from the hottest coolant-side wall of the three zones, not from the
    // bulk coolant temperature, since boiling starts at the wall.
    EXPECT_NEAR(r.boilingMarginK,
                555.0 - std::max({r.chamberZone.coolantWallTempK, r.throatZone.coolantWallTempK,
                                  r.nozzleZone.coolantWallTempK}), 1e-9);
    // 293.15 is held in binary as slightly less than itself, so one decimal prints as 293.1 and
    // not 293.2.
    EXPECT_TRUE(r.modelNotes.contains(" Coolant properties: Aerozine-50 at 20 C — first-pass properties "
                                      "Temperature-adjusted to 293.1 K"));
}

TEST(ThermalResult, CoolantSideSelectionAndWallMaterial)
{
    SolvedChamber c = storableChamber();
    c.project.regenCoolantSource = "OXIDIZER";
    c.project.wallMaterial = "cucrzr";  // names match exactly: the default 14 W/(m·K)
    ThermalResult r = solve(c);
    ASSERT_TRUE(r.valid);
    // The source is matched in any case. The oxidizer's flow of 3.1 kg/s and its 431 K saturation
    // temperature together show that both flow and fluid were switched, not just one of them.
    EXPECT_DOUBLE_EQ(r.coolantMassFlowKgS, 3.1);
    EXPECT_DOUBLE_EQ(r.coolantSaturationTempK, 431.0);
    EXPECT_DOUBLE_EQ(r.wallConductivityWMK, 14.0);
    // Sources other than the oxidizer, even unrecognized ones, select the fuel side and its 1.95
    // kg/s.
    for (const char* source : {"Fuel", "", "coolant"}) {
        c.project.regenCoolantSource = source;
        EXPECT_DOUBLE_EQ(solve(c).coolantMassFlowKgS, 1.95) << source;
    }
    // The loop leaves the source at "coolant", which selects the fuel, so the new fuel name is the
    // coolant solved here.
    c.project.fuel = "RJ-1";
    r = solve(c);
    EXPECT_TRUE(r.valid);
    EXPECT_DOUBLE_EQ(r.coolantSaturationTempK, 550.0);
}

TEST(ThermalResult, FilmCoolingLowersTheChamberWallTemperatureOnly)
{
    SolvedChamber c = storableChamber();
    const ThermalResult bare = solve(c);
    c.project.filmCoolingEnabled = true;
    c.project.filmCoolingFuelFraction = 0.5;
    c.project.filmCoolingInletTempK = 0.0;  // the coolant inlet temperature is used
    const ThermalResult film = solve(c);
    // exp(−0.5/0.027) is about 9e-9, so the effectiveness sits practically at its ceiling of 0.6,
    // which the note prints as 0.600.
    const double eta = 0.6 * (1 - std::exp(-0.5 / 0.027));
    EXPECT_NEAR(film.filmEffectiveness, eta, 1e-15);
    EXPECT_TRUE(film.modelNotes.contains(" Film cooling active: η_film = 0.600 applied to chamber T_aw."));
    // Adiabatic wall temperature with the recovery factor Pr^(1/3). At Mach 0.05 it is only about
    // 0.7 K above the 3000 K gas, and the film lowers it by 0.6 · (3000.7 − 293.15) ≈ 1625 K.
    const double taw = 3000.0 * (1 + 0.22 * 0.5 * std::cbrt(0.62) * 0.05 * 0.05);
    EXPECT_NEAR(film.filmAdiabaticWallDropK, eta * (taw - 293.15), 1e-9);
    EXPECT_LT(film.chamberZone.heatFluxWM2, bare.chamberZone.heatFluxWM2);
    // The film fuel is not taken out of the channel flow, even at a fraction of one half.
    EXPECT_DOUBLE_EQ(film.coolantMassFlowKgS, bare.coolantMassFlowKgS);
    EXPECT_TRUE(film.filmCoolingEnabled);
    EXPECT_EQ(bare.filmEffectiveness, 0.0);
}

TEST(ThermalResult, OnlyTheFirstCautionIsReported)
{
    SolvedChamber c = storableChamber();
    // NTO at the oxidizer side boils early (431 K): a low margin...
    c.project.regenCoolantSource = "oxidizer";
    c.project.wallMaterial = "316SS";
    ThermalResult r = solve(c);
    // The risk flag is asserted first because the warning is a single text: a chamber that did not
    // come near boiling would fail the text check for an unrelated reason.
    ASSERT_TRUE(r.boilingRisk);
    EXPECT_TRUE(r.warning.startsWith("Boiling margin is low: peak coolant-side wall temp = ")) << r.warning.toStdString();
    EXPECT_TRUE(r.valid);
    // ...hidden by channels that do not fit around the chamber.
    c.project.channelCount = 200;
    r = solve(c);
    EXPECT_TRUE(r.boilingRisk);
    EXPECT_TRUE(r.warning.startsWith("Specified channel count, width, and land width exceed"));

    // A cool gas (no boiling) and RP-1 flowing just above transition: the Reynolds caution.
    SolvedChamber slow = storableChamber();
    slow.project.fuel = "RP-1";
    slow.performance.fuelMassFlowKgS = 0.6;
    // The Reynolds caution can show only when neither earlier one applies, so the gas is cooled to
    // 450 K at the three stations to keep the coolant-side wall clear of boiling.
    slow.summary.chamber.temperatureK = slow.summary.throat.temperatureK = slow.summary.exit.temperatureK = 450.0;
    r = solve(slow);
    ASSERT_FALSE(r.boilingRisk);
    EXPECT_LT(r.chamberZone.coolantWallTempK, 620.0 - 30.0);
    // Confirms that the setup reaches the intended range, using the chamber inlet state, where the
    // coolant is coldest and most viscous.
    EXPECT_LT(coolantChannelState("RP-1", nullptr, 48, 810, 293.15, 0.6, 0.002, 0.0025).reynolds, 4000.0);
    EXPECT_TRUE(r.warning.startsWith("Coolant-channel Reynolds number is below")) << r.warning.toStdString();
}

}  // namespace
}  // namespace thlm
