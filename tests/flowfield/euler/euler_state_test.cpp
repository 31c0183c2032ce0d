// State conversions, enumeration names, the transport law and the GPU memory gate.
#include "flowfield/euler/euler_enums.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_state.h"
#include "flowfield/mesh/flow_source.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "flowfield/turbulence/viscous_transport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

// Pins the small functions a march depends on by calling them directly with hand-built inputs,
// without a mesh or a solver run. Expected values are either worked out from the gas relations or
// are exact sentinels such as 0, a fallback name or a refusal text, so edge-case behaviour is
// fixed along with the normal result. The tests share only constants and one station builder, and
// can run in any order. The exception to independent checks is the budget test, where one device
// record is changed step by step and each call relies on the limits set before it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(EulerState, ZeroDensityGivesZeroVelocityAndEnergyPressure)
{
    // The momenta are deliberately non-zero: dividing them by zero density would give infinities.
    // With the velocity taken as 0 no kinetic energy is subtracted, so the pressure is (1.4 - 1) ·
    // 10 = 4.
    const EulerPrimitiveState w = conservedToPrimitive({0.0, 5.0, 5.0, 10.0}, 1.4);
    EXPECT_EQ(w.ux, 0.0);
    EXPECT_EQ(w.ur, 0.0);
    EXPECT_DOUBLE_EQ(w.p, 0.4 * 10.0);
}

TEST(EulerState, RoundTripReturnsTheStartingState)
{
    // The radial velocity is negative so that a lost sign shows up in the round trip.
    const EulerPrimitiveState w{1.7, 812.0, -43.0, 2.5e5};
    const EulerPrimitiveState back = conservedToPrimitive(primitiveToConserved(w, 1.22), 1.22);
    EXPECT_NEAR(back.rho, w.rho, 1e-14);
    EXPECT_NEAR(back.ux, w.ux, 1e-10);
    EXPECT_NEAR(back.ur, w.ur, 1e-10);
    // Pressure gets a looser bound than density because it is recovered by subtracting a kinetic
    // energy of about 5.6e5 from a total of about 1.7e6, which magnifies round-off.
    EXPECT_NEAR(back.p, w.p, 1e-6);
    // rhoE = p/(gamma-1) + ½ rho |u|²
    const EulerConservedState u = primitiveToConserved(w, 1.22);
    // Checks the energy on its own, since a round trip would also pass if both conversions shared
    // the same wrong formula.
    EXPECT_NEAR(u.rhoE, 2.5e5 / 0.22 + 0.5 * 1.7 * (812.0 * 812.0 + 43.0 * 43.0), 1e-6);
}

TEST(EulerState, PhysicalityTest)
{
    // The first value is the density. Zero density, an infinity, a NaN and a negative last value
    // are each tried alone, so each must be enough to reject the state.
    EXPECT_FALSE(eulerStatePhysical({0.0, 0.0, 0.0, 1.0}));
    EXPECT_FALSE(eulerStatePhysical({1.0, 0.0, 0.0, kInf}));
    EXPECT_FALSE(eulerStatePhysical({1.0, kNaN, 0.0, 1.0}));
    EXPECT_FALSE(eulerStatePhysical({1.0, 0.0, 0.0, -1.0}));
    // The smallest positive double still counts as physical: density is tested against zero
    // itself, not against a small floor.
    EXPECT_TRUE(eulerStatePhysical({std::numeric_limits<double>::denorm_min(), 0.0, 0.0, 1.0}));
}

TEST(EulerState, TemperatureAndSoundSpeedGuards)
{
    const EulerPrimitiveState air{1.225, 0.0, 0.0, 101325.0};
    // A gas constant of 0 returns exactly 0 instead of dividing by it; with 287.05 the same state
    // gives about 288.15 K.
    EXPECT_EQ(eulerTemperature(air, 0.0), 0.0);
    EXPECT_NEAR(eulerTemperature(air, 287.05), 101325.0 / (1.225 * 287.05), 1e-9);
    EXPECT_NEAR(eulerSoundSpeed(air, 1.4), std::sqrt(1.4 * 101325.0 / 1.225), 1e-9);
    // Zero pressure gives a sound speed of 0, so code that divides by it must handle that case,
    // for example when forming a Mach number.
    EXPECT_EQ(eulerSoundSpeed({1.0, 0.0, 0.0, 0.0}, 1.4), 0.0);
}

TEST(EulerNames, OutOfRangeValuesReadAsTheFallback)
{
    // The fallback differs by enumeration: some read as a usable choice such as minmod or Serial
    // CPU, others as "unknown", "Refused" or "Unavailable". A new enumerator needs its own name,
    // or it is silently reported as the fallback.
    EXPECT_EQ(eulerAccuracyName(EulerAccuracy(7)), QStringLiteral("first-order robust"));
    EXPECT_EQ(eulerLimiterName(EulerLimiter(7)), QStringLiteral("minmod"));
    EXPECT_EQ(eulerStagnationPolicyName(EulerStagnationPolicy(7)), QStringLiteral("unknown"));
    EXPECT_EQ(eulerExecutionBackendName(EulerExecutionBackend(7)), QStringLiteral("Serial CPU"));
    EXPECT_EQ(eulerConvergenceMetricName(EulerConvergenceMetric(7)), QStringLiteral("unknown"));
    EXPECT_EQ(flowfieldTurbulenceModelName(FlowfieldTurbulenceModel(7)), QStringLiteral("None (laminar)"));
    EXPECT_EQ(flowfieldSolveReadinessName(FlowfieldSolveReadiness(7)), QStringLiteral("Refused"));
    EXPECT_EQ(eulerConvergenceReasonName(EulerConvergenceReason(17)), QStringLiteral("unknown"));
    EXPECT_EQ(eulerPlumeConvergenceClassName(EulerPlumeConvergenceClass(17)), QStringLiteral("Unavailable"));
    EXPECT_EQ(eulerAccuracyName(EulerAccuracy::SecondOrderMuscl), QStringLiteral("second-order limited (MUSCL)"));
    // This model has a display name although it is not implemented, so a name is no proof that a
    // model can be run.
    EXPECT_EQ(flowfieldTurbulenceModelName(FlowfieldTurbulenceModel::KEpsilon), QStringLiteral("k-epsilon RANS"));
}

TEST(EulerNames, BackendAvailabilityAndImplementedModels)
{
    EXPECT_TRUE(eulerExecutionBackendAvailable(EulerExecutionBackend::Auto));
    EXPECT_TRUE(eulerExecutionBackendAvailable(EulerExecutionBackend::SerialCpu));
    EXPECT_TRUE(eulerExecutionBackendAvailable(EulerExecutionBackend::ParallelCpu));
    // Compared with the device query rather than a fixed value, so the check holds on machines
    // with and without a device.
    EXPECT_EQ(eulerExecutionBackendAvailable(EulerExecutionBackend::MetalGpu), flowfieldMetalBackendInfo().available);
    EXPECT_FALSE(eulerExecutionBackendAvailable(EulerExecutionBackend(9)));
    EXPECT_TRUE(flowfieldTurbulenceModelImplemented(FlowfieldTurbulenceModel::KOmegaSst));
    EXPECT_FALSE(flowfieldTurbulenceModelImplemented(FlowfieldTurbulenceModel::KEpsilon));
    EXPECT_FALSE(flowfieldTurbulenceModelImplemented(FlowfieldTurbulenceModel(-1)));
}

TEST(EulerSettings, FromQuasi1DCopiesTheGasModelAndLeavesAmbientEmpty)
{
    // Only the gas model and chamber state are filled in, so every other value expected below must
    // come from the settings themselves.
    FlowfieldSolution q;
    q.gamma = 1.2;
    q.gasConstantJKgK = 350.0;
    q.chamberPressurePa = 5e6;
    q.chamberTemperatureK = 3000.0;
    const EulerSolverSettings s = eulerSettingsFromQuasi1D(q);
    EXPECT_EQ(s.gamma, 1.2);
    EXPECT_EQ(s.gasConstantJKgK, 350.0);
    EXPECT_EQ(s.chamberTotalPressurePa, 5e6);
    EXPECT_EQ(s.chamberTotalTemperatureK, 3000.0);
    EXPECT_EQ(s.ambientPressurePa, 0.0);
    EXPECT_EQ(s.ambientTemperatureK, 0.0);
    // These values do not come from the quasi-1D field. Cases built through conicalCase start from
    // them too, unless a helper overrides them as turbulentMarchSettings does with the CFL number
    // and iteration cap.
    EXPECT_EQ(s.cfl, 0.5);
    EXPECT_EQ(s.maxIterations, 50000);
    EXPECT_EQ(s.convergenceMetric, EulerConvergenceMetric::RawRhsL2);
    EXPECT_EQ(s.backend, EulerExecutionBackend::SerialCpu);
    EXPECT_EQ(s.stagnationWindow, 3000);
}

// Sets the transport flag on every station, so a station is turned down in these tests for its
// values and not for a missing flag. The four doubles are in the order viscosity, Prandtl number,
// heat capacity, temperature, and the compiler will not catch a swap.
EngineStationState transportStation(const char* name, double mu, double pr, double cp, double t)
{
    EngineStationState s;
    s.name = QString::fromLatin1(name);
    s.hasTransportProperties = true;
    s.viscosityPaS = mu;
    s.prandtl = pr;
    s.specificHeatJKgK = cp;
    s.temperatureK = t;
    return s;
}

TEST(ViscousTransport, AnchorsToTheFirstQualifyingStation)
{
    FlowSource source;
    source.throat = transportStation("throat", 9e-5, 0.0, 2000.0, 2800.0);  // Prandtl 0 does not qualify
    source.chamber = transportStation("chamber", 1e-4, 0.7, 2100.0, 3100.0);
    const ViscousTransportModel m = buildViscousTransportModel(source, 0.7);
    ASSERT_TRUE(m.valid);
    EXPECT_EQ(m.referenceStation, QStringLiteral("chamber"));
    EXPECT_EQ(m.omega, 0.7);
    EXPECT_DOUBLE_EQ(m.viscosity(3100.0), 1e-4);
    EXPECT_EQ(m.viscosity(0.0), 0.0);
    // Conductivity follows from the Prandtl number as cp · mu / Pr: 2100 · 1e-4 / 0.7 = 0.3 W/(m
    // K).
    EXPECT_DOUBLE_EQ(m.conductivity(3100.0), 2100.0 * 1e-4 / 0.7);
    // 1550 K is half the reference temperature, so the power law scales the viscosity by 0.5^0.7,
    // about 0.616.
    EXPECT_NEAR(m.viscosity(1550.0), 1e-4 * std::pow(0.5, 0.7), 1e-18);
    // NaN is in the list because it compares false with everything, so a check written as "omega
    // <= 0" would let it through.
    for (double bad : {kNaN, 0.0, -1.0})
        EXPECT_EQ(buildViscousTransportModel(source, bad).omega, 0.66);
}

TEST(ViscousTransport, NoStationMeansNoModel)
{
    FlowSource source;
    // The same throat that failed above, now with no usable chamber to fall back on.
    source.throat = transportStation("throat", 9e-5, 0.0, 2000.0, 2800.0);
    const ViscousTransportModel m = buildViscousTransportModel(source, 0.66);
    EXPECT_FALSE(m.valid);
    EXPECT_TRUE(m.status.startsWith(QStringLiteral("No solved transport properties")));
    // An invalid model answers 0 at a normal temperature, so a caller has to look at valid to tell
    // it from an inviscid gas.
    EXPECT_EQ(m.viscosity(2800.0), 0.0);
    EXPECT_EQ(m.conductivity(2800.0), 0.0);
}

TEST(MetalDeviceInfo, NoDeviceOnThisBuild)
{
    const FlowfieldMetalBackendInfo info = flowfieldMetalBackendInfo();
    EXPECT_TRUE(info.queried);
    // The text below holds only without a device; the queried check comes first so that it runs on
    // every machine.
    if (info.available)
        GTEST_SKIP() << "an OpenCL device is present (" << info.deviceName.toStdString() << ")";
    EXPECT_FALSE(info.available);
    EXPECT_EQ(info.description, QStringLiteral("Metal GPU unavailable on this system: no Metal device was reported. "
                                               "Serial CPU fallback is used."));
}

TEST(MetalDeviceInfo, ResidentEstimateWorkedValues)
{
    EXPECT_EQ(flowfieldMetalEstimateResidentBytes(1000, 2200, false, false, false, false), 180004u);
    EXPECT_EQ(flowfieldMetalEstimateResidentBytes(0, 5000, true, true, true, true), 0u);
    // Subtracting two estimates that differ in one flag cancels the common part and leaves just
    // the bytes that flag adds.
    EXPECT_EQ(flowfieldMetalEstimateResidentBytes(50000, 110000, false, false, true, true)
                  - flowfieldMetalEstimateResidentBytes(50000, 110000, false, false, false, true),
              1400000u);
    EXPECT_EQ(flowfieldMetalEstimateResidentBytes(50000, 110000, true, false, false, false)
                  - flowfieldMetalEstimateResidentBytes(50000, 110000, false, false, false, false),
              3280000u);
    // A negative second count is treated as 0, so it cannot shrink the estimate or wrap the
    // unsigned total.
    EXPECT_EQ(flowfieldMetalEstimateResidentBytes(10, -5, false, false, false, false),
              flowfieldMetalEstimateResidentBytes(10, 0, false, false, false, false));
}

TEST(MetalDeviceInfo, BudgetGateBoundaries)
{
    FlowfieldMetalBackendInfo device;
    device.available = true;
    const std::uint64_t estimate = flowfieldMetalEstimateResidentBytes(1000, 2200, false, false, false, false);
    std::uint64_t e = 0, b = 0;
    // Starts non-empty so that the passing call has to clear it.
    QString why = QStringLiteral("stale");
    // The estimate is 180004, so this starts at 180004 / 9 · 10 = 200000, whose limit of 180000 is
    // 4 bytes short. The loop then steps to 200010, the first budget that fits, with a limit of
    // 180009. Dividing before multiplying matters, as the integer truncation sets the boundary.
    device.recommendedWorkingSetBytes = estimate / 9 * 10;  // (budget / 10) * 9 == estimate when divisible
    while (device.recommendedWorkingSetBytes / 10 * 9 < estimate)
        ++device.recommendedWorkingSetBytes;
    EXPECT_TRUE(flowfieldMetalResidentMemoryWithinBudget(device, 1000, 2200, false, false, false, false, e, b, why));
    EXPECT_TRUE(why.isEmpty());
    EXPECT_EQ(e, estimate);
    // One byte over the limit.
    device.recommendedWorkingSetBytes = (estimate - 1) / 9 * 10;
    // Confirms the setup before the refusal is tested: 180003 / 9 · 10 gives a budget of 200000
    // and a limit of 180000.
    ASSERT_LT(device.recommendedWorkingSetBytes / 10 * 9, estimate);
    EXPECT_FALSE(flowfieldMetalResidentMemoryWithinBudget(device, 1000, 2200, false, false, false, false, e, b, why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("the estimated GPU working set")));
    // The per-buffer cap wins when both limits are exceeded.
    device.maxBufferBytes = 100;
    // The budget is still the one that was just refused, so both limits fail here and the reason
    // shows which is reported.
    EXPECT_FALSE(flowfieldMetalResidentMemoryWithinBudget(device, 1000, 2200, false, false, false, false, e, b, why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("the largest single GPU buffer")));
    // A budget of 0 and no cap always pass.
    EXPECT_TRUE(flowfieldMetalResidentMemoryWithinBudget(FlowfieldMetalBackendInfo{}, 1000000, 2200000, true, true,
                                                         true, true, e, b, why));
    EXPECT_EQ(b, 0u);
}

}  // namespace
}  // namespace thlm
