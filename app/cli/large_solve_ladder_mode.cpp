// --flowfield-large-solve-ladder: how large a steady nozzle (or nozzle-and-plume) solve runs on
// this machine, one rung of target cell counts after another, as a bounded probe or, with
// --converge, as a convergence run; optionally the whole run as a JSON document.
#include "app/modekit/cli_name_tables.h"
#include "app/modekit/study_mesh_settings.h"
#include "app/cli/flowfield_modes.h"
#include "flowfield/mesh/plume_domain_presets.h"
#include "app/modekit/flowfield_study_support.h"
#include "app/modekit/ladder_options.h"
#include "app/modekit/ladder_report.h"

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_preflight.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/euler/euler_working_set.h"
#include "flowfield/mesh/flowfield_numbers.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/metal/metal_resident_ops.h"
#include "flowfield/turbulence/viscous_transport.h"
#include "platform/address_space_limit.h"
#include "platform/physical_memory.h"
#include "platform/processor_count.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <new>
#include <vector>

namespace thlm {
namespace {

// Names the mode in argument errors, in project-loading errors and in the heading, and is the
// harness name in the JSON report.
const QString kTag = QStringLiteral("flowfield-large-solve-ladder");

// The options that are followed by a value, handed to readLadderValueOptions by parseOptions.
// Plain switches such as --plume are matched in a loop of their own and do not belong here; a new
// valued option needs its name here and a branch in the handler.
const QStringList& valueOptions()
{
    static const QStringList options = {
        QStringLiteral("--cells"),       QStringLiteral("--iters"),        QStringLiteral("--turb"),
        QStringLiteral("--backend"),     QStringLiteral("--aspect"),       QStringLiteral("--tol"),
        QStringLiteral("--json"),        QStringLiteral("--stag-window"),  QStringLiteral("--stag-policy"),
        QStringLiteral("--cfl"),         QStringLiteral("--project"),      QStringLiteral("--turb-gate"),
        QStringLiteral("--order"),       QStringLiteral("--slope-scale"),  QStringLiteral("--domain-preset"),
        QStringLiteral("--plume-len"),   QStringLiteral("--plume-rad"),    QStringLiteral("--wall-refine"),
        QStringLiteral("--exit-refine"), QStringLiteral("--ambient"),
    };
    return options;
}

// The defaults are what a run without arguments uses. The words for turbulence and backend are
// kept for printing, while decisions go by `model` and `backend`, which parseOptions resolves from
// those words only after all arguments have been read.
struct LadderOptions {
    bool converge = false;
    std::vector<std::int64_t> cells{100000, 250000, 500000, 1000000, 2000000, 3000000, 5000000};
    int iterations = 0;  // 0: the default of the run kind
    QString turb = QStringLiteral("laminar");
    QString backendWord = QStringLiteral("auto");
    double aspect = 2.5;
    double tolerance = 1e-4;
    QString jsonPath;
    // 0 means not given, which leaves the window already in the solver settings in place; the
    // parser accepts nothing below 1.
    int stagnationWindow = 0;
    QString stagnationPolicy = QStringLiteral("stop");
    double cfl = 0.5;
    bool cflGiven = false;
    bool turbulenceGate = true;
    int order = 1;
    double slopeScale = 0.5;
    QString domainPreset;
    double plumeLength = 0.0;
    double plumeRadius = 0.0;
    // For both refinements 0 can only mean not given, because the parser refuses values that are
    // not above 0.
    double wallRefine = 0.0;
    double exitRefine = 0.0;
    QString ambient = QStringLiteral("project");
    bool plume = false;
    // This switch and `fullExternal` count only together with `plume`; without it the mesh options
    // receive false for both.
    bool rectangular = false;
    bool fullExternal = false;
    bool reflective = false;
    bool adaptive = false;
    FlowfieldTurbulenceModel model = FlowfieldTurbulenceModel::None;
    EulerExecutionBackend backend = EulerExecutionBackend::Auto;
    // Viscosity is tied to the turbulence model: laminar, none and inviscid all resolve to None,
    // and for these the mode sets up no transport model.
    bool viscous() const { return model != FlowfieldTurbulenceModel::None; }
};

// One pass over the arguments; returns the first error, empty when the options are usable.
QString parseOptions(const QStringList& args, LadderOptions& o)
{
    // Tells a list that came from the argument from the default list, which is never empty.
    bool cellsGiven = false;
    QStringList onlyWithConverge;
    // Switches are collected before the valued options are read, so it does not matter where
    // --converge stands relative to the options that depend on it. The match is exact, including
    // case.
    for (qsizetype k = 0; k < args.size(); ++k) {
        const QString& a = args[k];
        if (a == QLatin1String("--converge"))
            o.converge = true;
        else if (a == QLatin1String("--plume"))
            o.plume = true;
        else if (a == QLatin1String("--rect-farfield"))
            o.rectangular = true;
        else if (a == QLatin1String("--full-external"))
            o.fullExternal = true;
        else if (a == QLatin1String("--reflective"))
            o.reflective = true;
        else if (a == QLatin1String("--adaptive"))
            o.adaptive = true;
    }
    // The handler returns an empty string to accept a value and a sentence to refuse it. It writes
    // straight into `o`, so after an error the options may be half filled and must not be used;
    // the caller returns at once in that case.
    const QString error = readLadderValueOptions(args, valueOptions(), [&](const QString& a, const QString& raw) -> QString {
        const QString word = raw.trimmed().toLower();
        double v = 0.0;
        // Tried for every option, also for words such as "sst". A failure matters only in the
        // branches that test `number`, and these test it before they look at `v`.
        const bool number = parseFiniteNumber(raw, v);
        if (a == QLatin1String("--cells")) {
            cellsGiven = true;
            return parseLadderCellCounts(raw, o.cells);
        } else if (a == QLatin1String("--iters")) {
            // The value is read as a double, so the floor comparison is what refuses 2.5. The
            // upper bound lies well inside the range of int, which makes the cast below exact.
            if (!number || v < 1.0 || v > 2000000.0 || v != std::floor(v))
                return QStringLiteral("invalid --iters '%1' (need 1..2000000)").arg(raw);
            o.iterations = static_cast<int>(v);
        } else if (a == QLatin1String("--turb")) {
            o.turb = word;
        } else if (a == QLatin1String("--backend")) {
            o.backendWord = word;
        } else if (a == QLatin1String("--aspect")) {
            if (!number || v < 0.25 || v > 20.0)
                return QStringLiteral("invalid --aspect '%1' (need 0.25..20)").arg(raw);
            o.aspect = v;
        } else if (a == QLatin1String("--tol")) {
            // Both ends are excluded: 0 and 1 are refused, 1e-4 passes.
            if (!number || !(v > 0.0 && v < 1.0))
                return QStringLiteral("invalid --tol '%1' (need 0..1)").arg(raw);
            o.tolerance = v;
            // Only recorded here; whether the option is allowed is decided once after the pass,
            // together with the others of its kind.
            onlyWithConverge << QStringLiteral("--tol");
        } else if (a == QLatin1String("--json")) {
            o.jsonPath = raw;
        } else if (a == QLatin1String("--stag-window")) {
            if (!number || v < 1.0 || v > 5000000.0 || v != std::floor(v))
                return QStringLiteral("invalid --stag-window '%1' (need 1..5000000)").arg(raw);
            o.stagnationWindow = static_cast<int>(v);
            onlyWithConverge << QStringLiteral("--stag-window");
        } else if (a == QLatin1String("--stag-policy")) {
            if (word != QLatin1String("stop") && word != QLatin1String("warn") && word != QLatin1String("off"))
                return QStringLiteral("invalid --stag-policy '%1' (expected: stop | warn | off)").arg(raw);
            o.stagnationPolicy = word;
            onlyWithConverge << QStringLiteral("--stag-policy");
        } else if (a == QLatin1String("--cfl")) {
            // Here the upper end belongs to the range: 2 is accepted and 0 is not.
            if (!number || !(v > 0.0 && v <= 2.0))
                return QStringLiteral("invalid --cfl '%1' (need 0..2)").arg(raw);
            o.cfl = v;
            o.cflGiven = true;
            onlyWithConverge << QStringLiteral("--cfl");
        } else if (a == QLatin1String("--project")) {
            // read later, as given
        } else if (a == QLatin1String("--turb-gate")) {
            if (word != QLatin1String("on") && word != QLatin1String("off"))
                return QStringLiteral("invalid --turb-gate '%1' (expected: on | off)").arg(raw);
            o.turbulenceGate = word == QLatin1String("on");
            onlyWithConverge << QStringLiteral("--turb-gate");
        } else if (a == QLatin1String("--order")) {
            // Compared as text, so "2.0" is refused although its value is 2, and the toInt below
            // cannot fail.
            if (word != QLatin1String("1") && word != QLatin1String("2"))
                return QStringLiteral("invalid --order '%1' (expected: 1 | 2)").arg(raw);
            o.order = word.toInt();
        } else if (a == QLatin1String("--slope-scale")) {
            if (!number || !(v > 0.0 && v <= 1.0))
                return QStringLiteral("invalid --slope-scale '%1' (need 0..1)").arg(raw);
            o.slopeScale = v;
        } else if (a == QLatin1String("--domain-preset")) {
            if (!plumeDomainPresetWords().contains(word))
                return QStringLiteral("invalid --domain-preset '%1' (expected: %2)").arg(raw, plumeDomainPresetWords().join(QStringLiteral(" | ")));
            o.domainPreset = word;
        } else if (a == QLatin1String("--plume-len") || a == QLatin1String("--plume-rad")) {
            // The sizes a custom plume domain may take: 1e20 exit diameters is no domain, and would
            // only fail later as a mass balance.
            const bool length = a == QLatin1String("--plume-len");
            const double least = length ? kPlumeLengthMinExitDiam : kPlumeRadiusMinExitDiam;
            const double most = length ? kPlumeLengthMaxExitDiam : kPlumeRadiusMaxExitDiam;
            if (!number || !(v >= least && v <= most))
                return QStringLiteral("invalid %1 '%2' (need %3..%4)").arg(a, raw).arg(least).arg(most);
            (length ? o.plumeLength : o.plumeRadius) = v;
        } else if (a == QLatin1String("--wall-refine") || a == QLatin1String("--exit-refine")) {
            if (!number || !(v > 0.0))
                return QStringLiteral("invalid %1 '%2'").arg(a, raw);
            (a == QLatin1String("--wall-refine") ? o.wallRefine : o.exitRefine) = v;
        } else if (a == QLatin1String("--ambient")) {
            if (word != QLatin1String("project") && word != QLatin1String("matched"))
                return QStringLiteral("invalid --ambient '%1' (expected: project | matched)").arg(raw);
            o.ambient = word;
        }
        return {};
    });
    if (!error.isEmpty())
        return error;
    // An empty list would skip every rung and still print a summary with 0 cells, so it is refused
    // before any solving starts.
    if (cellsGiven && o.cells.empty())
        return QStringLiteral("--cells was given but parsed no valid cell counts");
    // The loop returns on its first turn, so one error names the first option recorded. If --tol
    // was recorded before --cfl, the sentence speaks of --tol alone.
    if (!o.converge)
        for (const QString& option : onlyWithConverge)
            return QStringLiteral("%1 only applies with --converge").arg(option);
    // Several spellings lead to one model, but `o.turb` keeps the word given, in lower case. A run
    // with "komega" therefore prints komega in its heading while it solves with KOmegaSst.
    if (o.turb == QLatin1String("sst") || o.turb == QLatin1String("komega") || o.turb == QLatin1String("k-omega"))
        o.model = FlowfieldTurbulenceModel::KOmegaSst;
    else if (o.turb == QLatin1String("sa") || o.turb == QLatin1String("spalart") || o.turb == QLatin1String("sa-noft2"))
        o.model = FlowfieldTurbulenceModel::SpalartAllmaras;
    else if (o.turb == QLatin1String("laminar") || o.turb == QLatin1String("none") || o.turb == QLatin1String("inviscid"))
        o.model = FlowfieldTurbulenceModel::None;
    else
        return QStringLiteral("unknown --turb '%1' (expected: laminar | sa | sst)").arg(o.turb);
    // Writes the resolved backend into `o.backend` as well as testing the word.
    if (!ladderBackendOfWord(o.backendWord, o.backend))
        return QStringLiteral("unknown --backend '%1' (expected: auto | cpu | metal)").arg(o.backendWord);
    // The option's range starts at 1, so 0 still means not given. The default depends on the kind
    // of run: 20000 iterations for a convergence run and 60 for a probe.
    if (o.iterations == 0)
        o.iterations = o.converge ? 20000 : 60;
    return {};
}

// Reads the mesh settings as built instead of the command-line switches, so what a preset did to
// the domain shows too. An allowed upstream extension with an offset of 0 adds nothing and is
// still called nozzle+plume.
QString resolvedDomain(const FlowfieldMeshSettings& s)
{
    if (!s.includePlume)
        return QStringLiteral("nozzle-only");
    if (s.allowUpstreamBoundaryExtension && s.upstreamBoundaryOffsetExitDiam > 0.0)
        return QStringLiteral("nozzle+plume(full-external)");
    return QStringLiteral("nozzle+plume");
}

// The throat diameter is held in metres and shown in millimetres, so 0.05 m reads as 50 mm. Every
// mode other than the two tested ends in the mass-flow text.
QString sizingText(const ProjectData& p)
{
    if (p.sizingMode == SizingMode::TargetThrust)
        return QStringLiteral("target_thrust %1 N").arg(shortestText(p.targetThrustN));
    if (p.sizingMode == SizingMode::ThroatDiameter)
        return QStringLiteral("throat_diameter %1 mm").arg(shortestText(p.knownThroatDiameterM * 1000.0));
    return QStringLiteral("total_mass_flow");
}

// The order of the tests matters: a resident march is named first, even if the acceleration flags
// are set as well. Acceleration alone is shown as an addition to the backend that carried the
// march.
QString usedBackendText(const EulerSolverResult& r)
{
    if (r.gpuResidentMarchUsed)
        return QStringLiteral("Metal resident GPU (CPU framework/reference)");
    if (r.gpuInviscidAccelerationUsed || r.gpuSolveKernelsUsed)
        return eulerExecutionBackendName(r.backendUsed) + QStringLiteral(" + Metal flux acceleration");
    return eulerExecutionBackendName(r.backendUsed);
}

// A rung's memory against what this process may use, known before its mesh is made. On the CPU its
// peak must fit in the memory the process may use; under an address-space or data limit (ulimit -v,
// -d) everything the rung allocates (mesh, march, thread stacks and, on a device, the device copies)
// must also fit in what is left beside what the process already holds (its libraries, threads and
// allocator arenas), which can be most of the limit.
struct RungMemory {
    bool checked = false;  // false: a device march without a limit on the process; the device decides
    bool fits = true;
    std::uint64_t estimateBytes = 0;  // the figures printed: the CPU peak and the memory the process
    std::uint64_t limitBytes = 0;     // may use, or what it would map and its address-space limit
    QString refusal;                  // the sentence of a rung that does not fit
};

// Applies the two limits in turn and keeps the pair of figures that belongs to the answer. The
// address-space test runs first and returns on failure, so when both limits are exceeded its
// sentence is the one reported. `cpuPeak` decides only for a CPU march, while `allocated` is
// tested on a device as well.
RungMemory rungMemory(std::int64_t cells, bool onDevice, std::uint64_t cpuPeak, std::uint64_t allocated)
{
    RungMemory m;
    const std::uint64_t resident = physicalMemoryBytes();
    // A physical memory figure of 0 gives nothing to compare with and passes, as does any device
    // march.
    const bool residentFits = onDevice || resident == 0 || cpuPeak <= resident;
    if (!onDevice) {
        m.checked = true;
        m.estimateBytes = cpuPeak;
        m.limitBytes = resident;
    }
    const AddressSpaceLimit mapping = processAddressSpaceLimit();
    // Without a limit on the process this whole block is skipped. A CPU rung is then judged by
    // resident memory alone and a device rung stays unchecked.
    if (mapping.set()) {
        const bool mappingFits = allocated <= mapping.roomBytes();
        const std::uint64_t mapped = mapping.heldBytes + allocated;
        // The tighter of the two is shown; a refusal names the one that refuses.
        const double mappedShare = double(mapped) / double(mapping.limitBytes);
        // Shares make two limits of different size comparable. With 7000 MB mapped of 8000 the
        // share is 0.875, against 0.25 for a peak of 4000 MB in 16000, so the address-space
        // figures are shown. Converting to double first keeps the division from truncating to 0.
        const double residentShare = resident > 0 ? double(cpuPeak) / double(resident) : 0.0;
        // The mapping figures replace the resident ones in three cases: the mapping refuses,
        // nothing was recorded yet (a device march), or both fit and the mapping is tighter. If
        // only the resident test fails, its own figures stay, so that they agree with the refusal
        // below.
        if (!mappingFits || !m.checked || (residentFits && mappedShare > residentShare)) {
            m.checked = true;
            m.estimateBytes = mapped;
            m.limitBytes = mapping.limitBytes;
        }
        if (!mappingFits) {
            m.fits = false;
            m.refusal = QStringLiteral("The rung of about %1 cells needs about %2 MB of address space for its mesh, "
                                       "march%3 and threads, more than the %4 MB left of the %5 MB this process may "
                                       "map beside what it holds; it was not meshed.")
                            .arg(cells)
                            .arg(fixedText(mebibytesFromBytes(allocated), 0),
                                 onDevice ? QStringLiteral(", device copies") : QString(),
                                 fixedText(mebibytesFromBytes(mapping.roomBytes()), 0),
                                 fixedText(mebibytesFromBytes(mapping.limitBytes), 0));
            return m;
        }
    }
    // Reached only when there is no address-space limit or the rung fits under it; the figures
    // recorded at the top are then still the resident ones.
    if (!residentFits) {
        m.fits = false;
        m.refusal = QStringLiteral("The rung of about %1 cells needs about %2 MB on the CPU, more than the %3 MB this "
                                   "process may use; it was not meshed.")
                        .arg(cells)
                        .arg(fixedText(mebibytesFromBytes(cpuPeak), 0), fixedText(mebibytesFromBytes(resident), 0));
    }
    return m;
}

}  // namespace

// Solves the engine once and takes each target through the same gates: memory estimate, mesh
// validity, the device budget for an explicit Metal request, then the march. A rung stopped at a
// gate is recorded with its reason and the ladder goes on to the next. Returns 2 for unusable
// options or a project that did not load, otherwise the code from finishLadderReport.
int runLargeSolveLadderMode(const CliContext& context)
{
    const QStringList& args = context.arguments;
    LadderOptions o;
    const QString error = parseOptions(args, o);
    if (!error.isEmpty()) {
        printArgumentError(kTag, error);
        return 2;
    }
    const FlowfieldMetalBackendInfo device = flowfieldMetalBackendInfo();
    // Rounded for printing only: 1.26e-5 appears as 1.3e-05, while the solver receives
    // `o.tolerance` unrounded.
    const QString tolText = QString::number(o.tolerance, 'e', 1);
    QString suffix;
    if (o.converge) {
        // The turbulence part of the gate is mentioned only for a viscous run, because without a
        // model there is no turbulence residual to wait for.
        const QString gate = !o.viscous() ? QString()
                             : o.turbulenceGate ? QStringLiteral("; RANS gate: mean flow AND turbulence must converge")
                                                : QStringLiteral("; RANS gate OFF: mean-flow-only stop (verdict demoted "
                                                                 "when turbulence lags)");
        suffix = QStringLiteral(" (CONVERGENCE run: state-scaled-update gate + CFL ramp, tol %1%2)").arg(tolText, gate);
    } else {
        suffix = QStringLiteral(" (bounded capability probe; not a convergence study)");
    }
    printText(QStringLiteral("[%1]  (Stage 9 large-solve validation ladder)\n").arg(kTag));
    printText(QStringLiteral("  turbulence: %1 (viscous=%2), backend requested: %3, domain: %4, iteration cap: %5%6\n")
                  .arg(o.turb, o.viscous() ? QStringLiteral("yes") : QStringLiteral("no"),
                       eulerExecutionBackendName(o.backend),
                       o.plume ? QStringLiteral("nozzle+plume") : QStringLiteral("nozzle-only"))
                  .arg(o.iterations)
                  .arg(suffix));
    printText(QStringLiteral("  Metal device: %1\n")
                  .arg(device.available ? device.deviceName : QStringLiteral("none (CPU only)")));

    ProjectData project;
    if (!loadFlowfieldStudyProject(args, kTag, project))
        return 2;
    // The engine result, profile and reference field are shared by all rungs, so the rungs differ
    // in mesh size and not in the flow they solve.
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(project);
    // The last station is taken as the nozzle exit. Without stations the pressure is 0, and with
    // --ambient matched that 0 becomes the far-field pressure too.
    const double exitPressure = study.reference.stations.empty() ? 0.0 : study.reference.stations.back().pressurePa;
    const bool matched = o.ambient == QLatin1String("matched");
    // Matched replaces the project's ambient pressure by the nozzle's own exit pressure. This
    // value, not the project's, is what the solver settings and the report use from here on.
    const double farfieldPressure = matched ? exitPressure : project.ambientPressurePa;
    // One set of mesh options serves all rungs; only the cell counts change. The far-field
    // switches are combined with `o.plume`, so they have no effect on a nozzle-only domain.
    const StudyMeshOptions meshOptions{.plume = o.plume,
                                       .rectangularFarfield = o.plume && o.rectangular,
                                       .fullExternal = o.plume && o.fullExternal,
                                       .domainPreset = o.domainPreset,
                                       .result = study.result,
                                       .project = project,
                                       .plumeLengthExitDiam = o.plumeLength,
                                       .plumeRadiusExitDiam = o.plumeRadius,
                                       .wallRefinement = o.wallRefine,
                                       .exitRefinement = o.exitRefine};
    // No mesh is made from these settings. Their 64x24 cells only serve to find out which domain
    // and far-field shape the options resolve to, for the printed settings and for the report.
    const FlowfieldMeshSettings base = ladderMeshSettings(64, 24, meshOptions);
    printText(QStringLiteral("  ENGINE SETTINGS: propellants=%1/%2 MR=%3 Pc=%4 bar eps=%5 Pamb=%6 bar sizing=%7")
                  .arg(project.oxidizer, project.fuel, defaultNumber(project.mixtureRatio),
                       defaultNumber(project.chamberPressurePa / 1e5), defaultNumber(project.expansionRatio),
                       defaultNumber(project.ambientPressurePa / 1e5), sizingText(project)));
    // The leading newline ends the engine line above, which was printed without one.
    QString solveLine = QStringLiteral("\n  SOLVE SETTINGS: domain=") + resolvedDomain(base);
    if (base.includePlume) {
        solveLine += QStringLiteral(" farfield_shape=") + flowfieldFarfieldBoundaryShapeName(base.farfieldBoundaryShape);
        solveLine += o.reflective ? QStringLiteral(" farfield_bc=reflective-pressure(control)")
                                  : QStringLiteral(" farfield_bc=characteristic(default)");
        // The ratio of exit to far-field pressure: 0.8 bar at the exit against 1 bar ambient gives
        // 0.8. Matched is 1 by definition, and the division is done only for a positive project
        // pressure; otherwise 1 is printed.
        const double ratio = (project.ambientPressurePa > 0.0 && !matched) ? exitPressure / project.ambientPressurePa : 1.0;
        solveLine += QStringLiteral(" ambient_mode=%1 farfield_p=%2 bar (exit_p=%3 bar, pe/pfar=%4)")
                         .arg(o.ambient, generalText(farfieldPressure / 1e5, 4), generalText(exitPressure / 1e5, 4),
                              generalText(ratio, 3));
    }
    solveLine += QStringLiteral(" model=%1 order=%2").arg(o.turb).arg(o.order);
    if (o.order == 2)
        solveLine += QStringLiteral(" slope_scale=") + shortestText(o.slopeScale);
    solveLine += QStringLiteral(" backend=") + eulerExecutionBackendName(o.backend);
    if (o.converge)
        solveLine += QStringLiteral(" gate=%1 tol=%2 max_iters=%3 adaptiveCFL=%4 RANS_gate=%5")
                         .arg(eulerConvergenceMetricName(EulerConvergenceMetric::StateScaledUpdate), tolText)
                         .arg(o.iterations)
                         .arg(o.adaptive ? QStringLiteral("on") : QStringLiteral("off"),
                              o.viscous() && o.turbulenceGate ? QStringLiteral("on") : QStringLiteral("off"));
    else
        solveLine += QStringLiteral(" (bounded capability probe)");
    printText(solveLine + QLatin1Char('\n'));

    // At most one of the two flags is true, and both are false without a model. They feed the
    // memory estimates, and `sst` later selects which residuals are reported.
    const bool sst = o.model == FlowfieldTurbulenceModel::KOmegaSst;
    const bool sa = o.model == FlowfieldTurbulenceModel::SpalartAllmaras;
    // Holds the cell count of a mesh that was made and solved to a valid result, not the target.
    // It is a double because it goes into the JSON report as a number.
    double largestValid = 0.0;
    // Counts rungs whose march started, valid or not. Refused, failed and mesh-invalid rungs are
    // left out.
    int runs = 0;
    QJsonArray rungs;
    for (const std::int64_t target : o.cells) {
        // The aspect is the ratio of axial to radial cells: 100000 cells at 2.5 give sqrt(40000) =
        // 200 radial and 500 axial. Each direction has at least 8 cells, so a target of 100 gives
        // 8 radial instead of 6.
        const int radial = std::max(8, static_cast<int>(std::lround(std::sqrt(static_cast<double>(target) / o.aspect))));
        // Divides by the radial count after rounding, which keeps the product close to the target.
        // For 250000 at 2.5, 316 radial cells give 791 axial, together 249956.
        const int axial = std::max(8, static_cast<int>(std::lround(static_cast<double>(target) / radial)));
        const FlowfieldMeshSettings meshSettings = ladderMeshSettings(axial, radial, meshOptions);
        const QString split = QStringLiteral("%1x%2").arg(axial).arg(radial);
        // Filled step by step as the rung passes its gates, so a rung that stops early carries
        // only the keys known by then. Inserting a key again replaces its value, which the memory
        // figures below rely on.
        QJsonObject rung;
        rung.insert(QLatin1String("target_cells"), static_cast<double>(target));
        rung.insert(QLatin1String("axial"), axial);
        rung.insert(QLatin1String("radial"), radial);
        // The whole solve must fit in the memory this process may use; a rung that cannot is
        // refused before its mesh is made (the allocator of an overcommitting system answers only
        // when it is too late).
        const bool onDevice = device.available && o.backend != EulerExecutionBackend::SerialCpu;
        // Takes the larger of the preflight's count and the target, so memory is never planned for
        // fewer cells than were asked for.
        const std::int64_t planned = std::max<std::int64_t>(
            flowfieldLargeSolvePreflight(meshSettings, o.model, o.backend, o.viscous(), o.order == 2, false, 1).estimatedCells,
            target);
        // Never more threads than planned cells or usable processors. The inner max keeps the
        // upper bound at 1 or more if the processor count comes back as 0, since std::clamp needs
        // a lower bound that does not exceed the upper one.
        const int threads = o.backend == EulerExecutionBackend::SerialCpu
                                ? 1
                                : static_cast<int>(std::clamp<std::int64_t>(planned, 1, std::max(1u, usableProcessorCount())));
        // A structured mesh of a x r cells has 2ar + a + r faces.
        const std::int64_t plannedFaces = 2 * planned + axial + radial;
        // The device estimate takes int counts. Saturating keeps a huge target from wrapping to a
        // negative one: 1.1 billion cells have over 2.2 billion faces, which becomes 2147483647.
        const auto asInt = [](std::int64_t n) { return static_cast<int>(std::min<std::int64_t>(n, INT32_MAX)); };
        // 0 for a CPU march, so the sum below needs no case of its own.
        const std::uint64_t deviceCopies =
            onDevice ? flowfieldMetalEstimateResidentBytes(asInt(planned), asInt(plannedFaces), o.order == 2, sst, sa,
                                                           o.viscous())
                     : 0;
        // What the process would map, which is more than it keeps resident: solver arrays, one
        // full stack per thread and the device copies. With stacks of 8 MiB, ten threads add 80
        // MiB here. It is measured against the address-space limit only.
        const std::uint64_t allocated = eulerCpuSolveAllocatedBytes(planned, o.order == 2, o.viscous(), sst, threads) +
                                        static_cast<std::uint64_t>(threads) * threadStackBytes() + deviceCopies;
        const std::uint64_t cpuPeak = eulerCpuSolvePeakBytes(planned, o.order == 2, o.viscous(), sst, threads);
        const RungMemory memory = rungMemory(planned, onDevice, cpuPeak, allocated);
        // An unchecked rung is a device march in a process without a limit. It gets its memory
        // figures only after meshing, when the device budget is asked.
        if (memory.checked) {
            rung.insert(QLatin1String("mem_estimate_mb"), mebibytesFromBytes(memory.estimateBytes));
            rung.insert(QLatin1String("mem_budget_mb"), mebibytesFromBytes(memory.limitBytes));
            rung.insert(QLatin1String("mem_basis"), QStringLiteral("cpu"));
        }
        // Stops before generateAxisymmetricMesh, so a refused rung costs no mesh memory. The
        // ladder continues, because the targets need not be in rising order and a later one may
        // fit.
        if (!memory.fits) {
            printText(QStringLiteral("  target %1  %2  REFUSED (memory): %3\n").arg(target).arg(split, memory.refusal));
            rung.insert(QLatin1String("within_budget"), false);
            rung.insert(QLatin1String("status"), QStringLiteral("refused"));
            rung.insert(QLatin1String("refused"), true);
            rung.insert(QLatin1String("refuse_reason"), memory.refusal);
            rungs.append(rung);
            continue;
        }
        // Whatever the estimate missed: a rung the allocator refuses is that rung's failure.
        const auto failed = [&](const QString& reason) {
            // Prints and appends the rung, but cannot leave the loop itself. Its callers must go
            // on to the next rung straight afterwards, or the same rung would be appended twice.
            printText(QStringLiteral("  target %1  %2  FAILED: %3\n").arg(target).arg(split, reason));
            rung.insert(QLatin1String("status"), QStringLiteral("failed"));
            rung.insert(QLatin1String("fail_reason"), reason);
            rungs.append(rung);
        };
        // The mesh and the solver result live inside the try, so unwinding frees them before the
        // handler runs and the next rung starts without them.
        try {
            const FlowfieldMesh mesh = generateAxisymmetricMesh(project, study.result, study.profile, meshSettings);
            // An invalid mesh is a result of its own, distinct from a refusal for memory, and
            // keeps the mesh generator's status text.
            if (!mesh.valid) {
                printText(QStringLiteral("  target %1 (%2): MESH INVALID — %3\n").arg(target).arg(split, mesh.statusText));
                rung.insert(QLatin1String("status"), QStringLiteral("mesh_invalid"));
                rung.insert(QLatin1String("mesh_status"), mesh.statusText);
                rungs.append(rung);
                continue;
            }
            // From here the counts of the real mesh replace the planned ones.
            const int cells = static_cast<int>(mesh.cells.size());
            // The connectivity is built here only for its face count and discarded at the end of
            // the statement.
            const int faces = static_cast<int>(buildEulerConnectivity(mesh).faces.size());
            std::uint64_t estimate = 0;
            std::uint64_t budget = 0;
            QString reason;
            // Asked for every rung, even on the CPU, and fills `estimate`, `budget` and `reason`.
            // The answer is used only when a device is in play.
            const bool deviceWithin = flowfieldMetalResidentMemoryWithinBudget(cells, faces, o.order == 2, sst, sa,
                                                                               o.viscous(), estimate, budget, reason);
            // The figures of where the march runs: the device's resident memory, or the CPU's.
            const bool within = onDevice ? deviceWithin : memory.fits;
            const double estimateMb = mebibytesFromBytes(onDevice ? estimate : memory.estimateBytes);
            const double budgetMb = mebibytesFromBytes(onDevice ? budget : memory.limitBytes);
            rung.insert(QLatin1String("cells"), cells);
            rung.insert(QLatin1String("faces"), faces);
            // Replaces the figures stored before meshing under the same keys. On a device these
            // may have been address-space figures and now become the device's resident memory,
            // which is why the basis is written again too.
            rung.insert(QLatin1String("mem_estimate_mb"), estimateMb);
            rung.insert(QLatin1String("mem_budget_mb"), budgetMb);
            rung.insert(QLatin1String("mem_basis"), onDevice ? QStringLiteral("metal") : QStringLiteral("cpu"));
            // Only an explicit Metal request is refused here. An Auto request over the device
            // budget goes on to the solver, and so does an explicit request on a machine without a
            // device; the report then shows which backend was used.
            if (o.backend == EulerExecutionBackend::MetalGpu && device.available && !deviceWithin) {
                printText(QStringLiteral("  target %1  %2  cells=%3 faces=%4  memEst=%5/%6MB  REFUSED (explicit Metal): %7\n")
                              .arg(target)
                              .arg(split)
                              .arg(cells)
                              .arg(faces)
                              .arg(fixedText(estimateMb, 1), fixedText(budgetMb, 1), reason));
                rung.insert(QLatin1String("within_budget"), false);
                rung.insert(QLatin1String("status"), QStringLiteral("refused"));
                rung.insert(QLatin1String("refused"), true);
                rung.insert(QLatin1String("refuse_reason"), reason);
                rung.insert(QLatin1String("backend_requested"), QStringLiteral("Metal GPU"));
                rung.insert(QLatin1String("turbulence_requested"), o.turb);
                rungs.append(rung);
                continue;
            }
            // The reference supplies the starting settings, and the lines below override what the
            // options decide. This must come first, or it would wipe those choices out.
            EulerSolverSettings s = eulerSettingsFromQuasi1D(study.reference);
            if (o.viscous()) {
                // Transport, the viscous flag and the model are set together. A run without a
                // model leaves all three as the reference settings had them.
                s.transport = buildViscousTransportModel(study.result, 0.66);
                s.viscous = true;
                s.turbulenceModel = o.model;
            }
            s.backend = o.backend;
            s.maxIterations = o.iterations;
            // The parser refuses --cfl without --converge, so a bounded probe always runs at 0.5.
            s.cfl = o.cflGiven ? o.cfl : 0.5;
            // First order needs no branch: the accuracy from the reference settings stays and the
            // slope scale is not passed on.
            if (o.order == 2) {
                s.accuracy = EulerAccuracy::SecondOrderMuscl;
                s.slopeScale = o.slopeScale;
            }
            if (o.converge) {
                s.convergenceMetric = EulerConvergenceMetric::StateScaledUpdate;
                s.tolerance = o.tolerance;
                s.adaptiveCfl = o.adaptive;
                // The ramp must not start above the value it climbs to. With the default of 0.5 it
                // starts at 0.10, or 0.15 when adaptive; with --cfl 0.05 it starts at 0.05.
                s.startCfl = std::min(s.cfl, o.adaptive ? 0.15 : 0.10);
                s.cflRampIterations = 200;
                // The word was checked during parsing, so whatever is neither warn nor off is
                // stop.
                s.stagnationPolicy = o.stagnationPolicy == QLatin1String("warn") ? EulerStagnationPolicy::WarnAndContinue
                                     : o.stagnationPolicy == QLatin1String("off") ? EulerStagnationPolicy::Disabled
                                                                                  : EulerStagnationPolicy::StopEarly;
                if (o.stagnationWindow > 0)
                    s.stagnationWindow = o.stagnationWindow;
                s.meshAwareStagnationFloor = true;
                // Asks the solver to hold the stop until turbulence has converged as well. Without
                // a model, or with --turb-gate off, the mean flow alone decides.
                s.ransFullConvergence = o.viscous() && o.turbulenceGate;
            } else {
                // A probe accepts no --tol, so its tolerance is fixed, and the iteration cap (60
                // unless --iters is given) bounds how long it marches.
                s.tolerance = 1e-6;
            }
            // The chosen far-field pressure and not the project's, otherwise --ambient matched
            // would change the printed text but not the solve.
            s.ambientPressurePa = farfieldPressure;
            s.ambientTemperatureK = 288.15;
            // 1 selects the reflective pressure boundary and 0 the characteristic one, as the
            // settings line above names them.
            s.farfieldBc = o.reflective ? 1 : 0;
            // A monotonic clock, so a change of the system time cannot distort the figure. It
            // starts after meshing and covers the solve alone.
            const auto t0 = std::chrono::steady_clock::now();
            // With the device layer's operations an explicit (or Auto-chosen) Metal GPU request marches
            // resident on the device; every other request is the plain CPU solve.
            const EulerSolverResult r = solveEulerResident(mesh, study.reference, s, flowfieldMetalResidentOps());
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            // A solve that could not start its march (no memory for it, no threads) is no run.
            if (!r.marched) {
                rung.insert(QLatin1String("cells"), cells);
                rung.insert(QLatin1String("faces"), faces);
                // The solver's own status becomes the reason. The rung is then left before `runs`
                // is raised, so it does not count as run.
                failed(r.status);
                continue;
            }
            // Raised before validity is looked at: an invalid result still shows that the march
            // ran. The maximum below is taken because the cell counts may be given in any order.
            ++runs;
            if (r.valid)
                largestValid = std::max(largestValid, static_cast<double>(cells));
            const QString march = r.gpuResidentMarchUsed ? QStringLiteral("Metal-resident-GPU march")
                                                         : eulerExecutionBackendName(r.backendUsed) + QStringLiteral(" march");
            QString line = QStringLiteral("  target %1  %2  cells=%3 faces=%4  mem=%5/%6MB %7  %8  t=%9s")
                               .arg(target)
                               .arg(split)
                               .arg(cells)
                               .arg(faces)
                               .arg(fixedText(estimateMb, 0), fixedText(budgetMb, 0),
                                    within ? QStringLiteral("fit") : QStringLiteral("OVER"), march, fixedText(seconds, 2));
            line += QStringLiteral("  it=%1  %2%3  massImb=%4  exitM=%5  updMax=%6")
                        .arg(r.residualHistory.iterations)
                        .arg(eulerConvergenceReasonName(r.convergenceReason),
                             r.valid ? QString() : QStringLiteral(" [INVALID]"), fixedText(r.massImbalanceFraction, 4),
                             fixedText(r.quasi1dReference.exitMach2d, 2),
                             defaultNumber(r.residualHistory.stateScaledUpdateFinal.max));
            // Explains why the device did not carry the march, unless the CPU was asked for by
            // word. The reasons are tried from the most specific GPU one to the general backend
            // status, and the first that is not blank is printed; the JSON keeps all four.
            if (o.backendWord != QLatin1String("cpu") && !r.gpuResidentMarchUsed) {
                for (const QString& why : {r.gpuFallbackReason, r.backendFallbackReason, r.turbulenceFallbackReason,
                                           r.backendStatus})
                    if (!why.trimmed().isEmpty()) {
                        line += QStringLiteral("\n      why(no gpu-march): ") + why.trimmed();
                        break;
                    }
            }
            if (!r.massBalanceStatus.isEmpty())
                line += QStringLiteral("\n      massBalance: ") + r.massBalanceStatus;
            for (const EulerSolverWarning& w : r.warnings)
                line += QStringLiteral("\n      WARN: ") + w.message;
            printText(line + QLatin1Char('\n'));
            // A probe prints no gate line, since its stop is not meant as a convergence verdict.
            // Its gate value and tolerance are still written to the JSON below.
            if (o.converge) {
                QString gate = QStringLiteral("      gate: requested=%1 used=%2 value=%3 tol=%4")
                                   .arg(eulerConvergenceMetricName(r.metricRequested), eulerConvergenceMetricName(r.metricUsed),
                                        defaultNumber(r.finalValue), defaultNumber(r.tolerance));
                // The solver reports the metric it used apart from the one requested, and the
                // marker appears only when they differ. The value must then not be compared with
                // runs gated on the requested metric.
                if (r.metricUsed != r.metricRequested)
                    gate += QStringLiteral("  [metric SUBSTITUTED: the GPU path used raw RHS]");
                gate += QStringLiteral("\n      resultState=\"%1\"").arg(r.resultState);
                if (o.viscous()) {
                    // A viscous run has one of two models, so not being SST means
                    // Spalart-Allmaras.
                    const bool converged = sst ? r.sstConverged : r.saConverged;
                    gate += QStringLiteral("  turbulence(%1)=%2").arg(sst ? QStringLiteral("SST") : QStringLiteral("SA"),
                                                                     converged ? QStringLiteral("converged")
                                                                               : QStringLiteral("NOT converged"));
                    // SST solves two turbulence equations and so shows two residuals; the other
                    // model has a single one.
                    gate += sst ? QStringLiteral(" [k=%1 omega=%2]").arg(defaultNumber(r.kFinalResidual),
                                                                         defaultNumber(r.omegaFinalResidual))
                                : QStringLiteral(" [nu_tilde=%1]").arg(defaultNumber(r.saFinalResidual));
                    if (r.turbulenceGateActive) {
                        gate += QStringLiteral("  turbGate=active");
                        // Iterations are counted from 1 here, so a smaller value means the mean
                        // flow never reached its tolerance and nothing is printed.
                        if (r.meanFlowConvergedIteration >= 1)
                            gate += QStringLiteral(" meanFlowAtTol@%1").arg(r.meanFlowConvergedIteration);
                        if (r.stoppedByTurbulenceStagnation)
                            gate += QStringLiteral(" STOPPED-BY-TURB-STAGNATION");
                    }
                }
                printText(gate + QLatin1Char('\n'));
            }
            // "ran" says only that the march took place. Whether its result can be used stands in
            // "valid", and a reader of the document needs both.
            rung.insert(QLatin1String("status"), QStringLiteral("ran"));
            rung.insert(QLatin1String("within_budget"), within);
            rung.insert(QLatin1String("backend_requested"), eulerExecutionBackendName(r.backendRequested));
            // The descriptive text, which tells a resident march from CPU work with flux
            // acceleration. The plain backend name follows under its own key, so a program does
            // not have to take the text apart.
            rung.insert(QLatin1String("backend_used"), usedBackendText(r));
            rung.insert(QLatin1String("backend_framework"), eulerExecutionBackendName(r.backendUsed));
            rung.insert(QLatin1String("gpu_resident_march_used"), r.gpuResidentMarchUsed);
            rung.insert(QLatin1String("gpu_flux_acceleration_used"), r.gpuInviscidAccelerationUsed);
            rung.insert(QLatin1String("gpu_fallback_reason"), r.gpuFallbackReason);
            rung.insert(QLatin1String("execution_backend_status"), r.backendStatus);
            rung.insert(QLatin1String("execution_backend_fallback_reason"), r.backendFallbackReason);
            rung.insert(QLatin1String("turbulence_fallback_reason"), r.turbulenceFallbackReason);
            // Stored unrounded, while the printed line shows two decimals.
            rung.insert(QLatin1String("wall_time_s"), seconds);
            rung.insert(QLatin1String("iterations"), r.residualHistory.iterations);
            rung.insert(QLatin1String("convergence_reason"), eulerConvergenceReasonName(r.convergenceReason));
            rung.insert(QLatin1String("result_state"), r.resultState);
            rung.insert(QLatin1String("valid"), r.valid);
            rung.insert(QLatin1String("mass_imbalance_fraction"), r.massImbalanceFraction);
            rung.insert(QLatin1String("mass_in_kg_s"), r.inletMassFlowKgS);
            rung.insert(QLatin1String("mass_out_kg_s"), r.outletMassFlowKgS);
            rung.insert(QLatin1String("mass_farfield_kg_s"), r.farfieldMassFlowKgS);
            rung.insert(QLatin1String("mass_wall_kg_s"), r.wallMassFlowKgS);
            rung.insert(QLatin1String("mass_axis_kg_s"), r.axisMassFlowKgS);
            rung.insert(QLatin1String("final_update_max"), r.residualHistory.stateScaledUpdateFinal.max);
            rung.insert(QLatin1String("convergence_metric_requested"), eulerConvergenceMetricName(r.metricRequested));
            rung.insert(QLatin1String("convergence_metric_used"), eulerConvergenceMetricName(r.metricUsed));
            rung.insert(QLatin1String("convergence_gate_value"), r.finalValue);
            rung.insert(QLatin1String("convergence_gate_tolerance"), r.tolerance);
            // Without a model these keys are absent altogether, so "not converged" cannot be
            // confused with "not solved".
            if (o.viscous()) {
                rung.insert(QLatin1String("turbulence_converged"), sst ? r.sstConverged : r.saConverged);
                rung.insert(QLatin1String("turbulence_convergence_status"), sst ? r.sstConvergenceStatus : r.saConvergenceStatus);
                rung.insert(QLatin1String("turbulence_gate_active"), r.turbulenceGateActive);
                rung.insert(QLatin1String("stopped_by_turbulence_stagnation"), r.stoppedByTurbulenceStagnation);
                rung.insert(QLatin1String("mean_flow_converged_iteration"), r.meanFlowConvergedIteration);
                // Only the residuals of the model that was requested are written, so which keys
                // are present depends on --turb.
                if (sst) {
                    rung.insert(QLatin1String("k_final_residual"), r.kFinalResidual);
                    rung.insert(QLatin1String("omega_final_residual"), r.omegaFinalResidual);
                } else {
                    rung.insert(QLatin1String("sa_final_residual"), r.saFinalResidual);
                }
            }
            rung.insert(QLatin1String("exit_mach_2d"), r.quasi1dReference.exitMach2d);
            // Requested and used model are stored side by side because the solver may fall back;
            // the reason then stands under "turbulence_fallback_reason".
            rung.insert(QLatin1String("turbulence_requested"), flowfieldTurbulenceModelName(r.turbulenceModelRequested));
            rung.insert(QLatin1String("turbulence_used"), flowfieldTurbulenceModelName(r.turbulenceModelUsed));
            // The wall distances are left out when the solver has none, instead of being written
            // as 0, which would read as a very fine wall mesh.
            if (r.yPlusAvailable) {
                rung.insert(QLatin1String("min_yplus"), r.minYPlus);
                rung.insert(QLatin1String("max_yplus"), r.maxYPlus);
            }
            // The last step of the try. An allocation that fails earlier leaves the rung
            // unappended, and the handler then adds it once, with the keys gathered so far.
            rungs.append(rung);
        } catch (const std::bad_alloc&) {
            // Uses the planned count, because the failure may have come before a mesh existed to
            // count.
            failed(QStringLiteral("The rung of about %1 cells could not be given the memory it needs; it was not run.")
                       .arg(planned));
        }
    }
    // Converted to an integer for printing, since a double would appear as 5e+06 for five million
    // cells. It reads 0 when no rung gave a valid result.
    printText(QStringLiteral("  ----\n  largest rung that RAN (valid) on this hardware: %1 cells\n")
                  .arg(static_cast<qint64>(largestValid)));
    LadderReport report;
    report.jsonPath = o.jsonPath;
    report.harness = kTag;
    report.turbulence = o.turb;
    report.backend = o.backend;
    report.metalDevice = device.available ? device.deviceName : QStringLiteral("none");
    // The domain as asked for by --plume; "domain_resolved" below gives what the mesh settings
    // made of it, such as the full external form.
    report.fields.insert(QLatin1String("domain"), o.plume ? QStringLiteral("nozzle+plume") : QStringLiteral("nozzle-only"));
    report.fields.insert(QLatin1String("ambient_mode"), o.ambient);
    // The project's own pressure is kept beside the far-field pressure used, so a matched run
    // still shows what it departed from.
    report.fields.insert(QLatin1String("ambient_project_pa"), project.ambientPressurePa);
    report.fields.insert(QLatin1String("farfield_pressure_pa"), farfieldPressure);
    report.fields.insert(QLatin1String("farfield_pressure_applied"), positiveFinite(farfieldPressure));
    report.fields.insert(QLatin1String("exit_static_pressure_pa"), exitPressure);
    report.fields.insert(QLatin1String("domain_resolved"), resolvedDomain(base));
    report.fields.insert(QLatin1String("iteration_cap"), o.iterations);
    report.fields.insert(QLatin1String("largest_ran_cells"), largestValid);
    // Handed over only after the loop, when every target has left its entry in the order of the
    // cell list, including those that were refused or failed.
    report.rungs = rungs;
    report.runs = runs;
    // Receives the JSON path, the rungs and the number of runs together, and its return value is
    // the exit code of the mode.
    return finishLadderReport(report);
}

}  // namespace thlm
