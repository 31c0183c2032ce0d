/*
 * Lays out a complete first vehicle around a motor file or the designed motor. Body, nose and fins
 * are sized from the motor's largest radius, then the tube is lengthened step by step until a fin
 * scale gives the wanted margin at lift-off or the longest tube has been tried. In each step a
 * trial build supplies the wetted areas, the placeholder masses follow from those, and only then
 * is the fin scale searched, because the margin depends on the masses. The summary text reports
 * the sizes chosen and the guesses made.
 */
#include "vehicle/vehicle_layout.h"

#include "vehicle/fin_sizing.h"
#include "vehicle/motor_placement.h"
#include "vehicle/vehicle_build.h"

#include <cmath>
#include <numbers>

namespace thlm {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kSkinKgPerM2 = 3.0;
constexpr double kMarginWantedCal = 1.5;

QString g6(double value) { return QString::number(value, 'g', 6); }
QString mm(double lengthM) { return g6(lengthM * 1000.0); }
// Rounds to whole grams, so 0.12345 kg becomes 0.123 kg.
double gram(double massKg) { return std::round(massKg * 1000.0) / 1000.0; }

// The motor the vehicle is laid out around: its largest radius and its length, nozzle included.
struct MotorEnvelope {
    double radiusM = 0.0;
    double grainLengthM = 0.0;
    double lengthM = 0.0;
};

}  // namespace

VehicleLayoutResult layOutVehicleAroundMotor(const ProjectData& project, const EngineSolveResult& motor,
                                             double payloadKg)
{
    VehicleLayoutResult result;
    const bool motorFile = project.flight.motorSource == FlightMotorSource::File;
    MotorEnvelope envelope;
    if (motorFile) {
        const MotorFileData& file = project.flight.motorFile;
        if (file.timeS.empty() || !motorFileProblems(file).isEmpty()) {
            result.summary = QStringLiteral("The motor file cannot be flown; import it again.");
            return result;
        }
        envelope.radiusM = file.diameterM / 2.0;
        envelope.grainLengthM = file.lengthM;
        envelope.lengthM = file.lengthM;
    } else {
        const DesignedMotorLayout layout = designedMotorLayout(project);
        // Comes before the solve check, so a project without a grain is told that and not asked to
        // solve first.
        if (layout.pieces.isEmpty() || !(layout.largestRadiusM > 0.0)) {
            result.summary = QStringLiteral("The motor has no grain yet.");
            return result;
        }
        if (!motor.burn.valid) {
            result.summary = QStringLiteral("Solve the motor first.");
            return result;
        }
        envelope.radiusM = layout.largestRadiusM;
        envelope.grainLengthM = layout.grainLengthM;
        envelope.lengthM = layout.grainLengthM + layout.convergingLengthM + layout.divergingLengthM;
    }
    const double r = envelope.radiusM;
    // A quarter more than the motor's diameter, rounded up to a whole millimetre: a 27 mm radius
    // gives 67.5, hence 68 mm. The tiny subtraction keeps a product that rounding left just above
    // a whole number from gaining a millimetre.
    const double diameter = std::ceil(1000.0 * 1.25 * 2.0 * r - 0.000000001) / 1000.0;
    // Four percent of the diameter to the nearest half millimetre, but at least 1 mm: 68 mm gives
    // 2.72, hence 2.5 mm.
    const double thickness = std::max(std::round(0.04 * diameter * 2000.0) / 2000.0, 0.001);
    const double noseLength = 4.0 * diameter;
    double motorLength = envelope.lengthM;

    const bool tank = project.engineType == EngineType::Hybrid && !motorFile;
    double tankLengthWritten = 0.0;
    QString tankNote;
    if (tank) {
        const HybridFeedMode mode = project.hybrid.feed.mode;
        const double volume = project.hybrid.feed.tankVolumeM3;
        double tankLength = 0.0;
        if ((mode == HybridFeedMode::NitrousBlowdown || mode == HybridFeedMode::PressurizedLiquid) && r > 0.0 &&
            volume > 0.0) {
            // A cylinder of the motor's radius holding the given volume: 0.002 m³ at 30 mm radius
            // is about 0.707 m. This length is not written to the vehicle, so tankLengthWritten
            // stays 0; only the guess below is stored and later flagged.
            tankLength = volume / (kPi * r * r);
        } else {
            tankLength = envelope.grainLengthM;
            tankLengthWritten = tankLength;
            tankNote = QStringLiteral(" Tank length is a guess (the oxidizer flow is prescribed): enter it.");
        }
        tankNote = QStringLiteral(" Tank of the grain's diameter, %1 mm ahead of it, empty mass not included.").arg(mm(r)) +
                   tankNote;
        // The gap between tank and grain is one motor radius, the same figure stored as
        // tankToGrainM below.
        motorLength += tankLength + r;
    }

    VehicleInputs vehicle;
    double tubeLength = 0.0;
    int calibres = 8;
    // Tries 8, 10 and so on up to 30 calibres of tube beyond the motor, twelve lengths at most.
    // The vehicle is rebuilt from nothing each time, so masses and scaled fins of a failed try do
    // not carry over.
    for (;; calibres += 2) {
        vehicle = VehicleInputs{};
        vehicle.bodyDiameterM = diameter;
        vehicle.surfaceRoughnessM = 0.00002;
        vehicle.nose.shape = NoseShape::TangentOgive;
        vehicle.nose.lengthM = noseLength;
        if (tank) {
            vehicle.motor.tankInnerDiameterM = 2.0 * r;
            vehicle.motor.tankToGrainM = r;
            vehicle.motor.tankLengthM = tankLengthWritten;
        }
        // Rounded up to a whole centimetre: 8 calibres of 68 mm plus a 0.3 m motor is 0.844, hence
        // 0.85 m.
        tubeLength = std::ceil(100.0 * (calibres * diameter + motorLength) - 0.000000001) / 100.0;
        vehicle.body.append(VehicleBodySection{QString(), tubeLength, 0.0, 0.0});
        VehicleFinSet fins;
        fins.count = 3;
        fins.rootChordM = 2.0 * diameter;
        fins.tipChordM = diameter;
        fins.spanM = diameter;
        fins.sweepM = diameter;
        fins.thicknessM = thickness;
        fins.edge = FinEdge::Rounded;
        vehicle.fins.append(fins);

        ProjectData trial = project;
        trial.flight.vehicle = vehicle;
        const VehicleBuild build = buildVehicle(trial);
        if (!build.ok) {
            result.summary = QStringLiteral("The layout could not be built: ") + build.errors.join(QLatin1Char(' '));
            return result;
        }
        const VehicleGeometry& g = build.geometry;
        // Section 0 is the nose and section 1 the single tube appended above. The trial was built
        // without these masses, as only its areas are needed.
        vehicle.nose.massKg = gram(kSkinKgPerM2 * g.sections[0].wettedAreaM2);
        vehicle.body[0].massKg = gram(kSkinKgPerM2 * g.sections[1].wettedAreaM2);
        vehicle.fins[0].massKg = gram(kSkinKgPerM2 * g.finWettedAreaM2);
        const double skin = vehicle.nose.massKg + vehicle.body[0].massKg + vehicle.fins[0].massKg;
        // A negative payload means none was given and a quarter of the skin mass stands in; 0 is
        // kept as a real, empty payload.
        const bool payloadGiven = payloadKg >= 0.0;
        vehicle.masses.append(VehicleMassItem{payloadGiven ? QStringLiteral("Payload") : QStringLiteral("Payload and electronics"),
                                              payloadGiven ? payloadKg : gram(0.25 * skin), diameter + noseLength,
                                              1.5 * diameter});
        vehicle.masses.append(
            VehicleMassItem{QStringLiteral("Recovery gear"), gram(0.15 * skin), 3.5 * diameter + noseLength, 2.5 * diameter});

        const FinScaleSearch search = searchFinScale(project, motor, vehicle, 0, kMarginWantedCal, 0.5, 1.5);
        if (search.found) {
            vehicle = roundFinSetUp(scaleFinSet(vehicle, 0, search.scale), 0);
            // Rounding the fins changes the margin, so it is worked out again for the vehicle that
            // is handed back.
            marginAtLiftOff(project, motor, vehicle, result.marginCal);
            result.marginReached = true;
            break;
        }
        if (!(calibres + 2 <= 30.000000001)) {
            vehicle = roundFinSetUp(scaleFinSet(vehicle, 0, search.bestScale), 0);
            result.marginCal = search.bestMarginCal;
            result.marginReached = false;
            break;
        }
    }

    // Also set when the margin was not reached, so a caller must read marginReached as well.
    result.ok = true;
    result.vehicle = vehicle;
    result.tankLengthGuessed = tank && vehicle.motor.tankLengthM > 0.0;
    const VehicleFinSet& f = vehicle.fins[0];
    QString summary;
    if (motorFile)
        summary = QStringLiteral("Around %1 %2. ").arg(project.flight.motorFile.manufacturer, project.flight.motorFile.name);
    summary += QStringLiteral("Layout: body %1 mm, ogive nose %2 mm, tube %3 m (motor plus %4 calibres), 3 fins (root %5, "
                              "tip %6, span %7, sweep %8, %9 mm thick).")
                   .arg(mm(diameter), mm(noseLength), g6(tubeLength), g6(calibres), mm(f.rootChordM), mm(f.tipChordM),
                        mm(f.spanM), mm(f.sweepM), mm(thickness));
    const QString margin =
        result.marginReached
            ? QStringLiteral("Margin at lift-off %1 cal.").arg(QString::number(result.marginCal, 'f', 2))
            : QStringLiteral("NOT STABLE ENOUGH: at most %1 cal. Move mass forward or lengthen the body.")
                  .arg(QString::number(result.marginCal, 'f', 2));
    const QString payloadShare = payloadKg >= 0.0 ? QString() : QStringLiteral("payload %1 %, ").arg(g6(25));
    // The 25 and 15 percent in this text are written separately from the factors 0.25 and 0.15
    // above and must change with them.
    summary += QStringLiteral(" %1%2 Masses are placeholders (%3 kg per m² of skin; %4recovery %5 % of that): replace them.")
                   .arg(margin, tankNote, g6(kSkinKgPerM2), payloadShare, g6(15));
    result.summary = summary;
    return result;
}

}  // namespace thlm
