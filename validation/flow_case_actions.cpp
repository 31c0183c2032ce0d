/*
 * Sets up and runs the port-flow and body-flow solves that a validation case asks for in its JSON
 * object. Both runs follow the same path: fill the geometry or profile, build a mesh from it, then
 * hand mesh and settings to the solver, with each stage writing into the returned struct. A stage
 * that fails leaves its reason in the note and returns early, so the later members keep their
 * defaults. An empty object returns before the requested flag is set. The line functions turn a
 * finished run into one sentence of the report.
 */
#include "validation/flow_case_actions.h"

#include "validation/validation_suite.h"
#include "vehicle/vehicle_build.h"
#include "vehicle/vehicle_geometry.h"

#include <QJsonValue>

#include <cmath>

namespace thlm {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The fallback covers a missing key and a value of another JSON type alike: a number written as a
// string is not converted.
double number(const QJsonObject& object, const char* key, double fallback)
{
    return object.value(QLatin1String(key)).toDouble(fallback);
}

// Qt's toInt also falls back when the number is not whole, so an "axialCells" of 120.5 reads as
// the default and is not rounded.
int integer(const QJsonObject& object, const char* key, int fallback)
{
    return object.value(QLatin1String(key)).toInt(fallback);
}

QString reportLine(const char* what, std::size_t cells, const QString& note, const QString& message, double seconds)
{
    return QStringLiteral("%1: %2 cells, %3 (%4 s)")
        .arg(QLatin1String(what))
        .arg(static_cast<qulonglong>(cells))
        .arg(note.isEmpty() ? message : note, QString::number(seconds, 'f', 1));
}

}  // namespace

double chokedChamberPressurePa(double massFlowKgS, double throatDiameterM, double gamma, double gasConstant,
                               double temperatureK)
{
    // The comparisons are negated so that NaN is refused as well as zero and negative values.
    // Gamma must exceed 1 because the exponent below divides by gamma − 1.
    if (!(massFlowKgS > 0.0) || !(throatDiameterM > 0.0) || !(gamma > 1.0) || !(gasConstant > 0.0) ||
        !(temperatureK > 0.0))
        return 0.0;
    const double throatArea = kPi * throatDiameterM * throatDiameterM / 4.0;
    // For gamma 1.4 this is 1.1832 · 0.8333³ ≈ 0.6847. With 1 kg/s, a 0.1 m throat, R = 287 and T
    // = 300 K, the pressure comes to about 54.6 kPa.
    const double choke = std::sqrt(gamma) * std::pow(2.0 / (gamma + 1.0), (gamma + 1.0) / (2.0 * (gamma - 1.0)));
    return massFlowKgS * std::sqrt(gasConstant * temperatureK) / (throatArea * choke);
}

BodyProfile unitNoseBody(NoseShape shape, double fineness, double cylinderCalibres)
{
    BodyProfile body;
    const double L = fineness;
    constexpr int kNoseSteps = 400;
    for (int i = 0; i <= kNoseSteps; ++i) {
        const double t = static_cast<double>(i) / kNoseSteps;
        // At fineness 3 the first step is 3/160000 ≈ 0.00002 long and the last about 0.015.
        const double x = L * t * t;  // crowded at the tip, where the outline bends most
        body.x.push_back(x);
        body.radius.push_back(noseRadius(shape, L, 0.5, x));
    }
    // One more station is enough for the cylinder, since its radius stays at 0.5. The calibres add
    // straight to the length because the diameter is 1.
    body.x.push_back(L + cylinderCalibres);
    body.radius.push_back(0.5);
    // The joint marks where the nose meets the cylinder and has to equal the x of the last nose
    // station, which is L at t = 1.
    body.joints = {L};
    body.length = L + cylinderCalibres;
    body.referenceArea = kPi / 4.0;
    return body;
}

BodyProfile coneBody(double halfAngleDeg, double lengthM, double cylinderLengthM)
{
    BodyProfile body;
    // The base radius follows from the angle: 10° over a length of 1 m gives 0.1763 m, and a
    // reference area of about 0.0977 m².
    const double rb = lengthM * std::tan(halfAngleDeg * kPi / 180.0);
    body.x = {0.0, lengthM, lengthM + cylinderLengthM};
    body.radius = {0.0, rb, rb};
    body.joints = {lengthM};
    body.length = lengthM + cylinderLengthM;
    body.referenceArea = kPi * rb * rb;
    return body;
}

// Takes the geometry and gas either from the solved motor at a burn instant or from the case
// object itself; "flowInstantFraction" decides, and when it is present the "geometry" and "gas"
// objects are not read. The solver controls and mesh counts come from the case object either way.
ValidationPortFlow runPortFlowCase(const QJsonObject& object, const ProjectData& project,
                                   const EngineSolveResult& result)
{
    ValidationPortFlow run;
    if (object.isEmpty())
        return run;
    run.requested = true;
    if (object.contains(QLatin1String("flowInstantFraction"))) {
        // The burn point as the case's own flow instant picks it; none (−1) is refused by the
        // instant with its own sentence.
        const int index = validationFlowInstantIndex(result.burn, number(object, "flowInstantFraction", 0.0));
        const PortFlowInstant instant = portFlowInstant(project, result, index);
        if (!instant.ok) {
            run.note = instant.message;
            return run;
        }
        run.geometry = instant.geometry;
        run.settings = instant.settings;
        run.referencePressurePa = instant.chamberPressure;
    } else {
        const QJsonObject geometry = object.value(QLatin1String("geometry")).toObject();
        const QJsonObject gas = object.value(QLatin1String("gas")).toObject();
        run.geometry.portRadius = number(geometry, "portRadiusM", 0.0);
        run.geometry.grainLength = number(geometry, "portLengthM", 0.0);
        // Falls back to the port radius read two lines above, so that one must be set first.
        run.geometry.outerRadius = number(geometry, "caseRadiusM", run.geometry.portRadius);
        run.geometry.throatDiameter = number(geometry, "throatDiameterM", 0.0);
        run.geometry.expansionRatio = number(geometry, "expansionRatio", 0.0);
        run.geometry.convergingAngleDeg = number(geometry, "convergingAngleDeg", 45.0);
        run.geometry.divergingAngleDeg = number(geometry, "nozzleHalfAngleDeg", 15.0);
        run.settings.gamma = number(gas, "gamma", 0.0);
        run.settings.gasConstant = number(gas, "gasConstantJKgK", 0.0);
        run.settings.temperature = number(gas, "temperatureK", 0.0);
        run.settings.massFlow = number(object, "massFlowKgS", 0.0);
        // The length is held in both the geometry and the settings, and the two must agree.
        run.settings.grainLength = run.geometry.grainLength;
        // Needs the mass flow, throat and gas values set above. If one of them is absent it reads
        // 0 and the reference pressure is 0 too.
        run.referencePressurePa = chokedChamberPressurePa(run.settings.massFlow, run.geometry.throatDiameter,
                                                          run.settings.gamma, run.settings.gasConstant,
                                                          run.settings.temperature);
        run.settings.pressure = run.referencePressurePa;
    }
    // A plug start is the uniform injection profile in place of the inviscid rotational one.
    run.settings.uniformProfile = object.value(QLatin1String("plugStart")).toBool(false);
    run.settings.maxIterations = integer(object, "maxIterations", 20000);
    run.settings.tolerance = number(object, "tolerance", 2e-7);
    run.mesh = portMesh(run.geometry, integer(object, "axialCells", 120), integer(object, "radialCells", 30));
    if (!run.mesh.valid) {
        run.note = QStringLiteral("Mesh: ") + run.mesh.statusText;
        return run;
    }
    run.result = solvePortFlow(run.mesh, run.settings);
    // A failed solve keeps its result and mesh; only the message is copied, so the note explains
    // every way a requested run can fail.
    if (!run.result.ok)
        run.note = run.result.message;
    return run;
}

// Picks the body in a fixed order: the project's vehicle, then a "nose", then a "cone". A
// "vehicle" set to false counts as absent and lets the other two be considered.
ValidationBodyFlow runBodyFlowCase(const QJsonObject& object, const ProjectData& project)
{
    ValidationBodyFlow run;
    if (object.isEmpty())
        return run;
    run.requested = true;
    if (object.value(QLatin1String("vehicle")).toBool(false)) {
        const VehicleBuild build = buildVehicle(project);
        if (!build.ok) {
            run.note = QStringLiteral("The project's vehicle does not build.");
            return run;
        }
        run.profile = bodyProfileOf(build.geometry, 200);
    } else if (object.contains(QLatin1String("nose"))) {
        const QJsonObject nose = object.value(QLatin1String("nose")).toObject();
        // Only a starting value: a shape text that is not recognised ends the run before it is
        // used.
        NoseShape shape = NoseShape::TangentOgive;
        if (!noseShapeFromString(nose.value(QLatin1String("shape")).toString(), shape)) {
            run.note = QStringLiteral("Unknown nose shape.");
            return run;
        }
        run.profile = unitNoseBody(shape, number(nose, "fineness", 0.0), number(object, "cylinderCalibres", 8.0));
    } else {
        // With neither a vehicle nor a nose the cone is assumed, and dimensions it does not give
        // read 0.
        const QJsonObject cone = object.value(QLatin1String("cone")).toObject();
        run.profile = coneBody(number(cone, "halfAngleDeg", 0.0), number(cone, "lengthM", 0.0),
                               number(cone, "cylinderLengthM", 0.0));
    }
    const QJsonObject mesh = object.value(QLatin1String("mesh")).toObject();
    // A reference into the run, so the settings the mesh was made with are kept beside it.
    BodyMeshSettings& m = run.meshSettings;
    m.bodyCells = integer(mesh, "bodyCells", 240);
    m.upstreamCells = integer(mesh, "upstreamCells", 40);
    m.downstreamCells = integer(mesh, "stingCells", 60);
    m.radialCells = integer(mesh, "radialCells", 100);
    m.upstreamLength = number(mesh, "upstreamLengths", 0.5);
    m.downstreamLength = number(mesh, "stingLengths", 0.6);
    m.outerRadius = number(mesh, "farRadiusLengths", 0.8);
    m.firstCell = number(mesh, "wallCellFraction", 0.002);
    run.mesh = bodyMesh(run.profile, m);
    if (!run.mesh.valid) {
        run.note = QStringLiteral("Mesh: ") + run.mesh.statusText;
        return run;
    }
    // The defaults are Mach 2 in standard sea-level air, 101325 Pa and 288.15 K.
    run.settings.mach = number(object, "mach", 2.0);
    run.settings.pressure = number(object, "pressurePa", 101325.0);
    run.settings.temperature = number(object, "temperatureK", 288.15);
    run.settings.maxIterations = integer(object, "maxIterations", 20000);
    run.settings.tolerance = number(object, "tolerance", 1e-6);
    run.result = solveBodyFlow(run.mesh, run.profile, run.settings);
    if (!run.result.ok)
        run.note = run.result.message;
    return run;
}

// Does not look at the requested flag, so the caller decides whether a line belongs in the report.
// A run that stopped before meshing shows 0 cells and its note.
QString portFlowLine(const ValidationPortFlow& run)
{
    return reportLine("Port flow", run.mesh.cells.size(), run.note, run.result.message, run.result.elapsedSeconds);
}

QString bodyFlowLine(const ValidationBodyFlow& run)
{
    return reportLine("Body flow", run.mesh.cells.size(), run.note, run.result.message, run.result.seconds);
}

}  // namespace thlm
