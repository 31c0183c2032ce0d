#pragma once

// Real-gas properties of gaseous oxygen from the Schmidt and Wagner (1985) Helmholtz equation of
// state, and the isentropic flow from a regulated supply at rest through a choked orifice.
//
// Enthalpy and entropy are measured from the equation's own reference (ideal-gas enthalpy 0 at 0 K).
// Functions are pure; an Orifice is immutable once built and may be shared between threads. Fluxes
// are per unit flow area (multiply by the discharge coefficient and the orifice area).

#include <QString>

namespace thlm::oxygen {

struct State {
    double densityKgM3 = 0.0;
    double temperatureK = 0.0;
    double pressurePa = 0.0;
    double enthalpyJKg = 0.0;
    double entropyJKgK = 0.0;
    double cvJKgK = 0.0;
    double cpJKgK = 0.0;
    double soundSpeedMS = 0.0;
};

// Every property at (rho, T), straight from the equation of state; not-a-number fields unless both
// are finite and above 0.
State stateAt(double densityKgM3, double temperatureK);

// The gas-phase state at (p, T); false with `out` untouched when no gas root lies within a factor 2
// of the ideal-gas density (a liquid-like state) or the inputs are not finite and above 0.
bool gasAt(double pressurePa, double temperatureK, State& out);

// Ideal-gas enthalpy, J/kg; not a number unless T is finite and above 0.
double idealGasEnthalpyJKg(double temperatureK);

// Supply range the orifice accepts.
inline constexpr double kOrificeMinSupplyK = 230.0;
inline constexpr double kOrificeMaxSupplyK = 350.0;
inline constexpr double kOrificeMaxSupplyPa = 20.0e6;

class Orifice {
public:
    // Solves the orifice for a supply at rest; a refusal is told in `ok` and `error`.
    Orifice(double supplyPressurePa, double supplyTemperatureK);

    // Mass flux into a chamber at p_c: the choked flux up to the critical pressure, falling to 0 at
    // the supply pressure; 0 for an orifice that is not ok or a chamber pressure that is not a number.
    double flux(double chamberPressurePa) const;

    // Isentropic flux at a downstream pressure without the choking limit; 0 at or above the supply
    // pressure, not a number when the isentrope cannot be solved.
    double fluxAt(double pressurePa) const;

    // The state on the supply's isentrope at a pressure; false when it leaves the gas region.
    bool isentropeAt(double pressurePa, State& out) const;

    State supply;                     // stagnation state
    bool ok = false;
    QString error;                    // empty when ok
    double chokedFluxKgM2S = 0.0;
    double criticalPressurePa = 0.0;  // downstream pressure at which the flow becomes sonic

private:
    double stagnationPressurePa_ = 0.0;  // as given, so `flux` is exactly 0 at the supply pressure
};

}  // namespace thlm::oxygen
