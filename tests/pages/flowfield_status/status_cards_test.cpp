/*
 * Checks the four status cards: how their flags are derived, how the text edits are created inside
 * a container, and how a refresh fills them from a result. Creation returns a struct of pointers,
 * and the update writes through those that are set, so a page may have some cards and not others.
 * The flags decide whether the result's numbers are shown at all.
 */
#include "pages/flowfield_status/flowfield_status_cards.h"
#include "tests/pages/flowfield_status/status_card_fixtures.h"

#include <gtest/gtest.h>

#include <QTextEdit>
#include <QWidget>

namespace thlm {
namespace {

TEST(FlowfieldStatusCards, HasResultNeedsTheEulerViewAndAMarchedResult)
{
    const EulerSolverResult good = test::goodResult();
    EXPECT_TRUE(flowfieldCardFlags(true, good, false, false).hasResult);
    EXPECT_FALSE(flowfieldCardFlags(false, good, false, false).hasResult);
    // The result is still valid and converged, so the missing march alone must turn the flag off.
    EulerSolverResult unmarched = good;
    unmarched.marched = false;
    EXPECT_FALSE(flowfieldCardFlags(true, unmarched, false, false).hasResult);
    const FlowfieldCardFlags f = flowfieldCardFlags(true, good, true, true);
    EXPECT_TRUE(f.stale);
    EXPECT_TRUE(f.transientPlayback);
}

TEST(FlowfieldStatusCards, ContainerGetsFourNamedReadOnlyCardsFilledFromTheResult)
{
    QWidget container;
    const FlowfieldStatusCards cards = addFlowfieldStatusCards(&container);
    ASSERT_NE(cards.guidance, nullptr);
    // The object names are how the cards are looked up from the container. Being its children,
    // they are deleted with it.
    EXPECT_EQ(container.findChild<QTextEdit*>(QStringLiteral("flowfieldMonitor")), cards.monitor);
    EXPECT_EQ(container.findChild<QTextEdit*>(QStringLiteral("flowfieldMissionControl")), cards.missionControl);
    EXPECT_EQ(container.findChild<QTextEdit*>(QStringLiteral("flowfieldMeshTrust")), cards.meshTrust);
    EXPECT_TRUE(cards.guidance->isReadOnly());

    updateFlowfieldStatusCards(cards, test::goodResult(), FlowfieldMesh(), {true, false, false}, {});
    EXPECT_TRUE(cards.guidance->toPlainText().contains(QLatin1String("Result quality: GOOD")));
    EXPECT_TRUE(cards.monitor->toPlainText().contains(QLatin1String("3.420")));
    EXPECT_TRUE(cards.missionControl->toPlainText().contains(QLatin1String("USABLE")));
    // The last argument, the captured mesh levels, is empty, so there is nothing to judge the mesh
    // by.
    EXPECT_TRUE(cards.meshTrust->toPlainText().contains(QLatin1String("UNAVAILABLE")));

    // A card that is not built is left alone; the others still refresh.
    FlowfieldStatusCards partial = cards;
    partial.monitor = nullptr;
    // The first flag is now false, so a refreshed card says NOT RUN. The monitor keeps its earlier
    // 3.420, which shows that it was skipped and not cleared.
    updateFlowfieldStatusCards(partial, test::goodResult(), FlowfieldMesh(), {false, false, false}, {});
    EXPECT_TRUE(cards.monitor->toPlainText().contains(QLatin1String("3.420")));
    EXPECT_TRUE(cards.guidance->toPlainText().contains(QLatin1String("NOT RUN")));
    EXPECT_EQ(addFlowfieldStatusCards(nullptr).guidance, nullptr);
}

TEST(FlowfieldStatusCards, MissionControlCarriesTheMeshTrustLineOnlyWithCapturedLevels)
{
    const EulerSolverResult good = test::goodResult();
    const QString without = flowfieldMissionControlCardHtml(good, FlowfieldMesh(), {true, false, false}, {});
    // This inline style identifies the mesh trust line, so a change of its colour or size has to
    // be repeated here.
    EXPECT_FALSE(without.contains(QLatin1String("#1a5fb4;font-size:12px")));
    MeshTrustQoiInputs q;
    q.vacuumThrustN = {1000.0, true};
    // A single level of 60 × 16 = 960 cells with one known quantity is enough to bring the line
    // in.
    const MeshTrustLevel level = makeMeshTrustLevel(QStringLiteral("60x16"), 960, 60, 16, true, false, true, false, false, q);
    const QString with = flowfieldMissionControlCardHtml(good, FlowfieldMesh(), {true, false, false}, {level});
    // The line is appended at the end, and the rest of the card must not change because of it.
    EXPECT_TRUE(with.startsWith(without));
    EXPECT_TRUE(with.contains(QLatin1String("<p style='color:#1a5fb4;font-size:12px;margin-top:4px;'>")));
}

}  // namespace
}  // namespace thlm
