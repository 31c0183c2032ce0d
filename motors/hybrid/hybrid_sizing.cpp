/*
 * Finds a motor that meets a target thrust, burn time, ignition pressure and O/F by solving trial
 * burns and scaling the design by the errors that remain. A first stage assumes a constant
 * oxidizer flow and settles port, grain length, throat and expansion ratio. For a real feed a
 * second stage starts from that motor and adjusts injector, tank, throat and port together. One
 * trial project is rewritten before each burn, and the corrections are kept beside it. The
 * corrections are skipped once a burn is accepted, so the returned inputs are those that produced
 * the reported figures.
 */
#include "motors/hybrid/hybrid_sizing.h"

#include "chem/n2o_properties.h"
#include "chem/nozzle_relations.h"
#include "chem/oxygen_properties.h"
#include "chem/table_interpolation.h"
#include "motors/hybrid/hybrid_flow_instant.h"
#include "motors/hybrid/hybrid_input_checks.h"
#include "motors/hybrid/hybrid_motor_solve.h"
#include "motors/solid/motor_texts.h"
#include "project/hybrid_materials.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace thlm {

namespace {

constexpr double kG0 = 9.80665;
constexpr double kPi = std::numbers::pi;
// Has to match the text the burn solve writes for a burn that lasts its full time; otherwise no
// trial would be accepted.
const QString kComplete = QStringLiteral("quasi_steady_burn_complete");

QString num(double v) { return QString::number(v, 'g', 6); }
QString mm(double metres) { return num(metres * 1000.0); }

// Area ratio of ideal expansion to an exit-to-chamber pressure ratio.
double idealExpansionRatio(double pressureRatio, double gamma)
{
    // Exit Mach number from the isentropic pressure relation, valid for a ratio below 1 and gamma
    // above 1. A ratio of 0.05 at gamma 1.2 gives Mach 2.54 and an area ratio of about 3.6.
    const double m = std::sqrt(2.0 / (gamma - 1.0) *
                               (std::pow(pressureRatio, -(gamma - 1.0) / gamma) - 1.0));
    return isentropicAreaRatio(m, gamma);
}

// The thrust the target is compared with: at ambient pressure if there is one, otherwise in
// vacuum.
double averageThrust(const EngineSolveResult& r, double ambientPa)
{
    return ambientPa > 0.0 ? r.burn.averageThrustAmbientN : r.burn.averageThrustVacN;
}

// An aborted burn puts its message last in the warnings, so the last entry explains the failure;
// the bare reason code serves if there are no warnings.
QString lastWarningOrReason(const EngineSolveResult& r)
{
    return r.summary.warnings.empty() ? r.summary.convergence.terminationReason
                                      : r.summary.warnings.back();
}

// A matched expansion ratio for the burn's mean chamber pressure, when the ambient is low enough.
void rematchExpansion(const EngineSolveResult& r, double ambientPa, double& expansionRatio)
{
    // No finite nozzle is matched to vacuum, so the ratio in use is kept.
    if (!(ambientPa > 0.0))
        return;
    const auto& t = r.burn.curve.timeS;
    const auto& p = r.burn.curve.chamberPressurePa;
    // Trapezoidal integral of pressure over time, which weights unequal steps correctly; it is
    // divided by the burn time to get the mean.
    double integral = 0.0;
    for (std::size_t i = 0; i + 1 < t.size(); ++i)
        integral += 0.5 * (p[i] + p[i + 1]) * (t[i + 1] - t[i]);
    // With fewer than two samples or no burn time the mean is 0. The ratio is then infinite, fails
    // the test below, and the expansion ratio stays as it was.
    const double mean = t.size() >= 2 && r.burn.burnTimeS > 0.0 ? integral / r.burn.burnTimeS : 0.0;
    const double ratio = ambientPa / mean;
    // Below half the chamber pressure the ideal exit is supersonic (the critical ratio is 0.564 at
    // gamma 1.2), so the Mach formula gives a real expansion. The clamp keeps the area ratio
    // between 1.5 and 40.
    if (ratio > 0.0 && ratio < 0.5)
        expansionRatio = std::clamp(idealExpansionRatio(ratio, r.summary.gamma), 1.5, 40.0);
}

// What the design carries from stage to stage.
struct Design {
    double burnTimeS = 0.0;
    double grainDiameterM = 0.0;
    double targetRatio = 0.0;
    // The power n in rate = a1 · G^n, with G the oxidizer mass flux.
    double exponent = 0.0;
    double rateAtUnitFlux = 0.0;  // a1: regression rate at 1 kg/m²·s
    double outerRadiusM = 0.0;    // R_max: the port radius at burn-out
    double fuelDensityKgM3 = 0.0;
    double portRadiusM = 0.0;
    double grainLengthM = 0.0;
};

// Re-fits the port and grain length for a new mean oxidizer flow from the growth the last burn
// delivered; false, changing nothing, when no port can take that flow.
bool resizeFuelPort(Design& d, double oxidizerUsedKg, double finalPortDiameterM, double newFlowKgS)
{
    // With a constant flow m, dr/dt = a1 · (m/(π r²))^n integrates to r^q = r0^q + q · a1 ·
    // (m/π)^n · t, where q = 2n + 1. For n = 0.5, q is 2 and the port area grows linearly with
    // time.
    const double q = 2.0 * d.exponent + 1.0;
    const double meanFlow = oxidizerUsedKg / d.burnTimeS;
    // The growth of r^q the last burn delivered over what the formula predicts for its mean flow.
    // It is 1 for a burn that follows the formula and carries the effect of a varying flow into
    // the next port.
    const double growth = (std::pow(finalPortDiameterM / 2.0, q) - std::pow(d.portRadiusM, q)) /
                          (q * d.rateAtUnitFlux * std::pow(meanFlow / kPi, d.exponent) * d.burnTimeS);
    // The starting port, to the power q, that would end at the burn-out radius. Zero or less means
    // that even a closed port would open too far, and the design is left untouched.
    const double b = std::pow(d.outerRadiusM, q) -
                     q * d.rateAtUnitFlux * std::pow(newFlowKgS / kPi, d.exponent) * d.burnTimeS * growth;
    if (!(b > 0.0))
        return false;
    d.portRadiusM = std::pow(b, 1.0 / q);
    // Long enough for the fuel between port and burn-out radius to match the oxidizer at the
    // target O/F: 1 kg/s for 10 s at O/F 5 needs 2 kg of fuel.
    d.grainLengthM = newFlowKgS * d.burnTimeS / d.targetRatio /
                     (d.fuelDensityKgM3 * kPi * (d.outerRadiusM * d.outerRadiusM - d.portRadiusM * d.portRadiusM));
    return true;
}

// Ends the sizing without a motor. The inputs in the result are still the project's own, because
// the trial inputs are copied over them only on success.
HybridSizingResult fail(HybridSizingResult& out, const QString& message)
{
    out.ok = false;
    out.message = message;
    return out;
}

// The index of the thrust the blowdown text quotes as the thrust before shutdown.
std::size_t lastQuasiSteadyIndex(const std::vector<int>& phase, std::size_t points, std::size_t first)
{
    // Starts at the last point but one, since the last is the closing sample, and steps back over
    // tail-off points. Phases 1 1 0 0 2 2 2 with first = 2 give index 3. It does not go below
    // first.
    std::size_t j = points >= 2 ? points - 2 : 0;
    while (j > first && j < phase.size() && phase[j] == 2)
        --j;
    return std::max(j, first);
}

}  // namespace

HybridSizingResult sizeHybridMotor(const ProjectData& project)
{
    HybridSizingResult out;
    out.inputs = project.hybrid;
    const HybridSizingTargets& targets = project.hybrid.sizing;
    const double ft = targets.thrustN;
    const double tb = targets.burnTimeS;
    const double pt = targets.chamberPressurePa;
    const double grainD = targets.grainOuterDiameterM;
    const double pa = project.ambientPressurePa;

    // Missing targets are collected before returning, so one message names them all; NaN and
    // infinite values count as missing.
    QStringList missing;
    const auto need = [&](double v, const char* label) {
        if (!(std::isfinite(v) && v > 0.0))
            missing.append(QString::fromLatin1(label));
    };
    need(ft, "thrust");
    need(tb, "burn time");
    need(pt, "chamber pressure");
    need(grainD, "grain outer diameter");
    if (!missing.isEmpty())
        return fail(out, QStringLiteral("Enter a value above 0 for: ") + missing.join(QStringLiteral(", ")) +
                             QLatin1Char('.'));
    if (!(std::isfinite(targets.mixtureRatio) && targets.mixtureRatio >= 0.0))
        return fail(out, QStringLiteral("The target O/F must be 0 (best c*) or above 0."));

    // A working copy that takes the default values; the project's own inputs stay as entered.
    HybridMotorInputs w = project.hybrid;
    HybridFeedInputs& wf = w.feed;
    const HybridFeedMode mode = wf.mode;
    if (mode == HybridFeedMode::NitrousBlowdown || mode == HybridFeedMode::PressurizedLiquid) {
        // A value of 0 means not entered, and is replaced by a default here. The defaults must be
        // in place before the input checks further down.
        if (wf.tankLiquidFraction == 0.0)
            wf.tankLiquidFraction = 0.8;
        if (wf.tankTemperatureK == 0.0)
            wf.tankTemperatureK = 293.15;
        if (wf.injectorDischargeCoefficient == 0.0)
            wf.injectorDischargeCoefficient = 0.66;
        if (wf.injectorOrificeCount <= 0)
            wf.injectorOrificeCount = 1;
        if (mode == HybridFeedMode::PressurizedLiquid && wf.supplyPressurePa == 0.0)
            return fail(out, QStringLiteral("Enter the tank pressure the regulator holds (above nitrous "
                                            "oxide's vapour pressure): it has no default."));
    } else if (mode == HybridFeedMode::RegulatedGas) {
        // Twice the chamber pressure puts the ratio across the orifice at 0.5, just under the
        // critical 0.528 of an ideal gas with gamma 1.4, so the flow starts close to choking.
        if (wf.supplyPressurePa == 0.0)
            wf.supplyPressurePa = 2.0 * pt;
        if (wf.supplyTemperatureK == 0.0)
            wf.supplyTemperatureK = 293.15;
        if (wf.injectorOrificeCount <= 0)
            wf.injectorOrificeCount = 1;
        if (wf.injectorDischargeCoefficient == 0.0)
            return fail(out, QStringLiteral("Enter the orifice's discharge coefficient: it depends on the "
                                            "orifice's shape and has no default."));
    }

    HybridResolvedInputs resolved;
    QList<QString> problems = project.hybrid.problems;
    if (!checkHybridInputs(w, true, resolved, problems, pa))
        return fail(out, QStringLiteral("Fix these first: ") + QStringList(problems).join(QLatin1Char(' ')));

    const CeaTable& table = *resolved.ceaTable;
    const double ofMin = table.rows.front().points.front().mixtureRatio;
    const double ofMax = table.rows.front().points.back().mixtureRatio;
    // A target of 0 asks for the mixture with the best c* at the target pressure.
    const double of = targets.mixtureRatio > 0.0
                          ? targets.mixtureRatio
                          : hybridBestCStarMixtureRatio(w.oxidizer, w.fuel, pt);
    // The ends of the table are refused too, since the O/F shifts during a burn and a design on
    // the edge would have no room on one side.
    if (!(ofMin < of && of < ofMax))
        return fail(out, QStringLiteral("The target O/F %1 is outside the %2 + %3 thermochemistry table "
                                        "(O/F %4 to %5).")
                             .arg(num(of), w.oxidizer, w.fuel, num(ofMin), num(ofMax)));

    Design d;
    d.burnTimeS = tb;
    d.grainDiameterM = grainD;
    d.targetRatio = of;
    d.exponent = resolved.regressionLaw.exponent;
    d.rateAtUnitFlux = regressionRateMS(resolved.regressionLaw, 1.0);
    d.fuelDensityKgM3 = resolved.fuelDensityKgM3;
    // The port is meant to end at 90 % of the grain diameter: a 100 mm grain burns out to a radius
    // of 45 mm and keeps a 5 mm wall. The 0.9 in the message below and the 90 % in the final text
    // depend on this factor.
    d.outerRadiusM = 0.45 * grainD;
    const CeaPoint design = interpolateCea(table, of, pt);
    // The entered ratio, or 4, is only a fallback; an ambient below half the target pressure
    // replaces it by the matched ratio, as in rematchExpansion.
    double eps = w.expansionRatio > 1.0 ? w.expansionRatio : 4.0;
    if (pa > 0.0 && pa < 0.5 * pt)
        eps = std::clamp(idealExpansionRatio(pa / pt, design.chamberGamma), 1.5, 40.0);
    // Delivered specific impulse: c* times the vacuum thrust coefficient less the ambient term pa
    // · eps / pt, with both efficiencies applied. A high ambient can make it zero or negative,
    // which is refused next.
    const double isp = design.cStarMS * w.cStarEfficiency * w.nozzleEfficiency *
                       (thrustCoefficientVac(eps, design.chamberGamma) - pa * eps / pt) / kG0;
    if (!(isp > 0.0))
        return fail(out, QStringLiteral("The target chamber pressure is too low for this ambient pressure."));

    // Motor stage: a constant oxidizer flow.
    ProjectData trial = project;
    trial.engineType = EngineType::Hybrid;
    trial.hybrid = w;
    // The first stage drops the feed, so that grain and throat settle before tank and injector
    // come in.
    trial.hybrid.feed.mode = HybridFeedMode::PrescribedFlow;
    HybridMotorInputs& t = trial.hybrid;
    double throatFactor = 1.0;
    // Total flow is thrust over exhaust velocity, and the oxidizer takes of / (of + 1) of it. With
    // 1000 N at 2000 m/s and O/F 4 that is 0.5 · 0.8 = 0.4 kg/s.
    double mox = ft / (isp * kG0) * of / (of + 1.0);
    const double q = 2.0 * d.exponent + 1.0;
    EngineSolveResult burn;
    double f = 0.0;
    double p0 = 0.0;
    bool settled = false;
    for (int iteration = 0; iteration < 40 && !settled; ++iteration) {
        // Growth of r^q over the burn, from the integrated regression law used in resizeFuelPort.
        const double growth = q * d.rateAtUnitFlux * std::pow(mox / kPi, d.exponent) * tb;
        const double room = std::pow(d.outerRadiusM, q) - growth;
        // Without room the smallest grain to suggest follows from a port that starts closed: its
        // end radius is growth^(1/q), and the diameter is divided by 0.9 to leave the wall.
        if (!(room > 0.0))
            return fail(out, QStringLiteral("A %1 s burn at %2 kg/s of oxidizer opens the port by more "
                                            "than a %3 mm grain allows. Use a grain diameter above %4 "
                                            "mm, a shorter burn or less thrust.")
                                 .arg(num(tb), num(mox), mm(grainD),
                                      mm(2.0 * std::pow(growth, 1.0 / q) / 0.9)));
        d.portRadiusM = std::pow(room, 1.0 / q);
        d.grainLengthM = mox * tb / of /
                         (kPi * (d.outerRadiusM * d.outerRadiusM - d.portRadiusM * d.portRadiusM) *
                          d.fuelDensityKgM3);
        // Fuel flow at ignition: regression rate at the starting flux times port surface times
        // density. It sets the throat because the pressure target applies to ignition.
        const double fuel0 = regressionRateMS(resolved.regressionLaw,
                                              mox / (kPi * d.portRadiusM * d.portRadiusM)) *
                             2.0 * kPi * d.portRadiusM * d.grainLengthM * d.fuelDensityKgM3;
        // The O/F at ignition differs from the average the grain is cut for and may leave the
        // table, so it is clamped to the table before the lookup.
        const double cstar0 =
            interpolateCea(table, std::clamp(mox / fuel0, ofMin, ofMax), pt).cStarMS;
        t.oxidizerMassFlowKgS = mox;
        t.burnTimeS = tb;
        t.grainOuterDiameterM = grainD;
        t.portDiameterM = 2.0 * d.portRadiusM;
        t.grainLengthM = d.grainLengthM;
        // Throat area is mass flow times c* over pressure: 0.5 kg/s at 1500 m/s and 3 MPa needs
        // 250 mm², a 17.8 mm throat. The factor holds the pressure error learned from earlier
        // burns.
        t.throatDiameterM =
            std::sqrt(4.0 / kPi * throatFactor * (mox + fuel0) * w.cStarEfficiency * cstar0 / pt);
        t.expansionRatio = eps;
        burn = solveHybridBurn(trial, 80);
        ++out.burnSolves;
        // A burn that stopped early at a limit is refused too, even though it converged, as its
        // average thrust would not cover the target time.
        if (burn.summary.convergence.terminationReason != kComplete)
            return fail(out, QStringLiteral("No motor meeting these targets could be solved: ") +
                                 lastWarningOrReason(burn));
        f = averageThrust(burn, pa);
        p0 = burn.hybrid.transients.initialChamberPressurePa;
        // Accepted within 0.5 % of the thrust and 1 % of the ignition pressure: 995 to 1005 N for
        // 1000 N.
        settled = std::abs(f / ft - 1.0) <= 0.005 && std::abs(p0 / pt - 1.0) <= 0.01;
        if (!settled) {
            // Flow scales with the missing thrust: 950 N for a target of 1000 N raises it by
            // 1.053. Too high a pressure enlarges the throat in the same proportion.
            mox *= ft / f;
            throatFactor *= p0 / pt;
            rematchExpansion(burn, pa, eps);
        }
    }
    if (!settled)
        return fail(out, QStringLiteral("The sizing did not settle within 40 burn solves (last: average "
                                        "thrust %1 N, ignition pressure %2).")
                             .arg(num(f), mpaText(p0)));

    QString feedText;
    if (mode == HybridFeedMode::PrescribedFlow) {
        // A prescribed flow needs no second stage; the feed is put back as the project entered it.
        t.feed = project.hybrid.feed;
    } else {
        const double cd = wf.injectorDischargeCoefficient;
        const int count = wf.injectorOrificeCount;
        const double tankT = wf.tankTemperatureK;
        double throatArea = kPi / 4.0 * t.throatDiameterM * t.throatDiameterM;
        // Zero stands for no flow in all three modes, so one kind of test catches a failed
        // property lookup as well as a chamber pressure that is too high.
        double flux = 0.0;
        n2o::Saturation sat;
        n2o::CompressedLiquid liquid;
        if (mode == HybridFeedMode::NitrousBlowdown) {
            if (n2o::saturationAt(tankT, sat))
                flux = n2o::injectorFlux(sat, true, pt).fluxKgM2S;
            if (!(flux > 0.0))
                return fail(out, QStringLiteral("The target chamber pressure %1 is not below the tank "
                                                "pressure %2 (nitrous oxide at %3 K). Lower the chamber "
                                                "pressure or use a warmer tank.")
                                     .arg(mpaText(pt), mpaText(sat.pressurePa), num(tankT)));
        } else if (mode == HybridFeedMode::PressurizedLiquid) {
            liquid = n2o::compressedLiquidAt(wf.supplyPressurePa, tankT);
            if (liquid.ok)
                flux = n2o::injectorFluxPressurized(liquid, n2o::injectorCriticalPressurized(liquid), pt)
                           .fluxKgM2S;
            if (!(flux > 0.0))
                return fail(out, QStringLiteral("The target chamber pressure %1 must be below the tank "
                                                "pressure %2.")
                                     .arg(mpaText(pt), mpaText(wf.supplyPressurePa)));
        } else {
            const oxygen::Orifice orifice(wf.supplyPressurePa, wf.supplyTemperatureK);
            if (pt < wf.supplyPressurePa)
                flux = orifice.flux(pt);
            if (!(flux > 0.0))
                return fail(out, QStringLiteral("The target chamber pressure %1 must be below the "
                                                "supply pressure %2.")
                                     .arg(mpaText(pt), mpaText(wf.supplyPressurePa)));
        }
        // Orifice area from mass flow over effective flux: 0.4 kg/s with a coefficient of 0.66 and
        // 40000 kg/m²·s gives 15.2 mm².
        double injectorArea = mox / (cd * flux);
        const bool blowdown = mode == HybridFeedMode::NitrousBlowdown;
        const bool pressurized = mode == HybridFeedMode::PressurizedLiquid;
        // First guess with 20 % more liquid than the burn needs: 0.4 kg/s for 10 s asks for 4.8
        // kg, which is 7.5 L at a fill of 0.8 and 800 kg/m³. The saturation state was filled in
        // above for this mode.
        double volume = blowdown ? 1.2 * mox * tb / (wf.tankLiquidFraction * sat.liquidDensityKgM3) : 0.0;
        double oxidizerMass = mox * tb;
        const int limit = blowdown ? 60 : 40;
        const QString kind = blowdown      ? QStringLiteral("blowdown-fed")
                             : pressurized ? QStringLiteral("pressurized-tank")
                                           : QStringLiteral("gas-fed");
        bool accepted = false;
        double liquidLeft = 0.0;
        for (int iteration = 0; iteration < limit && !accepted; ++iteration) {
            HybridFeedInputs& feed = t.feed;
            // Brings back the real feed mode in place of the prescribed flow of the first stage;
            // the sized values are then written over the copy.
            feed = wf;
            // Dividing by 0.97 leaves about 3 % of the liquid at shutdown, inside the accepted
            // band: 4 kg to burn means 4.12 kg loaded.
            if (pressurized)
                volume = oxidizerMass / 0.97 / (wf.tankLiquidFraction * liquid.densityKgM3);
            if (blowdown || pressurized)
                feed.tankVolumeM3 = volume;
            feed.injectorDischargeCoefficient = cd;
            feed.injectorOrificeCount = count;
            feed.injectorOrificeDiameterM = std::sqrt(4.0 * injectorArea / (count * kPi));
            t.portDiameterM = 2.0 * d.portRadiusM;
            t.grainLengthM = d.grainLengthM;
            t.throatDiameterM = std::sqrt(4.0 * throatArea / kPi);
            t.expansionRatio = eps;
            burn = solveHybridBurn(trial, 80);
            ++out.burnSolves;
            const HybridMotorResult& h = burn.hybrid;
            const QString& reason = burn.summary.convergence.terminationReason;
            // The liquid ran out too early, so the thrust says little about the design and only
            // the tank grows. Running dry at 8 s of 10 gives 1.08 · 10 / 8 = 1.35 times the
            // volume; the 0.1 floor caps the factor at 10.8.
            if (blowdown && burn.burn.valid && h.feed.liquidDepletionTimeS >= 0.0) {
                volume *= 1.08 * tb / std::max(h.feed.liquidDepletionTimeS, 0.1 * tb);
                continue;
            }
            // Has to come before the test for a complete burn, which would turn an undersized tank
            // into a failure. More oxidizer is loaded on the next pass, at most 11 times as much.
            if (pressurized && reason == QLatin1String("quasi_steady_burn_ended_at_liquid_depletion")) {
                oxidizerMass *= 1.1 * tb / std::max(h.feed.liquidDepletionTimeS, 0.1 * tb);
                continue;
            }
            if (!burn.burn.valid || reason != kComplete)
                return fail(out, QStringLiteral("No %1 motor meeting these targets could be solved: ")
                                         .arg(kind) +
                                     lastWarningOrReason(burn));
            f = averageThrust(burn, pa);
            p0 = h.transients.initialChamberPressurePa;
            const double finalPort = h.fuelBurn.portDiameterFinalM;
            const auto& liquidMass = h.feed.curve.tankLiquidMassKg;
            // Blowdown compares the last and first liquid mass on the tank curve, while a
            // pressurized tank compares remaining with loaded oxidizer. An empty start counts as
            // nothing left.
            if (blowdown)
                liquidLeft = liquidMass.empty() || !(liquidMass.front() > 0.0)
                                 ? 0.0
                                 : liquidMass.back() / liquidMass.front();
            else if (pressurized)
                liquidLeft = h.feed.oxidizerLoadedKg > 0.0
                                 ? h.feed.oxidizerRemainingKg / h.feed.oxidizerLoadedKg
                                 : 0.0;
            // Besides thrust and pressure, the port must end at its planned radius and the average
            // O/F must match, as a varying flow disturbs both. A tank must also keep 1 to 6 % of
            // its liquid, neither running dry nor carrying much unused load.
            accepted = std::abs(f / ft - 1.0) <= 0.005 && std::abs(p0 / pt - 1.0) <= 0.01 &&
                       std::abs(finalPort / (2.0 * d.outerRadiusM) - 1.0) <= 0.005 &&
                       std::abs(h.fuelBurn.mixtureRatioAverage / of - 1.0) <= 0.01 &&
                       (!(blowdown || pressurized) || (liquidLeft >= 0.01 && liquidLeft <= 0.06));
            if (accepted)
                break;
            // Thrust is taken as proportional to flow, so the mean flow the feed really delivered
            // is scaled by s to get the next one.
            const double s = ft / f;
            const double used = h.fuelBurn.oxidizerUsedKg;
            const double newFlow = s * used / tb;
            if (!resizeFuelPort(d, used, finalPort, newFlow))
                return fail(out, QStringLiteral("A %1 s burn at about %2 kg/s of oxidizer opens the port "
                                                "by more than a %3 mm grain allows. Use a larger grain "
                                                "diameter, a shorter burn or less thrust.")
                                     .arg(num(tb), num(newFlow), mm(grainD)));
            injectorArea *= s;
            // The throat follows the flow through s and the pressure error through p0 / pt, so a
            // larger flow alone does not raise the pressure.
            throatArea *= s * p0 / pt;
            if (blowdown) {
                // Sizes the tank so that the scaled use is 97 % of the liquid: with 5 kg at the
                // start, 1 kg left and s = 1 the volume shrinks by 0.8 / 0.97 = 0.825.
                volume *= (liquidMass.front() - liquidMass.back()) * s / (0.97 * liquidMass.front());
                rematchExpansion(burn, pa, eps);
            } else if (pressurized) {
                // The tank volume follows from this mass at the top of the next pass, where the 3
                // % reserve is added.
                oxidizerMass = s * used;
            }
        }
        if (!accepted) {
            if (blowdown)
                return fail(out, QStringLiteral("The blowdown sizing did not settle within 60 burn solves "
                                                "(last: average thrust %1 N, ignition pressure %2, liquid "
                                                "left %3 %).")
                                     .arg(num(f), mpaText(p0), num(liquidLeft * 100.0)));
            if (pressurized)
                return fail(out, QStringLiteral("The pressurized-tank sizing did not settle within 40 burn "
                                                "solves (last: average thrust %1 N, ignition pressure %2, "
                                                "liquid left %3 %).")
                                     .arg(num(f), mpaText(p0), num(liquidLeft * 100.0)));
            return fail(out, QStringLiteral("The gas feed sizing did not settle within 40 burn solves "
                                            "(last: average thrust %1 N, ignition pressure %2).")
                                 .arg(num(f), mpaText(p0)));
        }
        const HybridMotorResult& h = burn.hybrid;
        // The returned inputs give the mean flow of the accepted burn, so the flow field agrees
        // with the feed beside it.
        t.oxidizerMassFlowKgS = h.fuelBurn.oxidizerUsedKg / tb;
        const HybridFeedInputs& feed = t.feed;
        if (blowdown) {
            const auto& thrust = pa > 0.0 ? burn.burn.curve.thrustAmbientN : burn.burn.curve.thrustVacN;
            // Counts the samples marked 1. They come first on the curve, so their number is the
            // index of the first sample after ignition.
            const auto first = static_cast<std::size_t>(std::count(h.phase.begin(), h.phase.end(), 1));
            const std::size_t lastIndex = lastQuasiSteadyIndex(h.phase, thrust.size(), first);
            feedText = QStringLiteral("Nitrous oxide tank %1 L loaded %2 % liquid at %3 K (%4 kg); "
                                      "injector %5 × %6 mm with discharge coefficient %7. Thrust falls "
                                      "from %8 N to %9 N as the tank empties; %10 % of the liquid is "
                                      "left when the valve closes. ")
                           .arg(num(feed.tankVolumeM3 * 1000.0), num(feed.tankLiquidFraction * 100.0),
                                num(feed.tankTemperatureK), num(h.feed.oxidizerLoadedKg),
                                QString::number(feed.injectorOrificeCount),
                                mm(feed.injectorOrificeDiameterM), num(feed.injectorDischargeCoefficient),
                                num(thrust[std::min(first, thrust.size() - 1)]), num(thrust[lastIndex]),
                                num(liquidLeft * 100.0));
        } else if (pressurized) {
            feedText = QStringLiteral("Nitrous oxide tank %1 L, %2 % liquid at %3 K held at %4 (%5 kg); "
                                      "injector %6 × %7 mm with discharge coefficient %8; %9 % of the "
                                      "liquid is left when the valve closes. ")
                           .arg(num(feed.tankVolumeM3 * 1000.0), num(feed.tankLiquidFraction * 100.0),
                                num(feed.tankTemperatureK), mpaText(feed.supplyPressurePa),
                                num(h.feed.oxidizerLoadedKg), QString::number(feed.injectorOrificeCount),
                                mm(feed.injectorOrificeDiameterM), num(feed.injectorDischargeCoefficient),
                                num(liquidLeft * 100.0));
        } else {
            // The text names the time spent unchoked if there was any, and otherwise the pressure
            // below which the orifice stays choked.
            const QString choke =
                h.feed.unchokedTimeS > 0.0
                    ? QStringLiteral("the orifice is not choked for %1 s").arg(num(h.feed.unchokedTimeS))
                    : QStringLiteral("the orifice stays choked (critical pressure %1)")
                          .arg(mpaText(h.feed.criticalPressurePa));
            feedText = QStringLiteral("Gaseous oxygen at %1 and %2 K through %3 × %4 mm orifice(s), "
                                      "discharge coefficient %5; %6. ")
                           .arg(mpaText(feed.supplyPressurePa), num(feed.supplyTemperatureK),
                                QString::number(feed.injectorOrificeCount),
                                mm(feed.injectorOrificeDiameterM), num(feed.injectorDischargeCoefficient),
                                choke);
        }
    }

    const HybridMotorResult& h = burn.hybrid;
    out.ok = true;
    // Taken from the trial project, which still holds the dimensions of the last, accepted burn.
    out.inputs = t;
    out.averageThrustN = f;
    out.ignitionPressurePa = p0;
    out.averageMixtureRatio = h.fuelBurn.mixtureRatioAverage;
    const bool fed = mode != HybridFeedMode::PrescribedFlow;
    QString message = feedText;
    // The marker %10 is read as argument ten, not as %1 followed by a zero. It adds the words on
    // average for a real feed, whose flow varies.
    message += QStringLiteral("Oxidizer %1 kg/s%10 for %2 s; fuel grain %3 × %4 mm with a %5 mm port "
                              "(ends at %6 mm, %7 % of the grain diameter); throat %8 mm, expansion "
                              "ratio %9: ")
                   .arg(num(t.oxidizerMassFlowKgS), num(t.burnTimeS), mm(t.grainOuterDiameterM),
                        mm(t.grainLengthM), mm(t.portDiameterM), mm(h.fuelBurn.portDiameterFinalM),
                        num(90.0), mm(t.throatDiameterM), num(t.expansionRatio),
                        fed ? QStringLiteral(" on average") : QString());
    message += QStringLiteral("average thrust %1 N, ignition pressure %2, average O/F %3 (%4 burn "
                              "solves).")
                   .arg(num(out.averageThrustN), mpaText(out.ignitionPressurePa),
                        num(out.averageMixtureRatio), QString::number(out.burnSolves));
    const RegressionLaw& law = resolved.regressionLaw;
    // A law with no upper flux limit has no tested range to leave, so the note is dropped then.
    if (law.maxOxidizerFluxKgM2S > 0.0 && h.fuelBurn.timeOutsideLawRangeS > 0.0)
        message += QStringLiteral(" The oxidizer mass flux (%1 to %2 kg/m²·s) leaves the regression law's "
                                  "tested range (%3 to %4 kg/m²·s) for about %5 s.")
                       .arg(num(h.fuelBurn.oxidizerFluxInitialKgM2S),
                            num(h.fuelBurn.oxidizerFluxFinalKgM2S), num(law.minOxidizerFluxKgM2S),
                            num(law.maxOxidizerFluxKgM2S), num(h.fuelBurn.timeOutsideLawRangeS));
    out.message = message;
    return out;
}

}  // namespace thlm
