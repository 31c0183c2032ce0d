// What the studio shows of a solved 3-D flow: the headline names the conditions, the model and the
// convergence; a flow without a centre of pressure says so; a viscous flow gives its friction.
#include "pages/flight/studio_flow_texts.h"

#include "aero3d/flow_result.h"
#include "project/units.h"
#include "tests/support/unit_system_scope.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

TEST(StudioFlowTexts, TheHeadlineNamesConditionsModelAndConvergence)
{
    struct Case {
        Body3dRequest request;
        bool converged;
        int iterations;
        const char* text;
    };
    const Case cases[] = {
        {{2.0, 2.0, 0}, true, 812, "Mach 2.00, 2.0\u00b0, inviscid Euler: converged after 812 iterations"},
        {{1.8, -3.0, 1}, false, 1500, "Mach 1.80, -3.0\u00b0, laminar Navier-Stokes: NOT CONVERGED after 1500 iterations"},
        {{0.95, 0.3, 2}, true, 40, "Mach 0.95, 0.3\u00b0, turbulent Navier-Stokes (Spalart-Allmaras): converged after 40 "
                                    "iterations"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(studioFlowHeadline(c.request, c.converged, c.iterations), QString::fromUtf8(c.text));
}

TEST(StudioFlowTexts, LinesCarryTheCoefficientsAndWhatIsNotDefined)
{
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    aero3d::FlowResult r;
    r.cn = 0.12344;
    r.ca = 0.4;
    r.caFriction = 0.05;
    r.xcpM = std::nan("");
    r.referenceAreaM2 = 0.0081073196;
    r.yPlusMean = 2.4;
    r.yPlusMax = 11.6;
    StudioFlowFacts facts;
    facts.request = {2.0, 0.0, 2};
    facts.cells = 1234;
    facts.history = {{25, 1e-3}, {40, 1e-7}};
    facts.tolerance = 1e-6;
    const studio::TunnelResult shown = studioTunnelResult(r, facts);
    EXPECT_TRUE(shown.lines.contains(QStringLiteral("Normal force coefficient C_N 0.1234")));
    EXPECT_TRUE(shown.lines.contains(QStringLiteral("Axial force coefficient C_A 0.4000 (of which friction 0.0500)")));
    EXPECT_TRUE(shown.lines.contains(QStringLiteral("Centre of pressure not defined (C_N is 0)")));
    EXPECT_TRUE(shown.lines.contains(QStringLiteral("First-cell y+ 2 on average, 12 at most")));
    EXPECT_TRUE(shown.lines.contains(QStringLiteral("Fins as thin plates: their thickness drag is not in C_A.")));
    // The area in square metres, five significant digits, in either unit system; the length
    // follows the page's units.
    r.referenceLengthM = 0.1016;
    const struct {
        EngineeringUnitSystem system;
        const char* line;
    } references[] = {
        {EngineeringUnitSystem::Si,
         "Coefficients on the reference area 0.0081073 m\u00b2 and the reference length 101.6 mm (the diameter)"},
        {EngineeringUnitSystem::UsCustomary,
         "Coefficients on the reference area 0.0081073 m\u00b2 and the reference length 4.000 in (the diameter)"},
    };
    for (const auto& c : references) {
        const UnitSystemScope scope(c.system);
        EXPECT_EQ(studioTunnelResult(r, facts).lines.at(6), QString::fromUtf8(c.line));
    }
    EXPECT_EQ(shown.conditions.model, 2);
    ASSERT_EQ(shown.history.size(), 2u);
    EXPECT_EQ(shown.history.back().iteration, 40);
    EXPECT_EQ(shown.tolerance, 1e-6);
    // Without settings of its own the tolerance is unknown.
    EXPECT_TRUE(std::isnan(studioTunnelResult(r, StudioFlowFacts{}).tolerance));
}

// The base line and the inviscid caveat follow what is behind the base: a sting, the real base, or
// the motor's jet through it; a pitching flow says at which rate.
TEST(StudioFlowTexts, TheBaseAndWhatTheInviscidModelLeavesOut)
{
    const struct {
        bool sting;
        bool jet;
        const char* base;
        const char* leftOut;
    } cases[] = {
        {true, false, "a sting behind the base (a support, in the solved model)",
         "Not included (inviscid): skin friction and base drag (a sting is behind the base)."},
        {false, false, "the real base", "Not included (inviscid): skin friction."},
        {false, true, "the real base with the motor's jet", "Not included (inviscid): skin friction."},
    };
    for (const auto& c : cases) {
        aero3d::FlowResult r;
        r.jetOn = c.jet;
        StudioFlowFacts facts;
        facts.cells = 2432;
        facts.sting = c.sting;
        const studio::TunnelResult shown = studioTunnelResult(r, facts);
        EXPECT_EQ(shown.lines.at(1), QStringLiteral("Mesh %1 cells, half model (mirrored about the pitch plane); %2")
                                         .arg(QLocale().toString(2432), QString::fromLatin1(c.base)));
        EXPECT_TRUE(shown.lines.contains(QString::fromLatin1(c.leftOut))) << c.leftOut;
        EXPECT_TRUE(shown.lines.contains(QStringLiteral("Axial force coefficient C_A 0.0000 (pressure only)")));
    }
    aero3d::FlowResult pitching;
    pitching.pitchRateRadS = 0.5;
    const studio::TunnelResult shown = studioTunnelResult(pitching, StudioFlowFacts{});
    EXPECT_TRUE(shown.lines.at(5).startsWith(QStringLiteral("Pitching at 28.6\u00b0/s"))) << shown.lines.at(5).toStdString();
}

}  // namespace
}  // namespace thlm
