// Reading the tables between and beyond their nodes.
#include "chem/table_interpolation.h"

#include "chem/cea_tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

const CeaTable& loxRp1()
{
    return *ceaTable("LOX", "RP1");
}

const CeaPoint& node(const CeaTable& table, int row, int index)
{
    return table.rows[row].points[index];
}

void expectSamePoint(const CeaPoint& a, const CeaPoint& b)
{
    EXPECT_EQ(a.mixtureRatio, b.mixtureRatio);
    EXPECT_EQ(a.cStarMS, b.cStarMS);
    EXPECT_EQ(a.chamberTemperatureK, b.chamberTemperatureK);
    EXPECT_EQ(a.chamberGamma, b.chamberGamma);
    EXPECT_EQ(a.throatFrozenGamma, b.throatFrozenGamma);
    EXPECT_EQ(a.molecularWeightKgKmole, b.molecularWeightKgKmole);
    EXPECT_EQ(a.chamberCpJKgK, b.chamberCpJKgK);
    EXPECT_EQ(a.chamberViscosityPaS, b.chamberViscosityPaS);
    EXPECT_EQ(a.chamberPrandtl, b.chamberPrandtl);
    EXPECT_EQ(a.ispVacAtLowS, b.ispVacAtLowS);
    EXPECT_EQ(a.ispVacAtHighS, b.ispVacAtHighS);
}

TEST(TableInterpolation, NodesAndClampedEdges)
{
    const CeaTable& t = loxRp1();
    // O/F 2.77 is node 6; 6.895 MPa is the last row.
    expectSamePoint(interpolateCea(t, 2.77, 6.895e6), node(t, 4, 6));
    expectSamePoint(interpolateCea(t, 0.5, 350000), node(t, 0, 0));
    EXPECT_EQ(interpolateCea(t, 0.5, 350000).mixtureRatio, 1.0);
    expectSamePoint(interpolateCea(t, 9.0, 10e6), node(t, 4, 9));
    // Below the first row with an O/F inside: the first row's interpolation, O/F as asked.
    const CeaPoint inside = interpolateCea(t, 2.5, 1e5);
    EXPECT_EQ(inside.mixtureRatio, 2.5);
    EXPECT_DOUBLE_EQ(inside.cStarMS, interpolateCeaRow(t.rows[0].points, 2.5).cStarMS);
    // A pressure that is not a number reads the last row; an O/F that is not a number the last node.
    expectSamePoint(interpolateCea(t, 2.77, std::nan("")), node(t, 4, 6));
    expectSamePoint(interpolateCeaRow(t.rows[0].points, std::nan("")), node(t, 0, 9));
}

TEST(TableInterpolation, LinearInRatioAndLogPressure)
{
    const CeaTable& t = loxRp1();
    // Halfway between the O/F 2.6 and 2.77 nodes of one row.
    const CeaPoint a = node(t, 0, 5), b = node(t, 0, 6);
    const CeaPoint mid = interpolateCeaRow(t.rows[0].points, 2.685);
    EXPECT_EQ(mid.mixtureRatio, 2.685);
    EXPECT_NEAR(mid.cStarMS, 0.5 * (a.cStarMS + b.cStarMS), 1e-9);
    EXPECT_NEAR(mid.chamberViscosityPaS, 0.5 * (a.chamberViscosityPaS + b.chamberViscosityPaS), 1e-15);
    // At 1 MPa the weight between the 0.7 and 1.4 MPa rows is ln(1/0.7)/ln 2, not the linear 3/7.
    const double s = std::log(1.0 / 0.7) / std::log(2.0);
    EXPECT_NEAR(s, 0.51457, 1e-5);
    const CeaPoint lo = node(t, 1, 6), hi = node(t, 2, 6);
    const CeaPoint p = interpolateCea(t, 2.77, 1e6);
    EXPECT_NEAR(p.chamberTemperatureK, lo.chamberTemperatureK + s * (hi.chamberTemperatureK - lo.chamberTemperatureK), 1e-9);
    EXPECT_NEAR(p.ispVacAtHighS, lo.ispVacAtHighS + s * (hi.ispVacAtHighS - lo.ispVacAtHighS), 1e-9);
}

TEST(TableInterpolation, EmptyInputsGiveTheZeroPoint)
{
    const CeaTable empty{};
    expectSamePoint(interpolateCea(empty, 2.0, 1e6), CeaPoint{});
    expectSamePoint(interpolateCeaRow({}, 2.0), CeaPoint{});
    expectSamePoint(interpolateCeaAtOxidizerEnthalpy(CeaOxidizerLevels{}, 2.0, 1e6, 0.0), CeaPoint{});
    EXPECT_TRUE(ceaRequestOnGridFringe(empty, 2.0, 1e6));
    EXPECT_EQ(equilibriumIspVacCeilingS(CeaPoint{}, 20.0, 8.0, 40.0), 0.0);
}

TEST(TableInterpolation, GridFringe)
{
    const CeaTable& t = loxRp1();
    EXPECT_FALSE(ceaRequestOnGridFringe(t, 2.77, 2e6));
    EXPECT_TRUE(ceaRequestOnGridFringe(t, 2.77, 0.7e6));
    EXPECT_TRUE(ceaRequestOnGridFringe(t, 2.77, 2.8e6));
    EXPECT_TRUE(ceaRequestOnGridFringe(t, 2.77, 3e6));
    EXPECT_TRUE(ceaRequestOnGridFringe(t, 3.5, 2e6));  // the second-to-last node
    EXPECT_TRUE(ceaRequestOnGridFringe(t, 1.2, 2e6));  // the second node
    EXPECT_FALSE(ceaRequestOnGridFringe(t, 1.21, 0.71e6));
}

TEST(TableInterpolation, OxidizerEnthalpyLevels)
{
    const CeaOxidizerLevels family = oxidizerEnthalpyLevels(ceaTable("N2O", "Ethanol"));
    ASSERT_EQ(family.count, 6);
    const auto at = [&](double h) { return interpolateCeaAtOxidizerEnthalpy(family, 4.1, 2e6, h); };
    const auto level = [&](int k) { return interpolateCea(*family.levels[k].table, 4.1, 2e6); };
    // -250 kJ/kg is the mean of the -300 and -200 kJ/kg tables.
    const CeaPoint mean = at(-250000);
    EXPECT_NEAR(mean.cStarMS, 0.5 * (level(2).cStarMS + level(3).cStarMS), 1e-9);
    EXPECT_NEAR(mean.chamberGamma, 0.5 * (level(2).chamberGamma + level(3).chamberGamma), 1e-12);
    EXPECT_EQ(mean.mixtureRatio, 4.1);
    expectSamePoint(at(-600000), level(0));
    expectSamePoint(at(50000), level(5));
    expectSamePoint(at(-100000), level(4));
    expectSamePoint(at(std::nan("")), level(0));
    // A family of one level ignores the enthalpy.
    const CeaOxidizerLevels lox = hybridCeaLevels("LOX", "HTPB");
    ASSERT_EQ(lox.count, 1);
    expectSamePoint(interpolateCeaAtOxidizerEnthalpy(lox, 2.0, 2e6, -300000),
                    interpolateCea(*lox.levels[0].table, 2.0, 2e6));
}

TEST(TableInterpolation, EquilibriumIspCeiling)
{
    const CeaPoint p = interpolateCea(loxRp1(), 2.77, 6.895e6);
    EXPECT_NEAR(equilibriumIspVacCeilingS(p, 8.0, 8.0, 40.0), 319.18, 1e-9);
    EXPECT_NEAR(equilibriumIspVacCeilingS(p, 40.0, 8.0, 40.0), 358.12, 1e-9);
    EXPECT_NEAR(equilibriumIspVacCeilingS(p, 20.0, 8.0, 40.0), 343.17, 0.01);
    EXPECT_NEAR(equilibriumIspVacCeilingS(p, 60.0, 8.0, 40.0), 365.88, 0.01);
    EXPECT_NEAR(equilibriumIspVacCeilingS(p, 1.0, 8.0, 40.0), 224.75, 0.01);
    EXPECT_EQ(equilibriumIspVacCeilingS(p, 1.0, 8.0, 40.0), equilibriumIspVacCeilingS(p, 1.01, 8.0, 40.0));
    // Gamma at or below 1, or equal reference ratios: the high value unchanged.
    CeaPoint flat = p;
    flat.chamberGamma = 1.0;
    EXPECT_EQ(equilibriumIspVacCeilingS(flat, 20.0, 8.0, 40.0), 358.12);
    EXPECT_EQ(equilibriumIspVacCeilingS(p, 20.0, 40.0, 40.0), 358.12);
}

}  // namespace
}  // namespace thlm
