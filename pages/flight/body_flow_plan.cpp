#include "pages/flight/body_flow_plan.h"

#include <algorithm>
#include <cmath>

namespace thlm {

std::vector<double> bodyFlowSweepMachs(double highestMach)
{
    const double flown = std::isfinite(highestMach) ? highestMach : 0.0;
    const double top = std::min(std::max(1.15 * flown, 1.3), 3.0) + 1e-9;
    std::vector<double> machs;
    for (double m : {0.8, 0.9, 0.95, 1.0, 1.05, 1.1, 1.2, 1.3, 1.5, 1.75, 2.0, 2.5, 3.0})
        if (m <= top)
            machs.push_back(m);
    return machs;
}

void addToCfdDragTable(std::vector<double>& mach, std::vector<double>& cd, double solvedMach, double solvedCd)
{
    for (std::size_t i = 0; i < mach.size() && i < cd.size(); ++i) {
        if (std::fabs(mach[i] - solvedMach) <= 1e-9) {
            cd[i] = solvedCd;
            return;
        }
    }
    mach.push_back(solvedMach);
    cd.push_back(solvedCd);
}

std::vector<std::pair<double, double>> sortedCfdDragTable(const std::vector<double>& mach, const std::vector<double>& cd)
{
    std::vector<std::pair<double, double>> pairs;
    for (std::size_t i = 0; i < mach.size() && i < cd.size(); ++i)
        pairs.emplace_back(mach[i], cd[i]);
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

VehiclePressureDragTable pressureDragTableOf(const std::vector<double>& mach, const std::vector<double>& cd,
                                             const QString& bodyKey, const QString& isoDate)
{
    VehiclePressureDragTable table;
    for (const auto& [m, c] : sortedCfdDragTable(mach, cd)) {
        table.mach.push_back(m);
        table.cd.push_back(c);
    }
    table.bodyKey = bodyKey;
    if (!table.mach.empty())
        table.source = QStringLiteral("CFD: inviscid flow over the body at zero angle of attack (body_flow), %1 Mach "
                                      "numbers from %2 to %3, solved %4")
                           .arg(table.mach.size())
                           .arg(table.mach.front(), 0, 'f', 2)
                           .arg(table.mach.back(), 0, 'f', 2)
                           .arg(isoDate);
    return table;
}

QString bodyFlowSummaryText(const BodyFlowPicture& picture)
{
    const BodyFlowResult& r = picture.result;
    return QStringLiteral("Mach %1, inviscid: body pressure drag coefficient %2 on the reference area. %3 cells; %4 after "
                          "%5 iterations (update RMS %6)%7.")
        .arg(picture.mach, 0, 'f', 2)
        .arg(r.pressureDrag, 0, 'f', 4)
        .arg(picture.mesh.cells.size())
        .arg(r.converged ? QStringLiteral("converged") : QStringLiteral("NOT CONVERGED"))
        .arg(r.iterations)
        .arg(QString::number(r.update, 'g', 2))
        .arg(r.limiterFrozenAt >= 0 ? QStringLiteral(", limiter held from iteration %1").arg(r.limiterFrozenAt)
                                    : QString());
}

}  // namespace thlm
