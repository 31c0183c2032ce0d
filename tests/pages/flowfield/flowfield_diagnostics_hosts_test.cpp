// The diagnostics the Flowfield Studio page hosts, on a real window: the verification box, the
// boundary summary, the capability list and the analysis tables before and after a small solve,
// and a mesh-trust capture reaching both cards.
#include "tests/pages/flowfield/flowfield_page_window.h"

#include "flowfield/views/flowfield_view.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>

namespace thlm::test {
namespace {

using FlowfieldPageDiagnostics = FlowfieldPageWindow;

// Finds a widget by object name anywhere below root. The result is null when no widget has both
// that name and the type T, so a renamed widget shows up as a null pointer.
template <typename T>
T* child(QWidget* root, const char* name)
{
    return root->findChild<T*>(QString::fromLatin1(name));
}

TEST_F(FlowfieldPageDiagnostics, ViewsSayWhatIsMissingBeforeAnySolve)
{
    // Refreshed with no solve run, so the texts below are those of the empty state.
    window->updateFlowfieldDiagnostics();
    QTextEdit* verification = child<QTextEdit>(window.get(), "flowfieldVerificationText");
    QTextEdit* boundary = child<QTextEdit>(window.get(), "flowfieldBoundarySummary");
    QTextEdit* capability = child<QTextEdit>(window.get(), "flowfieldCapabilityText");
    QTableWidget* ranges = child<QTableWidget>(window.get(), "flowfieldFieldRangeTable");
    ASSERT_TRUE(verification && boundary && capability && ranges);
    const QString text = verification->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Flowfield Result")));
    EXPECT_TRUE(text.contains(QStringLiteral("Setup block: Generate a valid quasi-1D flowfield first.")));
    EXPECT_TRUE(boundary->toPlainText().contains(QStringLiteral("Nozzle exit outlet")));
    EXPECT_FALSE(capability->toPlainText().isEmpty());
    // The nine rows stand even without a field, and the value cell holds a placeholder instead of
    // being absent, so item(0, 1) can be read.
    EXPECT_EQ(ranges->rowCount(), 9);
    EXPECT_EQ(ranges->item(0, 1)->text(), QStringLiteral("--"));
}

TEST_F(FlowfieldPageDiagnostics, ASolveFillsTheViewsAndACaptureReachesBothCards)
{
    // The engine solve supplies the quasi-1D field that the setup check in the test above reports
    // as missing. It must be valid before the 2-D run is started.
    solveDefaultEngine();
    FlowfieldPages& f = page();
    ASSERT_TRUE(f.solution.valid) << f.solution.message.toStdString();
    // The preset goes in before the click, so that the run is made with it.
    window->applyFlowfieldSolverPreset(1);
    f.runButton->click();
    // Nothing of the result is read until the wait succeeds; a run that does not end fails here
    // and not in the checks on its contents.
    ASSERT_TRUE(waitForSolve(240000));
    ASSERT_TRUE(f.result.valid && f.result.marched) << f.result.status.toStdString();
    window->updateFlowfieldDiagnostics();
    const QString verification = child<QTextEdit>(window.get(), "flowfieldVerificationText")->toPlainText();
    EXPECT_TRUE(verification.contains(QStringLiteral("Convergence Diagnostics")));
    EXPECT_FALSE(verification.contains(QStringLiteral("Run a Flowfield solve to populate diagnostics.")));
    QTableWidget* diagnostics = child<QTableWidget>(window.get(), "flowfieldDiagnosticsTable");
    ASSERT_NE(diagnostics, nullptr);
    ASSERT_GT(diagnostics->rowCount(), 40);
    // The last row is found from the count, so rows may be added above it without breaking this
    // check. With 41 rows it is row 40.
    EXPECT_EQ(diagnostics->item(diagnostics->rowCount() - 1, 0)->text(), QStringLiteral("Unsupported Level 4 quantities"));
    EXPECT_EQ(child<QTableWidget>(window.get(), "flowfieldMeshQualityTable")->item(0, 0)->text(), QStringLiteral("Source"));

    QTextEdit* trust = child<QTextEdit>(window.get(), "flowfieldMeshTrust");
    QTextEdit* mission = child<QTextEdit>(window.get(), "flowfieldMissionControl");
    ASSERT_TRUE(trust && mission);
    // Both texts are kept for two uses: the capture must change them, and clearing must bring back
    // exactly these.
    const QString before = trust->toPlainText();
    const QString missionBefore = mission->toPlainText();
    QPushButton* capture = child<QPushButton>(window.get(), "flowfieldMeshTrustCapture");
    ASSERT_NE(capture, nullptr);
    ASSERT_TRUE(f.view && f.view->hasRenderableEulerField());  // a finished solve shows its field
    capture->click();
    EXPECT_NE(trust->toPlainText(), before);
    EXPECT_GT(mission->toPlainText().size(), missionBefore.size());  // the mesh-trust line follows the card
    // The exports and the results folder read the same captured levels.
    ASSERT_TRUE(f.hosts.meshTrustLevels);
    // One click on the capture button stores one level.
    EXPECT_EQ(f.hosts.meshTrustLevels(*window).size(), 1u);
    // Clearing has to undo the capture everywhere: the shared list is empty again and both cards
    // read as they did before the click.
    child<QPushButton>(window.get(), "flowfieldMeshTrustClear")->click();
    EXPECT_TRUE(f.hosts.meshTrustLevels(*window).empty());
    EXPECT_EQ(mission->toPlainText(), missionBefore);
    EXPECT_EQ(trust->toPlainText(), before);
    // The fixture collects the titles of the message boxes, so this shows that neither the capture
    // nor the clearing raised one under this title.
    EXPECT_FALSE(boxes.contains(QStringLiteral("Mesh trust")));
}

}  // namespace
}  // namespace thlm::test
