/*
 * Finds the O/F of highest ideal vacuum specific impulse by scoring the O/F nodes of the pair's
 * table and refining the best one with a parabola through its two neighbours. One lambda does all
 * the scoring, so the nodes, the refined peak and the project's own O/F are compared on the same
 * basis, without nozzle or combustion efficiency. A pair without a usable table returns with ok
 * still false and the reason in the note.
 */
#include "thermo/mixture_ratio_finder.h"

#include "thermo/nozzle_performance.h"
#include "thermo/table_point.h"
#include "chem/cea_tables.h"
#include "chem/nozzle_relations.h"
#include "chem/table_interpolation.h"
#include "project/project_data.h"

#include <cmath>
#include <vector>

namespace thlm {

OptimalMixtureRatioResult findOptimalMixtureRatio(const ProjectData& project)
{
    OptimalMixtureRatioResult result;
    const CeaTable* table = ceaTable(project.oxidizer, project.fuel);
    if (!table || table->rows.empty() || table->rows.front().points.size() <= 2) {
        result.note = QStringLiteral("No embedded CEA table found for this propellant pair. O/F optimizer "
                                     "requires tabulated data.");
        return result;
    }
    const double pc = project.chamberPressurePa;
    // The floor holds for the project's own O/F too: a ratio of 1.2 is scored as 1.5 throughout.
    const double eps = project.expansionRatio < 1.5 ? 1.5 : project.expansionRatio;

    // The constant-gamma ideal value, held to the tabulated shifting-equilibrium ceiling.
    const auto ispAt = [&](double x) {
        const CeaPoint point = projectTablePoint(*table, x, pc, project.oxidizerInletTempK);
        const double ideal = thrustCoefficientVac(eps, point.chamberGamma) * point.cStarMS / kStandardGravity;
        const double ceiling =
            equilibriumIspVacCeilingS(point, eps, table->ispAreaRatioLow, table->ispAreaRatioHigh);
        return (std::isfinite(ceiling) && ceiling > 0.0 && ceiling < ideal) ? ceiling : ideal;
    };

    const auto nodes = table->rows.front().points;
    std::vector<double> values;
    values.reserve(nodes.size());
    std::size_t peak = 0;
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        values.push_back(ispAt(nodes[k].mixtureRatio));
        if (values[k] > values[peak])
            peak = k;
    }
    double peakRatio = nodes[peak].mixtureRatio;
    double peakIsp = values[peak];

    // A peak at either end of the table has only one neighbour, so it is reported at the node
    // itself.
    if (peak > 0 && peak + 1 < nodes.size()) {
        const double x0 = nodes[peak - 1].mixtureRatio, y0 = values[peak - 1];
        const double x1 = nodes[peak].mixtureRatio, y1 = values[peak];
        const double x2 = nodes[peak + 1].mixtureRatio, y2 = values[peak + 1];
        const double g = (x1 - x2) * (x0 - x1) * (x0 - x2);
        if (std::abs(g) > 1e-12) {
            const double a = (x0 * (y2 - y1) + x2 * (y1 - y0) + x1 * (y0 - y2)) / g;
            if (a < 0.0) {
                // Only a downward-opening parabola has a maximum. Scores of 300, 310 and 308 s at
                // O/F 2, 2.5 and 3 give g = -0.25, a = -24 and a vertex at 2.667.
                const double vertex = -(x0 * x0 * (y1 - y2) + x2 * x2 * (y0 - y1) + x1 * x1 * (y2 - y0)) / g / (2.0 * a);
                if (x0 < vertex && vertex < x2) {
                    peakRatio = vertex;
                    // The score is taken again at the vertex; the height of the parabola is not
                    // used.
                    peakIsp = ispAt(vertex);
                }
            }
        }
    }

    result.ok = true;
    result.mixtureRatio = peakRatio;
    result.peakIspVacS = peakIsp;
    result.currentIspVacS = ispAt(project.mixtureRatio);
    result.gainS = result.peakIspVacS - result.currentIspVacS;
    result.note = QStringLiteral("Swept %1 embedded CEA O/F nodes for %2 / %3 at \u03b5 = %4, Pc = %5 MPa. Peak "
                                 "located by parabolic refinement around the table maximum.")
                      .arg(QString::number(nodes.size()), project.oxidizer, project.fuel,
                           QString::number(eps, 'f', 1), QString::number(pc / 1e6, 'f', 3));
    return result;
}

}  // namespace thlm
