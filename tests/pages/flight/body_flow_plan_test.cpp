// The body flow's Mach list, the CFD drag table it grows and the table the project flies.
#include "pages/flight/body_flow_plan.h"

#include <gtest/gtest.h>

#include <limits>

namespace thlm {
namespace {

TEST(BodyFlowPlan, TheSweepRunsFromMach08ToAlittleAboveTheFlightHeldBetween13And3)
{
    const std::vector<double> toOnePointThree{0.8, 0.9, 0.95, 1.0, 1.05, 1.1, 1.2, 1.3};
    const struct {
        double highest;
        std::vector<double> machs;
    } cases[] = {
        {0.0, toOnePointThree},  // a slow flight still gets the transonic rise
        {0.6, toOnePointThree},
        {std::numeric_limits<double>::quiet_NaN(), toOnePointThree},
        {1.2, {0.8, 0.9, 0.95, 1.0, 1.05, 1.1, 1.2, 1.3}},        // 1.38: 1.5 is above it
        {1.31, {0.8, 0.9, 0.95, 1.0, 1.05, 1.1, 1.2, 1.3, 1.5}},  // 1.5065: 1.5 is in
        {10.0, {0.8, 0.9, 0.95, 1.0, 1.05, 1.1, 1.2, 1.3, 1.5, 1.75, 2.0, 2.5, 3.0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bodyFlowSweepMachs(c.highest), c.machs) << c.highest;
}

TEST(BodyFlowPlan, TheTableReplacesAMachNumberItHoldsAndAppendsAnother)
{
    std::vector<double> mach{1.2, 0.9};
    std::vector<double> cd{0.30, 0.10};
    addToCfdDragTable(mach, cd, 0.9 + 1e-12, 0.12);  // the same Mach number within 1e-9
    addToCfdDragTable(mach, cd, 1.0, 0.25);
    EXPECT_EQ(mach, (std::vector<double>{1.2, 0.9, 1.0}));
    EXPECT_EQ(cd, (std::vector<double>{0.30, 0.12, 0.25}));
    const auto sorted = sortedCfdDragTable(mach, cd);
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted.front(), std::make_pair(0.9, 0.12));
    EXPECT_EQ(sorted.back(), std::make_pair(1.2, 0.30));
}

TEST(BodyFlowPlan, TheProjectsTableIsSortedKeyedAndNamesItsSource)
{
    const VehiclePressureDragTable table =
        pressureDragTableOf({1.3, 0.8, 1.05}, {0.2, 0.05, 0.31}, QStringLiteral("body-key"), QStringLiteral("2026-12-18"));
    EXPECT_EQ(table.mach, (std::vector<double>{0.8, 1.05, 1.3}));
    EXPECT_EQ(table.cd, (std::vector<double>{0.05, 0.31, 0.2}));
    EXPECT_EQ(table.bodyKey, QStringLiteral("body-key"));
    EXPECT_EQ(table.source, QStringLiteral("CFD: inviscid flow over the body at zero angle of attack (body_flow), 3 Mach "
                                           "numbers from 0.80 to 1.30, solved 2026-12-18"));
}

TEST(BodyFlowPlan, TheSummarySaysWhetherItConvergedAndWhenTheLimiterWasHeld)
{
    BodyFlowPicture picture;
    picture.mach = 1.05;
    picture.mesh.cells.resize(1234);
    picture.result.ok = true;
    picture.result.pressureDrag = 0.123456;
    picture.result.iterations = 800;
    picture.result.update = 3.3e-7;
    picture.result.converged = true;
    EXPECT_EQ(bodyFlowSummaryText(picture),
              QStringLiteral("Mach 1.05, inviscid: body pressure drag coefficient 0.1235 on the reference area. 1234 "
                             "cells; converged after 800 iterations (update RMS 3.3e-07)."));
    picture.result.converged = false;
    picture.result.limiterFrozenAt = 420;
    EXPECT_TRUE(bodyFlowSummaryText(picture).endsWith(
        QStringLiteral("NOT CONVERGED after 800 iterations (update RMS 3.3e-07), limiter held from iteration 420.")));
}

}  // namespace
}  // namespace thlm
