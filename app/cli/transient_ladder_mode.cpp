// --flowfield-transient-ladder: one liquid engine, then for each rung of target cell counts a nozzle
// mesh marched in physical time, with the verdict of each march and the largest stable rung.
#include "app/cli/transient_ladder_mode.h"

#include "app/modekit/flowfield_study_support.h"
#include "app/modekit/ladder_options.h"
#include "app/modekit/ladder_report.h"
#include "project/memory_outcome.h"

#include "flowfield/euler/euler_solver.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/metal/metal_resident_ops.h"
#include "flowfield/mesh/flowfield_numbers.h"
#include "flowfield/transient/transient_march.h"
#include "flowfield/turbulence/viscous_transport.h"

#include <QJsonArray>
#include <QJsonObject>

#include <chrono>
#include <cmath>
#include <vector>

namespace thlm {
namespace {

// Heads the printed output, labels argument errors and names the harness in the report.
const QString kTag = QStringLiteral("flowfield-transient-ladder");

// The options followed by a value. --warm-start is absent because parseOptions looks it up as a
// bare switch; --project is listed although the callback there stores nothing for it.
const QStringList& valueOptions()
{
    static const QStringList options = {
        QStringLiteral("--cells"),      QStringLiteral("--turb"),         QStringLiteral("--backend"),
        QStringLiteral("--mode"),       QStringLiteral("--cfl"),          QStringLiteral("--dt"),
        QStringLiteral("--steps"),      QStringLiteral("--final-time"),   QStringLiteral("--steady-tol"),
        QStringLiteral("--steady-iters"), QStringLiteral("--steady-backend"), QStringLiteral("--frame-interval"),
        QStringLiteral("--project"),    QStringLiteral("--aspect"),       QStringLiteral("--json"),
    };
    return options;
}

// The options as parsed, with defaults that stand when an option is not given. The words for
// turbulence and backend are kept for messages and the report, while model, viscous and backend
// hold what parseOptions resolves them to.
struct TransientLadderOptions {
    std::vector<std::int64_t> cells{50000, 155000, 250000};
    QString turb = QStringLiteral("inviscid");
    QString backendWord = QStringLiteral("cpu");
    QString mode = QStringLiteral("cfl");
    double cfl = 0.5;
    // Zero means not given, which parseOptions refuses in fixed mode.
    double dt = 0.0;
    std::int64_t steps = 2000;
    // Zero means not given: the march is then bounded by steps. A positive value takes precedence
    // over steps.
    double finalTime = 0.0;
    double frameInterval = 0.0;
    bool warmStart = false;
    double steadyTol = 1e-4;
    int steadyIters = 200000;
    // Left empty, the steady solve runs on the same backend as the march.
    QString steadyBackendWord;
    // The wanted ratio of axial to radial cell counts, from which each rung's mesh dimensions are
    // derived.
    double aspect = 2.5;
    QString jsonPath;
    FlowfieldTurbulenceModel model = FlowfieldTurbulenceModel::None;
    // Kept apart from model because a laminar run is viscous without having a turbulence model.
    bool viscous = false;
    EulerExecutionBackend backend = EulerExecutionBackend::SerialCpu;
};

// Fills o and returns an empty string, or returns the message for the first problem found. Single
// values are checked in the callback; checks that need several options, or that turn words into
// enums, come after it, so the order of options on the command line does not matter to them.
QString parseOptions(const QStringList& args, TransientLadderOptions& o)
{
    bool cellsGiven = false;
    o.warmStart = args.contains(QStringLiteral("--warm-start"));
    const QString error = readLadderValueOptions(args, valueOptions(), [&](const QString& a, const QString& raw) -> QString {
        const QString word = raw.trimmed().toLower();
        // The lower-cased, trimmed word is for keywords. Messages and paths use raw, so that the
        // user sees what was typed and a path keeps its case.
        double v = 0.0;
        // Tried for every option, words included; a failure matters just in the branches that test
        // number.
        const bool number = parseFiniteNumber(raw, v);
        if (a == QLatin1String("--cells")) {
            cellsGiven = true;
            return parseLadderCellCounts(raw, o.cells);
        } else if (a == QLatin1String("--turb")) {
            o.turb = word;
        } else if (a == QLatin1String("--backend")) {
            o.backendWord = word;
        } else if (a == QLatin1String("--mode")) {
            if (word != QLatin1String("cfl") && word != QLatin1String("fixed"))
                return QStringLiteral("invalid --mode '%1' (expected: cfl | fixed)").arg(raw);
            o.mode = word;
        } else if (a == QLatin1String("--cfl")) {
            // Zero is refused and 1 is accepted. Writing the range as a negated test also turns
            // away a value that compares false with everything.
            if (!number || !(v > 0.0 && v <= 1.0))
                return QStringLiteral("invalid --cfl '%1' (need 0..1)").arg(raw);
            o.cfl = v;
        } else if (a == QLatin1String("--dt")) {
            if (!number || !(v > 0.0))
                return QStringLiteral("invalid --dt '%1' (need a finite value > 0 s)").arg(raw);
            o.dt = v;
        } else if (a == QLatin1String("--steps")) {
            // Comparing with the floor refuses fractions such as 2.5, and the upper bound is
            // checked before the cast, so the conversion to an integer is exact.
            if (!number || v < 1.0 || v > 1e8 || v != std::floor(v))
                return QStringLiteral("invalid --steps '%1' (need 1..1e8)").arg(raw);
            o.steps = static_cast<std::int64_t>(v);
        } else if (a == QLatin1String("--final-time")) {
            if (!number || !(v > 0.0))
                return QStringLiteral("invalid --final-time '%1' (need a finite value > 0 s)").arg(raw);
            o.finalTime = v;
        } else if (a == QLatin1String("--steady-tol")) {
            if (!number || !(v > 0.0 && v < 1.0))
                return QStringLiteral("invalid --steady-tol '%1' (need 0..1)").arg(raw);
            o.steadyTol = v;
        } else if (a == QLatin1String("--steady-iters")) {
            if (!number || v < 1.0 || v > 2000000.0 || v != std::floor(v))
                return QStringLiteral("invalid --steady-iters '%1' (need 1..2000000)").arg(raw);
            o.steadyIters = static_cast<int>(v);
        } else if (a == QLatin1String("--steady-backend")) {
            // The word is resolved here just to reject a bad one early; the result is dropped and
            // the word is resolved again when a rung sets up its steady solve.
            EulerExecutionBackend ignored{};
            if (!ladderBackendOfWord(word, ignored))
                return QStringLiteral("invalid --steady-backend '%1' (expected: cpu | metal | auto)").arg(raw);
            o.steadyBackendWord = word;
        } else if (a == QLatin1String("--frame-interval")) {
            if (!number || !(v > 0.0))
                return QStringLiteral("invalid --frame-interval '%1' (need a finite value > 0 s)").arg(raw);
            o.frameInterval = v;
        } else if (a == QLatin1String("--aspect")) {
            if (!number || v < 0.25 || v > 20.0)
                return QStringLiteral("invalid --aspect '%1' (need 0.25..20)").arg(raw);
            o.aspect = v;
        } else if (a == QLatin1String("--json")) {
            o.jsonPath = raw;
        }
        // --project is read later, as given.
        return {};
    });
    if (!error.isEmpty())
        return error;
    // The default list is not empty, so an empty one here came from the given text. Without this
    // check the ladder would run no rungs at all.
    if (cellsGiven && o.cells.empty())
        return QStringLiteral("--cells was given but parsed no valid cell counts");
    // These three words leave viscous at false. Laminar keeps the same model value but switches
    // viscous on, so model alone does not tell the two apart.
    if (o.turb == QLatin1String("inviscid") || o.turb == QLatin1String("none") || o.turb == QLatin1String("euler")) {
        o.model = FlowfieldTurbulenceModel::None;
    } else if (o.turb == QLatin1String("laminar")) {
        o.viscous = true;
    } else if (o.turb == QLatin1String("sa") || o.turb == QLatin1String("spalart") || o.turb == QLatin1String("sa-noft2")) {
        o.model = FlowfieldTurbulenceModel::SpalartAllmaras;
        o.viscous = true;
    } else if (o.turb == QLatin1String("sst") || o.turb == QLatin1String("komega") || o.turb == QLatin1String("k-omega")) {
        o.model = FlowfieldTurbulenceModel::KOmegaSst;
        o.viscous = true;
    } else {
        return QStringLiteral("unknown --turb '%1' (expected: inviscid | laminar | sa | sst)").arg(o.turb);
    }
    if (!ladderBackendOfWord(o.backendWord, o.backend))
        return QStringLiteral("unknown --backend '%1' (expected: cpu | metal | auto)").arg(o.backendWord);
    // Tested after the whole list is read, so --dt may follow --mode fixed.
    if (o.mode == QLatin1String("fixed") && !(o.dt > 0.0))
        return QStringLiteral("--mode fixed requires --dt <seconds>");
    return {};
}

}  // namespace

// Maps the ladder's time options to march settings. The step mode chooses between a fixed dt and a
// target CFL; independently of that, the stop rule is either a final time or a step count, and the
// frame limits follow from the stop rule.
TransientSolveSettings transientLadderSettings(const QString& mode, double cfl, double dt, std::int64_t steps,
                                               double finalTime, double frameInterval)
{
    TransientSolveSettings t;
    if (mode == QLatin1String("fixed")) {
        t.timeStepMode = TransientTimeStepMode::FixedDt;
        t.fixedDtS = dt;
    } else {
        t.timeStepMode = TransientTimeStepMode::CflLimited;
        t.targetCfl = cfl;
    }
    // A final time overrides the step count: maxPhysicalSteps is set to 0 and steps is not read in
    // this branch.
    if (finalTime > 0.0) {
        t.finalTimeS = finalTime;
        t.maxPhysicalSteps = 0;
        t.saveEveryN = 1000000;
        if (frameInterval > 0.0) {
            // A final time of 0.01 s with frames 0.004 s apart gives 2.5, rounded up to 3, plus 2,
            // so 5 frames. The cap of 1998 holds the total at 2000 and is applied while the value
            // is still a double, so a tiny interval cannot overflow the int.
            t.maxSavedFrames = static_cast<int>(std::min(std::ceil(finalTime / frameInterval), 1998.0)) + 2;
            t.frameIntervalS = frameInterval;
        } else {
            t.maxSavedFrames = 6;
        }
    } else {
        // Clamped to the largest 32-bit int before narrowing. parseOptions already stops at 1e8,
        // but other callers of this function need not.
        t.maxPhysicalSteps = static_cast<int>(std::min<std::int64_t>(steps, 2147483647));
        // Saves about every quarter of the run: 2000 steps give 500. Fewer than 4 steps would
        // divide to 0, so the interval is held at 1 or more.
        t.saveEveryN = static_cast<int>(std::max<std::int64_t>(1, steps / 4));
        t.maxSavedFrames = 6;
        if (frameInterval > 0.0)
            t.frameIntervalS = frameInterval;
    }
    return t;
}

// Runs the rungs one after another and returns 2 if the options or the project cannot be read,
// before anything is solved. A rung with an invalid mesh, a blocked start or a diverged march is
// recorded and the ladder goes on to the next one. The exit code otherwise comes from
// finishLadderReport.
int runTransientLadderMode(const CliContext& context)
{
    const QStringList& args = context.arguments;
    TransientLadderOptions o;
    const QString error = parseOptions(args, o);
    if (!error.isEmpty()) {
        printArgumentError(kTag, error);
        return 2;
    }
    // Used for the heading and the report; the backend asked of the solver comes from the options.
    const FlowfieldMetalBackendInfo device = flowfieldMetalBackendInfo();
    const bool fixed = o.mode == QLatin1String("fixed");
    printText(QStringLiteral("[%1]  (Stage D high-mesh transient validation ladder)\n").arg(kTag));
    printText(QStringLiteral("  turbulence: %1, backend requested: %2, dt mode: %3, stop: %4, start: %5\n  Metal device: %6\n")
                  .arg(o.turb, eulerExecutionBackendName(o.backend),
                       fixed ? QStringLiteral("FixedUserDt (%1 s)").arg(QString::number(o.dt, 'e', 2))
                             : QStringLiteral("CflLimited (target CFL %1)").arg(shortestText(o.cfl)),
                       o.finalTime > 0.0 ? QStringLiteral("final time %1 s").arg(QString::number(o.finalTime, 'e', 2))
                                         : QStringLiteral("%1 steps").arg(o.steps),
                       o.warmStart ? QStringLiteral("WARM (steady tol %1 first)").arg(QString::number(o.steadyTol, 'e', 1))
                                   : QStringLiteral("COLD (ambient at rest)"),
                       device.available ? device.deviceName : QStringLiteral("none (CPU only)")));

    ProjectData project;
    if (!loadFlowfieldStudyProject(args, kTag, project))
        return 2;
    // Solved once, ahead of the loop, so that the rungs share one engine result, profile and
    // reference and differ in their meshes and in what follows from them.
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(project);
    // False for laminar as well as inviscid runs, unlike o.viscous.
    const bool turbulent = o.model != FlowfieldTurbulenceModel::None;
    double largestStable = 0.0;
    int runs = 0;
    QJsonArray rungs;
    for (const std::int64_t target : o.cells) {
        // Solves radial * (aspect * radial) = target. For 50000 cells at aspect 2.5 the root of
        // 20000 is 141.4, so 141 radial cells. The floor of 8 keeps small targets from giving a
        // degenerate mesh: 100 cells would give 6.
        const int radial = std::max(8, static_cast<int>(std::lround(std::sqrt(static_cast<double>(target) / o.aspect))));
        // Divides by the rounded radial count, not the ideal one, so the product stays near the
        // target: 50000 / 141 rounds to 355, and 355 * 141 = 50055.
        const int axial = std::max(8, static_cast<int>(std::lround(static_cast<double>(target) / radial)));
        QJsonObject rung;
        rung.insert(QLatin1String("target_cells"), static_cast<double>(target));
        rung.insert(QLatin1String("axial"), axial);
        rung.insert(QLatin1String("radial"), radial);
        FlowfieldMeshSettings meshSettings;
        meshSettings.axialCells = axial;
        meshSettings.radialCells = radial;
        const FlowfieldMesh mesh = generateAxisymmetricMesh(project, study.result, study.profile, meshSettings);
        // Such a rung still gets a JSON entry but is not added to runs, so the rungs array can be
        // longer than the run count.
        if (!mesh.valid) {
            printText(QStringLiteral("  target %1: MESH INVALID — %2\n").arg(target).arg(mesh.statusText));
            rung.insert(QLatin1String("status"), QStringLiteral("mesh_invalid"));
            rung.insert(QLatin1String("mesh_status"), mesh.statusText);
            rungs.append(rung);
            continue;
        }
        // Built afresh for each rung. A warm start stores cell states in s below, and those belong
        // to this mesh; carried to the next rung they would not match its cells.
        EulerSolverSettings s = eulerSettingsFromQuasi1D(study.reference);
        s.ambientPressurePa = project.ambientPressurePa;
        s.ambientTemperatureK = 288.15;
        s.backend = o.backend;
        if (o.viscous) {
            s.viscous = true;
            s.transport = buildViscousTransportModel(study.result, 0.66);
            s.turbulenceModel = o.model;
        }
        TransientSolveSettings t = transientLadderSettings(o.mode, o.cfl, o.dt, o.steps, o.finalTime, o.frameInterval);

        bool seedUsed = false;
        // Declared outside the warm-start block because the printed start text and the JSON fields
        // read it after the march.
        EulerSolverResult seed;
        double seedSeconds = 0.0;
        if (o.warmStart) {
            // A copy, so the steady solve shares the gas, ambient and viscous settings while its
            // iteration controls do not reach the transient march.
            EulerSolverSettings steady = s;
            steady.maxIterations = o.steadyIters;
            steady.convergenceMetric = EulerConvergenceMetric::StateScaledUpdate;
            steady.tolerance = o.steadyTol;
            // The steady solve has its own CFL values; --cfl applies to the transient march alone.
            steady.cfl = 0.5;
            steady.startCfl = 0.1;
            steady.cflRampIterations = 200;
            steady.stagnationPolicy = EulerStagnationPolicy::StopEarly;
            steady.meshAwareStagnationFloor = true;
            steady.ransFullConvergence = turbulent;
            // The return value can be ignored: parseOptions has already refused words that do not
            // resolve.
            if (!o.steadyBackendWord.isEmpty())
                ladderBackendOfWord(o.steadyBackendWord, steady.backend);
            const auto s0 = std::chrono::steady_clock::now();
            seed = solveEuler(mesh, study.reference, steady);
            seedSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - s0).count();
            // The states are used one per cell, so their count must equal the mesh's. Convergence
            // is not required: a valid seed that stopped early is still used, and the start text
            // says so. Otherwise s and t stay as they were and the march starts cold.
            if (seed.valid && seed.cellStates.size() == mesh.cells.size()) {
                s.initialState = seed.cellStates;
                t.initialConditionMode = TransientInitialConditionMode::WarmStartPreviousSteady;
                seedUsed = true;
            } else {
                printText(QStringLiteral("  target %1: WARM-START steady seed INVALID (%2) — falling back to cold start, "
                                         "disclosed\n")
                              .arg(target)
                              .arg(seed.resultState));
            }
        }
        // Started after the seed, so the rung's wall time covers the march and the seed's time is
        // reported separately.
        const auto t0 = std::chrono::steady_clock::now();
        const TransientSolveResult r =
            solveEulerTransientResident(mesh, study.reference, s, t, {}, {}, flowfieldMetalResidentOps());
        // A rung whose march ran out of memory neither diverged nor stayed stable.
        endWhereMemoryRanOut(r);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Counts marches whatever their outcome, blocked and failed ones included.
        ++runs;
        const int cells = static_cast<int>(mesh.cells.size());
        QString classification;
        QString status;
        // Tested before diverged: a march that was refused at launch has not necessarily diverged,
        // and would otherwise be listed as stable.
        if (r.blockedBeforeLaunch) {
            status = QStringLiteral("blocked");
            classification = QStringLiteral("BLOCKED: ") + r.failureReason;
        } else if (!r.diverged) {
            status = QStringLiteral("stable");
            classification = QStringLiteral("STABLE: %1 steps to t=%2 s")
                                 .arg(r.physicalStepsCompleted)
                                 .arg(QString::number(r.finalPhysicalTimeS, 'e', 3));
            // Sub-stepping does not change the status; it is added to the text so that a march
            // that needed retries can be told from one that did not.
            if (r.stepRetriesTotal >= 1)
                classification += QStringLiteral(" (positivity sub-stepping: %1 retries on %2 steps, worst %3)")
                                      .arg(r.stepRetriesTotal)
                                      .arg(r.stepsWithRetry)
                                      .arg(r.worstStepRetries);
            // The status needs no divergence, but the largest rung also needs a valid result. It
            // compares the mesh's real cell count, not the target, and the maximum makes the order
            // of the rungs irrelevant.
            if (r.valid)
                largestStable = std::max(largestStable, static_cast<double>(cells));
        } else {
            status = QStringLiteral("failed");
            classification = QStringLiteral("FAILED at step %1 (t=%2 s)")
                                 .arg(r.firstBadStep)
                                 .arg(QString::number(r.finalPhysicalTimeS, 'e', 3));
            // A negative index means no cell was identified, so the position, region and mechanism
            // are left out.
            if (r.firstBadCell >= 0)
                classification += QStringLiteral(" — first bad cell %1 at (x=%2, r=%3) m, %4, mechanism: %5")
                                      .arg(r.firstBadCell)
                                      .arg(QString::number(r.firstBadCellXM, 'e', 3),
                                           QString::number(r.firstBadCellRM, 'e', 3), r.firstBadCellRegion,
                                           r.firstBadCellMechanism);
            if (!r.failureReason.isEmpty())
                classification += QStringLiteral(" | ") + r.failureReason;
        }
        // The label comes from the march itself; the steady solve's outcome is appended just when
        // its states were handed over.
        QString start = r.initialConditionLabel;
        if (seedUsed)
            start += QStringLiteral(" [steady seed: %1 (\"%2\") in %3 iters, %4 s%5]")
                         .arg(seed.converged ? QStringLiteral("CONVERGED") : QStringLiteral("NOT converged — disclosed"),
                              seed.resultState)
                         .arg(seed.residualHistory.iterations)
                         .arg(fixedText(seedSeconds, 1),
                              turbulent ? QStringLiteral("; the warm start transports the MEAN FLOW only — transient "
                                                         "turbulence variables are re-seeded")
                                        : QString());
        // The free text in start goes in with the last arg call, which fills its places in one
        // pass. In an earlier call, a percent sign and digit inside that text could be taken for a
        // placeholder by the next one.
        QString text = QStringLiteral("  target %1  %2x%3  cells=%4  %5%6  t=%7s\n      start: %8\n      dt=[%9, ")
                           .arg(target)
                           .arg(axial)
                           .arg(radial)
                           .arg(cells)
                           .arg(eulerExecutionBackendName(r.backendUsed),
                                r.gpuResidentMarchUsed ? QStringLiteral("/gpu-march") : QStringLiteral("/cpu-march"),
                                fixedText(seconds, 2), start, QString::number(r.minDtUsedS, 'e', 2));
        // Built as a second string with numbering from %1 again; classification is likewise
        // inserted last.
        text += QStringLiteral("%1] s  maxCFL=%2  frames=%3\n      %4\n")
                    .arg(QString::number(r.maxDtUsedS, 'e', 2), fixedText(r.maxCflObserved, 3))
                    .arg(r.savedFrameCount)
                    .arg(classification);
        if (!r.gpuLastFailure.isEmpty())
            text += QStringLiteral("      gpu-fallback: ") + r.gpuLastFailure + QLatin1Char('\n');
        for (const QString& w : r.warnings)
            text += QStringLiteral("      WARN: ") + w + QLatin1Char('\n');
        printText(text);

        rung.insert(QLatin1String("cells"), cells);
        rung.insert(QLatin1String("status"), status);
        rung.insert(QLatin1String("classification"), classification);
        rung.insert(QLatin1String("backend_used"), eulerExecutionBackendName(r.backendUsed));
        rung.insert(QLatin1String("gpu_resident_march_used"), r.gpuResidentMarchUsed);
        rung.insert(QLatin1String("gpu_fallback_reason"), r.gpuLastFailure);
        rung.insert(QLatin1String("wall_time_s"), seconds);
        // JSON numbers are doubles, so the wide integer counts are converted explicitly.
        rung.insert(QLatin1String("steps_completed"), static_cast<double>(r.physicalStepsCompleted));
        rung.insert(QLatin1String("final_time_s"), r.finalPhysicalTimeS);
        rung.insert(QLatin1String("min_dt_s"), r.minDtUsedS);
        rung.insert(QLatin1String("max_dt_s"), r.maxDtUsedS);
        rung.insert(QLatin1String("max_cfl_observed"), r.maxCflObserved);
        rung.insert(QLatin1String("step_retries_total"), static_cast<double>(r.stepRetriesTotal));
        rung.insert(QLatin1String("steps_with_retry"), static_cast<double>(r.stepsWithRetry));
        rung.insert(QLatin1String("rollback_controller_active"), r.rollbackControllerActive);
        rung.insert(QLatin1String("diverged"), r.diverged);
        rung.insert(QLatin1String("failure_reason"), r.failureReason);
        rung.insert(QLatin1String("first_bad_step"), static_cast<double>(r.firstBadStep));
        rung.insert(QLatin1String("first_bad_cell"), static_cast<double>(r.firstBadCell));
        rung.insert(QLatin1String("first_bad_cell_region"), r.firstBadCellRegion);
        rung.insert(QLatin1String("first_bad_cell_mechanism"), r.firstBadCellMechanism);
        rung.insert(QLatin1String("saved_frames"), r.savedFrameCount);
        rung.insert(QLatin1String("warm_start_used"), r.warmStartUsed);
        rung.insert(QLatin1String("initial_condition"), r.initialConditionKey);
        // Written whenever a warm start was asked for, even if the seed was rejected and the march
        // began cold, so these fields alone do not show that the seed was used.
        if (o.warmStart) {
            rung.insert(QLatin1String("steady_seed_converged"), seed.converged);
            rung.insert(QLatin1String("steady_seed_iterations"), seed.residualHistory.iterations);
            rung.insert(QLatin1String("steady_seed_state"), seed.resultState);
            rung.insert(QLatin1String("steady_seed_wall_s"), seedSeconds);
            rung.insert(QLatin1String("steady_seed_turbulence_reseeded"), turbulent);
        }
        // The key exists on blocked rungs alone; the same text is also under failure_reason.
        if (r.blockedBeforeLaunch)
            rung.insert(QLatin1String("blocked_reason"), r.failureReason);
        rungs.append(rung);
    }
    // Shows 0 when no rung was both free of divergence and valid.
    printText(QStringLiteral("  ----\n  largest STABLE transient rung: %1 cells\n").arg(static_cast<qint64>(largestStable)));
    LadderReport report;
    report.jsonPath = o.jsonPath;
    report.harness = kTag;
    report.turbulence = o.turb;
    // The requested backend. What a march really ran on is in its rung's backend_used, which may
    // differ.
    report.backend = o.backend;
    report.metalDevice = device.available ? device.deviceName : QStringLiteral("none");
    // The CFL target and the fixed dt are both written in either mode, so a reader needs dt_mode
    // to know which one governed the march.
    report.fields.insert(QLatin1String("dt_mode"), o.mode);
    report.fields.insert(QLatin1String("target_cfl"), o.cfl);
    report.fields.insert(QLatin1String("fixed_dt_s"), o.dt);
    report.fields.insert(QLatin1String("warm_start"), o.warmStart);
    report.fields.insert(QLatin1String("largest_stable_cells"), largestStable);
    report.rungs = rungs;
    // Marches started, without the rungs dropped for an invalid mesh.
    report.runs = runs;
    return finishLadderReport(report);
}

}  // namespace thlm
