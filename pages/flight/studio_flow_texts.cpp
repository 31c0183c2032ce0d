/*
 * Formats a solved 3-D flow into the record the studio displays. The coefficients, the convergence
 * and the free stream come from the result, while the Mach number, angle, model, mesh facts and
 * history come from the facts, so the caller must pass facts that belong to that same result. The
 * lines are appended in display order, and the choice between a viscous and an inviscid model
 * changes several of them.
 */
#include "pages/flight/studio_flow_texts.h"

#include "aero3d/flow_result.h"
#include "pages/flight/body3d_texts.h"
#include "project/units.h"

#include <QLocale>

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


studio::TunnelResult studioTunnelResult(const aero3d::FlowResult& r, const StudioFlowFacts& facts)
{
    studio::TunnelResult shown;
    shown.shown = true;
    shown.converged = r.converged;
    shown.headline = studioFlowHeadline(facts.request, r.converged, r.iterations);
    // Model 0 is the inviscid one. This flag decides whether the axial force line names a friction
    // share and whether the near-wall line gives y+ or says what was left out.
    const bool viscous = facts.request.model != 0;
    // The jet is tested first, so a flow with the jet on is described by its jet whatever the
    // sting flag says.
    const QString base = r.jetOn      ? QStringLiteral("the real base with the motor's jet")
                         : !facts.sting ? QStringLiteral("the real base")
                                        : QStringLiteral("a sting behind the base (a support, in the solved model)");
    // The cell count is grouped by the default locale, as in 1,200,000 for an English one, while
    // the coefficients pass through plain arg and keep a decimal point in any locale.
    shown.lines << QStringLiteral("Free stream %1, %2 (standard atmosphere at the launch site)")
                       .arg(formatPressure(r.pressurePa), formatTemperature(r.temperatureK))
                << QStringLiteral("Mesh %1 cells, half model (mirrored about the pitch plane); %2")
                       .arg(QLocale().toString(facts.cells), base)
                << QStringLiteral("Normal force coefficient C_N %1").arg(r.cn, 0, 'f', 4)
                << QStringLiteral("Axial force coefficient C_A %1 %2")
                       .arg(r.ca, 0, 'f', 4)
                       .arg(viscous ? QStringLiteral("(of which friction %1)").arg(r.caFriction, 0, 'f', 4)
                                    : QStringLiteral("(pressure only)"))
                << QStringLiteral("Pitching moment coefficient C_m %1 about %2 from the nose tip (the centre of gravity "
                                  "at lift-off), nose up positive")
                       .arg(r.cm, 0, 'f', 4)
                       .arg(formatLengthWithUnits(facts.momentReferenceM));
    // A pitching flow says so beside its moment, which then holds the damping.
    if (const QString pitching = body3dPitchRateText(r.pitchRateRadS); !pitching.isEmpty())
        shown.lines << pitching.trimmed();
    // The centre of pressure is a moment divided by the normal force, so it has no finite value
    // when that force vanishes; the test keeps "nan" or "inf" out of the text.
    shown.lines << (std::isfinite(r.xcpM)
                        ? QStringLiteral("Centre of pressure %1 from the nose tip").arg(formatLengthWithUnits(r.xcpM))
                        : QStringLiteral("Centre of pressure not defined (C_N is 0)"))
                << QStringLiteral("Coefficients on the reference area %1 m\u00b2 and the reference length %2 (the "
                                  "diameter)")
                       .arg(QString::number(r.referenceAreaM2, 'g', 5), formatLengthWithUnits(r.referenceLengthM))
                << QStringLiteral("Update RMS %1 at the end").arg(QString::number(r.updateRms, 'g', 2))
                << (viscous ? QStringLiteral("First-cell y+ %1 on average, %2 at most")
                                  .arg(r.yPlusMean, 0, 'f', 0)
                                  .arg(r.yPlusMax, 0, 'f', 0)
                            : QStringLiteral("Not included (inviscid): skin friction%1.")
                                  .arg(facts.sting ? QStringLiteral(" and base drag (a sting is behind the base)")
                                                   : QString()))
                << QStringLiteral("Fins as thin plates: their thickness drag is not in C_A.");
    // The solver's own note goes last, after the fixed lines, and adds no blank line when it is
    // empty.
    if (!r.note.isEmpty())
        shown.lines << r.note;
    // Taken from the request, as the headline is, so that the two agree on the conditions.
    shown.conditions = studio::TunnelRequest{facts.request.mach, facts.request.alphaDeg, facts.request.model};
    for (const auto& [iteration, rms] : facts.history)
        shown.history.push_back(studio::HistoryPoint{iteration, rms});
    // Passed on as it is, so it may be NaN for unknown; a NaN compares false with everything and
    // has to be tested for explicitly.
    shown.tolerance = facts.tolerance;
    return shown;
}

}  // namespace thlm
