#pragma once

// Sizing the main canopy for a descent rate: the mass it carries after the burn (for two stages
// the sustainer's, after its own burn, since the booster comes down on its own canopies) and the
// diameter whose drag at the launch site's air density carries that weight.

#include <QString>

namespace thlm {

struct EngineSolveResult;
struct ProjectData;

struct ParachuteLoad {
    bool known = false;
    double massKg = 0.0;
    bool sustainer = false;  // the sustainer's mass after its burn, not the stack's
};

// From the project as last solved and its result; unknown without a solved flight with a lift-off
// mass above 0 and a propellant-mass curve.
ParachuteLoad parachuteLoad(const ProjectData& solved, const EngineSolveResult& result);

// d = √(8 m g / (π ρ C_D v²)) at the altitude's gravity and standard density; the body's drag is
// not counted. Not-a-number unless the mass, drag coefficient and descent rate are above 0.
double parachuteDiameterM(double massKg, double altitudeM, double dragCoefficient, double descentRateMS);

// The shown diameter: four significant digits of metres or feet.
QString parachuteDiameterFieldText(double diameterM);

// "Parachute <d> for <v> with <m> under it (...; body drag not counted)."
QString parachuteSizingNote(double diameterM, double descentRateMS, const ParachuteLoad& load);

}  // namespace thlm
