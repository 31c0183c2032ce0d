/*
 * Holds the built-in regression laws, oxidizers and fuels as tables built on first use. Each
 * function returns a reference to its own local static, which is what keeps pointers to the
 * entries valid and lets the lists be used during static initialisation elsewhere. The oxygen laws
 * pass through one helper that converts their flux range; the nitrous law is filled in directly.
 */
#include "project/hybrid_materials.h"

namespace thlm {

namespace {

QString regressionDataSource(const char* table)
{
    // The table text is decoded with fromUtf8 because the fuel entries contain characters outside
    // ASCII, such as the ³ in kg/m³.
    return QStringLiteral("Zilliac and Karabeyoglu, \"Hybrid Rocket Fuel Regression Rate Data and "
                          "Modeling\", AIAA 2006-4504, ") +
           QString::fromUtf8(table);
}

// A law from the oxygen compilation: its range in g/cm²·s is stored in kg/m²·s.
RegressionLaw oxygenLaw(const char* id, const char* name, const char* entry, const char* conditions,
                        double a, double n, double minGCm2S, double maxGCm2S)
{
    RegressionLaw law;
    law.builtInId = QString::fromUtf8(id);
    law.name = QString::fromUtf8(name);
    // Coefficient and exponent are stored unconverted, with basis recording the units they belong
    // to. Only the flux limits below are scaled, so the limits and the coefficient are not in the
    // same units.
    law.coefficient = a;
    law.exponent = n;
    law.basis = RegressionLawBasis::MmSGCm2S;
    // 1 g/cm²·s is 10 kg/m²·s, so a range of 3.8 to 30.2 is stored as 38 to 302.
    law.minOxidizerFluxKgM2S = 10.0 * minGCm2S;
    law.maxOxidizerFluxKgM2S = 10.0 * maxGCm2S;
    law.source = regressionDataSource("Table 2, ") + QString::fromUtf8(entry);
    law.conditions = QString::fromUtf8(conditions);
    return law;
}

}  // namespace

const std::vector<RegressionLaw>& oxygenHtpbLaws()
{
    // The three ranges overlap from 175 to 302 kg/m²·s, and the laws stay separate entries told
    // apart by id. Each range appears twice, as the last two numbers and inside the conditions
    // text, so a change has to be made in both.
    static const std::vector<RegressionLaw> laws{
        oxygenLaw("HTPB-O2-THIOKOL", "HTPB with oxygen (Thiokol data)",
                  "no. 2 \"HTPB, (Thiokol)\" (original data: Sutton and Biblarz, Rocket Propulsion "
                  "Elements, 7th ed., 2001)",
                  "16 tests; oxidizer mass flux 3.8 to 30.2 g/cm²·s; pressure, O/F and averaging "
                  "technique not stated in the table",
                  0.146, 0.681, 3.8, 30.2),
        oxygenLaw("HTPB-O2-GEORGE", "HTPB with oxygen (George et al.)",
                  "no. 4 \"HTPB\" (original data: George et al., Journal of Propulsion and Power "
                  "17(1), 2001, pp. 35-42)",
                  "3 tests at 2.0 MPa; oxidizer mass flux 6.2 to 31.0 g/cm²·s; averaging \"OA\" "
                  "(other averaging technique)",
                  0.304, 0.527, 6.2, 31.0),
        oxygenLaw("HTPB-O2-EVANS", "HTPB with oxygen (Evans et al.)",
                  "no. 10 \"HTPB\" (original data: Evans, Favorito and Kuo, AIAA 2005-3909)",
                  "6 tests; oxidizer mass flux 17.5 to 32.0 g/cm²·s; averaging \"OA\" (other "
                  "averaging technique)",
                  0.194, 0.67, 17.5, 32.0),
    };
    return laws;
}

const std::vector<RegressionLaw>& oxygenHdpeLaws()
{
    // The limits are given in g/cm²·s as the helper expects; 7.7 to 26.1 becomes 77 to 261
    // kg/m²·s.
    static const std::vector<RegressionLaw> laws{
        oxygenLaw("HDPE-O2-KARABEYOGLU", "HDPE with oxygen (Karabeyoglu et al.)",
                  "no. 7 \"HDPE\" (original data: Karabeyoglu, Cantwell and Stevens, AIAA "
                  "2005-3908)",
                  "4 tests at 0.7 to 1.3 MPa, average O/F 3.8 to 5.9; oxidizer mass flux 7.7 to "
                  "26.1 g/cm²·s; diameter-averaged",
                  0.132, 0.498, 7.7, 26.1),
    };
    return laws;
}

const std::vector<RegressionLaw>& oxygenPmmaLaws()
{
    static const std::vector<RegressionLaw> laws{
        oxygenLaw("PMMA-O2-GREINER", "PMMA with oxygen (Greiner and Frederick)",
                  "no. 6 \"PMMA\" (original data: Greiner and Frederick, AIAA 92-3301)",
                  "8 tests at 0.3 to 2.6 MPa; oxidizer mass flux 3.3 to 26.6 g/cm²·s; averaging "
                  "technique not stated in the table",
                  0.087, 0.615, 3.3, 26.6),
    };
    return laws;
}

const std::vector<RegressionLaw>& nitrousHtpbLaws()
{
    // A lambda fills the law member by member because oxygenLaw would add the source text of the
    // oxygen compilation and scale the limits.
    static const std::vector<RegressionLaw> laws = [] {
        RegressionLaw law;
        law.builtInId = QStringLiteral("HTPB-N2O-REZAEI");
        law.name = QStringLiteral("HTPB with nitrous oxide (Rezaei et al.)");
        law.coefficient = 0.3977;
        law.exponent = 0.3667;
        law.basis = RegressionLawBasis::MmSGCm2S;
        // Already in kg/m²·s, so there is no factor of ten here: the 3.24 to 12.02 g/cm²·s in the
        // conditions text is 32.4 to 120.2.
        law.minOxidizerFluxKgM2S = 32.4;
        law.maxOxidizerFluxKgM2S = 120.2;
        law.source = QStringLiteral(
            "Rezaei, Soltani and Mohammadi, \"Experimental Study of Fuel Regression Rate in a "
            "HTPB/N2O Hybrid Rocket Motor\", Scientia Iranica B 25(1), 2018, pp. 253-265, Eq. (10) "
            "and Table 4");
        law.conditions = QStringLiteral(
            "18 tests at 19.9 to 31.0 bar; mean oxidizer mass flux 3.24 to 12.02 g/cm²·s; fuel "
            "length 249 to 252 mm, initial port diameter 25.4 to 48.8 mm; regression rate averaged "
            "over the burn and along the grain");
        return std::vector<RegressionLaw>{law};
    }();
    return laws;
}

const std::vector<HybridOxidizer>& hybridOxidizers()
{
    // The ids are stored without surrounding spaces because findById trims only the searched text.
    // builtInRegressionLaws compares against its own upper-case literals, so an oxidizer added
    // here has no laws until a branch is added there.
    static const std::vector<HybridOxidizer> list{
        {QStringLiteral("N2O"), QStringLiteral("Nitrous oxide")},
        {QStringLiteral("GOX"), QStringLiteral("Gaseous oxygen")},
        {QStringLiteral("LOX"), QStringLiteral("Liquid oxygen")},
    };
    return list;
}

const std::vector<HybridFuel>& hybridFuels()
{
    // The density is the value used when a project leaves fuelDensityKgM3 at 0. It is repeated in
    // the source text, so the two must change together. A fuel listed here need not have a law for
    // each oxidizer: HDPE with N2O gives an empty list.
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
