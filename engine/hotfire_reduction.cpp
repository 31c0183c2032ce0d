/*
 * Reduces one measured engine test point to performance figures and compares them with ideal
 * theory at the same conditions. reduceTestData works in a fixed order: flows and mixture ratio,
 * throat area, a theoretical run with both efficiencies at 1, then c*, Cf, Isp, impulse and the
 * injector discharge coefficients. Each reduction has its own status, so a missing measurement
 * blocks only what depends on it and is listed there by name. Two checks refuse the point as a
 * whole: one on impossible inputs before the work starts, and one on figures that are not finite
 * at the end.
 */
#include "engine/hotfire_reduction.h"

#include "thermo/thermo_backend.h"
#include "engine/liquid_input_checks.h"
#include "engine/propellant_reference.h"
#include "project/project_data.h"

#include <cmath>
#include <numbers>

namespace thlm {
namespace {

// Standard gravity in m/s², which turns both the ideal and the measured specific impulse into
// seconds.
constexpr double kG0 = 9.80665;

// A value counts only if it is marked present, finite and above 0, so an entered 0 is treated like
// a blank field.
bool given(const MeasuredValue& m)
{
    return m.present && std::isfinite(m.value) && m.value > 0.0;
}

// The expansion ratio needs a stricter limit than the other measurements: exactly 1 counts as not
// given, and Cf then has no theoretical value to be compared with.
bool givenRatio(const MeasuredValue& m)
{
    return m.present && std::isfinite(m.value) && m.value > 1.0;
}

// Called once per input of a reduction, so the status lists all the gaps and not just the first.
// The conditions passed here have to match those of the status's available flag, or a reduction
// could be unavailable without a stated reason.
void need(ReductionStatus& status, bool known, const char* what)
{
    if (!known)
        status.missing.push_back(QString::fromUtf8(what));
}

// Only 0 to 3 are cast to the enum; other stored numbers fall back to Auto instead of becoming an
// undefined selection.
ThermoModelSelection selectionFromInt(int value)
{
    return value >= 0 && value <= 3 ? static_cast<ThermoModelSelection>(value)
                                    : ThermoModelSelection::Auto;
}

// A directly stated total area wins over hole count and diameter. Without it, 24 holes of 1.5 mm
// give 24 · π · 0.0015² / 4, about 4.24e-5 m². A result of 0 means unknown, and reduceInjectorSide
// reports it as missing geometry.
double orificeArea(double areaM2, int count, double diameterM)
{
    if (std::isfinite(areaM2) && areaM2 > 0.0)
        return areaM2;
    if (count >= 1 && std::isfinite(diameterM) && diameterM > 0.0)
        return count * std::numbers::pi * diameterM * diameterM / 4.0;
    return 0.0;
}

// Solves the orifice equation for the discharge coefficient, Cd = ṁ / (A · sqrt(2 · ρ · ΔP)). It
// gathers what is missing first and keeps the inputs in the result even when no coefficient can be
// formed.
InjectorCdReduction reduceInjectorSide(const char* side, const QString& propellant,
                                       const MeasuredValue& inletPressure, double massFlowKgS,
                                       double areaM2, double temperatureK, double nominalCd,
                                       const MeasuredValue& chamberPressure,
                                       const std::vector<CustomPropellant>* customPropellants)
{
    InjectorCdReduction cd;
    const QString name = QString::fromLatin1(side);
    const bool inletKnown = given(inletPressure);
    const bool pcKnown = given(chamberPressure);
    const bool flowKnown = std::isfinite(massFlowKgS) && massFlowKgS > 0.0;
    // Density is looked up at the inlet pressure, so it stays 0 without one. The missing list then
    // names only the pressure, because an unknown density is reported only when the pressure was
    // there to look it up.
    double density = 0.0;
    if (inletKnown)
        density = propellantDensityKgM3(propellant, inletPressure.value, customPropellants, temperatureK);
    else
        cd.status.missing.push_back(QStringLiteral("measured %1 injector inlet P").arg(name));
    if (!pcKnown)
        cd.status.missing.push_back(QStringLiteral("measured Pc"));
    if (!flowKnown)
        cd.status.missing.push_back(QStringLiteral("measured %1 ṁ").arg(name));
    if (areaM2 <= 0.0)
        cd.status.missing.push_back(QStringLiteral("%1 orifice geometry (count+Ø or total area)").arg(name));
    if (inletKnown && density <= 0.0)
        cd.status.missing.push_back(QStringLiteral("known %1 propellant density").arg(name));

    // Set before the early return below, so the nominal value, area and flow are shown even for a
    // side that cannot be reduced.
    cd.cdNominal = nominalCd;
    cd.orificeAreaM2 = areaM2;
    cd.massFlowKgS = flowKnown ? massFlowKgS : 0.0;
    cd.densityKgM3 = density;
    if (!inletKnown)
        return cd;

    if (pcKnown) {
        // The difference is stored even when it is zero or negative, so the reader can see it
        // beside the message that asks for a positive one.
        cd.deltaPPa = inletPressure.value - chamberPressure.value;
        if (!(cd.deltaPPa > 0.0))
            cd.status.missing.push_back(
                QStringLiteral("positive %1 ΔP (inlet P must exceed Pc)").arg(name));
    }
    cd.densitySource = propellantReference(propellant, inletPressure.value, customPropellants);
    cd.status.available = areaM2 > 0.0 && pcKnown && flowKnown && density > 0.0 && cd.deltaPPa > 0.0;
    if (cd.status.available) {
        // With 2 kg/s through 4.24e-5 m² at 1000 kg/m³ and a ΔP of 2 MPa, the root is about 63246
        // and Cd about 0.746. Against a nominal 0.70 the ratio is about 1.07. The available test
        // above has made sure that the divisor is positive.
        cd.cdEffective = cd.massFlowKgS / (areaM2 * std::sqrt(2.0 * density * cd.deltaPPa));
        if (nominalCd > 0.0)
            cd.cdRatio = cd.cdEffective / nominalCd;
    }
    return cd;
}

QString g6(double value)
{
    return QString::number(value, 'g', 6);
}

// Why a test point describes no engine on a test stand, or empty: a chamber at or below the
// ambient pressure, or a chamber pressure or an area ratio beyond the theory's range. A measurement
// at or below 0 is simply not given, and only the reductions that need it go without.
QString impossibleTestPoint(const MeasuredTestData& data)
{
    // Read before it is known to be given; the checks below use it only after given() has accepted
    // the measurement.
    const double pc = data.chamberPressurePa.value;
    // A chamber at or below the ambient pressure drives no flow out of the nozzle: every figure
    // reduced from such a point (a negative ideal Cf and Isp, efficiencies of either sign) would
    // describe no engine.
    if (given(data.chamberPressurePa) && given(data.ambientPressurePa) && !(pc > data.ambientPressurePa.value))
        return QStringLiteral("The measured chamber pressure %1 kPa is not above the measured ambient pressure %2 kPa: "
                              "a nozzle flows only from the higher pressure, so this test point cannot be reduced. "
                              "Check that the chamber pressure is the absolute, not the gauge, pressure.")
            .arg(g6(pc / 1000.0), g6(data.ambientPressurePa.value / 1000.0));
    if (given(data.chamberPressurePa) && pc > kHighestChamberPressurePa)
        return QStringLiteral("The measured chamber pressure %1 MPa is above %2 MPa, where the combustion gas would be "
                              "as dense as a liquid and the ideal-gas theory describes no state, so this test point "
                              "cannot be reduced.")
            .arg(g6(pc / 1e6), g6(kHighestChamberPressurePa / 1e6));
    // A ratio at or below 1 does not reach this refusal, since givenRatio treats it as not
    // measured.
    if (givenRatio(data.expansionRatio) && data.expansionRatio.value > kLargestExpansionRatio)
        return QStringLiteral("The measured expansion ratio %1 is above %2, the largest area ratio the nozzle "
                              "expansion is computed for, so this test point cannot be reduced.")
            .arg(g6(data.expansionRatio.value), g6(kLargestExpansionRatio));
    return {};
}

}  // namespace

// The steps build on each other, so their order is part of the logic: theory needs the mixture
// ratio from step 1, the efficiencies need that theory, and the injector step takes the flows step
// 1 may have derived. The custom propellants are only passed on to the injector step.
CalibrationResult reduceTestData(const MeasuredTestData& data,
                                 const std::vector<CustomPropellant>* customPropellants)
{
    CalibrationResult r;
    // These flags decide whether a value may be used. The plain numbers beside them are copied
    // without a check, so each formula below tests the flags first.
    const bool pcKnown = given(data.chamberPressurePa);
    const bool thrustKnown = given(data.thrustN);
    const bool epsKnown = givenRatio(data.expansionRatio);
    const double pc = data.chamberPressurePa.value;
    const double thrust = data.thrustN.value;

    // A point no engine on a test stand gives is refused whole, with no figure reduced from it.
    if (const QString impossible = impossibleTestPoint(data); !impossible.isEmpty()) {
        r.ok = false;
        r.error = impossible;
        return r;
    }

    // 1. Flows: both sides, else a total with one side or a stated O/F.
    const bool oxGiven = given(data.oxidizerMassFlowKgS);
    const bool fuelGiven = given(data.fuelMassFlowKgS);
    const bool totalGiven = given(data.totalMassFlowKgS);
    const bool ratioGiven = given(data.mixtureRatio);
    const double ox = data.oxidizerMassFlowKgS.value;
    const double fuel = data.fuelMassFlowKgS.value;
    const double total = data.totalMassFlowKgS.value;
    bool totalKnown = false;
    bool ratioKnown = false;
    // Two measured sides take precedence: their sum and quotient are used even if a total or an
    // O/F was also entered. An oxidizer flow of 5 kg/s and a fuel flow of 2 kg/s give a total of 7
    // kg/s and an O/F of 2.5.
    if (oxGiven && fuelGiven) {
        r.oxidizerMassFlowKgS = ox;
        r.fuelMassFlowKgS = fuel;
        r.totalMassFlowKgS = ox + fuel;
        r.mixtureRatio = ox / fuel;
        totalKnown = ratioKnown = true;
    } else {
        if (totalGiven)
            r.totalMassFlowKgS = total;
        if (oxGiven)
            r.oxidizerMassFlowKgS = ox;
        bool resolved = false;
        if (fuelGiven) {
            r.fuelMassFlowKgS = fuel;
            if (totalGiven) {
                r.oxidizerMassFlowKgS = total - fuel;
                // A total that does not exceed the fuel flow leaves nothing for the oxidizer, so
                // the split stays unresolved and the code turns to a stated O/F. The oxidizer
                // branch below applies the same rule to the fuel.
                if (r.oxidizerMassFlowKgS > 0.0) {
                    r.mixtureRatio = r.oxidizerMassFlowKgS / fuel;
                    resolved = true;
                }
            }
        } else if (oxGiven && totalGiven) {
            r.fuelMassFlowKgS = total - ox;
            if (r.fuelMassFlowKgS > 0.0) {
                r.mixtureRatio = ox / r.fuelMassFlowKgS;
                resolved = true;
            }
        }
        if (resolved) {
            totalKnown = ratioKnown = true;
        } else if (ratioGiven) {
            // A stated O/F is used only when the flows gave none. It does not by itself supply a
            // total: one measured side with an O/F makes the ratio known, while the total remains
            // missing.
            r.mixtureRatio = data.mixtureRatio.value;
            ratioKnown = true;
            totalKnown = totalGiven;
            if (totalGiven && !oxGiven && !fuelGiven) {
                // Fuel is one part in O/F + 1, so 7 kg/s at an O/F of 2.5 splits into 7 / 3.5 = 2
                // kg/s of fuel and 5 kg/s of oxidizer. This runs only if neither side was
                // measured, so that a measured flow is not overwritten.
                r.fuelMassFlowKgS = total / (r.mixtureRatio + 1.0);
                r.oxidizerMassFlowKgS = total - r.fuelMassFlowKgS;
            }
        } else {
            totalKnown = totalGiven;
        }
    }
    r.flow.available = totalKnown && ratioKnown;
    need(r.flow, totalKnown, "measured total ṁ (ox+fuel, or direct total)");
    need(r.flow, ratioKnown, "measured O/F (both ox & fuel ṁ, or stated O/F)");

    // 2. Throat.
    double throatArea = 0.0;
    // A measured area wins over a diameter. A diameter of 50 mm gives about 0.00196 m², and 0
    // stands for an unknown throat.
    if (given(data.throatAreaM2))
        throatArea = data.throatAreaM2.value;
    else if (given(data.throatDiameterM))
        throatArea = std::numbers::pi / 4.0 * data.throatDiameterM.value * data.throatDiameterM.value;
    const bool throatKnown = throatArea > 0.0;
    r.throatAreaUsedM2 = throatArea;

    // 3. Theory at the measured point, without efficiencies.
    if (ratioKnown && pcKnown) {
        ProjectData project;
        project.oxidizer = data.oxidizer;
        project.fuel = data.fuel;
        project.mixtureRatio = r.mixtureRatio;
        project.chamberPressurePa = pc;
        // The 1.0 is only there to let the backend run for c*. The Cf that comes with it is not
        // used, because the block below also asks for epsKnown.
        project.expansionRatio = epsKnown ? data.expansionRatio.value : 1.0;
        const bool ambientKnown = given(data.ambientPressurePa);
        // Without an ambient pressure the run uses 0 and the vacuum coefficient is taken below.
        // cfBasis records which of the two the efficiencies refer to.
        project.ambientPressurePa = ambientKnown ? data.ambientPressurePa.value : 0.0;
        project.thermoModelSelection = selectionFromInt(data.thermoModelSelection);
        project.nozzleFlowMode =
            data.nozzleFlowMode == 1 ? NozzleFlowMode::EquilibriumEstimate : NozzleFlowMode::Frozen;
        // Both efficiencies must be 1 so that the reference is ideal; anything lower would already
        // contain losses and make the measured efficiencies come out too high.
        project.combustionEfficiency = 1.0;
        project.nozzleEfficiency = 1.0;
        const EmbeddedCeaThermoBackend backend;
        const ThermoState state = backend.evaluate(project);
        if (state.cStarIdealMS > 0.0 && std::isfinite(state.cStarIdealMS)) {
            r.thermoValid = true;
            r.thermoSource = state.source;
            r.cStarIdealMS = state.cStarIdealMS;
            const double cfIdeal = ambientKnown ? state.cfAmbient : state.cfVac;
            if (epsKnown && std::isfinite(cfIdeal)) {
                r.cfIdealAvailable = true;
                r.cfIdeal = cfIdeal;
                r.cfBasis = ambientKnown ? QStringLiteral("ambient") : QStringLiteral("vacuum");
                r.ispBasis = r.cfBasis;
                // Isp = Cf · c* / g0, so a Cf of 1.6 and a c* of 1750 m/s give about 285.5 s.
                r.ispIdealS = r.cfIdeal * r.cStarIdealMS / kG0;
            }
        } else {
            // When no usable c* comes back, the backend's source text serves as the reason, and
            // the fixed sentence stands in only if that text is empty.
            r.unavailableReason = state.source.isEmpty()
                                      ? QStringLiteral("thermochemistry source returned no ideal c*")
                                      : state.source;
        }
    } else {
        QString needs;
        if (!ratioKnown)
            needs = QStringLiteral("measured O/F");
        // Appends to the O/F text when both are missing, which gives "measured O/F and measured
        // Pc".
        if (!pcKnown)
            needs += needs.isEmpty() ? QStringLiteral("measured Pc") : QStringLiteral(" and measured Pc");
        r.unavailableReason = QStringLiteral("requires %1 to evaluate the theoretical reference").arg(needs);
    }

    // 4. c*.
    if (totalKnown && throatKnown && pcKnown)
        r.cStarEffectiveMS = pc * throatArea / r.totalMassFlowKgS;
    need(r.cstar, pcKnown, "measured Pc");
    need(r.cstar, throatKnown, "throat area or throat Ø");
    need(r.cstar, totalKnown, "measured total ṁ");
    need(r.cstar, r.thermoValid, "theoretical c* (needs O/F + Pc)");
    // The effective c* above needs no theory and is kept without it; only the efficiency and
    // residuals wait for a valid ideal value. For 5 MPa, 0.00196 m² and 5.6 kg/s the effective c*
    // is 1750 m/s; against an ideal 1800 m/s the efficiency is about 0.972 and the residual -50
    // m/s.
    r.cstar.available = totalKnown && throatKnown && pcKnown && r.thermoValid;
    if (r.cstar.available) {
        r.etaCstar = r.cStarEffectiveMS / r.cStarIdealMS;
        r.cStarResidualMS = r.cStarEffectiveMS - r.cStarIdealMS;
        r.cStarResidualPct = 100.0 * r.cStarResidualMS / r.cStarIdealMS;
    }

    // 5. Cf.
    if (thrustKnown && pcKnown && throatKnown)
        r.cfEffective = thrust / (pc * throatArea);
    need(r.cf, thrustKnown, "measured thrust");
    need(r.cf, pcKnown, "measured Pc");
    need(r.cf, throatKnown, "throat area or throat Ø");
    need(r.cf, epsKnown, "expansion ratio");
    need(r.cf, r.cfIdealAvailable, "theoretical Cf (needs O/F + Pc + ε)");
    // The measured Cf is thrust over Pc times throat area, 15680 N / 9800 N = 1.6 for the figures
    // used above, and needs no expansion ratio. The comparison does, since the ideal Cf depends on
    // it.
    r.cf.available = thrustKnown && throatKnown && pcKnown && epsKnown && r.cfIdealAvailable;
    if (r.cf.available) {
        r.etaCf = r.cfEffective / r.cfIdeal;
        r.cfResidual = r.cfEffective - r.cfIdeal;
        r.cfResidualPct = 100.0 * r.cfResidual / r.cfIdeal;
    }

    // 6. Isp.
    if (thrustKnown && totalKnown)
        r.ispMeasuredS = thrust / (r.totalMassFlowKgS * kG0);
    need(r.isp, thrustKnown, "measured thrust");
    need(r.isp, totalKnown, "measured total ṁ");
    need(r.isp, r.ispIdealS > 0.0, "theoretical Isp (needs O/F + Pc + ε)");
    // Needs neither throat area nor a measured Pc for its own formula, but the ideal Isp does
    // exist only with O/F, Pc and expansion ratio. Testing it for > 0 also protects the divisions
    // below.
    r.isp.available = thrustKnown && totalKnown && r.ispIdealS > 0.0;
    if (r.isp.available) {
        // When c* and Cf are available too, this equals etaCstar times etaCf apart from rounding,
        // because Pc and throat area cancel in the product. The two figures can therefore be
        // checked against each other.
        r.etaIsp = r.ispMeasuredS / r.ispIdealS;
        r.ispResidualS = r.ispMeasuredS - r.ispIdealS;
        r.ispResidualPct = 100.0 * r.ispResidualS / r.ispIdealS;
    }

    // 7.
    if (r.cstar.available && r.cf.available)
        r.etaCstarTimesCf = r.etaCstar * r.etaCf;

    // 8. Impulse.
    const bool burnKnown = given(data.burnDurationS);
    need(r.impulse, thrustKnown, "measured thrust");
    need(r.impulse, burnKnown, "measured burn duration");
    // Thrust is taken as constant over the burn, so 15680 N for 10 s gives 156800 N·s. No theory
    // or flow is involved.
    r.impulse.available = thrustKnown && burnKnown;
    if (r.impulse.available)
        r.totalImpulseNs = data.burnDurationS.value * thrust;

    // 9. Injector discharge coefficients.
    r.cdOxidizer = reduceInjectorSide(
        "oxidizer", data.oxidizer, data.oxidizerInjectorInletPressurePa, r.oxidizerMassFlowKgS,
        orificeArea(data.oxidizerOrificeAreaM2, data.oxidizerOrificeCount, data.oxidizerOrificeDiameterM),
        data.oxidizerInletTempK, data.oxidizerNominalCd, data.chamberPressurePa, customPropellants);
    // Both sides use the flows from step 1, not the raw measurements, so a coefficient can be
    // found for a side whose flow was derived from a total and an O/F.
    r.cdFuel = reduceInjectorSide(
        "fuel", data.fuel, data.fuelInjectorInletPressurePa, r.fuelMassFlowKgS,
        orificeArea(data.fuelOrificeAreaM2, data.fuelOrificeCount, data.fuelOrificeDiameterM),
        data.fuelInletTempK, data.fuelNominalCd, data.chamberPressurePa, customPropellants);

    // 10. Warnings.
    if (!r.flow.available && !r.cstar.available && !r.cf.available && !r.cdOxidizer.status.available &&
        !r.cdFuel.status.available)
        r.warnings.push_back(
            QStringLiteral("No calibration outputs available — supply more hot-fire measurements."));
    // Both efficiency warnings leave the figures in place; they only tell the reader which
    // measurements to look at.
    if (r.etaCstar > 1.02)
        r.warnings.push_back(QStringLiteral(
            "η_c* > 1.02 — check measured Pc, throat area, and ṁ; effective c* exceeds theory."));
    if (r.etaCf > 1.05)
        r.warnings.push_back(QStringLiteral(
            "η_Cf > 1.05 — check measured thrust, Pc, and ε; effective Cf exceeds theory."));

    // Measurements of extreme size can overflow on the way; such figures are no reduction.
    const struct {
        // The name goes into the error text as written here, so a renamed field needs its string
        // changed as well.
        const char* name;
        double value;
    } figures[] = {{"cStarEffectiveMS", r.cStarEffectiveMS}, {"etaCstar", r.etaCstar},
                   {"cfEffective", r.cfEffective},           {"etaCf", r.etaCf},
                   {"ispMeasuredS", r.ispMeasuredS},         {"etaIsp", r.etaIsp},
                   {"totalImpulseNs", r.totalImpulseNs},     {"oxidizer cdEffective", r.cdOxidizer.cdEffective},
                   {"fuel cdEffective", r.cdFuel.cdEffective}, {"totalMassFlowKgS", r.totalMassFlowKgS},
                   {"mixtureRatio", r.mixtureRatio}};
    for (const auto& figure : figures)
        if (!std::isfinite(figure.value)) {
            // A fresh result is returned so that none of the partly reduced figures leaves with
            // the error. A thrust of 1e308 N over 100 s, for instance, overflows the impulse to
            // infinity, and the whole point is refused.
            CalibrationResult refused;
            refused.ok = false;
            refused.error = QStringLiteral("The measurements cannot be reduced: %1 comes out as %2, not a finite "
                                           "number; check the sizes and units of the measured values.")
                                .arg(QLatin1String(figure.name), QString::number(figure.value));
            return refused;
        }
    return r;
}

}  // namespace thlm
