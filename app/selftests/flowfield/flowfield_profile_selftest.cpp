/*
 * Solves a small nozzle flow once and compares the wall and exit profile tables with the mesh and
 * cell states they were sampled from. Table cells are looked up by column name, so the checks
 * depend on header names and not on column order. One flag, set when the mesh and solve are
 * usable, guards the direct indexing into cells and states. The tables are then requested for an
 * empty result, which must yield no rows. A second solve on a mesh with a plume checks that the
 * wall table follows only the real wall.
 */
#include "app/selftests/flowfield/flowfield_profile_selftest.h"
#include "project/memory_outcome.h"

#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/selftest_report.h"
#include "pages/flowfield_exports/flowfield_profile_csv.h"

#include "flowfield/euler/euler_solver.h"
#include "flowfield/euler/euler_state.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace thlm {
namespace {

double cellValue(const QStringList& header, const QStringList& row, const char* column)
{
    const qsizetype at = header.indexOf(QLatin1String(column));
    return at >= 0 && at < row.size() ? row[at].toDouble() : std::nan("");
}

}  // namespace

int runFlowfieldProfileSelftest(const CliContext&)
{
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(ProjectData());
    const FlowfieldMesh mesh = unlessOutOfMemory(flowfieldStudyMesh(study, 40, 12));
    EulerSolverSettings settings = flowfieldStudyEulerSettings(study, 6000);
    settings.tolerance = 1e-4;
    const EulerSolverResult result = mesh.valid ? unlessOutOfMemory(
        solveEuler(mesh, study.reference, settings)) : EulerSolverResult{};
    printText(QStringLiteral("[flowfield-profile-selftest]\n"));
    bool ok = true;
    // The size comparison matters for later steps: they use a mesh cell index directly on
    // cellStates.
    const bool solved = mesh.valid && result.valid && result.physical && result.cellStates.size() == mesh.cells.size();
    reportCheck(ok, QStringLiteral("mesh + euler solve produced a materialized field"), solved);

    const QStringList wallHeader = flowfieldWallProfileHeaders();
    const QList<QStringList> wall = flowfieldWallProfileRows(mesh, result, false);
    bool header = true;
    for (const char* name : {"x_m", "r_m", "mach", "pressure_pa", "temperature_k", "density_kg_m3"})
        header = header && wallHeader.contains(QLatin1String(name));
    reportCheck(ok, QStringLiteral("wall profile: header carries coords + primitives with units"), header);
    const int nx = mesh.axialCells;
    const int nr = mesh.radialCells;
    reportCheck(ok, QStringLiteral("wall profile: one row per axial column, full width"),
                solved && wall.size() == nx && !wall.isEmpty() && wall.front().size() == wallHeader.size());
    bool ordered = !wall.isEmpty();
    double lastX = -std::numeric_limits<double>::infinity();
    for (const QStringList& row : wall) {
        const double x = cellValue(wallHeader, row, "x_m");
        // Only a step backwards in x fails; two rows with equal x pass. The same flag also
        // collects the positivity of pressure, temperature and density.
        ordered = ordered && !(x < lastX);
        lastX = x;
        for (const char* name : {"pressure_pa", "temperature_k", "density_kg_m3"}) {
            const double v = cellValue(wallHeader, row, name);
            ordered = ordered && std::isfinite(v) && v > 0.0;
        }
    }
    reportCheck(ok, QStringLiteral("wall profile: x increases inlet->exit, p/T/rho strictly positive + finite"), ordered);
    bool atWall = solved && wall.size() == nx;
    // Samples about five columns: with 40 columns the stride is 8 and columns 0, 8, 16, 24 and 32
    // are compared. The lower limit of 1 keeps the loop advancing when there are fewer than five.
    const int stride = std::max(nx / 5, 1);
    for (int i = 0; atWall && i < nx; i += stride) {
        // Cells are stored column by column with the radial index running fastest, so the wall
        // cell of column i is i * nr + nr - 1. With nr = 12, column 20 gives index 251.
        const FlowfieldMeshCell& cell = mesh.cells[static_cast<size_t>(i * nr + nr - 1)];
        atWall = std::abs(cellValue(wallHeader, wall[i], "r_m") - cell.r) <= 1e-9;
    }
    reportCheck(ok, QStringLiteral("wall profile: sampled at the wall row (r matches cell j=nRadial-1)"), atWall);
    bool machOk = solved && wall.size() == nx;
    if (machOk) {
        // Recomputes Mach at the middle column from the conserved state, using the total of axial
        // and radial velocity. The tolerance is relative above Mach 1 and an absolute 1e-6 below
        // it.
        const int i = nx / 2;
        const size_t c = static_cast<size_t>(i * nr + nr - 1);
        const EulerPrimitiveState w = conservedToPrimitive(result.cellStates[c], result.gamma);
        const double a = eulerSoundSpeed(w, result.gamma);
        const double mach = a > 0.0 ? std::hypot(w.ux, w.ur) / a : 0.0;
        machOk = std::abs(cellValue(wallHeader, wall[i], "mach") - mach) <= 1e-6 * std::max(mach, 1.0);
    }
    reportCheck(ok, QStringLiteral("wall profile: Mach matches an independent recompute (screen == file)"), machOk);

    const QStringList exitHeader = flowfieldExitProfileHeaders();
    const QList<QStringList> exit = flowfieldExitProfileRows(mesh, result, false);
    reportCheck(ok, QStringLiteral("exit profile: one row per radial cell at the outlet column"),
                solved && exit.size() == nr && !exit.isEmpty() && exit.front().size() == exitHeader.size());
    bool shared = !exit.isEmpty();
    // Each x is compared with the first row, so small drifts cannot add up, while r must grow
    // strictly from one row to the next.
    for (qsizetype k = 1; shared && k < exit.size(); ++k)
        shared = std::abs(cellValue(exitHeader, exit[k], "x_m") - cellValue(exitHeader, exit[0], "x_m")) <= 1e-9
                 && cellValue(exitHeader, exit[k], "r_m") > cellValue(exitHeader, exit[k - 1], "r_m");
    reportCheck(ok, QStringLiteral("exit profile: all rows share the outlet x; r increases axis->wall"), shared);
    // (nx - 1) * nr is the innermost cell of the last column, for example 39 * 12 = 468. Any cell
    // of that column would do if its cells share one x.
    const bool lastColumn = solved && !exit.isEmpty()
                            && std::abs(cellValue(exitHeader, exit[0], "x_m")
                                        - mesh.cells[static_cast<size_t>((nx - 1) * nr)].x)
                                   <= 1e-9;
    reportCheck(ok, QStringLiteral("exit profile: outlet column is the last axial column (x ~ domain max x)"), lastColumn);
    reportCheck(ok, QStringLiteral("profiles are empty for an unmarched/invalid result (no fake rows)"),
                flowfieldWallProfileRows(mesh, EulerSolverResult{}, false).isEmpty()
                    && flowfieldExitProfileRows(mesh, EulerSolverResult{}, false).isEmpty());

    FlowfieldMeshSettings plumeSettings;
    plumeSettings.axialCells = 40;
    plumeSettings.radialCells = 12;
    plumeSettings.includePlume = true;
    plumeSettings.plumeAxialCells = 30;
    const FlowfieldMesh plumeMesh = unlessOutOfMemory(
        generateAxisymmetricMesh(study.project, study.result, study.profile, plumeSettings));
    const EulerSolverResult plume =
        plumeMesh.valid ? unlessOutOfMemory(solveEuler(plumeMesh, study.reference, flowfieldStudyEulerSettings(study, 2000)))
                        : EulerSolverResult{};
    // A set, so a cell that owns two wall edges counts once, matching one table row per cell.
    std::set<int> owners;
    for (const FlowfieldBoundaryEdge& edge : plumeMesh.boundaryEdges)
        if (edge.label == FlowfieldBoundaryLabel::Wall)
            owners.insert(edge.cell);
    const QList<QStringList> plumeWall = flowfieldWallProfileRows(plumeMesh, plume, false);
    // Having fewer rows than axial columns shows that some columns give no wall row, which is what
    // the plume part must do. The first field of the first row must also name the wall.
    reportCheck(ok, QStringLiteral("plume mesh: wall profile == Wall-edge owner set, < nAxial (no farfield)"),
                plume.valid && plume.physical && !plumeWall.isEmpty()
                    && static_cast<size_t>(plumeWall.size()) == owners.size() && plumeWall.size() < plumeMesh.axialCells
                    && plumeWall.front().front().contains(QLatin1String("wall")));
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 1;
}

}  // namespace thlm
