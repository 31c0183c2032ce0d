// What the studio shows of a solved 3-D flow: the headline names the conditions, the model and the
// convergence; a flow without a centre of pressure says so; a viscous flow gives its friction.
#include "pages/flight/studio_flow_texts.h"

#include "aero3d/flow_result.h"
#include "project/units.h"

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
    StudioFlowFacts facts;
    facts.request = {2.0, 0.0, 2};
    facts.cells = 1234;
    facts.history = {{25, 1e-3}, {40, 1e-7}};
    facts.tolerance = 1e-6;
    const studio::TunnelResult shown = studioTunnelResult(r, facts);
    EXPECT_TRUE(shown.lines.contains(QStringLiteral("Normal force coefficient C_N 0.1234")));
    EXPECT_TRUE(shown.lines.contains(QStringLiteral("Axial force coefficient C_A 0.4000 (friction 0.0500)")));
    EXPECT_TRUE(shown.lines.contains(QStringLiteral("Centre of pressure not defined (C_N is 0)")));
    EXPECT_EQ(shown.conditions.model, 2);
    ASSERT_EQ(shown.history.size(), 2u);
    EXPECT_EQ(shown.history.back().iteration, 40);
    EXPECT_EQ(shown.tolerance, 1e-6);
}

}  // namespace
}  // namespace thlm
