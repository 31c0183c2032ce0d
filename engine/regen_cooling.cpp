/*
 * Estimates how a coolant flowing through wall channels cools a thrust chamber, as three lumped
 * zones with one steady heat balance each. computeThermalResult first refuses inputs that cannot
 * give a meaningful answer, then works out a gas-side coefficient per zone and marches the coolant
 * from chamber to throat to nozzle. The order is essential: the outlet temperature of one zone is
 * the inlet of the next and also sets the coolant properties there. Nothing is iterated, and the
 * only state kept between calls is a constant property table. A result counts as valid only after
 * its numbers pass the finiteness and zone checks.
 */
#include "engine/regen_cooling.h"

#include "project/project_data.h"
#include "project/solve_result.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace thlm {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kLaminarNusselt = 3.66;  // fully developed, constant wall temperature
// The note doubles as a status: coolantProperties writes this text and computeThermalResult
// compares against it to refuse the coolant, so both must use the same constant.
const char* const kUnknownNote = "UNKNOWN_COOLANT";
// The custom propellant's name follows this prefix directly, and computeThermalResult cuts the
// prefix off again to quote the name in its warning.
const char* const kIncompleteCustomPrefix = "INCOMPLETE_CUSTOM:";

// Keys keep their letter case, so a look-up has to match the row name exactly. QHash::insert
// replaces an existing entry, which means that of two rows with the same name the later one would
// win.
const QHash<QString, CoolantProperties>& coolantTable()
{
    static const QHash<QString, CoolantProperties> table = [] {
        QHash<QString, CoolantProperties> built;
        for (const auto& row : detail::coolantRows())
            built.insert(QString::fromUtf8(row.name),
                         CoolantProperties{row.densityKgM3, row.viscosityPaS, row.cpJKgK,
                                           row.conductivityWMK, QString::fromUtf8(row.note)});
        return built;
    }();
    return table;
}

// The first row that lists the name as one of its aliases wins, and an unlisted coolant gets the
// default row, so callers need no null check. The loop must bind rows by reference, because the
// function returns a reference to the element itself.
const detail::CoolantTemperatureRow& temperatureRow(const QString& trimmedName)
{
    for (const auto& row : detail::coolantTemperatureRows())
        for (const char* name : row.names)
            if (trimmedName == QLatin1String(name))
                return row;
    return detail::defaultCoolantTemperatureRow();
}

// Exact, case-sensitive search in which the first match wins. The caller chooses the value for an
// unlisted name: 14 W/(m·K) for a wall material, 550 K for a coolant's saturation temperature.
double namedValue(const std::vector<detail::NamedValue>& rows, const QString& trimmedName,
                  double otherwise)
{
    for (const auto& row : rows)
        if (trimmedName == QLatin1String(row.name))
            return row.value;
    return otherwise;
}

// Gnielinski correlation for turbulent pipe flow, with the smooth-pipe friction factor computed
// from the Reynolds number on the spot. For Re = 10000 and Pr = 1, f is 0.0315, f/8 is 0.00394 and
// the denominator is 1, giving Nu ≈ 35.4. coolantNusselt calls it from Re = 3000 upward, well
// clear of the point where the logarithmic term would reach zero.
double gnielinskiNusselt(double reynolds, double prandtl)
{
    const double f = std::pow(0.79 * std::log(reynolds) - 1.64, -2.0);
    return (f / 8.0) * (reynolds - 1000.0) * prandtl /
           (1.0 + 12.7 * std::sqrt(f / 8.0) * (std::pow(prandtl, 2.0 / 3.0) - 1.0));
}

// Gas-side coefficient terms shared by the three zones, taken from the chamber station.
struct BartzTerms {
    // Half of the 0.18 that bartzTerms assumes for γ − 1 when the station has no usable gamma.
    double halfGammaMinusOne = 0.09;
    double prefactor = 0.0;  // everything except the area term and the correction factor
};

// Evaluates the Bartz correlation up to the factors that differ between zones. Chamber gas
// properties serve the throat and nozzle too; bartzCoefficient later adds each zone's area ratio
// and Mach number.
BartzTerms bartzTerms(const EngineStationState& chamber, double chamberPressurePa, double cstarMS,
                      double throatDiameterM)
{
    const double gamma = chamber.gamma;
    // A gamma of 1 or less, as in an unfilled station, would remove or reverse the Mach-number
    // terms, so γ = 1.18 is assumed instead.
    const double gammaMinusOne = gamma > 1.0 ? gamma - 1.0 : 0.18;
    // Without a solved heat capacity the ideal-gas relation cp = γR/(γ − 1) is used: γ = 1.2 and R
    // = 350 give 2100 J/(kg·K). The floor of 0.02 keeps the divisor positive when gamma is at or
    // below 1.
    const double cp = chamber.specificHeatJKgK > 0.0
                          ? chamber.specificHeatJKgK
                          : gamma * chamber.gasConstantJKgK / std::max(gamma - 1.0, 0.02);
    // The fallback is the term itself, already raised to the power 0.2, and not a viscosity in
    // Pa·s. To assume another viscosity, enter its 0.2 power.
    const double viscosityTerm =
        chamber.viscosityPaS > 0.0 ? std::pow(chamber.viscosityPaS, 0.2) : 0.167027765233481;
    // Here too the fallback is already raised: 0.8211 is 0.72 to the power 0.6.
    // adiabaticWallTemperature falls back on the same 0.72, so the two constants belong together.
    const double prandtlTerm = chamber.prandtl > 0.0 ? std::pow(chamber.prandtl, 0.6) : 0.821106514702358;
    const double dt = std::max(throatDiameterM, 1e-6);
    const double curvatureRadius = 0.75 * throatDiameterM;  // 1.5 throat radii
    BartzTerms terms;
    terms.halfGammaMinusOne = gammaMinusOne / 2.0;
    // For a normal throat the last factor is constant, (1/0.75)^0.1 ≈ 1.029, because the curvature
    // radius is derived from the same diameter. Pressure counts most: doubling it raises the
    // coefficient by 2^0.8, about 1.74. The floors on c* and the diameters prevent division by
    // zero.
    terms.prefactor = 0.026 * viscosityTerm * cp / prandtlTerm / std::pow(dt, 0.2) *
                      std::pow(chamberPressurePa / std::max(cstarMS, 1.0), 0.8) *
                      std::pow(dt / std::max(curvatureRadius, 1e-6), 0.1);
    return terms;
}

// Here w is the ratio of stagnation to static temperature. The 0.2 in sigma is half of the assumed
// wall ratio 0.4, which lets the coefficient be found without knowing the wall temperature, so no
// iteration is needed. With γ = 1.2 and Mach 1, w is 1.1 and sigma about 1.24.
double bartzCoefficient(const BartzTerms& terms, double areaTerm, double mach)
{
    const double w = 1.0 + terms.halfGammaMinusOne * mach * mach;
    // Property correction with T_w/T0 = 0.4 on the wall side.
    const double sigma = 1.0 / (std::pow(0.2 * w + 0.5, 0.68) * std::pow(w, 0.12));
    return terms.prefactor * areaTerm * sigma;
}

// The temperature an uncooled wall would take: static temperature plus the part of the kinetic
// heating that the boundary layer recovers, with the cube root of the Prandtl number as recovery
// factor. For 3000 K, γ = 1.2, Mach 1 and Pr = 0.729 the half factor is 0.45, giving 3000 × (1 +
// 0.2 × 0.45) = 3270 K.
double adiabaticWallTemperature(const EngineStationState& station)
{
    const double gammaMinusOne = station.gamma > 1.0 ? station.gamma - 1.0 : 0.18;
    // The fallback is half the cube root of 0.72, with the half already included as in the other
    // branch.
    const double halfRecovery =
        station.prandtl > 0.0 ? 0.5 * std::cbrt(station.prandtl) : 0.4481404746557165;
    return station.temperatureK * (1.0 + gammaMinusOne * halfRecovery * station.mach * station.mach);
}

// Treats gas film, wall and coolant film as thermal resistances in series, with the coolant held
// at its inlet temperature over the whole zone. The heating of the coolant shows up in the outlet
// temperature, which the caller hands to the next zone.
ThermalZone computeZone(const char* name, double lengthM, double areaM2, double adiabaticWallK,
                        double inletK, double gasHtc, double wallResistance,
                        const CoolantChannelState& channel, double coolantFlowKgS)
{
    ThermalZone zone;
    zone.name = QString::fromLatin1(name);
    zone.lengthM = lengthM;
    zone.heatedAreaM2 = areaM2;
    zone.gasSideHtcWM2K = gasHtc;
    zone.coolantSideHtcWM2K = channel.htcWM2K;
    // The floors serve the divisions below, while the zone reports the coefficients as they came
    // in. std::max returns its first argument when that is not a number, so a NaN passes through
    // to the finiteness check in computeThermalResult; swapping the arguments would hide it.
    const double hg = std::max(gasHtc, 1.0);
    const double hc = std::max(channel.htcWM2K, 1.0);
    // Flux is temperature difference over total resistance. With 3300 K against 300 K, hg = 2000,
    // hc = 20000 and a wall resistance of 5e-5, the sum is 6e-4 and the flux 5 MW/m². The hot wall
    // is then 3300 − 2500 = 800 K and the coolant-side wall 300 + 250 = 550 K.
    zone.heatFluxWM2 = (adiabaticWallK - inletK) / std::max(1.0 / hg + wallResistance + 1.0 / hc, 1e-9);
    zone.heatLoadW = areaM2 * zone.heatFluxWM2;
    zone.hotWallTempK = adiabaticWallK - zone.heatFluxWM2 / hg;
    zone.coolantWallTempK = inletK + zone.heatFluxWM2 / hc;
    zone.coolantInTempK = inletK;
    // Energy balance on the whole coolant flow: 100 kW into 1 kg/s at 2000 J/(kg·K) adds 50 K.
    // With no flow the floor of 1 W/K gives a huge but finite temperature.
    zone.coolantOutTempK = inletK + zone.heatLoadW / std::max(coolantFlowKgS * channel.cpJKgK, 1.0);
    // Darcy-Weisbach friction loss over the straight zone length. The friction factor must be the
    // Darcy one, 64/Re in laminar flow, as coolantChannelState supplies it; a Fanning factor would
    // give a quarter of the drop.
    zone.pressureDropPa = channel.frictionFactor * (lengthM / std::max(channel.hydraulicDiameterM, 1e-9)) *
                          0.5 * channel.densityKgM3 * channel.velocityMS * channel.velocityMS;
    return zone;
}

bool allFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

// Looks in the built-in table first, so a custom propellant cannot override a built-in name. A
// custom match supplies only density and viscosity and is marked by its note, on which
// computeThermalResult stops. An unknown name still returns a positive density and viscosity, so
// callers must read the note to tell it apart.
CoolantProperties coolantProperties(const QString& name,
                                    const std::vector<CustomPropellant>* customPropellants,
                                    double fallbackDensityKgM3)
{
    const QString trimmed = name.trimmed();
    const auto& table = coolantTable();
    if (const auto hit = table.constFind(trimmed); hit != table.cend())
        return *hit;
    if (customPropellants) {
        for (const CustomPropellant& custom : *customPropellants) {
            if (custom.name != trimmed)
                continue;
            CoolantProperties out;
            // A density of 1 kg/m³ or less counts as not filled in, and the feed-system density
            // passed by the caller replaces it.
            out.densityKgM3 = custom.densityKgM3 > 1.0 ? custom.densityKgM3 : fallbackDensityKgM3;
            out.viscosityPaS = std::max(custom.viscosityPaS, 1e-4);
            out.note = QString::fromLatin1(kIncompleteCustomPrefix) + custom.name;
            return out;
        }
    }
    CoolantProperties unknown;
    unknown.densityKgM3 = std::max(fallbackDensityKgM3, 800.0);
    unknown.viscosityPaS = 0.001;
    unknown.note = QString::fromLatin1(kUnknownNote);
    return unknown;
}

// Shifts the reference properties to a bulk temperature with one coefficient row per coolant. The
// temperature is first held within the row's range, so beyond its limits the properties stay at
// their end values.
CoolantProperties coolantPropertiesAt(const QString& name,
                                      const std::vector<CustomPropellant>* customPropellants,
                                      double fallbackDensityKgM3, double temperatureK)
{
    CoolantProperties p = coolantProperties(name, customPropellants, fallbackDensityKgM3);
    const detail::CoolantTemperatureRow& row = temperatureRow(name.trimmed());
    // A temperature that is not a number is read at the reference temperature.
    const double t = std::isfinite(temperatureK) ? std::clamp(temperatureK, row.minimumK, row.maximumK)
                                                 : row.referenceK;
    const double dt = t - row.referenceK;
    // Linear thermal expansion: a coefficient of 0.001 per K and a 50 K rise leave 95 % of the
    // density. The floor of 0.55 stops a steep coefficient from driving it to zero or below.
    p.densityKgM3 *= std::max(1.0 - row.expansionPerK * dt, 0.55);
    // Andrade law, equal to 1 at the reference temperature. With B = 1000 K, a reference of 300 K
    // and t = 400 K the exponent is −0.833 and the viscosity falls to 43 %. Both temperatures must
    // be absolute and above zero.
    p.viscosityPaS *= std::exp(row.andradeBK * (1.0 / t - 1.0 / row.referenceK));
    p.cpJKgK = std::max(p.cpJKgK + row.cpSlopeJKgK2 * dt, 0.5 * p.cpJKgK);
    p.conductivityWMK *= std::max(1.0 + row.conductivitySlopePerK * dt, 0.55);
    // Text is appended, so a custom coolant's prefix still stands at the front, but an unknown
    // coolant's note no longer equals kUnknownNote. That is why computeThermalResult tests the
    // note from coolantProperties and not this one.
    p.note += QStringLiteral(" Temperature-adjusted to %1 K (Andrade viscosity, linear cp; clamped "
                             "to liquid range) for zoned coolant properties.")
                  .arg(t, 0, 'f', 1);
    return p;
}

// Joins a constant laminar value to the turbulent correlation by a straight line between Re = 2300
// and 3000, so the heat transfer does not jump when a small input change crosses the transition.
double coolantNusselt(double reynolds, double prandtl)
{
    // The negated comparison also sends a Reynolds number that is NaN to the laminar value.
    if (!(reynolds > 2300.0))
        return kLaminarNusselt;
    if (reynolds < 3000.0) {
        // The Gnielinski value at Re = 3000, where f/8·2000 = 11.3898 and 12.7·√(f/8) = 0.9584.
        const double at3000 = 11.389776082530831 * prandtl /
                              (1.0 + 0.9583989212095863 * (std::pow(prandtl, 2.0 / 3.0) - 1.0));
        // For Pr = 1 the upper end is 11.39, so halfway at Re = 2650 the result is 3.66 + 0.5 ×
        // 7.73 = 7.52. The constants in at3000 are precomputed from gnielinskiNusselt and must be
        // recomputed if that correlation changes, or a step appears at 3000.
        return kLaminarNusselt + (reynolds - 2300.0) / 700.0 * (at3000 - kLaminarNusselt);
    }
    return gnielinskiNusselt(reynolds, prandtl);
}

// Treats the channels as equal rectangles in parallel that share the coolant flow evenly, and
// derives velocity, heat transfer and friction at one bulk temperature. computeThermalResult calls
// it once per zone.
CoolantChannelState coolantChannelState(const QString& name,
                                        const std::vector<CustomPropellant>* customPropellants,
                                        int channelCount, double fallbackDensityKgM3,
                                        double bulkTemperatureK, double massFlowKgS,
                                        double channelWidthM, double channelDepthM)
{
    CoolantChannelState s;
    // Assigns the property part of the state through its base class. It must come first, since the
    // lines below read density, viscosity, cp and conductivity from s.
    static_cast<CoolantProperties&>(s) =
        coolantPropertiesAt(name, customPropellants, fallbackDensityKgM3, bulkTemperatureK);
    const int channels = std::max(channelCount, 1);
    const double w = channelWidthM;
    const double d = channelDepthM;
    // Four times the area over the wetted perimeter, reduced for a rectangle: 1 mm by 2 mm gives 2
    // × 1 × 2 / 3 = 1.33 mm. Fifty such channels have 1e-4 m² of flow area, so 0.8 kg/s at 800
    // kg/m³ moves at 10 m/s.
    s.hydraulicDiameterM = 2.0 * w * d / std::max(w + d, 1e-9);
    s.flowAreaM2 = w * d * channels;
    s.velocityMS = massFlowKgS / std::max(s.flowAreaM2 * s.densityKgM3, 1e-9);
    s.reynolds = s.densityKgM3 * s.velocityMS * s.hydraulicDiameterM / std::max(s.viscosityPaS, 1e-12);
    s.prandtl = s.viscosityPaS * s.cpJKgK / std::max(s.conductivityWMK, 1e-12);
    s.htcWM2K = s.conductivityWMK * coolantNusselt(s.reynolds, s.prandtl) /
                std::max(s.hydraulicDiameterM, 1e-9);
    if (s.reynolds > 2300.0) {
        // Sieder-Tate viscosity correction with the wall 60 K above the bulk.
        const double wallViscosity =
            coolantPropertiesAt(name, customPropellants, fallbackDensityKgM3, bulkTemperatureK + 60.0)
                .viscosityPaS;
        // Coolant that thins near the hot wall transfers heat better. A viscosity ratio of 2 adds
        // about 10 %, and the cap of 4 limits the gain to 4^0.14, about 21 %. Where the bulk is
        // already at the top of the property range, both look-ups clamp to the same temperature
        // and the ratio is 1.
        s.htcWM2K *= std::pow(std::min(s.viscosityPaS / std::max(wallViscosity, 1e-12), 4.0), 0.14);
    }
    // Very slow or standing flow gets a fixed factor, because 64/Re would divide by zero without
    // flow.
    if (s.reynolds < 1.0)
        s.frictionFactor = 1.0;
    else if (s.reynolds < 2300.0)
        s.frictionFactor = 64.0 / s.reynolds;
    else
        s.frictionFactor = 0.3164 / std::pow(s.reynolds, 0.25);  // Blasius
    return s;
}

namespace {

// The first zone value that no cooled chamber can hold, as the sentence that refuses the thermal
// result; empty when every zone is physical.
QString impossibleZoneSentence(const ThermalZone* const (&zones)[3])
{
    // Zones are tested in flow order and temperatures before flux, so the sentence names the first
    // place where the balance fails and not a later consequence.
    for (const ThermalZone* z : zones) {
        const struct {
            const char* what;
            double kelvin;
        } temperatures[] = {{"coolant inlet", z->coolantInTempK},
                            {"coolant outlet", z->coolantOutTempK},
                            {"hot-gas wall", z->hotWallTempK},
                            {"coolant-side wall", z->coolantWallTempK}};
        for (const auto& t : temperatures)
            if (!(t.kelvin > 0.0))
                return QStringLiteral("Regen cooling not calculated: the %1 zone's %2 temperature comes out at %3 K, "
                                      "at or below absolute zero; check the coolant inlet temperature, the coolant "
                                      "flow and the operating point.")
                    .arg(z->name.toLower(), QLatin1String(t.what), QString::number(t.kelvin, 'g', 6));
        // Can happen even though the inlet was checked against the chamber temperature: coolant
        // heated upstream may be hotter than the adiabatic wall of a later zone, for instance 1600
        // K against 1500 K at the nozzle. Zero flux is accepted.
        if (z->heatFluxWM2 < 0.0)
            return QStringLiteral("Regen cooling not calculated: the %1 zone's heat flux comes out at %2 W/m², from the "
                                  "coolant into the hot gas; check the coolant inlet temperature and the operating "
                                  "point.")
                .arg(z->name.toLower(), QString::number(z->heatFluxWM2, 'g', 6));
    }
    return {};
}

}  // namespace

// Runs a chain of guards, each returning early with a warning, then the gas side, then the three
// zones in coolant order. Callers must look at valid before using numbers, and a valid result may
// still carry a warning.
ThermalResult computeThermalResult(const ProjectData& project, const PerformanceResult& performance,
                                   const GeometryResult& geometry, const FeedSystemResult& feed,
                                   const SolveSummary& summary,
                                   const std::vector<CustomPropellant>* customPropellants)
{
    ThermalResult result;
    // These labels are filled before the first guard, so a disabled or refused result still tells
    // which coolant source and wall material it was for.
    result.regenEnabled = project.regenCoolingEnabled;
    result.coolantSource = project.regenCoolantSource;
    result.wallMaterial = project.wallMaterial;
    result.modelNotes = QStringLiteral(
        "Axially zoned thrust-chamber thermal model using station-aware gas properties where "
        "available, a Bartz-style gas-side coefficient, Dittus-Boelter coolant-side coefficient, 1-D "
        "wall conduction, and Darcy-Weisbach channel pressure drop.");
    if (!project.regenCoolingEnabled) {
        result.warning = QStringLiteral("Regenerative cooling analysis is disabled.");
        return result;
    }

    // Any source text other than "oxidizer" selects the fuel. Name, flow and fallback density must
    // switch together, or one propellant's flow would be combined with the other's properties.
    const bool oxidizerCools =
        project.regenCoolantSource.compare(QLatin1String("oxidizer"), Qt::CaseInsensitive) == 0;
    const QString coolant = oxidizerCools ? project.oxidizer : project.fuel;
    const double coolantFlow =
        oxidizerCools ? performance.oxidizerMassFlowKgS : performance.fuelMassFlowKgS;
    const double fallbackDensity = oxidizerCools ? feed.oxidizerDensityKgM3 : feed.fuelDensityKgM3;

    const CoolantProperties lookup = coolantProperties(coolant, customPropellants, fallbackDensity);
    if (lookup.note == QLatin1String(kUnknownNote)) {
        result.warning = QStringLiteral(
                             "Regen cooling not calculated: \"%1\" is not in the coolant database. "
                             "Add it as a custom propellant with density, viscosity, Cp, and "
                             "thermal conductivity.")
                             .arg(coolant);
        return result;
    }
    if (lookup.note.startsWith(QLatin1String(kIncompleteCustomPrefix))) {
        result.warning = QStringLiteral(
                             "Regen cooling not calculated: custom propellant \"%1\" is missing Cp "
                             "and thermal conductivity, which are required for heat-transfer "
                             "calculations.")
                             .arg(lookup.note.mid(int(qstrlen(kIncompleteCustomPrefix))));
        return result;
    }
    if (lookup.cpJKgK <= 0.0 || lookup.conductivityWMK <= 0.0) {
        result.warning = QStringLiteral(
            "Regen cooling not calculated: coolant Cp or thermal conductivity is unavailable.");
        return result;
    }

    const double dt = geometry.throatDiameterM;
    // The blend radius at the throat is the throat radius in every liquid solve.
    const double rt = geometry.throatBlendRadiusM > 0.0 ? geometry.throatBlendRadiusM : dt / 2.0;
    const double de = geometry.exitDiameterM;
    const double dc = geometry.chamberDiameterM;
    const double lc = geometry.chamberLengthM;
    const double ln = geometry.nozzleLengthM;
    const double pc = project.chamberPressurePa;
    const QString notFinite = QStringLiteral(
        "Regen cooling not calculated: the solved flow, geometry, gas state or cooling inputs hold "
        "a value that is not a finite number.");
    // Must come before the comparisons below, which presume real numbers. A coolant flow of zero
    // passes here and is caught, if at all, by the zone checks.
    if (!allFinite({coolantFlow, dt, rt, de, dc, lc, ln, pc, performance.cstarMS,
                    geometry.expansionRatio, project.coolantInletTempK,
                    summary.chamber.temperatureK, summary.throat.temperatureK,
                    summary.exit.temperatureK})) {
        result.warning = notFinite;
        return result;
    }
    // The coolant enters at an absolute temperature, and only below the combustion temperature does
    // it take heat from the wall: otherwise every zone's flux would run from the coolant into the gas.
    if (!(project.coolantInletTempK > 0.0)) {
        result.warning = QStringLiteral("Regen cooling not calculated: the coolant inlet temperature %1 K is not above "
                                        "absolute zero.")
                             .arg(QString::number(project.coolantInletTempK, 'g', 6));
        return result;
    }
    if (!(project.coolantInletTempK < summary.chamber.temperatureK)) {
        result.warning = QStringLiteral("Regen cooling not calculated: the coolant inlet temperature %1 K is not below "
                                        "the chamber temperature %2 K, and a coolant as hot as the combustion gas "
                                        "cannot cool the chamber.")
                             .arg(QString::number(project.coolantInletTempK, 'g', 6),
                                  QString::number(summary.chamber.temperatureK, 'f', 1));
        return result;
    }
    // Inputs outside any physical range can still overflow on the way: such a result is refused
    // whole rather than shown with undefined numbers.
    const ThermalResult refused = [&] {
        // Built while result still holds only labels, so a refusal after the zone calculation
        // returns none of the numbers computed in between.
        ThermalResult r;
        r.regenEnabled = result.regenEnabled;
        r.coolantSource = result.coolantSource;
        r.wallMaterial = result.wallMaterial;
        r.modelNotes = result.modelNotes;
        r.warning = notFinite;
        return r;
    }();

    // The 10 µm floors keep resistance, channel area and pitch above zero when an input is empty
    // or negative.
    const double wallThickness = std::max(project.hotWallThicknessM, 1e-5);
    const double channelWidth = std::max(project.channelWidthM, 1e-5);
    const double channelDepth = std::max(project.channelDepthM, 1e-5);
    const double landWidth = std::max(project.landWidthM, 1e-5);
    const int channels = project.channelCount < 2 ? 1 : project.channelCount;
    const double wallConductivity =
        namedValue(detail::wallConductivityRows(), project.wallMaterial.trimmed(), 14.0);
    const double wallResistance = wallThickness / wallConductivity;

    const BartzTerms bartz = bartzTerms(summary.chamber, pc, performance.cstarMS, dt);
    // The area term is the throat-to-local area ratio to the power 0.9. A chamber twice as wide as
    // the throat has a ratio of 0.25 and gets 0.287 of the throat's value before the sigma
    // correction; the throat itself uses 1. The nozzle term takes the exit ratio for the whole
    // zone.
    const double chamberArea = std::pow(std::max(std::pow(dt / std::max(dc, 1e-6), 2.0), 1e-9), 0.9);
    const double nozzleArea =
        std::pow(std::max(1.0 / std::max(geometry.expansionRatio, 1.0), 1e-9), 0.9);
    const double hgChamber = bartzCoefficient(bartz, chamberArea, summary.chamber.mach);
    const double hgThroat = bartzCoefficient(bartz, 1.0, summary.throat.mach);
    const double hgNozzle = bartzCoefficient(bartz, nozzleArea, summary.exit.mach);

    double chamberAdiabaticK = adiabaticWallTemperature(summary.chamber);
    if (project.filmCoolingEnabled && project.filmCoolingFuelFraction > 0.0) {
        // Film effectiveness rises quickly and levels off at 0.6: a fuel fraction of 0.027 gives
        // 0.379, and 0.1 already gives 0.585.
        const double eta = 0.6 * (1.0 - std::exp(-std::min(project.filmCoolingFuelFraction, 0.99) / 0.027));
        const double filmK =
            project.filmCoolingInletTempK > 0.0 ? project.filmCoolingInletTempK : project.coolantInletTempK;
        result.filmEffectiveness = eta;
        result.filmAdiabaticWallDropK = eta * (chamberAdiabaticK - filmK);
        // Pulls the driving temperature toward the film's: 3300 K with a 300 K film and an
        // effectiveness of 0.5 becomes 1800 K. The drop has to be stored before this line
        // overwrites the temperature it is based on. Throat and nozzle get no such relief.
        chamberAdiabaticK -= eta * (chamberAdiabaticK - filmK);
    }

    // Fixes everything but the bulk temperature, so the three zones differ in coolant state by
    // that alone.
    const auto channelAt = [&](double bulkK) {
        return coolantChannelState(coolant, customPropellants, channels, fallbackDensity, bulkK,
                                   coolantFlow, channelWidth, channelDepth);
    };
    const CoolantChannelState chamberChannel = channelAt(project.coolantInletTempK);
    result.chamberZone = computeZone("Chamber", lc, kPi * dc * lc, chamberAdiabaticK,
                                     project.coolantInletTempK, hgChamber, wallResistance,
                                     chamberChannel, coolantFlow);
    // With the blend radius equal to the throat radius, a 50 mm throat gives max(6, 12.5) = 12.5
    // mm. The first term takes over only when the radius is below 0.24 throat diameters.
    const double throatLength = std::max(0.12 * dt, 0.5 * rt);
    const CoolantChannelState throatChannel = channelAt(result.chamberZone.coolantOutTempK);
    result.throatZone = computeZone("Throat", throatLength, kPi * dt * throatLength,
                                    adiabaticWallTemperature(summary.throat),
                                    result.chamberZone.coolantOutTempK, hgThroat, wallResistance,
                                    throatChannel, coolantFlow);
    // Slant height of the nozzle taken as a straight cone. Diameters of 50 and 150 mm over 120 mm
    // of length give 130 mm, and π × 0.1 × 0.13 ≈ 0.041 m² of heated area.
    const double frustumSide = std::sqrt(ln * ln + std::pow((de - dt) / 2.0, 2.0));
    const CoolantChannelState nozzleChannel = channelAt(result.throatZone.coolantOutTempK);
    result.nozzleZone = computeZone("Nozzle", ln, kPi * (dt + de) / 2.0 * frustumSide,
                                    adiabaticWallTemperature(summary.exit),
                                    result.throatZone.coolantOutTempK, hgNozzle, wallResistance,
                                    nozzleChannel, coolantFlow);

    const ThermalZone* zones[] = {&result.chamberZone, &result.throatZone, &result.nozzleZone};
    // The coolant passes the zones one after another, so their pressure drops add up just as the
    // heat loads do.
    for (const ThermalZone* z : zones) {
        result.totalHeatLoadW += z->heatLoadW;
        result.heatedAreaM2 += z->heatedAreaM2;
        result.coolantPressureDropPa += z->pressureDropPa;
    }
    result.averageHeatFluxWM2 = result.totalHeatLoadW / std::max(result.heatedAreaM2, 1e-9);
    result.coolantOutletTempK = result.nozzleZone.coolantOutTempK;
    // From here the single-valued fields describe the throat zone; other zones may have hotter
    // walls, which is why the boiling check below looks at all three.
    result.throatHeatFluxWM2 = result.throatZone.heatFluxWM2;
    result.hotGasWallTempK = result.throatZone.hotWallTempK;
    result.coolantSideWallTempK = result.throatZone.coolantWallTempK;
    result.gasSideHtcWM2K = result.throatZone.gasSideHtcWM2K;
    result.coolantSideHtcWM2K = result.throatZone.coolantSideHtcWM2K;
    result.coolantCpJKgK = throatChannel.cpJKgK;
    result.coolantConductivityWMK = throatChannel.conductivityWMK;
    result.coolantPrandtl = throatChannel.prandtl;
    result.coolantVelocityMS = throatChannel.velocityMS;
    result.coolantReynolds = throatChannel.reynolds;
    result.hydraulicDiameterM = throatChannel.hydraulicDiameterM;
    result.coolantMassFlowKgS = coolantFlow;
    result.wallConductivityWMK = wallConductivity;
    result.filmCoolingEnabled = project.filmCoolingEnabled;
    result.filmCoolingFuelFraction = project.filmCoolingFuelFraction;
    // Lists sums and end values that an overflow or NaN in any zone would reach, including the
    // last outlet temperature, which depends on every zone before it.
    if (!allFinite({result.totalHeatLoadW, result.coolantPressureDropPa, result.averageHeatFluxWM2,
                    result.coolantOutletTempK, result.hotGasWallTempK, result.coolantSideWallTempK,
                    result.chamberZone.hotWallTempK, result.nozzleZone.hotWallTempK,
                    result.chamberZone.coolantWallTempK, result.nozzleZone.coolantWallTempK,
                    result.gasSideHtcWM2K, result.coolantSideHtcWM2K, result.coolantReynolds,
                    result.coolantVelocityMS, result.hydraulicDiameterM, result.coolantPrandtl,
                    result.filmAdiabaticWallDropK, chamberChannel.reynolds, nozzleChannel.reynolds}))
        return refused;
    // A zone balance that leaves an absolute temperature at or below 0 K, or heat flowing from the
    // coolant into the hot gas, describes no cooled chamber: such numbers are not a thermal result.
    if (const QString impossible = impossibleZoneSentence(zones); !impossible.isEmpty()) {
        ThermalResult r = refused;
        r.warning = impossible;
        return r;
    }
    result.valid = true;

    const QString coolantName = coolant.trimmed();
    result.coolantSaturationTempK = namedValue(detail::coolantSaturationRows(), coolantName, 550.0);
    // Compares the hottest coolant-side wall with a saturation temperature that depends on the
    // coolant name alone, not on pressure. At 550 K saturation and a 525 K wall the margin is 25
    // K, below the 30 K limit, so the risk flag is set.
    const double peakCoolantWallK = std::max({result.chamberZone.coolantWallTempK,
                                              result.throatZone.coolantWallTempK,
                                              result.nozzleZone.coolantWallTempK});
    result.boilingMarginK = result.coolantSaturationTempK - peakCoolantWallK;
    result.boilingRisk = result.boilingMarginK < 30.0;

    const double lowestReynolds =
        std::min({chamberChannel.reynolds, throatChannel.reynolds, nozzleChannel.reynolds});
    // There is one warning text, so the order of the branches is a ranking: a layout that cannot
    // be built comes before boiling, then low Reynolds number, then temperature rise. A 100 mm
    // chamber with a 1 mm wall offers π × 102 = 320.4 mm, enough for 160 channels at a 2 mm pitch
    // but not for 161.
    if (kPi * (dc + 2.0 * wallThickness) < channels * (channelWidth + landWidth))
        result.warning = QStringLiteral(
            "Specified channel count, width, and land width exceed the available chamber "
            "circumference. Reduce channel pitch demand or increase chamber diameter.");
    else if (result.boilingRisk)
        result.warning = QStringLiteral(
                             "Boiling margin is low: peak coolant-side wall temp = %1 K, estimated "
                             "saturation = %2 K (margin = %3 K). Review channel sizing, coolant mass "
                             "flow, and inlet temperature.")
                             .arg(peakCoolantWallK, 0, 'f', 0)
                             .arg(result.coolantSaturationTempK, 0, 'f', 0)
                             .arg(result.boilingMarginK, 0, 'f', 0);
    else if (lowestReynolds < 4000.0)
        result.warning = QStringLiteral(
            "Coolant-channel Reynolds number is below the fully turbulent range. Coolant-side heat "
            "transfer and pressure-drop estimates are lower-confidence.");
    else if (result.coolantOutletTempK > project.coolantInletTempK + 150.0)
        result.warning = QStringLiteral(
            "Estimated coolant temperature rise is high. Review channel sizing, coolant choice, and "
            "wall thickness before using this geometry for hardware decisions.");

    if (result.filmEffectiveness > 0.0)
        result.modelNotes += QStringLiteral(" Film cooling active: η_film = %1 applied to chamber T_aw.")
                                 .arg(result.filmEffectiveness, 0, 'f', 3);
    // This is the chamber channel's note, so the temperature it quotes is the coolant inlet
    // temperature after clamping, not that of the later zones.
    result.modelNotes += QStringLiteral(" Coolant properties: ") + chamberChannel.note;
    result.modelNotes += QStringLiteral(
        " Axial zoning is resolved as chamber, throat, and nozzle segments with coolant heating "
        "carried forward zone-to-zone. ");
    result.modelNotes += QStringLiteral(
        " Gas-side transport and state properties are pulled from the thermodynamic solver when "
        "available. ");
    result.modelNotes += QStringLiteral(
        " Coolant properties are temperature-adjusted zone-by-zone using the local bulk coolant "
        "temperature. ");
    result.modelNotes += QStringLiteral(
        "Outer jacket thickness is retained as a geometry input for follow-on CAD and structural "
        "work; this thermal model uses hot-wall thickness as the primary conduction path.");
    return result;
}

}  // namespace thlm
