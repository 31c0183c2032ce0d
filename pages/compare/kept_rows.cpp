/*
 * Turns a solved project into the record that a comparison reads: labelled outcome rows,
 * descriptive texts, a copy of the inputs and shortened curves. makeKeptResult fills the record
 * and calls keptRowsFor for its table. That function picks motor file rows or designed motor rows
 * by the project's purpose, then adds flight rows if a flight was solved and stage rows if it was
 * staged. The row builders share one RowList, which carries the current group heading from one
 * call to the next, so their call order sets both table order and grouping. Values go in as SI
 * numbers, with a quantity name beside them.
 */
#include "pages/compare/kept_rows.h"

#include "identity/build_identity.h"
#include "export/reports/flown_motors.h"
#include "project/kept_inputs.h"
#include "project/motor_file_data.h"
#include "project/project_data.h"
#include "project/solve_result.h"

#include <QDateTime>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

// Stands for "no value" in a row. RowList::add stores it whenever a figure does not apply or is
// not finite, so a reader must check the row's available flag before using its value.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Appends rows to a vector owned by the caller. It holds a reference to that vector, so the vector
// must outlive it, while growth of the vector does no harm.
class RowList {
public:
    explicit RowList(std::vector<KeptRow>& rows) : rows_(rows) {}
    void setGroup(const QString& group) { group_ = group; }
    // Adds the row even when the value cannot be used, so two records of the same kind line up key
    // by key. With applies false, a finite value is dropped too: a rail exit speed of 0 for a
    // rocket that never left the rail shows as not available, not as 0.
    void add(const char* key, const QString& label, const char* quantity, double value, bool applies = true)
    {
        KeptRow row{QLatin1String(key), group_, label, QLatin1String(quantity), kNaN, false};
        if (applies && std::isfinite(value)) {
            row.value = value;
            row.available = true;
        }
        rows_.push_back(std::move(row));
    }

private:
    std::vector<KeptRow>& rows_;
    QString group_;
};

bool vehicleFlight(const ProjectData& project)
{
    return project.projectPurpose == ProjectPurpose::VehicleFlight;
}

// A flight that was attempted and failed gives false: the record then has no flight rows and no
// altitude curve, though its errors are still copied into the warnings.
bool flightFlownAndSolved(const EngineSolveResult& result)
{
    return result.flight.attempted && result.flight.solved;
}

// Highest finite value, or NaN for a curve that is empty or has no finite point; RowList::add then
// marks the row not available.
double peakFinite(const std::vector<double>& curve)
{
    double peak = kNaN;
    for (double v : curve)
        if (std::isfinite(v) && !(v <= peak))
            peak = v;
    return peak;
}

// The same text in every unit system: the record's label is stored with it.
QString pressureText(double p)
{
    // Pascals in, three decimals of kilopascals out: 101325 gives "101.325 kPa".
    return QStringLiteral("%1 kPa").arg(QString::number(p / 1000.0, 'f', 3));
}

// Must test p in the same way as motorRows chooses between the ambient and vacuum figures, or a
// label would name a pressure its value was not computed for.
QString thrustSuffix(double p)
{
    return p > 0.0 ? QStringLiteral(" at the project's ambient pressure (%1)").arg(pressureText(p))
                   : QStringLiteral(" in vacuum (the project's ambient pressure is 0)");
}

// Rows of a motor read from a file. An empty time list means no file is loaded; the checks on
// present then keep back() from being called on an empty vector, and the four rows are still added
// as not available.
void fileRows(RowList& rows, const MotorFileData& file)
{
    const bool present = !file.timeS.empty();
    rows.setGroup(QStringLiteral("Motor flown (motor file)"));
    rows.add("file.totalImpulse", QStringLiteral("Total impulse of the motor file's curve"), "impulse",
             present ? motorFileTotalImpulseNs(file) : kNaN, present);
    rows.add("file.burnTime", QStringLiteral("Burn time (the curve's last point)"), "time",
             present ? file.timeS.back() : kNaN, present);
    rows.add("file.loadedMass", QStringLiteral("Loaded mass"), "mass", file.loadedMassKg, present);
    rows.add("file.propellantMass", QStringLiteral("Propellant mass"), "mass", file.propellantMassKg, present);
}

// Rows of the designed motor. Thrust, impulse and specific impulse come from the ambient set when
// the project's ambient pressure is above 0, otherwise from the vacuum set. Hybrid and solid
// motors share the first six rows; the propellant mass row has the same key in both branches but
// another meaning, which its label states.
void motorRows(RowList& rows, const ProjectData& project, const EngineSolveResult& result)
{
    const FlightInputs& flight = project.flight;
    // With a motor file flown, the flight rows below do not belong to this motor, so the heading
    // says so. All three conditions are needed: choosing a file without loading one, or not flying
    // at all, leaves the plain heading.
    const bool fileFlown = flight.motorSource == FlightMotorSource::File && !flight.motorFile.timeS.empty() &&
                           result.flight.attempted;
    rows.setGroup(fileFlown ? QStringLiteral("Designed motor (not the motor flown)") : QStringLiteral("Motor"));
    const double p = project.ambientPressurePa;
    const bool ambient = p > 0.0;
    const QString s = thrustSuffix(p);
    const BurnHistory& burn = result.burn;
    rows.add("motor.totalImpulse", QStringLiteral("Total impulse") + s, "impulse",
             ambient ? burn.totalImpulseAmbientNS : burn.totalImpulseVacNS);
    rows.add("motor.burnTime", QStringLiteral("Burn time"), "time", burn.burnTimeS);
    rows.add("motor.peakThrust", QStringLiteral("Peak thrust (highest point of the thrust curve)") + s, "force",
             peakFinite(ambient ? burn.curve.thrustAmbientN : burn.curve.thrustVacN));
    rows.add("motor.averageThrust", QStringLiteral("Average thrust (total impulse over burn time)") + s, "force",
             ambient ? burn.averageThrustAmbientN : burn.averageThrustVacN);
    rows.add("motor.peakChamberPressure", QStringLiteral("Peak chamber pressure"), "pressure",
             burn.peakChamberPressurePa);
    rows.add("motor.deliveredIsp", QStringLiteral("Delivered specific impulse") + s, "specific_impulse_s",
             ambient ? burn.deliveredIspAmbientS : burn.deliveredIspVacS);
    if (project.engineType == EngineType::Hybrid) {
        const HybridFuelBurn& fuel = result.hybrid.fuelBurn;
        rows.add("motor.propellantMass", QStringLiteral("Propellant consumed (oxidizer and fuel on the curve)"), "mass",
                 burn.propellantMassKg);
        rows.add("hybrid.mixtureRatioAverage", QStringLiteral("O/F, average (oxidizer used over fuel burnt)"), "ratio",
                 fuel.mixtureRatioAverage);
        rows.add("hybrid.mixtureRatioInitial", QStringLiteral("O/F at the start"), "ratio", fuel.mixtureRatioInitial);
        rows.add("hybrid.mixtureRatioFinal", QStringLiteral("O/F at the end"), "ratio", fuel.mixtureRatioFinal);
        rows.add("hybrid.regressionRateAverage",
                 QStringLiteral("Regression rate, average (port radius growth over burn time)"), "regression_rate",
                 fuel.regressionRateAverageMS);
        rows.add("hybrid.oxidizerUsed", QStringLiteral("Oxidizer used"), "mass", fuel.oxidizerUsedKg);
        rows.add("hybrid.fuelBurnt", QStringLiteral("Fuel burnt"), "mass", fuel.fuelBurntKg);
        rows.add("hybrid.fuelMass", QStringLiteral("Fuel grain mass before the burn"), "mass", fuel.fuelMassKg);
        rows.add("hybrid.portDiameterFinal", QStringLiteral("Port diameter at the end"), "length",
                 fuel.portDiameterFinalM);
        rows.add("hybrid.totalFluxMax", QStringLiteral("Total mass flux in the port, highest"), "mass_flux",
                 fuel.totalFluxMaxKgM2S);
    } else {
        rows.add("motor.propellantMass", QStringLiteral("Propellant mass (the grain before the burn)"), "mass",
                 burn.propellantMassKg);
    }
}

// Rows of a solved flight. An event time below 0 is read as an event that did not happen, and the
// rows that depend on it are then marked not available.
void flightRows(RowList& rows, const ProjectData& project, const FlightResult& f)
{
    rows.setGroup(QStringLiteral("Flight"));
    const bool railExit = f.rail_exit_time_s >= 0.0;
    const bool vehicle = f.vehicle.valid;
    rows.add("flight.liftoffMass", QStringLiteral("Lift-off mass"), "mass", f.liftoff_mass_kg);
    rows.add("flight.thrustToWeightAverage",
             QStringLiteral("Thrust-to-weight, average (the motor's thrust at the site's ambient pressure averaged "
                            "over its burn, over the lift-off weight)"),
             "ratio", f.average_thrust_to_weight);
    rows.add("flight.thrustToWeightPeak",
             QStringLiteral("Thrust-to-weight, peak (highest thrust at the site's ambient pressure over the lift-off "
                            "weight)"),
             "ratio", f.peak_thrust_to_weight);
    rows.add("flight.railExitSpeed", QStringLiteral("Speed off the rail"), "speed", f.rail_exit_velocity_m_s, railExit);
    rows.add("flight.maxAirspeed", QStringLiteral("Highest airspeed (lift-off to apogee)"), "speed", f.max_velocity_m_s);
    rows.add("flight.maxMach", QStringLiteral("Highest Mach number"), "ratio", f.max_mach);
    rows.add("flight.maxAcceleration", QStringLiteral("Highest acceleration"), "acceleration", f.max_acceleration_m_s2);
    rows.add("flight.maxDynamicPressure", QStringLiteral("Highest dynamic pressure"), "pressure",
             f.max_dynamic_pressure_pa);
    rows.add("flight.apogee", QStringLiteral("Apogee above the launch site"), "height", f.apogee_m);
    rows.add("flight.apogeeTime", QStringLiteral("Time to apogee"), "time", f.apogee_time_s);
    rows.add("flight.marginMin", QStringLiteral("Lowest stability margin (lift-off to apogee)"), "calibres",
             f.vehicle.margin_min_cal, vehicle);
    rows.add("flight.marginLiftoff", QStringLiteral("Stability margin at lift-off, low speed"), "calibres",
             f.vehicle.margin_liftoff_cal, vehicle);
    // Needs three things at once: valid vehicle data, a wind above 0 and a rail exit. In still air
    // the row is not available.
    rows.add("flight.marginRailExitWind", QStringLiteral("Stability margin off the rail in the wind given"), "calibres",
             f.vehicle.margin_rail_exit_wind_cal, vehicle && f.vehicle.wind_speed_m_s > 0.0 && railExit);
    rows.add("flight.landingSpeed", QStringLiteral("Descent rate at the ground"), "speed", f.landing_velocity_m_s);
    // Straight-line distance from the two ground components: 300 m downrange and 400 m crossrange
    // give 500 m.
    rows.add("flight.landingDistance", QStringLiteral("Landing distance from the pad"), "height",
             std::hypot(f.landing_downrange_m, f.landing_crossrange_m));
    // Applies only with a drogue fitted and a main that opened, since the rate is taken just
    // before that opening.
    rows.add("flight.drogueDescentRate", QStringLiteral("Descent rate under the drogue (just before the main opened)"),
             "speed", f.drogue_descent_rate_m_s, project.flight.drogueDiameterM > 0.0 && f.main_deploy_time_s >= 0.0);
}

// Adds its six rows without setting a group, so they fall under "Flight" as long as flightRows ran
// just before. Separation, sustainer ignition and sustainer burnout are judged one by one: a
// sustainer that separated but never lit keeps its separation rows and loses the other four.
void stageRows(RowList& rows, const FlightResult& f)
{
    const bool separated = f.separation_time_s >= 0.0;
    const bool lit = f.sustainer_ignition_time_s >= 0.0;
    const bool burntOut = f.sustainer_burnout_time_s >= 0.0;
    rows.add("stage.separationTime", QStringLiteral("Separation: time"), "time", f.separation_time_s, separated);
    rows.add("stage.separationAltitude", QStringLiteral("Separation: altitude"), "height", f.separation_altitude_m,
             separated);
    rows.add("stage.sustainerIgnitionTime", QStringLiteral("Sustainer lights: time"), "time",
             f.sustainer_ignition_time_s, lit);
    rows.add("stage.sustainerIgnitionAltitude", QStringLiteral("Sustainer lights: altitude"), "height",
             f.sustainer_ignition_altitude_m, lit);
    rows.add("stage.sustainerBurnoutAltitude", QStringLiteral("Sustainer burnout: altitude"), "height",
             f.sustainer_burnout_altitude_m, burntOut);
    rows.add("stage.sustainerBurnoutSpeed", QStringLiteral("Sustainer burnout: speed over the ground"), "speed",
             f.sustainer_burnout_velocity_m_s, burntOut);
}

// The purpose is tested before the engine type, so a vehicle flight project is recorded as such
// whatever engine type it holds.
QString engineTypeText(const ProjectData& project)
{
    if (vehicleFlight(project))
        return QStringLiteral("vehicle_flight");
    switch (project.engineType) {
    case EngineType::Solid:
        return QStringLiteral("solid");
    case EngineType::Hybrid:
        return QStringLiteral("hybrid");
    case EngineType::Liquid:
        return QStringLiteral("liquid");
    case EngineType::Unrecognized:
        break;
    }
    return QStringLiteral("unrecognized");
}

// One line naming the designed motor; empty for a vehicle flight, which has none. Anything that is
// not a hybrid is worded as a solid motor.
QString designedMotorText(const ProjectData& project, const EngineSolveResult& result)
{
    if (vehicleFlight(project))
        return QString();
    const BurnHistory& burn = result.burn;
    // An empty designation is worded as above class O. The texts are filled by one arg call with
    // several arguments, so a percent sign inside a propellant or oxidizer name is not taken for a
    // placeholder.
    const QString d = burn.motorDesignation.isEmpty()
                          ? QStringLiteral("above class O")
                          : QStringLiteral("%1 (class %2)").arg(burn.motorDesignation, burn.motorClass);
    if (project.engineType == EngineType::Hybrid)
        return QStringLiteral("Designed hybrid motor %1, %2 and %3").arg(d, project.hybrid.oxidizer, project.hybrid.fuel);
    // The propellant pointer may be null; the name is then left empty.
    const QString propellant = result.solid.propellant ? result.solid.propellant->name : QString();
    return QStringLiteral("Designed solid motor %1, propellant %2").arg(d, propellant);
}

}  // namespace

void thinCurvePoints(const double* xs, const double* ys, std::size_t n, QList<double>& outXs, QList<double>& outYs)
{
    outXs.clear();
    outYs.clear();
    if (n == 0)
        return;
    // Rounds n / 400 up, so the stride leaves at most 400 points, plus the last one if the stride
    // misses it. For n = 800 the stride is 2: indices 0 to 798 give 400 points, and index 799 is
    // added, 401 in all. For n = 1000 the stride is 3 and index 999 is hit, giving 334.
    const std::size_t stride = n <= 400 ? 1 : (n + 399) / 400;
    const std::size_t count = (n - 1) / stride + 1 + ((n - 1) % stride != 0 ? 1 : 0);
    outXs.reserve(qsizetype(count));
    outYs.reserve(qsizetype(count));
    for (std::size_t i = 0; i < n; i += stride) {
        outXs.append(xs[i]);
        outYs.append(ys[i]);
    }
    if ((n - 1) % stride != 0) {
        outXs.append(xs[n - 1]);
        outYs.append(ys[n - 1]);
    }
}

std::vector<KeptRow> keptRowsFor(const ProjectData& project, const EngineSolveResult& result)
{
    std::vector<KeptRow> out;
    // A hybrid with an unstaged flight has 16 motor and 16 flight rows, 32 in all. Stage rows go
    // past that and the vector simply grows.
    out.reserve(32);
    RowList rows(out);
    if (vehicleFlight(project))
        fileRows(rows, project.flight.motorFile);
    else
        motorRows(rows, project, result);
    if (flightFlownAndSolved(result)) {
        flightRows(rows, project, result.flight);
        if (result.flight.staged)
            stageRows(rows, result.flight);
    }
    return out;
}

// Project and result must belong together: pass the project as it was solved, not as edited since,
// because the inputs, labels and pressure basis are read from it and the figures from the result.
KeptResult makeKeptResult(const ProjectData& project, const EngineSolveResult& result, const QString& name,
                          const QString& aeroBasis, const QString& solveKey)
{
    const bool vehicle = vehicleFlight(project);
    const FlightResult& flight = result.flight;
    KeptResult kept;
    kept.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    kept.name = name;
    kept.keptAtUtc = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
    kept.appVersion = QLatin1String(applicationVersionText);
    kept.buildCommit = buildGitCommit();
    kept.sourceDigest = buildSourceDigest();
    kept.sourceNote = buildSourceNote();
    kept.engineType = engineTypeText(project);
    kept.motorsFlown = reportFlownMotors(project, result).lines;
    kept.designedMotor = designedMotorText(project, result);
    kept.aeroBasis = aeroBasis;
    kept.flightBasis = flight.basis;
    kept.flightSolved = flightFlownAndSolved(result);
    kept.flightTermination = flight.termination_reason;
    // Warnings carry a prefix naming their source, as they end up in one list. The motor's are
    // left out for a vehicle flight, which has no designed motor.
    if (!vehicle)
        for (const QString& w : result.summary.warnings)
            kept.warnings.append(QStringLiteral("Motor: ") + w);
    for (const QString& e : flight.errors)
        kept.warnings.append(QStringLiteral("Flight error: ") + e);
    for (const QString& w : flight.warnings)
        kept.warnings.append(QStringLiteral("Flight: ") + w);
    kept.inputs = keptInputsOf(project);
    kept.solveKey = solveKey;
    std::vector<KeptRow> rows = keptRowsFor(project, result);
    kept.rows = QList<KeptRow>(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    if (!vehicle) {
        const double p = project.ambientPressurePa;
        kept.thrustBasis = p > 0.0 ? QStringLiteral("Thrust curve: the designed motor's, at the project's ambient "
                                                    "pressure (%1)")
                                         .arg(pressureText(p))
                                   : QStringLiteral("Thrust curve: the designed motor's, in vacuum (the project's "
                                                    "ambient pressure is 0)");
        const BurnCurve& curve = result.burn.curve;
        thinCurve(curve.timeS, p > 0.0 ? curve.thrustAmbientN : curve.thrustVacN, kept.thrustTimeS, kept.thrustN);
        // The pressure curve is thinned by the same rule as the thrust curve, so with equal
        // lengths its points match thrustTimeS one for one and its own times can be dropped.
        QList<double> unusedTimes;
        thinCurve(curve.timeS, curve.chamberPressurePa, unusedTimes, kept.chamberPressurePa);
    }
    if (kept.flightSolved) {
        const std::vector<double>& t = flight.curve.time_s;
        const std::vector<double>& h = flight.curve.altitude_m;
        const std::size_t both = std::min(t.size(), h.size());
        std::size_t n = 0;
        // Counts the points up to apogee, leaving the descent out of the altitude curve. With
        // times 0, 1, 2, 3 and apogee at 2.5, n ends at 3; a point exactly at apogee is included.
        while (n < both && !(t[n] > flight.apogee_time_s))
            ++n;
        thinCurvePoints(t.data(), h.data(), n, kept.flightTimeS, kept.altitudeM);
    }
    return kept;
}

}  // namespace thlm
