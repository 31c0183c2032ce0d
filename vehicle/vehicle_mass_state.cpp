/*
 * Sums the structure's mass points and at most three propellant points into mass, centre of
 * gravity and pitch inertia at one time. vehicleMassAt and evaluateVehicleMass both start from the
 * structure's sums and call massCore, which places the time on the burn curve, lets the
 * motor-file, hybrid or solid function add its propellant, and takes the inertia last, since it
 * needs the final centre of gravity. vehicleMassAt also returns the points and grain pieces.
 * evaluateVehicleMass relies on structure sums already in the evaluator and writes to its buffer
 * and curve hint, so one evaluator must not serve two threads at once.
 */
#include "vehicle/vehicle_mass_state.h"

#include "chem/n2o_properties.h"
#include "vehicle/vehicle_evaluation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace thlm {

namespace {

constexpr double kPi = std::numbers::pi;

enum class PropellantPoint { Propellant, FuelGrain, OxidizerLiquid, OxidizerVapour, Oxidizer };

QString baseName(PropellantPoint point)
{
    switch (point) {
    case PropellantPoint::FuelGrain: return QStringLiteral("Fuel grain");
    case PropellantPoint::OxidizerLiquid: return QStringLiteral("Oxidizer, liquid");
    case PropellantPoint::OxidizerVapour: return QStringLiteral("Oxidizer, vapour");
    case PropellantPoint::Oxidizer: return QStringLiteral("Oxidizer");
    case PropellantPoint::Propellant:
    default: return QStringLiteral("Propellant");
    }
}

struct MotorPoint {
    PropellantPoint name = PropellantPoint::Propellant;
    double massKg = 0.0;
    double stationM = 0.0;
    double inertiaKgM2 = 0.0;
};

// The sums of one evaluation; the propellant adds at most three points.
struct MassSums {
    double massKg = 0.0;
    double momentKgM = 0.0;
    std::array<MotorPoint, 3> motor{};
    int motorCount = 0;
    double propellantMassKg = 0.0;
    double liquidHeightM = 0.0;
};

// Skips a mass that is zero, negative or NaN, so the filled places have no gaps. The index is not
// checked against the three places, so one evaluation must not add more.
void addMotorPoint(MassSums& sums, PropellantPoint name, double massKg, double stationM, double inertiaKgM2)
{
    if (!(massKg > 0.0))
        return;
    sums.motor[size_t(sums.motorCount++)] = MotorPoint{name, massKg, stationM, inertiaKgM2};
    sums.massKg += massKg;
    sums.momentKgM += massKg * stationM;
}

double buildInertia(const VehicleBuild& build, qsizetype k)
{
    // A point with no entry in the inertia list counts as having none of its own and adds only its
    // mass times distance squared.
    return size_t(k) < build.massPointInertiasKgM2.size() ? build.massPointInertiasKgM2[size_t(k)] : 0.0;
}

// Where t falls on a time column, found once and applied to every column of the same length: the
// end values outside, linear inside, the upper value across a repeated time.
struct CurvePosition {
    size_t size = 0;
    size_t lower = 0;
    size_t upper = 0;
    double fraction = 0.0;  // of the way from lower to upper
};

// `hint` is the upper index of the last look-up: the flight asks at nearby times, so it is tried
// first; the index found is always upper_bound's.
CurvePosition positionOn(const std::vector<double>& x, double t, size_t& hint)
{
    CurvePosition p;
    p.size = x.size();
    // An empty column leaves size 0, which valueAt reads as 0; a time at or before the first
    // leaves both indexes on the first value.
    if (x.empty() || t <= x.front())
        return p;
    if (t >= x.back()) {
        p.lower = p.upper = x.size() - 1;
        return p;
    }
    // On rising times this test is the definition of upper_bound, so a stale or zero hint costs a
    // search but cannot change the result.
    if (hint > 0 && hint < x.size() && x[hint - 1] <= t && t < x[hint])
        p.upper = hint;
    else
        p.upper = size_t(std::upper_bound(x.begin(), x.end(), t) - x.begin());
    // The time now lies inside the column, so upper is at least 1. With times 0, 1, 3 and t = 2,
    // upper is 2, lower 1 and the fraction 0.5. With times 0, 1, 1, 2 and t = 1, lower is 2, the
    // second of the repeated times.
    hint = p.upper;
    p.lower = p.upper - 1;
    const double span = x[p.upper] - x[p.lower];
    if (span == 0.0)
        p.lower = p.upper;
    else
        p.fraction = (t - x[p.lower]) / span;
    return p;
}

double valueAt(const CurvePosition& p, const std::vector<double>& y)
{
    // A column whose length differs from the time column's reads as 0 and is never indexed.
    if (p.size == 0 || y.size() != p.size)
        return 0.0;
    if (p.lower == p.upper)
        return y[p.lower];
    return y[p.lower] + (y[p.upper] - y[p.lower]) * p.fraction;
}

void addMotorFilePropellant(const VehicleBuild& b, const BurnHistory& history, double t, double burnt, double middle,
                            MassSums& sums, QList<GrainPiece>* pieces)
{
    const double total = history.propellantMassKg;
    const double remaining = std::max(total - burnt, 0.0);
    sums.propellantMassKg = remaining;
    double station = middle;
    // Close to burnout the division below would be by almost nothing, so the propellant then stays
    // at the middle.
    if (!b.motorFile.cgFromForwardM.empty() && remaining > 1e-9 * total) {
        const double c = motorFileCgFromForwardM(b.motorFile, t);
        const double dry = b.motorDryMassKg;
        // The file's centre of gravity belongs to the whole motor, so the empty motor's moment is
        // taken off. With the motor's forward end at 0, 2 kg left, 1 kg dry at 0.5 m and a common
        // centre at 0.6 m, the propellant lies at (3 × 0.6 - 0.5) / 2 = 0.65 m.
        station = ((remaining + dry) * (b.motorForwardM + c) - dry * b.motorDryCgM) / remaining;
        // Near burnout a file whose centre of gravity disagrees with the empty motor's would place the
        // last grams metres away; the propellant never leaves the motor.
        station = std::clamp(station, b.motorForwardM, b.nozzleExitM);
    }
    // The burn does not reshape these pieces: they are passed on as built until no propellant is
    // left.
    if (pieces && remaining > 0.0)
        *pieces = b.grainPieces;
    const double length = b.grainAftM - b.motorForwardM;
    const double r = b.motorRadiusM;
    // The own inertia is that of a full cylinder of the motor's radius, reaching from the motor's
    // forward end to the grain's aft end.
    addMotorPoint(sums, PropellantPoint::Propellant, remaining, station,
                  remaining * (length * length / 12.0 + r * r / 4.0));
}

void addHybridPropellant(const VehicleBuild& b, const EngineSolveResult& motor, const CurvePosition& at,
                         double burnt, double middle, MassSums& sums, QList<GrainPiece>* pieces)
{
    const HybridMotorResult& h = motor.hybrid;
    double fuel = 0.0;
    if (!b.grainPieces.isEmpty()) {
        const GrainPiece& grain = b.grainPieces.front();
        const double r0 = grain.coreRadiusM;
        const double ro = grain.outerRadiusM;
        const double length = grain.endM - grain.startM;
        double port = valueAt(at, h.curve.portDiameterM) / 2.0;
        // Keeps the port between its starting radius and the grain's outer radius. A missing port
        // curve reads as 0 and so counts as no fuel burnt.
        port = port < r0 ? r0 : std::min(port, ro);
        if (pieces && port < ro) {
            GrainPiece piece = grain;
            piece.coreRadiusM = port;
            pieces->append(piece);
        }
        // Fuel burnt is the ring between the first port and the present one: at 900 kg/m³, a port
        // grown from 0.02 to 0.03 m radius over 0.5 m has lost about 0.71 kg.
        fuel = kPi * h.fuel.densityKgM3 * (port * port - r0 * r0) * length;
        const double fuelLeft = std::max(h.fuelBurn.fuelMassKg - fuel, 0.0);
        addMotorPoint(sums, PropellantPoint::FuelGrain, fuelLeft, middle,
                      fuelLeft * ((ro * ro + port * port) / 4.0 + length * length / 12.0));
        sums.propellantMassKg = fuelLeft;
    }
    const HybridFeedMode mode = h.feed.mode;
    const bool tankFeed = mode == HybridFeedMode::NitrousBlowdown || mode == HybridFeedMode::PressurizedLiquid;
    // With a tank feed the loaded mass includes what the burn leaves in the tank; in other modes
    // only the oxidizer the burn uses is counted.
    const double loaded = tankFeed ? h.feed.oxidizerLoadedKg : h.fuelBurn.oxidizerUsedKg;
    // The curve gives fuel and oxidizer together, so the fuel is taken off first: 5 kg loaded, 3
    // kg burnt and 0.7 kg of it fuel leave 2.7 kg. The inner limit stops a fuel figure above the
    // total from adding oxidizer.
    const double oxidizer = std::max(loaded - std::max(burnt - fuel, 0.0), 0.0);
    sums.propellantMassKg += oxidizer;
    const double tankLength = b.tankAftM - b.tankForwardM;
    const double rt = b.tankRadiusM;
    const double tankArea = kPi * rt * rt;
    // The split needs tank columns that match the time column. If they do not, or the saturation
    // look-up fails, the oxidizer becomes one point at the tank's middle further down.
    if (b.hasTank && mode == HybridFeedMode::NitrousBlowdown && h.feed.curve.tankLiquidMassKg.size() == at.size) {
        n2o::Saturation saturation;
        if (n2o::saturationAt(valueAt(at, h.feed.curve.tankTemperatureK), saturation)) {
            // Liquid is held to the oxidizer left, so the vapour, taken as the remainder, cannot
            // be negative.
            const double liquid = std::min(std::max(valueAt(at, h.feed.curve.tankLiquidMassKg), 0.0), oxidizer);
            // The liquid stands against the tank's aft end: 4 kg at 800 kg/m³ over 0.01 m² is 0.5
            // m high, with its centre 0.25 m forward of that end. The vapour is spread over the
            // length above it.
            const double height = std::min(tankLength, liquid / saturation.liquidDensityKgM3 / tankArea);
            sums.liquidHeightM = height;
            addMotorPoint(sums, PropellantPoint::OxidizerLiquid, liquid, b.tankAftM - height / 2.0,
                          liquid * (height * height / 12.0 + rt * rt / 4.0));
            const double vapour = oxidizer - liquid;
            const double ullage = tankLength - height;
            addMotorPoint(sums, PropellantPoint::OxidizerVapour, vapour, b.tankForwardM + ullage / 2.0,
                          vapour * (ullage * ullage / 12.0 + rt * rt / 4.0));
            return;
        }
    }
    // Here all the oxidizer left is one liquid column, and no point is added for gas above it.
    if (b.hasTank && mode == HybridFeedMode::PressurizedLiquid && h.liquidDensityKgM3 > 0.0) {
        const double height = std::min(tankLength, oxidizer / h.liquidDensityKgM3 / tankArea);
        sums.liquidHeightM = height;
        addMotorPoint(sums, PropellantPoint::OxidizerLiquid, oxidizer, b.tankAftM - height / 2.0,
                      oxidizer * (height * height / 12.0 + rt * rt / 4.0));
        return;
    }
    if (b.hasTank)
        addMotorPoint(sums, PropellantPoint::Oxidizer, oxidizer, (b.tankForwardM + b.tankAftM) / 2.0,
                      oxidizer * (tankLength * tankLength / 12.0 + rt * rt / 4.0));
    else
        addMotorPoint(sums, PropellantPoint::Oxidizer, oxidizer, middle, 0.0);
}

void addSolidPropellant(const VehicleBuild& b, const EngineSolveResult& motor, const BurnHistory& history,
                        const CurvePosition& at, double burnt, double middle, MassSums& sums,
                        std::vector<GrainPieceVolume>& kept, QList<GrainPiece>* pieces)
{
    const double web = valueAt(at, motor.solid.grainBurn.curve.webM);
    // The buffer may come from the evaluator's last call, and pieces left in it would be counted
    // in the inertia below.
    kept.clear();
    double volume = 0.0;
    double volumeMoment = 0.0;
    for (const GrainPiece& original : b.grainPieces) {
        double core = original.coreRadiusM;
        double start = original.startM;
        double end = original.endM;
        if (original.portTable) {
            // The port's area becomes the radius of a circle of equal area. A table that carries a
            // message is not read, and the core keeps its starting radius.
            if (original.portTable->message.isEmpty())
                core = std::sqrt(original.portTable->portAreaAt(web) / kPi);
        } else if (original.coreBurning && core > 0.0) {
            // A core radius of 0 means there is no port to widen, so such a piece burns only from
            // its ends.
            core += web;
        }
        if (original.forwardEndBurning)
            start += web;
        if (original.aftEndBurning)
            end -= web;
        // A piece is gone once its core reaches the outer radius or its ends meet. With a web of
        // 0.01 m and both ends burning, one from 0.10 to 0.30 m now runs from 0.11 to 0.29 m.
        if (!(core < original.outerRadiusM && end > start))
            continue;
        const double ro = original.outerRadiusM;
        const double v = kPi * (ro * ro - core * core) * (end - start);
        kept.push_back(GrainPieceVolume{start, end, ro, core, v});
        volume += v;
        volumeMoment += v * (start + end) / 2.0;
        if (pieces) {
            GrainPiece piece = original;
            piece.coreRadiusM = core;
            piece.startM = start;
            piece.endM = end;
            pieces->append(piece);
        }
    }
    // The mass comes from the burn history; the volumes only decide where it lies. If mass remains
    // after the last piece has gone, it sits at the middle with no inertia of its own.
    const double remaining = std::max(history.propellantMassKg - burnt, 0.0);
    sums.propellantMassKg = remaining;
    const double station = volume != 0.0 ? volumeMoment / volume : middle;
    double inertia = 0.0;
    if (volume != 0.0) {
        for (const GrainPieceVolume& p : kept) {
            const double mid = (p.startM + p.endM) / 2.0;
            const double length = p.endM - p.startM;
            // Each piece takes its share of the mass by volume, and its hollow-cylinder inertia is
            // moved from its own middle to the common station.
            inertia += (remaining * p.volumeM3 / volume) *
                       ((mid - station) * (mid - station) + length * length / 12.0 +
                        (p.outerRadiusM * p.outerRadiusM + p.coreRadiusM * p.coreRadiusM) / 4.0);
        }
    }
    addMotorPoint(sums, PropellantPoint::Propellant, remaining, station, inertia);
}

// The one evaluation behind both interfaces, starting from the structure's sums. `pieces` receives
// the grain pieces left, when given.
VehicleMassProperties massCore(const VehicleBuild& b, const EngineSolveResult& motor, double timeS,
                               std::vector<GrainPieceVolume>& kept, size_t& hint, MassSums& sums,
                               QList<GrainPiece>* pieces)
{
    const BurnHistory& history = vehicleBurn(b, motor);
    const std::vector<double>& times = history.curve.timeS;
    // Without a usable burn no propellant is added, and the result is the structure alone.
    const bool usable = history.valid && !times.empty() && history.curve.propellantMassKg.size() == times.size();
    if (b.hasMotor && usable) {
        const double t = std::clamp(timeS, times.front(), times.back());
        const CurvePosition at = positionOn(times, t, hint);
        const std::vector<double>& propellant = history.curve.propellantMassKg;
        // Measured from the curve's first value, so a curve that falls from 5.0 to 3.2 kg means
        // 1.8 kg burnt.
        const double burnt = propellant.front() - valueAt(at, propellant);
        const double middle = (b.motorForwardM + b.grainAftM) / 2.0;
        if (b.usesMotorFile)
            addMotorFilePropellant(b, history, t, burnt, middle, sums, pieces);
        else if (b.hybrid)
            addHybridPropellant(b, motor, at, burnt, middle, sums, pieces);
        else
            addSolidPropellant(b, motor, history, at, burnt, middle, sums, kept, pieces);
    }
    VehicleMassProperties out;
    out.massKg = sums.massKg;
    out.cgM = sums.massKg > 0.0 ? sums.momentKgM / sums.massKg : 0.0;
    out.propellantMassKg = sums.propellantMassKg;
    out.liquidHeightM = sums.liquidHeightM;
    double inertia = 0.0;
    for (qsizetype k = 0; k < b.massPoints.size(); ++k) {
        const MassPoint& p = b.massPoints[k];
        if (!(p.massKg > 0.0))
            continue;
        const double d = p.stationM - out.cgM;
        // The index must be the one in the build's full list, skipped points included, because the
        // inertia list runs parallel to it.
        inertia += buildInertia(b, k) + p.massKg * d * d;
    }
    for (int k = 0; k < sums.motorCount; ++k) {
        const MotorPoint& p = sums.motor[size_t(k)];
        const double d = p.stationM - out.cgM;
        inertia += p.inertiaKgM2 + p.massKg * d * d;
    }
    out.pitchInertiaKgM2 = inertia;
    return out;
}

}  // namespace

// Leaves out points without positive mass, as massCore and vehicleMassAt do; the three tests must
// stay alike, or the totals would not match the listed points.
VehicleStructureSums vehicleStructureSums(const VehicleBuild& b)
{
    VehicleStructureSums sums;
    for (qsizetype k = 0; k < b.massPoints.size(); ++k) {
        const MassPoint& p = b.massPoints[k];
        if (!(p.massKg > 0.0))
            continue;
        sums.massKg += p.massKg;
        sums.momentKgM += p.massKg * p.stationM;
    }
    return sums;
}

VehicleMassState vehicleMassAt(const VehicleBuild& build, const EngineSolveResult& motor, double timeS)
{
    VehicleMassState state;
    std::vector<GrainPieceVolume> kept;
    size_t hint = 0;
    const VehicleStructureSums structure = vehicleStructureSums(build);
    MassSums sums;
    sums.massKg = structure.massKg;
    sums.momentKgM = structure.momentKgM;
    // After this call sums also holds the motor points, which the second loop below turns into
    // named mass points.
    const VehicleMassProperties totals = massCore(build, motor, timeS, kept, hint, sums, &state.grainPieces);
    state.massKg = totals.massKg;
    state.cgM = totals.cgM;
    state.propellantMassKg = totals.propellantMassKg;
    state.liquidHeightM = totals.liquidHeightM;
    state.pitchInertiaKgM2 = totals.pitchInertiaKgM2;
    for (qsizetype k = 0; k < build.massPoints.size(); ++k) {
        if (!(build.massPoints[k].massKg > 0.0))
            continue;
        state.massPoints.append(build.massPoints[k]);
        // Appended together with the point, so that both lists of the state share one index.
        state.massPointInertiasKgM2.push_back(buildInertia(build, k));
    }
    for (int k = 0; k < sums.motorCount; ++k) {
        const MotorPoint& p = sums.motor[size_t(k)];
        state.massPoints.append(MassPoint{stageMassName(build.stageLabel, baseName(p.name)), p.massKg, p.stationM});
        state.massPointInertiasKgM2.push_back(p.inertiaKgM2);
    }
    return state;
}

// The reference leads into the burn the build points to or into the motor, so it must not outlive
// them.
const BurnHistory& vehicleBurn(const VehicleBuild& build, const EngineSolveResult& motor)
{
    return build.motorFileBurn ? *build.motorFileBurn : motor.burn;
}

double vehicleBurnEndS(const VehicleBuild& build, const EngineSolveResult& motor)
{
    const std::vector<double>& times = vehicleBurn(build, motor).curve.timeS;
    return times.empty() ? 0.0 : times.back();
}

VehicleMassProperties evaluateVehicleMass(VehicleEvaluator& evaluator, double timeS)
{
    MassSums sums;
    sums.massKg = evaluator.structure.massKg;
    sums.momentKgM = evaluator.structure.momentKgM;
    // Passing no piece list spares this path the copying of grain pieces.
    return massCore(*evaluator.build, *evaluator.motor, timeS, evaluator.pieces, evaluator.curveHint, sums, nullptr);
}

}  // namespace thlm
