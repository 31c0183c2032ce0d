// --flowfield-presets-selftest: the solver presets the Flowfield Studio page offers.
#include "app/selftests/flowfield/flowfield_studio_selftests.h"

#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/selftest_report.h"
#include "app/window/main_window.h"
#include "pages/flowfield/flowfield_solver_presets.h"

#include <QSet>

namespace thlm {

namespace {

// The preset of that exact name, or the neutral stand-in a missing name gives (empty name).
FlowfieldSolverPreset findPresetByName(const QList<FlowfieldSolverPreset>& presets, const QString& name)
{
    for (const FlowfieldSolverPreset& p : presets)
        if (p.name == name)
            return p;
    FlowfieldSolverPreset none;
    none.name.clear();
    none.strategy = 0;
    none.secondOrder = false;
    none.maxIterations = 150000;
    none.plumeDomain = false;
    none.axialCells = 90;
    none.radialCells = 24;
    none.throatRefinement = 2.5;
    none.plumeLengthExitDiameters = 6.0;
    none.farfieldRadiusExitDiameters = 4.0;
    none.plumeAxialCells = 60;
    none.upstreamOffsetExitDiameters = 0.0;
    return none;
}

bool presetsHaveTexts(const QList<FlowfieldSolverPreset>& presets)
{
    for (const FlowfieldSolverPreset& p : presets)
        if (p.name.isEmpty() || p.use.isEmpty() || p.runtime.isEmpty() || p.limitations.isEmpty() ||
            p.certification.isEmpty())
            return false;
    // The loop accepts an empty list, so the count is what rejects one. Adding or dropping a
    // preset means changing this number together with the list of names looked up in the mode
    // below.
    return presets.size() == 6;
}

// Bounds each number on its own and then the total cell count. An empty list passes here;
// presetsHaveTexts is the check that catches it.
bool presetsHaveSaneNumbers(const QList<FlowfieldSolverPreset>& presets)
{
    for (const FlowfieldSolverPreset& p : presets) {
        // The cast widens before the multiplication, since the counts have not been range-checked
        // yet and an int product could overflow. The plume block adds its cells only when enabled:
        // 90 x 24 gives 2160, and with 60 plume columns another 24 x 60 = 1440, so 3600.
        const long long cells = static_cast<long long>(p.axialCells) * p.radialCells +
                                (p.plumeDomain ? static_cast<long long>(p.radialCells) * p.plumeAxialCells : 0);
        // The floor of 400 cells is separate from the per-axis minimums: 8 x 4 satisfies both of
        // those yet makes only 32 cells.
        if (p.axialCells < 8 || p.axialCells > 1000 || p.radialCells < 4 || p.radialCells > 1000 ||
            p.maxIterations < 1000 || p.maxIterations > 5000000 || p.throatRefinement < 1.0 || p.throatRefinement > 10.0 ||
            p.strategy < 0 || p.strategy > 2 || cells < 400)
            return false;
    }
    return true;
}

// Despite the wording of the check that uses it, the search covers the use and limitations texts
// as well as the name, so a disclaimer that mentions one of these models also fails.
bool presetNamesClaimNoUnbuiltModel(const QList<FlowfieldSolverPreset>& presets)
{
    for (const FlowfieldSolverPreset& p : presets) {
        // The spaces keep the end of one text and the start of the next from joining into a listed
        // word.
        const QString text = p.name + QLatin1Char(' ') + p.use + QLatin1Char(' ') + p.limitations;
        for (const char* word : {"SST", "k-epsilon", "k-eps", "LES", "DNS"})
            if (text.contains(QLatin1String(word), Qt::CaseSensitive))
                return false;
    }
    return true;
}

}  // namespace

int runFlowfieldPresetsSelftestMode(const CliContext&)
{
    printText(QStringLiteral("[flowfield-presets-selftest]\n"));
    bool ok = true;
    const QList<FlowfieldSolverPreset> presets = MainWindow::flowfieldSolverPresets();
    reportCheck(ok, QStringLiteral("six presets, each with name/use/runtime/limitations/certification filled in"),
                presetsHaveTexts(presets));
    reportCheck(ok, QStringLiteral("every preset maps to a sane, real configuration"), presetsHaveSaneNumbers(presets));
    const FlowfieldSolverPreset preview = findPresetByName(presets, QStringLiteral("Preview Solve"));
    const FlowfieldSolverPreset engineering = findPresetByName(presets, QStringLiteral("Engineering Solve"));
    const FlowfieldSolverPreset fidelity = findPresetByName(presets, QStringLiteral("High-Fidelity Solve"));
    const FlowfieldSolverPreset plume = findPresetByName(presets, QStringLiteral("Plume / Shock Study"));
    const FlowfieldSolverPreset validation = findPresetByName(presets, QStringLiteral("Validation Solve"));
    const FlowfieldSolverPreset trouble = findPresetByName(presets, QStringLiteral("Troubleshooting Solve"));
    bool allFound = true;
    for (const FlowfieldSolverPreset* p : {&preview, &engineering, &fidelity, &plume, &validation, &trouble})
        allFound = allFound && !p->name.isEmpty();
    reportCheck(ok, QStringLiteral("all six consumer-taxonomy presets exist by name"), allFound);
    reportCheck(ok, QStringLiteral("Preview Solve is first-order with a small mesh + low cap"),
                !preview.secondOrder && preview.axialCells <= 60 && preview.maxIterations <= 40000);
    reportCheck(ok, QStringLiteral("Preview Solve says it is not checked for convergence"),
                preview.certification.contains(QLatin1String("not checked for convergence"), Qt::CaseInsensitive));
    reportCheck(ok, QStringLiteral("Troubleshooting Solve is a first-order diagnostic, not checked for convergence"),
                !trouble.secondOrder && !trouble.plumeDomain &&
                    trouble.certification.contains(QLatin1String("not checked for convergence"), Qt::CaseInsensitive));
    // These phrases are pinned with their exact case, unlike the "not checked for convergence"
    // searches, so rewording a certification text means updating the check too.
    reportCheck(ok, QStringLiteral("Engineering Solve says what the app's tests check"),
                engineering.secondOrder && engineering.certification.contains(QLatin1String("Converges")) &&
                    engineering.certification.contains(QLatin1String("app's own tests")));
    reportCheck(ok, QStringLiteral("High-Fidelity Solve is second-order with a finer mesh (reachable settings)"),
                fidelity.secondOrder && fidelity.axialCells >= 120 && fidelity.radialCells >= 32 &&
                    fidelity.certification.contains(QLatin1String("Converges")));
    reportCheck(ok, QStringLiteral("Plume study enables the plume AND stays first-order"), plume.plumeDomain && !plume.secondOrder);
    reportCheck(ok, QStringLiteral("Plume study says how it can fail (mass balance on unsteady operating points)"),
                plume.certification.contains(QLatin1String("unsteady")) &&
                    plume.certification.contains(QLatin1String("mass-balance")));
    // The offset is compared exactly with 0.0, so even a tiny non-zero offset fails. The other
    // three plume sizes only have to be positive.
    reportCheck(ok, QStringLiteral("Plume study sets a single-block plume domain (no upstream ambient offset)"),
                plume.upstreamOffsetExitDiameters == 0.0 && plume.plumeLengthExitDiameters > 0.0 &&
                    plume.farfieldRadiusExitDiameters > 0.0 && plume.plumeAxialCells > 0);
    reportCheck(ok, QStringLiteral("nozzle-only presets carry inert plume-domain defaults"),
                engineering.upstreamOffsetExitDiameters == 0.0 && validation.upstreamOffsetExitDiameters == 0.0);
    reportCheck(ok, QStringLiteral("Validation case is an inviscid nozzle (no plume) flagged as a sanity check"),
                !validation.plumeDomain && validation.limitations.contains(QLatin1String("not validation"), Qt::CaseInsensitive));
    reportCheck(ok, QStringLiteral("no preset name claims an unimplemented model (SST/k-eps/LES/DNS)"),
                presetNamesClaimNoUnbuiltModel(presets));
    // Names are trimmed and lowercased before they enter the set, so "Preview Solve" and " preview
    // solve" collapse into one entry and leave the set smaller than the list.
    QSet<QString> names;
    for (const FlowfieldSolverPreset& p : presets)
        names.insert(p.name.trimmed().toLower());
    reportCheck(ok, QStringLiteral("no duplicate preset names (case-insensitive)"), names.size() == presets.size());
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 1;
}

}  // namespace thlm
