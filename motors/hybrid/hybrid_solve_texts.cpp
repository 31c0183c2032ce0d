/*
 * Turns the outcome of a hybrid burn solve into prose: a list of warnings and one long source
 * statement giving the models, inputs and assumptions behind the numbers. Both are built from the
 * same burn context, which must already hold the motor, the curve, the evaluations and the
 * accumulated times, because nothing is solved here. Warnings are added to the summary one
 * condition at a time, while the source statement is joined from paragraphs chosen by feed mode.
 * Each optional paragraph is either empty or ends in a space, so the pieces can be concatenated
 * without separators. Most values are kept in SI units in the context and converted to litres,
 * millimetres, kJ/kg or milliseconds only as they are written.
 */
#include "motors/hybrid/hybrid_solve_texts.h"

#include "motors/hybrid/hybrid_burn_context.h"
#include "motors/solid/motor_texts.h"

#include <QStringList>

namespace thlm {

namespace {

// Six significant digits, switching to exponent form outside the plain range: 293.15 stays
// "293.15", while 1234567 becomes "1.23457e+06". The source statement uses this form and the
// warnings use compact().
QString g6(double v) { return QString::number(v, 'g', 6); }
QString compact(double v) { return compactNumberText(v); }

// The oxidizer's state in its table card, from the built-in id.
QString cardText(const HybridBurnContext& ctx)
{
    // Only the id "LOX" selects the cold liquid; every other oxidizer, nitrous oxide included, is
    // described as a gas at 298.15 K. A new built-in oxidizer with a different card state needs
    // its own case here.
    return ctx.resolved.oxidizerId == QLatin1String("LOX") ? QStringLiteral("the liquid at 90.18 K")
                                                            : QStringLiteral("the gas at 298.15 K");
}

bool prescribedNitrous(const HybridBurnContext& ctx)
{
    // With a prescribed flow there is no tank model, yet nitrous oxide still needs an enthalpy
    // statement of its own, so this pair of conditions is singled out for enthalpyParagraph().
    return ctx.in.feed.mode == HybridFeedMode::PrescribedFlow &&
           ctx.resolved.oxidizerId == QLatin1String("N2O");
}

// Appends in a fixed order: first why the curve stopped early, then conditions met along the way.
// The conditions after the switch are tested independently, so one solve can produce several
// warnings. Existing entries in the list are kept.
void appendWarnings(HybridBurnContext& ctx)
{
    const HybridMotorInputs& in = ctx.in;
    const HybridMotorResult& h = ctx.result.hybrid;
    const Motor& motor = ctx.motor;
    // back() needs at least one evaluation, so the context must not arrive here with an empty
    // list. The last entry stands for the state at the end of the curve.
    const MotorEvaluation& last = ctx.evaluations.back();
    std::vector<QString>& w = ctx.result.summary.warnings;
    const double tEnd = ctx.endTimeS;
    // Shared opening for the stops caused by a model limit. Burn-through has its own heading
    // because there the fuel, not a table or nozzle limit, ends the burn.
    const QString ends = QStringLiteral("BURN CURVE ENDS BEFORE THE BURN TIME — ");
    // One reason gives at most one message here. Liquid depletion is not a case of this switch; it
    // is reported further down, next to the related blowdown warning.
    switch (ctx.reason) {
    case HybridStopReason::BurnThrough:
        w.push_back(QStringLiteral("FUEL GRAIN BURNT THROUGH — the port reaches the grain outer "
                                   "diameter (%1 mm) at t = %2 s, before the %3 s burn time. The curve "
                                   "stops there; oxidizer flowing onto the bare case is not modelled. "
                                   "Shorten the burn, reduce the port, or use a larger grain diameter.")
                        .arg(compact(in.grainOuterDiameterM * 1000.0), compact(tEnd),
                             compact(in.burnTimeS)));
        break;
    case HybridStopReason::TankTableLimit:
        // The temperature limits are written as literals, not read from the property table, so
        // they must be changed together with the table's range.
        w.push_back(ends + QStringLiteral("at t = %1 s the tank state leaves the nitrous oxide property "
                                          "table (%2 K to %3 K). The table is never extrapolated, so "
                                          "the curve stops there, before the %4 s burn time.")
                               .arg(compact(tEnd), compact(183.0), compact(307.0),
                                    compact(in.burnTimeS)));
        break;
    case HybridStopReason::MixtureRatioLimit: {
        QString what;
        // Exact equality is meant: the curve ends at the very instant the liquid runs out, which
        // holds only when both times carry the same stored value. The jump to vapour flow is then
        // the cause and the resulting O/F is quoted. Otherwise the limit that was crossed is
        // quoted: with a table from 1 to 10, a stop at 10.2 reports 10 and a stop at 0.9 reports
        // 1.
        if (motor.nitrousBlowdown && h.feed.liquidDepletionTimeS == tEnd)
            what = QStringLiteral("the liquid runs out and the vapour flow that follows gives O/F %1")
                       .arg(compact(ctx.stopMixtureRatio));
        else
            what = QStringLiteral("the mixture ratio passes %1")
                       .arg(compact(motor.tableMixtureRatioMax < ctx.stopMixtureRatio
                                        ? motor.tableMixtureRatioMax
                                        : motor.tableMixtureRatioMin));
        // The clause built above goes in as %2, so it has to read on directly from "at t = ... s"
        // without a capital or a final period.
        w.push_back(ends + QStringLiteral("at t = %1 s %2, outside the %3 + %4 thermochemistry table "
                                          "(O/F %5 to %6). The table is never extrapolated, so the "
                                          "curve stops there, before the %7 s burn time.")
                               .arg(compact(tEnd), what, in.oxidizer, in.fuel,
                                    compact(motor.tableMixtureRatioMin),
                                    compact(motor.tableMixtureRatioMax), compact(in.burnTimeS)));
        break;
    }
    case HybridStopReason::NozzleLimit:
        // The pressure quoted is that of the last evaluation, which is why the stop must leave its
        // final point at the end of the list.
        w.push_back(ends + QStringLiteral("at t = %1 s the chamber pressure falls to %2, below which a "
                                          "shock stands inside the nozzle at ambient %3. A shock inside "
                                          "the nozzle is not modelled, so the curve stops there, before "
                                          "the %4 s burn time.")
                               .arg(compact(tEnd), mpaText(last.chamberPressurePa),
                                    kpaText(ctx.ambientPa()), compact(in.burnTimeS)));
        break;
    // Reasons without a case here add nothing at this point, so a new stop reason stays silent
    // until it is given a message.
    default:
        break;
    }
    // A negative depletion time means the liquid never ran out. The strict comparison with the end
    // time leaves out a depletion at the last instant, since no vapour phase then appears on the
    // curve; if the mixture ratio stopped it there, the message above already tells of the
    // depletion.
    if (motor.nitrousBlowdown && h.feed.liquidDepletionTimeS >= 0.0 &&
        h.feed.liquidDepletionTimeS < tEnd)
        w.push_back(QStringLiteral("LIQUID NITROUS OXIDE RUNS OUT — at t = %1 s the tank holds no more "
                                   "liquid. From there it feeds vapour: the oxidizer flow, chamber "
                                   "pressure and thrust fall and the mixture ratio shifts. %2 kg of the "
                                   "%3 kg loaded is still in the tank at the end of the curve.")
                        .arg(compact(h.feed.liquidDepletionTimeS), compact(h.feed.oxidizerRemainingKg),
                             compact(h.feed.oxidizerLoadedKg)));
    // Here depletion ends the curve itself, so the end time is also the depletion time and no
    // remaining-vapour figure is given.
    if (ctx.reason == HybridStopReason::LiquidDepletion)
        w.push_back(QStringLiteral("LIQUID NITROUS OXIDE RUNS OUT — at t = %1 s, before the %2 s burn "
                                   "time, the tank holds no more liquid. The pressurant would follow "
                                   "through the injector, which is not modelled: the curve ends there.")
                        .arg(compact(tEnd), compact(in.burnTimeS)));
    // A single unchoked interval is enough to trigger this. The critical pressure quoted is the
    // chamber pressure above which the flow begins to depend on the chamber.
    if (motor.oxygenOrifice && h.feed.unchokedTimeS > 0.0)
        w.push_back(QStringLiteral("ORIFICE NOT CHOKED FOR %1 s — the chamber pressure is above the "
                                   "orifice's critical pressure (%2) for that time, and the oxygen flow "
                                   "then falls as the chamber pressure rises. Raise the supply pressure "
                                   "to keep it choked.")
                        .arg(compact(h.feed.unchokedTimeS), mpaText(h.feed.criticalPressurePa)));
    const RegressionLaw& law = motor.regressionLaw;
    // A positive upper flux is the sign that the law states a tested range; the next warning
    // covers the opposite case, so the two exclude each other. The flux is given from highest to
    // lowest, the order in which it falls as the port widens under a steady flow.
    if (law.maxOxidizerFluxKgM2S > 0.0 && ctx.outsideLawTimeS > 0.0)
        w.push_back(QStringLiteral("REGRESSION LAW USED OUTSIDE ITS TESTED RANGE — the oxidizer mass "
                                   "flux runs from %1 to %2 kg/m²·s; the law was fitted to tests from "
                                   "%3 to %4 kg/m²·s. For about %5 s of the %6 s burn the law is "
                                   "extrapolated, and the regression rate there is not supported by its "
                                   "data.")
                        .arg(compact(ctx.fluxMaxKgM2S), compact(ctx.fluxMinKgM2S),
                             compact(law.minOxidizerFluxKgM2S), compact(law.maxOxidizerFluxKgM2S),
                             compact(ctx.outsideLawTimeS), compact(tEnd)));
    // Written as a negated comparison so that a NaN limit counts as "not stated" along with zero
    // and negative values.
    if (!(law.maxOxidizerFluxKgM2S > 0.0))
        w.push_back(QStringLiteral("REGRESSION LAW RANGE NOT STATED — the regression law carries no "
                                   "tested range of oxidizer mass flux, so the solve cannot say whether "
                                   "%1 to %2 kg/m²·s is inside the data behind it.")
                        .arg(compact(ctx.fluxMinKgM2S), compact(ctx.fluxMaxKgM2S)));
    // Unlike a mixture ratio outside the table, a pressure outside it does not end the curve: the
    // properties are held at the nearest tabulated pressure, and the time spent there is reported
    // instead.
    if (ctx.pressureOutsideTableTimeS > 0.0)
        w.push_back(QStringLiteral("CHAMBER PRESSURE OUTSIDE THE THERMOCHEMISTRY TABLE — for about %1 s "
                                   "of the burn the chamber pressure is outside the table's %2 to %3; "
                                   "c*, gamma and the other gas properties are then taken at the "
                                   "nearest tabulated pressure.")
                        .arg(compact(ctx.pressureOutsideTableTimeS),
                             mpaText(motor.tableChamberPressureMinPa),
                             mpaText(motor.tableChamberPressureMaxPa)));
    const HybridThermoOxidizerState& s = h.thermoOxidizerState;
    if (s.outsideTableLevels) {
        const CeaOxidizerLevels& levels = motor.oxidizerLevels;
        // The first and last levels are taken as the lower and upper bounds, which relies on the
        // levels being stored in ascending enthalpy. The count is tested first because count - 1
        // would index before the array when there are no levels; both bounds then read 0.
        const double lo = levels.count > 0 ? levels.levels[0].oxidizerEnthalpyJKg : 0.0;
        const double hi = levels.count > 0 ? levels.levels[levels.count - 1].oxidizerEnthalpyJKg : 0.0;
        w.push_back(QStringLiteral("OXIDIZER ENTHALPY OUTSIDE THE THERMOCHEMISTRY TABLE — the "
                                   "oxidizer's enthalpy runs from %1 to %2 kJ/kg from its card, and the "
                                   "table has levels from %3 to %4 kJ/kg; the gas properties are taken "
                                   "at the nearest level beyond them.")
                        .arg(compact(s.enthalpyOffsetMinJKg / 1000.0),
                             compact(s.enthalpyOffsetMaxJKg / 1000.0), compact(lo / 1000.0),
                             compact(hi / 1000.0)));
    }
    // Tests the lowest exit pressure of the whole curve, so one over-expanded instant is enough.
    // The separate time total shows how much of the curve is affected. With zero ambient pressure
    // the condition cannot hold for a positive exit pressure.
    if (ctx.ambientPa() > ctx.exitPressureMinPa)
        w.push_back(QStringLiteral("NOZZLE EXPANSION — exit pressure is below ambient %1 "
                                   "(over-expanded) for about %2 s of the %3 s curve; the lowest exit "
                                   "pressure is %4. Ambient thrust uses the attached-flow relation; "
                                   "flow separation is not assessed for hybrid motors in this build.")
                        .arg(kpaText(ctx.ambientPa()), compact(ctx.overExpandedTimeS), compact(tEnd),
                             kpaText(ctx.exitPressureMinPa)));
    // The note carries the reason a transient was not computed; an empty note means there is
    // nothing to tell. It is joined with + and not passed through arg(), so a percent sign in it
    // stays literal.
    if (!h.transients.note.isEmpty())
        w.push_back(QStringLiteral("IGNITION AND TAIL-OFF — ") + h.transients.note +
                    QStringLiteral(" The curve starts at the quasi-steady pressure, or stops at once, "
                                   "for the part not computed."));
}

// Describes the feed model and quotes both the inputs and the solved feed results, so it is
// meaningful only after the solve has filled the feed block. A mode without a feed system gives an
// empty string, which drops the paragraph from the source statement.
QString feedParagraph(const HybridBurnContext& ctx)
{
    const HybridFeedInputs& f = ctx.in.feed;
    const HybridMotorResult& h = ctx.result.hybrid;
    switch (f.mode) {
    case HybridFeedMode::NitrousBlowdown:
        // Volumes are multiplied by 1000 for litres, diameters by 1000 for millimetres and the
        // fill fraction by 100: 0.005 m³ at 0.85 reads "5 L loaded 85 % liquid". The lone percent
        // sign after %2 is not followed by a digit, so arg() leaves it in place.
        return QStringLiteral(
                   "Oxidizer feed: self-pressurizing nitrous oxide tank of %1 L loaded %2 % liquid by "
                   "volume at %3 K (%4 kg), rigid and adiabatic, contents in liquid-vapour equilibrium "
                   "at one temperature; mass and energy leave with the oxidizer. Properties: %5. "
                   "Injector: %6 orifice(s) of %7 mm, discharge coefficient %8; while liquid is drawn "
                   "the mass flux is the mean of the single-phase incompressible and the "
                   "homogeneous-equilibrium fluxes (the Dyer model for a saturated upstream state), and "
                   "for vapour the homogeneous-equilibrium flux (Waxman, Zimmerman, Cantwell and "
                   "Zilliac, AIAA 2013-3636, Eqs. 2 to 9). Chamber pressure is the one at which that "
                   "injector flow is the flow the nozzle passes. No feed-line loss, no heat from the "
                   "tank wall, no stratification. ")
            .arg(g6(f.tankVolumeM3 * 1000.0), g6(f.tankLiquidFraction * 100.0), g6(f.tankTemperatureK),
                 g6(h.feed.oxidizerLoadedKg), n2o::source(), QString::number(f.injectorOrificeCount),
                 g6(f.injectorOrificeDiameterM * 1000.0), g6(f.injectorDischargeCoefficient));
    case HybridFeedMode::RegulatedGas:
        // %6 occurs twice on purpose: arg() fills every occurrence of a marker with the same
        // value, here the critical pressure, so eight arguments serve nine places. Adding a marker
        // means keeping the numbering in step with the argument list.
        return QStringLiteral(
                   "Oxidizer feed: gaseous oxygen held at %1 and %2 K by a regulator (the supply does "
                   "not run down), through %3 orifice(s) of %4 mm, discharge coefficient %5. The gas "
                   "expands isentropically from rest at the supply, as a real gas (Schmidt and Wagner, "
                   "Fluid Phase Equilibria 19, 1985, the equation NIST uses for oxygen); the flow "
                   "chokes at %6 with %7 kg/m²·s through the orifice, %8 kg/s delivered, and below a "
                   "chamber pressure of %6 it does not depend on it. Chamber pressure is the one at "
                   "which the orifice flow is the flow the nozzle passes. No feed-line loss. ")
            .arg(mpaText(f.supplyPressurePa), g6(f.supplyTemperatureK),
                 QString::number(f.injectorOrificeCount), g6(f.injectorOrificeDiameterM * 1000.0),
                 g6(f.injectorDischargeCoefficient), mpaText(h.feed.criticalPressurePa),
                 g6(h.feed.chokedFluxKgM2S), g6(h.feed.chokedFlowKgS));
    case HybridFeedMode::PressurizedLiquid:
        // Kappa weighs the incompressible part against the equilibrium part. With the tank at 6
        // MPa, vapour pressure 5 MPa and chamber 3 MPa it is sqrt(3/2), about 1.22. When tank and
        // vapour pressure are equal it becomes 1 and the two parts count equally, which is the
        // plain mean quoted for the blowdown tank.
        return QStringLiteral(
                   "Oxidizer feed: liquid nitrous oxide at %1 K held at %2 by a regulated pressurant "
                   "(above its vapour pressure %3, so no vapour forms in the tank), %4 kg in a %5 L "
                   "tank; the regulator holds the pressure and the liquid's temperature does not change "
                   "(no heat or mass exchanged with the pressurant). The liquid is compressed: %6 "
                   "kg/m³ from the Lemmon and Span equation of state at the tank pressure. Injector: %7 "
                   "orifice(s) of %8 mm, discharge coefficient %9; with the chamber below the vapour "
                   "pressure the flux is the Dyer model with kappa = sqrt((p_tank − p_c)/(p_vapour − "
                   "p_c)) (Waxman, Zimmerman, Cantwell and Zilliac, AIAA 2013-3636, Eqs. 2 to 9), the "
                   "equilibrium part from the compressed liquid's entropy and enthalpy; above it, "
                   "liquid flow. Chamber pressure is the one at which that injector flow is the flow "
                   "the nozzle passes. No feed-line loss. The pressurant and its bottle are not "
                   "modelled: their mass is not in these totals, and a flight carries it only as part "
                   "of the tank's dry mass. ")
            .arg(g6(f.tankTemperatureK), mpaText(f.supplyPressurePa), mpaText(h.vapourPressurePa),
                 g6(h.feed.oxidizerLoadedKg), g6(f.tankVolumeM3 * 1000.0), g6(h.liquidDensityKgM3),
                 QString::number(f.injectorOrificeCount), g6(f.injectorOrificeDiameterM * 1000.0),
                 g6(f.injectorDischargeCoefficient));
    default:
        return QString();
    }
}

// States at which oxidizer enthalpy the thermochemistry table was read. The three modes with a
// feed system return from the switch; a prescribed flow passes through it and is decided by the
// oxidizer.
QString enthalpyParagraph(const HybridBurnContext& ctx)
{
    const HybridThermoOxidizerState& s = ctx.result.hybrid.thermoOxidizerState;
    const QString card = cardText(ctx);
    switch (ctx.in.feed.mode) {
    // A blowdown tank cools and may change from liquid to vapour, so its enthalpy is a range; the
    // other feeds hold one state and quote a single offset.
    case HybridFeedMode::NitrousBlowdown:
        return QStringLiteral("The table is read at the enthalpy of the nitrous oxide leaving the tank "
                              "(liquid, then vapour): %1 to %2 kJ/kg from its N2O card (%3), linear "
                              "between tabulated levels. ")
            .arg(g6(s.enthalpyOffsetMinJKg / 1000.0), g6(s.enthalpyOffsetMaxJKg / 1000.0), card);
    case HybridFeedMode::PressurizedLiquid:
        return QStringLiteral("The table is read at the compressed liquid's enthalpy, %1 kJ/kg from its "
                              "N2O card (%2), linear between tabulated levels. ")
            .arg(g6(s.enthalpyOffsetJKg / 1000.0), card);
    case HybridFeedMode::RegulatedGas:
        return QStringLiteral("The table is read at the supply's enthalpy, %1 kJ/kg from its oxygen "
                              "card (%2), linear between tabulated levels. ")
            .arg(g6(s.enthalpyOffsetJKg / 1000.0), card);
    default:
        break;
    }
    // Reached only by modes that did not return above, so the tank temperature is used here just
    // to fix the liquid's enthalpy, not to describe a tank.
    if (prescribedNitrous(ctx)) {
        const double t = ctx.in.feed.tankTemperatureK;
        // A temperature of zero or less counts as not given: the text then reads "293.15 K (none
        // given)". This literal must equal the default the solve uses, or the stated temperature
        // would not match the offset quoted beside it.
        return QStringLiteral("Nitrous oxide enters as the saturated liquid at %1 K%2: the table is read "
                              "%3 kJ/kg from its N2O card (%4), linear between tabulated levels. ")
            .arg(g6(t > 0.0 ? t : 293.15), t > 0.0 ? QString() : QStringLiteral(" (none given)"),
                 g6(s.enthalpyOffsetJKg / 1000.0), card);
    }
    // The remaining case is a prescribed flow of another oxidizer, which gets no enthalpy offset,
    // so naming the card's own state is enough.
    return QStringLiteral("The oxidizer is taken in the state of its table card (%1). ").arg(card);
}

// Ignition and tail-off are computed separately, so either sentence may be missing. The shared
// model description follows as soon as one of them exists.
QString transientParagraph(const HybridBurnContext& ctx)
{
    const HybridTransients& tr = ctx.result.hybrid.transients;
    if (!tr.ignitionComputed && !tr.tailoffComputed)
        return QString();
    QString ignition;
    if (tr.ignitionComputed) {
        // Stays empty unless part of the pressure rise lies below the table. It starts with a
        // space because it is inserted straight after the period of "ms.".
        QString below;
        if (tr.ignitionBelowTableS > 0.0)
            below = QStringLiteral(" For the first %1 ms the pressure is below the table's lowest (%2) "
                                   "and the gas properties are taken there.")
                        .arg(g6(tr.ignitionBelowTableS * 1000.0),
                             mpaText(ctx.motor.tableChamberPressureMinPa));
        ignition = QStringLiteral("The fuel is lit as the valve opens (no ignition delay, igniter or "
                                  "feed-line filling); the chamber (%1 L: the port and %2 L of pre- and "
                                  "post-combustion chambers) fills from %3 and reaches the quasi-steady "
                                  "pressure in %4 ms.%5 ")
                       .arg(g6(tr.freeVolumeInitialM3 * 1000.0),
                            g6(ctx.in.prePostChamberVolumeM3 * 1000.0),
                            mpaText(tr.ignitionStartPressurePa), g6(tr.ignitionTimeS * 1000.0), below);
    }
    QString tailoff;
    // The tail-off uses the final free volume, larger than the one quoted for ignition because the
    // port has widened during the burn.
    if (tr.tailoffComputed)
        tailoff = QStringLiteral("After the oxidizer stops the chamber (%1 L) blows down to %2 in %3 ms, "
                                 "with the gas of the last quasi-steady instant; no oxidizer dribble and "
                                 "no fuel outgassing after shutdown. ")
                      .arg(g6(tr.freeVolumeFinalM3 * 1000.0), mpaText(tr.tailoffEndPressurePa),
                           g6(tr.tailoffTimeS * 1000.0));
    // %1 and %2 stand directly before "Ambient" because each part brings its own trailing space;
    // an absent part then leaves no gap. The pressure limit comes from the last evaluation.
    return QStringLiteral("Ignition and tail-off, 0-D (solid_transient: the [RPE9] Ch. 12 mass balance "
                          "of the gas in the free volume, with the oxidizer and fuel flows in place of "
                          "the burning propellant, R·T0 = (c*·Γ)² at the instant's O/F and pressure; "
                          "isentropic blowdown through the choked throat, [RPE9] Ch. 3). The gas "
                          "filling the volume freed by the regressing fuel and the change of R·T0 with "
                          "time are neglected. %1%2Ambient thrust is counted only above %3, where the "
                          "nozzle flow stays attached; transient points below it show 0. ")
        .arg(ignition, tailoff, mpaText(ctx.evaluations.back().shockFreeChamberPressurePa));
}

// Joins the source statement in reading order: burn and feed, regression law, fuel and
// thermochemistry, enthalpy, nozzle, transients, assumptions. It only reads the context and
// returns the text for the caller to store.
QString provenance(const HybridBurnContext& ctx)
{
    const HybridMotorInputs& in = ctx.in;
    const HybridMotorResult& h = ctx.result.hybrid;
    const Motor& motor = ctx.motor;
    QString feedPhrase;
    switch (in.feed.mode) {
    case HybridFeedMode::NitrousBlowdown:
        feedPhrase = QStringLiteral("fed from a nitrous oxide blowdown tank");
        break;
    case HybridFeedMode::RegulatedGas:
        feedPhrase = QStringLiteral("fed with gaseous oxygen from a regulated supply through an orifice");
        break;
    case HybridFeedMode::PressurizedLiquid:
        feedPhrase = QStringLiteral("fed from a pressurized nitrous oxide tank");
        break;
    default:
        feedPhrase = QStringLiteral("with a constant oxidizer mass flow");
        break;
    }
    // The peak index must be a valid position in the curve. A negative one would turn into a huge
    // unsigned number in the cast and read far outside the vector.
    const double peakTime =
        ctx.result.burn.curve.timeS[static_cast<std::size_t>(ctx.peakIndex)];
    QString text = QStringLiteral("Hybrid motor: quasi-steady burn of one circular fuel port %1, %2 "
                                  "curve points, integrated in time by fourth-order Runge-Kutta with "
                                  "step halving. Performance values are at the instant of peak chamber "
                                  "pressure (t = %3 s); totals are in the burn block. ")
                       .arg(feedPhrase, QString::number(ctx.result.burn.curve.timeS.size()),
                            g6(peakTime));
    text += feedParagraph(ctx);

    const RegressionLaw& law = motor.regressionLaw;
    // A blank built-in id marks the law as the user's own. Source and conditions lose their final
    // period because the sentence adds one. All arguments go through a single arg() call, which
    // replaces the markers in one pass; chained calls could take a "%4" inside a user's source
    // text for a marker.
    text += QStringLiteral("Regression law: %1, %2; source: %3. Conditions of the data: %4. ")
                .arg(isNonBlank(law.builtInId)
                         ? QStringLiteral("built-in %1").arg(law.builtInId)
                         : QStringLiteral("user-defined (values and source as entered by the user; KVR "
                                          "has not checked them against the source)"),
                     regressionLawText(law), withoutFinalPeriod(law.source),
                     isNonBlank(law.conditions) ? withoutFinalPeriod(law.conditions)
                                                : QStringLiteral("not stated"));
    text += QStringLiteral("Fuel density %1 kg/m³; source: %2. Thermochemistry: embedded table for %3 "
                           "+ %4, %5; linear in O/F and in ln(Pc). ")
                .arg(g6(motor.fuelDensityKgM3), withoutFinalPeriod(h.fuel.densitySource), in.oxidizer,
                     in.fuel, withoutFinalPeriod(h.thermoSource));
    text += enthalpyParagraph(ctx);
    // %2 follows "Isp" without a space: the optional clause brings its own, and when the limit
    // never applied the sentence runs on to the comma.
    text += QStringLiteral("c* efficiency %1. Nozzle: ideal constant-gamma Cf [RPE9 Eq. 3-30] with the "
                           "equilibrium chamber gamma, held at or below the tabulated "
                           "shifting-equilibrium vacuum Isp%2, × nozzle efficiency %3. ")
                .arg(g6(in.cStarEfficiency),
                     ctx.cappedTimeS > 0.0
                         ? QStringLiteral(" (the limit applies for about %1 s of the burn)")
                               .arg(g6(ctx.cappedTimeS))
                         : QString(),
                     g6(in.nozzleEfficiency));
    text += transientParagraph(ctx);

    // One computed transient is enough to change the wording of the assumptions;
    // transientParagraph() tells which of the two it was.
    const bool transient = h.transients.ignitionComputed || h.transients.tailoffComputed;
    const bool prescribed = in.feed.mode == HybridFeedMode::PrescribedFlow;
    // The prescribed wording opens a bracket that the branches below must close. With transients
    // it becomes "(no feed system)"; without them the missing transients are added inside the same
    // bracket. The feed-system wording opens no bracket, so it gets either nothing or a complete
    // one of its own.
    QString valve = prescribed ? QStringLiteral("oxidizer flow constant from t = 0 to the end of the "
                                                "curve (no feed system")
                               : QStringLiteral("oxidizer valve open from t = 0 to the end of the curve");
    if (transient)
        valve += prescribed ? QStringLiteral(")") : QString();
    else
        valve += prescribed ? QStringLiteral(", no ignition or shutdown transient, thrust drops to zero "
                                             "when the flow stops)")
                            : QStringLiteral(" (no ignition or shutdown transient, thrust drops to zero "
                                             "when the flow stops)");
    // The gas-storage assumption depends on the transients: once they are computed, stored gas is
    // neglected only during the quasi-steady part, so the broader statement would be untrue.
    text += QStringLiteral("Assumptions: %1; the published regression laws are fits to burn-averaged, "
                           "length-averaged data and are applied here to the instantaneous port; the "
                           "port stays circular and uniform along its length; end faces do not burn; "
                           "uniform chamber pressure; %2; complete mixing at the instant's O/F (losses "
                           "only through the c* efficiency); attached nozzle flow. Delivered Isp is "
                           "total impulse over the weight of oxidizer and fuel consumed.")
                .arg(valve, transient
                                ? QStringLiteral("gas stored in the chamber neglected during the "
                                                 "quasi-steady burn")
                                : QStringLiteral("gas stored in the port neglected"));
    return text;
}

}  // namespace

// Text made only of whitespace counts as blank, so an id or conditions field holding a few spaces
// is treated as not given.
bool isNonBlank(const QString& text) { return !text.trimmed().isEmpty(); }

// The basis label belongs to the formula, since the coefficient and exponent cannot be read
// without it. Small coefficients appear in exponent form: 0.00002 with exponent 0.5 gives "r =
// 2e-05·G_ox^0.5" followed by the label.
QString regressionLawText(const RegressionLaw& law)
{
    return QStringLiteral("r = %1·G_ox^%2 (%3)")
        .arg(g6(law.coefficient), g6(law.exponent), regressionLawBasisLabel(law.basis));
}

// Call once, after the solve has filled the context. A second call would replace the source text
// but append every warning again.
void writeHybridSolveTexts(HybridBurnContext& ctx)
{
    appendWarnings(ctx);
    ctx.result.summary.source = provenance(ctx);
}

}  // namespace thlm
