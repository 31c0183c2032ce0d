#include "pages/flowfield/flowfield_transient_frame_scalars.h"

#include "flowfield/turbulence/viscous_transport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kGamma = 1.4;
constexpr double kR = 287.0;

// Air at 300 K and 1 bar moving at 400 m/s axially and 30 m/s radially.
EulerConservedState air()
{
    EulerPrimitiveState w;
    w.p = 1.0e5;
    w.rho = w.p / (kR * 300.0);
    w.ux = 400.0;
    w.ur = 30.0;
    return primitiveToConserved(w, kGamma);
}

TEST(TransientFrameScalars, FlowFieldsComeFromTheCellState)
{
    const EulerConservedState u = air();
    const double a = std::sqrt(kGamma * kR * 300.0);
    const double speed = std::hypot(400.0, 30.0);
    const auto value = [&](FlowfieldField field) {
        return transientFrameCellFieldValue(u, field, kGamma, kR, kNaN, kNaN, kNaN, kNaN);
    };
    EXPECT_NEAR(value(FlowfieldField::Mach), speed / a, 1e-12);
    EXPECT_NEAR(value(FlowfieldField::StaticPressure), 1.0e5, 1e-6);
    EXPECT_NEAR(value(FlowfieldField::StaticTemperature), 300.0, 1e-9);
    EXPECT_NEAR(value(FlowfieldField::Density), 1.0e5 / (kR * 300.0), 1e-12);
    EXPECT_NEAR(value(FlowfieldField::Velocity), speed, 1e-9);
    EXPECT_NEAR(value(FlowfieldField::RadialVelocity), 30.0, 1e-9);
    // A saved frame holds no neighbours, no passive scalar and no free stream.
    for (const FlowfieldField field : {FlowfieldField::AreaRatio, FlowfieldField::DensityGradient, FlowfieldField::Vorticity,
                                       FlowfieldField::ExhaustFraction, FlowfieldField::PressureCoefficient})
        EXPECT_TRUE(std::isnan(value(field))) << static_cast<int>(field);
}

struct ViscosityRow {
    FlowfieldField field;
    double laminar;
    double eddy;
    double expected;  // NaN: no value
};

TEST(TransientFrameScalars, TurbulenceFieldsComeFromTheStoredValues)
{
    const ViscosityRow rows[] = {
        {FlowfieldField::EddyViscosity, 2e-5, 3e-4, 3e-4},
        {FlowfieldField::EddyViscosity, kNaN, kNaN, kNaN},
        {FlowfieldField::TurbViscosityRatio, 2e-5, 3e-4, 15.0},
        {FlowfieldField::TurbViscosityRatio, 0.0, 3e-4, kNaN},
        {FlowfieldField::TurbViscosityRatio, kNaN, 3e-4, kNaN},
        {FlowfieldField::TurbViscosityRatio, 2e-5, kNaN, kNaN},
        {FlowfieldField::EffectiveViscosity, 2e-5, 3e-4, 3.2e-4},
        {FlowfieldField::EffectiveViscosity, 2e-5, -1e-5, 2e-5},  // a negative eddy viscosity adds nothing
        {FlowfieldField::EffectiveViscosity, kNaN, 3e-4, kNaN},
        {FlowfieldField::EffectiveViscosity, 2e-5, std::numeric_limits<double>::infinity(), kNaN},
    };
    for (const ViscosityRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "field " << static_cast<int>(row.field) << " mu " << row.laminar << " mu_t " << row.eddy);
        const double v = transientFrameCellFieldValue(air(), row.field, kGamma, kR, row.laminar, row.eddy, 7.0, 900.0);
        if (std::isnan(row.expected))
            EXPECT_TRUE(std::isnan(v)) << v;
        else
            EXPECT_NEAR(v, row.expected, 1e-12 * std::abs(row.expected));
    }
    EXPECT_EQ(transientFrameCellFieldValue(air(), FlowfieldField::TurbulentKineticEnergy, kGamma, kR, kNaN, kNaN, 7.0, 900.0), 7.0);
    EXPECT_EQ(transientFrameCellFieldValue(air(), FlowfieldField::SpecificDissipationRate, kGamma, kR, kNaN, kNaN, 7.0, 900.0), 900.0);
}

TEST(TransientFrameScalars, FrameValuesTakeTheLaminarViscosityAtEachCellsTemperature)
{
    TransientFrame frame;
    EulerPrimitiveState hot;
    hot.p = 1.0e5;
    hot.rho = hot.p / (kR * 1200.0);
    frame.state = {air(), primitiveToConserved(hot, kGamma), air()};
    frame.muT = {3e-4, 6e-4};  // shorter than the cells: the last one has none
    frame.k = {1.0, 2.0, 3.0};
    ViscousTransportModel transport;
    transport.valid = true;
    transport.refTemperatureK = 300.0;
    transport.refViscosityPaS = 2e-5;
    transport.omega = 0.66;

    const std::vector<double> ratio = transientFrameFieldValues(frame, FlowfieldField::TurbViscosityRatio, kGamma, kR, transport);
    ASSERT_EQ(ratio.size(), 3u);
    EXPECT_NEAR(ratio[0], 15.0, 1e-9);
    // The power law: mu(1200 K) = mu_ref * 4^0.66.
    EXPECT_NEAR(ratio[1], 6e-4 / (2e-5 * std::pow(4.0, 0.66)), 1e-9);
    EXPECT_TRUE(std::isnan(ratio[2]));

    const std::vector<double> k = transientFrameFieldValues(frame, FlowfieldField::TurbulentKineticEnergy, kGamma, kR, transport);
    EXPECT_EQ(k, (std::vector<double>{1.0, 2.0, 3.0}));
    const std::vector<double> omega =
        transientFrameFieldValues(frame, FlowfieldField::SpecificDissipationRate, kGamma, kR, transport);
    ASSERT_EQ(omega.size(), 3u);
    for (double v : omega)
        EXPECT_TRUE(std::isnan(v));
    // Without a transport model there is no laminar viscosity to divide by.
    for (double v : transientFrameFieldValues(frame, FlowfieldField::TurbViscosityRatio, kGamma, kR, ViscousTransportModel()))
        EXPECT_TRUE(std::isnan(v));
    const std::vector<double> t = transientFrameFieldValues(frame, FlowfieldField::StaticTemperature, kGamma, kR, transport);
    EXPECT_NEAR(t[1], 1200.0, 1e-9);
}

TEST(TransientFrameScalars, SequenceFieldsFollowWhatTheFramesStored)
{
    TransientSolveResult r;
    r.frames.resize(3);
    const auto count = [&]() { return transientFrameSequenceFields(r).size(); };
    EXPECT_EQ(count(), 8u);
    EXPECT_EQ(transientFrameSequenceFields(r).back(), FlowfieldField::Vorticity);
    // k in one frame and omega in another is not a k-omega field.
    r.frames[0].k = {1.0};
    r.frames[2].omega = {1.0};
    EXPECT_EQ(count(), 8u);
    r.frames[1].muT = {1e-4};
    EXPECT_EQ(count(), 11u);
    EXPECT_EQ(transientFrameSequenceFields(r)[8], FlowfieldField::EddyViscosity);
    r.frames[2].k = {1.0};
    const std::vector<FlowfieldField> all = transientFrameSequenceFields(r);
    ASSERT_EQ(all.size(), 13u);
    EXPECT_EQ(all[10], FlowfieldField::EffectiveViscosity);
    EXPECT_EQ(all[11], FlowfieldField::TurbulentKineticEnergy);
    EXPECT_EQ(all[12], FlowfieldField::SpecificDissipationRate);
    // SA frames hold an eddy viscosity but no k or omega.
    r.frames[0].k.clear();
    r.frames[2].k.clear();
    EXPECT_EQ(count(), 11u);
}

}  // namespace
}  // namespace thlm
