#include "pages/flight/studio_flow_texts.h"

#include "aero3d/flow_result.h"
#include "pages/flight/body3d_texts.h"
#include "project/units.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace thlm {

QString studioFlowHeadline(const Body3dRequest& request, bool converged, int iterations)
{
    return QStringLiteral("Mach %1, %2\u00b0, %3: %4 after %5 iterations")
        .arg(request.mach, 0, 'f', 2)
        .arg(request.alphaDeg, 0, 'f', 1)
        .arg(body3dModelName(request.model))
        .arg(converged ? QStringLiteral("converged") : QStringLiteral("NOT CONVERGED"))
        .arg(iterations);
}

namespace {

// The mesh's summary without the cell count it starts with, which the line gives already.
QString meshDescription(const QString& text)
{
    static const QRegularExpression count(QStringLiteral("^\\d+ cells: "));
    return QString(text).remove(count);
}

}  // namespace

studio::TunnelResult studioTunnelResult(const aero3d::FlowResult& r, const StudioFlowFacts& facts)
{
    studio::TunnelResult shown;
    shown.shown = true;
    shown.converged = r.converged;
    shown.headline = studioFlowHeadline(facts.request, r.converged, r.iterations);
    const bool viscous = facts.request.model != 0;
    shown.lines << QStringLiteral("Free stream %1, %2 (standard atmosphere at the launch site)")
                       .arg(formatPressure(r.pressurePa), formatTemperature(r.temperatureK))
                << QStringLiteral("Mesh %1 cells, half model (mirrored about the pitch plane); %2")
                       .arg(QLocale().toString(facts.cells), meshDescription(facts.meshText))
                << QStringLiteral("Normal force coefficient C_N %1").arg(r.cn, 0, 'f', 4)
                << QStringLiteral("Axial force coefficient C_A %1 %2")
                       .arg(r.ca, 0, 'f', 4)
                       .arg(viscous ? QStringLiteral("(friction %1)").arg(r.caFriction, 0, 'f', 4)
                                    : QStringLiteral("(pressure only)"))
                << QStringLiteral("Pitching moment coefficient C_m %1 about %2 from the nose tip (the centre of gravity "
                                  "at lift-off), nose up positive")
                       .arg(r.cm, 0, 'f', 4)
                       .arg(formatLengthWithUnits(facts.momentReferenceM))
                << (std::isfinite(r.xcpM)
                        ? QStringLiteral("Centre of pressure %1 from the nose tip").arg(formatLengthWithUnits(r.xcpM))
                        : QStringLiteral("Centre of pressure not defined (C_N is 0)"))
                << QStringLiteral("Coefficients on the reference area %1 m\u00b2 and the reference length %2 (the "
                                  "diameter)")
                       .arg(r.referenceAreaM2, 0, 'g', 4)
                       .arg(formatLengthWithUnits(r.referenceLengthM))
                << QStringLiteral("Update RMS %1 at the end").arg(r.updateRms, 0, 'g', 2)
                << QStringLiteral("Not included: fin thickness and edge shape, launch guides, surface roughness%1.")
                       .arg(viscous ? QString() : QStringLiteral(" and friction (inviscid)"));
    if (!r.note.isEmpty())
        shown.lines << r.note;
    shown.conditions = studio::TunnelRequest{facts.request.mach, facts.request.alphaDeg, facts.request.model};
    for (const auto& [iteration, rms] : facts.history)
        shown.history.push_back(studio::HistoryPoint{iteration, rms});
    shown.tolerance = facts.tolerance;
    return shown;
}

}  // namespace thlm
