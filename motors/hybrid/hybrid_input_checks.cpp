/*
 * Checks what the user entered for a hybrid motor and resolves the choices into the tables,
 * density and regression law a solve needs. Problems are collected as messages that name the
 * input, and checking goes on after a failure so that one pass reports as much as possible. Checks
 * that depend on an earlier input are skipped when that input is bad, which avoids a second
 * message for the same mistake. Feed checks run for sizing too, while geometry and flow checks are
 * left out there.
 */
#include "motors/hybrid/hybrid_input_checks.h"

#include "chem/n2o_properties.h"
#include "chem/oxygen_properties.h"
#include "project/hybrid_materials.h"

#include <QStringList>

#include <cmath>

namespace thlm {

namespace {

// Six significant digits without trailing zeros, so 0.1234567 reads 0.123457 and 20.0 reads 20.
QString g(double value) { return QString::asprintf("%g", value); }

// These tests reject NaN and infinity as well as values out of range. The limits differ: fraction
// leaves out 0 but takes 1, and within takes both ends.
bool finitePositive(double x) { return std::isfinite(x) && x > 0.0; }
bool finiteNonNegative(double x) { return std::isfinite(x) && x >= 0.0; }
bool fraction(double x) { return std::isfinite(x) && x > 0.0 && x <= 1.0; }
bool within(double x, double lo, double hi) { return std::isfinite(x) && x >= lo && x <= hi; }

template <typename List>
QString idList(const List& list)
{
    QStringList ids;
    for (const auto& entry : list)
        ids.append(entry.id);
    return ids.join(QStringLiteral(", "));
}

// The key is written after the "hybrid." prefix, so a nested input is passed as
// "feed.tankVolumeM3". The unit is read as UTF-8 because it may hold characters such as the ³ in
// m³.
void requirePositive(double value, const char* key, const char* unit, QList<QString>& problems)
{
    if (!finitePositive(value))
        problems.append(QStringLiteral("hybrid.%1: must be a finite number > 0 %2 (got %3)")
                            .arg(QLatin1String(key), QString::fromUtf8(unit), g(value)));
}

// The oxidizer is null when its name was not found. That has been reported by then, so the tests
// that match it to the feed mode are passed over.
void checkFeed(const HybridMotorInputs& in, const HybridOxidizer* oxidizer,
               QList<QString>& problems)
{
    const HybridFeedInputs& feed = in.feed;
    const double tLo = n2o::kMinTemperatureK;
    const double tHi = n2o::kMaxTemperatureK;
    // Shared by the tank and regulated gas modes, the ones that meter oxidizer through an
    // injector; a prescribed flow does not use the coefficient.
    const auto checkDischarge = [&] {
        if (!fraction(feed.injectorDischargeCoefficient))
            problems.append(QStringLiteral("hybrid.feed.injectorDischargeCoefficient: must be above 0 "
                                           "and not above 1 (got %1)")
                                .arg(g(feed.injectorDischargeCoefficient)));
    };
    const bool tank = feed.mode == HybridFeedMode::NitrousBlowdown ||
                      feed.mode == HybridFeedMode::PressurizedLiquid;
    if (tank) {
        if (oxidizer && oxidizer->id != QLatin1String("N2O"))
            problems.append(QStringLiteral("hybrid.feed.mode: %1 is modelled for nitrous oxide only; "
                                           "the oxidizer is %2")
                                .arg(feed.mode == HybridFeedMode::NitrousBlowdown
                                         ? QStringLiteral("a self-pressurizing blowdown tank")
                                         : QStringLiteral("a pressurized liquid tank"),
                                     oxidizer->id));
        const double f = feed.tankLiquidFraction;
        // Both ends are excluded: 0 would mean a tank without liquid and 1 a tank without vapour
        // space. The negated form also catches NaN.
        if (!(std::isfinite(f) && f > 0.0 && f < 1.0))
            problems.append(QStringLiteral("hybrid.feed.tankLiquidFraction: liquid volume over tank "
                                           "volume when loaded, above 0 and below 1 (got %1)")
                                .arg(g(f)));
        if (!within(feed.tankTemperatureK, tLo, tHi))
            problems.append(QStringLiteral("hybrid.feed.tankTemperatureK: must be from %1 K to %2 K, "
                                           "the range of the nitrous oxide property table (the "
                                           "critical temperature is %3 K) (got %4)")
                                .arg(g(tLo), g(tHi), g(309.52), g(feed.tankTemperatureK)));
        checkDischarge();
    } else if (feed.mode == HybridFeedMode::PrescribedFlow && oxidizer &&
               oxidizer->id == QLatin1String("N2O")) {
        // With a prescribed flow 0 is a valid entry that stands for the default of 293.15 K, so it
        // must be let through before the range test.
        if (feed.tankTemperatureK != 0.0 && !within(feed.tankTemperatureK, tLo, tHi))
            problems.append(QStringLiteral("hybrid.feed.tankTemperatureK: the nitrous oxide's "
                                           "temperature must be from %1 K to %2 K, the range of the "
                                           "property table, or 0 for %3 K (got %4)")
                                .arg(g(tLo), g(tHi), g(293.15), g(feed.tankTemperatureK)));
    }
    // The vapour pressure is looked up at the tank temperature, so this waits for a temperature
    // inside the table; one outside it has already been reported above.
    if (feed.mode == HybridFeedMode::PressurizedLiquid && within(feed.tankTemperatureK, tLo, tHi)) {
        n2o::Saturation sat;
        if (n2o::saturationAt(feed.tankTemperatureK, sat)) {
            const double p = feed.supplyPressurePa;
            // The held pressure must exceed the vapour pressure, and equality fails. If the vapour
            // pressure were 5 MPa, then 5 MPa would be refused, 6 MPa accepted and 21 MPa refused
            // for passing the upper limit.
            if (!(std::isfinite(p) && p <= 20.0e6 && p > sat.pressurePa))
                problems.append(QStringLiteral("hybrid.feed.supplyPressurePa: the tank pressure the "
                                               "regulator holds must be above nitrous oxide's vapour "
                                               "pressure at %1 K (%2 MPa) and not above %3 MPa (got "
                                               "%4 MPa)")
                                    .arg(g(feed.tankTemperatureK), g(sat.pressurePa / 1e6), g(20.0),
                                         g(p / 1e6)));
        }
    }
    if (feed.mode == HybridFeedMode::RegulatedGas) {
        if (oxidizer && oxidizer->id != QLatin1String("GOX"))
            problems.append(QStringLiteral("hybrid.feed.mode: a regulated gas feed is modelled for "
                                           "gaseous oxygen (GOX) only; the oxidizer is %1")
                                .arg(oxidizer->id));
        checkDischarge();
        // The supply pressure and temperature are not tested here one by one: building the orifice
        // checks them, and its own error text becomes the message.
        const oxygen::Orifice orifice(feed.supplyPressurePa, feed.supplyTemperatureK);
        if (!orifice.ok)
            problems.append(QStringLiteral("hybrid.feed: %1").arg(orifice.error));
    }
}

// Covers the dimensions that a sizing run is not asked for. Which feed inputs are needed depends
// on the mode: a tank needs its volume and orifices, a regulated gas just the orifices, and a
// prescribed flow just the mass flow.
void checkGeometryAndFlow(const HybridMotorInputs& in, QList<QString>& problems)
{
    const HybridFeedInputs& feed = in.feed;
    if (feed.mode != HybridFeedMode::PrescribedFlow) {
        if (feed.mode != HybridFeedMode::RegulatedGas)
            requirePositive(feed.tankVolumeM3, "feed.tankVolumeM3", "m³", problems);
        requirePositive(feed.injectorOrificeDiameterM, "feed.injectorOrificeDiameterM", "m", problems);
        if (feed.injectorOrificeCount < 1)
            problems.append(QStringLiteral("hybrid.feed.injectorOrificeCount: must be 1 or more (got "
                                           "%1)")
                                .arg(feed.injectorOrificeCount));
    } else {
        requirePositive(in.oxidizerMassFlowKgS, "oxidizerMassFlowKgS", "kg/s", problems);
    }
    requirePositive(in.burnTimeS, "burnTimeS", "s", problems);
    requirePositive(in.grainOuterDiameterM, "grainOuterDiameterM", "m", problems);
    requirePositive(in.portDiameterM, "portDiameterM", "m", problems);
    // The two diameters are compared once both are valid, so a bad one is not reported twice.
    // Equal diameters are refused too, because no fuel would be left between them.
    if (finitePositive(in.portDiameterM) && finitePositive(in.grainOuterDiameterM) &&
        !(in.portDiameterM < in.grainOuterDiameterM))
        problems.append(QStringLiteral("hybrid.portDiameterM: the port (%1 mm) must be smaller than "
                                       "the grain outer diameter (%2 mm)")
                            .arg(g(in.portDiameterM * 1000.0), g(in.grainOuterDiameterM * 1000.0)));
    requirePositive(in.grainLengthM, "grainLengthM", "m", problems);
    requirePositive(in.throatDiameterM, "throatDiameterM", "m", problems);
    if (!(std::isfinite(in.expansionRatio) && in.expansionRatio > 1.0 &&
          in.expansionRatio <= 1000.0))
        problems.append(QStringLiteral("hybrid.expansionRatio: must be above 1 and not above %1, exit "
                                       "area over throat area (got %2)")
                            .arg(g(1000.0), g(in.expansionRatio)));
}

}  // namespace

// Fills resolved as far as the inputs allow, even when it returns false, so its contents are
// complete only after a true result. The caller's list is added to and not cleared, so messages
// already in it also make the result false.
bool checkHybridInputs(const HybridMotorInputs& in, bool forSizing, HybridResolvedInputs& resolved,
                       QList<QString>& problems, double ambientPressurePa)
{
    const HybridOxidizer* oxidizer = findHybridOxidizer(in.oxidizer);
    if (!oxidizer)
        problems.append(QStringLiteral("hybrid.oxidizer: \"%1\" is not a hybrid oxidizer in this build "
                                       "(it has: %2)")
                            .arg(in.oxidizer, idList(hybridOxidizers())));
    const HybridFuel* fuel = findHybridFuel(in.fuel);
    if (!fuel)
        problems.append(QStringLiteral("hybrid.fuel: \"%1\" is not a hybrid fuel in this build (it "
                                       "has: %2)")
                            .arg(in.fuel, idList(hybridFuels())));
    // The ids are taken from the entry that was found, not from the text the user entered.
    if (oxidizer)
        resolved.oxidizerId = oxidizer->id;
    if (fuel)
        resolved.fuelId = fuel->id;
    // The thermochemistry belongs to a pair, so it is looked up once both materials are known.
    if (oxidizer && fuel) {
        resolved.ceaTable = hybridCeaTable(oxidizer->id, fuel->id);
        resolved.oxidizerLevels = hybridCeaLevels(oxidizer->id, fuel->id);
        resolved.ceaTableSource = hybridCeaTableSource(oxidizer->id, fuel->id);
        if (!resolved.ceaTable)
            problems.append(QStringLiteral("hybrid: no thermochemistry table for %1 with %2 in this "
                                           "build")
                                .arg(oxidizer->id, fuel->id));
    }

    const double density = in.fuelDensityKgM3;
    // There are three cases. Exactly 0 asks for the fuel's built-in density, a positive number is
    // the user's own, and anything else, NaN included, is a problem. So 920 with a source is used,
    // 920 without one is reported, and -5 is reported.
    if (density != 0.0 && !finitePositive(density)) {
        problems.append(QStringLiteral("hybrid.fuelDensityKgM3: must be a finite number > 0 kg/m³, or "
                                       "0 for the built-in value (got %1)")
                            .arg(g(density)));
    } else if (finitePositive(density)) {
        // Trimmed first, so a source made of spaces counts as missing; the density is then left
        // unresolved.
        const QString source = in.fuelDensitySource.trimmed();
        if (source.isEmpty()) {
            problems.append(
                QStringLiteral("hybrid.fuelDensitySource: a fuel density of your own needs its source"));
        } else {
            resolved.fuelDensityKgM3 = density;
            resolved.fuelDensitySource =
                source + QStringLiteral(" (entered by the user; KVR has not checked it against the "
                                        "source)");
        }
    } else if (fuel) {
        // Reached with a density of 0. If the fuel is unknown as well, density and source stay as
        // they were.
        resolved.fuelDensityKgM3 = fuel->densityKgM3;
        resolved.fuelDensitySource = fuel->source;
    }

    const QString lawId = in.regressionLaw.builtInId.trimmed();
    // A blank id means the user's own law. It is copied even when its check has added a problem,
    // which still makes the whole result false.
    if (lawId.isEmpty()) {
        checkUserRegressionLaw(in.regressionLaw, QStringLiteral("hybrid.regressionLaw"), problems);
        resolved.regressionLaw = in.regressionLaw;
    } else if (const RegressionLaw* law = findBuiltInRegressionLaw(lawId); !law) {
        problems.append(QStringLiteral("hybrid.regressionLaw.builtInId: \"%1\" is not a built-in "
                                       "regression law")
                            .arg(lawId));
    } else {
        // Starts true so that an unknown oxidizer or fuel does not also produce a message about
        // the law. It can become false only when both are known, which is why the message below
        // may read their ids.
        bool ofPair = true;
        if (oxidizer && fuel) {
            ofPair = false;
            for (const RegressionLaw& candidate : builtInRegressionLaws(oxidizer->id, fuel->id))
                ofPair = ofPair || candidate.builtInId == law->builtInId;
        }
        if (ofPair)
            resolved.regressionLaw = *law;
        else
            problems.append(QStringLiteral("hybrid.regressionLaw.builtInId: \"%1\" was measured with a "
                                           "different oxidizer or fuel than %2 with %3")
                                .arg(law->builtInId, oxidizer->id, fuel->id));
    }

    if (!fraction(in.cStarEfficiency))
        problems.append(QStringLiteral("hybrid.cStarEfficiency: must be above 0 and not above 1 (got "
                                       "%1)")
                            .arg(g(in.cStarEfficiency)));
    if (!fraction(in.nozzleEfficiency))
        problems.append(QStringLiteral("hybrid.nozzleEfficiency: must be above 0 and not above 1 (got "
                                       "%1)")
                            .arg(g(in.nozzleEfficiency)));
    // An ambient pressure of 0 is allowed and means a vacuum.
    if (!finiteNonNegative(ambientPressurePa))
        problems.append(QStringLiteral("ambientPressurePa: must be a finite number >= 0 Pa (got %1)")
                            .arg(g(ambientPressurePa)));
    // The burn totals divide by the tangent of this angle and of the converging angle to get
    // lengths. The limits keep both well away from 0, where the tangent vanishes, and from 90
    // degrees.
    if (!within(in.nozzleHalfAngleDeg, 1.0, 45.0))
        problems.append(QStringLiteral("hybrid.nozzleHalfAngleDeg: must be from 1 to 45 degrees (got "
                                       "%1)")
                            .arg(g(in.nozzleHalfAngleDeg)));
    if (!within(in.convergingAngleDeg, 5.0, 80.0))
        problems.append(QStringLiteral("hybrid.convergingAngleDeg: must be from 5 to 80 degrees (got "
                                       "%1)")
                            .arg(g(in.convergingAngleDeg)));
    // Zero is accepted here and for the chamber volume below, since a motor may be described
    // without either.
    if (!finiteNonNegative(in.hardwareMassKg))
        problems.append(QStringLiteral("hybrid.hardwareMassKg: must be a finite number >= 0 kg (got "
                                       "%1)")
                            .arg(g(in.hardwareMassKg)));
    if (!finiteNonNegative(in.prePostChamberVolumeM3))
        problems.append(QStringLiteral("hybrid.prePostChamberVolumeM3: must be a finite number >= 0 m³ "
                                       "(got %1)")
                            .arg(g(in.prePostChamberVolumeM3)));
    checkFeed(in, oxidizer, problems);
    // A sizing run skips these inputs, so the caller must not rely on their being valid in that
    // case.
    if (!forSizing)
        checkGeometryAndFlow(in, problems);
    return problems.isEmpty();
}

}  // namespace thlm
