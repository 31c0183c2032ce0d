/*
 * Builds the short status of the 3-D vehicle flow: a chip text, a longer tool tip and a one-letter
 * state. The cases are tried in a fixed order, and the first that holds decides: no flow, an input
 * changed since the solve, other conditions set on the card, and last the flow as solved. It only
 * reads the window, the held flow and the studio page, so it has to be called again after any of
 * them changes. The count of kept solves is added in every case.
 */
#include "pages/flight/studio_flow_chip.h"

#include "aero3d/flow_result.h"
#include "app/window/main_window.h"
#include "pages/flight/flight_pages.h"
#include "pages/flight/vehicle_flow_results.h"
#include "studio/vehicle_studio.h"

namespace thlm {

namespace {

// Any number other than 1 or 2 reads as inviscid.
QString modelWord(int model)
{
    return model == 2 ? QStringLiteral("turbulent") : model == 1 ? QStringLiteral("laminar") : QStringLiteral("inviscid");
}

}  // namespace

// With kept at 0 both additions are empty; 1 gives ", 1 kept" and "1 kept solve", 3 gives ", 3
// kept" and "3 kept solves".
FlowChipText vehicleFlowChip(const MainWindow& window, int kept)
{
    const QString keptSuffix = kept == 0 ? QString() : QStringLiteral(", %1 kept").arg(kept);
    const QString keptNote = kept == 0 ? QString()
                                       : QStringLiteral(" The project holds %1 kept solve%2 (records, listed in Vehicle "
                                                        "Studio).")
                                             .arg(kept)
                                             .arg(kept == 1 ? QString() : QStringLiteral("s"));
    const FlightPages* f = window.flightPages.get();
    // Flight pages that are not there yet are treated like a flow that was never solved.
    if (!f || !f->flows.body3dResult)
        return {QStringLiteral("Flow: none") + keptSuffix,
                QStringLiteral("Vehicle flow (3-D CFD): none solved in this session. Solve the flow in Vehicle Studio.")
                    + keptNote,
                'n'};
    const aero3d::FlowResult& r = *f->flows.body3dResult;
    const Body3dRequest& at = f->flows.body3dRequest;
    const QString outcome = r.converged ? QStringLiteral("converged") : QStringLiteral("NOT CONVERGED");
    QString tip = QStringLiteral("Vehicle flow (3-D CFD) Mach %1, %2\u00b0, %3: %4")
                      .arg(at.mach, 0, 'f', 2)
                      .arg(at.alphaDeg, 0, 'f', 1)
                      .arg(modelWord(at.model), outcome);
    const studio::VehicleStudio* page = f->studio;
    // The key is built from the project as last solved, so an edit not yet solved does not move
    // it; resultsStale covers that case. The studio's own stale mark counts only while it shows a
    // flow.
    const bool stale = window.resultsStale || window.body3dKey() != f->flows.body3dSolvedKey
                       || (page && page->showsFlow() && page->flowResult().stale);
    // Without a studio page showing a flow there is nothing to compare, and the conditions count
    // as matching.
    const bool conditions = !page || !page->showsFlow() || page->conditionsAsSolved();
    if (stale)
        return {QStringLiteral("Flow: out of date") + keptSuffix,
                tip + QStringLiteral(". An input has changed since this flow was solved.") + keptNote, 'a'};
    if (!conditions)
        return {QStringLiteral("Flow: not the conditions now set") + keptSuffix,
                tip + QStringLiteral(". The Mach number, angle or model set on the card is not what this flow was solved "
                                     "at.")
                    + keptNote,
                'a'};
    // A solve that did not converge still gives its Mach number, but with the letter of the cases
    // that need attention.
    return {QStringLiteral("Flow: Mach %1, %2").arg(at.mach, 0, 'f', 2).arg(outcome) + keptSuffix,
            tip + QStringLiteral(". For inspection: a single solve is never flown.") + keptNote, r.converged ? 'g' : 'a'};
}

}  // namespace thlm
