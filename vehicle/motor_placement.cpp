/*
 * Works out where the motor sits along the vehicle, in stations counted aft from the nose tip, and
 * writes the result into a VehicleBuild. placeMotor picks the source: an imported motor file is
 * treated as one cylinder, while a designed motor is first laid out by designedMotorLayout in its
 * own stations and then shifted into the vehicle. Both paths fix the nozzle exit from the
 * vehicle's length and work forward from there, so the geometry must be complete beforehand.
 * Problems go into the build's error and warning lists, and the placement that raised them stays
 * in the build.
 */
#include "vehicle/motor_placement.h"

#include "motors/files/motor_file_burn.h"
#include "motors/solid/port_shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace thlm {

namespace {

constexpr double kPi = std::numbers::pi;
// Caps the pieces of the whole grain, not of one segment, so a very large entered count cannot
// make the list grow without limit.
constexpr int kMostGrainPieces = 200;
// A relative slack of one part in 10^9, so a motor exactly as wide as the body raises no warning
// through rounding. For a body radius of 0.05 m the limit is 0.05000000005 m.
constexpr double kWiderTolerance = 1.000000001;
const QString kPrefix = QStringLiteral("flight.vehicle");

QString number(double value) { return QString::number(value, 'g', 6); }

// An angle out of range is replaced by the fallback, not clamped to the nearer limit: with the
// range 5 to 80 and fallback 45, an entry of 90 gives 45. NaN fails both comparisons and also
// gives the fallback.
double degrees(double value, double low, double high, double fallback)
{
    return (value >= low && value <= high) ? value : fallback;
}

// Sizes the nozzle as two straight cones, each as long as its radius difference divided by the
// tangent of its angle. It reads largestRadiusM, so the grain pieces must be laid out first.
void layOutNozzle(double throatDiameterM, double expansionRatio, double convergingDeg, double halfAngleDeg,
                  DesignedMotorLayout& layout)
{
    // Written as a negation so that NaN is rejected too. The nozzle fields then keep their zeros,
    // and the throat and exit fall at the grain's aft end.
    if (!(throatDiameterM > 0.0 && expansionRatio >= 1.0))
        return;
    const double rt = throatDiameterM / 2.0;
    // The expansion ratio is one of areas, so the radius grows with its square root. A throat
    // radius of 0.01 m at ratio 4 gives an exit radius of 0.02 m, and at 15 degrees a diverging
    // length of 0.01 / tan 15° = 0.037 m.
    const double re = rt * std::sqrt(expansionRatio);
    const double converging = degrees(convergingDeg, 5.0, 80.0, 45.0) * kPi / 180.0;
    const double diverging = degrees(halfAngleDeg, 1.0, 45.0, 15.0) * kPi / 180.0;
    layout.throatRadiusM = rt;
    layout.exitRadiusM = re;
    // A grain no wider than the throat needs no converging cone; without this test the length
    // would be negative and move the grain aft of the throat.
    layout.convergingLengthM = layout.largestRadiusM > rt ? (layout.largestRadiusM - rt) / std::tan(converging) : 0.0;
    layout.divergingLengthM = re > rt ? (re - rt) / std::tan(diverging) : 0.0;
}

void placeMotorFile(const ProjectData& project, VehicleBuild& build)
{
    const MotorFileData& file = project.flight.motorFile;
    // An empty time list gets its own message, and returning on it also guarantees that
    // timeS.back() below has an element to read.
    const QStringList problems = file.timeS.empty() ? QStringList{QStringLiteral("flight.motorFile: no motor file imported")}
                                                   : motorFileProblems(file);
    if (!problems.isEmpty()) {
        build.errors.append(problems);
        return;
    }
    const VehicleGeometry& g = build.geometry;
    build.hasMotor = true;
    build.usesMotorFile = true;
    build.motorFile = file;
    build.motorFileBurn = std::make_shared<const BurnHistory>(motorFileBurn(file));
    build.motorRadiusM = file.diameterM / 2.0;
    // A positive nozzleExitAftM puts the exit behind the vehicle's tail, a negative one inside the
    // body.
    build.nozzleExitM = g.lengthM + project.flight.vehicle.motor.nozzleExitAftM;
    // The file path places no separate nozzle, so the grain's aft end and the throat both coincide
    // with the exit.
    build.grainAftM = build.nozzleExitM;
    build.throatM = build.nozzleExitM;
    build.motorForwardM = build.nozzleExitM - file.lengthM;
    GrainPiece piece;
    piece.startM = build.motorForwardM;
    piece.endM = build.nozzleExitM;
    piece.outerRadiusM = build.motorRadiusM;
    build.grainPieces.append(piece);
    build.motorDryMassKg = file.loadedMassKg - file.propellantMassKg;
    const double hardwareCg = project.flight.vehicle.motor.hardwareCgFromExitM;
    // An entered centre of gravity is a distance forward of the exit: 0.2 m with the exit at
    // station 2.0 gives 1.8. Zero or less counts as not entered, and the file's centre of gravity
    // at its last time point is used instead, since the dry mass is what remains after the burn.
    build.motorDryCgM = hardwareCg > 0.0 ? build.nozzleExitM - hardwareCg
                                         : build.motorForwardM + motorFileCgFromForwardM(file, file.timeS.back());
    const double r = build.motorRadiusM;
    const double length = file.lengthM;
    // r²/2 + L²/12 is the squared radius of gyration of a thin-walled tube about a crosswise axis
    // through its middle. That middle is passed separately because the centre of gravity may lie
    // elsewhere.
    appendMassPoint(build, stageMassName(build.stageLabel, QStringLiteral("Motor (empty)")), build.motorDryMassKg,
                 build.motorDryCgM, r * r / 2.0 + length * length / 12.0, (build.motorForwardM + build.nozzleExitM) / 2.0);
    // Station 0 is the nose tip, so a negative forward end is the distance by which the motor
    // sticks out ahead.
    if (build.motorForwardM < 0.0)
        build.errors.append(QStringLiteral("%1.motor: the motor does not fit — it reaches %2 m ahead of the nose tip. "
                                           "Lengthen the body or choose a shorter motor.")
                                .arg(kPrefix, number(-build.motorForwardM)));
    const double middle = (build.motorForwardM + build.nozzleExitM) / 2.0;
    if (build.motorRadiusM > kWiderTolerance * vehicleRadiusAt(g, middle))
        build.warnings.append(QStringLiteral("MOTOR WIDER THAN THE BODY — the motor's diameter (%1 m) is larger than "
                                             "the body around it.")
                                  .arg(number(file.diameterM)));
}

// The tank length of a hybrid: entered, or from the tank volume of a tank feed.
double hybridTankLength(const ProjectData& project, double tankRadiusM)
{
    const VehicleMotorFit& fit = project.flight.vehicle.motor;
    // An entered length takes precedence over the feed's tank volume; checkEnteredTankHoldsFeed
    // compares the two afterwards.
    if (fit.tankLengthM > 0.0)
        return fit.tankLengthM;
    const HybridFeedMode mode = project.hybrid.feed.mode;
    const bool tankFeed = mode == HybridFeedMode::NitrousBlowdown || mode == HybridFeedMode::PressurizedLiquid;
    if (tankRadiusM > 0.0 && tankFeed) {
        const double volume = project.hybrid.feed.tankVolumeM3;
        // The tank counts as a flat-ended cylinder: 0.003 m³ at an inner radius of 0.05 m gives
        // 0.003 / 0.00785 = 0.38 m.
        return volume > 0.0 ? volume / (kPi * tankRadiusM * tankRadiusM) : 0.0;
    }
    // Zero means that no length could be found, which the caller reports as an error.
    return 0.0;
}

// A tank length entered beside a tank feed must hold the feed's tank volume: the oxidizer the burn
// draws from that volume cannot be carried in less.
void checkEnteredTankHoldsFeed(const ProjectData& project, double tankRadiusM, VehicleBuild& build)
{
    const double length = project.flight.vehicle.motor.tankLengthM;
    const HybridFeedMode mode = project.hybrid.feed.mode;
    const double volume = project.hybrid.feed.tankVolumeM3;
    const bool tankFeed = mode == HybridFeedMode::NitrousBlowdown || mode == HybridFeedMode::PressurizedLiquid;
    // Without an entered length there is nothing to compare, because the length was then derived
    // from this same volume.
    if (!(tankFeed && length > 0.0 && tankRadiusM > 0.0 && std::isfinite(volume) && volume > 0.0))
        return;
    const double area = kPi * tankRadiusM * tankRadiusM;
    // The small slack lets a length that matches the volume exactly pass despite rounding.
    if (area * length >= volume * (1.0 - 1e-9))
        return;
    build.errors.append(kPrefix + QStringLiteral(".motor.tankLengthM: a tank %1 m long and %2 m across inside holds "
                                                 "%3 L, less than the %4 L of the oxidizer feed's tank "
                                                 "(hybrid.feed.tankVolumeM3); make it at least %5 m long, or 0 to "
                                                 "follow from the tank volume")
                                      .arg(number(length), number(2.0 * tankRadiusM), number(area * length * 1000.0),
                                           number(volume * 1000.0), number(volume / area)));
}

// Stacks nozzle, grain and, for a hybrid, the oxidizer tank forward from the exit. Each station is
// computed from the one behind it, so the order of the assignments matters.
void placeDesignedMotor(const ProjectData& project, VehicleBuild& build)
{
    build.hybrid = project.engineType == EngineType::Hybrid;
    const DesignedMotorLayout layout = designedMotorLayout(project);
    // With no usable grain the build gets no motor and no error; only the hybrid flag has been set
    // by then.
    if (layout.pieces.isEmpty())
        return;
    const VehicleGeometry& g = build.geometry;
    const VehicleMotorFit& fit = project.flight.vehicle.motor;
    build.hasMotor = true;
    build.motorRadiusM = layout.largestRadiusM;
    build.throatRadiusM = layout.throatRadiusM;
    build.exitRadiusM = layout.exitRadiusM;
    // With the exit at 2.00 m, a diverging length of 0.05, a converging length of 0.03 and a grain
    // of 0.50, the throat is at 1.95, the grain's aft end at 1.92 and its forward face at 1.42.
    build.nozzleExitM = g.lengthM + fit.nozzleExitAftM;
    build.throatM = build.nozzleExitM - layout.divergingLengthM;
    build.grainAftM = build.throatM - layout.convergingLengthM;
    build.motorForwardM = build.grainAftM - layout.grainLengthM;
    build.grainPieces = layout.pieces;
    // The layout counts from the grain's forward face, so one shift moves every piece into vehicle
    // stations.
    for (GrainPiece& piece : build.grainPieces) {
        piece.startM += build.motorForwardM;
        piece.endM += build.motorForwardM;
    }
    build.motorDryMassKg = build.hybrid ? project.hybrid.hardwareMassKg : project.solid.hardwareMassKg;
    build.motorDryCgM = fit.hardwareCgFromExitM > 0.0 ? build.nozzleExitM - fit.hardwareCgFromExitM
                                                      : (build.motorForwardM + build.nozzleExitM) / 2.0;
    const double r = build.motorRadiusM;
    const double length = build.nozzleExitM - build.motorForwardM;
    appendMassPoint(build, stageMassName(build.stageLabel, QStringLiteral("Motor hardware")), build.motorDryMassKg,
                 build.motorDryCgM, r * r / 2.0 + length * length / 12.0, (build.motorForwardM + build.nozzleExitM) / 2.0);

    // Tracks the foremost end of the whole motor: the grain's forward face, or the tank's forward
    // end once a tank is placed. The fit checks below use it.
    double forward = build.motorForwardM;
    if (build.hybrid) {
        build.tankRadiusM = fit.tankInnerDiameterM / 2.0;
        const double tankLength = hybridTankLength(project, build.tankRadiusM);
        if (!(build.tankRadiusM > 0.0)) {
            build.errors.append(kPrefix + QStringLiteral(".motor.tankInnerDiameterM: a hybrid needs the inner diameter "
                                                         "of its oxidizer tank"));
        } else if (tankLength > 0.0) {
            build.hasTank = true;
            // The tank lies ahead of the grain with a gap of tankToGrainM between them.
            build.tankAftM = build.motorForwardM - fit.tankToGrainM;
            build.tankForwardM = build.tankAftM - tankLength;
            build.tankDryMassKg = fit.tankDryMassKg;
            const double rt = build.tankRadiusM;
            const double middle = (build.tankForwardM + build.tankAftM) / 2.0;
            appendMassPoint(build, stageMassName(build.stageLabel, QStringLiteral("Oxidizer tank (empty)")),
                         build.tankDryMassKg, middle, rt * rt / 2.0 + tankLength * tankLength / 12.0, middle);
            if (rt > kWiderTolerance * vehicleRadiusAt(g, middle))
                build.warnings.append(QStringLiteral("TANK WIDER THAN THE BODY — the oxidizer tank's inner diameter "
                                                     "(%1 m) is larger than the body around it.")
                                          .arg(number(2.0 * rt)));
            forward = build.tankForwardM;
            checkEnteredTankHoldsFeed(project, rt, build);
        } else {
            build.errors.append(kPrefix + QStringLiteral(".motor.tankLengthM: without a tank feed (nitrous blowdown or "
                                                         "pressurized liquid) the tank's length must be given; with "
                                                         "one it follows from the tank volume"));
        }
    }
    // The front section is taken as the nose. With no sections the length is 0, and the nose
    // warning cannot fire because a negative forward end is caught first.
    const double noseLength = g.sections.isEmpty() ? 0.0 : g.sections.front().lengthM;
    if (forward < 0.0)
        build.errors.append(QStringLiteral("%1.motor: the motor does not fit — it reaches %2 m ahead of the nose tip. "
                                           "Lengthen the body or shorten the motor.")
                                .arg(kPrefix, number(-forward)));
    else if (forward < noseLength)
        build.warnings.append(QStringLiteral("MOTOR REACHES INTO THE NOSE — its forward end is at station %1 m and the "
                                             "nose ends at %2 m.")
                                  .arg(number(forward), number(noseLength)));
    const double grainMiddle = (build.motorForwardM + build.grainAftM) / 2.0;
    if (build.motorRadiusM > kWiderTolerance * vehicleRadiusAt(g, grainMiddle))
        build.warnings.append(QStringLiteral("GRAIN WIDER THAN THE BODY — the grain's outer diameter (%1 m) is larger "
                                             "than the body around it.")
                                  .arg(number(2.0 * build.motorRadiusM)));
}

}  // namespace

// Lays the grain out from station 0 without reading the vehicle geometry. Unusable dimensions
// leave out the piece concerned and report nothing.
DesignedMotorLayout designedMotorLayout(const ProjectData& project)
{
    DesignedMotorLayout layout;
    if (project.engineType == EngineType::Solid) {
        const SolidMotorInputs& solid = project.solid;
        for (const SolidGrainSegment& s : solid.segments) {
            if (!(s.outerDiameterM > 0.0 && s.lengthM > 0.0 && s.coreDiameterM >= 0.0 && s.count >= 1))
                continue;
            GrainPiece piece;
            piece.outerRadiusM = s.outerDiameterM / 2.0;
            piece.coreRadiusM = s.coreDiameterM / 2.0;
            // A non-circular port is represented by the circle of equal area: 0.000314 m² gives a
            // core radius of 0.01 m. The port table is added only where the core burns.
            if (s.port != SolidPortKind::Circular) {
                piece.coreRadiusM = std::sqrt(solidPortInitialAreaM2(s) / kPi);
                if (s.coreBurning)
                    piece.portTable = solidPortTable(s);
            }
            piece.coreBurning = s.coreBurning;
            piece.forwardEndBurning = s.forwardEndBurning;
            piece.aftEndBurning = s.aftEndBurning;
            // Copies lie end to end: two of 0.1 m occupy 0 to 0.1 and 0.1 to 0.2. Once the cap is
            // reached, the grain length and largest radius cover only the pieces laid so far.
            for (qint32 copy = 0; copy < s.count && layout.pieces.size() < kMostGrainPieces; ++copy) {
                piece.startM = layout.grainLengthM;
                piece.endM = layout.grainLengthM + s.lengthM;
                layout.pieces.append(piece);
                layout.grainLengthM += s.lengthM;
                layout.largestRadiusM = std::max(layout.largestRadiusM, piece.outerRadiusM);
            }
            if (layout.pieces.size() >= kMostGrainPieces)
                break;
        }
        layOutNozzle(solid.throatDiameterM, solid.expansionRatio, solid.convergingAngleDeg, solid.nozzleHalfAngleDeg,
                     layout);
    } else if (project.engineType == EngineType::Hybrid) {
        const HybridMotorInputs& h = project.hybrid;
        // A hybrid grain is a single piece burning from its port; a port diameter of 0 is
        // accepted.
        if (h.grainOuterDiameterM > 0.0 && h.grainLengthM > 0.0 && h.portDiameterM >= 0.0) {
            GrainPiece piece;
            piece.startM = 0.0;
            piece.endM = h.grainLengthM;
            piece.outerRadiusM = h.grainOuterDiameterM / 2.0;
            piece.coreRadiusM = h.portDiameterM / 2.0;
            piece.coreBurning = true;
            layout.pieces.append(piece);
            layout.grainLengthM = h.grainLengthM;
            layout.largestRadiusM = piece.outerRadiusM;
        }
        layOutNozzle(h.throatDiameterM, h.expansionRatio, h.convergingAngleDeg, h.nozzleHalfAngleDeg, layout);
    }
    return layout;
}

void placeMotor(const ProjectData& project, VehicleBuild& build)
{
    if (project.flight.motorSource == FlightMotorSource::File)
        placeMotorFile(project, build);
    else
        placeDesignedMotor(project, build);
}

}  // namespace thlm
