// The status cards the Flowfield Studio page hosts: four read-only boxes in their card frames,
// refreshed from the page's displayed result after every solve, load and change.
#include "app/window/main_window.h"
#include "flowfield/views/flowfield_view.h"
#include "pages/flowfield/flowfield_page_hosts.h"
#include "pages/flowfield/flowfield_pages.h"
#include "pages/flowfield_status/flowfield_status_cards.h"

#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace thlm {

// Fills in the page's host callbacks. One set of status cards, held by a shared pointer, is
// captured by both the build and the refresh callback, so it lives as long as either does.
// Building stores the new cards in it; refreshing sends them the page's result, mesh and display
// flags.
void installFlowfieldPageHosts(FlowfieldPageHosts& hosts)
{
    auto cards = std::make_shared<FlowfieldStatusCards>();
    hosts.buildCards = [cards](MainWindow&, const FlowfieldCardSlots& cardSlots) {
        cards->guidance = addFlowfieldStatusCard(cardSlots.solveQuality, "flowfieldGuidance");
        cards->monitor = addFlowfieldStatusCard(cardSlots.monitor, "flowfieldMonitor");
        cards->missionControl = addFlowfieldStatusCard(cardSlots.missionControl, "flowfieldMissionControl");
        cards->meshTrust = addFlowfieldStatusCard(cardSlots.meshTrust, "flowfieldMeshTrust");
    };
    hosts.refreshStatus = [cards](MainWindow& window) {
        if (!window.flowfieldPage)
            return;
        const FlowfieldPages& f = *window.flowfieldPage;
        // A view alone is not enough: it must also hold an Euler field it can render.
        const bool eulerShown = f.view && f.view->hasRenderableEulerField();
        const FlowfieldCardFlags flags = flowfieldCardFlags(eulerShown, f.result, f.resultStale, f.transientResultLoaded);
        updateFlowfieldStatusCards(*cards, f.result, f.mesh, flags, {});
    };
    // Copies the callable above, so refreshStatus must be assigned first; both work on the same
    // cards.
    hosts.refreshCards = hosts.refreshStatus;
    installFlowfieldDiagnosticsHosts(hosts);
}

}  // namespace thlm
