/*
 * Converts between SI values and the units on display, and formats quantities with their unit. The
 * format functions pick a table row by index, while the label and conversion functions look it up
 * by key; both then take the factors of the active system. That system is one process-wide setting
 * read at the time of each call, so text or numbers produced before a switch stay in the old
 * units.
 */
#include "project/units.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <cmath>

namespace thlm {

namespace {

// One quantity as it is shown in each system. A display value v converts to SI as
// v * toSiMultiply / toSiDivide; an SI value s to display as s * fromSiMultiply / fromSiDivide.
// Exact divisions are kept as divisions so that 25.4 mm gives exactly 0.0254 m.
struct UnitConversion {
    double toSiMultiply;
    double toSiDivide;
    double fromSiMultiply;
    double fromSiDivide;
};

struct UnitKind {
    const char* key;
    const char* siUnit;
    const char* usUnit;
    UnitConversion si;
    UnitConversion us;
};

// Used as indexes into kUnitKinds, so both must keep the same order; swapping two rows would print
// pressures as lengths.
enum KindIndex { Pressure, Length, Temperature, Force, MassFlow, Velocity };

// Order matters: kind keys are matched in this order.
constexpr std::array<UnitKind, 6> kUnitKinds{{
    {"pressure", "MPa", "psi", {1.0e6, 1.0, 1.0, 1.0e6}, {6894.757293168, 1.0, 0.00014503773773021683, 1.0}},
    {"length", "mm", "in", {1.0, 1000.0, 1000.0, 1.0}, {0.0254, 1.0, 39.37007874015748, 1.0}},
    {"temperature", "K", "R", {1.0, 1.0, 1.0, 1.0}, {1.0, 1.8, 1.8, 1.0}},
    {"force", "N", "lbf", {1.0, 1.0, 1.0, 1.0}, {4.4482216152605, 1.0, 0.2248089430997105, 1.0}},
    {"mass_flow", "kg/s", "lb/s", {1.0, 1.0, 1.0, 1.0}, {0.45359237, 1.0, 2.2046226218487757, 1.0}},
    {"velocity", "m/s", "ft/s", {1.0, 1.0, 1.0, 1.0}, {0.3048, 1.0, 3.280839895013123, 1.0}},
}};

bool siActive() { return engineeringUnitSystemStorage() == EngineeringUnitSystem::Si; }

const UnitConversion& activeConversion(const UnitKind& kind) { return siActive() ? kind.si : kind.us; }

QString activeUnit(const UnitKind& kind) { return QString::fromLatin1(siActive() ? kind.siUnit : kind.usUnit); }

// The match is exact and case-sensitive, so "Pressure" finds nothing. Callers must handle the
// null.
const UnitKind* findKind(const QString& key)
{
    for (const UnitKind& kind : kUnitKinds) {
        if (key == QLatin1String(kind.key)) return &kind;
    }
    return nullptr;
}

// A pure scale with no offset is enough even for temperature, since kelvin and Rankine both start
// at absolute zero: 300 K * 1.8 = 540 R.
double toDisplay(const UnitKind& kind, double siValue)
{
    const UnitConversion& c = activeConversion(kind);
    return siValue * c.fromSiMultiply / c.fromSiDivide;
}

QString formatKind(KindIndex index, double siValue)
{
    const UnitKind& kind = kUnitKinds[index];
    // For 0.05 m this gives "50.00 mm" in SI and "1.969 in" in US units.
    return significantDigitText(toDisplay(kind, siValue)) + QLatin1Char(' ') + activeUnit(kind);
}

} // namespace

// Aims at four significant digits, with between 0 and 4 decimals: 12.3456 gives "12.35", 123456
// keeps all its integer digits, and 0.00123 is cut to "0.0012".
QString significantDigitText(double v)
{
    if (!std::isfinite(v)) return QStringLiteral("--");
    // Must come before the logarithm, which is minus infinity at zero and could not be cast to
    // int.
    if (v == 0.0) return QStringLiteral("0");
    // Floor rather than truncation matters below 1: 0.5 has log10 of about -0.3, which floors to
    // -1 and gives "0.5000".
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(v))));
    const int decimals = std::clamp(3 - exponent, 0, 4);
    return QString::number(v, 'f', decimals);
}

// Returns a reference, so callers can set the system through it as well as read it. The local
// static is initialized on first use, with US customary as the start value.
EngineeringUnitSystem& engineeringUnitSystemStorage()
{
    static EngineeringUnitSystem system = EngineeringUnitSystem::UsCustomary;
    return system;
}

EngineeringUnitSystem unitSystemFromKey(const QString& key)
{
    // Accepts " SI " as well as "si"; an empty or unknown key selects US customary.
    return key.trimmed().compare(QLatin1String("si"), Qt::CaseInsensitive) == 0 ? EngineeringUnitSystem::Si
                                                                                : EngineeringUnitSystem::UsCustomary;
}

QString unitSystemKey(EngineeringUnitSystem system)
{
    return system == EngineeringUnitSystem::Si ? QStringLiteral("si") : QStringLiteral("us_customary");
}

QString formatLengthWithUnits(double lengthM) { return formatKind(Length, lengthM); }
QString formatPressure(double pressurePa) { return formatKind(Pressure, pressurePa); }
QString formatForce(double forceN) { return formatKind(Force, forceN); }
QString formatMassFlow(double massFlowKgS) { return formatKind(MassFlow, massFlowKgS); }
QString formatVelocity(double velocityMS) { return formatKind(Velocity, velocityMS); }

// Skips significantDigitText to keep one decimal at any size: 3000 K reads "5400.0 R", not "5400".
QString formatTemperature(double temperatureK)
{
    const UnitKind& kind = kUnitKinds[Temperature];
    return QString::number(toDisplay(kind, temperatureK), 'f', 1) + QLatin1Char(' ') + activeUnit(kind);
}

QString unitLabelFor(const QString& baseLabel, const QString& kind)
{
    const UnitKind* found = findKind(kind);
    // An unknown kind leaves the label bare; a known one turns "Diameter" into "Diameter (in)" or
    // "Diameter (mm)".
    if (!found) return baseLabel;
    return QStringLiteral("%1 (%2)").arg(baseLabel, activeUnit(*found));
}

// Reads the value in the active system's unit, so 100 psi becomes about 689476 Pa. An unknown kind
// passes through unchanged.
double toSiValue(const QString& kind, double displayValue)
{
    const UnitKind* found = findKind(kind);
    if (!found) return displayValue;
    const UnitConversion& c = activeConversion(*found);
    return displayValue * c.toSiMultiply / c.toSiDivide;
}

// Undoes toSiValue as long as the system has not been switched in between; the US factors are
// rounded reciprocals, so the last digits may differ.
double fromSiValue(const QString& kind, double siValue)
{
    const UnitKind* found = findKind(kind);
    return found ? toDisplay(*found, siValue) : siValue;
}

bool isUnitKind(const QString& kind) { return findKind(kind) != nullptr; }

// Local time without a date, so stamps from different days cannot be put in order.
QString clockStamp() { return QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")); }

} // namespace thlm
