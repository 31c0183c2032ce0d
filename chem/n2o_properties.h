#pragma once

// Nitrous oxide as a liquid propellant: saturation states from a table generated from the Lemmon and
// Span (2006) short Helmholtz equation of state, the compressed liquid from the equation itself, a
// rigid self-pressurising tank, and the injector mass flux by the Dyer two-phase model capped by the
// critical (choked) flux.
//
// Enthalpy and entropy share one reference state everywhere in this namespace, so differences
// between the table, the ideal gas and the compressed liquid are meaningful. Every function is pure
// and safe to call from any thread. Fluxes are per unit flow area (multiply by the discharge
// coefficient and the orifice area).

#include <QString>

namespace thlm::n2o {

struct Saturation {
    double temperatureK = 0.0;
    double pressurePa = 0.0;
    double liquidDensityKgM3 = 0.0;
    double vapourDensityKgM3 = 0.0;
    double liquidEnthalpyJKg = 0.0;
    double vapourEnthalpyJKg = 0.0;
    double liquidEntropyJKgK = 0.0;
    double vapourEntropyJKgK = 0.0;
};

// Total contents of a tank.
struct TankState {
    double massKg = 0.0;
    double internalEnergyJ = 0.0;
};

struct TankEquilibrium {
    bool ok = false;
    Saturation saturation;
    double vapourQuality = 0.0;         // vapour mass over total mass
    double liquidMassKg = 0.0;
    double liquidVolumeFraction = 0.0;  // liquid volume over tank volume
};

struct InjectorCritical {
    double fluxKgM2S = 0.0;   // largest homogeneous-equilibrium flux
    double pressurePa = 0.0;  // downstream pressure at which it is reached
};

struct InjectorFlux {
    double fluxKgM2S = 0.0;                // the Dyer model's flux
    double incompressibleFluxKgM2S = 0.0;  // sqrt(2 rho_l dp)
    double equilibriumFluxKgM2S = 0.0;     // homogeneous equilibrium, or the critical flux when choked
    double criticalPressurePa = 0.0;
    bool choked = false;
};

struct CompressedLiquid {
    bool ok = false;
    double pressurePa = 0.0;     // input, kept when not ok
    double temperatureK = 0.0;   // input, kept when not ok
    double densityKgM3 = 0.0;
    double enthalpyJKg = 0.0;
    double entropyJKgK = 0.0;
};

// Ends of the saturation table.
inline constexpr double kMinTemperatureK = 183.0;
inline constexpr double kMaxTemperatureK = 307.0;
inline constexpr double kMinPressurePa = 91522.04;
inline constexpr double kMaxPressurePa = 6857350.0;

// Saturation state at T; false with `out` untouched unless 183 K <= T <= 307 K.
bool saturationAt(double temperatureK, Saturation& out);

// Saturation temperature at a vapour pressure; false with the output untouched unless the pressure
// lies within the table's end pressures.
bool saturationTemperatureAt(double pressurePa, double& temperatureK);

// Ideal-gas enthalpy, J/kg; not a number unless T is a finite temperature above 0.
double idealGasEnthalpyJKg(double temperatureK);

// Saturated-liquid enthalpy at T minus the ideal-gas enthalpy at 298.15 K, J/kg: how far a liquid
// feed at T lies below the gaseous nitrous oxide of the propellant data. Not a number (unavailable)
// outside the saturation table.
double nitrousOxideFeedOffsetJKg(double temperatureK);

// The property basis, for result texts.
QString source();

// Contents of a tank of volume V loaded at T with a liquid volume fraction in [0, 1]; false with
// `out` untouched on any refused input.
bool tankLoaded(double volumeM3, double temperatureK, double liquidFillFraction, TankState& out);

// The liquid-vapour equilibrium of given contents in a rigid tank; not ok when the contents lie
// outside the table or would fill the tank with liquid.
TankEquilibrium tankEquilibrium(double volumeM3, const TankState& contents);

// Critical flux and pressure of a saturated feed, liquid (true) or vapour (false).
InjectorCritical injectorCritical(const Saturation& upstream, bool liquid);

InjectorFlux injectorFlux(const Saturation& upstream, bool liquid, const InjectorCritical& critical,
                          double downstreamPa);
InjectorFlux injectorFlux(const Saturation& upstream, bool liquid, double downstreamPa);

// Subcooled liquid at (p, T) from the equation of state; not ok below the vapour pressure or outside
// the table's temperatures.
CompressedLiquid compressedLiquidAt(double pressurePa, double temperatureK);

InjectorCritical injectorCriticalPressurized(const CompressedLiquid& liquid);
InjectorFlux injectorFluxPressurized(const CompressedLiquid& liquid, const InjectorCritical& critical,
                                     double downstreamPa);

}  // namespace thlm::n2o
