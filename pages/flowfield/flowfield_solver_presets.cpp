/*
 * Holds the table of ready-made solver setups and derives from a setup its cell count and the
 * description shown to the user. The catalogue builds every entry through one positional helper,
 * so all entries set the same fields. The description calls the cell count and scales it to a
 * memory estimate, which means that both follow the mesh numbers in the table without being stored
 * there.
 */
#include "pages/flowfield/flowfield_solver_presets.h"

namespace thlm {

namespace {

// Fills a preset from one table row. The arguments are positional and several neighbours share a
// type, so two swapped numbers would still compile; check a changed row against this list. The
// texts are decoded as UTF-8 because some contain characters such as a long dash.
FlowfieldSolverPreset preset(const char* name, int strategy, bool secondOrder, int maxIterations, bool plume,
                             int axial, int radial, double throat, double plumeLength, double farfield,
                             int plumeAxial, const char* use, const char* runtime, const char* limitations,
                             const char* certification)
{
    FlowfieldSolverPreset p;
    p.name = QString::fromUtf8(name);
    p.strategy = strategy;
    p.secondOrder = secondOrder;
    p.maxIterations = maxIterations;
    p.plumeDomain = plume;
    p.axialCells = axial;
    p.radialCells = radial;
    p.throatRefinement = throat;
    p.plumeLengthExitDiameters = plumeLength;
    p.farfieldRadiusExitDiameters = farfield;
    p.plumeAxialCells = plumeAxial;
    // Not a table column: each preset built here gets an offset of 0.
    p.upstreamOffsetExitDiameters = 0.0;
    p.use = QString::fromUtf8(use);
    p.runtime = QString::fromUtf8(runtime);
    p.limitations = QString::fromUtf8(limitations);
    p.certification = QString::fromUtf8(certification);
    return p;
}

}  // namespace

QList<FlowfieldSolverPreset> flowfieldSolverPresetCatalogue()
{
    // The numbers in a row are strategy, second order, iteration cap, plume on or off, axial and
    // radial cells, throat refinement, plume length and farfield radius in exit diameters, and
    // plume axial cells. Rows with the plume off still carry plume values, but these do not enter
    // the cell count. The fourth row is the one with the plume on. A new row needs all of these
    // values, and its place in the list is its place in the returned order.
    return {
        preset("Preview Solve", 1, false, 20000, false, 40, 12, 2.0, 6.0, 4.0, 60,
               "Quick look at nozzle Mach/pressure while iterating geometry.", "Seconds.",
               "Coarse mesh, first-order \u2014 broad trends only, not for detailed features.",
               "Coarse tolerance, not checked for convergence; results are qualitative."),
        preset("Engineering Solve", 0, true, 80000, false, 90, 24, 2.5, 6.0, 4.0, 60,
               "Default nozzle-interior solve with reasonable accuracy.", "Tens of seconds.",
               "Inviscid; single mesh (not a grid-independence study); preliminary.",
               "Converges on this configuration (nozzle-only, INVISCID Euler; presets set turbulence to None), "
               "checked by the app's own tests at every build; runs on realistic engines gave a tight boundary mass "
               "balance."),
        preset("High-Fidelity Solve", 2, true, 300000, false, 140, 40, 3.0, 6.0, 4.0, 60,
               "Best nozzle-interior fidelity for a report figure.", "Minutes.",
               "Inviscid; longer solve; still preliminary, not validated CFD.",
               "Converges to the Extended offline tolerance (nozzle-only, INVISCID Euler), checked by the app's own "
               "tests; second order takes longer."),
        preset("Plume / Shock Study", 0, false, 300000, true, 90, 24, 2.5, 8.0, 5.0, 80,
               "Nozzle plus downstream plume and shock-cell structure, on the rectangular computational farfield "
               "(single-block steady-convergent domain; no upstream ambient region behind the exit is modeled).",
               "Minutes.",
               "First-order on the plume domain; open-boundary mass balance is sensitive \u2014 watch the quality "
               "card.",
               "Converged from 133k to 1.33M cells on 4 of 5 realistic engines (INVISCID Euler, project ambient). "
               "Some engine and mesh combinations stop on the mass-balance test because the flow is unsteady at that "
               "operating point; each run's own result, not this note, decides."),
        preset("Validation Solve", 0, false, 150000, false, 90, 24, 2.5, 6.0, 4.0, 60,
               "Inviscid nozzle whose exit Mach can be cross-checked against the isentropic area-Mach relation in "
               "the Verification tab.",
               "Tens of seconds.",
               "Inviscid/adiabatic so the quasi-1D area-Mach check is meaningful (necessary, not sufficient \u2014 a "
               "sanity check, not validation).",
               "Converges on this configuration (nozzle-only, INVISCID Euler), checked by the app's own tests; gives "
               "the area-Mach comparison in the Verification tab."),
        preset("Troubleshooting Solve", 0, false, 150000, false, 70, 20, 2.0, 6.0, 4.0, 60,
               "Diagnose a case that will not converge: conservative spacing, gentle throat clustering, first order, "
               "nozzle-only. Isolates whether the problem is the mesh, the plume domain, or the operating point.",
               "Tens of seconds.",
               "Deliberately coarse and first-order \u2014 NOT for results; a diagnostic stepping stone back to "
               "Engineering/High-Fidelity.",
               "Not checked for convergence: a diagnostic setup, not for results."),
    };
}

// Counts the nozzle block as axial times radial cells: 140 x 40 gives 5600 for the High-Fidelity
// row.
int flowfieldPresetCellCount(const FlowfieldSolverPreset& preset)
{
    int cells = preset.axialCells * preset.radialCells;
    // The plume block has the same number of radial cells as the nozzle, so the Plume / Shock row
    // gives 90 x 24 + 24 x 80 = 2160 + 1920 = 4080.
    if (preset.plumeDomain)
        cells += preset.radialCells * preset.plumeAxialCells;
    return cells;
}

// Puts the texts of a preset together with its derived mesh size and memory estimate. It reads
// nothing but the preset, so a changed mesh number in the catalogue shows up here by itself.
QString flowfieldPresetDescriptionText(const FlowfieldSolverPreset& preset)
{
    const int cells = flowfieldPresetCellCount(preset);
    // The working set of the GPU march per cell, measured on the resident second-order path.
    const double memoryMb = cells * 1.6471192368993466e-4;
    // Rich text: the "<1" is escaped so that the label shows it instead of reading a tag.
    const QString memory = memoryMb < 1.0 ? QStringLiteral("&lt;1") : QString::number(memoryMb, 'f', 1);
    // The preset's own texts are escaped here, since a "<" or "&" in them would otherwise be read
    // as markup; the memory text goes in as it is because it was escaped above. All six values are
    // filled in by a single arg call, so a percent sign with a digit inside one of them is not
    // taken for a marker. At 1 MB per about 6072 cells, the largest catalogue mesh of 5600 cells
    // still shows "<1".
    return QStringLiteral("<b>Use:</b> %1<br><b>Runtime:</b> %2 \u00b7 <b>Mesh:</b> ~%3 cells \u00b7 est. GPU memory ~%4 "
                          "MB<br><b>Limitations:</b> %5<br><b>Convergence:</b> %6")
        .arg(preset.use.toHtmlEscaped(), preset.runtime.toHtmlEscaped(), QString::number(cells), memory,
             preset.limitations.toHtmlEscaped(), preset.certification.toHtmlEscaped());
}

}  // namespace thlm
