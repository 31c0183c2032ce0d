#pragma once

#include <QList>
#include <QString>

namespace thlm {

// The unit system in which values are shown and typed. Values inside the program are always SI.
enum class EngineeringUnitSystem : int {
    UsCustomary = 0,
    Si = 1,
};

// The one process-wide unit system; US customary at process start. Written on the GUI thread
// only; every formatter reads it at the moment of the call.
EngineeringUnitSystem& engineeringUnitSystemStorage();

// "si" in any letter case, surrounding white space allowed, gives SI; anything else US customary.
EngineeringUnitSystem unitSystemFromKey(const QString& key);
// "si" for SI and "us_customary" for any other value.
QString unitSystemKey(EngineeringUnitSystem system);

// The number rule of the display texts below: "--" when not finite, "0" for zero, else fixed-point
// with four significant digits and at most four decimals (whole numbers from 10,000).
QString significantDigitText(double value);

// Display texts in the current unit system: four significant digits up to 10,000, whole numbers
// above, at most four decimals below 0.1; "--" for a value that is not finite.
QString formatLengthWithUnits(double lengthM);
QString formatPressure(double pressurePa);
QString formatForce(double forceN);
QString formatMassFlow(double massFlowKgS);
QString formatVelocity(double velocityMS);
// One decimal, "K" or "R" (Rankine, 1.8 times kelvin).
QString formatTemperature(double temperatureK);

// "%1 (%2)" with the display unit of the kind key ("pressure", "length", "temperature", "force",
// "mass_flow", "velocity"); any other kind returns the base label unchanged.
QString unitLabelFor(const QString& baseLabel, const QString& kind);
// A typed display value of the kind key converted to SI; other kinds come back unchanged.
double toSiValue(const QString& kind, double displayValue);
// An SI value of the kind key as shown in the current system; other kinds come back unchanged.
double fromSiValue(const QString& kind, double siValue);
// Whether the key names one of the six quantity kinds (compared case-sensitively).
bool isUnitKind(const QString& kind);

// The local time now as "HH:mm:ss", the stamp that ends status messages.
QString clockStamp();

} // namespace thlm
