/*
 * Marches one nozzle flow forward in physical time on a series of meshes and prints a text block
 * with a verdict for each run. The command line is scanned into options first, and its warnings
 * reach standard error before the header goes to standard output. A default project is then
 * solved, and its reference flow and result are shared by the cases through a context that holds
 * references. A case turns them into solver settings, may seed its start from a steady solve, runs
 * the transient march and passes the result to the verdict, which looks for blocked, then failed,
 * then stable outcomes.
 */
#include "app/cli/transient_throat_study_mode.h"

#include "app/modekit/flowfield_cli_support.h"
#include "app/modekit/flowfield_study_support.h"
#include "project/memory_outcome.h"

#include "engine/engine_profile.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/metal/metal_resident_ops.h"
#include "flowfield/transient/transient_initial_state.h"
#include "flowfield/transient/transient_march.h"
#include "flowfield/turbulence/viscous_transport.h"

#include <QLocale>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

namespace thlm {
namespace {

QString num(double value)
{
    return defaultNumber(value);
}

// The text must already end in its own newline, since none is added. It is written as raw bytes,
// so a percent sign in a word the user typed is not read as a format.
void printWarning(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

// Expects the lower-case word left by the option check; "serial" and "cpu" both end at the last
// return.
EulerExecutionBackend requestedBackend(const QString& word)
{
    if (word == QLatin1String("metal"))
        return EulerExecutionBackend::MetalGpu;
    if (word == QLatin1String("auto"))
        return EulerExecutionBackend::Auto;
    return EulerExecutionBackend::SerialCpu;
}

// A blocked run never marched, so its backendUsed names nothing that ran and is not printed.
QString usedBackendName(const TransientSolveResult& r)
{
    return r.blockedBeforeLaunch ? QStringLiteral("None (solve not started)") : eulerExecutionBackendName(r.backendUsed);
}

// The clamp counts of an SST run are lost when the resident GPU march did not return them.
bool clampReadbackLost(const TransientSolveResult& r, bool sst)
{
    return sst && !r.sstClampCountsComplete;
}

}  // namespace

// Scans in one pass and checks afterwards, so a repeated option is judged by its last value. An
// option that stands last without its value leaves the field as it was.
ThroatStudyOptions readThroatStudyOptions(const QStringList& args)
{
    ThroatStudyOptions o;
    // The C locale keeps the decimal sign a point whatever the user's system language is.
    const QLocale c = QLocale::c();
    for (qsizetype k = 0; k < args.size(); ++k) {
        const QString& a = args[k];
        const bool hasValue = k + 1 < args.size();
        const QString value = hasValue ? args[k + 1] : QString();
        if (a == QLatin1String("--cfl")) {
            if (hasValue) {
                bool ok = false;
                const double v = c.toDouble(value, &ok);
                // Text that is no number becomes 0, which the check after the loop rejects: "--cfl
                // abc" gives 0.0, then a warning and 0.6.
                o.cfl = ok ? v : 0.0;
            }
        } else if (a == QLatin1String("--steps")) {
            if (hasValue) {
                bool ok = false;
                const qlonglong v = value.toLongLong(&ok, 10);
                // Only whole decimal numbers parse, so "--steps 1e3" gives 0 here and ends as 300
                // with a warning.
                o.steps = ok ? v : 0;
            }
        } else if (a == QLatin1String("--extreme")) {
            o.extreme = true;
        } else if (a == QLatin1String("--turb")) {
            if (hasValue)
                o.turb = value.toLower();
        } else if (a == QLatin1String("--mode")) {
            if (hasValue)
                o.mode = value.toLower();
        } else if (a == QLatin1String("--warm-start")) {
            o.warmStart = true;
        } else if (a == QLatin1String("--backend")) {
            if (hasValue)
                o.backend = value.toLower();
        } else if (a == QLatin1String("--final-time")) {
            if (hasValue) {
                bool ok = false;
                const double v = c.toDouble(value, &ok);
                // Unlike the CFL and step count, a bad time is refused on the spot: an earlier
                // good value stays, and this warning comes before those of the checks below.
                if (ok && std::isfinite(v) && v > 0.0)
                    o.finalTimeS = v;
                else
                    o.warnings << QStringLiteral(
                        "[warn] --final-time needs a finite value > 0 s; ignoring it (using the step-count stop)\n");
            }
        }
        // The value itself is compared with the option names as the scan goes on.
    }
    // The finite test is needed because infinity would pass a plain > 0 comparison.
    if (!(std::isfinite(o.cfl) && o.cfl > 0.0)) {
        o.warnings << QStringLiteral("[warn] --cfl must be a finite value > 0; using 0.6\n");
        o.cfl = 0.6;
    }
    if (o.steps < 1) {
        o.warnings << QStringLiteral("[warn] --steps must be >= 1; using 300\n");
        o.steps = 300;
    }
    // The word is only warned about, not replaced: fixedDt() is true for "fixed" alone, so
    // anything else already means cfl.
    if (o.mode != QLatin1String("cfl") && o.mode != QLatin1String("fixed"))
        o.warnings << QStringLiteral("[warn] --mode '") + o.mode + QStringLiteral("' unknown; using cfl\n");
    // An unknown word runs both models because runEuler() excludes only "sst" and runSst() only
    // "none". The header still shows the word as typed.
    if (o.turb != QLatin1String("both") && o.turb != QLatin1String("sst") && o.turb != QLatin1String("none"))
        o.warnings << QStringLiteral("[warn] --turb '") + o.turb + QStringLiteral("' unknown; running both\n");
    // Here the word is replaced, so later code sees one of the four valid ones.
    if (o.backend != QLatin1String("serial") && o.backend != QLatin1String("cpu") && o.backend != QLatin1String("metal")
        && o.backend != QLatin1String("auto")) {
        o.warnings << QStringLiteral("[warn] --backend '") + o.backend
                          + QStringLiteral("' unknown; using serial (CPU). Valid: serial|cpu|metal|auto.\n");
        o.backend = QStringLiteral("serial");
    }
    return o;
}

// A positive final time takes the place of the step count in the stop text, the same test that
// sets the stop in runThroatStudyCase.
QString throatStudyHeader(const ThroatStudyOptions& o)
{
    QString text = QStringLiteral("[flowfield-transient-throat-study] STAGE-0 transient throat reproduction\n"
                                  "  cold start (stepped chamber inlet -> quiescent ambient)\n  dt mode = ");
    text += o.fixedDt() ? QStringLiteral("FixedUserDt (suggested dt from the t=0 field, held constant)")
                        : QStringLiteral("CflLimited (dt recomputed each step)");
    text += QStringLiteral("\n  target CFL = ") + num(o.cfl);
    if (o.finalTimeS > 0.0)
        text += QStringLiteral(", stop = final time ") + num(o.finalTimeS) + QStringLiteral(" s (step cap lifted)");
    else
        text += QStringLiteral(", max steps = ") + QString::number(o.steps);
    text += QStringLiteral(", turb = ") + o.turb + QStringLiteral("\n\n");
    return text;
}

// Tests run from worst to best and the first match returns, so the safeguard notes are gathered
// only for a march that was neither blocked nor diverged.
QString throatStudyVerdict(const TransientSolveResult& r, bool sst)
{
    if (r.blockedBeforeLaunch)
        return QStringLiteral("BLOCKED before launch: ") + r.failureReason;
    // A divergence without a located cell has no region to name and falls to the plain failure
    // reason below.
    if (r.diverged && r.firstBadCell >= 0) {
        const QString& m = r.firstBadCellMechanism;
        // The mechanism text is tested before the CFL number, so a cell that failed on omega is
        // called turbulence stiffness even when the largest CFL was above 1.
        QString kind;
        if (m.contains(QLatin1String("omega")) || m.contains(QLatin1Char('k')) || m.contains(QLatin1String("nu_tilde")))
            kind = QStringLiteral("FAILED turbulence-source stiffness, ");
        else if (r.maxCflObserved > 1.0)
            kind = QStringLiteral("FAILED CFL/positivity, ");
        else
            kind = QStringLiteral("FAILED positivity, ");
        return kind + r.firstBadCellRegion;
    }
    if (r.diverged)
        return QStringLiteral("DIVERGED: ") + r.failureReason;

    // When the counts are lost, a total of 0 proves nothing, so the notes below also look at
    // extreme field values for signs of clamping.
    const bool lost = clampReadbackLost(r, sst);
    QStringList notes;
    if (r.stepRetriesTotal > 0)
        notes << QStringLiteral("positivity sub-stepping (%1 steps)").arg(r.stepsWithRetry);
    // The total is of clamp events in both fields: 3 for k and 4 for omega print as 7.
    const std::int64_t clamps = r.kClampedTotal + r.omegaClampedTotal;
    if (sst && clamps > 0) {
        if (!lost) {
            QString note = QStringLiteral("k/omega clamps (") + QString::number(clamps);
            if (!r.sstClampCountsSource.isEmpty())
                note += QStringLiteral("; ") + r.sstClampCountsSource;
            notes << note + QLatin1Char(')');
        } else {
            // The known count is only a lower bound here, hence the ">=" in the text.
            notes << QStringLiteral("k/omega clamps (>= %1 CPU-step; resident Metal GPU clamp readback failed)").arg(clamps);
        }
    } else if (lost && r.maxOmega >= 9.99e9) {
        // Reached only with no counted clamps. The threshold sits 0.1 % under the 1e10 ceiling, so
        // a value that stops just short of it still counts as railed.
        notes << QStringLiteral(
            "on-device omega-ceiling clamp (resident Metal; k/omega clamp readback failed, omega at its 1e10 ceiling)");
    }
    // Independent of the clamp notes above, so it can be added to either of them.
    if (lost && r.sstMaxMuTRatio >= 99900.0)
        notes << QStringLiteral("mu_t/mu eddy-viscosity limiter at its cap (resident Metal)");
    // With no notes, a lost readback must not read as "no safeguard activity", so it gets its own
    // UNKNOWN wording.
    if (notes.isEmpty())
        return lost ? QStringLiteral("Stable transient -- resident Metal: k/omega clamp activity UNKNOWN (GPU clamp "
                                     "readback failed; floor-type clamps would not rail omega/mu_t)")
                    : QStringLiteral("Stable transient (no safeguard activity)");
    return QStringLiteral("STABLE WITH ACTIVE SAFEGUARDS -- ") + notes.join(QStringLiteral("; "));
}

// Prints its whole block in one call at the end, after the march, so nothing appears while a long
// case runs.
void runThroatStudyCase(const ThroatStudyContext& context, const QString& caseName, const FlowfieldMesh& mesh, bool sst)
{
    if (!mesh.valid || mesh.cells.empty()) {
        printText(QStringLiteral("  [") + caseName + QStringLiteral(", ") + (sst ? QStringLiteral("SST") : QStringLiteral("Euler"))
                  + QStringLiteral("] mesh invalid -- skipped\n\n"));
        return;
    }
    // Only positive areas count, so a degenerate cell cannot turn the reported minimum into 0.
    // This value is for the printout and does not steer the time step.
    double minArea = std::numeric_limits<double>::max();
    for (const FlowfieldMeshCell& cell : mesh.cells)
        if (cell.area > 0.0 && cell.area < minArea)
            minArea = cell.area;

    // The reference flow gives the base settings; the lines after it override ambient state,
    // backend and turbulence model, so they must follow it.
    EulerSolverSettings s = eulerSettingsFromQuasi1D(context.reference);
    s.ambientPressurePa = context.project.ambientPressurePa;
    s.ambientTemperatureK = 288.15;
    s.backend = requestedBackend(context.backendWord);
    if (sst) {
        s.turbulenceModel = FlowfieldTurbulenceModel::KOmegaSst;
        s.viscous = true;
        s.transport = buildViscousTransportModel(context.result, 0.66);
    } else {
        s.turbulenceModel = FlowfieldTurbulenceModel::None;
    }

    bool warmUsed = false;
    QString steadyVerdict;
    // The steady solve works on a copy, so its iteration limit and tolerance do not reach the
    // settings of the transient march.
    if (context.warmStart) {
        EulerSolverSettings steady = s;
        steady.maxIterations = 4000;
        steady.tolerance = 1e-8;
        EulerSolverResult seed = solveEuler(mesh, context.reference, steady);
        // A seed that is valid but not converged is accepted and labelled so. The size test keeps
        // one state per mesh cell; if it fails, initialState is left alone and the march starts
        // cold.
        if (seed.valid && seed.cellStates.size() == mesh.cells.size()) {
            warmUsed = true;
            // The closing bracket belongs to the "ON (" opened in the warm-start line printed
            // later.
            steadyVerdict = seed.converged ? QStringLiteral("YES)") : QStringLiteral("NO -- developed but not tightly converged)");
            s.initialState = std::move(seed.cellStates);
        }
    }

    TransientSolveSettings t;
    double suggestedDt = 0.0;
    if (context.fixedDt) {
        // Called after the warm start, so the settings it receives already carry a seeded initial
        // state. The one value is then held for the whole march.
        suggestedDt = transientStableDtEstimate(mesh, context.reference, s, context.targetCfl);
        t.timeStepMode = TransientTimeStepMode::FixedDt;
        t.fixedDtS = suggestedDt;
    } else {
        t.timeStepMode = TransientTimeStepMode::CflLimited;
        t.targetCfl = context.targetCfl;
    }
    // Chooses between the two stops: a final time with the step limit set to 0, or a step limit
    // with no final time set here.
    const bool byTime = context.finalTimeS > 0.0;
    if (byTime) {
        t.finalTimeS = context.finalTimeS;
        t.maxPhysicalSteps = 0;
        t.saveEveryN = 1000000;
    } else {
        // The count is 64-bit but the setting is an int, so larger requests are capped at the int
        // maximum instead of wrapping.
        t.maxPhysicalSteps = static_cast<int>(std::min<std::int64_t>(context.steps, std::numeric_limits<int>::max()));
        // Saves about four times in a run: 300 steps give every 75th. Under 4 steps the division
        // gives 0, which is raised to 1.
        t.saveEveryN = static_cast<int>(std::max<std::int64_t>(context.steps / 4, 1));
    }
    t.maxSavedFrames = 6;
    // Follows whether a seed was really taken, not whether one was requested, so a failed steady
    // solve is marched as a cold start.
    t.initialConditionMode =
        warmUsed ? TransientInitialConditionMode::WarmStartPreviousSteady : TransientInitialConditionMode::ColdStartAmbient;

    // The clock covers the march alone; the steady seed solve is not in the printed milliseconds.
    const auto start = std::chrono::steady_clock::now();
    const TransientSolveResult r = unlessOutOfMemory(
        solveEulerTransientResident(mesh, context.reference, s, t, {}, {}, flowfieldMetalResidentOps()));
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    QString text = QStringLiteral("  === ") + caseName + QStringLiteral(" [")
                   + (sst ? QStringLiteral("k-omega SST") : QStringLiteral("inviscid Euler")) + QStringLiteral("] ===\n");
    text += QStringLiteral("    cells=%1  minCellArea=%2 m^2  throatX=%3 m\n")
                .arg(mesh.cells.size())
                .arg(num(minArea), num(mesh.throatX));
    text += QStringLiteral("    backend: requested=%1  used=%2  gpuResidentMarch=%3\n")
                .arg(eulerExecutionBackendName(s.backend), usedBackendName(r),
                     r.gpuResidentMarchUsed ? QStringLiteral("yes") : QStringLiteral("no"));
    // Printed whenever a warm start was asked for, so a fall back to a cold start is visible in
    // the block.
    if (context.warmStart)
        text += QStringLiteral("    warmStart: ")
                + (warmUsed ? QStringLiteral("ON (seeded from a steady field; steady converged: ") + steadyVerdict
                            : QStringLiteral("REQUESTED but steady solve failed -> cold start"))
                + QLatin1Char('\n');
    if (context.fixedDt)
        text += QStringLiteral("    mode=FixedUserDt  suggestedDt(@CFL %1 on t=0 field)=%2 s\n")
                    .arg(num(context.targetCfl), num(suggestedDt));
    text += QStringLiteral("    steps=") + QString::number(r.physicalStepsCompleted)
            + (byTime ? QStringLiteral(" (stop=final time ") + num(context.finalTimeS) + QStringLiteral(" s)")
                      : QStringLiteral("/") + QString::number(context.steps))
            + QStringLiteral("  finalTime=%1 s  minDt=%2 s  maxDt=%3 s  maxObservedCFL=%4\n")
                  .arg(num(r.finalPhysicalTimeS), num(r.minDtUsedS), num(r.maxDtUsedS), num(r.maxCflObserved));
    if (r.stepRetriesTotal > 0)
        text += QStringLiteral("    stepController: dt-reductions=%1  stepsWithRetry=%2  worstRetriesOnAStep=%3\n")
                    .arg(r.stepRetriesTotal)
                    .arg(r.stepsWithRetry)
                    .arg(r.worstStepRetries);
    if (sst) {
        text += QStringLiteral("    omega[min=%1 max=%2]  maxMuT/mu=%3  clamps(k=%4, omega=%5)")
                    .arg(num(r.minOmega), num(r.maxOmega), num(r.sstMaxMuTRatio))
                    .arg(r.kClampedTotal)
                    .arg(r.omegaClampedTotal);
        // Zero counts would look like a clean run when the readback failed, so the line says they
        // cover CPU steps only.
        if (!r.sstClampCountsComplete)
            text += QStringLiteral("  [CPU-step counts only -- resident Metal GPU clamp readback failed; 0 != no clamping]");
        else if (!r.sstClampCountsSource.isEmpty())
            text += QStringLiteral("  [") + r.sstClampCountsSource + QLatin1Char(']');
        text += QLatin1Char('\n');
    }
    // Depends on the cell index alone, where -1 or any negative value means no bad cell was
    // recorded.
    if (r.firstBadCell >= 0) {
        text += QStringLiteral("    FIRST BAD CELL #%1 at (x=%2 m, r=%3 m) [%4]\n")
                    .arg(r.firstBadCell)
                    .arg(num(r.firstBadCellXM), num(r.firstBadCellRM), r.firstBadCellRegion);
        text += QStringLiteral("      mechanism: ") + r.firstBadCellMechanism + QStringLiteral("  | rho=")
                + num(r.firstBadCellDensity) + QStringLiteral("  p=") + num(r.firstBadCellPressurePa);
        // Temperature and Mach number are left out when not finite, while density and pressure are
        // printed as they are.
        if (std::isfinite(r.firstBadCellTemperatureK))
            text += QStringLiteral("  T=") + num(r.firstBadCellTemperatureK);
        if (std::isfinite(r.firstBadCellMach))
            text += QStringLiteral("  Mach=") + num(r.firstBadCellMach);
        if (sst)
            text += QStringLiteral("  k=") + num(r.firstBadCellK) + QStringLiteral("  omega=") + num(r.firstBadCellOmega);
        // The free-text reason is filled in last, so a "%1" inside it cannot be taken for a
        // placeholder.
        text += QStringLiteral("\n      firstBadStep=%1  reason: %2\n").arg(r.firstBadStep).arg(r.failureReason);
    }
    text += QStringLiteral("    => ") + throatStudyVerdict(r, sst) + QStringLiteral("   (") + num(ms) + QStringLiteral(" ms)\n\n");
    printText(text);
}

int runTransientThroatStudyMode(const CliContext& context)
{
    const ThroatStudyOptions o = readThroatStudyOptions(context.arguments);
    for (const QString& warning : o.warnings)
        printWarning(warning);
    printText(throatStudyHeader(o));

    const ProjectData project;
    // The case context refers to members of this object, so it must stay alive until the last case
    // has run.
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(project);
    const NozzleContourSpec contour = nozzleContourSpec(study.project, study.result);
    // All meshes are built before the first case, so they are in memory together. One that could
    // not be built stays in the list and is reported as skipped by its cases.
    std::vector<std::pair<QString, FlowfieldMesh>> ladder;
    ladder.emplace_back(QStringLiteral("rough (default nozzle mesh)"),
                        generateAxisymmetricMesh(study.project, study.result, study.profile, FlowfieldMeshSettings{}));
    ladder.emplace_back(QStringLiteral("Standard plume"),
                        meshForPlumePreset(study.project, study.result, contour, FlowfieldPlumeDomainPreset::StandardPlume));
    ladder.emplace_back(QStringLiteral("High-fidelity plume"),
                        meshForPlumePreset(study.project, study.result, contour, FlowfieldPlumeDomainPreset::FineMeshPlume));
    if (o.extreme)
        ladder.emplace_back(QStringLiteral("Extreme plume detail"),
                            meshForPlumePreset(study.project, study.result, contour,
                                               FlowfieldPlumeDomainPreset::ExtremePlumeDetail));

    // Values are matched to fields by position. The CFL target and final time are neighbouring
    // doubles, so swapping them would still compile.
    const ThroatStudyContext caseContext{study.reference, study.project, study.result, o.backend, o.fixedDt(),
                                         o.cfl,           o.finalTimeS,  o.steps,      o.warmStart};
    // Each mesh runs inviscid first, then SST. The default choice gives 3 meshes times 2 models, 6
    // cases, or 8 with the extreme mesh.
    for (const auto& [label, mesh] : ladder) {
        if (o.runEuler())
            runThroatStudyCase(caseContext, label, mesh, false);
        if (o.runSst())
            runThroatStudyCase(caseContext, label, mesh, true);
    }
    printText(QStringLiteral("RESULT: DONE\n"));
    return 0;
}

}  // namespace thlm
