/*
 * Resolves a propellant name to density, viscosity and source texts, and computes orifice mass
 * flow from them. Lookup tries gas rows, then built-in liquids, then the caller's custom list, and
 * ends in a marked placeholder. The first match wins, so a custom entry cannot override a built-in
 * name. The text and density helpers both go through that one lookup. Orifice flow uses a
 * compressible law for gas names and the incompressible law for the rest, and only the latter
 * reads the looked-up density.
 */
#include "engine/propellant_reference.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

constexpr double kUniversalGasConstant = 8.31446261815324;  // J/(mol·K)
constexpr double kReferenceTemperatureK = 293.15;

double clampedGasTemperature(double temperatureK)
{
    // NaN fails both comparisons and takes the reference temperature too.
    if (temperatureK >= 80.0 && temperatureK <= 3000.0)
        return temperatureK;
    return kReferenceTemperatureK;
}

// Exact-name and lower-case indexes into the built-in liquid rows, built once.
struct LiquidIndex {
    // Values are positions in the row table. If a name occurs twice, insert overwrites and the
    // last row wins, unlike in the lower-case index.
    QHash<QString, int> exact;
    QHash<QString, int> lowerCase;  // the first row of each lower-cased name
};

const LiquidIndex& liquidIndex()
{
    // Initialization of a function-local static runs once on the first call, even with several
    // threads, and the index is only read afterwards.
    static const LiquidIndex index = [] {
        LiquidIndex built;
        const auto& rows = detail::propellantReferenceRows();
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const QString name = QString::fromUtf8(rows[i].name);
            built.exact.insert(name, i);
            const QString lower = name.toLower();
            if (!built.lowerCase.contains(lower))
                built.lowerCase.insert(lower, i);
        }
        return built;
    }();
    return index;
}

PropellantReferenceProperties fromRow(const detail::PropellantReferenceRow& row)
{
    PropellantReferenceProperties out;
    out.densityKgM3 = row.densityKgM3;
    out.viscosityPaS = row.viscosityPaS;
    out.densitySource = QString::fromUtf8(row.densitySource);
    out.viscositySource = QString::fromUtf8(row.viscositySource);
    out.found = true;
    return out;
}

}  // namespace

PropellantReferenceProperties referencePropellantProperties(
    const QString& name, const std::vector<CustomPropellant>* customPropellants, double pressurePa,
    double temperatureK)
{
    const QString trimmed = name.trimmed();
    const double temperature = clampedGasTemperature(temperatureK);

    // Gas rows need an exact match including case. Their density is worked out per call because it
    // depends on pressure and temperature, unlike the stored liquid values.
    for (const auto& gas : detail::gasPropellantRows()) {
        if (trimmed != QLatin1String(gas.name))
            continue;
        PropellantReferenceProperties out;
        // A pressure that is not a finite positive number gives no gas at all rather than a
        // negative or undefined density.
        const double p = std::isfinite(pressurePa) ? std::max(pressurePa, 0.0) : 0.0;
        // Ideal gas law: 0.032 kg/mol at 1 MPa and 293.15 K gives about 13.1 kg/m³. Zero pressure
        // gives zero density with found still true, so found does not promise a positive density.
        out.densityKgM3 = p * gas.molarMassKgMol / (kUniversalGasConstant * temperature);
        out.viscosityPaS = gas.viscosityPaS;
        // The text receives the temperature actually used, after any replacement by the reference
        // value.
        out.densitySource = QString::fromUtf8(gas.densitySource).arg(temperature, 0, 'f', 0);
        out.viscositySource = QString::fromUtf8(gas.viscositySource);
        out.found = true;
        return out;
    }

    const LiquidIndex& index = liquidIndex();
    const auto& rows = detail::propellantReferenceRows();
    // The exact spelling is tried first, so rows whose names differ only in case stay reachable.
    if (const auto hit = index.exact.constFind(trimmed); hit != index.exact.cend())
        return fromRow(rows[*hit]);
    if (const auto hit = index.lowerCase.constFind(trimmed.toLower()); hit != index.lowerCase.cend())
        return fromRow(rows[*hit]);

    if (customPropellants) {
        for (const CustomPropellant& custom : *customPropellants) {
            // Custom names are compared with case, and the first matching entry is used. Pressure
            // and temperature do not affect its values.
            if (custom.name != trimmed)
                continue;
            PropellantReferenceProperties out;
            out.densityKgM3 = custom.densityKgM3;
            out.viscosityPaS = custom.viscosityPaS;
            out.densitySource = QStringLiteral("Custom library — %1").arg(custom.reference);
            out.viscositySource = out.densitySource;
            out.found = true;
            return out;
        }
    }

    // The numbers are nonzero but belong to no identified fluid, so callers must test found before
    // using them.
    PropellantReferenceProperties unknown;
    unknown.densityKgM3 = 789.0;
    unknown.viscosityPaS = 0.0012;
    unknown.densitySource = QStringLiteral(
        "UNKNOWN PROPELLANT — name not in built-in database. Reference properties are not usable "
        "for this fluid.");
    unknown.viscositySource = QStringLiteral(
        "UNKNOWN PROPELLANT viscosity — reference value is not usable for this fluid.");
    unknown.found = false;
    return unknown;
}

QString propellantReference(const QString& name, double pressurePa,
                            const std::vector<CustomPropellant>* customPropellants)
{
    // For a gas, the source text therefore quotes the reference temperature, whatever the engine
    // uses.
    return referencePropellantProperties(name, customPropellants, pressurePa,
                                         kReferenceTemperatureK)
        .densitySource;
}

double propellantDensityKgM3(const QString& name, double pressurePa,
                             const std::vector<CustomPropellant>* customPropellants,
                             double temperatureK)
{
    const PropellantReferenceProperties properties =
        referencePropellantProperties(name, customPropellants, pressurePa, temperatureK);
    // Zero replaces the placeholder density, so a caller with only this number can still recognize
    // an unknown name.
    return properties.found ? properties.densityKgM3 : 0.0;
}

bool isGasPropellant(const QString& name)
{
    // This name test alone selects the flow law in orificeMassFlow, so a new gas must be added
    // here as well as to the tables.
    const QString upper = name.trimmed().toUpper();
    return upper == QLatin1String("GOX") || upper == QLatin1String("GO2") ||
           upper == QLatin1String("GCH4") || upper == QLatin1String("GH2") ||
           upper == QLatin1String("H2");
}

GasProperties idealGasProperties(const QString& name)
{
    const QString upper = name.trimmed().toUpper();
    for (const auto& row : detail::gasConstantsRows()) {
        if (upper == QLatin1String(row.upperName))
            return row.properties;
    }
    // An unlisted name gets default-constructed properties, so orificeMassFlow checks gamma and
    // the gas constant before dividing by them.
    return GasProperties{};
}

OrificeFlow orificeMassFlow(const QString& name, const PropellantReferenceProperties& reference,
                            double cd, double areaM2, double upstreamPa, double downstreamPa,
                            double temperatureK)
{
    OrificeFlow out;
    if (!std::isfinite(cd) || !std::isfinite(areaM2) || !std::isfinite(upstreamPa) ||
        !std::isfinite(downstreamPa))
        return out;

    if (isGasPropellant(name)) {
        const GasProperties gas = idealGasProperties(name);
        const double gamma = gas.gamma;
        const double r = gas.gasConstantJKgK;
        if (r <= 0.0 || cd <= 0.0 || areaM2 <= 0.0 || upstreamPa <= 0.0)
            return out;
        const double t = clampedGasTemperature(temperatureK);
        // No pressure drop means no flow; reverse flow is not modelled and leaves the result as
        // constructed.
        if (t <= 0.0 || gamma <= 1.0 || downstreamPa / upstreamPa >= 1.0)
            return out;
        const double pr = std::max(downstreamPa / upstreamPa, 0.0);
        const double critical = std::pow(2.0 / (gamma + 1.0), gamma / (gamma - 1.0));
        // At or below the critical ratio the flow is choked and depends on upstream pressure only.
        // For gamma = 1.4 the limit is about 0.528, so 2 MPa into 1 MPa is choked, while 1.5 MPa
        // into 1 MPa takes the other branch. Both formulas agree at the limit, so the flow does
        // not jump.
        if (pr <= critical) {
            out.massFlowKgS = cd * areaM2 * upstreamPa * std::sqrt(gamma / (r * t)) *
                              std::pow(2.0 / (gamma + 1.0), (gamma + 1.0) / (2.0 * (gamma - 1.0)));
        } else {
            const double bracket = (2.0 * gamma / ((gamma - 1.0) * r * t)) *
                                   (std::pow(pr, 2.0 / gamma) - std::pow(pr, (gamma + 1.0) / gamma));
            // The floor stops rounding near equal pressures from putting a negative number under
            // the root.
            out.massFlowKgS = cd * areaM2 * upstreamPa * std::sqrt(std::max(0.0, bracket));
        }
        out.effectiveAreaM2 = cd * areaM2;
        return out;
    }

    const double density = std::isfinite(reference.densityKgM3) ? reference.densityKgM3 : 0.0;
    // With cd 0.7, 1e-4 m², 1000 kg/m³ and a 2 MPa drop this gives about 4.43 kg/s. A reversed
    // pressure drop gives zero. The effective area is filled in only for gases.
    out.massFlowKgS =
        cd * areaM2 * std::sqrt(std::max(0.0, 2.0 * density * (upstreamPa - downstreamPa)));
    return out;
}

}  // namespace thlm
