// --flowfield-residual-study: the steady solver's convergence metrics side by side on meshes of
// increasing radial resolution, every run on the same right-hand side for the same iterations.
#include "app/cli/flowfield_modes.h"
#include "app/modekit/flowfield_study_support.h"

#include "flowfield/euler/euler_solver.h"

#include <cmath>
#include <cstdio>

namespace thlm {
namespace {

// The values used when an option is absent. They also serve as the fallback for a rejected value,
// so each default has to lie inside the range that readOptions accepts.
struct StudyOptions {
    std::vector<int> radial{24, 64, 128, 220};
    int iterations = 3000;
    // Doubles carry about 16 significant digits, so a residual will hardly fall to 1e-30 of its
    // start. In practice the iteration cap ends a run, which gives the meshes equal iteration
    // counts to compare.
    double tolerance = 1e-30;
    // Plume radius and length are in nozzle exit diameters, not metres.
    double plumeRadius = 4.0;
    double plumeLength = 6.0;
    double cfl = 0.5;
    bool nozzleOnly = false;
    bool secondOrder = false;
    bool fullExternal = false;
    bool updateGate = false;
    bool characteristic = false;
};

// Writes the bytes by length and not through a format string, so a percent mark in a value the
// user typed is printed as it is.
void warn(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

// Goes over the arguments twice, first for the flags and then for the options that take a value.
// Unknown arguments are passed over without a message. When an option is repeated, the later
// accepted value wins.
StudyOptions readOptions(const QStringList& args)
{
    StudyOptions o;
    // Stops one short of the end; the block below looks at the last argument. The index is signed,
    // so an empty list gives no pass at all.
    for (qsizetype k = 0; k + 1 < args.size(); ++k) {
        const QString& a = args[k];
        if (a == QLatin1String("--nozzle-only"))
            o.nozzleOnly = true;
        else if (a == QLatin1String("--second-order"))
            o.secondOrder = true;
        else if (a == QLatin1String("--full-external"))
            o.fullExternal = true;
        else if (a == QLatin1String("--update-gate"))
            o.updateGate = true;
        else if (a == QLatin1String("--characteristic"))
            o.characteristic = true;
    }
    // A flag may stand last, where the loop did not look. Each "or" keeps what the loop already
    // found, and the test for an empty list is needed because back() must not be called on one.
    if (!args.isEmpty()) {
        const QString& last = args.back();
        o.nozzleOnly = o.nozzleOnly || last == QLatin1String("--nozzle-only");
        o.secondOrder = o.secondOrder || last == QLatin1String("--second-order");
        o.fullExternal = o.fullExternal || last == QLatin1String("--full-external");
        o.updateGate = o.updateGate || last == QLatin1String("--update-gate");
        o.characteristic = o.characteristic || last == QLatin1String("--characteristic");
    }
    // Here stopping one short is what makes args[k + 1] valid; a value option at the very end has
    // no value and is ignored. The index moves by one, so in "--radial --iters 500" the radial
    // list falls back to its default and 500 is still read as the iteration count.
    for (qsizetype k = 0; k + 1 < args.size(); ++k) {
        const QString& a = args[k];
        const QString value = args[k + 1];
        bool ok = false;
        if (a == QLatin1String("--radial")) {
            std::vector<int> list;
            for (const QString& part : value.split(QLatin1Char(','))) {
                // Parts that are not whole numbers from 4 to 2048 are dropped one by one:
                // "24,abc,3,64" leaves 24 and 64.
                const int n = part.trimmed().toInt(&ok);
                if (ok && n >= 4 && n <= 2048)
                    list.push_back(n);
            }
            // With no usable part the built-in list returns, even if an earlier --radial had set
            // another one.
            o.radial = list.empty() ? StudyOptions{}.radial : list;
        } else if (a == QLatin1String("--iters")) {
            // An iteration count or tolerance that is out of range is dropped without a warning,
            // unlike the plume sizes and the CFL number below.
            const int n = value.trimmed().toInt(&ok);
            if (ok && n >= 10 && n <= 2000000)
                o.iterations = n;
        } else if (a == QLatin1String("--tol")) {
            const double v = value.trimmed().toDouble(&ok);
            // The finite test is needed because infinity would pass the test for a positive
            // number.
            if (ok && std::isfinite(v) && v > 0.0)
                o.tolerance = v;
        } else if (a == QLatin1String("--plume-radius")) {
            const double v = value.trimmed().toDouble(&ok);
            if (ok && v >= 1.5 && v <= 40.0)
                o.plumeRadius = v;
            else
                warn(QStringLiteral("WARN: --plume-radius '%1' rejected (need 1.5..40 exit diameters); using %2\n")
                         .arg(value, defaultNumber(o.plumeRadius)));
        } else if (a == QLatin1String("--plume-length")) {
            const double v = value.trimmed().toDouble(&ok);
            if (ok && v >= 2.0 && v <= 60.0)
                o.plumeLength = v;
            else
                warn(QStringLiteral("WARN: --plume-length '%1' rejected (need 2..60 exit diameters); using %2\n")
                         .arg(value, defaultNumber(o.plumeLength)));
        } else if (a == QLatin1String("--cfl")) {
            const double v = value.trimmed().toDouble(&ok);
            // Zero is refused and 1 is accepted. A NaN fails both comparisons and is refused too.
            if (ok && v > 0.0 && v <= 1.0)
                o.cfl = v;
            else
                warn(QStringLiteral("WARN: --cfl '%1' rejected (need 0..1); using %2\n").arg(value, defaultNumber(o.cfl)));
        }
    }
    return o;
}

}  // namespace

int runFlowfieldResidualStudyMode(const CliContext& context)
{
    const StudyOptions o = readOptions(context.arguments);
    // Solved once, on the default project, so that the meshes share one nozzle profile and one 1D
    // reference and differ in radial resolution alone.
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(ProjectData());
    printText(QStringLiteral("[flowfield-residual-study]\n"));
    printText(QStringLiteral("  domain: %1, accuracy: %2, iteration cap: %3 (tol 1e-30, runs to cap or stop)\n")
                  .arg(o.nozzleOnly ? QStringLiteral("nozzle-only") : QStringLiteral("nozzle+plume"),
                       o.secondOrder ? QStringLiteral("second-order MUSCL") : QStringLiteral("first-order robust"))
                  .arg(o.iterations));
    printText(QStringLiteral("  metrics per run (same RHS, same iterations):\n"
                             "    rawRel   = raw RHS L2 / first sample (legacy gate, mesh-dependent)\n"
                             "    volRho   = volume-normalized density RHS L2, kg/(m^3 s)\n"
                             "    updMax   = state-scaled update RMS at CFL 1, max over equations\n"));
    // The pressure at the last station of the 1D reference serves below as the ambient pressure of
    // each run. The test guards back(), which must not be called on an empty list.
    const double exitPressure = study.reference.stations.empty() ? 0.0 : study.reference.stations.back().pressurePa;
    // Runs in the order given, and a number listed twice is run twice. The axial counts stay
    // fixed, so refining in radius also changes the shape of the cells.
    for (int n : o.radial) {
        FlowfieldMeshSettings m;
        m.axialCells = 90;
        m.radialCells = n;
        // With --nozzle-only the plume sizes are not passed on, and --full-external has no effect.
        if (!o.nozzleOnly) {
            m.includePlume = true;
            m.plumeAxialCells = 50;
            m.plumeLengthExitDiam = o.plumeLength;
            m.plumeRadiusExitDiam = o.plumeRadius;
            if (o.fullExternal) {
                m.upstreamBoundaryOffsetExitDiam = 1.5;
                m.allowUpstreamBoundaryExtension = true;
                m.nozzleLipClearanceExitDiam = 0.75;
                m.farfieldBoundaryShape = FlowfieldFarfieldBoundaryShape::Rectangular;
            }
        }
        const FlowfieldMesh mesh = generateAxisymmetricMesh(study.project, study.result, study.profile, m);
        // One mesh that cannot be built costs only its own row; the next resolution is still
        // tried.
        if (!mesh.valid) {
            printText(QStringLiteral("  nRad %1: MESH INVALID — %2\n").arg(n).arg(mesh.statusText));
            continue;
        }
        // The reference supplies the starting settings and the lines below overwrite some of them,
        // so this has to come first.
        EulerSolverSettings s = eulerSettingsFromQuasi1D(study.reference);
        s.maxIterations = o.iterations;
        s.tolerance = o.tolerance;
        s.cfl = o.cfl;
        s.stagnationPolicy = EulerStagnationPolicy::Disabled;
        // Where the parallel backend is not available, the one from the starting settings stays.
        if (eulerExecutionBackendAvailable(EulerExecutionBackend::ParallelCpu))
            s.backend = EulerExecutionBackend::ParallelCpu;
        s.accuracy = o.secondOrder ? EulerAccuracy::SecondOrderMuscl : EulerAccuracy::FirstOrder;
        // Changes only the metric the solver judges convergence by; the report prints all three
        // metrics either way.
        s.convergenceMetric = o.updateGate ? EulerConvergenceMetric::StateScaledUpdate : EulerConvergenceMetric::RawRhsL2;
        s.ambientPressurePa = exitPressure;
        s.ambientTemperatureK = 288.15;
        s.farfieldBc = o.characteristic ? 0 : 1;
        const EulerSolverResult r = solveEuler(mesh, study.reference, s);
        const EulerResidualHistory& h = r.residualHistory;
        const QString reason = eulerConvergenceReasonName(r.convergenceReason);
        // An invalid result is marked and still printed in full, so its residuals can be looked
        // at.
        printText(QStringLiteral("  nRad %1: cells %2, iters %3, stop %4%5\n")
                      .arg(n)
                      .arg(mesh.cells.size())
                      .arg(h.iterations)
                      .arg(reason, r.valid ? QString() : QStringLiteral(" [INVALID]")));
        // Prints the ratio with its two parts: a final L2 of 0.002 over a first sample of 0.4 is
        // 0.005.
        printText(QStringLiteral("      rawRel  final %1  (raw L2 %2 / first %3)\n")
                      .arg(defaultNumber(h.finalDensity), defaultNumber(h.rawFinalL2.density),
                           defaultNumber(h.rawInitialL2.density)));
        printText(QStringLiteral("      volRho  final %1  initial %2\n")
                      .arg(defaultNumber(h.volumeNormalizedFinalL2.density), defaultNumber(h.volumeNormalizedInitialL2.density)));
        printText(QStringLiteral("      updRms  final rho %1  mom %2  ene %3  max %4  (initial max %5)\n")
                      .arg(defaultNumber(h.stateScaledUpdateFinal.density), defaultNumber(h.stateScaledUpdateFinal.momentum),
                           defaultNumber(h.stateScaledUpdateFinal.energy), defaultNumber(h.stateScaledUpdateFinal.max),
                           defaultNumber(h.stateScaledUpdateInitial.max)));
        printText(QStringLiteral("      massImb %1  exitMach2D %2  trend %3\n")
                      .arg(defaultNumber(r.massImbalanceFraction), defaultNumber(r.quasi1dReference.exitMach2d), h.trend));
        // Outward means a mass flow above zero through the outlet, so a flow of exactly zero shows
        // as NO.
        printText(QStringLiteral("      mdot kg/s: inlet %1  outlet %2  farfield %3  outletOutward %4  domain(L=%5De,R=%6De)\n")
                      .arg(defaultNumber(r.inletMassFlowKgS), defaultNumber(r.outletMassFlowKgS),
                           defaultNumber(r.farfieldMassFlowKgS),
                           r.outletMassFlowKgS > 0.0 ? QStringLiteral("yes") : QStringLiteral("NO"),
                           defaultNumber(o.plumeLength), defaultNumber(o.plumeRadius)));
        printText(QStringLiteral("      class: %1  massHold %2  (%3)\n")
                      .arg(r.convergenceClassification, r.massHoldEngaged ? QStringLiteral("yes") : QStringLiteral("no"), reason));
    }
    // Says that the list was gone through; skipped meshes and runs marked invalid do not change
    // the exit code.
    printText(QStringLiteral("RESULT: DONE\n"));
    return 0;
}

}  // namespace thlm
