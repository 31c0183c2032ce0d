// --flowfield-mesh-trust-selftest: the mesh-trust report built from hand-made levels, its classes,
// GCI and texts, its summary, CSV and JSON, the source fingerprint over many input changes, and the
// levels a turbulent result makes. Nothing is solved.
#include "app/selftests/flowfield/flowfield_selftest_modes.h"
#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/selftest_report.h"

#include "export/mesh_trust_json.h"
#include "export/mesh_trust_source_key.h"
#include "flowfield/euler/euler_result_adapters.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/mesh/mesh_trust.h"
#include "pages/flowfield_status/flowfield_mesh_trust_card.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <functional>

namespace thlm {
namespace {

// Feeds small hand-made mesh levels through the mesh-trust code and checks the numbers, classes
// and wording that come out. A set of nozzle quantities becomes a level, levels become a report,
// and that report is read directly or rendered as JSON, CSV, HTML or a one-line summary. A second
// strand edits one input of a solver case at a time and compares source fingerprints, and a third
// checks how turbulence convergence reaches a level. Reports are kept as named locals because
// later checks reuse them and hold pointers into them. Each outcome feeds one shared pass flag,
// which sets the exit code.
struct Qoi {
    double thrust = 1000.0;
    double cf = 1.6;
    double isp = 300.0;
    double mdot = 2.5;
    double mach = 3.5;
    bool cfValid = true;
};

// Pairs each value with a validity flag. Only the thrust coefficient's flag comes from the caller,
// so that is the one quantity a test can withdraw; the other four are always marked valid.
MeshTrustQoiInputs inputs(const Qoi& q)
{
    MeshTrustQoiInputs in;
    in.vacuumThrustN = {q.thrust, true};
    in.cfVacuum = {q.cf, q.cfValid};
    in.ispVacuumS = {q.isp, true};
    in.massFlowKgS = {q.mdot, true};
    in.exitMach = {q.mach, true};
    return in;
}

// Only the label, cell count and quantities are required; the defaults describe a converged,
// fresh, nozzle-exit level with no separation screen. The trailing flags are positional, so a call
// ending in true, false, false means converged, not stale, and not a nozzle exit. Count them with
// care when adding a parameter.
MeshTrustLevel level(const char* label, std::int64_t cells, const Qoi& q, bool converged = true, bool stale = false,
                     bool nozzleExit = true, const char* key = "synthetic-case", bool sepAvailable = false,
                     bool sepFlagged = false)
{
    MeshTrustLevel l = makeMeshTrustLevel(QString::fromUtf8(label), cells, 0, 0, converged, stale, nozzleExit, sepAvailable,
                                          sepFlagged, inputs(q));
    // The key is set after construction because the factory is not handed one. Levels must share
    // it to count as one grid sweep, so the same default text on every level keeps the source
    // tests out of the other scenarios.
    l.sourceKey = QString::fromUtf8(key);
    return l;
}

// Returns a pointer into the report's own list, so the report must outlive it; passing a temporary
// would leave it dangling. An unknown key gives null, which is why the checks test the pointer
// before reading through it.
const MeshTrustQoi* qoi(const MeshTrustReport& r, const char* key)
{
    for (const MeshTrustQoi& q : r.qois)
        if (q.key == QLatin1String(key))
            return &q;
    return nullptr;
}

// The match is case-sensitive, so phrases such as "did NOT converge" or "STALE" are fixed wording:
// rephrasing a note in the report code, even only its capitals, fails the check that looks for it.
bool has(const QString& text, const char* part)
{
    return text.contains(QString::fromUtf8(part));
}

// Cell counts grow fourfold per step, which on a two-dimensional mesh halves the spacing, since
// sqrt(4000/1000) = 2. Only thrust differs between the levels; the other quantities keep their
// defaults. Non-convergence can be set on the finest level alone, while staleness applies to all
// three.
MeshTrustReport ladder(double t1, double t2, double t3, bool lastConverged = true, bool stale = false,
                       const char* k1 = "synthetic-case", const char* k2 = "synthetic-case", const char* k3 = "synthetic-case")
{
    return buildMeshTrustReport({level("L1", 1000, {t1}, true, stale, true, k1), level("L2", 4000, {t2}, true, stale, true, k2),
                                 level("L3", 16000, {t3}, lastConverged, stale, true, k3)});
}

// Holds everything the fingerprint is computed from, so a test can copy the whole case and alter
// one field. The key is recomputed on each call and never cached, so an edit shows up at once.
struct KeyInputs {
    ProjectData project;
    FlowfieldMeshSettings mesh;
    EulerSolverResult result;
    EulerSolverSettings settings;
    QString key() const { return meshTrustSourceKey(project, mesh, result, settings); }
};

// Fixes the limiter, solver and resolution values explicitly and leaves the rest at their
// defaults. The later checks treat this case as inviscid, first-order and nozzle-only, so a
// default that switched on a plume or viscosity would upset the dormant-input checks.
KeyInputs baseKey()
{
    KeyInputs k;
    k.result.limiterName = QStringLiteral("minmod");
    k.result.turbulenceStatus = QStringLiteral("none (inviscid)");
    k.settings.cfl = 0.5;
    k.settings.maxIterations = 50000;
    k.settings.tolerance = 1e-4;
    k.mesh.axialCells = 48;
    k.mesh.radialCells = 16;
    return k;
}

// Works on a copy, so the base case stays untouched and can serve many checks. The edit has to
// move the field off its base value: assigning the value it already holds leaves the key equal,
// and a "same key" check would then prove nothing.
bool changes(const KeyInputs& base, const std::function<void(KeyInputs&)>& change)
{
    KeyInputs k = base;
    change(k);
    return k.key() != base.key();
}

}  // namespace

int runFlowfieldMeshTrustSelftestMode(const CliContext&)
{
    bool ok = true;
    // Passes the shared flag along with each result and returns nothing, so a failed check does
    // not stop the run and the later checks still report.
    auto check = [&](const char* label, bool pass) { reportCheck(ok, QString::fromUtf8(label), pass); };
    printText(QStringLiteral("[flowfield-mesh-trust-selftest]\n"));

    const MeshTrustReport empty = buildMeshTrustReport({});
    check("no-result: not available, no comparison, honest GCI note",
          !empty.available && empty.levelCount == 0 && has(empty.gciNote, "no data"));
    // A single level has nothing to be compared with, yet the quantity list must still be filled
    // so its values can be shown. The note has to state how many levels there are, here "have 1".
    const MeshTrustReport one = buildMeshTrustReport({level("1k", 1000, {1000.0})});
    check("one-level: no comparison, overall unavailable, 'need 3' note, deltas exposed",
          one.levelCount == 1 && !one.comparisonAvailable && one.overall == MeshTrustClass::Unavailable
              && has(one.gciNote, "have 1") && !one.qois.empty());
    // The largest change is in thrust, 4 in 1004 or about 0.4%, and the others are smaller still,
    // so every quantity should fall in the stable class. This report is reused below for the CSV,
    // summary-line and same-source checks.
    const MeshTrustReport stable =
        buildMeshTrustReport({level("coarse", 1000, {1000.0}), level("fine", 4000, {1004.0, 1.604, 300.6, 2.5, 3.505})});
    check("two-level stable: overall grid-stable, 'grid delta only' GCI note",
          stable.overall == MeshTrustClass::GridStable && has(stable.gciNote, "Two levels") && has(stable.verdict, "grid-stable"));
    // Thrust, coefficient, impulse and Mach number all rise by a tenth of the coarse value while
    // mass flow stays put. The change is measured against the fine level: 100/1100 is about 9.1%,
    // inside the 8.5 to 9.5 window, whereas dividing by the coarse value would give 10% and fail.
    const MeshTrustReport sensitive =
        buildMeshTrustReport({level("coarse", 1000, {1000.0}), level("fine", 4000, {1100.0, 1.76, 330.0, 2.5, 3.85})});
    const MeshTrustQoi* st = qoi(sensitive, "vacuum_thrust_n");
    check("two-level sensitive: overall grid-sensitive, vacuum-thrust ~+9.1%",
          sensitive.overall == MeshTrustClass::GridSensitive && st && st->changeAvailable && st->lastChangePct > 8.5
              && st->lastChangePct < 9.5);
    // The steps are 80 and then 20, a ratio of 4, so with refinement ratio 2 the apparent order is
    // log2(4) = 2. The next scenarios repeat these thrusts and spoil one condition each, so a
    // withheld GCI there can only come from that condition.
    const MeshTrustReport three = ladder(900.0, 980.0, 1000.0);
    check("three-level GCI: eligible, constant refinement ratio ~2",
          three.gciEligible && three.constantRefinementRatio && std::fabs(three.meanRefinementRatio - 2.0) < 1e-6);
    const MeshTrustQoi* tt = qoi(three, "vacuum_thrust_n");
    // With order 2 and the customary safety factor of 1.25, the fine-grid GCI is 1.25 * (20/1000)
    // / (2^2 - 1), about 0.83%. The 0.3 to 1.5 window leaves some room around that value.
    check("three-level GCI: vacuum-thrust GCI computed, apparent order ~2, asymptotic",
          tt && tt->gciAvailable && std::fabs(tt->apparentOrder - 2.0) < 0.05 && tt->asymptotic && tt->gciFinePct > 0.3
              && tt->gciFinePct < 1.5);
    check("three-level GCI: report announces a formal GCI", has(three.gciNote, "Formal GCI"));
    // Same thrusts as the clean sweep, but the finest level did not converge. The delta is plain
    // arithmetic and stays available; the GCI is a formal error estimate and needs converged
    // solutions, so it must be withheld.
    const MeshTrustReport nonConverged = ladder(900.0, 980.0, 1000.0, false);
    const MeshTrustQoi* nt = qoi(nonConverged, "vacuum_thrust_n");
    check("non-converged level: GCI WITHHELD (not eligible), delta still computed",
          nonConverged.anyNonConverged && nt && nt->changeAvailable && !nt->gciAvailable && !nonConverged.gciEligible);
    check("non-converged level: gciNote + verdict say a level did NOT converge",
          has(nonConverged.gciNote, "did NOT converge") && has(nonConverged.verdict, "did NOT converge"));
    const QJsonObject ncJson = meshTrustReportToJson(nonConverged);
    check("non-converged level: JSON carries any_non_converged=true (same-truth surface)",
          ncJson.value(QLatin1String("any_non_converged")).toBool());
    // The small deltas alone would earn a stable class, so the demotion has to happen in the
    // report itself. Comparing the JSON text with the label of the same class makes sure the
    // exporter does not work out a class of its own.
    check("non-converged level: HEADLINE class demoted to Indeterminate (the JSON overall / CSV / UI pill must NOT read "
          "'grid-stable' just because the deltas are small)",
          nonConverged.overall == MeshTrustClass::Indeterminate
              && ncJson.value(QLatin1String("overall")).toString() == meshTrustClassLabel(MeshTrustClass::Indeterminate));
    check("non-converged level: the mission-control one-line summary carries the caveat (headline class alone must not "
          "read as trustworthy)",
          has(meshTrustMissionControlLine(nonConverged), "did NOT converge"));
    // With one level there is no delta or GCI to withhold, so this checks that the convergence
    // warning does not depend on a comparison being possible.
    const MeshTrustReport solo = buildMeshTrustReport({level("solo", 1000, {1000.0}, false)});
    check("one-level non-converged: report flags it, verdict + mission-control line warn",
          solo.levelCount == 1 && solo.anyNonConverged && has(solo.verdict, "did NOT converge")
              && has(meshTrustMissionControlLine(solo), "did NOT converge")
              && meshTrustReportToJson(solo).value(QLatin1String("any_non_converged")).toBool());
    // All three levels are converged but marked stale. The outcome has to match the unconverged
    // case, with the delta kept, the GCI withheld and the class demoted, but the texts must name
    // staleness as the reason.
    const MeshTrustReport stale = ladder(900.0, 980.0, 1000.0, true, true);
    const MeshTrustQoi* stt = qoi(stale, "vacuum_thrust_n");
    check("3-level STALE: formal GCI WITHHELD; gciNote + verdict cite STALE; headline class demoted to Indeterminate (delta "
          "still shown)",
          stale.anyStale && stt && stt->changeAvailable && !stt->gciAvailable && !stale.gciEligible && has(stale.gciNote, "STALE")
              && has(stale.verdict, "STALE") && stale.overall == MeshTrustClass::Indeterminate);
    // Only the finest level carries another key. One odd level is enough to spoil the whole sweep,
    // because its difference from the others may come from the inputs and not from the mesh.
    const MeshTrustReport mixed = ladder(900.0, 980.0, 1000.0, true, false, "caseA", "caseA", "caseB");
    const MeshTrustQoi* mt = qoi(mixed, "vacuum_thrust_n");
    check("3-level MIXED-SOURCE: formal GCI WITHHELD; gciNote cites different inputs + verdict flags INVALID COMPARISON; "
          "headline class demoted to Indeterminate",
          mixed.mixedSources && mt && !mt->gciAvailable && !mixed.gciEligible && has(mixed.gciNote, "DIFFERENT inputs")
              && has(mixed.verdict, "INVALID COMPARISON") && mixed.overall == MeshTrustClass::Indeterminate);
    // Here the third level does not count as fingerprinted, which is a different state from mixed
    // sources: no two known keys disagree, but a common source is not proven either. Both flags
    // are checked so that the two states keep their own wording while sharing the withheld GCI and
    // the demoted class.
    const MeshTrustReport unkeyed = ladder(900.0, 980.0, 1000.0, true, false, "synthetic-case", "synthetic-case", "");
    const MeshTrustQoi* ut = qoi(unkeyed, "vacuum_thrust_n");
    check("3-level UNFINGERPRINTED: not a verified sweep -> formal GCI WITHHELD (no keys differ, but not all present); "
          "gciNote says not fingerprinted; HEADLINE demoted to Indeterminate; delta still shown",
          !unkeyed.sourcesVerified && !unkeyed.mixedSources && !unkeyed.gciEligible && ut && ut->changeAvailable
              && !ut->gciAvailable && unkeyed.overall == MeshTrustClass::Indeterminate
              && has(unkeyed.gciNote, "not all fingerprinted") && has(unkeyed.verdict, "unverified")
              && !meshTrustReportToJson(unkeyed).value(QLatin1String("sources_verified")).toBool());
    check("3-level UNFINGERPRINTED: the one-line mission-control summary carries the unverified caveat (prominent surface "
          "must not read clean)",
          has(meshTrustMissionControlLine(unkeyed), "not all fingerprinted"));

    const KeyInputs base = baseKey();
    // Resolution has to stay out of the key, otherwise every level of a genuine sweep would look
    // like a different case and no GCI could be formed.
    check("fingerprint: SAME key when only the mesh RESOLUTION changes (a real grid sweep)",
          !changes(base, [](KeyInputs& k) {
              k.mesh.axialCells = 96;
              k.mesh.radialCells = 32;
              k.mesh.plumeAxialCells += 20;
          }));
    check("fingerprint: SAME key when only an ADVISORY threshold (maxAspectRatio) changes (it does not affect mesh "
          "generation or the solved case)",
          !changes(base, [](KeyInputs& k) { k.mesh.maxAspectRatio = 25.0; }));
    // Clustering and the plume toggle alter the shape of the mesh family, so levels that differ in
    // them are not refinements of one another. The toggle must be off in the base case for this
    // edit to register.
    check("fingerprint: DIFFERENT key for nozzle CLUSTERING and the PLUME DOMAIN toggle (always-active mesh family changes)",
          changes(base, [](KeyInputs& k) { k.mesh.throatRefinement = 4.0; })
              && changes(base, [](KeyInputs& k) { k.mesh.includePlume = true; }));
    // One list serves two opposite checks: each edit must leave the key alone without a plume and
    // must change it with one. A new plume control added here is covered in both directions.
    const std::vector<std::function<void(KeyInputs&)>> plumeControls = {
        [](KeyInputs& k) { k.mesh.farfieldBoundaryShape = FlowfieldFarfieldBoundaryShape::StraightCone; },
        [](KeyInputs& k) { k.mesh.nozzleLipClearanceExitDiam = 1.5; },
        [](KeyInputs& k) {
            k.mesh.plumeLengthExitDiam = 9.0;
            k.mesh.plumeRadiusExitDiam = 6.0;
        },
        [](KeyInputs& k) { k.mesh.allowUpstreamBoundaryExtension = true; }};
    // Starts true and is combined by "and", so a single control that leaks into the nozzle-only
    // key fails the check. After the first failure the remaining edits are not evaluated.
    bool dormant = true;
    for (const auto& c : plumeControls)
        dormant = dormant && !changes(base, c);
    check("fingerprint: dormant PLUME/domain controls do NOT split a NOZZLE-ONLY key (farfield shape / lip / plume "
          "length+radius / upstream extension are inactive without a plume)",
          dormant);
    // Switching the plume on in the base, and not inside each edit, keeps the toggle the same on
    // both sides of the comparison, so any key difference comes from the control itself.
    KeyInputs plume = base;
    plume.mesh.includePlume = true;
    bool active = true;
    for (const auto& c : plumeControls)
        active = active && changes(plume, c);
    check("fingerprint: with a PLUME domain, FARFIELD shape / LIP clearance / PLUME length / UPSTREAM extension DO change "
          "the key (active plume geometry)",
          active);
    // The slope scale takes part only in second-order reconstruction, so its test needs a base
    // with that accuracy and a known scale of 1.0 before it is changed to 0.5.
    KeyInputs second = base;
    second.result.accuracyUsed = EulerAccuracy::SecondOrderMuscl;
    second.result.slopeScaleUsed = 1.0;
    check("fingerprint: DIFFERENT key for VISCOUS mode / LIMITER / WALL-THERMAL mode / BACKEND / MUSCL slope scale / "
          "eddy-viscosity coupling / passive-scalar transport",
          changes(base, [](KeyInputs& k) { k.result.viscousUsed = true; })
              && changes(base, [](KeyInputs& k) { k.result.limiterName = QStringLiteral("van Leer"); })
              && changes(base, [](KeyInputs& k) { k.result.wallThermalUsed = 1; })
              && changes(base, [](KeyInputs& k) { k.result.backendUsed = EulerExecutionBackend::ParallelCpu; })
              && changes(second, [](KeyInputs& k) { k.result.slopeScaleUsed = 0.5; })
              && changes(base, [](KeyInputs& k) { k.result.turbulenceCoupled = true; })
              && changes(base, [](KeyInputs& k) { k.result.passiveScalarAvailable = true; }));
    // The backend field is left untouched, so the key has to read the GPU flags themselves. The
    // label describes two runs that both name the serial CPU as backend, and the backend alone
    // could not tell them apart.
    check("fingerprint: a CPU level and a real RESIDENT-METAL level (executionBackendUsed both Serial CPU, but "
          "gpuResidentMarchUsed/gpuInviscidAccelUsed differ) get DIFFERENT keys (no silent CPU<->Metal execution mixing)",
          changes(base, [](KeyInputs& k) {
              k.result.gpuResidentMarchUsed = true;
              k.result.gpuInviscidAccelerationUsed = true;
          }));
    check("fingerprint: DIFFERENT key for convergence TOLERANCE and FARFIELD BC mode (active regardless of viscous)",
          changes(base, [](KeyInputs& k) { k.settings.tolerance = 1e-6; })
              && changes(base, [](KeyInputs& k) { k.settings.farfieldBc = 1; }));
    check("fingerprint: dormant viscous INPUTS (fixed wall temp / power-law / transport) do NOT split an INVISCID key "
          "(inactive without a viscous solve)",
          !changes(base, [](KeyInputs& k) { k.settings.wallTemperatureK = 600.0; })
              && !changes(base, [](KeyInputs& k) { k.settings.powerLawOmega = 0.7; })
              && !changes(base, [](KeyInputs& k) { k.settings.transport.prandtl = 0.72; }));
    // Viscosity alone is not enough for the wall temperature test: the thermal mode is set to 1,
    // the fixed-temperature wall named in the label, so that the temperature has an effect. Both
    // go in the base so that the edits compare like with like.
    KeyInputs viscous = base;
    viscous.result.viscousUsed = true;
    viscous.result.wallThermalUsed = 1;
    check("fingerprint: with a VISCOUS (fixed-temperature wall) solve, FIXED WALL TEMPERATURE / power-law omega / "
          "TRANSPORT model (incl. a different Prandtl number) DO change the key",
          changes(viscous, [](KeyInputs& k) { k.settings.wallTemperatureK = 600.0; })
              && changes(viscous, [](KeyInputs& k) { k.settings.powerLawOmega = 0.7; })
              && changes(viscous, [](KeyInputs& k) { k.settings.transport.prandtl = 0.85; }));
    check("fingerprint: DIFFERENT key for GAS + BOUNDARY scalars (gamma / gas constant / chamber total P / chamber total T "
          "/ ambient P / ambient T)",
          changes(base, [](KeyInputs& k) { k.settings.gamma += 0.05; })
              && changes(base, [](KeyInputs& k) { k.settings.gasConstantJKgK += 10.0; })
              && changes(base, [](KeyInputs& k) { k.settings.chamberTotalPressurePa += 1e5; })
              && changes(base, [](KeyInputs& k) { k.settings.chamberTotalTemperatureK += 50.0; })
              && changes(base, [](KeyInputs& k) { k.settings.ambientPressurePa += 1e4; })
              && changes(base, [](KeyInputs& k) { k.settings.ambientTemperatureK += 20.0; }));
    // This edits the requested scale in the settings, while the second-order test above edits the
    // scale recorded in the result. A first-order run does not use it, so two such captures must
    // still count as one case.
    check("fingerprint: two FIRST-ORDER captures share a key (slope scale normalized, not a split)",
          !changes(base, [](KeyInputs& k) { k.settings.slopeScale = 0.3; }));
    KeyInputs sa = base;
    sa.result.turbulenceModelUsed = FlowfieldTurbulenceModel::SpalartAllmaras;
    sa.result.turbulenceFamily = QStringLiteral("RANS");
    // Copied from the first model's case so the family text is "RANS" in both. The model field is
    // then the only difference, and a key built from the family alone would make this check fail.
    KeyInputs sst = sa;
    sst.result.turbulenceModelUsed = FlowfieldTurbulenceModel::KOmegaSst;
    check("fingerprint: SA vs k-omega SST produce DIFFERENT keys even though both report turbulenceFamily='RANS' (uses "
          "turbulenceModelUsed — no silent model mixing)",
          sa.key() != sst.key());

    FlowfieldMesh mesh8;
    mesh8.axialCells = 8;
    mesh8.radialCells = 8;
    // Sized to 8 x 8 = 64 so the cell list agrees with the axial and radial counts.
    mesh8.cells.resize(64);
    EulerSolverResult turbulent;
    // All three general flags are set, so in the checks below only the turbulence model's own
    // convergence flag can make the level count as unconverged.
    turbulent.valid = turbulent.converged = turbulent.physical = true;
    turbulent.turbulenceModelUsed = FlowfieldTurbulenceModel::KOmegaSst;
    turbulent.sstConverged = false;
    check("eulerMeshTrustLevel: SST mean-flow-converged but turbulence NOT converged -> level NON-converged (GCI "
          "prerequisite fails)",
          !eulerMeshTrustLevel(turbulent, mesh8, QStringLiteral("sst-lag"), false).converged);
    // The counterpart of the previous check: without it, code that reported every turbulent level
    // as unconverged would pass.
    turbulent.sstConverged = true;
    check("eulerMeshTrustLevel: SST with BOTH mean-flow + turbulence converged -> level converged",
          eulerMeshTrustLevel(turbulent, mesh8, QStringLiteral("sst-ok"), false).converged);
    // The other model's flag stays true from the step above, so an unconverged level here shows
    // that the flag belonging to the model in use is the one consulted.
    turbulent.turbulenceModelUsed = FlowfieldTurbulenceModel::SpalartAllmaras;
    turbulent.saConverged = false;
    check("eulerMeshTrustLevel: SA mean-flow-converged but saConverged=false -> level NON-converged",
          !eulerMeshTrustLevel(turbulent, mesh8, QStringLiteral("sa-lag"), false).converged);

    // Thrust falls by 60 and then rises by 60. The steps have opposite signs, so no order of
    // convergence can be derived, even though the first and last levels agree exactly.
    const MeshTrustReport wobble = ladder(1000.0, 940.0, 1000.0);
    const MeshTrustQoi* wt = qoi(wobble, "vacuum_thrust_n");
    check("three-level non-monotonic: GCI not available, oscillatory note", wt && !wt->gciAvailable && has(wt->note, "oscillatory"));
    check("three-level non-monotonic: report GCI note says indeterminate", has(wobble.gciNote, "indeterminate"));
    // The coefficient keeps its ordinary value of 1.6 and only its flag is cleared, so the
    // comparison must be dropped because of validity and not because of the number. Thrust shows
    // that one missing quantity does not block the rest.
    Qoi noCf{1004.0};
    noCf.cfValid = false;
    const MeshTrustReport missing = buildMeshTrustReport({level("coarse", 1000, {1000.0}), level("fine", 4000, noCf)});
    const MeshTrustQoi* cf = qoi(missing, "cf_vacuum");
    const MeshTrustQoi* mth = qoi(missing, "vacuum_thrust_n");
    check("missing QoI: Cf not comparable, thrust still compared", cf && !cf->changeAvailable && mth && mth->changeAvailable);
    // Both levels end at a plume outlet and not at the nozzle exit. The thrusts are marked valid
    // and lie only 0.4% apart, yet they must not be compared, because an outlet far downstream
    // does not measure the nozzle's own performance.
    const MeshTrustReport plumeDomain = buildMeshTrustReport(
        {level("coarse", 1000, {1000.0}, true, false, false), level("fine", 4000, {1004.0}, true, false, false)});
    const MeshTrustQoi* pt = qoi(plumeDomain, "vacuum_thrust_n");
    check("plume domain: nozzle QoIs suppressed, overall unavailable, plume verdict",
          plumeDomain.plumeDomain && plumeDomain.overall == MeshTrustClass::Unavailable && pt && !pt->changeAvailable
              && has(plumeDomain.verdict, "Plume far-outlet"));
    // Only the coarse level is stale here, unlike the three-level case, so a single stale member
    // must be enough to raise the warning.
    const MeshTrustReport staleOne =
        buildMeshTrustReport({level("coarse", 1000, {1000.0}, true, true), level("fine", 4000, {1004.0})});
    check("stale capture: report flags stale and warns in the verdict", staleOne.anyStale && has(staleOne.verdict, "STALE"));
    // The screen has to be available on both levels for a flip to mean anything; it goes from
    // clear on the coarse mesh to flagged on the fine one. Thrust moves by just 0.4%, so the
    // deltas alone would hide the change.
    const MeshTrustReport flip = buildMeshTrustReport({level("coarse", 1000, {1000.0}, true, false, true, "synthetic-case", true, false),
                                                       level("fine", 4000, {1004.0}, true, false, true, "synthetic-case", true, true)});
    check("separation flip: detected and surfaced in the verdict",
          flip.separationFlagChanged && has(flip.verdict, "Separation-screen flag CHANGED"));
    const std::vector<QString> header = meshTrustCsvHeader();
    const std::vector<std::vector<QString>> rows = meshTrustCsvRows(stable);
    // The size test stands before the header lookup, so a short header fails the check and is not
    // read past its end. The loop below then holds each row to the header's width.
    bool wide = !rows.empty() && rows.size() == stable.qois.size() && header.size() >= 8 && header[1] == QLatin1String("unit");
    for (const auto& row : rows)
        wide = wide && row.size() == header.size();
    check("csv: one row per QoI, full width, units in header", wide);
    const QString line = meshTrustMissionControlLine(stable);
    check("mission-control line: present, names mesh trust, disclaims validation",
          has(line, "Mesh trust") && has(line, "not validation"));
    const QJsonObject json = meshTrustReportToJson(three);
    // The count is cast because Qt's array size is signed while the standard container's is
    // unsigned.
    check("json: level_count + overall + qoi count match the report",
          json.value(QLatin1String("level_count")).toInt() == three.levelCount
              && json.value(QLatin1String("overall")).toString() == meshTrustClassLabel(three.overall)
              && json.value(QLatin1String("qois")).toArray().size() == static_cast<qsizetype>(three.qois.size()));
    check("json: scope disclaims validation", json.value(QLatin1String("scope")).toString().contains(QLatin1String("NOT validation")));
    // Starts false so that a JSON array without the thrust entry fails the check. The entry's flag
    // is then read together with the report's own, which must also be set.
    bool gciMatches = false;
    for (const QJsonValue& v : json.value(QLatin1String("qois")).toArray()) {
        const QJsonObject o = v.toObject();
        if (o.value(QLatin1String("key")).toString() == QLatin1String("vacuum_thrust_n"))
            gciMatches = o.value(QLatin1String("gci_available")).toBool() && tt && tt->gciAvailable;
    }
    check("json: vacuum-thrust GCI present and matches the report", gciMatches);
    const QString emptyCard = buildFlowfieldMeshTrustHtml(empty);
    check("html: empty state prompts a capture and disclaims validation",
          has(emptyCard, "Mesh trust") && has(emptyCard, "not validation") && emptyCard.contains(QLatin1String("capture"), Qt::CaseInsensitive));
    const QString sensitiveCard = buildFlowfieldMeshTrustHtml(sensitive);
    check("html: populated card shows the QoI table, verdict, and the NOT-validation note",
          has(sensitiveCard, "Vacuum thrust") && has(sensitiveCard, "GRID-SENSITIVE") && has(sensitiveCard, "NOT validation"));
    // The steps of 420 and 180 keep the same sign, so an order exists: log2(420/180) is about
    // 1.22. The GCI must still be refused because the series is not in the asymptotic range, a
    // different reason from the oscillating case and one with its own note.
    const MeshTrustReport steep = ladder(400.0, 820.0, 1000.0);
    const MeshTrustQoi* sp = qoi(steep, "vacuum_thrust_n");
    check("three-level non-asymptotic: monotonic but NO formal GCI reported",
          sp && !sp->gciAvailable && sp->apparentOrder > 0.0 && has(sp->note, "not in the asymptotic range"));
    check("three-level non-asymptotic: report GCI note is indeterminate (not 'Formal GCI')",
          has(steep.gciNote, "indeterminate") && !has(steep.gciNote, "Formal GCI"));
    // The 0.4% change would look stable on its own, so the verdict has to put the differing
    // sources first. The last source check uses the stable pair, whose keys match, to show that
    // the flag is not raised for every report.
    const MeshTrustReport twoKeys = buildMeshTrustReport(
        {level("coarse", 1000, {1000.0}, true, false, true, "caseA"), level("fine", 4000, {1004.0}, true, false, true, "caseB")});
    check("mixed sources: detected and verdict leads with INVALID COMPARISON",
          twoKeys.mixedSources && has(twoKeys.verdict, "INVALID COMPARISON"));
    check("mixed sources: mission-control line warns it is not a grid sweep", has(meshTrustMissionControlLine(twoKeys), "not a grid sweep"));
    check("same source: not flagged as mixed", !stable.mixedSources);
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    // The exit code follows the shared flag, so a calling script sees 1 if any check failed
    // without having to parse the text.
    return ok ? 0 : 1;
}

}  // namespace thlm
