/*
 * Turns a chamber pressure and the user's loss fractions into a feed pressure budget, then lays
 * that budget out as stations along each propellant line. closeFeedSystem runs first: it fixes the
 * losses, the injector inlet pressure and the required tank pressure, and looks up propellant
 * densities at that inlet pressure. The path builders then read those figures, so the closure has
 * to be complete before a path is built. A pump-fed path is a liquid path with its front
 * rewritten, and a regulated pressurant path is a gas path with its stations renamed. Problems
 * travel as warning texts on a path, and some of them are raised to the result as a whole.
 */
#include "engine/feed_system.h"

#include "project/project_data.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace thlm {
namespace {

// Used for the liquid and gas propellant stations alike, with no heating or cooling along a line.
// It equals 20 °C, the temperature that kNitrousSaturationPa belongs to, so the two have to be
// changed together.
constexpr double kStationTemperatureK = 293.15;
constexpr double kNitrousSaturationPa = 5.15e6;  // near 20 °C
constexpr double kLineLossShare = 0.7;           // the rest is lost in the manifold
// Sizes the gas line area in gasStationPath. The note of the "Tank outlet" station there spells
// out 0.15 as text, so a new value needs that text changed as well.
constexpr double kGasReferenceMach = 0.15;
// Lower bound in kelvin for the bottle temperature, so that an entry of 0 cannot shrink the gas RT
// product and inflate the pressurant demand.
constexpr double kBottleTemperatureFloorK = 150.0;

// The match is case-sensitive, so the caller passes upper-case text and the parts are written in
// upper case too. A part may sit anywhere in the name, which lets a longer label such as "LOX (90
// K)" match "LOX".
bool containsAny(const QString& upper, std::initializer_list<const char*> parts)
{
    return std::any_of(parts.begin(), parts.end(),
                       [&](const char* part) { return upper.contains(QLatin1String(part)); });
}

// Nominal bulk velocity of a propellant line.
double nominalLineVelocityMS(const QString& name)
{
    const QString upper = name.trimmed().toUpper();
    if (containsAny(upper, {"LOX", "LO2", "NTO", "N2O4", "MON"}))
        return 12.0;
    // This test compares the whole name, unlike the substring tests around it, so "N2O4" can never
    // be taken for nitrous oxide here or in liquidSoundSpeedMS.
    if (isNitrousOxideName(name))
        return 9.0;
    // "CH4" is compared as a whole name, because a substring test would also catch names that
    // merely contain it, such as "GCH4".
    if (containsAny(upper, {"LH2", "METHANE"}) || upper == QLatin1String("CH4"))
        return 18.0;
    return 8.0;
}

// Sound speed in m/s, used only to give liquidStationPath a Mach number. The first matching group
// wins, and a name that matches none gets 1200 m/s, so the divisor is never 0.
double liquidSoundSpeedMS(const QString& name)
{
    const QString upper = name.trimmed().toUpper();
    if (containsAny(upper, {"LOX", "LO2"}))
        return 1150.0;
    if (containsAny(upper, {"NTO", "N2O4", "MON"}))
        return 1250.0;
    if (isNitrousOxideName(name))
        return 700.0;
    if (containsAny(upper, {"RP-1", "RP1", "KEROSENE"}))
        return 1320.0;
    if (containsAny(upper, {"ETHANOL", "METHANOL", "AEROZINE"}))
        return 1100.0;
    if (upper.contains(QLatin1String("METHANE")) || upper == QLatin1String("CH4"))
        return 1000.0;
    return 1200.0;
}

// Viscosity in Pa·s for the Reynolds number of a gas station. Names must match in full after
// trimming and upper-casing; another name gets 1.8e-5, so an unknown gas still yields a figure
// rather than an error.
double gasViscosityPaS(const QString& name)
{
    const QString upper = name.trimmed().toUpper();
    if (upper == QLatin1String("HE"))
        return 1.96e-5;
    if (upper == QLatin1String("GN2") || upper == QLatin1String("N2"))
        return 1.76e-5;
    if (upper == QLatin1String("GOX") || upper == QLatin1String("GO2"))
        return 2.05e-5;
    if (upper == QLatin1String("GH2") || upper == QLatin1String("H2"))
        return 8.9e-6;
    if (upper == QLatin1String("GCH4"))
        return 1.1e-5;
    return 1.8e-5;
}

// Downstream to upstream pressure ratio at which an ideal gas reaches Mach 1 in a restriction; at
// or below it the flow is choked. For gamma = 1.4 it is (2 / 2.4)^3.5, about 0.528. The exponent
// divides by gamma - 1, so gamma must be above 1.
double criticalPressureRatio(double gamma)
{
    return std::pow(2.0 / (gamma + 1.0), gamma / (gamma - 1.0));
}

// Gives text rather than a number so that callers can hand several values to one QString::arg
// call, which fills the markers in a single pass.
QString mpa(double pascals, int decimals)
{
    return QString::number(pascals / 1e6, 'f', decimals);
}

// The feed line of one propellant: pump-fed, gas or liquid, in that order of precedence.
FeedPath propellantPath(const ProjectData& project, const QString& pathName,
                        const QString& propellant, const PropellantReferenceProperties& properties,
                        double requiredTankPressurePa, double injectorInletPressurePa,
                        double lineLossPa, double valveLossPa, double flowKgS)
{
    // A pump-fed line starts at the pump inlet pressure and does not use requiredTankPressurePa.
    // The floor of 1 Pa keeps a zero or negative entry from reaching the path.
    if (project.feedSystemType == FeedSystemType::PumpFed)
        return pumpFedStationPath(pathName, propellant, properties,
                                  std::max(project.pumpInletPressPa, 1.0), injectorInletPressurePa,
                                  lineLossPa, valveLossPa, flowKgS, project.turbopumpEfficiency);
    // The gas path takes no reference properties: it works out density from the ideal-gas law at
    // each station, using only the gas name.
    if (isGasPropellant(propellant))
        return gasStationPath(pathName, propellant, requiredTankPressurePa,
                              injectorInletPressurePa, lineLossPa, valveLossPa, flowKgS);
    return liquidStationPath(pathName, propellant, properties, requiredTankPressurePa,
                             injectorInletPressurePa, lineLossPa, valveLossPa, flowKgS);
}

// Builds the path from the pressurant bottle through the regulator to the tank. It reads
// requiredTankPressurePa and both densities from feed, so closeFeedSystem has to fill those in
// before the call. The bottle must hold more than the delivery pressure, otherwise the path comes
// back without stations and with an explanation.
FeedPath regulatedPressurantPath(const ProjectData& project, const FeedSystemResult& feed,
                                 double oxidizerFlowKgS, double fuelFlowKgS)
{
    const double bottlePa = project.regulatedBottlePressPa;
    // An unbuilt path still carries a name, a model, a basis and a warning, so the reason for the
    // empty station list reaches the reader of the result.
    const auto notBuilt = [](const QString& basis, const QString& warning) {
        FeedPath path;
        path.name = QStringLiteral("Pressurant path (regulated)");
        path.model = QStringLiteral("Regulated pressurant ideal-gas path — NOT BUILT");
        path.basis = basis;
        path.warning = warning;
        return path;
    };
    // Written as a negated comparison so that a NaN pressure is turned away together with zero and
    // negative ones; a plain <= 0 test would let NaN through.
    if (!(bottlePa > 0.0)) {
        return notBuilt(
            QStringLiteral("Path not built: regulated bottle pressure is zero. Set 'Bottle "
                           "pressure' on the Pressurization tab."),
            QStringLiteral("Regulated bottle pressure is not set (= 0). Enter the pressurant "
                           "bottle charging pressure on the Pressurization tab to compute this "
                           "path."));
    }
    // The regulator has to serve the higher of the entered tank pressure and the required one.
    // With 3 MPa entered and 3.4 MPa required, delivery is 3.4 MPa, and a bottle at 3.4 MPa or
    // less is refused below.
    const double deliveryPa = std::max(project.feedTankPressurePa, feed.requiredTankPressurePa);
    if (bottlePa <= deliveryPa) {
        const QString text =
            QStringLiteral("Path not built: bottle pressure (%1 MPa) does not exceed required "
                           "delivery pressure (%2 MPa). Increase bottle pressure or reduce "
                           "required tank pressure.")
                .arg(mpa(bottlePa, 2), mpa(deliveryPa, 2));
        return notBuilt(text, text);
    }

    const GasProperties gas = idealGasProperties(project.regulatedPressurantGas);
    // Pressurant that fills the displaced propellant volume at the delivery pressure.
    const double displacedM3S = oxidizerFlowKgS / std::max(feed.oxidizerDensityKgM3, 1.0) +
                                fuelFlowKgS / std::max(feed.fuelDensityKgM3, 1.0);
    // Both floors protect the division that follows: the temperature cannot fall below 150 K, and
    // the product stays at least 1 even if the gas constant is 0.
    const double gasRT = std::max(
        gas.gasConstantJKgK * std::max(project.regulatedBottleTempK, kBottleTemperatureFloorK), 1.0);
    // Ideal-gas mass flow p·V/(R·T). Delivery at 3 MPa into 0.002 m³/s of displaced volume with a
    // gasRT of 600000 J/kg needs 3e6 · 0.002 / 600000 = 0.01 kg/s.
    double demandKgS = deliveryPa * displacedM3S / gasRT;
    // Catches NaN as well as values at or below 0. With zero flow gasStationPath still reports the
    // pressures, but sizes no line.
    if (!(demandKgS > 0.0))
        demandKgS = 0.0;

    // The line loss is 0 and the whole pressure difference goes in as valve loss, so the regulator
    // is the one restriction. "After line" then stays at bottle pressure and "After valve" sits at
    // delivery pressure, and the choking test compares delivery with bottle: 3 MPa from 20 MPa is
    // a ratio of 0.15.
    FeedPath path = gasStationPath(QStringLiteral("Pressurant path"), project.regulatedPressurantGas,
                                   bottlePa, deliveryPa, 0.0, bottlePa - deliveryPa, demandKgS);
    path.model = QStringLiteral("Regulated pressurant ideal-gas path");
    path.basis = QStringLiteral(
        "Bottle -> regulator -> tank using ideal-gas compressible screening and derived pressurant "
        "demand from displaced propellant volume.");
    // These names replace those of gasStationPath one for one, so their order must follow the
    // order of its stations. The station notes and pressures stay as that function set them.
    static const char* const kNames[] = {"Pressurant bottle outlet", "Regulator inlet",
                                         "Regulator outlet / downstream restriction",
                                         "Propellant tank ullage inlet"};
    // Bounded by both lengths, because gasStationPath returns no stations when it refuses its
    // pressures, and a longer station list must not read past the names.
    for (std::size_t i = 0; i < path.stations.size() && i < std::size(kNames); ++i)
        path.stations[i].name = QString::fromUtf8(kNames[i]);
    return path;
}

// Works backwards from the end of the burn: the required tank pressure must still be there when
// the gas has expanded from the initial ullage to the full tank volume. The result has two states
// of the same gas instead of stations along a line.
FeedPath blowdownUllagePath(const ProjectData& project, const FeedSystemResult& feed)
{
    // The ullage is the gas share of the tank volume at the start. The lower limit of 0.05 keeps
    // the power below away from 0, which would send the start pressure to infinity.
    const double ullage = std::clamp(project.blowdownUllageFraction, 0.05, 0.5);
    const double index = std::clamp(project.blowdownPolytropicIndex, 1.0, 1.67);
    const double endPa = feed.requiredTankPressurePa;
    // p·V^n stays constant, with the end volume taken as 1 and the start volume as the ullage
    // fraction. With an ullage of 0.25, n = 1.5 and 2 MPa at the end, 0.25^1.5 = 0.125 and the
    // start pressure is 16 MPa.
    const double startPa = endPa / std::pow(ullage, index);

    FeedPath path;
    path.name = QStringLiteral("Blowdown ullage path");
    path.model = QStringLiteral("Polytropic ullage expansion");
    path.basis = QStringLiteral(
        "Initial ullage gas state tracked in the propellant tanks rather than through a separate "
        "regulator path.");

    FeedStation start;
    start.name = QStringLiteral("Start of burn ullage");
    start.pressurePa = startPa;
    start.temperatureK = project.blowdownUllageTempK;
    start.gasPhase = true;
    start.phaseText = QStringLiteral("single-phase gas");
    start.stationNote = QStringLiteral("Initial ullage condition before blowdown begins.");

    // Copying the start state carries over the gas phase and its text, so only what differs is set
    // below. Fields common to both states have to be set on start before this line.
    FeedStation end = start;
    end.name = QStringLiteral("End of burn ullage");
    end.pressurePa = endPa;
    end.pressureDropPa = startPa - endPa;
    // One pass over both markers, so a gas name holding "%2" stays as typed.
    end.stationNote = QStringLiteral("Polytropic expansion using %1, n=%2.")
                          .arg(project.blowdownPressurantGas,
                               QString::number(project.blowdownPolytropicIndex, 'f', 2));

    // The braces copy both stations into the path, so a later change to start or end would not
    // show in the result.
    path.stations = {start, end};
    path.gasPath = true;
    path.totalDropPa = startPa - endPa;
    return path;
}

}  // namespace

// Compares the whole name, so "N2O4", a different propellant, does not match. The answer steers
// the nominal velocity, the sound speed and the two-phase flag of liquidStationPath.
bool isNitrousOxideName(const QString& name)
{
    const QString upper = name.trimmed().toUpper();
    return upper == QLatin1String("N2O") || upper == QLatin1String("NITROUS OXIDE");
}

// The order inside matters: losses, then injector inlet and tank pressure, then densities at that
// inlet pressure, then the propellant lines, then the pressurant path, and last the warning that
// reads the finished paths.
FeedSystemResult closeFeedSystem(const ProjectData& project,
                                 const std::vector<CustomPropellant>* customPropellants,
                                 double oxidizerFlowKgS, double fuelFlowKgS)
{
    FeedSystemResult feed;
    const double pc = project.chamberPressurePa;
    feed.lineLossPa = pc * project.lineLossFraction;
    feed.valveLossPa = pc * project.valveLossFraction;
    const double losses = feed.lineLossPa + feed.valveLossPa;

    // Here the inlet pressure is what the given tank leaves after the losses, while the required
    // tank pressure is still built up from the chamber. With Pc 10 MPa, an injector fraction of
    // 0.2, losses of 0.5 MPa, a margin of 0.05 and a 14 MPa tank, the inlet is 13.5 MPa, the
    // requirement 13.125 MPa and the margin left 0.875 MPa.
    if (project.sizingMode == SizingMode::FeedTankPressure) {
        // Backward closure: the tank pressure is given and the injector inlet follows from it.
        feed.injectorInletPressurePa = project.feedTankPressurePa - losses;
        feed.requiredTankPressurePa = (pc * (1.0 + project.injectorPressureDropFraction) + losses) *
                                      (1.0 + project.tankMarginFraction);
        feed.tankPressureMarginPa = project.feedTankPressurePa - feed.requiredTankPressurePa;
        feed.closureNote = QStringLiteral(
            "FeedTankPressure mode: injector inlet derived from feedTankPressurePa minus line and "
            "valve losses (backward closure). Margin vs. Pc×(1+dP_frac)+losses reported.");
    } else {
        // Forward closure, from the chamber up to the tank. Pc 10 MPa with an injector fraction of
        // 0.2 gives 12 MPa at the inlet; adding 0.5 MPa of losses and a 0.05 margin asks for 12.5
        // · 1.05 = 13.125 MPa in the tank.
        feed.injectorInletPressurePa = pc * (1.0 + project.injectorPressureDropFraction);
        feed.requiredTankPressurePa =
            (feed.injectorInletPressurePa + losses) * (1.0 + project.tankMarginFraction);
        // For a pump-fed engine this field carries the pump inlet pressure itself, not a
        // difference. For the other feed types a negative value means that the entered tank
        // pressure falls short of the requirement.
        feed.tankPressureMarginPa = project.feedSystemType == FeedSystemType::PumpFed
                                        ? project.pumpInletPressPa
                                        : project.feedTankPressurePa - feed.requiredTankPressurePa;
        feed.closureNote = QStringLiteral(
            "Station-based feed closure from Pc, injector dP fraction, and user-entered line/valve "
            "loss factors.");
    }

    // Looked up at the injector inlet pressure and the entered inlet temperature, which is why the
    // closure above has to come first.
    const PropellantReferenceProperties oxidizer = referencePropellantProperties(
        project.oxidizer, customPropellants, feed.injectorInletPressurePa, project.oxidizerInletTempK);
    const PropellantReferenceProperties fuel = referencePropellantProperties(
        project.fuel, customPropellants, feed.injectorInletPressurePa, project.fuelInletTempK);
    feed.oxidizerDensityKgM3 = oxidizer.densityKgM3;
    feed.fuelDensityKgM3 = fuel.densityKgM3;

    // A flow that is zero, negative or NaN leaves the path as FeedSystemResult created it, so a
    // run with one propellant yields one line.
    if (oxidizerFlowKgS > 0.0)
        feed.oxidizerPath = propellantPath(project, QStringLiteral("Oxidizer feed path"),
                                           project.oxidizer, oxidizer, feed.requiredTankPressurePa,
                                           feed.injectorInletPressurePa, feed.lineLossPa,
                                           feed.valveLossPa, oxidizerFlowKgS);
    if (fuelFlowKgS > 0.0)
        feed.fuelPath = propellantPath(project, QStringLiteral("Fuel feed path"), project.fuel, fuel,
                                       feed.requiredTankPressurePa, feed.injectorInletPressurePa,
                                       feed.lineLossPa, feed.valveLossPa, fuelFlowKgS);

    // Flows are raised to at least 0 so that a negative one cannot subtract from the displaced
    // volume. A regulated system with no burn duration gets no pressurant path, and neither does a
    // pump-fed one.
    if (project.feedSystemType == FeedSystemType::Regulated && project.burnDurationS > 0.0)
        feed.pressurantPath = regulatedPressurantPath(project, feed, std::max(oxidizerFlowKgS, 0.0),
                                                      std::max(fuelFlowKgS, 0.0));
    else if (project.feedSystemType == FeedSystemType::Blowdown)
        feed.pressurantPath = blowdownUllagePath(project, feed);

    // There is one warning text, so two-phase risk takes precedence over choking. Only choking in
    // the pressurant path is raised here; a choked propellant gas line keeps the warning on its
    // own path.
    if (feed.oxidizerPath.twoPhaseRisk || feed.fuelPath.twoPhaseRisk)
        feed.feedWarning = QStringLiteral(
            "Two-phase or flashing risk flagged on at least one feed path. Treat nitrous-oxide "
            "results as screening only until a dedicated HEM/HNEM flow model is applied.");
    else if (feed.pressurantPath.anyChoked)
        feed.feedWarning = QStringLiteral(
            "Compressible pressurant path reaches a critical pressure ratio; verify "
            "regulator/restriction sizing.");
    return feed;
}

FeedPath liquidStationPath(const QString& pathName, const QString& propellantName,
                           const PropellantReferenceProperties& properties, double tankPressurePa,
                           double injectorInletPressurePa, double lineLossPa, double valveLossPa,
                           double massFlowKgS)
{
    FeedPath path;
    path.name = pathName;
    path.model = QStringLiteral("Single-phase incompressible station model");
    path.basis = QStringLiteral(
        "Tank -> line -> valve -> manifold -> injector inlet. Liquid properties from propellant "
        "deck; reference line diameter inferred from nominal velocity.");

    // The floor of 1 kg/m³ keeps a missing density from dividing by 0 in the area and velocity.
    const double density = std::max(properties.densityKgM3, 1.0);
    const double nominalVelocity = nominalLineVelocityMS(propellantName);
    // The area is chosen so that the flow runs at the nominal velocity, which the velocity
    // computed below therefore gives back. For 8 kg/s at 1000 kg/m³ and 8 m/s the area is 0.001 m²
    // and the diameter about 35.7 mm; a viscosity of 0.001 Pa·s then gives a Reynolds number near
    // 285000.
    const double area = massFlowKgS / (nominalVelocity * density);
    double velocity = 0.0;
    double reynolds = 0.0;
    // With zero flow there is no area, and velocity, Reynolds number and Mach number all stay 0.
    if (area > 0.0) {
        velocity = massFlowKgS / (density * area);
        const double diameter = std::sqrt(4.0 * area / std::numbers::pi);
        reynolds = density * velocity * diameter / std::max(properties.viscosityPaS, 1e-6);
    }
    const double mach = velocity / liquidSoundSpeedMS(propellantName);

    // 70 % of the line loss falls here and the remaining 30 % after the valve, in the manifold.
    // The result is held at or above the injector inlet pressure, so no intermediate station can
    // drop below the end of the line.
    const double afterLinePa = std::max(tankPressurePa - kLineLossShare * lineLossPa,
                                        injectorInletPressurePa);
    const double afterValvePa = std::max(afterLinePa - valveLossPa, injectorInletPressurePa);

    // One low point is enough to flag the whole path: nitrous oxide in a 6.5 MPa tank with 4.8 MPa
    // at the injector inlet is below 5.15 MPa at its end, so each station gets the flag and the
    // phase text.
    const double lowestPa =
        std::min({tankPressurePa, afterLinePa, afterValvePa, injectorInletPressurePa});
    path.twoPhaseRisk = isNitrousOxideName(propellantName) && lowestPa < kNitrousSaturationPa;
    const QString phase = path.twoPhaseRisk ? QStringLiteral("dense liquid / two-phase risk")
                                            : QStringLiteral("single-phase liquid");

    // Density, velocity, Reynolds number and Mach number are the same at each station, since the
    // liquid is incompressible and the line has one area. The lambda reads path.twoPhaseRisk and
    // phase by reference, so both must be settled before it is called.
    const auto station = [&](const char* name, double pressurePa, double dropPa, const QString& note) {
        FeedStation s;
        s.name = QString::fromUtf8(name);
        s.pressurePa = pressurePa;
        s.temperatureK = kStationTemperatureK;
        s.densityKgM3 = density;
        s.velocityMS = velocity;
        s.reynoldsNumber = reynolds;
        s.mach = mach;
        s.pressureDropPa = dropPa;
        s.twoPhaseRisk = path.twoPhaseRisk;
        s.phaseText = phase;
        s.stationNote = note;
        return s;
    };
    path.stations = {
        station("Tank outlet", tankPressurePa, 0.0,
                QStringLiteral("Reference line diameter inferred from %1 m/s nominal bulk velocity.")
                    .arg(nominalVelocity, 0, 'f', 1)),
        station("After line", afterLinePa, kLineLossShare * lineLossPa,
                QStringLiteral("Distributed Darcy/minor losses lumped into line segment.")),
        station("After valve", afterValvePa, valveLossPa,
                QStringLiteral("Valve/fitting losses applied across control element.")),
        station("Injector inlet", injectorInletPressurePa, (1.0 - kLineLossShare) * lineLossPa,
                QStringLiteral("Residual manifold loss applied to reach injector inlet condition.")),
    };

    path.totalDropPa = tankPressurePa - injectorInletPressurePa;
    if (path.twoPhaseRisk)
        path.warning = QStringLiteral(
            "Nitrous oxide path crosses below the approximate 20 C saturation pressure; "
            "flashing/two-phase flow risk flagged. Use HEM/HNEM-class modelling for final design.");
    return path;
}

FeedPath pumpFedStationPath(const QString& pathName, const QString& propellantName,
                            const PropellantReferenceProperties& properties,
                            double pumpInletPressurePa, double injectorInletPressurePa,
                            double lineLossPa, double valveLossPa, double massFlowKgS,
                            double pumpEfficiency)
{
    // The pump has to supply exactly the inlet pressure plus the losses. With 12 MPa at the inlet,
    // 0.2 MPa of line loss and 0.3 MPa of valve loss, discharge is 12.5 MPa; the stations then
    // read 12.36 and 12.06 MPa, and the last 0.06 MPa of manifold loss lands on 12 MPa.
    const double dischargePa = injectorInletPressurePa + lineLossPa + valveLossPa;
    // An inlet already above the discharge pressure counts as no pump work instead of a negative
    // rise.
    const double risePa = std::max(dischargePa - pumpInletPressurePa, 0.0);

    // The liquid model is run with the discharge pressure in place of the tank pressure. Its first
    // station is then turned into the pump inlet, and the discharge station is added behind it.
    FeedPath path = liquidStationPath(pathName, propellantName, properties, dischargePa,
                                      injectorInletPressurePa, lineLossPa, valveLossPa, massFlowKgS);
    path.model = QStringLiteral("Single-phase pump-fed station model");
    path.basis = QStringLiteral(
        "Tank/pump inlet -> pump discharge -> line -> valve -> injector inlet using liquid property "
        "closure and derived bulk-velocity sizing.");

    // A reference into the station vector. The insert further down may move the elements and make
    // it invalid, so all use of inlet has to come before that call.
    FeedStation& inlet = path.stations.front();
    inlet.name = QStringLiteral("Tank / pump inlet");
    inlet.pressurePa = pumpInletPressurePa;
    inlet.stationNote = QStringLiteral("Low-pressure tank outlet and pump inlet station.");

    FeedStation discharge;
    discharge.name = QStringLiteral("Pump discharge");
    discharge.pressurePa = dischargePa;
    discharge.temperatureK = kStationTemperatureK;
    discharge.densityKgM3 = std::max(properties.densityKgM3, 1.0);
    discharge.velocityMS = inlet.velocityMS;
    discharge.reynoldsNumber = inlet.reynoldsNumber;
    discharge.mach = inlet.mach;
    discharge.pressureDropPa = risePa;
    discharge.phaseText = QStringLiteral("single-phase liquid");
    // Volume flow times pressure rise, divided by efficiency, in kW. For 10 kg/s at 1000 kg/m³, a
    // 12 MPa rise and an efficiency of 0.6 this is 120 kW of hydraulic power and 200 kW at the
    // shaft. The efficiency floor of 0.1 prevents a division by 0.
    const double shaftPowerKW = massFlowKgS * risePa / std::max(properties.densityKgM3, 1.0) /
                                std::max(pumpEfficiency, 0.1) / 1000.0;
    discharge.stationNote =
        QStringLiteral("Hydraulic pump raise to injector supply level. Estimated shaft power %1 kW "
                       "at η=%2.")
            .arg(shaftPowerKW, 0, 'f', 2)
            .arg(pumpEfficiency, 0, 'f', 2);
    // Second place, between the pump inlet and "After line", which makes five stations in flow
    // order.
    path.stations.insert(path.stations.begin() + 1, discharge);
    // Replaces the total set by liquidStationPath, so for a pump path this field holds the pump's
    // pressure rise.
    path.totalDropPa = risePa;
    return path;
}

FeedPath gasStationPath(const QString& pathName, const QString& gasName, double supplyPressurePa,
                        double deliveryPressurePa, double lineLossPa, double valveLossPa,
                        double massFlowKgS)
{
    FeedPath path;
    path.name = pathName;
    path.model = QStringLiteral("Compressible ideal-gas station model");
    path.basis = QStringLiteral(
        "Ideal-gas compressible path with choked-flow screening across the main control "
        "restriction.");

    // Pressures that are not numbers are refused like the unset ones.
    if (!(supplyPressurePa > 0.0)) {
        path.warning = QStringLiteral(
                           "Gas path '%1': tank/bottle pressure is zero or not set. Enter a "
                           "positive supply pressure to compute station properties.")
                           .arg(pathName);
        return path;
    }
    // A delivery pressure of exactly 0 is accepted, as for flow into vacuum; negative and NaN
    // values are refused.
    if (!(deliveryPressurePa >= 0.0)) {
        path.warning = QStringLiteral(
                           "Gas path '%1': delivery pressure is negative — check pressure budget "
                           "calculation.")
                           .arg(pathName);
        return path;
    }
    // From here on supply is strictly above delivery, so the total drop is positive. A refused
    // path returns before stations, gasPath and anyChoked are set.
    if (supplyPressurePa <= deliveryPressurePa) {
        path.warning = QStringLiteral(
                           "Gas path '%1': supply pressure (%2 MPa) does not exceed delivery "
                           "pressure (%3 MPa). Verify bottle/tank pressure setting.")
                           .arg(pathName, mpa(supplyPressurePa, 3), mpa(deliveryPressurePa, 3));
        return path;
    }

    const GasProperties gas = idealGasProperties(gasName);
    const double t = kStationTemperatureK;
    const double r = gas.gasConstantJKgK;
    const double supplyDensity = supplyPressurePa / std::max(r * t, 1.0);
    double area = 0.0;
    double diameter = 0.0;
    if (massFlowKgS > 0.0 && supplyDensity > 0.0) {
        // The line area that carries the flow at the reference Mach number at the supply state.
        area = massFlowKgS /
               std::max(supplyDensity * std::sqrt(gas.gamma * r * t) * kGasReferenceMach, 1e-12);
        diameter = area > 0.0 ? std::sqrt(4.0 * area / std::numbers::pi) : 0.0;
    }
    const double viscosity = gasViscosityPaS(gasName);

    // Uses the same 70/30 split of the line loss as the liquid path, with delivery pressure as the
    // lower limit.
    const double afterLinePa =
        std::max(supplyPressurePa - kLineLossShare * lineLossPa, deliveryPressurePa);
    const double afterValvePa = std::max(afterLinePa - valveLossPa, deliveryPressurePa);
    // Only the valve is tested for choking; the line and manifold losses are not. At gamma = 1.4
    // the limit is about 0.528, so 5 MPa falling to 2.5 MPa (0.5) is choked and 5 MPa falling to 3
    // MPa (0.6) is not.
    const double ratio = afterValvePa / std::max(afterLinePa, 1.0);
    const bool choked = ratio <= criticalPressureRatio(gas.gamma);

    // Area, diameter and temperature are shared by the stations, so velocity and Mach number rise
    // as pressure falls: a station at half the supply pressure shows Mach 0.30 instead of 0.15.
    const auto station = [&](const char* name, const char* note, bool isChoked, double pressurePa,
                             double dropPa) {
        return gasStation(gas, t, area, massFlowKgS, diameter, viscosity, QString::fromUtf8(name),
                          QString::fromUtf8(note), isChoked, pressurePa, dropPa);
    };
    path.stations = {
        station("Tank outlet", "Reference gas line area inferred from nominal inlet Mach 0.15.",
                false, supplyPressurePa, 0.0),
        station("After line", "Distributed line loss resolved on compressible gas path.", false,
                afterLinePa, kLineLossShare * lineLossPa),
        station("After valve",
                choked ? "Critical pressure ratio exceeded across main restriction; choked-flow "
                         "risk flagged."
                       : "Valve restriction remains subcritical under current pressure ratio.",
                choked, afterValvePa, valveLossPa),
        station("Injector inlet", "Residual manifold loss applied to injector supply station.",
                false, deliveryPressurePa, (1.0 - kLineLossShare) * lineLossPa),
    };

    path.totalDropPa = supplyPressurePa - deliveryPressurePa;
    path.gasPath = true;
    path.anyChoked = choked;
    if (choked)
        path.warning = QStringLiteral(
            "Compressible gas path reaches the critical pressure ratio across the main restriction; "
            "flow may be choked.");
    return path;
}

// Each figure depends on the one before: density from pressure, velocity from density, Reynolds
// and Mach numbers from velocity. The area and diameter must describe the same line, since
// velocity uses one and the Reynolds number the other.
FeedStation gasStation(const GasProperties& gas, double temperatureK, double referenceAreaM2,
                       double massFlowKgS, double referenceDiameterM, double viscosityPaS,
                       const QString& stationName, const QString& note, bool choked,
                       double pressurePa, double pressureDropPa)
{
    const double r = gas.gasConstantJKgK;
    const double t = temperatureK;
    FeedStation s;
    s.name = stationName;
    s.pressurePa = pressurePa;
    s.temperatureK = t;
    // A station at zero pressure gets density 0, which also makes the velocity 0 and leaves the
    // Reynolds and Mach numbers at their FeedStation defaults, so nothing is divided by 0.
    s.densityKgM3 = pressurePa > 0.0 && r > 0.0 ? pressurePa / (r * t) : 0.0;
    s.velocityMS = referenceAreaM2 > 0.0 && s.densityKgM3 > 1e-9
                       ? massFlowKgS / (s.densityKgM3 * referenceAreaM2)
                       : 0.0;
    if (referenceDiameterM > 0.0 && s.densityKgM3 > 0.0 && s.velocityMS > 0.0)
        s.reynoldsNumber =
            s.densityKgM3 * s.velocityMS * referenceDiameterM / std::max(viscosityPaS, 1e-9);
    const double soundSquared = gas.gamma * r * t;
    if (soundSquared > 0.0 && s.velocityMS > 0.0)
        s.mach = s.velocityMS / std::sqrt(soundSquared);
    s.pressureDropPa = pressureDropPa;
    s.choked = choked;
    s.gasPhase = true;
    s.phaseText = QStringLiteral("single-phase gas");
    s.stationNote = note;
    return s;
}

}  // namespace thlm
