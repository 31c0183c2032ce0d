/*
 * Computes ideal rocket performance from a propellant mixture, a chamber pressure and a nozzle
 * area ratio. The reactants become element amounts and an enthalpy per kilogram, from which the
 * chamber equilibrium is solved at fixed enthalpy and pressure. The gas is then expanded at the
 * chamber's entropy, with frozen or shifting composition, to the pressure where it turns sonic and
 * on to the pressure that gives the requested area ratio. Each step starts from the state before
 * it, so chamber, throat and exit must be solved in that order. Converged states can be stored to
 * start later, similar problems closer to their answer.
 */
#include "chem/rocket_performance.h"

#include "chem/chamber_start_cache.h"
#include "chem/frozen_expansion.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace thlm::chem {

namespace {

constexpr double R = kGasConstant;
// Relative gap allowed between the squares of flow and sound speed, which is about 2e-5 in Mach
// number.
constexpr double kSonicTolerance = 4e-5;
constexpr double kExitTolerance = 4e-5;
constexpr int kCeaThroatTrials = 22;
// Each evaluation halves the bracket in ln(p), so 80 of them go beyond what a double can resolve:
// either a sonic point turns up or the ends close on a jump.
constexpr int kBisectionEvaluations = 80;
constexpr int kExitTrials = 10;

// Adds one side of the propellant to `mix`, per kilogram of the whole propellant. It runs once for
// the oxidizer and once for the fuel on the same mix, so elements common to both add up in one
// slot. An empty return means success; after a message the mix may be partly filled.
QString accumulateReactants(const std::vector<ReactantComponent>& list, double massFraction,
                            const QString& emptyMessage, PropellantMixture& mix)
{
    double sum = 0.0;
    for (const ReactantComponent& c : list)
        sum += c.share;
    // Written as a negation so that a sum that is not a number is refused too.
    if (list.empty() || !(sum > 0.0))
        return emptyMessage;
    for (const ReactantComponent& c : list) {
        if (!c.species || !(c.species->molecularWeight > 0.0))
            return QStringLiteral("A reactant has no thermodynamic data.");
        const Species& s = *c.species;
        // Dividing by the sum lets shares of 97 and 3 work like 0.97 and 0.03. At O/F 3 the
        // oxidizer's mass fraction is 0.75, so an ingredient with share 0.03 and molecular weight
        // 30 gives 0.75 * 0.03 / 30 = 0.00075 kmol per kg.
        const double kmol = massFraction * (c.share / sum) / s.molecularWeight;
        for (const ElementCount& e : s.formula) {
            // Elements are listed in order of first appearance, and elementAmounts must stay
            // parallel to that list.
            qsizetype at = mix.elements.indexOf(e.symbol);
            if (at < 0) {
                mix.elements.append(e.symbol);
                mix.elementAmounts.push_back(0.0);
                at = mix.elements.size() - 1;
            }
            mix.elementAmounts[static_cast<std::size_t>(at)] += kmol * e.count;
        }
        // A record without fits has one assigned enthalpy, whatever the ingredient's temperature.
        const double hR = s.fits.empty() ? s.enthalpyJMol * 1000.0 / R : s.fitFor(c.temperatureK).hR(c.temperatureK);
        mix.enthalpyOverR += kmol * hR;
    }
    return {};
}

// Converts a solver state, which is per kilogram and divided by R, into SI station values.
// totalMoles is in kmol per kg, so its inverse is the molecular weight. The state carries no flow
// speed, hence the separate u2; passing 0 for the chamber gives Mach 0.
RocketStation stationFromState(const EquilibriumSolver& solver, const EquilibriumState& st, bool transport,
                               bool reactions, double u2)
{
    RocketStation s;
    const double n = st.totalMoles;
    s.pressurePa = st.pressureBar * 100000.0;
    s.temperatureK = st.temperatureK;
    s.molecularWeight = 1.0 / n;
    s.gamma = st.gammaS;
    s.cpEquilibriumJKgK = st.cpEquilibriumOverR * R;
    s.cpFrozenJKgK = st.cpFrozenOverR * R;
    s.soundSpeedMS = std::sqrt(st.temperatureK * n * R * st.gammaS);
    s.mach = u2 > 0.0 ? std::sqrt(u2) / s.soundSpeedMS : 0.0;
    s.densityKgM3 = s.pressurePa / (st.temperatureK * n * R);
    s.enthalpyJKg = st.enthalpyOverR * R;
    s.entropyJKgK = st.entropyOverR * R;
    if (transport) // a state solved with transport already carries the same result
        s.transport = st.transport.valid ? st.transport : solver.transportAt(st, reactions);
    s.composition = solver.fractions(st, 5e-6);
    return s;
}

// Expansion from the chamber to one pressure: frozen, or shifting from a start state.
struct Expansion {
    // The members refer to the caller's objects and own nothing, so the solver, chamber and frozen
    // flow must outlive the expansion.
    const EquilibriumSolver& solver;
    const EquilibriumState& chamber;
    bool frozen;
    double hc;
    double sc;
    const FrozenFlow* frozenFlow; // set in frozen flow

    // Solves into state, which holds the start (in frozen flow only its temperature counts); the
    // flow speed and sound speed squared follow. An empty message on failure means the
    // equilibrium solve failed.
    bool at(double pBar, EquilibriumState& state, double& u2, double& a2, QString& frozenMessage) const
    {
        double gamma = 0.0;
        if (frozen) {
            // Frozen flow reports its gamma through the argument, while shifting flow takes the
            // equilibrium value from the solved state.
            if (!frozenFlow->expand(state, sc, pBar, gamma, frozenMessage))
                return false;
        } else {
            if (!solver.solve(state, EquilibriumProblem::EntropyPressure, sc, pBar, false))
                return false;
            gamma = state.gammaS;
        }
        // Energy balance from rest: u^2 = 2 (hc - h), with R restoring J/kg. A drop of 500 in h/R
        // gives 2 * 8314 * 500 = 8.3e6, or about 2880 m/s. The value is negative when the enthalpy
        // exceeds the chamber's, so callers test its sign.
        u2 = 2.0 * R * (hc - state.enthalpyOverR);
        a2 = state.totalMoles * R * gamma * state.temperatureK;
        return true;
    }
};

// Testing u2 first also avoids a division by zero. With u2 = 1,000,000, a2 may differ by up to 40.
bool sonic(double u2, double a2) { return u2 > 0.0 && std::fabs(u2 - a2) / u2 <= kSonicTolerance; }

} // namespace

// Subtracts the ambient pressure acting on the exit area. Exit area per unit mass flow is
// areaRatio * c* / pc, so at 101325 Pa, area ratio 10, c* 1800 m/s and 6 MPa the loss is 304 m/s.
// Nothing clamps the result, which turns negative when the loss exceeds the vacuum value.
double RocketResult::ispAtAmbientMS(double ambientPa, double chamberPa) const
{
    // Comes before the chamber pressure check, so the vacuum value is returned whatever chamber
    // pressure is passed.
    if (ambientPa == 0.0)
        return ispVacuumMS;
    if (!(chamberPa > 0.0) || !std::isfinite(chamberPa) || !std::isfinite(ambientPa))
        return 0.0;
    return ispVacuumMS - ambientPa * exit.areaRatio * cStarMS / chamberPa;
}

// Splits one kilogram of propellant by O/F: at r = 3, 0.75 kg is oxidizer and 0.25 kg is fuel. The
// caller must check `error` before using the amounts.
PropellantMixture mixReactants(const RocketInput& input)
{
    PropellantMixture mix;
    const double r = input.mixtureRatio;
    // A ratio that is not a number fails this test as well; only infinity is left for the next
    // one.
    if (!(r > 0.0)) {
        mix.error = QStringLiteral("O/F must be above 0.");
        return mix;
    }
    if (!std::isfinite(r)) {
        mix.error = QStringLiteral("O/F must be a finite number.");
        return mix;
    }
    mix.error = accumulateReactants(input.oxidizer, r / (r + 1.0), QStringLiteral("No oxidizer reactants."), mix);
    // The fuel is added only after the oxidizer succeeded, so the first error is the one reported.
    if (mix.error.isEmpty())
        mix.error = accumulateReactants(input.fuel, 1.0 / (r + 1.0), QStringLiteral("No fuel reactants."), mix);
    // The offset is per kilogram of oxidizer and is scaled to the whole propellant: 100,000 J/kg
    // at r = 3 adds 0.75 * 100000 / 8314, about 9.0, to h/R.
    mix.enthalpyOverR += (r / (r + 1.0)) * input.oxidizerEnthalpyOffsetJKg / R;
    return mix;
}

RocketResult rocketPerformance(const RocketInput& input)
{
    return rocketPerformance(input, NasaDatabase::instance());
}

// Checks the inputs, then solves chamber, throat and exit in turn. Any failure returns the result
// with a message, and stations are filled in only after all three have converged.
RocketResult rocketPerformance(const RocketInput& input, const NasaDatabase& database)
{
    RocketResult result;
    result.frozen = input.frozen;
    auto fail = [&](const QString& message) {
        result.error = message;
        return result;
    };
    if (!database.loadError.isEmpty())
        return fail(database.loadError);
    // An area ratio of exactly 1 is refused, as is one that is not a number; the exit search looks
    // for supersonic flow beyond the throat.
    if (!(input.areaRatio > 1.0))
        return fail(QStringLiteral("The area ratio must be above 1."));
    if (!std::isfinite(input.areaRatio))
        return fail(QStringLiteral("The area ratio must be a finite number."));
    if (!(input.chamberPressurePa > 0.0))
        return fail(QStringLiteral("The chamber pressure must be above 0."));
    if (!std::isfinite(input.chamberPressurePa))
        return fail(QStringLiteral("The chamber pressure must be a finite number."));
    if (!(input.mixtureRatio > 0.0))
        return fail(QStringLiteral("O/F must be above 0."));

    const PropellantMixture mix = mixReactants(input);
    if (!mix.error.isEmpty())
        return fail(mix.error);
    result.elements = mix.elements;
    // Finite O/F alone is not enough: extreme shares, temperatures or an enthalpy offset can still
    // overflow these sums, and they are stopped here before reaching the solver.
    bool finite = std::isfinite(mix.enthalpyOverR);
    for (const double b : mix.elementAmounts)
        finite = finite && std::isfinite(b);
    if (!finite)
        return fail(QStringLiteral("The propellant enthalpy is not a finite number; check the ingredient temperatures, shares and the oxidizer enthalpy offset."));

    // The built-in database's product sets are shared between calls; another database builds its own.
    const EquilibriumSolver solver = &database == &NasaDatabase::instance()
        ? EquilibriumSolver::forElements(mix.elements, mix.elementAmounts)
        : EquilibriumSolver(ProductSet::forElements(mix.elements, database), mix.elementAmounts);
    // The solver works in bar, and so do pc, pt and pe below; stations are converted back to Pa.
    const double pc = input.chamberPressurePa / 100000.0;
    const bool frozen = input.frozen;

    // Earlier answers are kept for the built-in database only, whose product sets never change.
    const bool warm = !input.coldStart && &database == &NasaDatabase::instance();
    const QString key = warm ? chamberStartKey(input, mix.elements) : QString();
    const std::size_t gasCount = solver.products().gases.size();
    const std::size_t speciesCount = gasCount + solver.products().condensed.size();
    // The solve evaluates transport with its reacting contributions; without them the station
    // build below evaluates it.
    const bool chamberTransport = input.computeTransport && input.reactingTransport;
    // Valid until the answers of this problem are kept, at its end.
    const RocketStart* start = warm ? nearestRocketStart(key, pc, input.mixtureRatio, gasCount, speciesCount) : nullptr;
    EquilibriumState chamber;
    bool solved = false;
    if (start) {
        // A copy, since the solve overwrites it. The stored state is only a first guess; the
        // enthalpy and pressure solved for are this problem's own.
        chamber = start->chamber;
        solved = solver.solve(chamber, EquilibriumProblem::EnthalpyPressure, mix.enthalpyOverR, pc, chamberTransport);
    }
    // Covers both no stored start and a stored start that did not converge, so a poor guess cannot
    // by itself fail the problem.
    if (!solved) {
        chamber = solver.freshState(3800.0);
        if (!solver.solve(chamber, EquilibriumProblem::EnthalpyPressure, mix.enthalpyOverR, pc, chamberTransport))
            return fail(QStringLiteral("The chamber equilibrium did not converge (%1).").arg(chamber.message));
    }
    // From here on every return keeps the chamber for later problems, and a whole shifting answer
    // the converged trials of its throat and exit iterations too (in order, the last of each the
    // station's answer); the states move into the store once nothing reads them.
    EquilibriumState throat;
    EquilibriumState exitState;
    std::vector<EquilibriumState> throatTrials;
    std::vector<EquilibriumState> exitTrials;
    auto keepAnswers = [&](bool nozzle) {
        if (warm)
            rememberRocketStart(key, pc, input.mixtureRatio, std::move(chamber),
                                nozzle && !frozen ? std::move(throatTrials) : std::vector<EquilibriumState>{},
                                nozzle && !frozen ? std::move(exitTrials) : std::vector<EquilibriumState>{});
    };
    // The message is complete before this call, so it may quote a state that keepAnswers then
    // moves away.
    auto failNozzle = [&](const QString& message) {
        keepAnswers(false);
        return fail(message);
    };
    const double hc = chamber.enthalpyOverR;
    const double sc = chamber.entropyOverR;
    const double nc = chamber.totalMoles;
    // Frozen gamma is cp / (cp - nR), here with R divided out: cp/R = 0.25 and n = 0.05 give 0.25
    // / 0.20 = 1.25.
    const double gamma0 = frozen ? chamber.cpFrozenOverR / (chamber.cpFrozenOverR - nc) : chamber.gammaS;
    // Lives beside the chamber because the expansion below keeps a pointer to it.
    const std::optional<FrozenFlow> frozenFlow = frozen ? std::optional<FrozenFlow>(std::in_place, solver, chamber) : std::nullopt;
    const Expansion expand{solver, chamber, frozen, hc, sc, frozenFlow ? &*frozenFlow : nullptr};
    auto expansionError = [&](const QString& frozenPrefix, const QString& shiftingText, const EquilibriumState& st,
                              const QString& frozenMessage) {
        return frozen ? frozenPrefix + frozenMessage + QStringLiteral(".") : shiftingText.arg(st.message);
    };

    // In shifting flow each trial at the throat and at the exit starts from the nearest in pressure
    // of the earlier problem's converged trials at that station when it lies nearer than the usual
    // start (the chamber or the throat for the first trial, the trial before for the others); a
    // trial that fails from there is repeated from the usual start.
    auto nearestKept = [&](const std::vector<EquilibriumState>* kept, double p, double usualBar) {
        const EquilibriumState* best = nullptr;
        if (frozen || !kept)
            return best;
        // Distance is measured in ln(p). For a target of 9 bar, a kept state at 10 bar (0.105)
        // beats a usual start at 18 bar (0.693); on a tie the usual start stays.
        double nearest = std::fabs(std::log(p / usualBar));
        for (const EquilibriumState& k : *kept) {
            const double d = std::fabs(std::log(p / k.pressureBar));
            if (d < nearest) {
                best = &k;
                nearest = d;
            }
        }
        return best;
    };
    // The trials from a kept state work in one spare state, whose lists keep their memory from
    // trial to trial.
    EquilibriumState spare;
    auto expandFromNearer = [&](const std::vector<EquilibriumState>* kept, double p, EquilibriumState& state, double& u2,
                                double& a2, QString& message, std::vector<EquilibriumState>& trials) {
        bool expanded = false;
        if (const EquilibriumState* nearest = nearestKept(kept, p, state.pressureBar)) {
            // Working on a copy leaves `state` untouched if this attempt fails, so the fallback
            // below still has its usual start.
            spare = *nearest;
            expanded = expand.at(p, spare, u2, a2, message);
            if (expanded)
                std::swap(state, spare);
        }
        if (!expanded)
            expanded = expand.at(p, state, u2, a2, message);
        if (expanded && warm && !frozen)
            trials.push_back(state);
        return expanded;
    };

    // Throat: NASA CEA's pressure iteration on the sonic condition, then a bracketed search.
    double pt = pc / std::pow((gamma0 + 1.0) / 2.0, gamma0 / (gamma0 - 1.0));
    const std::vector<EquilibriumState>* keptThroat = start ? &start->throat : nullptr;
    // The first trial expands from the chamber; later ones continue from the trial before.
    throat = chamber;
    double u2t = 0.0;
    double a2t = 0.0;
    bool found = false;
    QString frozenMessage;
    for (int trial = 1; trial <= kCeaThroatTrials && !found; ++trial) {
        if (!expandFromNearer(keptThroat, pt, throat, u2t, a2t, frozenMessage, throatTrials))
            return failNozzle(expansionError(QStringLiteral("Throat: "),
                                       QStringLiteral("The throat equilibrium did not converge (%1)."), throat,
                                       frozenMessage));
        if (sonic(u2t, a2t)) {
            found = true;
            break;
        }
        const double gamma = throat.gammaS;
        // Moves the pressure toward Mach 1, where the factor is exactly 1. With gamma 1.2 and a
        // squared Mach number of 1.1 it is 2.32 / 2.2 = 1.055, so supersonic flow raises the
        // pressure.
        double next = pt * (1.0 + gamma * u2t / a2t) / (gamma + 1.0);
        // From the fourth trial the step is damped to break oscillation. From 10 bar, a proposal
        // of 8 becomes 10 - 0.1 = 9.9 and one of 12 becomes 12 - 0.1 = 11.9: falls shrink to a
        // twentieth, rises keep almost all.
        if (trial >= 4)
            next = std::max(pt, next) - std::fabs(next - pt) / 20.0;
        pt = next;
    }
    if (!found) {
        struct End {
            bool exists = false;
            double p = 0.0;
            double mach = 0.0;
            EquilibriumState state;
        };
        // The bracket: `sub` is the subsonic end at the higher pressure, `sup` the supersonic end
        // at the lower.
        End sub, sup;
        // Each trial starts from a copy, so the bracket ends are not disturbed. Requiring
        // positive, finite squares keeps the Mach numbers computed from them defined.
        auto evaluate = [&](double p, const EquilibriumState& start, EquilibriumState& st, double& u2, double& a2) {
            st = start;
            QString ignored;
            return expand.at(p, st, u2, a2, ignored) && u2 > 0.0 && a2 > 0.0 && std::isfinite(u2) && std::isfinite(a2);
        };
        EquilibriumState trialState;
        double u2 = 0.0, a2 = 0.0;
        for (const double f : {0.9, 0.95, 0.98, 0.995}) {
            if (evaluate(f * pc, chamber, trialState, u2, a2) && u2 < a2) {
                sub = {true, f * pc, std::sqrt(u2 / a2), trialState};
                break;
            }
        }
        if (sub.exists) {
            // Starts from the subsonic state and goes down in pressure until the flow is
            // supersonic, skipping pressures that fail to solve.
            for (const double f : {0.6, 0.45, 0.3, 0.15, 0.05}) {
                if (evaluate(f * pc, sub.state, trialState, u2, a2) && u2 > a2) {
                    sup = {true, f * pc, std::sqrt(u2 / a2), trialState};
                    break;
                }
            }
        }
        if (sub.exists && sup.exists) {
            for (int k = 0; k < kBisectionEvaluations; ++k) {
                // The geometric mean halves the bracket in ln(p): between 0.9 and 0.6 of pc it is
                // 0.735 of pc.
                const double p = std::sqrt(sub.p * sup.p);
                if (!evaluate(p, sub.state, trialState, u2, a2))
                    break;
                if (sonic(u2, a2)) {
                    found = true;
                    pt = p;
                    throat = trialState;
                    // Goes behind the trials of the first iteration, because the last entry must
                    // be the throat's answer.
                    if (warm && !frozen)
                        throatTrials.push_back(throat);
                    u2t = u2;
                    a2t = a2;
                    break;
                }
                // Replacing the end on the same side of Mach 1 keeps the sonic condition between
                // the two.
                if (u2 < a2)
                    sub = {true, p, std::sqrt(u2 / a2), trialState};
                else
                    sup = {true, p, std::sqrt(u2 / a2), trialState};
            }
        }
        if (!found) {
            // Ends within a millionth in pressure and still no sonic trial mean that the Mach
            // number jumps across 1. A wider bracket gets the general message instead.
            if (sub.exists && sup.exists && sub.p / sup.p - 1.0 < 1e-6 && sub.mach > 0.0 && sup.mach > 0.0)
                return failNozzle(QStringLiteral("No sonic throat: at %1 of the chamber pressure a condensed phase appears or disappears and the equilibrium speed of sound jumps, the flow going from Mach %2 to Mach %3 with no point at Mach 1 (NASA CEA does not converge on such a throat either).")
                                .arg(sub.p / pc, 0, 'f', 4)
                                .arg(sub.mach, 0, 'f', 3)
                                .arg(sup.mach, 0, 'f', 3));
            return failNozzle(QStringLiteral("The throat condition (flow speed equal to the speed of sound) was not found: neither NASA CEA's iteration nor a bracketed search reached it."));
        }
    }
    const double ut = std::sqrt(u2t);
    // Throat area per unit mass flow, nT / (p u), without the factor R; R and the pressure unit
    // cancel in the area ratio below.
    const double ft = throat.totalMoles * throat.temperatureK / (pt * ut);

    // Exit at the area ratio: Newton on ln(pc/pe).
    const double eps = input.areaRatio;
    const double lnEps = std::log(eps);
    // First guess on the supersonic side. Below 2 the added root is positive, so the exit starts
    // under the throat pressure. At area ratio 10 with gamma 1.2 the other form gives 1.2 + 1.4 *
    // 2.303 = 4.42, a pressure ratio of about 83.
    double lnRatio = eps < 2.0 ? std::log(pc / pt) + std::sqrt(3.294 * lnEps * lnEps + 1.535 * lnEps)
                               : throat.gammaS + 1.4 * lnEps;
    const std::vector<EquilibriumState>* keptExit = start ? &start->exit : nullptr;
    exitState = throat;
    double u2e = 0.0, a2e = 0.0, pe = 0.0, reached = 0.0;
    bool accepted = false;
    for (int trial = 0; trial < kExitTrials && !accepted; ++trial) {
        // Iterating on the logarithm keeps the pressure positive whatever the step.
        pe = pc / std::exp(lnRatio);
        if (!expandFromNearer(keptExit, pe, exitState, u2e, a2e, frozenMessage, exitTrials))
            return failNozzle(expansionError(QStringLiteral("Exit: "), QStringLiteral("The exit equilibrium did not converge (%1)."),
                                       exitState, frozenMessage));
        const double ue = std::sqrt(u2e);
        reached = exitState.totalMoles * exitState.temperatureK / (pe * ue) / ft;
        // The factor is the slope of ln(pc/p) against ln(area ratio) along an isentrope. With
        // gamma 1.2 and Mach 3 it is 1.2 * 9 / 8 = 1.35, so reaching 9.5 instead of 10 gives a
        // step of 1.35 * 0.0513 = 0.069.
        const double step = exitState.gammaS * u2e / (u2e - a2e) * (lnEps - std::log(reached));
        // On acceptance lnRatio is left alone, so pe, exitState and `reached` all belong to the
        // same trial.
        if (std::fabs(reached - eps) / eps <= kExitTolerance || std::fabs(step) < kExitTolerance)
            accepted = true;
        else
            lnRatio += step;
    }
    if (!accepted || !std::isfinite(reached) || !(u2e > 0.0))
        return failNozzle(QStringLiteral("The exit pressure for area ratio %1 did not converge (reached %2).")
                        .arg(QString::number(eps, 'g', 6), QString::number(reached, 'g', 6)));

    const bool transport = input.computeTransport;
    const bool reactions = input.reactingTransport;
    result.chamber = stationFromState(solver, chamber, transport, reactions, 0.0);
    result.throat = stationFromState(solver, throat, transport, reactions, u2t);
    result.exit = stationFromState(solver, exitState, transport, reactions, u2e);
    // The station was built with the equilibrium gamma; frozen flow needs the frozen one, with the
    // sound speed recomputed to match.
    if (frozen) {
        result.chamber.gamma = gamma0;
        result.chamber.soundSpeedMS = std::sqrt(chamber.temperatureK * gamma0 * nc * R);
    }
    result.throat.areaRatio = 1.0;
    // Stores the ratio the iteration reached, which can differ slightly from the one asked for.
    result.exit.areaRatio = reached;

    const std::pair<const RocketStation*, const char*> stations[] = {
        {&result.chamber, "chamber"}, {&result.throat, "throat"}, {&result.exit, "exit"}};
    for (const auto& [station, label] : stations) {
        if (station->transport.valid && !station->transport.note.isEmpty())
            result.warnings << QStringLiteral("TRANSPORT PROPERTIES EXTRAPOLATED — at the %1, %2 K, the viscosity and conductivity fits of %3 do not reach this temperature; the %1's viscosity, conductivity and Prandtl number are extrapolated.")
                                   .arg(QLatin1String(label))
                                   .arg(station->temperatureK, 0, 'f', 1)
                                   .arg(station->transport.note);
    }

    const double ue = std::sqrt(u2e);
    // c* is pc times throat area per unit mass flow, nRT / (pt ut).
    result.cStarMS = (pc / pt) * throat.totalMoles * R * throat.temperatureK / ut;
    result.exitVelocityMS = ue;
    // Exit velocity plus the pressure thrust pe * Ae per unit mass flow, which reduces to nRT /
    // ue. With ue = 3000 m/s and nRT = 831,400 J/kg that adds 277 m/s.
    result.ispVacuumMS = ue + exitState.totalMoles * R * exitState.temperatureK / ue;
    result.thrustCoefficientVacuum = result.ispVacuumMS / result.cStarMS;
    // No pressure term, as for an ambient pressure equal to the exit pressure.
    result.thrustCoefficientOptimum = ue / result.cStarMS;
    result.pressureRatio = pc / pe;
    result.ok = true;
    // Must stay after the stations are built, since it moves the chamber and the trial lists away
    // and ends the validity of `start`.
    keepAnswers(true);
    return result;
}

} // namespace thlm::chem
