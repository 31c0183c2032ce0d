/*
 * Turns a hybrid project into a burn curve: it checks the inputs, builds the motor and its
 * starting state, tests ignition, marches the state through equal time nodes and records a sample
 * at each accepted point. The steps share one context that carries the motor, the current time and
 * state, the recorded samples and the result they write into. Their order matters: building reads
 * the resolved inputs, the ignition tests read the first evaluation, and the march starts from the
 * last recorded sample. The result stays invalid until the closing lines, so a step that aborts
 * can simply return it.
 */
#include "motors/hybrid/hybrid_motor_solve.h"

#include "motors/hybrid/hybrid_burn_context.h"
#include "motors/hybrid/hybrid_flow_instant.h"
#include "motors/solid/motor_texts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace thlm {

namespace {

// Six significant digits for the message texts, so 0.0123456789 reads as 0.0123457.
QString g6(double v) { return QString::number(v, 'g', 6); }

// The sizing compares the complete and liquid depletion texts with its own copies, so a change
// here has to be made there too. Two reasons have no case: march replaces LiquidRunsOut by the
// reason found for vapour draw, and aborts on NoPressureBalance before it stores a reason.
const char* terminationCode(HybridStopReason reason)
{
    switch (reason) {
    case HybridStopReason::BurnThrough:
        return "quasi_steady_burn_ended_at_burn_through";
    case HybridStopReason::MixtureRatioLimit:
        return "quasi_steady_burn_ended_at_mixture_ratio_limit";
    case HybridStopReason::NozzleLimit:
        return "quasi_steady_burn_ended_at_nozzle_limit";
    case HybridStopReason::TankTableLimit:
        return "quasi_steady_burn_ended_at_tank_table_limit";
    case HybridStopReason::LiquidDepletion:
        return "quasi_steady_burn_ended_at_liquid_depletion";
    default:
        return "quasi_steady_burn_complete";
    }
}

// Copies the inputs into the motor and sets the state at time zero. It needs resolved inputs that
// passed the checks, since the table pointer is dereferenced and its first and last rows are read
// without a test.
void buildMotor(HybridBurnContext& ctx)
{
    const HybridMotorInputs& in = ctx.in;
    const HybridResolvedInputs& res = ctx.resolved;
    Motor& m = ctx.motor;
    m.ceaTable = res.ceaTable;
    m.oxidizerLevels = res.oxidizerLevels;
    m.regressionLaw = res.regressionLaw;
    m.fuelDensityKgM3 = res.fuelDensityKgM3;
    // Nitrous oxide enthalpies are counted from the ideal gas at 298.15 K; the offsets below are
    // the stored liquid's enthalpy minus this reference.
    m.nitrousReferenceEnthalpyJKg = n2o::idealGasEnthalpyJKg(298.15);
    // The O/F limits come from the first pressure row alone, so the rows must share one O/F range.
    // Points must ascend in O/F and rows in pressure for front and back to be the minimum and the
    // maximum.
    const CeaPressureRow& firstRow = m.ceaTable->rows.front();
    m.tableMixtureRatioMin = firstRow.points.front().mixtureRatio;
    m.tableMixtureRatioMax = firstRow.points.back().mixtureRatio;
    m.tableChamberPressureMinPa = firstRow.chamberPressurePa;
    m.tableChamberPressureMaxPa = m.ceaTable->rows.back().chamberPressurePa;
    m.grainLengthM = in.grainLengthM;
    m.grainOuterRadiusM = in.grainOuterDiameterM / 2.0;
    m.throatAreaM2 = std::numbers::pi * in.throatDiameterM * in.throatDiameterM / 4.0;
    m.expansionRatio = in.expansionRatio;
    m.cStarEfficiency = in.cStarEfficiency;
    m.nozzleEfficiency = in.nozzleEfficiency;
    m.ambientPressurePa = ctx.ambientPa();
    m.oxidizerMassFlowKgS = in.oxidizerMassFlowKgS;
    m.tankVolumeM3 = in.feed.tankVolumeM3;
    m.prePostChamberVolumeM3 = in.prePostChamberVolumeM3;
    // Discharge coefficient times the area of all orifices together: 4 orifices of 1.5 mm at 0.66
    // give 0.66 · 4 · 1.767 = 4.67 mm².
    m.injectorFlowAreaM2 = in.feed.injectorDischargeCoefficient * in.feed.injectorOrificeCount *
                           std::numbers::pi * in.feed.injectorOrificeDiameterM *
                           in.feed.injectorOrificeDiameterM / 4.0;
    const HybridFeedMode mode = in.feed.mode;
    m.nitrousBlowdown = mode == HybridFeedMode::NitrousBlowdown;
    m.pressurizedLiquid = mode == HybridFeedMode::PressurizedLiquid;
    if (mode == HybridFeedMode::RegulatedGas) {
        auto orifice =
            std::make_shared<const oxygen::Orifice>(in.feed.supplyPressurePa, in.feed.supplyTemperatureK);
        if (orifice->ok)
            m.oxidizerEnthalpyOffsetJKg =
                orifice->supply.enthalpyJKg - oxygen::idealGasEnthalpyJKg(298.15);
        // The move comes last because it empties the local pointer through which the enthalpy
        // offset is read.
        m.oxygenOrifice = std::move(orifice);
    } else if (m.pressurizedLiquid) {
        n2o::saturationAt(in.feed.tankTemperatureK, m.tankSaturation);
        // The injector's critical condition is worked out from the compressed liquid, so the
        // liquid state has to be set first.
        m.compressedLiquid = n2o::compressedLiquidAt(in.feed.supplyPressurePa, in.feed.tankTemperatureK);
        m.injectorCritical = n2o::injectorCriticalPressurized(m.compressedLiquid);
        if (m.compressedLiquid.ok)
            m.oxidizerEnthalpyOffsetJKg = m.compressedLiquid.enthalpyJKg - m.nitrousReferenceEnthalpyJKg;
    } else if (mode == HybridFeedMode::PrescribedFlow && res.oxidizerId == QLatin1String("N2O")) {
        // Read by the built-in id, so a name typed with blanks around it still enters as the liquid.
        const double t = in.feed.tankTemperatureK > 0.0 ? in.feed.tankTemperatureK : 293.15;
        // A tank temperature of 0 counts as 293.15 K here. If no saturation state is found at t,
        // the offset keeps its earlier value and the prescribed flow is burnt without this
        // correction.
        n2o::Saturation sat;
        if (n2o::saturationAt(t, sat))
            m.oxidizerEnthalpyOffsetJKg = sat.liquidEnthalpyJKg - m.nitrousReferenceEnthalpyJKg;
    }

    // Slot 0 is the port radius, slot 6 the oxidizer mass in the tank and slot 7 the tank's
    // internal energy. With a prescribed flow or regulated gas, slots 6 and 7 stay at zero.
    HybridState& y0 = ctx.initialState;
    y0.fill(0.0);
    y0[0] = in.portDiameterM / 2.0;
    if (m.nitrousBlowdown) {
        n2o::TankState tank;
        if (n2o::tankLoaded(in.feed.tankVolumeM3, in.feed.tankTemperatureK, in.feed.tankLiquidFraction,
                            tank)) {
            y0[6] = tank.massKg;
            y0[7] = tank.internalEnergyJ;
        }
    } else if (m.pressurizedLiquid) {
        // Only liquid is counted: a 10 L tank filled to 0.8 at 800 kg/m³ starts with 0.8 · 0.010 ·
        // 800 = 6.4 kg. Slot 7 stays at zero because this feed sets no tank energy.
        y0[6] = in.feed.tankLiquidFraction * in.feed.tankVolumeM3 * m.compressedLiquid.densityKgM3;
    }
    // Starts true for blowdown alone; march clears it when the liquid runs out and the tank goes
    // on delivering vapour.
    ctx.liquidDraw = m.nitrousBlowdown;
}

// The tests at ignition; false when the solve was aborted.
bool checkIgnition(HybridBurnContext& ctx)
{
    EngineSolveResult& r = ctx.result;
    const HybridMotorInputs& in = ctx.in;
    const Motor& m = ctx.motor;
    const MotorEvaluation& e0 = ctx.e0;
    HybridMotorResult& h = r.hybrid;
    // The ignition figures are stored before any test, so an aborted result still shows the values
    // that led to the abort.
    h.fuelBurn.oxidizerFluxInitialKgM2S = e0.oxidizerFluxKgM2S;
    h.transients.initialChamberPressurePa = e0.chamberPressurePa;
    h.fuelBurn.mixtureRatioInitial = e0.mixtureRatio;
    const double j = e0.portAreaM2 / m.throatAreaM2;
    h.fuelBurn.portToThroatAreaRatioInitial = j;
    const QString noBalance = QStringLiteral("chamber_pressure_not_converged");
    const QString injectorArea = g6(m.injectorFlowAreaM2 * 1e6);
    const QString throatMm = g6(in.throatDiameterM * 1000.0);
    const HybridFeedMode mode = in.feed.mode;
    // Returns false in every case, so a caller can return its value directly as the outcome of the
    // ignition tests.
    const auto tankAbort = [&](double tankPa) {
        abortHybridSolve(r, noBalance,
                         QStringLiteral("SOLVE ABORTED — NO CHAMBER PRESSURE BALANCES THE INJECTOR AND "
                                        "THE NOZZLE: with the tank at %1 the injector (Cd·A = %2 mm²) "
                                        "and the %3 mm throat have no common flow below the tank "
                                        "pressure. Check the injector and throat sizes.")
                             .arg(mpaText(tankPa), injectorArea, throatMm));
        return false;
    };
    // The fed modes are tested for a pressure balance first, because without one the area and O/F
    // tests below would judge figures from an evaluation that is not valid.
    if (mode == HybridFeedMode::PressurizedLiquid && !e0.valid)
        return tankAbort(in.feed.supplyPressurePa);
    if (mode == HybridFeedMode::RegulatedGas && !e0.valid) {
        abortHybridSolve(r, noBalance,
                         QStringLiteral("SOLVE ABORTED — NO CHAMBER PRESSURE BALANCES THE INJECTOR AND "
                                        "THE NOZZLE: with the supply at %1 the orifice (Cd·A = %2 mm²) "
                                        "and the %3 mm throat have no common flow below the supply "
                                        "pressure. Check the orifice and throat sizes.")
                             .arg(mpaText(in.feed.supplyPressurePa), injectorArea, throatMm));
        return false;
    }
    if (mode == HybridFeedMode::NitrousBlowdown && !e0.valid)
        return tankAbort(e0.tank.saturation.pressurePa);
    // Written as a negated comparison so that a NaN ratio is refused as well. A 30 mm port over a
    // 20 mm throat gives j = 2.25 and passes; equal diameters give 1 and fail.
    if (!(j > 1.0)) {
        abortHybridSolve(r, QStringLiteral("port_choked"),
                         QStringLiteral("SOLVE ABORTED — FUEL PORT NOT LARGER THAN THE THROAT: the port "
                                        "(%1 mm) has %2 times the throat area (%3 mm throat). The flow "
                                        "would choke in the port, not the throat. Enlarge the port or "
                                        "reduce the throat.")
                             .arg(g6(in.portDiameterM * 1000.0), g6(j), throatMm));
        return false;
    }
    if (!(e0.mixtureRatio >= m.tableMixtureRatioMin && e0.mixtureRatio <= m.tableMixtureRatioMax)) {
        // Anything not above the upper limit is treated as too much fuel, so the advice is to
        // shorten the grain or raise the oxidizer flow; above the limit the advice is reversed.
        const bool rich = !(e0.mixtureRatio > m.tableMixtureRatioMax);
        abortHybridSolve(
            r, QStringLiteral("mixture_ratio_outside_table"),
            QStringLiteral("SOLVE ABORTED — MIXTURE RATIO OUTSIDE THE THERMOCHEMISTRY TABLE: at "
                           "ignition the fuel flow is %1 kg/s for %2 kg/s of oxidizer, O/F = %3; the %4 "
                           "+ %5 table covers O/F %6 to %7. %8")
                .arg(g6(e0.fuelMassFlowKgS), g6(e0.oxidizerMassFlowKgS), g6(e0.mixtureRatio),
                     in.oxidizer, in.fuel, g6(m.tableMixtureRatioMin), g6(m.tableMixtureRatioMax),
                     rich ? QStringLiteral("Shorten the grain or raise the oxidizer flow.")
                          : QStringLiteral("Lengthen the grain or reduce the oxidizer flow to add "
                                           "fuel.")));
        return false;
    }
    // The three fed modes have already returned with their own texts, so this catches a prescribed
    // flow whose chamber pressure iteration failed.
    if (!e0.valid) {
        abortHybridSolve(r, noBalance,
                         QStringLiteral("SOLVE ABORTED — CHAMBER PRESSURE DID NOT SETTLE: the nozzle "
                                        "mass balance at ignition did not converge in %1 passes.")
                             .arg(100));
        return false;
    }
    const double pa = ctx.ambientPa();
    const double gamma0 = e0.thermo.chamberGamma;
    // In vacuum there is no back pressure that could unchoke the throat or push a shock into the
    // nozzle, so both tests are skipped.
    if (pa > 0.0) {
        const double mSub = subsonicMachFromAreaRatio(m.expansionRatio, gamma0);
        // Isentropic exit pressure when the flow is sonic at the throat and subsonic again behind
        // it. At expansion ratio 4 and gamma 1.2 the exit Mach number is about 0.15 and pb about
        // 0.987 of the chamber pressure; a higher ambient means the throat is not sonic.
        const double pb = e0.chamberPressurePa *
                          std::pow(1.0 + 0.5 * (gamma0 - 1.0) * mSub * mSub, -gamma0 / (gamma0 - 1.0));
        if (pa > pb) {
            abortHybridSolve(r, QStringLiteral("nozzle_not_choked"),
                             QStringLiteral("SOLVE ABORTED — NOZZLE NOT CHOKED: at ignition the chamber "
                                            "pressure is %1, and ambient %2 is above the highest back "
                                            "pressure (%3) that keeps the throat sonic at expansion "
                                            "ratio %4. Reduce the throat or raise the flow.")
                                 .arg(mpaText(e0.chamberPressurePa), kpaText(pa), kpaText(pb),
                                      g6(m.expansionRatio)));
            return false;
        }
        // Reached only with a choked throat, so a chamber pressure below this limit points to a
        // shock in the divergent section and not to a subsonic nozzle.
        if (e0.chamberPressurePa < e0.shockFreeChamberPressurePa) {
            abortHybridSolve(r, QStringLiteral("shock_in_nozzle"),
                             QStringLiteral("SOLVE ABORTED — SHOCK INSIDE THE NOZZLE: at ignition the "
                                            "chamber pressure is %1; with ambient %2 and expansion ratio "
                                            "%3 the flow stays attached to the exit only above %4. A "
                                            "shock inside the divergent section is not modelled. Lower "
                                            "the expansion ratio or raise the chamber pressure.")
                                 .arg(mpaText(e0.chamberPressurePa), kpaText(pa), g6(m.expansionRatio),
                                      mpaText(e0.shockFreeChamberPressurePa)));
            return false;
        }
    }
    // Treats the port exit as the subsonic side of the throat, which needs the j > 1 tested above.
    // With j = 2.25 and gamma 1.2 the Mach number is about 0.27.
    h.fuelBurn.portExitMachInitial = subsonicMachFromAreaRatio(j, gamma0);
    return true;
}

// Reports a balance lost during the burn. The time quoted is that of the last accepted state,
// since march has already moved ctx.t there; the false is passed on as march's own outcome.
bool abortNoBalance(HybridBurnContext& ctx)
{
    abortHybridSolve(ctx.result, QStringLiteral("chamber_pressure_not_converged"),
                     QStringLiteral("SOLVE ABORTED — CHAMBER PRESSURE DID NOT SETTLE: the nozzle mass "
                                    "balance stopped converging near t = %1 s.")
                         .arg(g6(ctx.t)));
    return false;
}

// The march from ctx.t to the burn time; false when the solve was aborted.
bool march(HybridBurnContext& ctx, int intervals)
{
    const Motor& motor = ctx.motor;
    const double burnTime = ctx.in.burnTimeS;
    // Node times are computed from k and not summed up, so rounding does not build up. A 10 s burn
    // with 400 intervals has node 1 at 0.025 s and node 400 at 10 s.
    const auto node = [&](int k) { return burnTime * k / intervals; };
    int k = 1;
    // Skips nodes that an ignition transient has already passed: at t = 0.06 s with nodes 0.025 s
    // apart the march starts with k = 3. The small tolerance avoids a step of almost no length.
    while (k <= intervals && !(node(k) > ctx.t + 1e-9 * burnTime))
        ++k;
    while (k <= intervals) {
        const double tk = node(k);
        // Measured from the current time, not the node spacing, because the first step after
        // ignition or after the change to vapour is shorter than a full interval.
        const double h = tk - ctx.t;
        HybridState next;
        // The last sample holds the evaluation of the current state.
        if (!hybridStepWithHalving(motor, ctx.y, ctx.evaluations.back(), ctx.liquidDraw, next, h)) {
            abortHybridSolve(ctx.result, QStringLiteral("burn_integration_not_converged"),
                             QStringLiteral("SOLVE ABORTED — BURN INTEGRATION DID NOT CONVERGE: the step "
                                            "from t = %1 s to %2 s did not reach a relative agreement "
                                            "of %3 within %4 halvings.")
                                 .arg(g6(ctx.t), g6(tk), g6(1e-8), QString::number(16)));
            return false;
        }
        // The evaluation at the end of the step decides whether the step stands; once recorded, it
        // is also the starting evaluation of the next step.
        const MotorEvaluation e = evaluate(motor, next, ctx.liquidDraw);
        HybridStopReason reason = classifyHybridInstant(motor, e, ctx.liquidDraw);
        if (reason == HybridStopReason::None) {
            ctx.y = next;
            ctx.t = tk;
            ctx.recordBurning(next, e, tk, 0);
            ++k;
            continue;
        }
        // Locate the stop inside the step.
        double lo = 0.0;
        // Bisection on the fraction of the step: lo is known to be free of a stop and hi is not.
        // For a stop at 0.3 of the step, f = 0.5 lowers hi, 0.25 raises lo and 0.375 lowers hi
        // again.
        double hi = 1.0;
        // Holds the state that belongs to lo, so the accepted end is a state that was really
        // integrated and classified, not one interpolated between two others.
        HybridState kept = ctx.y;
        for (int pass = 0; pass < 60; ++pass) {
            const double f = 0.5 * (lo + hi);
            HybridState trial;
            // Each trial integrates afresh from the start of the step, which is why ctx.y and the
            // sample list must not change inside this loop. A trial that does not converge counts
            // as lying beyond the stop.
            if (!hybridStepWithHalving(motor, ctx.y, ctx.evaluations.back(), ctx.liquidDraw, trial,
                                       f * h)) {
                hi = f;
                continue;
            }
            if (classifyHybridInstant(motor, evaluate(motor, trial, ctx.liquidDraw), ctx.liquidDraw) ==
                HybridStopReason::None) {
                lo = f;
                kept = trial;
            } else {
                hi = f;
            }
        }
        // With lo still 0 the stop lies at the current state, which is already recorded, so no
        // sample is added. Otherwise the time must advance before the sample is recorded, because
        // the sample is stamped with it.
        if (lo > 0.0) {
            ctx.y = kept;
            ctx.t += lo * h;
            ctx.recordBurning(kept, evaluate(motor, kept, ctx.liquidDraw), ctx.t, 0);
        }
        // Taken from the end of the full step, beyond the stop, so it is the ratio that tripped
        // the limit and not the last one inside it.
        double stopRatio = e.mixtureRatio;
        // Running out of liquid does not end a blowdown by itself: the same state is evaluated
        // again with vapour draw, and only a reason found there stops the burn.
        if (reason == HybridStopReason::LiquidRunsOut) {
            ctx.result.hybrid.feed.liquidDepletionTimeS = ctx.t;
            const MotorEvaluation vapour = evaluate(motor, ctx.y, false);
            reason = classifyHybridInstant(motor, vapour, false);
            if (reason == HybridStopReason::None) {
                // Adds a second sample at the same time, so the curve shows the jump from liquid
                // to vapour. It is also needed by the next step, which starts from the last
                // evaluation and must not get the liquid one.
                ctx.recordBurning(ctx.y, vapour, ctx.t, 0);
                ctx.liquidDraw = false;
                continue;  // on towards the same node, drawing vapour
            }
            stopRatio = vapour.mixtureRatio;
        }
        if (reason == HybridStopReason::NoPressureBalance)
            return abortNoBalance(ctx);
        // The context takes the reason, the O/F and the end time together; the totals and texts
        // written later work from this context.
        ctx.reason = reason;
        ctx.stopMixtureRatio = stopRatio;
        ctx.endTimeS = ctx.t;
        return true;
    }
    ctx.reason = HybridStopReason::None;
    ctx.endTimeS = ctx.t;
    return true;
}

}  // namespace

// The message goes to the back of the warnings, where the sizing looks for the cause when a trial
// burn fails.
EngineSolveResult& abortHybridSolve(EngineSolveResult& result, const QString& code,
                                    const QString& message)
{
    result.summary.fidelity = ResultFidelity::Invalid;
    result.summary.convergence.converged = false;
    result.summary.convergence.iterations = 0;
    result.summary.convergence.terminationReason = code;
    result.summary.warnings.push_back(message);
    return result;
}

EngineSolveResult solveHybridMotor(const ProjectData& project) { return solveHybridBurn(project, 400); }

EngineSolveResult solveHybridBurn(const ProjectData& project, int curveIntervals)
{
    EngineSolveResult result;
    result.summary.engineType = EngineType::Hybrid;
    // Invalid from the start, so each early return below leaves a result that cannot pass for a
    // solved one.
    result.summary.fidelity = ResultFidelity::Invalid;
    HybridMotorResult& h = result.hybrid;
    const HybridMotorInputs& in = project.hybrid;
    h.computed = true;
    h.operatingPoint.cStarEfficiency = in.cStarEfficiency;
    h.operatingPoint.nozzleEfficiency = in.nozzleEfficiency;
    h.operatingPoint.ambientPressurePa = project.ambientPressurePa;

    HybridBurnContext ctx(project, result);
    // Starts from the problems already attached to the inputs and lets the checks add theirs; the
    // list, not the return value of the checks, decides whether the solve goes on.
    QList<QString> problems = in.problems;
    checkHybridInputs(in, false, ctx.resolved, problems, project.ambientPressurePa);
    if (!problems.isEmpty()) {
        h.errors = problems;
        for (const QString& problem : problems)
            result.summary.warnings.push_back(QStringLiteral("SOLVE ABORTED — HYBRID INPUT: ") + problem);
        result.summary.convergence.converged = false;
        result.summary.convergence.iterations = 0;
        result.summary.convergence.terminationReason = QStringLiteral("invalid_input");
        return result;
    }
    // The JSON writer takes a present regression law as the sign that the input checks were
    // passed, so it is set only after them.
    h.regressionLaw = ctx.resolved.regressionLaw;
    h.fuel.densityKgM3 = ctx.resolved.fuelDensityKgM3;
    h.fuel.densitySource = ctx.resolved.fuelDensitySource;
    h.thermoSource = ctx.resolved.ceaTableSource;

    buildMotor(ctx);
    const double rOuter = ctx.motor.grainOuterRadiusM;
    const double r0 = ctx.initialState[0];
    h.feed.mode = in.feed.mode;
    // Density times the volume of the tube between port and outer wall: 900 kg/m³, 0.5 m long,
    // radii 50 mm and 20 mm give 900 · π · 0.5 · (0.0025 − 0.0004) = 2.97 kg.
    h.fuelBurn.fuelMassKg =
        ctx.motor.fuelDensityKgM3 * std::numbers::pi * in.grainLengthM * (rOuter * rOuter - r0 * r0);
    if (ctx.motor.nitrousBlowdown || ctx.motor.pressurizedLiquid)
        h.feed.oxidizerLoadedKg = ctx.initialState[6];
    if (ctx.motor.pressurizedLiquid) {
        h.vapourPressurePa = ctx.motor.tankSaturation.pressurePa;
        h.liquidDensityKgM3 = ctx.motor.compressedLiquid.densityKgM3;
    }

    ctx.e0 = evaluate(ctx.motor, ctx.initialState, ctx.liquidDraw);
    if (!checkIgnition(ctx))
        return result;

    ctx.t = 0.0;
    ctx.y = ctx.initialState;
    // The chamber filling may move the time and state, so both must hold their starting values
    // before it runs.
    if (in.ignitionAndTailoff)
        fillHybridChamber(ctx);
    // The ignition evaluation is reused only if the time is still 0; after a filling transient the
    // state may differ and is evaluated anew. This sample has to exist before march, which reads
    // the last one.
    ctx.recordBurning(ctx.y, ctx.t > 0.0 ? evaluate(ctx.motor, ctx.y, ctx.liquidDraw) : ctx.e0, ctx.t,
                      0);
    // At least one interval, since the node times divide by this number.
    if (!march(ctx, std::max(1, curveIntervals)))
        return result;

    h.phase = std::move(ctx.burningPhases);
    ctx.burnTimeS = ctx.endTimeS;
    if (in.ignitionAndTailoff)
        runHybridTailoff(ctx);
    // Closes the curve at the end of the burn with zeros in the last four values. It is marked 2
    // after a computed tail-off and 0 otherwise; the sizing relies on this extra last point when
    // it looks for the thrust before shutdown.
    ctx.recorder.recordTailoffSample(ctx.y, ctx.evaluations.back().portRadiusM,
                                     h.transients.tailoffComputed ? 2 : 0, ctx.burnTimeS, 0.0, 0.0,
                                     0.0, 0.0);
    computeHybridBurnTotals(ctx);

    result.summary.thermoBackend = QStringLiteral("tabulated_cea");
    result.summary.nozzleFlowModel = QStringLiteral("ideal_constant_gamma");
    // The only place where the result becomes valid. A burn stopped early by a physical limit also
    // gets here and counts as converged; its termination reason tells the difference.
    result.summary.fidelity = ResultFidelity::ScreeningCorrelation;
    result.summary.convergence.converged = true;
    result.summary.convergence.iterations = 0;
    result.summary.convergence.terminationReason = QString::fromLatin1(terminationCode(ctx.reason));
    setHybridFlowInstant(result, ctx.peakIndex);
    writeHybridSolveTexts(ctx);
    return result;
}

}  // namespace thlm
