/*
 * Checks the HTML list of what the flowfield page can and cannot show, built by
 * flowfieldCapabilityHtml from a solver result and a set of inputs. The tests render the text and
 * look for literal sentences, so a change of wording in the card must be matched here. Results
 * start either from a default EulerSolverResult, as before a solve, or from the fixture's good
 * result with a few members changed. One input object is altered step by step inside a test, so
 * the order of its assignments matters.
 */
#include "pages/flowfield_status/capability_status.h"
#include "tests/pages/flowfield_status/status_card_fixtures.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

QString includedList(const QString& html)
{
    // The slice runs from the first heading up to the second, so a sentence in the excluded list
    // cannot satisfy a check on the included one. It relies on both headings being present in this
    // order.
    const int from = html.indexOf(QLatin1String("<b>Physics included</b>"));
    return html.mid(from, html.indexOf(QLatin1String("<b>Physics not included</b>")) - from);
}

TEST(FlowfieldCapabilityStatus, ViewModesChooseTheIncludedItems)
{
    FlowfieldCapabilityInputs in;
    in.quasi1dGamma = 1.19;
    const QString q1d = includedList(flowfieldCapabilityHtml(EulerSolverResult(), in));
    EXPECT_EQ(q1d.count(QLatin1String("<li>")), 3);
    EXPECT_TRUE(q1d.contains(QLatin1String("Quasi-1D mapped flowfield")));
    EXPECT_TRUE(q1d.contains(QLatin1String("Turbulence model: not modeled (laminar)")));
    in.viewMode = 1;
    const QString preview = includedList(flowfieldCapabilityHtml(EulerSolverResult(), in));
    EXPECT_TRUE(preview.contains(QLatin1String("mesh preview")));
    EXPECT_FALSE(preview.contains(QLatin1String("Convergence:")));
    EXPECT_FALSE(preview.contains(QLatin1String("Mesh quality:")));
    // The gamma sentence is looked up in the whole text, not in the slice; 1.19 is shown with four
    // decimals, and the mesh preview still carries it.
    EXPECT_TRUE(flowfieldCapabilityHtml(EulerSolverResult(), in).contains(QLatin1String("constant gamma = 1.1900 (the chamber value)")));
}

TEST(FlowfieldCapabilityStatus, SelectedViscousTermsWaitForAConvergedLaminarSolve)
{
    FlowfieldCapabilityInputs in;
    in.viewMode = 2;
    in.viscousSelected = true;
    const QString html = flowfieldCapabilityHtml(EulerSolverResult(), in);
    EXPECT_TRUE(html.contains(QLatin1String("Laminar viscous terms (Newtonian stress) (selected; run to solve)")));
    EXPECT_TRUE(html.contains(QLatin1String("Wall shear: requires a converged laminar solve")));
    EXPECT_TRUE(html.contains(QLatin1String("Wall heat flux: requires a converged laminar solve")));
    EXPECT_TRUE(html.contains(QLatin1String("Near-wall y+: requires a converged laminar solve")));
    EXPECT_TRUE(html.contains(QLatin1String("Convergence: not run")));
    EXPECT_FALSE(html.contains(QLatin1String("Mass balance:")));
    EXPECT_FALSE(html.contains(QLatin1String("plume domain")));

    EulerSolverResult viscous = test::goodResult();
    viscous.viscousUsed = true;
    viscous.wallStations.resize(3);
    viscous.wallThermalUsed = 1;
    in.fixedTemperatureWall = true;
    EXPECT_TRUE(flowfieldCapabilityHtml(viscous, in).contains(QLatin1String("Wall heat flux: available (fixed-T wall)")));
    // The input still asks for a fixed-temperature wall, but the result now says otherwise: the
    // result decides the wording of the heat-flux item.
    viscous.wallThermalUsed = 0;
    EXPECT_TRUE(flowfieldCapabilityHtml(viscous, in).contains(QLatin1String("Wall heat flux: zero (adiabatic wall)")));
    // A stale result is not a viscous result, and drops the mass-balance item.
    in.stale = true;
    const QString stale = flowfieldCapabilityHtml(viscous, in);
    EXPECT_TRUE(stale.contains(QLatin1String("(selected; run to solve)")));
    // The em dash is outside Latin-1, so this sentence has to be decoded from UTF-8 to match.
    EXPECT_TRUE(stale.contains(QString::fromUtf8("Convergence: stale (settings changed — re-run)")));
    EXPECT_FALSE(stale.contains(QLatin1String("Mass balance:")));
}

TEST(FlowfieldCapabilityStatus, ConvergenceMassBalanceAndPlumeItems)
{
    FlowfieldCapabilityInputs in;
    in.viewMode = 2;
    in.plumeDomain = true;
    // A valid mesh with the other mesh inputs left at their defaults still reads as having
    // warnings.
    in.meshValid = true;
    EulerSolverResult r = test::goodResult();
    r.status = QStringLiteral("Solve ended NEAR-STEADY after the cap");
    // The status brings its own "Turbulence: " prefix, which the item replaces with "Turbulence
    // model: " so that the two do not follow one another.
    r.turbulenceStatus = QStringLiteral("Turbulence: Spalart-Allmaras (preliminary)");
    const QString html = flowfieldCapabilityHtml(r, in);
    EXPECT_TRUE(html.contains(QLatin1String("2D axisymmetric inviscid Euler + downstream plume domain")));
    EXPECT_TRUE(html.contains(QLatin1String("Convergence: near-steady / non-converged")));
    EXPECT_TRUE(html.contains(QLatin1String("Mass balance: 2.0% imbalance (good)")));
    EXPECT_TRUE(html.contains(QLatin1String("Mesh quality: warnings present")));
    EXPECT_TRUE(html.contains(QLatin1String("Turbulence model: Spalart-Allmaras (preliminary)")));
    EXPECT_TRUE(html.contains(QLatin1String("Plume pressure-ratio and shock-cell readiness diagnostics (preliminary)")));
    // The GPU sentences are worded for a platform whose GPU path is not Metal.
    EXPECT_FALSE(html.contains(QLatin1String("Metal")));
}

}  // namespace
}  // namespace thlm
