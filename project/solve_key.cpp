/*
 * Flattens a project's inputs into one line of text and hashes that line, so inputs can be
 * compared without walking their fields. Small helpers give each kind of value a fixed spelling,
 * solveKeyText appends the pieces in a set order, and solveKeyHash digests exactly that text.
 * Entries carry no names, so position alone tells them apart. Reordering entries, adding one or
 * changing a decimal count therefore alters the key, and hashes kept from before stop matching.
 */
#include "project/solve_key.h"

#include "project/flight_inputs.h"
#include "project/hybrid_inputs.h"
#include "project/project_data.h"
#include "project/solid_inputs.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace thlm {

namespace {

// QJsonObject keeps its keys sorted and the compact form has no line breaks or padding, so equal
// contents give equal text whatever order they were inserted in.
QString compactJson(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Rounding sets how large a change must be to count: at 6 decimals 2.5 and 2.5000004 both give
// "2.500000". QString::number ignores the user's locale, so the decimal point stays a point.
QString fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

// The enumerator's number enters the key, so renumbering an enum changes keys while renaming its
// members does not.
template <typename E>
QString code(E value)
{
    return QString::number(static_cast<qint32>(value));
}

QString flag(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// Words keep this entry independent of the enum's numbering. A value outside the three gets its
// own word, and solveKeyText then treats it as not liquid and adds the flight inputs.
QString engineTypeWord(EngineType type)
{
    switch (type) {
    case EngineType::Liquid: return QStringLiteral("liquid");
    case EngineType::Solid: return QStringLiteral("solid");
    case EngineType::Hybrid: return QStringLiteral("hybrid");
    default: return QStringLiteral("unrecognized");
    }
}

} // namespace

QString solveKeyText(const ProjectData& p)
{
    QStringList parts;
    // A capacity hint; a longer list would still grow as needed.
    parts.reserve(80);
    parts << engineTypeWord(p.engineType)
          << (p.projectPurpose == ProjectPurpose::VehicleFlight ? QStringLiteral("vehicle_flight")
                                                                 : QStringLiteral("motor_design"));
    // The motor blocks are conditional, so editing the solid inputs kept in a hybrid project
    // leaves its key unchanged. The engine word at the front keeps layouts of different length
    // apart.
    if (p.engineType == EngineType::Solid)
        parts << compactJson(solidMotorInputsToJson(p.solid));
    if (p.engineType == EngineType::Hybrid)
        parts << compactJson(hybridMotorInputsToJson(p.hybrid));
    if (p.engineType != EngineType::Liquid) {
        QJsonObject flight = flightInputsToJson(p.flight);
        // Works on the local JSON object, so the project keeps its studies; adding or deleting one
        // does not alter the key.
        flight.remove(QStringLiteral("windTunnelStudies"));
        parts << compactJson(flight);
    }
    // These entries are written for solid and hybrid projects too, so a change to the fuel name,
    // say, alters their keys as well. Decimals follow the unit: pressures resolve to 0.1 Pa,
    // throat and orifice diameters to 1e-8 m, angles to 0.001 degrees.
    parts << p.oxidizer << p.fuel << fixed(p.mixtureRatio, 6) << fixed(p.chamberPressurePa, 1)
          << fixed(p.ambientPressurePa, 1) << fixed(p.expansionRatio, 6) << fixed(p.combustionEfficiency, 6)
          << fixed(p.nozzleEfficiency, 6) << fixed(p.oxidizerInletTempK, 2) << fixed(p.fuelInletTempK, 2)
          << code(p.solveMode) << code(p.coupledThermoFidelity) << code(p.thermoModelSelection)
          << code(p.nozzleFlowMode) << code(p.sizingMode) << fixed(p.targetThrustN, 1)
          << fixed(p.knownTotalMassFlowKgS, 6) << fixed(p.knownThroatDiameterM, 8)
          << fixed(p.coupledRelaxationFactor, 6) << QString::number(p.coupledMaxIterations)
          << code(p.feedBoundaryMode) << fixed(p.oxidizerInjectorDpFraction, 6) << fixed(p.fuelInjectorDpFraction, 6)
          << fixed(p.oxidizerInjectorInletPressurePa, 1) << fixed(p.fuelInjectorInletPressurePa, 1)
          << fixed(p.feedSupplyPressurePa, 1) << fixed(p.feedSupplyLineLossFraction, 6)
          << fixed(p.feedSupplyValveLossFraction, 6) << fixed(p.feedTankPressurePa, 1)
          << fixed(p.injectorPressureDropFraction, 6) << fixed(p.lineLossFraction, 6) << fixed(p.valveLossFraction, 6)
          << fixed(p.tankMarginFraction, 6) << code(p.feedSystemType) << code(p.vacuumExpansionStrategy)
          << fixed(p.vacuumMaxExpansionRatio, 6) << fixed(p.vacuumMaxExitDiameterM, 6)
          << fixed(p.vacuumMaxNozzleLengthM, 6) << fixed(p.vacuumMinExitPressurePa, 1)
          << fixed(p.vacuumDesignExpansionRatio, 6) << fixed(p.dischargeCoefficient, 6)
          << fixed(p.oxidizerDischargeCoefficient, 6) << fixed(p.fuelDischargeCoefficient, 6)
          << fixed(p.injectorFaceDiameterM, 8) << code(p.injectorPattern) << QString::number(p.oxidizerOrificeCount)
          << QString::number(p.fuelOrificeCount) << fixed(p.oxidizerOrificeDiameterM, 8)
          << fixed(p.fuelOrificeDiameterM, 8) << fixed(p.oxidizerJetAngleDeg, 3) << fixed(p.fuelJetAngleDeg, 3)
          << fixed(p.impingementDistanceM, 6) << fixed(p.injectorLengthToDiameter, 3)
          << fixed(p.characteristicLengthM, 6) << fixed(p.contractionRatio, 6) << fixed(p.chamberLengthToDiameter, 6)
          << code(p.nozzleContourType) << fixed(p.convergingAngleDeg, 3) << fixed(p.nozzleHalfAngleDeg, 3)
          << fixed(p.bellExitAngleDeg, 3) << fixed(p.bellLengthFraction, 6) << flag(p.regenCoolingEnabled)
          << p.regenCoolantSource << p.wallMaterial << fixed(p.hotWallThicknessM, 6) << fixed(p.channelWidthM, 6)
          << fixed(p.channelDepthM, 6) << fixed(p.landWidthM, 6) << fixed(p.jacketThicknessM, 6)
          << QString::number(p.channelCount) << fixed(p.coolantInletTempK, 2) << flag(p.filmCoolingEnabled)
          << fixed(p.filmCoolingFuelFraction, 6) << fixed(p.filmCoolingInletTempK, 2) << fixed(p.burnDurationS, 2);
    return parts.join(QLatin1Char('|'));
}

QString solveKeyHash(const ProjectData& project)
{
    // The hex digits are plain ASCII, so reading them as Latin-1 loses nothing.
    return QString::fromLatin1(
        QCryptographicHash::hash(solveKeyText(project).toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace thlm
