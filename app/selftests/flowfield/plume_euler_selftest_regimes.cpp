// --plume-euler-selftest, its later sections: the poorly balanced plume of the mass diagnostic, the
// GPU requests against the CPU, the under- and overexpanded regimes and shock-cell readiness, the
// mass-balance hold and the characteristic open boundaries.
#include "app/modekit/flowfield_study_support.h"
#include "project/memory_outcome.h"
#include "app/selftests/flowfield/flowfield_view_labels.h"
#include "app/selftests/flowfield/plume_euler_selftest.h"
#include "app/selftests/flowfield/plume_selftest_json.h"
#include "app/selftests/flowfield/report_pieces.h"
#include "app/selftests/flowfield/selftest_device.h"

#include "flowfield/euler/euler_solver.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/metal/metal_resident_ops.h"
#include "flowfield/turbulence/viscous_transport.h"
#include "platform/process_scratch.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// Runs solver cases on a shared plume fixture and turns each outcome into named checks on the
// self-test report. The three public functions follow one pattern: adjust a copy of the settings,
// solve, repeat with the Metal backend where a comparison is wanted, then check flags, texts,
// fields and mass flows. The fixture carries state between them: the mass diagnostic function
// stores the Spalart-Allmaras results that the backend and regime function reads, so it has to run
// first. The open-boundary function reads the fixture but takes no results from the other two.
// Without a Metal device, CPU/GPU comparisons are recorded as skipped, while fallback behaviour is
// still checked.
constexpr char kDevice[] = "a Metal device";

// The checks of a Metal request: the resident label with a device, else the falls-back label on a
// clean fallback.
void metalRequestCheck(EulerSelftestReport& t, bool device, const char* residentLabel, const char* fallbackLabel,
                       const EulerSolverResult& gpu)
{
    // A device must give a valid resident march with no fallback at all; one recorded fallback
    // fails the check even when the fields are good. The two labels name different expectations,
    // so a report shows which of them this machine tested.
    if (device)
        t.check(residentLabel, gpu.valid && gpu.gpuResidentMarchUsed && gpu.gpuFallbackCount == 0);
    else
        t.check(fallbackLabel, fellBackCleanly(gpu));
}

// A check that compares a GPU march with the CPU: made with a device, skipped without one (the
// request then ran on the CPU and there is nothing to compare).
void gpuComparison(EulerSelftestReport& t, bool device, const char* label, bool pass)
{
    // The caller has already evaluated pass by the time this runs, device or not. Expressions
    // handed in must therefore cope with a GPU result that really came from the CPU; the flag is
    // then ignored and the label is listed as skipped.
    if (device)
        t.check(label, pass);
    else
        t.skip(label, kDevice);
}

// Finds the first summary entry whose boundary text equals the label's name. The pointer refers
// into r.boundaryConditions, so it is valid only while that result lives and its list is
// unchanged. Callers must test for null before reading the type.
const EulerBoundaryConditionSummaryEntry* boundaryEntry(const EulerSolverResult& r, FlowfieldBoundaryLabel label)
{
    const QString name = flowfieldBoundaryLabelName(label);
    for (const EulerBoundaryConditionSummaryEntry& e : r.boundaryConditions)
        if (e.boundary == name)
            return &e;
    // No entry for this boundary is an ordinary outcome, and the checks that use the pointer turn
    // it into a failure instead of dereferencing it.
    return nullptr;
}

// Matches substrings without regard to case, so "Consider a longer plume" counts as hedged, and so
// does a longer word such as "considerable". Recovery suggestions have to avoid these letters
// altogether to pass.
bool hedged(const QString& text)
{
    for (const char* word : {"consider", "might", "may want", "perhaps"})
        if (text.contains(QString::fromUtf8(word), Qt::CaseInsensitive))
            return true;
    return false;
}

// Cuts at the first full stop followed by a space, so a decimal such as 0.31 does not end the
// sentence. It lets two diagnoses be compared by their opening statement while the later text
// differs.
QString firstSentence(const QString& text)
{
    const int dot = text.indexOf(QLatin1String(". "));
    // The full stop is kept: in "Mass imbalance. Ratio 0.31." it sits at index 14 and left(15)
    // returns "Mass imbalance.". Text without a stop and space comes back whole, including a
    // single sentence that ends in a full stop.
    return dot < 0 ? text : text.left(dot + 1);
}

// The plume mesh settings of the fixture with other cell counts and extents.
FlowfieldMeshSettings plumeVariant(const PlumeSelftestFixture& fx)
{
    // Returned by value, so callers change their own copy and the fixture's settings stay as they
    // were for later sections.
    return fx.meshSettings;
}

}  // namespace

// Solves one deliberately unfavourable plume twice, on a short and narrow domain with a high
// ambient pressure, and expects the solver to reject it and explain why. Between the CPU checks
// and the CPU/GPU comparison it also runs the Spalart-Allmaras cases on the fixture's own mesh and
// leaves both results in fx.saCpu and fx.saGpu for runPlumeBackendAndRegimeSections.
void runPlumeMassDiagnosticSections(EulerSelftestReport& t, PlumeSelftestFixture& fx)
{
    FlowfieldMeshSettings m = plumeVariant(fx);
    m.axialCells = 90;
    m.radialCells = 16;
    m.wallRefinement = 3.0;
    m.exitRefinement = 1.0;
    // A domain 4.0 long and 0.7 in radius brings the open boundaries close to the jet; the
    // open-domain cases further down use 6.0 and 4.0. The checks for poor balance, for the
    // larger-domain advice and for the near-boundary density gradient need this tight fit, so
    // enlarging it can make them fail.
    m.plumeLengthExitDiam = 4.0;
    m.plumeRadiusExitDiam = 0.7;
    m.plumeAxialCells = 40;
    m.farfieldBoundaryShape = FlowfieldFarfieldBoundaryShape::TangentToNozzle;
    const FlowfieldMesh mesh = unlessOutOfMemory(generateAxisymmetricMesh(fx.project, fx.engine, fx.profile, m));
    const BoundaryFaceCounts faces = countBoundaryFaces(mesh);
    t.info(QStringLiteral("plume mass diagnostic labels: inlet=%1 outlet=%2 wall=%3 axis=%4 farfield=%5 other=%6")
               .arg(faces.inlet)
               .arg(faces.outlet)
               .arg(faces.wall)
               .arg(faces.axis)
               .arg(faces.farfield)
               .arg(faces.other));
    // All three open boundaries must have faces, since the mass accounting below refers to each of
    // them. A face counted as other would belong to none of the named terms, so a single one fails
    // the check.
    t.check("plume mass diagnostic mesh has inlet/outlet/farfield labels",
            mesh.valid && faces.inlet > 0 && faces.outlet > 0 && faces.farfield > 0 && faces.other == 0);

    EulerSolverSettings s = eulerSettingsFromQuasi1D(fx.reference);
    s.farfieldBc = 1;
    // The nozzle exit pressure is the base when the reference has stations; otherwise the
    // project's ambient pressure stands in for it.
    const double base = fx.reference.stations.empty() ? fx.project.ambientPressurePa : fx.exitPressurePa;
    // Four times the exit pressure forces strong overexpansion: an exit at 50 kPa gets an ambient
    // of 200 kPa, a nominal Pe/Pa of 0.25. A base that is zero, negative or NaN fails the
    // comparison, and the project's ambient pressure is used unscaled.
    s.ambientPressurePa = base > 0.0 ? 4.0 * base : fx.project.ambientPressurePa;
    s.ambientTemperatureK = 288.15;
    s.maxIterations = 36000;
    s.tolerance = 1e-4;
    // The step control is fixed here, with a CFL that starts at 0.08 and has 0.35 as its target.
    // The stagnation window equals the 8000 ramp iterations, and StopEarly lets a stalled march
    // end before the 36000 limit.
    s.adaptiveCfl = false;
    s.cfl = 0.35;
    s.slopeScale = 0.35;
    s.startCfl = 0.08;
    s.cflRampIterations = 8000;
    s.stagnationPolicy = EulerStagnationPolicy::StopEarly;
    s.stagnationWindow = 8000;
    s.strategyLabel = QStringLiteral("plume mass-balance diagnostic");
    // No backend has been set on s yet, so this run uses the one eulerSettingsFromQuasi1D
    // supplies. The second solve changes that one field, which leaves the backend as the sole
    // difference in settings between the two results.
    const EulerSolverResult cpu = unlessOutOfMemory(
        solveEulerResident(mesh, fx.reference, s, flowfieldMetalResidentOps()));
    s.backend = EulerExecutionBackend::MetalGpu;
    const EulerSolverResult gpu = unlessOutOfMemory(
        solveEulerResident(mesh, fx.reference, s, flowfieldMetalResidentOps()));
    printPlumeRunSummary(t, "plume mass diagnostic CPU", cpu);
    printPlumeRunSummary(t, "plume mass diagnostic Metal", gpu);

    // This check passes when the solve is valid but badly balanced. Severity is compared by its
    // numeric enumerator value, so reordering or inserting enumerators changes what the threshold
    // of 3 accepts.
    t.check("plume mass diagnostic reproduces poor open-boundary balance",
            cpu.valid && static_cast<int>(cpu.massBalanceSeverity) >= 3 && !cpu.massBalanceAcceptable);
    t.check("plume mass diagnostic is not reported as converged/usable", !cpu.converged && !cpu.engineeringUsable);
    t.check("plume mass diagnostic carries stop reason and pressure diagnostics",
            !cpu.stopReason.isEmpty() && cpu.plumeDiagnosticsAvailable && std::isfinite(cpu.exitToAmbientPressureRatio)
                && cpu.exitToAmbientPressureRatio > 0.0 && cpu.nozzleExitPressurePa > 0.0 && cpu.ambientPressurePa > 0.0);
    t.check("plume mass diagnostic sign convention is explicit",
            cpu.massFlowSignConvention.contains(QLatin1String("Negative outlet/farfield"), Qt::CaseInsensitive));
    // The word "underexpanded" does not contain "overexpanded", so this substring test cannot be
    // satisfied by the opposite regime.
    t.check("plume mass diagnostic classifies the overexpanded regime honestly", containsText(cpu.expansionRegime, "overexpanded"));
    t.check("plume mass diagnostic surfaces open-boundary diagnosis",
            containsText(cpu.failureDiagnosis, "open-boundary") || containsText(cpu.failureDiagnosis, "open boundary"));
    t.check("plume mass diagnostic explains boundary-flux accounting",
            containsText(cpu.failureDiagnosis, "outlet + farfield + wall + axis - inlet")
                && containsText(cpu.failureDiagnosis, "negative means inflow") && containsText(cpu.failureDiagnosis, "wall+axis"));
    // A search for an empty string succeeds in any text, so the diagnosis must be non-empty before
    // the contains test proves anything.
    t.check("plume mass diagnostic stop explanation carries diagnosis",
            !cpu.failureDiagnosis.isEmpty() && cpu.stopExplanation.contains(cpu.failureDiagnosis));
    t.check("plume mass diagnostic recommends larger open-boundary domain",
            containsText(cpu.setupRecommendation, "nozzle-only") && containsText(cpu.setupRecommendation, "6+ De")
                && containsText(cpu.setupRecommendation, "4+ De"));
    // none_of is true for an empty list, hence the separate test that there are suggestions at
    // all. Each one must then hold more than blanks and none of the words that hedged looks for.
    t.check("plume failure recovery suggestions are direct actions",
            !cpu.recoverySuggestions.empty()
                && std::none_of(cpu.recoverySuggestions.begin(), cpu.recoverySuggestions.end(),
                                [](const QString& x) { return x.trimmed().isEmpty() || hedged(x); }));
    // Written once from the CPU result and shared by the next three checks, which compare the
    // exported values with the result they came from.
    const QJsonObject cpuJson = writtenFlowfieldJson(cpu);
    t.check("plume failure diagnosis exported to JSON", jsonFailureDiagnosisMatches(cpuJson, cpu));
    t.check("plume failure non-converged state exported to JSON", jsonNonConvergedStateMatches(cpuJson, cpu));
    t.check("plume failure recovery suggestions exported to JSON", jsonRecoverySuggestionsExported(cpuJson, cpu));
    // Spalart-Allmaras on the plume mesh: SA always runs viscous, so it carries the transport model.
    EulerSolverSettings sa = fx.referenceSettings;
    // The settings are a copy of the fixture's reference settings, and the 64 iterations make this
    // a short march. The checks below ask for a valid, marched result with sound fields, not for
    // convergence.
    sa.backend = EulerExecutionBackend::SerialCpu;
    sa.turbulenceModel = FlowfieldTurbulenceModel::SpalartAllmaras;
    sa.maxIterations = 64;
    // A transport model already in the fixture's settings is kept. It has to be settled before the
    // first solve so that the CPU and Metal runs share the same model.
    if (!sa.transport.valid)
        sa.transport = buildViscousTransportModel(fx.engine, 0.66);
    // Both results go into the fixture because the regime section later compares them with each
    // other. The checks that follow here look at the CPU result.
    fx.saCpu = unlessOutOfMemory(solveEulerResident(fx.mesh, fx.reference, sa, flowfieldMetalResidentOps()));
    sa.backend = EulerExecutionBackend::MetalGpu;
    fx.saGpu = unlessOutOfMemory(solveEulerResident(fx.mesh, fx.reference, sa, flowfieldMetalResidentOps()));
    const EulerSolverResult& sr = fx.saCpu;
    t.check("SA CPU path runs on plume-compatible case",
            sr.valid && sr.marched && sr.turbulenceModelUsed == FlowfieldTurbulenceModel::SpalartAllmaras);
    // Zero is allowed, while NaN, infinity and negative values fail. The size and non-empty tests
    // matter because all_of would accept an empty field.
    t.check("SA plume nu_tilde finite/nonnegative",
            sr.nuTildeField.size() == sr.cellStates.size() && !sr.nuTildeField.empty()
                && std::all_of(sr.nuTildeField.begin(), sr.nuTildeField.end(),
                               [](double v) { return v == 0.0 || (std::isfinite(v) && v > 0.0); }));
    // Requested and used models must both be Spalart-Allmaras and the fallback reason empty. The
    // eddy viscosity must also be active and the source model must name it, so a matching model
    // flag alone is not enough.
    t.check("SA plume did not silently fall back to laminar",
            sr.turbulenceModelRequested == FlowfieldTurbulenceModel::SpalartAllmaras
                && sr.turbulenceModelUsed == FlowfieldTurbulenceModel::SpalartAllmaras && sr.turbulenceFallbackReason.isEmpty()
                && sr.turbulentViscosityActive && sr.sourceModel.contains(QLatin1String("Spalart-Allmaras")));
    t.check("SA plume mu_t finite/nonnegative and clip counts tracked",
            sr.eddyViscosityField.size() == sr.cellStates.size()
                && std::all_of(sr.eddyViscosityField.begin(), sr.eddyViscosityField.end(),
                               [](double v) { return std::isfinite(v) && v >= 0.0; })
                && sr.saClampCountsAvailable && sr.saClampedLowCells >= 0 && sr.saClampedHighCells >= 0
                && sr.saInvalidCellsDetected >= 0 && !sr.saClampStatus.isEmpty());
    // The two flags are gathered over all Wall entries: one naming Spalart-Allmaras is enough for
    // the first, and one starting with "laminar" spoils the result. With no Wall entry the first
    // flag stays false and the check fails.
    bool wallNamed = false;
    bool wallMislabeled = false;
    for (const EulerBoundaryConditionSummaryEntry& e : sr.boundaryConditions) {
        if (e.boundary != QLatin1String("Wall"))
            continue;
        wallNamed = wallNamed || e.type.contains(QLatin1String("Spalart-Allmaras"));
        wallMislabeled = wallMislabeled || e.type.startsWith(QLatin1String("laminar"));
    }
    t.check("SA/RANS wall boundary metadata is not mislabeled as laminar", wallNamed && !wallMislabeled);
    {
        // The temporary folder is deleted when this block ends, and the picture with it. The
        // checks that depend on the saved file therefore stay inside the block.
        QTemporaryDir pictures{scratchFolderTemplate()};
        const QString png = pictures.filePath(QStringLiteral("sa-plume.png"));
        const FlowfieldViewLabels labels = flowfieldViewLabels(fx.reference, sr, fx.mesh, png);
        const QString saName = flowfieldTurbulenceModelName(FlowfieldTurbulenceModel::SpalartAllmaras);
        // QString::arg replaces every occurrence of the lowest-numbered marker, so one call fills
        // both %1 places. The text matches only if the requested and the used model carry the same
        // name.
        t.check("SA PNG export metadata reports requested/actual model/backend",
                labels.pngSaved && labels.metadata.contains(QStringLiteral("turbulence req %1 -> used %1").arg(saName))
                    && labels.metadata.contains(QStringLiteral("compute path requested %1")
                                                    .arg(eulerExecutionBackendName(sr.backendRequested))));
        // The caveat is in the text the picture stamps on the file, the same text the screen shows.
        t.check("SA PNG metadata carries the cross-diffusion correction caveat (screen==file)",
                labels.pngSaved && labels.metadata.contains(QLatin1String("SA cross-diffusion source uncorrected")));
        t.check("SA rendered title reports SA-noft2 RANS instead of inviscid",
                labels.title.contains(QLatin1String("SA-noft2")) && labels.title.contains(QLatin1String("RANS"))
                    && !labels.title.contains(QLatin1String("inviscid"), Qt::CaseInsensitive));
    }
    // This goes back to the CPU run on the narrow domain, not the Spalart-Allmaras run just
    // checked. Both the diagnostic flag and the warning shown to the user are required.
    t.check("high-density-gradient-near-boundary warning triggers",
            cpu.densityGradientDiagnostic.nearComputationalBoundary
                && anyWarningContains(cpu, "High density-gradient feature near"));
    const PlumeMassFlows c = plumeMassFlows(cpu);
    // Leakage is measured against the size of the inlet flow, with a floor of 1e-9 so that a
    // missing inlet flow cannot cause a division by zero. An inlet flow of 12 in either direction
    // allows less than 1.2e-7 through the wall, and the same through the axis.
    const double in = std::max(std::fabs(c.inlet), 1e-9);
    t.check("plume mass diagnostic wall/axis leakage is negligible", std::fabs(c.wall) / in < 1e-8 && std::fabs(c.axis) / in < 1e-8);
    metalRequestCheck(t, fx.metalDevice, "plume mass diagnostic Metal uses resident GPU",
                      "plume mass diagnostic Metal request falls back cleanly", gpu);
    gpuComparison(t, fx.metalDevice, "plume mass diagnostic CPU/GPU failure classification matches",
                  cpu.convergenceClassification == gpu.convergenceClassification);
    gpuComparison(t, fx.metalDevice, "plume mass diagnostic CPU/GPU result state matches", cpu.resultState == gpu.resultState);
    gpuComparison(t, fx.metalDevice, "plume mass diagnostic CPU/GPU sign convention matches",
                  cpu.massFlowSignConvention == gpu.massFlowSignConvention);
    gpuComparison(t, fx.metalDevice, "plume mass diagnostic CPU/GPU both reject bad plume",
                  !cpu.converged && !gpu.converged && !cpu.engineeringUsable && !gpu.engineeringUsable);
    // Only the opening sentence has to agree, so later wording or figures may differ between the
    // two marches.
    gpuComparison(t, fx.metalDevice, "plume mass diagnostic CPU/GPU failure diagnosis category matches",
                  firstSentence(cpu.failureDiagnosis) == firstSentence(gpu.failureDiagnosis));
    const PlumeMassFlows g = plumeMassFlows(gpu);
    // The Metal leakage is divided by the CPU inlet flow as well, which puts both runs on the same
    // scale and the same limit.
    gpuComparison(t, fx.metalDevice, "plume mass diagnostic Metal wall/axis leakage is negligible",
                  std::fabs(g.wall) / in < 1e-8 && std::fabs(g.axis) / in < 1e-8);
}

// Compares backends on the fixture's mesh first, then varies the ambient pressure to obtain both
// expansion regimes, and ends with a refined second-order plume. It reads fx.saCpu and fx.saGpu,
// which runPlumeMassDiagnosticSections must have filled; before that they hold whatever the
// fixture started with.
void runPlumeBackendAndRegimeSections(EulerSelftestReport& t, PlumeSelftestFixture& fx)
{
    const bool device = fx.metalDevice;
    // Both solves share this copy and differ in the backend alone, so a field difference cannot
    // come from other settings.
    EulerSolverSettings s = fx.referenceSettings;
    s.backend = EulerExecutionBackend::SerialCpu;
    const EulerSolverResult cpu = unlessOutOfMemory(
        solveEulerResident(fx.mesh, fx.reference, s, flowfieldMetalResidentOps()));
    s.backend = EulerExecutionBackend::MetalGpu;
    const EulerSolverResult gpu = unlessOutOfMemory(
        solveEulerResident(fx.mesh, fx.reference, s, flowfieldMetalResidentOps()));
    const PlumeFieldDifference d = plumeFieldDifference(gpu, cpu);
    t.info(QStringLiteral("plume Metal: resident=%1 backend=%2 maxRelRho=%3 maxRelP=%4 rmsRelRho=%5 rmsRelP=%6")
               .arg(yesNo(gpu.gpuResidentMarchUsed), eulerExecutionBackendName(gpu.backendUsed), defaultNumber(d.maxRho),
                    defaultNumber(d.maxP), defaultNumber(d.rmsRho), defaultNumber(d.rmsP)));
    metalRequestCheck(t, device, "plume Metal path uses resident GPU when supported",
                      "plume Metal path falls back cleanly when no device", gpu);
    // One cell may differ in pressure by nearly 15 percent as long as the RMS differences stay
    // under 5 percent. The largest density difference is printed above but not limited here. Equal
    // cell counts are required too.
    gpuComparison(t, device, "CPU/GPU plume field close within tolerance",
                  d.rmsRho < 0.05 && d.rmsP < 0.05 && d.maxP < 0.15 && cpu.cellStates.size() == gpu.cellStates.size());
    // The limit applies to the difference of the two fractions, not to a ratio: 0.12 against 0.16
    // differs by 0.04 and passes.
    gpuComparison(t, device, "CPU/GPU plume mass balance close",
                  std::fabs(cpu.massImbalanceFraction - gpu.massImbalanceFraction) < 0.05);
    const PlumeMassFlows mc = plumeMassFlows(cpu);
    const PlumeMassFlows mg = plumeMassFlows(gpu);
    // This sum is an absolute mass-flow difference, not scaled by the inlet flow as the leakage
    // checks of the mass diagnostic are.
    gpuComparison(t, device, "CPU/GPU plume wall/axis leakage close",
                  std::fabs(mc.wall - mg.wall) + std::fabs(mc.axis - mg.axis) < 1e-8);
    gpuComparison(t, device, "CPU/GPU plume convergence classification unchanged",
                  cpu.convergenceClassification == gpu.convergenceClassification);

    EulerSolverSettings a = fx.referenceSettings;
    a.backend = EulerExecutionBackend::Auto;
    // A short march is enough, since the checks look at which backend was chosen and whether the
    // run is valid.
    a.maxIterations = 64;
    const EulerSolverResult autoRun = unlessOutOfMemory(
        solveEulerResident(fx.mesh, fx.reference, a, flowfieldMetalResidentOps()));
    t.info(QStringLiteral("Auto backend: selected=%1 valid=%2").arg(eulerExecutionBackendName(autoRun.backendUsed),
                                                                   yesNo(autoRun.valid)));
    // Auto moves a march only onto a GPU-type device; with a CPU-type device (such as PoCL) it stays on
    // the CPU and says so.
    if (device && selftestMetalBackendInfo().deviceType != FlowfieldGpuDeviceType::Gpu)
        t.check("Auto backend stays on the CPU with a CPU-type OpenCL device",
                autoRun.valid && autoRun.backendUsed == EulerExecutionBackend::ParallelCpu && !autoRun.gpuResidentMarchUsed
                    && autoRun.backendSelectionStatus.contains(QLatin1String("Auto stays on the CPU")));
    else
        gpuComparison(t, device, "Auto backend selects Metal for supported plume first-order mode",
                      autoRun.valid && autoRun.backendUsed == EulerExecutionBackend::MetalGpu && autoRun.gpuResidentMarchUsed);

    // Repeats the CPU/Metal pair with second-order reconstruction. The switch to Metal comes after
    // the first solve, and both marches have the same limit of 64 iterations.
    EulerSolverSettings so = fx.referenceSettings;
    so.backend = EulerExecutionBackend::SerialCpu;
    so.accuracy = EulerAccuracy::SecondOrderMuscl;
    so.maxIterations = 64;
    const EulerSolverResult so1 = unlessOutOfMemory(
        solveEulerResident(fx.mesh, fx.reference, so, flowfieldMetalResidentOps()));
    so.backend = EulerExecutionBackend::MetalGpu;
    const EulerSolverResult so3 = unlessOutOfMemory(
        solveEulerResident(fx.mesh, fx.reference, so, flowfieldMetalResidentOps()));
    const PlumeFieldDifference d2 = plumeFieldDifference(so3, so1);
    t.info(QStringLiteral("plume second-order Metal: resident=%1 backend=%2 maxRelRho=%3 maxRelP=%4 valid=%5")
               .arg(yesNo(so3.gpuResidentMarchUsed), eulerExecutionBackendName(so3.backendUsed), defaultNumber(d2.maxRho),
                    defaultNumber(d2.maxP), yesNo(so3.valid)));
    gpuComparison(t, device, "plume second-order inviscid Metal request runs on the resident Metal GPU (distance-aware)",
                  so3.valid && so3.gpuResidentMarchUsed);
    // The limit of 0.002 applies to the largest difference in density and pressure, so one cell
    // off by 0.3 percent fails. This is far tighter than the first-order comparison above.
    gpuComparison(t, device, "plume second-order Metal-request field is float32-close to the CPU field",
                  d2.maxRho < 0.002 && d2.maxP < 0.002);

    // Under- and overexpanded exits on the base settings.
    EulerSolverSettings u = fx.baseSettings;
    // With a tolerance of 1e-12 the 250-iteration limit is the likely end of both runs. The checks
    // on them concern classification and warnings, and none asks for convergence.
    u.maxIterations = 250;
    u.tolerance = 1e-12;
    // Dividing the exit pressure by 1.8 gives a nominal Pe/Pa of 1.8, and multiplying by it
    // further down gives about 0.56. An exit at 90 kPa thus meets an ambient of 50 kPa and then
    // 162 kPa. The other settings stay the same for both runs.
    u.ambientPressurePa = fx.exitPressurePa / 1.8;
    const EulerSolverResult under = unlessOutOfMemory(
        solveEulerResident(fx.mesh, fx.reference, u, flowfieldMetalResidentOps()));
    u.ambientPressurePa = fx.exitPressurePa * 1.8;
    const EulerSolverResult over = unlessOutOfMemory(
        solveEulerResident(fx.mesh, fx.reference, u, flowfieldMetalResidentOps()));
    t.check("underexpanded plume classified underexpanded",
            under.plumeDiagnosticsAvailable && under.expansionRegime.contains(QLatin1String("underexpanded")));
    t.check("underexpanded plume is not flagged as near-optimal flare failure", !anyWarningContains(under, "Near-optimal Pe/Pa"));
    // These checks use the stored Spalart-Allmaras results instead of solving again. With a device
    // the Metal run must be resident and close to the CPU fields; without one there is no field
    // comparison to make.
    if (device) {
        t.check("SA plume Metal request runs on the resident GPU march (SA-noft2, GPU-eligible)",
                fx.saGpu.valid && fx.saGpu.gpuResidentMarchUsed
                    && fx.saGpu.turbulenceModelUsed == FlowfieldTurbulenceModel::SpalartAllmaras);
        t.check("SA plume PNG metadata reports the SA-noft2 model (screen==file)",
                flowfieldViewLabels(fx.reference, fx.saGpu, fx.mesh).metadata.contains(QLatin1String("SA-noft2")));
        const PlumeFieldDifference ds = plumeFieldDifference(fx.saGpu, fx.saCpu);
        t.check("SA plume Metal<->CPU mean-flow field parity within float32 tolerance (rho/p)",
                ds.maxRho < 0.05 && ds.maxP < 0.05);
    } else {
        // Falling back may change where the march runs but not its physics: the result must still
        // be valid and still use Spalart-Allmaras.
        t.check("SA plume Metal request falls back for missing device",
                fx.saGpu.valid && !fx.saGpu.gpuResidentMarchUsed
                    && fx.saGpu.turbulenceModelUsed == FlowfieldTurbulenceModel::SpalartAllmaras);
    }
    t.info(QStringLiteral("underexpanded readiness: visibility=%1 resolution=%2 adequacy=%3 expectedSpacingDe=%4 "
                          "cellsPerCell=%5")
               .arg(under.shockCellVisibility, under.shockCellResolution, under.domainAdequacy,
                    defaultNumber(under.expectedShockCellSpacingExitDiam), defaultNumber(under.cellsPerExpectedShockCell)));
    t.check("underexpanded shock-cell readiness diagnostics populated",
            under.shockCellDiagnosticsAvailable && !under.shockCellResolution.isEmpty()
                && !under.shockCellVisibility.isEmpty() && !under.domainAdequacy.isEmpty());
    t.check("underexpanded expected shock spacing is finite",
            std::isfinite(under.expectedShockCellSpacingExitDiam) && under.expectedShockCellSpacingExitDiam > 0.0);
    // The coarse fixture mesh is expected to draw this warning, so refining that mesh could make
    // the check fail without any change in the solver.
    t.check("coarse underexpanded setup surfaces shock-cell warning",
            std::any_of(under.warnings.begin(), under.warnings.end(),
                        [](const EulerSolverWarning& w) { return containsText(w.message, "shock-cell"); }));
    t.check("overexpanded plume classified overexpanded",
            over.plumeDiagnosticsAvailable && over.expansionRegime.contains(QLatin1String("overexpanded")));
    t.check("overexpanded plume carries compression/separation warning", anyWarningContains(over, "Overexpanded plume"));

    // The refined underexpanded plume, second order.
    FlowfieldMeshSettings rm = plumeVariant(fx);
    rm.radialCells = 32;
    rm.plumeAxialCells = 90;
    rm.plumeLengthExitDiam = 7.0;
    rm.plumeRadiusExitDiam = 4.5;
    // The larger value wins, so a finer fixture setting is never coarsened: 1.5 becomes 2.0, while
    // 3.0 stays 3.0.
    rm.wallRefinement = std::max(rm.wallRefinement, 2.0);
    rm.exitRefinement = std::max(rm.exitRefinement, 2.0);
    const FlowfieldMesh refinedMesh = unlessOutOfMemory(
        generateAxisymmetricMesh(fx.project, fx.engine, fx.profile, rm));
    t.check("refined underexpanded plume mesh valid", refinedMesh.valid);
    EulerSolverResult refined;
    // An invalid mesh is reported by the check above and not solved. The result then stays
    // default-constructed, and the log line and checks below still run on it.
    if (refinedMesh.valid) {
        EulerSolverSettings rs = fx.baseSettings;
        rs.maxIterations = 600;
        rs.tolerance = 1e-12;
        // The nominal Pe/Pa is 2.4, a stronger underexpansion than the 1.8 of the coarse case.
        rs.ambientPressurePa = fx.exitPressurePa / 2.4;
        rs.accuracy = EulerAccuracy::SecondOrderMuscl;
        rs.limiter = EulerLimiter::Minmod;
        rs.adaptiveCfl = true;
        rs.cfl = 0.6;
        rs.slopeScale = 0.5;
        rs.startCfl = 0.15;
        rs.cflRampIterations = 200;
        refined = unlessOutOfMemory(solveEulerResident(refinedMesh, fx.reference, rs, flowfieldMetalResidentOps()));
    }
    t.info(QStringLiteral("refined underexpanded readiness: Pe/Pa=%1 resolution=%2 adequacy=%3 extrema=%4 modulation=%5 "
                          "cellsPerCell=%6 converged=%7")
               .arg(defaultNumber(refined.exitToAmbientPressureRatio), refined.shockCellResolution, refined.domainAdequacy)
               .arg(refined.centerlineExtremaCount)
               .arg(defaultNumber(refined.centerlineModulation), defaultNumber(refined.cellsPerExpectedShockCell),
                    yesNo(refined.converged)));
    // The ratio tested is the one the solver reports, not the nominal 2.4. The limit of 1.1 is
    // stricter than the label and keeps a nearly matched exit from passing.
    t.check("refined underexpanded case has Pe/Pa > 1", refined.exitToAmbientPressureRatio > 1.1);
    t.check("refined underexpanded readiness diagnostics populated",
            refined.shockCellDiagnosticsAvailable && !refined.shockCellResolution.isEmpty()
                && !refined.domainAdequacy.isEmpty());
    t.check("refined underexpanded records second-order shock-capturing mode",
            refined.valid && refined.accuracyUsed == EulerAccuracy::SecondOrderMuscl);
    t.check("refined underexpanded density-gradient diagnostic is finite",
            refined.densityGradientDiagnostic.available && std::isfinite(refined.densityGradientDiagnostic.maxGradientKgM4)
                && refined.densityGradientDiagnostic.maxGradientKgM4 >= 0.0);
    // Rebuilds the condition for resolved shock cells from the solved centreline. Three extrema
    // with a modulation of 0.05 on an adequate domain meet it; the same extrema with 0.02 do not.
    // If the solver's own thresholds change, these have to change with them.
    const bool metricMet = refined.centerlineExtremaCount >= 2 && refined.centerlineModulation >= 0.03
                           && refined.domainAdequacy.startsWith(QLatin1String("adequate"));
    // Comparing two booleans tests both directions: the label must appear when the metric is met
    // and must be absent when it is not.
    t.check("shock-cell resolution label matches solved-field metric",
            (refined.shockCellResolution == QLatin1String("Shock cells resolved")) == metricMet);
    // A converged run passes at once. Otherwise the whole sentence must match exactly, including
    // the em dash, so any rewording in the solver has to be repeated here.
    t.check("non-converged underexpanded interpretation is explicit when applicable",
            refined.converged
                || refined.shockCellInterpretation
                       == QStringLiteral("Non-converged plume \u2014 shock-cell interpretation preliminary"));
}

// Builds two plume domains, with and without an upstream extension, and runs each with the
// reflective and the characteristic far field. Settings objects are reused from solve to solve, so
// the order of the assignments decides what each run sees. The last case repeats the
// characteristic request on a mesh built without asking for a plume.
void runPlumeOpenBoundarySections(EulerSelftestReport& t, PlumeSelftestFixture& fx)
{
    const bool device = fx.metalDevice;
    // Starts from the base mesh settings rather than the fixture's own, which is why the plume is
    // switched on here. The upstream flag is the single difference between the full external
    // domain and the single block, so results on the two can be compared by topology.
    auto openDomain = [&](int radial, bool upstream) {
        FlowfieldMeshSettings m = plumeSelftestBaseMeshSettings();
        m.axialCells = 90;
        m.radialCells = radial;
        m.includePlume = true;
        m.plumeAxialCells = 50;
        m.plumeLengthExitDiam = 6.0;
        m.plumeRadiusExitDiam = 4.0;
        if (upstream) {
            m.upstreamBoundaryOffsetExitDiam = 1.5;
            m.allowUpstreamBoundaryExtension = true;
        }
        return unlessOutOfMemory(generateAxisymmetricMesh(fx.project, fx.engine, fx.profile, m));
    };
    // Settings derived from the quasi-1D reference do not take the fixture's ambient state by
    // themselves. Each new settings object in this function goes through this helper before its
    // first solve, so the domains face the same surroundings.
    auto ambient = [&](EulerSolverSettings& s) {
        s.ambientPressurePa = fx.baseSettings.ambientPressurePa;
        s.ambientTemperatureK = fx.baseSettings.ambientTemperatureK;
    };

    // The mass-balance hold on the full external domain.
    const FlowfieldMesh holdMesh = openDomain(64, true);
    EulerSolverSettings h = eulerSettingsFromQuasi1D(fx.reference);
    h.farfieldBc = 1;
    h.convergenceMetric = EulerConvergenceMetric::StateScaledUpdate;
    // The residual gate has to be met while the mass balance is still settling, or the hold would
    // have nothing to do. A much tighter tolerance could let the balance settle first, and the
    // check for the hold warning would then fail.
    h.tolerance = 5e-4;
    h.maxIterations = 60000;
    h.cfl = 0.5;
    h.stagnationPolicy = EulerStagnationPolicy::WarnAndContinue;
    ambient(h);
    const EulerSolverResult hold = unlessOutOfMemory(
        solveEulerResident(holdMesh, fx.reference, h, flowfieldMetalResidentOps()));
    const double imb = hold.massImbalanceFraction;
    // The band includes 0.05 and excludes 0.2: an imbalance of 0.12 is preliminary, while 0.03 and
    // 0.2 are not. NaN is never preliminary.
    const bool preliminary = std::isfinite(imb) && imb >= 0.05 && imb < 0.2;
    t.info(QStringLiteral("mass-hold: valid=%1 converged=%2 imbalance=%3 class=%4 state=%5 iters=%6 engaged=%7 cells=%8")
               .arg(yesNo(hold.valid), yesNo(hold.converged), defaultNumber(imb), hold.convergenceClassification,
                    hold.resultState)
               .arg(hold.residualHistory.iterations)
               .arg(yesNo(hold.massHoldEngaged))
               .arg(holdMesh.cells.size()));
    t.check("plume mass-hold: open-domain solve is held below a mass-balance failure (<20%)",
            hold.valid && std::isfinite(imb) && imb < 0.2
                && hold.convergenceClassification != QLatin1String("failed/mass-balance"));
    // Written as an implication: outside the band it passes. Inside it, the converged flag,
    // reason, classification, state and stop texts must all tell the same story, so changing one
    // of these strings in the solver breaks the check.
    t.check("plume mass-hold: 5-20% imbalance is reported PRELIMINARY, not converged",
            !preliminary
                || (!hold.converged && hold.convergedWithPreliminaryImbalance
                    && hold.convergenceReason == EulerConvergenceReason::PreliminaryMassImbalance
                    && hold.convergenceClassification == QLatin1String("held/mass-imbalance")
                    && hold.resultState == QLatin1String("Preliminary (mass imbalance)")
                    && hold.stopReason == QLatin1String("mass-balance test: preliminary")
                    && hold.stopTrigger == QLatin1String("open-boundary mass-balance test")));
    // The proof that the hold engaged is the warning given to the user; the massHoldEngaged flag
    // is only printed above.
    t.check("plume mass-hold engaged and was reported (gate met before mass settled)",
            anyWarningContains(hold, "mass-balance hold"));
    // Stricter than the first hold check: the run must finish as converged with an imbalance under
    // 2 percent, so merely staying below 20 percent is not enough. A run that passes here lies
    // outside the preliminary band.
    t.check("plume mass-hold marches to real convergence (converged, imbalance < 2%)",
            hold.valid && hold.converged && hold.convergenceReason == EulerConvergenceReason::Converged
                && std::isfinite(imb) && imb < 0.02);
    t.check("preliminary plume: shock-cell interpretation is not labeled 'Converged plume'",
            !preliminary || !hold.shockCellInterpretation.startsWith(QLatin1String("Converged plume")));
    t.check("preliminary plume: JSON agrees with the demotion (converged=false + flag set)",
            jsonPreliminaryDemotionAgrees(writtenFlowfieldJson(hold), preliminary));

    // The characteristic far field on the same domain.
    EulerSolverSettings c = h;
    // The remaining settings are copied from the hold run, ambient state and tolerance included,
    // so a change in imbalance on the CPU comes from the far-field condition.
    c.farfieldBc = 0;
    const EulerSolverResult charCpu = unlessOutOfMemory(
        solveEulerResident(holdMesh, fx.reference, c, flowfieldMetalResidentOps()));
    c.backend = EulerExecutionBackend::MetalGpu;
    const EulerSolverResult charGpu = unlessOutOfMemory(
        solveEulerResident(holdMesh, fx.reference, c, flowfieldMetalResidentOps()));
    t.info(QStringLiteral("farfield-bc: reflective imbalance=%1 -> characteristic imbalance=%2")
               .arg(defaultNumber(imb), defaultNumber(charCpu.massImbalanceFraction)));
    t.check("full-external characteristic farfield run is valid with a finite imbalance",
            charCpu.valid && std::isfinite(charCpu.massImbalanceFraction) && charCpu.massImbalanceFraction < 0.2);
    // An imbalance of 0.08 forbids a converged claim, while 0.03 allows either outcome. NaN would
    // pass this form, so it is left to the finiteness test just above.
    t.check("full-external characteristic result is honest (no converged claim at >=5% imbalance)",
            !(charCpu.massImbalanceFraction >= 0.05) || !charCpu.converged);
    t.info(QStringLiteral("char CPU vs Metal: resident=%1 backend=%2 imbalanceCpu=%3 imbalanceMetal=%4")
               .arg(yesNo(charGpu.gpuResidentMarchUsed), eulerExecutionBackendName(charGpu.backendUsed),
                    defaultNumber(charCpu.massImbalanceFraction), defaultNumber(charGpu.massImbalanceFraction)));
    gpuComparison(t, device, "characteristic far-field runs on the resident Metal GPU for an inviscid plume",
                  charGpu.valid && charGpu.gpuResidentMarchUsed);
    gpuComparison(t, device,
                  "Metal characteristic full-external result is honest (finite imbalance; no converged claim at >=5% "
                  "imbalance)",
                  std::isfinite(charGpu.massImbalanceFraction) && (!(charGpu.massImbalanceFraction >= 0.05) || !charGpu.converged));

    // Single-block open boundaries: the reflective control, the characteristic outlet, its Metal request.
    const FlowfieldMesh blockMesh = openDomain(64, false);
    // One settings object serves three solves in turn: reflective far field, characteristic far
    // field, then characteristic on Metal. Each step changes one field and inherits the rest, so
    // moving a solve would change what it tests.
    EulerSolverSettings b = eulerSettingsFromQuasi1D(fx.reference);
    b.farfieldBc = 1;
    b.convergenceMetric = EulerConvergenceMetric::StateScaledUpdate;
    b.tolerance = 1e-6;
    b.maxIterations = 6000;
    b.cfl = 0.5;
    // With stagnation handling disabled, a flat residual does not cut the march short. The checks
    // below judge fluxes and boundary reports and do not require convergence.
    b.stagnationPolicy = EulerStagnationPolicy::Disabled;
    ambient(b);
    const EulerSolverResult reflective = unlessOutOfMemory(
        solveEulerResident(blockMesh, fx.reference, b, flowfieldMetalResidentOps()));
    b.farfieldBc = 0;
    const EulerSolverResult characteristic = unlessOutOfMemory(
        solveEulerResident(blockMesh, fx.reference, b, flowfieldMetalResidentOps()));
    b.backend = EulerExecutionBackend::MetalGpu;
    const EulerSolverResult characteristicGpu = unlessOutOfMemory(
        solveEulerResident(blockMesh, fx.reference, b, flowfieldMetalResidentOps()));
    const PlumeMassFlows ref = plumeMassFlows(reflective);
    const PlumeMassFlows ch = plumeMassFlows(characteristic);
    const PlumeMassFlows chg = plumeMassFlows(characteristicGpu);
    t.info(QStringLiteral("single-block outlet BC: reflective outlet=%1 imbalance=%2 -> characteristic outlet=%3 "
                          "farfield=%4 imbalance=%5 charFaces=%6 fallbackFaces=%7")
               .arg(defaultNumber(ref.outlet), defaultNumber(reflective.massImbalanceFraction), defaultNumber(ch.outlet),
                    defaultNumber(ch.farfield), defaultNumber(characteristic.massImbalanceFraction))
               .arg(characteristic.outletCharacteristicFaces)
               .arg(characteristic.outletCharacteristicReflectiveFallbackFaces));
    // Positive flow at the outlet means mass leaving the domain. At the far field a negative value
    // means inflow, so the next check expects the jet to draw surrounding gas in.
    t.check("single-block characteristic outlet mass flux is finite and outward (no recirculation)",
            characteristic.valid && std::isfinite(ch.outlet) && ch.outlet > 0.0);
    t.check("single-block characteristic farfield is net entrainment (inflow, negative)", ch.farfield < 0.0);
    t.check("single-block characteristic mass imbalance is bounded (not diverging)",
            std::isfinite(characteristic.massImbalanceFraction) && characteristic.massImbalanceFraction < 0.15);
    // Both pointers refer into the results above, which live to the end of the function. The
    // checks test them for null before reading the type.
    const EulerBoundaryConditionSummaryEntry* charOutlet = boundaryEntry(characteristic, FlowfieldBoundaryLabel::Outlet);
    const EulerBoundaryConditionSummaryEntry* refOutlet = boundaryEntry(reflective, FlowfieldBoundaryLabel::Outlet);
    t.check("single-block characteristic outlet scheme is reported in boundary-condition provenance",
            charOutlet && containsText(charOutlet->type, "characteristic"));
    // Two conditions are needed: the text must name the pressure and supersonic outflow, and it
    // must not mention the characteristic scheme. A report that listed both would fail.
    t.check("reflective-control outlet scheme is reported as pressure/supersonic outflow (not characteristic)",
            refOutlet && containsText(refOutlet->type, "pressure / supersonic outflow")
                && !containsText(refOutlet->type, "characteristic"));
    t.info(QStringLiteral("single-block char CPU vs Metal: resident=%1 backend=%2 outletCpu=%3 outletMetal=%4 "
                          "imbalanceCpu=%5 imbalanceMetal=%6")
               .arg(yesNo(characteristicGpu.gpuResidentMarchUsed), eulerExecutionBackendName(characteristicGpu.backendUsed),
                    defaultNumber(ch.outlet), defaultNumber(chg.outlet), defaultNumber(characteristic.massImbalanceFraction),
                    defaultNumber(characteristicGpu.massImbalanceFraction)));
    gpuComparison(t, device, "single-block characteristic outlet runs on the resident Metal GPU",
                  characteristicGpu.valid && characteristicGpu.gpuResidentMarchUsed);
    gpuComparison(t, device, "single-block characteristic outlet stays outward on Metal (CPU/GPU sign parity)",
                  chg.outlet > 0.0 && ch.outlet > 0.0);
    // Relative to the CPU flow: 10.0 on the CPU allows a difference of 0.5, so 10.4 on Metal
    // passes. The floor of 1e-9 keeps the limit above zero when the CPU flow vanishes.
    gpuComparison(t, device, "single-block characteristic outlet: CPU<->Metal mass flow within float32 parity (<5%)",
                  std::fabs(chg.outlet - ch.outlet) <= 0.05 * std::max(std::fabs(ch.outlet), 1e-9));
    gpuComparison(t, device, "single-block characteristic outlet: CPU<->Metal mass imbalance within float32 parity",
                  std::fabs(characteristicGpu.massImbalanceFraction - characteristic.massImbalanceFraction) < 0.05);
    // The provenance text alone could claim a scheme that no face used, so at least one
    // characteristic face is required. The reflective fallback count may not exceed that number:
    // 64 faces with 3 fallbacks pass, 2 with 3 do not.
    t.check("single-block characteristic outlet exercised >0 eligible faces (label backed by usage)",
            characteristic.outletCharacteristicFaces >= 1
                && characteristic.outletCharacteristicFaces >= characteristic.outletCharacteristicReflectiveFallbackFaces);
    t.check("single-block characteristic outlet usage is serialized to JSON (faces + fallback count)",
            jsonCharacteristicUsageMatches(writtenFlowfieldJson(characteristic), characteristic));
    // Uses the earlier run on the domain with the upstream extension. It made the same
    // characteristic request as the single block, yet no outlet face may use the scheme there.
    // Together with the check for at least one face above, this pins the choice to the mesh
    // topology.
    t.check("full-external characteristic request keeps the OUTLET reflective (topology gate)",
            charCpu.valid && charCpu.outletCharacteristicFaces == 0);

    // Unlike openDomain, this does not set includePlume, so the value from the base settings
    // applies. The case needs a mesh that ends at the nozzle exit and has no far field.
    FlowfieldMeshSettings n = plumeSelftestBaseMeshSettings();
    n.axialCells = 90;
    n.radialCells = 32;
    const FlowfieldMesh nozzleMesh = unlessOutOfMemory(generateAxisymmetricMesh(fx.project, fx.engine, fx.profile, n));
    EulerSolverSettings ns = eulerSettingsFromQuasi1D(fx.reference);
    ns.farfieldBc = 0;
    ns.maxIterations = 2000;
    ns.cfl = 0.5;
    ambient(ns);
    const EulerSolverResult nozzleOnly = unlessOutOfMemory(
        solveEulerResident(nozzleMesh, fx.reference, ns, flowfieldMetalResidentOps()));
    // The far field was set to characteristic, so a count of zero shows that the request alone
    // does not switch the outlet over.
    t.check("nozzle-only characteristic request keeps the nozzle-exit Outlet reflective (no Farfield -> gate OFF)",
            nozzleOnly.valid && nozzleOnly.outletCharacteristicFaces == 0);
}

}  // namespace thlm
