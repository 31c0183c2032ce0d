#include "flight/stage_split.h"

#include <cmath>

namespace thlm {

namespace {

QString g6(double value) { return QString::number(value, 'g', 6); }

bool finiteWithin(double value, double low, double high)
{
    return std::isfinite(value) && value >= low && value <= high;
}

void checkBoosterCanopy(double diameter, double coefficient, const char* diameterKey, const char* coefficientKey,
                        const char* canopy, QList<QString>& problems)
{
    if (!(std::isfinite(diameter) && diameter >= 0.0)) {
        problems.append(QStringLiteral("flight.stage2.%1: must be 0 (none) or more (got %2)")
                            .arg(QLatin1String(diameterKey), g6(diameter)));
    } else if (diameter > 0.0 && !(std::isfinite(coefficient) && coefficient > 0.0)) {
        problems.append(QStringLiteral("flight.stage2.%1: must be more than 0 with a booster %2 (got %3)")
                            .arg(QLatin1String(coefficientKey), QLatin1String(canopy), g6(coefficient)));
    }
}

void checkStage2(const FlightInputs& flight, QList<QString>& problems)
{
    const Stage2Inputs& s = flight.stage2;
    const qsizetype sections = flight.vehicle.body.size();
    if (s.sustainerBodySections < 1 || s.sustainerBodySections > sections - 1)
        problems.append(QStringLiteral("flight.stage2.sustainerBodySections: must be from 1 to %1, leaving the booster "
                                       "at least one body section (got %2)")
                            .arg(sections - 1)
                            .arg(s.sustainerBodySections));
    if (s.motor.timeS.empty()) {
        problems.append(QStringLiteral("flight.stage2.motor: no sustainer motor file imported"));
    } else {
        for (QString problem : motorFileProblems(s.motor))
            problems.append(problem.replace(QStringLiteral("flight.motorFile"), QStringLiteral("flight.stage2.motor")));
    }
    if (!finiteWithin(s.separationDelayS, 0.0, 60.0))
        problems.append(
            QStringLiteral("flight.stage2.separationDelayS: must be from 0 to 60 s (got %1)").arg(g6(s.separationDelayS)));
    if (!finiteWithin(s.ignitionDelayS, 0.0, 60.0))
        problems.append(
            QStringLiteral("flight.stage2.ignitionDelayS: must be from 0 to 60 s (got %1)").arg(g6(s.ignitionDelayS)));
    if (!std::isfinite(s.nozzleExitAftM))
        problems.append(QStringLiteral("flight.stage2.nozzleExitAftM: must be a finite number of metres"));
    checkBoosterCanopy(s.boosterParachuteDiameterM, s.boosterParachuteDragCoefficient, "boosterParachuteDiameterM",
                       "boosterParachuteDragCoefficient", "parachute", problems);
    checkBoosterCanopy(s.boosterDrogueDiameterM, s.boosterDrogueDragCoefficient, "boosterDrogueDiameterM",
                       "boosterDrogueDragCoefficient", "drogue", problems);
    if (!(std::isfinite(s.boosterMainDeployAltitudeM) && s.boosterMainDeployAltitudeM >= 0.0))
        problems.append(QStringLiteral("flight.stage2.boosterMainDeployAltitudeM: must be 0 (at its apogee) or more (got "
                                       "%1)")
                            .arg(g6(s.boosterMainDeployAltitudeM)));
    else if (s.boosterMainDeployAltitudeM > 0.0 && !(s.boosterParachuteDiameterM > 0.0))
        problems.append(QStringLiteral("flight.stage2.boosterMainDeployAltitudeM: a deploy height is given but the "
                                       "booster has no main parachute"));
}

// The fin root's chord: the outline's last x, else the trapezoid's root chord.
double rootChordOf(const VehicleFinSet& fins)
{
    return fins.outline.isEmpty() ? fins.rootChordM : fins.outline.last().x();
}

}  // namespace

bool stagedProjects(const ProjectData& project, ProjectData& stack, ProjectData& sustainer, QList<QString>& problems,
                    QList<int>* finSetMap, double* jointStationM)
{
    const FlightInputs& flight = project.flight;
    const VehicleInputs& vehicle = flight.vehicle;
    if (vehicleIsEmpty(vehicle)) {
        problems.append(QStringLiteral("flight.stage2: a second stage needs a built vehicle (flight.vehicle)"));
        return false;
    }
    checkStage2(flight, problems);
    if (!problems.isEmpty())
        return false;

    const Stage2Inputs& s = flight.stage2;
    const int kept = s.sustainerBodySections;
    double joint = vehicle.nose.lengthM;
    double length = vehicle.nose.lengthM;
    for (qsizetype i = 0; i < vehicle.body.size(); ++i) {
        length += vehicle.body.at(i).lengthM;
        if (i < kept)
            joint += vehicle.body.at(i).lengthM;
    }
    const double tolerance = length * 1e-6;

    VehicleInputs upper = vehicle;
    upper.body = vehicle.body.mid(0, kept);
    upper.fins.clear();
    upper.masses.clear();
    upper.motor = VehicleMotorFit{};
    upper.motor.nozzleExitAftM = s.nozzleExitAftM;
    upper.launchGuides = VehicleLaunchGuides{};
    upper.bodyPressureDrag = VehiclePressureDragTable{};
    // A table solved for the whole stack does not describe the sustainer alone.
    upper.aeroTable = VehicleAeroTable{};

    QList<int> map;
    bool crossing = false;
    for (qsizetype i = 0; i < vehicle.fins.size(); ++i) {
        const VehicleFinSet& fins = vehicle.fins.at(i);
        const double trailing = length - fins.aftOffsetM;
        const double leading = trailing - rootChordOf(fins);
        if (trailing <= joint + tolerance) {
            VehicleFinSet moved = fins;
            moved.aftOffsetM = std::max(joint - trailing, 0.0);
            upper.fins.append(moved);
            map.append(int(i));
        } else if (leading < joint - tolerance) {
            problems.append(QStringLiteral("flight.vehicle.fins[%1]: the fin root (stations %2 to %3 m) crosses the stage "
                                           "joint at %4 m")
                                .arg(i)
                                .arg(g6(leading), g6(trailing), g6(joint)));
            crossing = true;
        }
    }
    for (const VehicleMassItem& item : vehicle.masses) {
        if (item.stationM < joint)
            upper.masses.append(item);
    }
    if (crossing)
        return false;

    stack = project;
    stack.flight.stage2.enabled = false;
    stack.flight.stageLabel = QStringLiteral("Booster");
    VehicleMassItem loaded;
    loaded.name = QStringLiteral("Sustainer motor (loaded)");
    loaded.massKg = s.motor.loadedMassKg;
    loaded.stationM = joint + s.nozzleExitAftM - s.motor.lengthM + motorFileCgFromForwardM(s.motor, 0.0);
    loaded.lengthM = s.motor.lengthM;
    stack.flight.vehicle.masses.append(loaded);

    sustainer = project;
    sustainer.flight.stage2.enabled = false;
    sustainer.flight.stageLabel = QStringLiteral("Sustainer");
    sustainer.flight.vehicle = upper;
    sustainer.flight.motorSource = FlightMotorSource::File;
    sustainer.flight.motorFile = s.motor;
    if (finSetMap)
        *finSetMap = map;
    if (jointStationM)
        *jointStationM = joint;
    return true;
}

}  // namespace thlm
