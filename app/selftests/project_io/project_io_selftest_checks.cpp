/*
 * Checks that a project document keeps its contents through JSON and through files on disk, and
 * that custom propellants from a project get the right names. The fixtures fill a liquid base
 * document, and copies of it become a solid and a hybrid project; the hybrid one grows step by
 * step until it carries a user law, a built vehicle and a second stage. Each trip is judged in two
 * ways: the JSON of both sides must be equal, and the ReadBack functions look at single members
 * for the values the fixtures set. A fixture value and its ReadBack line therefore change
 * together. Each result goes to the caller's `report`, and the return value says whether all
 * passed.
 */
#include "app/selftests/window/shell_selftest_modes.h"

#include "project/project_file.h"
#include "project/project_json.h"
#include "platform/process_scratch.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {

namespace {

// Marks a wind layer for which no direction was entered.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The difference may be one part in 1e12 of the smaller number: for 5.5e6 that is 5.5e-6. It is
// written without a division, so two zeros are equal, and zero equals nothing else. NaN equals
// nothing, not even itself.
bool relativelyEqual(double a, double b) { return std::fabs(a - b) * 1e12 <= std::min(std::fabs(a), std::fabs(b)); }

// Finds a member that is written but not read back. One that projectToJson leaves out is absent on
// both sides, so a new member also needs a line in a ReadBack function.
bool sameBody(const ProjectData& a, const ProjectData& b) { return projectToJson(a) == projectToJson(b); }

// The solid inputs every document of the checks carries, on a project that stays liquid: four
// segments covering each port kind's own fields, and a user propellant with one burn-rate range.
SolidMotorInputs fixtureSolidInputs()
{
    SolidMotorInputs solid;
    solid.throatDiameterM = 0.02;
    solid.expansionRatio = 6.0;
    solid.cStarEfficiency = 0.95;
    solid.ignitionAndTailoff = true;
    SolidPropellant& propellant = solid.propellant;
    propellant.name = QStringLiteral("Round-trip test entry (synthetic, not a real material)");
    propellant.densityKgM3 = 1800;
    propellant.gamma = 1.2;
    propellant.flameTemperatureK = 2000;
    propellant.molecularWeightKgKmole = 25.0;
    propellant.gasViscosityPaS = 9e-5;
    const QString synthetic = QStringLiteral("synthetic");
    propellant.densitySource = propellant.gammaSource = propellant.flameTemperatureSource = synthetic;
    propellant.molecularWeightSource = propellant.gasViscositySource = synthetic;
    BurnRateRange range;
    range.minPressurePa = 1e6;
    range.maxPressurePa = 1e7;
    range.coefficient = 5.0;
    // The basis says how to read the coefficient: in mm/s and MPa, 5.0 means 5 mm/s at 1 MPa, the
    // lower end of this range. The number is of no use without it, so solidFixtureReadBack looks
    // at the basis too.
    range.coefficientBasis = BurnRateCoefficientBasis::MmSMpa;
    range.exponent = 0.4;
    range.source = synthetic;
    propellant.burnRateRanges = {range};

    SolidGrainSegment bates;
    bates.outerDiameterM = 0.05;
    bates.coreDiameterM = 0.02;
    bates.lengthM = 0.085;
    bates.count = 2;
    bates.aftEndBurning = false;
    SolidGrainSegment finocyl;
    finocyl.outerDiameterM = 0.098;
    finocyl.coreDiameterM = 0.03;
    finocyl.lengthM = 0.3;
    finocyl.port = SolidPortKind::Finocyl;
    finocyl.portPoints = 4;
    finocyl.portTipDiameterM = 0.07;
    finocyl.finWidthM = 0.008;
    // Copied from the finocyl, so the outer diameter, core, length and fin width carry over. A
    // single point and no tip diameter then set it apart, along with the slotsThrough flag that
    // the finocyl must come back without.
    SolidGrainSegment slotted = finocyl;
    slotted.portPoints = 1;
    slotted.portTipDiameterM = 0;
    slotted.slotsThrough = true;
    SolidGrainSegment custom = finocyl;
    custom.port = SolidPortKind::Custom;
    // Five corners without symmetry and with negative coordinates, so a swapped, reordered or
    // unsigned value would show. solidFixtureReadBack takes the fourth corner's y, -0.011, as its
    // sample.
    custom.portPolygonM = {{0.02, 0.002}, {0.006, 0.016}, {-0.012, 0.01}, {-0.01, -0.011}, {0.008, -0.014}};
    solid.segments = {bates, finocyl, slotted, custom};
    return solid;
}

// The document the other checks copy and alter. It stays a liquid engine although its solid inputs
// are filled in, which shows that inputs of an engine type not in use are kept. Several checks
// repeat its values as plain numbers, such as the mixture ratio 2.34 and the inlet temperatures,
// so a change here has to be made there too.
ProjectDocument baseDocument()
{
    ProjectDocument base;
    ProjectData& p = base.project;
    p.projectName = QStringLiteral("Selftest Engine");
    p.oxidizer = QStringLiteral("LOX");
    p.fuel = QStringLiteral("RP-1");
    p.mixtureRatio = 2.34;
    p.chamberPressurePa = 5.5e6;
    p.expansionRatio = 12.5;
    p.targetThrustN = 9500;
    p.oxidizerOrificeCount = 19;
    p.regenCoolingEnabled = true;
    p.oxidizerInletTempK = 90.2;
    p.fuelInletTempK = 288.0;
    p.massBudget.safetyFactor = 1.7;
    p.massBudget.massMarginFraction = 0.15;
    p.engineType = EngineType::Liquid;
    p.solid = fixtureSolidInputs();
    base.engineeringUnitSystem = EngineeringUnitSystem::Si;
    CustomPropellant fuel;
    // A library id means something only in the store it came from. The reader must return -1 in
    // place of this 7.
    fuel.id = 7;
    fuel.name = QStringLiteral("MyFuel");
    fuel.type = QStringLiteral("fuel");
    fuel.densityKgM3 = 810;
    fuel.viscosityPaS = 0.0012;
    fuel.reference = QStringLiteral("lab");
    fuel.notes = QStringLiteral("round-trip test");
    base.customPropellants = {fuel};
    return base;
}

// A user regression law, a fuel density of its own, a nitrous blowdown feed and the transients.
void addHybridLawFixture(HybridMotorInputs& hybrid)
{
    RegressionLaw law;
    law.name = QStringLiteral("Round-trip test law (synthetic)");
    law.coefficient = 2e-5;
    law.exponent = 0.6;
    law.basis = RegressionLawBasis::MSKgM2S;
    law.minOxidizerFluxKgM2S = 50;
    law.maxOxidizerFluxKgM2S = 400;
    law.source = QStringLiteral("synthetic");
    // Assigned whole, so nothing of the example's built-in law stays behind, its id included.
    hybrid.regressionLaw = law;
    hybrid.fuelDensityKgM3 = 950;
    hybrid.fuelDensitySource = QStringLiteral("synthetic");
    HybridFeedInputs& feed = hybrid.feed;
    // Tank and supply values are both filled in, and hybridLawReadBack asks for both, so the
    // chosen feed mode must not decide what is saved.
    feed.mode = HybridFeedMode::NitrousBlowdown;
    feed.tankVolumeM3 = 0.0012;
    feed.tankLiquidFraction = 0.8;
    feed.tankTemperatureK = 293.15;
    feed.injectorDischargeCoefficient = 0.66;
    feed.injectorOrificeDiameterM = 0.0022;
    feed.injectorOrificeCount = 3;
    feed.supplyPressurePa = 5.5e6;
    feed.supplyTemperatureK = 288.15;
    hybrid.ignitionAndTailoff = true;
    hybrid.prePostChamberVolumeM3 = 1.5e-4;
}

MotorFileData fixtureMotorFile()
{
    MotorFileData motor;
    motor.format = QStringLiteral("rse");
    motor.fileName = QStringLiteral("test.rse");
    motor.name = QStringLiteral("TEST-K700");
    motor.manufacturer = QStringLiteral("TEST");
    motor.delays = QStringLiteral("P");
    motor.diameterM = 0.054;
    motor.lengthM = 0.4;
    motor.propellantMassKg = 0.425;
    motor.loadedMassKg = 0.905;
    // Four lists read side by side, one sample per time, so their lengths must stay equal. The
    // masses fit the totals above: 0.905 kg loaded less 0.425 kg of propellant leaves the 0.48 kg
    // of the last sample.
    motor.timeS = {0, 0.05, 1.9};
    motor.thrustN = {0, 800, 0};
    motor.massKg = {0.905, 0.9, 0.48};
    motor.cgFromForwardM = {0.16, 0.16, 0.185};
    return motor;
}

VehicleInputs fixtureVehicle()
{
    VehicleInputs v;
    v.bodyDiameterM = 0.08;
    v.surfaceRoughnessM = 2e-5;
    v.nose.shape = NoseShape::VonKarman;
    v.nose.lengthM = 0.32;
    v.nose.massKg = 0.16;
    v.nose.cgFromTipM = 0.2;
    // The third value is the aft diameter: the middle section ends at 0.09 m on a body of 0.08 m.
    // That section also has no name, so an empty name goes through the trip as well.
    v.body = {{QStringLiteral("Payload tube"), 0.4, 0, 0.2}, {QString(), 0.05, 0.09, 0.03},
              {QStringLiteral("Motor tube"), 1.1, 0, 0.6}};
    VehicleFinSet fins;
    fins.count = 4;
    fins.rootChordM = 0.16;
    fins.tipChordM = 0.08;
    fins.spanM = 0.09;
    fins.sweepM = 0.08;
    fins.thicknessM = 0.003;
    fins.edge = FinEdge::Airfoil;
    fins.aftOffsetM = 0.01;
    fins.massKg = 0.18;
    fins.shearModulusPa = 4e9;
    fins.shearModulusSource = QStringLiteral("synthetic");
    // A second set with no shear modulus and so no source for one, beside a set that has both. Its
    // count of 3 shows in the read-back that the two sets kept their order.
    VehicleFinSet forward = fins;
    forward.count = 3;
    forward.aftOffsetM = 0.6;
    forward.shearModulusPa = 0;
    forward.shearModulusSource.clear();
    v.fins = {fins, forward};
    v.masses = {{QStringLiteral("Payload"), 0.35, 0.42, 0.12}, {QStringLiteral("Ballast"), 0.1, 0.2, 0}};
    // Negative on purpose, so that a lost sign would show.
    v.motor.nozzleExitAftM = -0.01;
    v.motor.hardwareCgFromExitM = 0.2;
    v.motor.tankInnerDiameterM = 0.07;
    v.motor.tankLengthM = 0.31;
    v.motor.tankToGrainM = 0.06;
    v.motor.tankDryMassKg = 0.55;
    v.motor.pressurantMassEntered = false;
    v.launchGuides.kind = LaunchGuideKind::Button;
    v.launchGuides.count = 2;
    v.launchGuides.widthM = 0.0095;
    v.launchGuides.heightM = 0.008;
    v.tubeWallThicknessM = 0.0015;
    v.motorTubeOuterDiameterM = 0.054;
    // Mach number and drag coefficient pair up by position, so both lists need the same length.
    v.bodyPressureDrag.mach = {0.8, 1.2, 2.0};
    v.bodyPressureDrag.cd = {0.002, 0.07, 0.06};
    v.bodyPressureDrag.source = QStringLiteral("CFD test table");
    // Last: the key follows from the shape set above.
    v.bodyPressureDrag.bodyKey = vehicleBodyKey(v);
    return v;
}

// A built vehicle on a motor file, a drogue and main recovery, winds aloft (one without a
// direction, one with a negative speed), dispersion and a second stage.
void addFlightFixture(FlightInputs& flight)
{
    flight.vehicle = fixtureVehicle();
    flight.launchAltitudeM = 300;
    flight.railLengthM = 3;
    flight.parachuteDiameterM = 1.0;
    flight.parachuteDragCoefficient = 1.5;
    flight.drogueDiameterM = 0.3;
    flight.drogueDragCoefficient = 1.6;
    flight.mainDeployAltitudeM = 150;
    flight.windSpeedMS = 5;
    flight.windDirectionDeg = 200;
    flight.launchAzimuthDeg = 135;
    // The second and third values are speed and direction. JSON has no NaN, so the absent
    // direction needs its own way through the document, and the read-back tests it with isnan
    // because == is false for NaN.
    flight.windAloft = {{200, 9, kNaN}, {1500, -3, 250}};
    DispersionSpreads& spread = flight.dispersion;
    spread.windSpeedMS = 1.5;
    spread.windDirectionDeg = 12;
    spread.thrustPercent = 3;
    spread.dragPercent = 8;
    spread.massPercent = 2;
    spread.railAngleDeg = 1.0;
    spread.flights = 250;
    flight.motorSource = FlightMotorSource::File;
    flight.motorFile = fixtureMotorFile();
    Stage2Inputs& stage2 = flight.stage2;
    stage2.enabled = true;
    // Two of the vehicle's three body sections go to the sustainer, which leaves one for the
    // booster.
    stage2.sustainerBodySections = 2;
    // Taken from the first stage's file, which therefore has to be set before this line.
    // flightFixtureReadBack relies on both stages having the same thrust list.
    stage2.motor = flight.motorFile;
    stage2.separationDelayS = 0.5;
    stage2.ignitionDelayS = 1.25;
    stage2.nozzleExitAftM = -0.01;
    stage2.boosterParachuteDiameterM = 0.45;
    stage2.boosterParachuteDragCoefficient = 0.8;
    stage2.boosterDrogueDiameterM = 0.25;
    stage2.boosterDrogueDragCoefficient = 1.4;
    stage2.boosterMainDeployAltitudeM = 120;
}

// Compares with == and no tolerance: the document passes as a JSON object in memory and not as
// file text, so the numbers have to come back exactly. The segment count is tested first because
// the four references below index the list.
bool solidFixtureReadBack(const ProjectData& read)
{
    const SolidMotorInputs& s = read.solid;
    if (read.engineType != EngineType::Liquid || !s.problems.isEmpty() || s.segments.size() != 4)
        return false;
    const SolidGrainSegment &one = s.segments[0], &two = s.segments[1], &three = s.segments[2], &four = s.segments[3];
    return one.count == 2 && one.lengthM == 0.085 && !one.aftEndBurning && one.port == SolidPortKind::Circular &&
           two.port == SolidPortKind::Finocyl && two.portPoints == 4 && two.portTipDiameterM == 0.07 &&
           two.finWidthM == 0.008 && !two.slotsThrough && three.slotsThrough && three.portPoints == 1 &&
           four.port == SolidPortKind::Custom && four.portPolygonM.size() == 5 && four.portPolygonM[3].y() == -0.011 &&
           s.ignitionAndTailoff && s.propellant.gasViscosityPaS == 9e-5 && s.propellant.burnRateRanges.size() == 1 &&
           s.propellant.burnRateRanges[0].coefficientBasis == BurnRateCoefficientBasis::MmSMpa;
}

// Expects what addHybridLawFixture sets, and an empty `problems` list, so a reader that complains
// about a valid entry fails too.
bool hybridLawReadBack(const HybridMotorInputs& h)
{
    return h.problems.isEmpty() && h.fuelDensityKgM3 == 950 && h.feed.tankTemperatureK == 293.15 &&
           h.feed.supplyPressurePa == 5.5e6 && h.feed.supplyTemperatureK == 288.15 && h.prePostChamberVolumeM3 == 1.5e-4 &&
           h.regressionLaw.exponent == 0.6 && h.regressionLaw.basis == RegressionLawBasis::MSKgM2S &&
           h.feed.mode == HybridFeedMode::NitrousBlowdown && h.ignitionAndTailoff && h.feed.injectorOrificeCount == 3;
}

// `source` serves only the longer lists: motor masses and the drag table. The other values are
// compared with the fixture's own numbers, or with each other.
bool flightFixtureReadBack(const FlightInputs& f, const FlightInputs& source)
{
    const VehicleInputs& v = f.vehicle;
    // The sizes come first, because the tests below index the second body section, fin set and
    // wind layer.
    if (!f.problems.isEmpty() || !v.problems.isEmpty() || v.body.size() != 3 || v.fins.size() != 2 ||
        v.masses.size() != 2 || f.windAloft.size() != 2)
        return false;
    const Stage2Inputs& s2 = f.stage2;
    const VehiclePressureDragTable& drag = v.bodyPressureDrag;
    // Among these tests, the body key is worked out again from the vehicle as read and must equal
    // the stored one. That holds only when the key and the body shape it was made from both came
    // through.
    return v.nose.shape == NoseShape::VonKarman && v.nose.cgFromTipM == 0.2 && v.body[1].aftDiameterM == 0.09 &&
           v.fins[0].edge == FinEdge::Airfoil && v.fins[1].count == 3 && v.masses[0].name == QLatin1String("Payload") &&
           v.motor.nozzleExitAftM == -0.01 && v.motor.tankInnerDiameterM == 0.07 && f.windSpeedMS == 5 &&
           f.motorSource == FlightMotorSource::File && f.windAloft[1].speedMS == -3 && f.windAloft[1].directionDeg == 250 &&
           std::isnan(f.windAloft[0].directionDeg) && f.windDirectionDeg == 200 && f.launchAzimuthDeg == 135 &&
           f.dispersion.dragPercent == 8 && f.dispersion.flights == 250 && v.fins[0].shearModulusPa == 4e9 &&
           v.fins[0].shearModulusSource == QLatin1String("synthetic") && f.drogueDiameterM == 0.3 &&
           f.drogueDragCoefficient == 1.6 && f.mainDeployAltitudeM == 150 && s2.enabled && s2.sustainerBodySections == 2 &&
           s2.ignitionDelayS == 1.25 && s2.nozzleExitAftM == -0.01 && s2.motor.thrustN == f.motorFile.thrustN &&
           v.launchGuides.kind == LaunchGuideKind::Button && v.launchGuides.count == 2 && v.launchGuides.widthM == 0.0095 &&
           v.launchGuides.heightM == 0.008 && v.tubeWallThicknessM == 0.0015 && v.motorTubeOuterDiameterM == 0.054 &&
           s2.boosterParachuteDiameterM == 0.45 && s2.boosterParachuteDragCoefficient == 0.8 &&
           s2.boosterDrogueDiameterM == 0.25 && s2.boosterDrogueDragCoefficient == 1.4 &&
           s2.boosterMainDeployAltitudeM == 120 && f.motorFile.massKg == source.motorFile.massKg &&
           f.motorFile.name == QLatin1String("TEST-K700") && drag.mach == source.vehicle.bodyPressureDrag.mach &&
           drag.cd == source.vehicle.bodyPressureDrag.cd && vehicleBodyKey(v) == drag.bodyKey &&
           drag.source == QLatin1String("CFD test table");
}

// Type is always "fuel", and reference and notes stay empty. The import checks depend on this:
// each changes one of these members, or the density, and expects no match.
CustomPropellant libraryEntry(const char* name, double density, double viscosity)
{
    CustomPropellant entry;
    entry.id = -1;
    entry.name = QString::fromLatin1(name);
    entry.type = QStringLiteral("fuel");
    entry.densityKgM3 = density;
    entry.viscosityPaS = viscosity;
    return entry;
}

} // namespace

bool runProjectIoSelfTest(const std::function<void(const QString&, bool)>& report)
{
    bool ok = true;
    // Passes each result on and also keeps it, so one failed check makes the return value false
    // while the later ones still run.
    const auto check = [&](const QString& label, bool pass) {
        report(label, pass);
        ok = ok && pass;
    };
    const auto roundTrip = [](const ProjectDocument& document, ProjectDocument& out) {
        QString error;
        QList<QString> warnings;
        // `out` is emptied first, because hybridRead is used for two trips and a value left from
        // the first could hide one that the second lost.
        out = ProjectDocument();
        return projectDocumentFromJson(projectDocumentToJson(document, QStringLiteral("test")), out, error, warnings);
    };

    // Checks 1 to 14: round trips in memory.
    const ProjectDocument base = baseDocument();
    const ProjectData& p = base.project;
    ProjectDocument first;
    QString error;
    QList<QString> warnings;
    // Written out in place of roundTrip, because the next check also looks at the error text.
    const bool read = projectDocumentFromJson(projectDocumentToJson(base, QStringLiteral("test")), first, error, warnings);
    check(QStringLiteral("round-trips through JSON without error"), read && error.isEmpty());
    const ProjectData& q = first.project;
    check(QStringLiteral("project inputs survive round-trip"),
          q.projectName == p.projectName && q.oxidizer == p.oxidizer && q.fuel == p.fuel &&
              relativelyEqual(q.mixtureRatio, p.mixtureRatio) && relativelyEqual(q.chamberPressurePa, p.chamberPressurePa) &&
              relativelyEqual(q.expansionRatio, p.expansionRatio) && relativelyEqual(q.targetThrustN, p.targetThrustN) &&
              q.oxidizerOrificeCount == p.oxidizerOrificeCount && q.regenCoolingEnabled == p.regenCoolingEnabled);
    check(QStringLiteral("unit system survives round-trip"), first.engineeringUnitSystem == EngineeringUnitSystem::Si);
    check(QStringLiteral("inlet temperatures survive round-trip"),
          relativelyEqual(q.oxidizerInletTempK, 90.2) && relativelyEqual(q.fuelInletTempK, 288.0));
    check(QStringLiteral("full ProjectData JSON identical after round-trip (catches any dropped field)"), sameBody(q, p));
    check(QStringLiteral("solid inputs on a liquid project survive round-trip"), solidFixtureReadBack(q));

    // Only the engine type differs from `base`, so the type alone moves the schema from 1 to 2;
    // the solid inputs are in both.
    ProjectDocument solidCopy = base;
    solidCopy.project.engineType = EngineType::Solid;
    ProjectDocument solidRead;
    const bool solidOk = roundTrip(solidCopy, solidRead);
    check(QStringLiteral("engine type survives round-trip"),
          solidOk && solidRead.project.engineType == EngineType::Solid && sameBody(solidRead.project, solidCopy.project));
    check(QStringLiteral("solid project written and read as schema 2"), solidRead.schemaVersion == 2);

    ProjectDocument hybridCopy = base;
    hybridCopy.project.engineType = EngineType::Hybrid;
    // The example brings a built-in regression law, known by its id. The next trip replaces it
    // with a user's law, so both kinds are covered.
    hybridCopy.project.hybrid = exampleHybridMotorInputs();
    ProjectDocument hybridRead;
    bool hybridOk = roundTrip(hybridCopy, hybridRead);
    const HybridMotorInputs& h = hybridRead.project.hybrid;
    check(QStringLiteral("hybrid project survives round-trip"),
          hybridRead.project.engineType == EngineType::Hybrid && hybridOk && h.problems.isEmpty() &&
              h.regressionLaw.builtInId == QLatin1String("HTPB-N2O-REZAEI") &&
              h.grainLengthM == hybridCopy.project.hybrid.grainLengthM && sameBody(hybridRead.project, hybridCopy.project));
    check(QStringLiteral("hybrid project written and read as schema 2"), hybridRead.schemaVersion == 2);

    addHybridLawFixture(hybridCopy.project.hybrid);
    hybridOk = roundTrip(hybridCopy, hybridRead);
    check(QStringLiteral("hybrid user-defined law, fuel density, blowdown feed and transients survive round-trip"),
          hybridOk && hybridLawReadBack(hybridRead.project.hybrid) && sameBody(hybridRead.project, hybridCopy.project));

    // The same hybrid document keeps growing, so this trip carries the user law and the blowdown
    // feed together with the vehicle and both stages.
    addFlightFixture(hybridCopy.project.flight);
    ProjectDocument vehicleRead;
    const bool vehicleOk = roundTrip(hybridCopy, vehicleRead);
    check(QStringLiteral("built vehicle and flight inputs survive round-trip"),
          vehicleOk && flightFixtureReadBack(vehicleRead.project.flight, hybridCopy.project.flight) &&
              sameBody(vehicleRead.project, hybridCopy.project));

    // Looks at `first`, the trip of the unchanged base document, whose fuel went in with id 7.
    check(QStringLiteral("custom propellant survives round-trip (no internal id leaked)"),
          first.customPropellants.size() == 1 && first.customPropellants[0].name == QLatin1String("MyFuel") &&
              first.customPropellants[0].id == -1 && relativelyEqual(first.customPropellants[0].densityKgM3, 810));
    check(QStringLiteral("liquid project written and read as schema 1"), first.schemaVersion == 1);

    // Checks 15 to 34: files on disk, and the custom propellants a project brings along.
    QTemporaryDir temp{scratchFolderTemplate()};
    check(QStringLiteral("temp directory available"), temp.isValid());
    // All checks from here on need files, so without a folder the rest is left out and the test
    // counts as failed.
    if (!temp.isValid())
        return false;
    const QString casePath = temp.filePath(QStringLiteral("case.kvrproj"));
    check(QStringLiteral("writeProjectFile succeeds"), writeProjectFile(casePath, base, QStringLiteral("test"), error));
    const auto readFile = [](const QString& path, ProjectDocument& out, QString& readError) {
        QList<QString> readWarnings;
        out = ProjectDocument();
        return readProjectFile(path, out, readError, readWarnings);
    };
    ProjectDocument disk;
    bool diskOk = readFile(casePath, disk, error);
    check(QStringLiteral("readProjectFile round-trips from disk"),
          diskOk && disk.project.projectName == p.projectName && relativelyEqual(disk.project.mixtureRatio, 2.34));
    ProjectDocument changed = base;
    // A value unlike the 2.34 already in the file, so the read after the overwrite tells the new
    // contents from the old.
    changed.project.mixtureRatio = 3.1;
    check(QStringLiteral("overwrite same path (Save after Save As)"),
          writeProjectFile(casePath, changed, QStringLiteral("test"), error));
    diskOk = readFile(casePath, disk, error);
    check(QStringLiteral("overwrite is readable and updated"), diskOk && relativelyEqual(disk.project.mixtureRatio, 3.1));
    // Returns the full path for readFile. The QFile closes when the lambda ends, so the bytes are
    // on disk before the reader opens them.
    const auto writeBytes = [&temp](const char* name, const QByteArray& bytes) {
        QFile file(temp.filePath(QString::fromLatin1(name)));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return file.fileName();
    };
    // Cleared before each read that should fail, so that a message found afterwards comes from
    // that read and not from an earlier one.
    error.clear();
    check(QStringLiteral("corrupt file fails safely with a message"),
          !readFile(writeBytes("corrupt.kvrproj", "{ this is not valid json "), disk, error) && !error.isEmpty());
    error.clear();
    check(QStringLiteral("missing file fails safely"),
          !readFile(temp.filePath(QStringLiteral("nope.kvrproj")), disk, error) && !error.isEmpty());
    error.clear();
    // The text is valid JSON with a known schema number and a "project" object, so only its format
    // name gives a reason to refuse it.
    check(QStringLiteral("foreign JSON is rejected"),
          !readFile(writeBytes("foreign.kvrproj", "{\"format\":\"something-else\",\"schemaVersion\":1,\"project\":{}}"), disk,
                    error) &&
              !error.isEmpty());
    // Read as raw text and lower-cased, so the lower-case words below match in any spelling. The
    // block closes the file again.
    QByteArray saved;
    {
        QFile file(casePath);
        if (file.open(QIODevice::ReadOnly))
            saved = file.readAll().toLower();
    }
    // The words are looked for anywhere in the text, in keys and values alike, so a name or note
    // in baseDocument that contained one, "notar" for example, would fail this check. The quotes
    // around "token" limit that one to a whole string.
    bool clean = true;
    for (const char* word : {"license", "licence", "\"token\"", "signature", "privatekey", "private_key", "ed25519", "keychain",
                             "notar", "device_hash", "machinefingerprint", "password", "secret"})
        clean = clean && !saved.contains(word);
    check(QStringLiteral("project file contains no license/secret/machine material"), clean);
    QJsonObject newer = projectDocumentToJson(base, QStringLiteral("test"));
    // One above the highest schema the checks above expect, 2. Such a file must still be read,
    // with a warning in place of a refusal.
    newer.insert(QStringLiteral("schemaVersion"), 3);
    warnings.clear();
    ProjectDocument newerRead;
    check(QStringLiteral("newer-schema file reads with a warning"),
          projectDocumentFromJson(newer, newerRead, error, warnings) && !warnings.isEmpty());

    const QString name = QStringLiteral("MyFuel");
    check(QStringLiteral("unique-name: no collision keeps the base name"), uniqueImportedPropellantName(name, {}) == name);
    check(QStringLiteral("unique-name: first collision -> (from project)"),
          uniqueImportedPropellantName(name, {name}) == QLatin1String("MyFuel (from project)"));
    // The second clash is numbered 2; the first one carries no number.
    check(QStringLiteral("unique-name: second collision -> (from project 2)"),
          uniqueImportedPropellantName(name, {name, QStringLiteral("MyFuel (from project)")}) ==
              QLatin1String("MyFuel (from project 2)"));
    check(QStringLiteral("unique-name: collision match is case-insensitive"),
          uniqueImportedPropellantName(name, {QStringLiteral("myfuel")}) == QLatin1String("MyFuel (from project)"));
    // Only the last entry fits in every respect. The first has the plain name and other values,
    // the second has the file's values but belongs to MyFuel2, and the third has the right name
    // with density 790. The last has 812.5 and 0.002 under a lower-case name with a number, so
    // index 3 also shows that neither letter case nor number matters.
    const std::vector<CustomPropellant> library = {
        libraryEntry("MyFuel", 800, 0.001), libraryEntry("MyFuel2 (from project)", 812.5, 0.002),
        libraryEntry("MyFuel (from project)", 790, 0.002), libraryEntry("myfuel (from project 3)", 812.5, 0.002)};
    const auto imported = []() { return libraryEntry("MyFuel", 812.5, 0.002); };
    check(QStringLiteral("imported copy: the earlier copy with the file's values is found"),
          findImportedPropellantCopy(imported(), library) == 3);
    // From here each case starts from the matching entry and changes one member, so a result of -1
    // shows that this member takes part in the comparison.
    CustomPropellant other = imported();
    other.densityKgM3 = 820;
    check(QStringLiteral("imported copy: none when no copy has the file's values"), findImportedPropellantCopy(other, library) == -1);
    other = imported();
    other.type = QStringLiteral("oxidizer");
    check(QStringLiteral("imported copy: a copy of another type is not used"), findImportedPropellantCopy(other, library) == -1);
    other = imported();
    other.reference = QStringLiteral("Another test report");
    check(QStringLiteral("imported copy: a copy with another reference is not used"),
          findImportedPropellantCopy(other, library) == -1);
    other = imported();
    other.notes = QStringLiteral("At 300 K");
    check(QStringLiteral("imported copy: a copy with other notes is not used"), findImportedPropellantCopy(other, library) == -1);
    // Entry 1 has the file's density and viscosity, and its name begins with "MyFuel". It must
    // still be passed over, so the name before "(from project)" has to match as a whole.
    check(QStringLiteral("imported copy: another propellant's copy is not used"),
          findImportedPropellantCopy(imported(), {library[0], library[1]}) == -1);
    return ok;
}

} // namespace thlm
