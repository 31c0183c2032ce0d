#include "project/hybrid_materials.h"

namespace thlm {

namespace {

QString regressionDataSource(const char* table)
{
    return QStringLiteral("Zilliac and Karabeyoglu, \"Hybrid Rocket Fuel Regression Rate Data and "
                          "Modeling\", AIAA 2006-4504, ") +
           QString::fromUtf8(table);
}

}  // namespace

const std::vector<HybridOxidizer>& hybridOxidizers()
{
    static const std::vector<HybridOxidizer> list{
        {QStringLiteral("N2O"), QStringLiteral("Nitrous oxide")},
        {QStringLiteral("GOX"), QStringLiteral("Gaseous oxygen")},
        {QStringLiteral("LOX"), QStringLiteral("Liquid oxygen")},
    };
    return list;
}

const std::vector<HybridFuel>& hybridFuels()
{
    static const std::vector<HybridFuel> list{
        {QStringLiteral("HTPB"), QStringLiteral("HTPB (hydroxyl-terminated polybutadiene)"), 930.0,
         regressionDataSource("Table 3 (HTPB, solid density 930 kg/m³)")},
        {QStringLiteral("HDPE"), QStringLiteral("HDPE (high-density polyethylene)"), 959.0,
         regressionDataSource("Table 3 (HDPE, solid density 959 kg/m³)")},
        {QStringLiteral("PMMA"), QStringLiteral("PMMA (polymethyl methacrylate, acrylic)"), 1100.0,
         regressionDataSource("Table 3 (PMMA, solid density 1100 kg/m³)")},
    };
    return list;
}

}  // namespace thlm
