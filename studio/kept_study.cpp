#include "studio/kept_study.h"

#include "project/units.h"

#include <cmath>

namespace thlm::studio {

bool keptStudyRecreatable(const WindTunnelStudy& study)
{
    return study.vehicleRecorded && study.settingsKnown;
}

QString keptStudyLine(const WindTunnelStudy& study, const QString& presentShapeKey)
{
    const QString name = study.name.trimmed();
    const QString prefix = name.isEmpty() ? QString() : QStringLiteral("<b>%1</b>: ").arg(name.toHtmlEscaped());
    const QString model = study.model == QLatin1String("turbulent") || study.model == QLatin1String("laminar")
                              ? study.model
                              : QStringLiteral("inviscid");
    const QString centre =
        std::isfinite(study.xcpM) ? formatLengthWithUnits(study.xcpM) : QStringLiteral("not defined");
    const QString shape = study.shapeKey == presentShapeKey
                              ? QStringLiteral("For this vehicle.")
                              : QStringLiteral("<span style='color:#8a4b00'>For another shape: the vehicle has changed "
                                               "since.</span>");
    return prefix + QStringLiteral("Mach %1, %2\u00b0, %3: C_N %4, C_A %5, centre of pressure %6; %7 after %8 "
                                   "iterations, %9 cells. ")
                        .arg(study.mach, 0, 'f', 2)
                        .arg(study.alphaDeg, 0, 'f', 1)
                        .arg(model.toHtmlEscaped())
                        .arg(study.cn, 0, 'f', 4)
                        .arg(study.ca, 0, 'f', 4)
                        .arg(centre.toHtmlEscaped(),
                             study.converged ? QStringLiteral("converged") : QStringLiteral("NOT CONVERGED"))
                        .arg(study.iterations)
                        .arg(study.cells)
                        + shape;
}

}  // namespace thlm::studio
