/*
 * Words an apogee in the current units and answers whether a project has a thrust curve or a
 * vehicle, passing the flight itself on to the solver. The unit system is read on each call, so a
 * text made earlier does not follow a later change.
 */
#include "app/window/flight_texts.h"

#include "flight/flight_solve.h"
#include "project/flight_inputs.h"
#include "project/motor_file_data.h"
#include "project/units.h"

namespace thlm {

namespace {

constexpr double kFeetPerMetre = 3.280839895013123;

bool si() { return engineeringUnitSystemStorage() == EngineeringUnitSystem::Si; }

} // namespace

bool motorFileHasCurve(const MotorFileData& file) { return !file.timeS.empty(); }

bool flightDefinesVehicle(const FlightInputs& f)
{
    const VehicleInputs& v = f.vehicle;
    // One value other than zero is enough, and NaN also counts as set because it compares unequal
    // to zero.
    return f.vehicleMassKg != 0.0 || f.bodyDiameterM != 0.0 || f.dragCoefficient != 0.0 || v.bodyDiameterM != 0.0 ||
           v.nose.lengthM != 0.0 || !v.body.isEmpty() || !v.fins.isEmpty() || !v.masses.isEmpty();
}

QString apogeeText(double apogeeM)
{
    // The apogee comes in metres: 100 gives "100.0 m" or "328.1 ft".
    return si() ? QString::number(apogeeM, 'f', 1) + QStringLiteral(" m")
                : QString::number(apogeeM * kFeetPerMetre, 'f', 1) + QStringLiteral(" ft");
}

QString apogeeCardText(double apogeeM)
{
    return si() ? QString::number(apogeeM, 'f', 0) + QStringLiteral(" m")
                : QString::number(apogeeM * kFeetPerMetre, 'f', 0) + QStringLiteral(" ft");
}

void flyProject(const ProjectData& project, EngineSolveResult& result) { solveFlight(project, result); }

} // namespace thlm
