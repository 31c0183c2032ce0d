/*
 * Works out what the Vehicle card shows at one slider position. The vehicle is built first, as the
 * whole stack when it has two stages; the slider then becomes a flight time, and past separation
 * the sustainer's build takes the stack's place. Stability, masses, caption, readouts and tables
 * are all derived from the build chosen by then, so that choice must stay ahead of them. An empty
 * vehicle or a failed build returns early with a message in the scene.
 */
#include "pages/flight/vehicle_scene_state.h"

#include "ui/page_building.h"
#include "flight/stage_split.h"
#include "flight/pictures/flight_value_texts.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"
#include "vehicle/vehicle_mass_state.h"
#include "vehicle/vehicle_stability.h"

#include <algorithm>

namespace thlm {

namespace {

const QString kNone = QStringLiteral("\u2013");

bool vehicleEmpty(const VehicleInputs& v)
{
    // One part or one non-zero size is enough to go on to the build, whose errors then tell the
    // user what is wrong.
    return v.bodyDiameterM == 0.0 && v.nose.lengthM == 0.0 && v.body.isEmpty() && v.fins.isEmpty() && v.masses.isEmpty();
}

QStringList noReadouts()
{
    // One dash for each readout; vehicleCardState overwrites by index, so the count and the order
    // must match its assignments.
    return QStringList(9, kNone);
}

// Whether the motor's masses can be drawn. A vehicle-flight project designs no motor: its motor is
// the motor file, usable once a flight on it solved.
bool motorUsable(const ProjectData& project, const VehicleBuild& build, const EngineSolveResult* result)
{
    if (!result)
        return false;
    // The burn is only asked for once the flight is solved and the build flies a motor file.
    if (project.projectPurpose == ProjectPurpose::VehicleFlight)
        return result->flight.solved && build.usesMotorFile && !vehicleBurn(build, *result).curve.timeS.empty();
    return !result->burn.curve.timeS.empty();
}

}  // namespace

double curveValueAt(const std::vector<double>& timeS, const std::vector<double>& values, double t)
{
    if (timeS.empty() || values.size() != timeS.size())
        return 0.0;
    if (t <= timeS.front())
        return values.front();
    if (t >= timeS.back())
        return values.back();
    // The first sample later than t. The end checks above keep i between 1 and the last index, so
    // i - 1 is valid. With times 0, 1, 3 and values 0, 10, 30, t = 2 gives i = 2 and 10 + 20 * 1 /
    // 2 = 20. Where two inner samples share the time t, the later one's value is returned. The
    // times must be in ascending order.
    const size_t i = size_t(std::upper_bound(timeS.begin(), timeS.end(), t) - timeS.begin());
    const double t0 = timeS[i - 1];
    const double t1 = timeS[i];
    if (t1 == t0)
        return values[i];
    return values[i - 1] + (values[i] - values[i - 1]) * (t - t0) / (t1 - t0);
}

VehicleCardState vehicleCardState(const ProjectData& project, const EngineSolveResult* result, bool stale,
                                  int sliderValue)
{
    VehicleCardState state;
    // Set before the early returns, so a card without a usable vehicle still has its nine entries.
    state.readouts = noReadouts();
    VehicleScene& scene = state.scene;
    if (vehicleEmpty(project.flight.vehicle)) {
        scene.message = QStringLiteral("No vehicle. Lay one out around the motor, or enter its parts below.");
        return state;
    }
    const bool twoStages = project.flight.stage2.enabled;
    ProjectData stack;
    ProjectData sustainer;
    bool split = false;
    double joint = -1.0;
    if (twoStages) {
        QList<QString> problems;
        // When the split fails, the undivided project is built and drawn instead, without a joint.
        split = stagedProjects(project, stack, sustainer, problems, nullptr, &joint);
    }
    const ProjectData& flown = split ? stack : project;
    scene.build = buildVehicle(flown);
    scene.vehicle = flown.flight.vehicle;
    scene.stageJointStationM = split ? joint : -1.0;
    if (!scene.build.ok) {
        scene.message = QStringList(scene.build.errors).join(QLatin1Char('\n'));
        return state;
    }
    scene.hasVehicle = true;

    const FlightResult* flight = result ? &result->flight : nullptr;
    const bool usable = motorUsable(project, scene.build, result);
    // usable implies a result, so flight is not null when it is read after it. A stale result
    // turns the slider off, though its masses are still shown and marked stale.
    state.sliderEnabled = usable && flight->solved && !flight->curve.cg_station_m.empty() &&
                          !flight->curve.cp_station_m.empty() && !stale;
    // A disabled slider counts as 0, which keeps the card at lift-off whatever position it was
    // left in.
    const int value = state.sliderEnabled ? std::clamp(sliderValue, 0, 1000) : 0;
    // The burn end the flight took: the motor file's when the vehicle flies one.
    double burnEnd = usable ? vehicleBurnEndS(scene.build, *result) : 0.0;
    double ignition = 0.0;
    double t = 0.0;
    double mach = 0.0;
    if (state.sliderEnabled) {
        // Thousandths of the ascent: position 250 with apogee at 12 s gives t = 3 s.
        t = flight->apogee_time_s * value / 1000.0;
        mach = curveValueAt(flight->curve.time_s, flight->curve.mach, t);
    }
    QString phaseTail;
    bool showingSustainer = false;
    // A negative separation time means there is no moment to switch at. From separation on only
    // the sustainer is drawn, and if its build fails the stack stays in the scene.
    if (split && state.sliderEnabled && flight->staged && flight->separation_time_s >= 0.0 && t >= flight->separation_time_s) {
        const VehicleBuild upper = buildVehicle(sustainer);
        if (upper.ok) {
            scene.build = upper;
            scene.vehicle = sustainer.flight.vehicle;
            scene.stageJointStationM = -1.0;
            // Both times are on the clock of the whole flight; the mass calls below subtract the
            // ignition to get the time within the sustainer's own burn.
            ignition = flight->sustainer_ignition_time_s;
            burnEnd = flight->sustainer_burnout_time_s;
            phaseTail = QStringLiteral(", the sustainer");
            showingSustainer = true;
        }
    }
    const VehicleGeometry& geometry = scene.build.geometry;
    const VehicleStability stability = vehicleStability(geometry, mach, 0.0);
    scene.cpKnown = true;
    scene.cpStationM = stability.cpM;
    if (usable) {
        scene.massKnown = true;
        // With ignition at 5 s and t = 7 s the motor is 2 s into its burn. The stack's ignition is
        // 0, so its time passes unchanged; for a sustainer still waiting to light, the difference
        // is negative.
        scene.mass = vehicleMassAt(scene.build, *result, t - ignition);
        scene.cgTrackKnown = true;
        scene.cgLiftoffM = vehicleMassAt(scene.build, *result, 0.0).cgM;
        scene.cgBurnoutM = vehicleMassAt(scene.build, *result, burnEnd - ignition).cgM;
        // In body diameters, positive when the centre of pressure has the larger station: 1.50 m
        // against 1.30 m on a 0.10 m diameter is 2.00 cal.
        scene.marginCal = (scene.cpStationM - scene.mass.cgM) / geometry.referenceDiameterM;
        scene.burning = state.sliderEnabled && t > (showingSustainer ? ignition : 0.0) && t < burnEnd;
        scene.stale = stale;
    }
    const bool past = state.sliderEnabled && value > 0;
    if (!past)
        scene.caption = usable ? QStringLiteral("Lift-off") : QStringLiteral("Motor not solved");
    else
        scene.caption = QStringLiteral("t = %1 s, %2%3")
                            .arg(QString::number(t, 'f', 2), scene.burning ? QStringLiteral("burning") : QStringLiteral("coasting"),
                                 phaseTail);

    const FlightCurve* curve = flight ? &flight->curve : nullptr;
    QStringList& r = state.readouts;
    r[0] = past ? QString::number(t, 'f', 2) + QStringLiteral(" s") : (usable ? QStringLiteral("0 s") : kNone);
    // past requires an enabled slider, hence a solved flight, so curve is not null here. At
    // position 0 these four readouts keep their dashes.
    if (past) {
        r[1] = heightText(curveValueAt(curve->time_s, curve->altitude_m, t));
        r[2] = formatVelocity(curveValueAt(curve->time_s, curve->airspeed_m_s, t));
        r[3] = QString::number(mach, 'f', 3);
        r[8] = QString::number(curveValueAt(curve->time_s, curve->drag_coefficient, t), 'f', 3);
    }
    if (usable) {
        r[4] = massText(scene.mass.massKg);
        r[5] = lengthText(scene.mass.cgM);
        r[7] = QString::number(scene.marginCal, 'f', 2) + QStringLiteral(" cal");
    }
    // Needs only the shape and the Mach number, so it is filled even when the motor is not solved,
    // then at Mach 0.
    r[6] = lengthText(scene.cpStationM);
    state.note = QStringList(scene.build.warnings).join(QLatin1Char(' '));

    // With a motor the rows are the masses at the shown instant and end in a total. Without one
    // they are the build's own masses, and a propellant row without a figure takes the place of
    // the total.
    if (usable) {
        for (const MassPoint& p : scene.mass.massPoints)
            state.massRows.append({p.name, massText(p.massKg), lengthText(p.stationM)});
        state.massRows.append({past ? QStringLiteral("Total at t = %1 s").arg(QString::number(t, 'f', 2))
                                    : QStringLiteral("Total at lift-off"),
                               massText(scene.mass.massKg), lengthText(scene.mass.cgM)});
    } else {
        for (const MassPoint& p : scene.build.massPoints)
            state.massRows.append({p.name, massText(p.massKg), lengthText(p.stationM)});
        state.massRows.append({QStringLiteral("Propellant"), QStringLiteral("motor not solved"), QString()});
    }
    for (const StabilityPiece& piece : stability.pieces)
        state.stabilityRows.append({piece.name, QString::number(piece.cnAlpha, 'f', 3), lengthText(piece.cpM)});
    // The same centre of pressure as the scene and the readout, so the three agree.
    state.stabilityRows.append({QStringLiteral("Total at Mach %1").arg(QString::number(mach, 'f', 2)),
                                QString::number(stability.cnAlpha, 'f', 3), lengthText(scene.cpStationM)});
    return state;
}

}  // namespace thlm
