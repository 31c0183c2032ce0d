// The built-in solid propellant entries, with the published sources of every value.
#include "project/solid_propellant.h"

namespace thlm {
namespace {

// Initialised at program start and read by buildEntries, so the built-in entries must not be
// requested from the initialiser of a static object in another source file.
const QString kRead = QStringLiteral("; read 2026-10-11");

QString burnRateSource(const QString& item)
{
    return QStringLiteral("R. Nakka, \"KN-Dextrose & KN-Sorbitol Propellants, Burn rate Experimentation\", %1, "
                          "metric columns, strand burner").arg(item) + kRead;
}

QString dextroseSource(const QString& item)
{
    return QStringLiteral("R. Nakka, \"Potassium Nitrate-Dextrose (KNDX) Propellant Chemistry and Performance "
                          "Characteristics\", table of characteristics, %1").arg(item) + kRead;
}

QString sorbitolSource(const QString& item)
{
    return QStringLiteral("R. Nakka, \"Technical Notepad - KNSB Ideal Performance Calculations\" (65/35, 1000 psi), %1")
               .arg(item) + kRead;
}

// The bounds are in Pa, but a gives mm/s for a pressure in MPa. At the 779000 Pa shared by the
// first two KNDX rows, 8.88·0.779^0.619 is about 7.61 mm/s and 7.55·0.779^-0.009 about 7.57: the
// small step between ranges that the notes mention.
struct RangeRow {
    double minPa, maxPa, a, n;
};

// Takes exactly five rows; a table of another length does not compile. An array declared with [5]
// but given fewer rows is filled up with zeros, so change the length in both places. Each range
// gets the same unit and source text.
QList<BurnRateRange> ranges(const RangeRow (&rows)[5], const QString& source)
{
    QList<BurnRateRange> list;
    for (const RangeRow& row : rows)
        list.append({row.minPa, row.maxPa, row.a, BurnRateCoefficientBasis::MmSMpa, row.n, source});
    return list;
}

// The order of the returned entries is the one the header promises. In both tables each row starts
// at the maximum of the row before, so when a bound changes, change it in both rows: a lower
// minimum would overlap and a higher one would leave a gap.
std::vector<SolidPropellant> buildEntries()
{
    SolidPropellant kndx;
    kndx.builtInId = QStringLiteral("KNDX-NAKKA");
    kndx.name = QStringLiteral("KNDX — potassium nitrate / dextrose, 65/35 (Nakka)");
    kndx.notes = QStringLiteral("Plateau propellant: the published burn-rate ranges do not give the same rate at their "
                                "shared bounds. Density and c* are the ideal values; the source reports about 1859 "
                                "kg/m³ as cast and a measured c* of 891 m/s, a c* efficiency near 0.98.");
    // 1.879 g/cm³ times 1000 gives kg/m³.
    kndx.densityKgM3 = 1879;
    kndx.densitySource = dextroseSource(QStringLiteral("\"Density, ideal\" 1.879 g/cm³"));
    kndx.gamma = 1.131;
    kndx.gammaSource = dextroseSource(QStringLiteral("\"Ratio of specific heats\" 1.131, mixture (two-phase flow) at "
                                                     "chamber conditions"));
    kndx.cStarMS = 912;
    kndx.cStarSource = dextroseSource(QStringLiteral("\"Characteristic exhaust velocity, theoretical\" 912 m/s"));
    kndx.flameTemperatureK = 1710;
    kndx.flameTemperatureSource = dextroseSource(QStringLiteral("\"Combustion temperature, theoretical @1000 psia\" 1710 K"));
    // g/mole and kg/kmol are numerically equal, so the figure needs no conversion.
    kndx.molecularWeightKgKmole = 42.42;
    kndx.molecularWeightSource = dextroseSource(QStringLiteral("\"Effective molecular wt. of exhaust products\" 42.42 g/mole"));
    static const RangeRow kndxRows[5] = {
        {103000, 779000, 8.88, 0.619},     {779000, 2570000, 7.55, -0.009}, {2570000, 5930000, 3.84, 0.688},
        {5930000, 8500000, 17.2, -0.148}, {8500000, 11200000, 4.78, 0.442},
    };
    kndx.burnRateRanges = ranges(kndxRows, burnRateSource(QStringLiteral("Table 1")));

    SolidPropellant knsb;
    knsb.builtInId = QStringLiteral("KNSB-NAKKA");
    knsb.name = QStringLiteral("KNSB — potassium nitrate / sorbitol, 65/35 (Nakka)");
    knsb.notes = QStringLiteral("Mesa propellant: the published burn-rate ranges do not give the same rate at their "
                                "shared bounds, and two ranges have a negative exponent. Density and c* are the ideal "
                                "values.");
    knsb.densityKgM3 = 1841;
    knsb.densitySource = QStringLiteral("R. Nakka, \"KNSB Propellant\", Quality Control: ideal density 1.841 g/cm³") + kRead;
    knsb.gamma = 1.137;
    knsb.gammaSource = sorbitolSource(QStringLiteral("\"Specific heat ratio, 2-ph flow\" 1.137"));
    knsb.cStarMS = 908.3;
    knsb.cStarSource = sorbitolSource(QStringLiteral("\"Characteristic velocity\" 908.3 m/s"));
    knsb.flameTemperatureK = 1600;
    knsb.flameTemperatureSource = sorbitolSource(QStringLiteral("chamber temperature T0 1600 K in the specific-heat table"));
    knsb.molecularWeightKgKmole = 39.87;
    knsb.molecularWeightSource = sorbitolSource(QStringLiteral("\"Molecular mass, 2-ph mixture\" 39.87 kg/kmol"));
    // In the second row the rate falls as pressure rises: about 9.37 mm/s at 0.807 MPa and 7.72
    // mm/s at 1.5 MPa.
    static const RangeRow knsbRows[5] = {
        {103000, 807000, 10.71, 0.625},    {807000, 1500000, 8.763, -0.314}, {1500000, 3790000, 7.852, -0.013},
        {3790000, 7030000, 3.907, 0.535}, {7030000, 10670000, 9.653, 0.064},
    };
    knsb.burnRateRanges = ranges(knsbRows, burnRateSource(QStringLiteral("Table 2")));
    return {kndx, knsb};
}

} // namespace

const std::vector<SolidPropellant>& builtInSolidPropellants()
{
    // Built on the first call. The vector does not change afterwards, which keeps the pointers
    // from findBuiltInSolidPropellant valid.
    static const std::vector<SolidPropellant> entries = buildEntries();
    return entries;
}

const SolidPropellant* findBuiltInSolidPropellant(const QString& id)
{
    const QString trimmed = id.trimmed();
    if (trimmed.isEmpty())
        return nullptr;
    // Must iterate by reference: the address returned has to be that of the stored entry, not of a
    // loop copy.
    for (const SolidPropellant& entry : builtInSolidPropellants())
        if (entry.builtInId == trimmed)
            return &entry;
    return nullptr;
}

} // namespace thlm
