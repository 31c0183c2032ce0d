/*
 * Turns either the imported motor file or the solved hybrid or solid motor into one common
 * description: a burn history, hardware and propellant masses, and nozzle figures. A source that
 * cannot be flown leaves ok false, with a termination code and a sentence for the user. A second
 * function moves a burn along the time axis, for a motor that lights after the flight has begun.
 */
#include "flight/flight_motor.h"

#include "motors/files/motor_file_burn.h"

namespace thlm {

FlightMotor flightMotorOf(const ProjectData& project, const EngineSolveResult& result, bool builtVehicle)
{
    FlightMotor motor;
    const FlightInputs& flight = project.flight;
    if (flight.motorSource == FlightMotorSource::File) {
        motor.fromFile = true;
        if (flight.motorFile.timeS.empty()) {
            motor.errors.append(QStringLiteral("flight.motorFile: no motor file imported"));
        } else {
            for (const QString& problem : motorFileProblems(flight.motorFile))
                motor.errors.append(problem);
        }
        if (!motor.errors.isEmpty()) {
            // The flight's own input problems go in front, because the caller returns on this
            // refusal before it gathers them itself.
            motor.errors = flight.problems + motor.errors;
            motor.terminationReason = QStringLiteral("invalid_input");
            return motor;
        }
        motor.burn = motorFileBurn(flight.motorFile);
        // What is not propellant counts as hardware: 1.5 kg loaded with 0.6 kg of propellant
        // leaves 0.9 kg.
        motor.hardwareMassKg = flight.motorFile.loadedMassKg - flight.motorFile.propellantMassKg;
        motor.propellantOnBoardKg = motor.burn.propellantMassKg;
        motor.nozzleEfficiency = 1.0;
        motor.exitAreaM2 = 0.0;
        motor.ok = true;
        return motor;
    }

    const EngineType type = result.summary.engineType;
    const bool designed = type == EngineType::Solid || type == EngineType::Hybrid;
    // Two points are the least that make one interval to integrate over.
    if (!designed || !result.summary.convergence.converged || !result.burn.valid ||
        result.burn.curve.timeS.size() < 2) {
        motor.terminationReason = QStringLiteral("no_motor_curve");
        motor.errors.append(
            QStringLiteral("The flight needs a solved solid or hybrid motor: there is no burn curve to fly."));
        return motor;
    }
    motor.burn = result.burn;
    motor.exitAreaM2 = result.geometry.exitAreaM2;
    if (type == EngineType::Hybrid) {
        const HybridFeedMode feed = result.hybrid.feed.mode;
        if (feed == HybridFeedMode::RegulatedGas) {
            motor.terminationReason = QStringLiteral("no_oxidizer_mass");
            motor.errors.append(QStringLiteral(
                "The regulated oxygen supply's bottle is not modelled in this build, so the oxygen the vehicle "
                "would carry is not known. Fly this motor as a motor file with its loaded mass, or use a tank "
                "feed."));
            return motor;
        }
        if (feed == HybridFeedMode::PressurizedLiquid &&
            (!builtVehicle || !flight.vehicle.motor.pressurantMassEntered))
            motor.warnings.append(QStringLiteral(
                "PRESSURANT NOT CARRIED — the pressurized tank's pressurant and its bottle are not modelled. "
                "Include their mass in the vehicle: for a built vehicle, a mass item at the bottle's station with "
                "\"pressurant bottle and gas entered as masses\" ticked; the vehicle mass otherwise."));
        motor.hardwareMassKg = project.hybrid.hardwareMassKg;
        motor.nozzleEfficiency = project.hybrid.nozzleEfficiency;
        // A tank lifts its whole load, including oxidizer the burn leaves behind. With 0.5 kg of
        // fuel, 2.0 kg loaded and 1.7 kg used, a tank feed carries 2.5 kg; counting the used
        // oxidizer would give 2.2 kg.
        const bool tankFeed = feed == HybridFeedMode::NitrousBlowdown || feed == HybridFeedMode::PressurizedLiquid;
        motor.propellantOnBoardKg = result.hybrid.fuelBurn.fuelMassKg +
                                    (tankFeed ? result.hybrid.feed.oxidizerLoadedKg
                                              : result.hybrid.fuelBurn.oxidizerUsedKg);
    } else {
        motor.hardwareMassKg = project.solid.hardwareMassKg;
        motor.nozzleEfficiency = project.solid.nozzleEfficiency;
        motor.propellantOnBoardKg = result.burn.propellantMassKg;
    }
    motor.ok = true;
    return motor;
}

BurnHistory shiftedBurn(const BurnHistory& burn, double ignitionTimeS, double startTimeS)
{
    BurnHistory shifted = burn;
    BurnCurve& c = shifted.curve;
    for (double& t : c.timeS)
        t += ignitionTimeS;
    // With ignition at 8 s and a start at 5 s, a curve over 0 to 2 s becomes 8 to 10 s with a
    // zero-thrust, full-propellant point at 5 s in front. The six columns each gain one entry so
    // that their indexes still match. Equal times add no point, which would be a duplicate.
    if (!c.timeS.empty() && startTimeS < ignitionTimeS) {
        const double fullPropellant = c.propellantMassKg.front();
        c.timeS.insert(c.timeS.begin(), startTimeS);
        c.chamberPressurePa.insert(c.chamberPressurePa.begin(), 0.0);
        c.thrustVacN.insert(c.thrustVacN.begin(), 0.0);
        c.thrustAmbientN.insert(c.thrustAmbientN.begin(), 0.0);
        c.massFlowKgS.insert(c.massFlowKgS.begin(), 0.0);
        c.propellantMassKg.insert(c.propellantMassKg.begin(), fullPropellant);
    }
    return shifted;
}

}  // namespace thlm
