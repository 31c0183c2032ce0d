#include "pages/flight/parachute_sizing.h"

#include "ui/page_building.h"
#include "motors/files/motor_file_burn.h"
#include "flight/pictures/flight_value_texts.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"
#include "vehicle/atmosphere.h"

#include <cmath>
#include <limits>
#include <vector>

namespace thlm {

namespace {

// The propellant a curve burns: its first value less its last, or NaN for an empty curve.
double burntKg(const std::vector<double>& propellantMassKg)
{
    if (propellantMassKg.empty())
        return std::numeric_limits<double>::quiet_NaN();
    return propellantMassKg.front() - propellantMassKg.back();
}

}  // namespace

ParachuteLoad parachuteLoad(const ProjectData& solved, const EngineSolveResult& result)
{
    ParachuteLoad load;
    const FlightResult& flight = result.flight;
    if (!flight.solved || !(flight.liftoff_mass_kg > 0.0))
        return load;
    double mass = std::numeric_limits<double>::quiet_NaN();
    if (solved.flight.stage2.enabled && flight.staged && flight.sustainer_mass_kg > 0.0) {
        // The sustainer's main carries the sustainer alone, after its own motor has burnt.
        mass = flight.sustainer_mass_kg - burntKg(motorFileBurn(solved.flight.stage2.motor).curve.propellantMassKg);
        load.sustainer = true;
    } else if (solved.flight.motorSource == FlightMotorSource::File) {
        mass = flight.liftoff_mass_kg - burntKg(motorFileBurn(solved.flight.motorFile).curve.propellantMassKg);
    } else {
        mass = flight.liftoff_mass_kg - burntKg(result.burn.curve.propellantMassKg);
    }
    if (!(std::isfinite(mass) && mass > 0.0))
        return ParachuteLoad{};
    load.known = true;
    load.massKg = mass;
    return load;
}

double parachuteDiameterM(double massKg, double altitudeM, double dragCoefficient, double descentRateMS)
{
    if (!(massKg > 0.0) || !(dragCoefficient > 0.0) || !(descentRateMS > 0.0))
        return std::numeric_limits<double>::quiet_NaN();
    const double g = gravityAt(altitudeM);
    const double rho = standardAtmosphere(altitudeM).densityKgM3;
    return std::sqrt(8.0 * massKg * g / (3.141592653589793 * rho * dragCoefficient * descentRateMS * descentRateMS));
}

QString parachuteDiameterFieldText(double diameterM)
{
    const bool si = engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;
    return QString::number(si ? diameterM : diameterM * 3.280839895013123, 'g', 4);
}

QString parachuteSizingNote(double diameterM, double descentRateMS, const ParachuteLoad& load)
{
    const QString basis = load.sustainer ? QStringLiteral("the sustainer's mass after its own burn")
                                         : QStringLiteral("mass after the burn");
    return QStringLiteral("Parachute %1 for %2 with %3 under it (%4; body drag not counted).")
        .arg(heightText(diameterM), formatVelocity(descentRateMS), massText(load.massKg), basis);
}

}  // namespace thlm
