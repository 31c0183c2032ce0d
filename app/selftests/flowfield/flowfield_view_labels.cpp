/*
 * Hands a solver result to a FlowfieldView that stays off screen and collects the texts and
 * renderer name it reports, exporting a picture as well when a path is given.
 */
#include "app/selftests/flowfield/flowfield_view_labels.h"

#include "app/selftests/flowfield/view_pictures.h"
#include "flowfield/views/flowfield_view.h"

#include <QFileInfo>

namespace thlm {

FlowfieldViewLabels flowfieldViewLabels(const FlowfieldSolution& reference, const EulerSolverResult& result,
                                        const FlowfieldMesh& mesh, const QString& pngPath)
{
    FlowfieldView view;
    view.resize(640, 360);
    view.setSolution(reference);
    view.setViewMode(FlowfieldViewMode::Field2D);
    view.setEulerField(result, mesh);
    FlowfieldViewLabels labels;
    labels.title = view.renderTitleText();
    labels.metadata = view.exportMetadataText();
    labels.note = view.unavailableFieldNoteText();
    if (!pngPath.isEmpty()) {
        QString error;
        // A save counts when the export reports success and the file has content, so an empty file
        // leaves pngSaved false.
        labels.pngSaved = exportPngUnlessOutOfMemory(view, pngPath, error, 640, 360, true) && QFileInfo(pngPath).size() > 0;
    }
    labels.rendererName = view.rendererDiagnostics().rendererName;
    return labels;
}

}  // namespace thlm
