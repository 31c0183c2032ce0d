/*
 * Creates the read-only status boxes and refills them from one solve at a time.
 * addFlowfieldStatusCards builds the boxes and returns their pointers; updateFlowfieldStatusCards
 * later takes those pointers with the result, mesh, flags and captured levels, builds the HTML of
 * each card and passes it to setCard. The flags come from flowfieldCardFlags, so the cards that
 * take them agree on whether there is a result to show.
 */
#include "pages/flowfield_status/flowfield_status_cards.h"
#include "pages/flowfield_status/html_view_update.h"

#include "pages/flowfield_status/flowfield_guidance_card.h"
#include "pages/flowfield_status/flowfield_mesh_trust_card.h"
#include "pages/flowfield_status/flowfield_mission_control_card.h"
#include "pages/flowfield_status/flowfield_monitor_card.h"
#include "pages/flowfield_status/status_card_html.h"

#include <QLayout>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace thlm {
namespace {

void setCard(QTextEdit* card, const QString& html)
{
    // Handles both an absent box and unchanged text, so callers need neither check.
    setFlowfieldHtmlIfChanged(card, html);
}

}  // namespace

QTextEdit* addFlowfieldStatusCard(QLayout* layout, const char* objectName)
{
    if (!layout)
        return nullptr;
    auto* card = new QTextEdit;
    card->setObjectName(QString::fromLatin1(objectName));
    card->setReadOnly(true);
    card->setAcceptRichText(true);
    card->setMinimumHeight(120);
    // The box is created without a parent; adding it to a layout installed on a widget makes that
    // widget its owner.
    layout->addWidget(card);
    return card;
}

FlowfieldCardFlags flowfieldCardFlags(bool viewShowsEulerField, const EulerSolverResult& result, bool resultStale,
                                      bool transientPlayback)
{
    FlowfieldCardFlags flags;
    flags.hasResult = viewShowsEulerField && result.valid && result.marched;
    flags.stale = resultStale;
    flags.transientPlayback = transientPlayback;
    return flags;
}

QString flowfieldMissionControlCardHtml(const EulerSolverResult& result, const FlowfieldMesh& mesh,
                                        const FlowfieldCardFlags& flags, const std::vector<MeshTrustLevel>& levels)
{
    QString html = buildFlowfieldMissionControlHtml(result, mesh, flags.hasResult, flags.stale, flags.transientPlayback);
    // The summary is plain text, so it is escaped before it goes into the paragraph. No levels, no
    // paragraph.
    if (!levels.empty())
        html += QStringLiteral("<p style='color:#1a5fb4;font-size:12px;margin-top:4px;'>%1</p>")
                    .arg(statusHtmlEscaped(meshTrustMissionControlLine(buildMeshTrustReport(levels))));
    return html;
}

FlowfieldStatusCards addFlowfieldStatusCards(QWidget* container)
{
    FlowfieldStatusCards cards;
    if (!container)
        return cards;
    // Constructing the layout with the container as parent also installs it, so
    // container->layout() is non-null below.
    if (!container->layout())
        new QVBoxLayout(container);
    cards.guidance = addFlowfieldStatusCard(container->layout(), "flowfieldGuidance");
    cards.monitor = addFlowfieldStatusCard(container->layout(), "flowfieldMonitor");
    cards.missionControl = addFlowfieldStatusCard(container->layout(), "flowfieldMissionControl");
    cards.meshTrust = addFlowfieldStatusCard(container->layout(), "flowfieldMeshTrust");
    return cards;
}

void updateFlowfieldStatusCards(const FlowfieldStatusCards& cards, const EulerSolverResult& result, const FlowfieldMesh& mesh,
                                const FlowfieldCardFlags& flags, const std::vector<MeshTrustLevel>& levels)
{
    setCard(cards.guidance, buildFlowfieldGuidanceHtml(result, mesh, flags.hasResult, flags.stale, flags.transientPlayback));
    setCard(cards.monitor, buildFlowfieldMonitorHtml(result, flags.hasResult, flags.stale, flags.transientPlayback));
    setCard(cards.missionControl, flowfieldMissionControlCardHtml(result, mesh, flags, levels));
    // Takes no flags: this card depends on the captured levels alone, whatever the state of the
    // result.
    setCard(cards.meshTrust, buildFlowfieldMeshTrustHtml(buildMeshTrustReport(levels)));
}

}  // namespace thlm
