// The page's "Export Results Folder…": the guard, the stale question and the folder chooser
// around the evidence-folder writer, then its summary.
#include "app/window/main_window.h"

#include "identity/build_identity.h"
#include "export/build_identity_json.h"
#include "flowfield/views/flowfield_view.h"
#include "pages/flowfield/flowfield_pages.h"
#include "pages/flowfield_exports/flowfield_evidence_folder.h"

#include <QMessageBox>

namespace thlm {

void MainWindow::exportFlowfieldEvidenceBundle()
{
    if (!flowfieldPage)
        return;
    const FlowfieldPages& f = *flowfieldPage;
    const QString title = QStringLiteral("Results folder");
    const auto inform = [&](QMessageBox::Icon icon, const QString& text) {
        QMessageBox box(icon, title, text, QMessageBox::Ok, this);
        flowfieldMessageBox(box);
    };
    // The view pointer is tested before its mode is read. A result that is valid but not marched
    // is refused with the same text as a missing one.
    if (!f.view || f.view->currentViewMode() != FlowfieldViewMode::Field2D || !f.result.valid || !f.result.marched) {
        inform(QMessageBox::Information, flowfieldEvidenceNoResultText());
        return;
    }
    // A loaded transient passes the test above if its result is valid and marched, so it needs its
    // own refusal.
    if (f.transientResultLoaded) {
        inform(QMessageBox::Information, flowfieldEvidenceTransientText());
        return;
    }
    // Either flag is enough, the window's or the page's. The combined value also goes into the
    // inputs below, so a folder the user agrees to write from stale results still carries the
    // mark.
    const bool stale = resultsStale || f.resultStale;
    if (stale) {
        QMessageBox question(QMessageBox::Question, title, flowfieldEvidenceStaleQuestionText(),
                             QMessageBox::Yes | QMessageBox::No, this);
        // No is the default, so pressing Enter by reflex does not export stale results.
        question.setDefaultButton(QMessageBox::No);
        if (flowfieldMessageBox(question) != QMessageBox::Yes)
            return;
    }
    const QString parent = flowfieldExportFolder(QStringLiteral("Choose where to write the Flowfield results folder"), QString());
    // An empty path means the chooser was cancelled. The page is tested again because the chooser
    // runs an event loop, and f refers into that page.
    if (parent.isEmpty() || !flowfieldPage)
        return;
    FlowfieldEvidenceInputs inputs;
    inputs.mesh = f.mesh;
    inputs.result = f.result;
    inputs.stale = stale;
    inputs.build = buildIdentityJson();
    inputs.identityText = buildIdentityText();
    // The host callback may be unset, in which case the inputs keep their default levels.
    if (f.hosts.meshTrustLevels)
        inputs.meshTrustLevels = f.hosts.meshTrustLevels(*this);
    const FlowfieldEvidenceFolderOutcome out = writeFlowfieldEvidenceFolder(parent, inputs);
    if (!out.written) {
        inform(QMessageBox::Warning, out.statusText);
        return;
    }
    inform(QMessageBox::Information, out.summaryText);
    setStatus(out.statusText);
}

}  // namespace thlm
