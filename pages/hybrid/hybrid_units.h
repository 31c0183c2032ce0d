#pragma once

// The display units the hybrid pages add to the shared unit kinds: temperatures in °C or °F (the
// shared "temperature" kind shows K or R) and volumes in L or in³. Values inside the program stay
// SI (K and m³); the process-wide unit system picks the display unit at the moment of the call.

#include <QString>

namespace thlm {

// K to °C in SI, to °F in US customary units, and back.
double hybridTemperatureDisplay(double kelvin);
double hybridTemperatureFromDisplay(double shown);
// "°C" or "°F".
QString hybridTemperatureUnit();

// m³ to L in SI, to in³ in US customary units, and back.
double hybridVolumeDisplay(double cubicMetres);
double hybridVolumeFromDisplay(double shown);
// "L" or "in³".
QString hybridVolumeUnit();

// kg/s from the shown oxidizer mass flow (kg/s or lb/s) and kg from the shown mass (kg or lb).
double hybridMassFlowFromDisplay(double shown);
double hybridMassFromDisplay(double shown);
double hybridMassDisplay(double kg);
// "kg" or "lb".
QString hybridMassUnit();

// The injector orifice count a typed number stands for: the number when it is a whole number from
// 0 to 1,000,000, else 0 ("not given"; the sizing proposes one, the model reports it).
int hybridOrificeCount(double typed);

} // namespace thlm
