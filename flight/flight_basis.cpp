/*
 * Composes the prose that tells the reader how a flight was computed. flightBasisText chooses
 * between a built vehicle and a quick point-mass flight by whether the context holds a build,
 * collects phrases for the model, rail, wind, CFD table, drag and recovery from the helpers, and
 * sets them into one template. For a motor read from a file it then exchanges the thrust and mass
 * sentences. The phrases are fragments whose leading and closing punctuation must fit the text
 * around them.
 */
#include "flight/flight_basis.h"

#include <QStringList>

#include <cmath>

namespace thlm {

namespace {

// Six significant digits without trailing zeros; large or very small values switch to an exponent,
// so 1234567 reads 1.23457e+06.
QString g6(double value) { return QString::number(value, 'g', 6); }

// True only when nothing can push the point mass sideways: rail upright, no surface wind and no
// moving layer aloft. Calm air at the surface under a 5 m/s layer already needs the
// three-dimensional wording.
bool stillVerticalQuickFlight(const FlightInputs& in)
{
    if (in.windSpeedMS != 0.0 || in.launchAngleDeg != 0.0)
        return false;
    for (const WindAloftLayer& layer : in.windAloft) {
        if (layer.speedMS != 0.0)
            return false;
    }
    return true;
}

QString railPhrase(const FlightInputs& in)
{
    return QStringLiteral("from a rail %1° from the vertical leaning toward %2°")
        .arg(g6(in.launchAngleDeg), g6(in.launchAzimuthDeg));
}

QString windPhrase(const FlightInputs& in)
{
    if (in.windAloft.isEmpty())
        return QStringLiteral("in a wind of %1 m/s from %2°, the same at every altitude")
            .arg(g6(in.windSpeedMS), g6(in.windDirectionDeg));
    QStringList layers;
    for (const WindAloftLayer& layer : in.windAloft) {
        // A layer without a finite direction is described with the surface wind's.
        const double bearing = std::isfinite(layer.directionDeg) ? layer.directionDeg : in.windDirectionDeg;
        layers << QStringLiteral("%1 m/s from %2° at %3 m").arg(g6(layer.speedMS), g6(bearing), g6(layer.altitudeM));
    }
    return QStringLiteral("in a wind of %1 m/s from %2° at the surface and %3 above the site, its east and north "
                          "components linear between them and the highest held above it")
        .arg(g6(in.windSpeedMS), g6(in.windDirectionDeg), layers.join(QStringLiteral(", ")));
}

// Damping counts as present only when both coefficients have one value for each Mach number; a
// table with just one of them is described without damping.
bool tableHasDamping(const VehicleAeroTable& table)
{
    return !table.isEmpty() && table.cmq.size() == table.mach.size() && table.cnq.size() == table.mach.size();
}

// Returns a parenthesis that is placed inside a sentence of modelSentence, or nothing for an empty
// table, so that sentence reads whole either way. The optional parts each open with a semicolon
// and end up before the closing bracket.
QString cfdPhrase(const VehicleAeroTable& table)
{
    if (table.isEmpty())
        return {};
    QString parts;
    if (table.viscous)
        parts += QStringLiteral("; between its lowest and highest Mach numbers the pressure drag of the body and fins "
                                "too, its axial pressure at the angle of attack flown, the friction staying the "
                                "build-up's at the Reynolds number flown");
    if (tableHasDamping(table))
        parts += QStringLiteral("; and its pitch damping, in place of eqs. 3.58 to 3.60: the moment "
                                "q·A·d·C_mq·(ω·d/2V) and the normal force q·A·C_Nq·(ω·d/2V), C_mq and C_Nq moved to "
                                "the centre of gravity");
    // The markers are numbered by argument, not by their place in the text. A table from Mach 0.3
    // to 2 and up to 10° reads "up to Mach 2 and 10°" and "below Mach 0.3". The front and back
    // values are its limits only if both axes ascend.
    return QStringLiteral(" (up to Mach %2 and %3° of angle of attack, the normal force and its centre of pressure from "
                          "the 3-D CFD table instead, below Mach %1 its values there: %4%5)")
        .arg(g6(table.mach.front()), g6(table.mach.back()), g6(table.alphaDeg.back()), table.source, parts);
}

// Describes one of three models: rigid body for a built vehicle, vertical point mass for a quick
// flight in still air from an upright rail, otherwise a point mass in three dimensions. Each
// result ends without a full stop, because the template continues it with ", integrated by".
QString modelSentence(const AfterFlightContext& c)
{
    const FlightInputs& in = c.project->flight;
    if (c.build) {
        const QString sentence =
            QStringLiteral("Flight of a rigid body in three dimensions (x east, y north, z up) %1 %2. On the rail the "
                           "vehicle moves along it; off the rail its axis turns about its centre of gravity in pitch "
                           "and yaw (not in roll): thrust along its axis, drag along its velocity relative to the air, "
                           "and across its axis the normal force of the Barrowman relations at the Mach number flown, "
                           "at the centre of pressure, with the lift of the body at angle of attack (S. Niskanen, "
                           "2013, eq. 3.26), in the plane of the axis and the air met")
                .arg(railPhrase(in), windPhrase(in));
        // The CFD parenthesis goes in before the full stop that opens the next literal, so it
        // still belongs to the sentence on the normal force.
        return sentence + cfdPhrase(c.build->geometry.aeroTable) +
               QStringLiteral(". The moment about the centre of gravity, less the pitch damping (eqs. 3.58 to 3.60 of "
                              "the same document, or within its range the 3-D CFD table's where it has one), acts on "
                              "the vehicle's transverse moment of inertia at that instant (each part's own, from its "
                              "shape, plus its mass times its distance squared; the propellant as the burn has left "
                              "it). Under the parachute it is a point mass");
    }
    if (stillVerticalQuickFlight(in))
        return QStringLiteral("Vertical flight of a point mass: m·dv/dt = thrust − drag − m·g");
    return QStringLiteral("Flight of a point mass in three dimensions (x east, y north, z up) %1 %2. On the rail the "
                          "vehicle moves along it; off the rail it is taken to point into the air it meets, so thrust "
                          "and drag act along its velocity relative to the air")
        .arg(railPhrase(in), windPhrase(in));
}

// Continues the drag sentence, hence the leading semicolon and "its own", meaning its own drag.
// Empty when there is no canopy.
QString recoveryPhrase(const FlightInputs& in)
{
    const double drogue = in.drogueDiameterM;
    const double main = in.parachuteDiameterM;
    const double deploy = in.mainDeployAltitudeM;
    // Written as a negated comparison so that a NaN diameter counts as no canopy.
    if (!(main > 0.0) && !(drogue > 0.0))
        return {};
    // A positive height means the main waits for it; otherwise every canopy fitted opens at
    // apogee.
    if (deploy > 0.0) {
        if (drogue > 0.0)
            return QStringLiteral("; from apogee the drogue (%1 m, C_D %2) adds its own, and from %3 m above the site the "
                                  "main (%4 m, C_D %5) as well, the drogue staying on")
                .arg(g6(drogue), g6(in.drogueDragCoefficient), g6(deploy), g6(main), g6(in.parachuteDragCoefficient));
        // With no drogue, the first test guarantees that the main has a positive diameter.
        return QStringLiteral("; falling free from apogee, from %1 m above the site the parachute (%2 m, C_D %3) adds "
                              "its own")
            .arg(g6(deploy), g6(main), g6(in.parachuteDragCoefficient));
    }
    if (drogue > 0.0 && main > 0.0)
        return QStringLiteral("; from apogee the drogue (%1 m, C_D %2) and the main (%3 m, C_D %4) add their own")
            .arg(g6(drogue), g6(in.drogueDragCoefficient), g6(main), g6(in.parachuteDragCoefficient));
    if (drogue > 0.0)
        return QStringLiteral("; from apogee the drogue (%1 m, C_D %2) adds its own")
            .arg(g6(drogue), g6(in.drogueDragCoefficient));
    return QStringLiteral("; from apogee the parachute (%1 m, C_D %2) adds its own")
        .arg(g6(main), g6(in.parachuteDragCoefficient));
}

}  // namespace

// Reads the context's project and motor without a null test, so both must be set; only the build
// may be null, and that marks a quick flight.
QString flightBasisText(const AfterFlightContext& c, const FlightResult& r)
{
    const FlightInputs& in = c.project->flight;
    const bool built = c.build != nullptr;
    const QString drag =
        built ? QStringLiteral("Drag is ½·ρ·v²·C_D·A on the vehicle's reference area with C_D from the drag build-up "
                               "at the Mach and Reynolds numbers flown, the base drag reduced while the motor burns")
              : QStringLiteral("Drag is ½·ρ·v²·C_D·A with one drag coefficient (%1) on the body's frontal area for "
                               "the whole flight")
                    .arg(g6(in.dragCoefficient));
    // The leading space is needed because marker %9 follows the closing full stop directly.
    const QString vehicleBasis = built ? QStringLiteral(" ") + r.vehicle.basis : QString();
    // Ends in a comma and a space because marker %10 runs straight into "gusts".
    const QString notModelled = built ? QStringLiteral("roll, jet damping, the drag of the body at angle of attack, ")
                                      : QStringLiteral("pitching of the vehicle (it turns into the relative wind at "
                                                       "once), ");
    // All ten texts go into a single arg call, which substitutes in one pass. Chained calls would
    // also search the texts already inserted, so a "%1" in the vehicle's basis or the table's
    // source would be taken for a marker.
    QString text =
        QStringLiteral("%1, integrated by fourth-order Runge-Kutta with step halving, with lift-off, rail exit, apogee "
                       "and landing located inside a step. Thrust is the motor's vacuum thrust curve less nozzle "
                       "efficiency × ambient pressure × exit area at the altitude flown (attached nozzle flow). Mass "
                       "falls by the propellant the motor has consumed. %2%3. Atmosphere and gravity: U.S. Standard "
                       "Atmosphere, 1976 (NASA TR R-459), launch site at %4 m above mean sea level. Lift-off mass %5 "
                       "kg: vehicle %6 kg, motor hardware %7 kg, propellant on board %8 kg. Not modelled: %10gusts, "
                       "vertical wind, rail friction, parachute opening time, ignition and shutdown transients of the "
                       "motor.%9")
            .arg(modelSentence(c), drag, recoveryPhrase(in), g6(in.launchAltitudeM), g6(r.liftoff_mass_kg),
                 g6(c.vehicleMassKg), g6(c.motor->hardwareMassKg), g6(c.motor->propellantOnBoardKg), vehicleBasis,
                 notModelled);
    if (c.motor->fromFile) {
        const MotorFileData& file = in.motorFile;
        // Without a mass column in the file, the propellant is described as burning in step with
        // delivered impulse: half the impulse, half the propellant.
        const QString consumed = file.massKg.empty()
                                     ? QStringLiteral("in proportion to the impulse delivered (constant effective "
                                                      "exhaust velocity)")
                                     : QStringLiteral("as the file's motor masses give it");
        // The search text must match the template above word for word. QString::replace reports
        // nothing when it finds no match, so rewording only one of the two would leave the vacuum
        // thrust description on a file motor's flight.
        text.replace(QStringLiteral("Thrust is the motor's vacuum thrust curve less nozzle efficiency × ambient "
                                    "pressure × exit area at the altitude flown (attached nozzle flow). Mass falls by "
                                    "the propellant the motor has consumed."),
                     QStringLiteral("Motor: %1 (motor file \"%2\"); thrust is the file's curve, the same at every "
                                    "altitude (the file gives no nozzle exit area to correct it for ambient pressure). "
                                    "Mass falls by the propellant consumed, %3.")
                         .arg(file.manufacturer + QLatin1Char(' ') + file.name, file.fileName, consumed),
                     Qt::CaseSensitive);
    }
    return text;
}

}  // namespace thlm
