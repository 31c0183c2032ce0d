// Titles, the quality badge, renderer statistics, export metadata and the picture exports.
#include "flowfield/views/flowfield_view.h"

#include "flowfield/euler/euler_quality_badge.h"
#include "platform/drawing_picture.h"
#include "platform/picture_file.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace thlm {

FlowfieldQualityBadge FlowfieldView::resultQualityBadge(const EulerSolverResult& result)
{
    const EulerQualityBadge badge = eulerResultQualityBadge(result);
    return FlowfieldQualityBadge{badge.level, badge.text};
}

void FlowfieldView::setTitleOverride(const QString& title, const QString& subtitle)
{
    titleOverride = title;
    subtitleOverride = subtitle;
    requestRepaint();
}

void FlowfieldView::setEmptyText(const QString& text)
{
    emptyText = text;
    requestRepaint();
}

QString FlowfieldView::emptyStateText() const
{
    return emptyText.isEmpty()
               ? QStringLiteral("Generate a quasi-1D mapped flowfield from a solved engine state to visualize it here.")
               : emptyText;
}

QString FlowfieldView::renderTitleText() const
{
    if (viewMode == FlowfieldViewMode::Field2D) {
        if (!titleOverride.isEmpty())
            return titleOverride;
        if (!eulerResult.valid)
            return QStringLiteral("2D flowfield unavailable (preliminary)");
        if (!eulerResult.marched)
            return QStringLiteral("2D flowfield initialized only - not marched");
        switch (eulerResult.turbulenceModelUsed) {
        case FlowfieldTurbulenceModel::AlgebraicEddyViscosity:
            return QStringLiteral("2D axisymmetric algebraic eddy-viscosity preview (preliminary)");
        case FlowfieldTurbulenceModel::KOmegaSst: return QStringLiteral("2D axisymmetric k-omega SST RANS (preliminary)");
        case FlowfieldTurbulenceModel::SpalartAllmaras:
            return QStringLiteral("2D axisymmetric Spalart-Allmaras-based RANS (SA-noft2, preliminary)");
        default:
            return eulerResult.viscousUsed ? QStringLiteral("2D axisymmetric laminar Navier-Stokes (preliminary)")
                                           : QStringLiteral("2D axisymmetric inviscid Euler (preliminary)");
        }
    }
    if (viewMode == FlowfieldViewMode::MeshPreview)
        return QStringLiteral("Axisymmetric mesh preview");
    return QStringLiteral("Quasi-1D mapped flowfield");
}

QString FlowfieldView::unavailableFieldNoteText() const
{
    if (viewMode == FlowfieldViewMode::Field2D && !subtitleOverride.isEmpty())
        return subtitleOverride;
    if (viewMode == FlowfieldViewMode::Field2D && eulerResult.valid && !eulerResult.marched)
        return QStringLiteral("Euler seed field is initialized only; no steady pseudo-time march has run, so there are "
                              "no residuals.");
    const FlowfieldTurbulenceModel model = eulerResult.turbulenceModelRequested != FlowfieldTurbulenceModel::None
                                               ? eulerResult.turbulenceModelRequested
                                               : eulerResult.turbulenceModelUsed;
    switch (model) {
    case FlowfieldTurbulenceModel::AlgebraicEddyViscosity:
        return QStringLiteral("Preliminary algebraic eddy-viscosity preview - not validated CFD.");
    case FlowfieldTurbulenceModel::KOmegaSst:
        return QStringLiteral("Preliminary 2D axisymmetric k-omega SST RANS - not validated CFD.");
    case FlowfieldTurbulenceModel::SpalartAllmaras:
        return QStringLiteral("Preliminary 2D axisymmetric Spalart-Allmaras-based RANS (SA-noft2) - not validated CFD.");
    default:
        return eulerResult.viscousUsed ? QStringLiteral("Preliminary 2D axisymmetric laminar Navier-Stokes - not validated CFD.")
                                       : QStringLiteral("Preliminary 2D axisymmetric inviscid Euler - not validated CFD.");
    }
}

FlowfieldRendererDiagnostics FlowfieldView::rendererDiagnostics() const
{
    FlowfieldRendererDiagnostics d = rendererStats;
    if (d.layerWidth <= 0 && !scalarRaster.isNull())
        d.layerWidth = scalarRaster.width();
    if (d.layerHeight <= 0 && !scalarRaster.isNull())
        d.layerHeight = scalarRaster.height();
    if (!scalarCache.empty())
        d.scalarValueCount = static_cast<int>(scalarCache.size());
    else if (d.scalarValueCount <= 0)
        d.scalarValueCount = static_cast<int>(solution.stations.size());
    d.cellsDrawn = hasRenderableEulerField() ? static_cast<int>(shownStates().size())
                                             : static_cast<int>(solution.stations.size());
    if (d.rendererName.isEmpty())
        d.rendererName = glInitialized ? QStringLiteral("CPU scalar raster + Qt OpenGL compositing")
                                       : QStringLiteral("CPU scalar raster pending widget initialization");
    if (d.compositionNote.isEmpty())
        d.compositionNote = d.glCompositing
                                ? QStringLiteral("Scalar layer is CPU-rastered and composited through the Qt widget.")
                                : QStringLiteral("CPU raster fallback is used for export/offscreen rendering.");
    return d;
}

QString FlowfieldView::exportMetadataText() const
{
    QString kind = QStringLiteral("Quasi-1D mapped");
    QString model = QStringLiteral("model n/a");
    QString accuracy = QStringLiteral("accuracy n/a");
    QString residual = QStringLiteral("residual n/a");
    QString path = QStringLiteral("compute path n/a");
    QString size = QStringLiteral("stations %1").arg(solution.stations.size());
    const EulerSolverResult& r = eulerResult;
    const bool m = r.valid && r.marched;
    if (viewMode == FlowfieldViewMode::MeshPreview) {
        kind = QStringLiteral("Axisymmetric mesh preview");
        model = QStringLiteral("solver field n/a");
        size = eulerMesh.valid ? QStringLiteral("mesh cells %1").arg(eulerMesh.cells.size())
                               : QStringLiteral("mesh cells unavailable");
    } else if (viewMode == FlowfieldViewMode::Field2D && hasFrameContext) {
        kind = frameModelText.isEmpty() ? QStringLiteral("first-order transient frame (preview)") : frameModelText;
        model = QStringLiteral("transient frame: t %1 s, step %2, dt %3 s, max CFL %4")
                    .arg(QString::number(frameTimeS, 'e', 4))
                    .arg(frameStep)
                    .arg(QString::number(frameDtS, 'e', 3), QString::number(frameMaxCfl, 'f', 3));
        accuracy = QStringLiteral("first-order explicit forward Euler in physical time");
        residual = frameValidityNote.isEmpty()
                       ? QStringLiteral("steady residual N/A (transient frame); not validated unsteady CFD")
                       : QStringLiteral("steady residual N/A (transient frame); %1").arg(frameValidityNote);
        const QString used = r.executionSummary.actualBackend.isEmpty() ? eulerExecutionBackendName(r.backendUsed)
                                                                        : r.executionSummary.actualBackend;
        path = QStringLiteral("compute path %1").arg(used);
        size = QStringLiteral("cells %1").arg(r.cellCount);
    } else if (viewMode == FlowfieldViewMode::Field2D) {
        if (m)
            kind = r.resultState.isEmpty() ? QStringLiteral("steady flowfield") : r.resultState;
        else if (!r.valid)
            kind = QStringLiteral("Euler view requested; no valid Euler field");
        else
            kind = QStringLiteral("Euler field initialized only; no steady march");
        model = QStringLiteral("turbulence req %1 -> used %2")
                    .arg(flowfieldTurbulenceModelName(r.turbulenceModelRequested),
                         flowfieldTurbulenceModelName(r.turbulenceModelUsed));
        accuracy = QStringLiteral("accuracy req %1 -> used %2")
                       .arg(eulerAccuracyName(r.accuracyRequested), eulerAccuracyName(r.accuracyUsed));
        if (r.reconstructionMethod.contains(QLatin1String("distance-aware"), Qt::CaseInsensitive))
            accuracy += QStringLiteral("; distance-aware MUSCL");
        if (!r.viscousGradientMethod.isEmpty())
            accuracy += r.turbulenceModelUsed == FlowfieldTurbulenceModel::SpalartAllmaras
                            ? QStringLiteral("; viscous gradients face-normal-corrected (SA cross-diffusion source uncorrected)")
                            : QStringLiteral("; viscous gradients face-normal-corrected");
        if (m)
            residual = QStringLiteral("rho residual %1 (raw-RHS rel); convergence %2 = %3; quality %4")
                           .arg(QString::number(r.residualHistory.finalDensity, 'e', 2),
                                eulerConvergenceMetricName(r.metricUsed), QString::number(r.finalValue, 'e', 2),
                                r.residualQuality.isEmpty() ? QStringLiteral("not classified") : r.residualQuality);
        else
            residual = r.valid ? QStringLiteral("residual unavailable; not marched") : QStringLiteral("residual unavailable");
        const QString used = r.gpuResidentMarchUsed ? QStringLiteral("Metal GPU (whole march)")
                             : !r.executionSummary.actualBackend.isEmpty() ? r.executionSummary.actualBackend
                                                                           : eulerExecutionBackendName(r.backendUsed);
        path = QStringLiteral("compute path requested %1 -> used %2").arg(eulerExecutionBackendName(r.backendRequested), used);
        if (!r.backendFallbackReason.isEmpty())
            path += QStringLiteral("; alternate path used");
        if (!r.valid && !r.status.isEmpty())
            path += QStringLiteral("; ") + r.status;
        size = m ? QStringLiteral("cells %1").arg(r.cellCount)
               : r.valid ? QStringLiteral("initialized cells %1; not marched").arg(r.cellCount)
                         : QStringLiteral("cells unavailable");
    }
    QString status = QStringLiteral("fresh/current");
    if (stale)
        status = QStringLiteral("STALE - re-solve to refresh");
    else if (hasFrameContext)
        status = QStringLiteral("transient preview frame - not validated unsteady CFD");
    else if (viewMode == FlowfieldViewMode::Field2D && !m)
        status = QStringLiteral("SOLVE REQUIRED - solve before interpreting");
    return QStringLiteral("%1 | scalar %2 [%3] | %4 | %5 | %6 | %7 | %8 | %9 | %10")
        .arg(QDateTime::currentDateTime().toString(Qt::ISODate), flowfieldFieldLabel(field), flowfieldFieldUnit(field),
             kind, model, accuracy, residual, path, size)
        .arg(status);
}

bool FlowfieldView::exportPng(const QString& path, QString& error, int w, int h, bool fit, bool* outOfMemory) const
{
    if (outOfMemory)
        *outOfMemory = false;
    if (!hasSolution || !solution.valid || solution.stations.empty()) {
        error = QStringLiteral("There is no valid quasi-1D flowfield to export.");
        return false;
    }
    int counted = 0;
    double x0 = 1e300, x1 = -1e300, rm = 0.0;
    for (const FlowfieldStation& s : solution.stations) {
        if (!std::isfinite(s.xM) || !std::isfinite(s.wallRadiusM) || s.wallRadiusM < 0.0)
            continue;
        ++counted;
        x0 = std::min(x0, s.xM);
        x1 = std::max(x1, s.xM);
        rm = std::max(rm, s.wallRadiusM);
    }
    if (counted < 2 || !(x1 > x0) || !(rm > 0.0)) {
        error = QStringLiteral("The quasi-1D flowfield has too few finite stations to render.");
        return false;
    }
    if (w < 1)
        w = std::max(width(), 640);
    if (h < 1)
        h = std::max(height(), 360);
    // A picture, or a raster, whose memory ran out fails the export as memory, never as an empty file.
    const auto ranOut = [&]() {
        error = pictureMemorySentence(QStringLiteral("The flowfield PNG"));
        if (outOfMemory)
            *outOfMemory = true;
        return false;
    };
    QImage image = drawingPicture(QSize(w, h), QImage::Format_ARGB32_Premultiplied, Qt::white);
    if (image.isNull())
        return ranOut();
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QFont font(QStringLiteral("Menlo"));
        font.setPointSize(std::max(8, h / 120));
        const QFontMetrics fm(font);
        const QString text = fm.elidedText(exportMetadataText(), Qt::ElideRight, std::max(80, w - 32));
        const QRectF band(12, 12, std::min<double>(fm.horizontalAdvance(text) + 18, w - 24), fm.height() + 10);
        // The metadata band stands above the picture, not over its title and frame.
        const double sceneTop = band.bottom() + 4.0;
        renderScene(painter, QRectF(0, sceneTop, w, h - sceneTop), fit);
        painter.setFont(font);
        painter.setPen(QPen(QColor(0xd2, 0xd2, 0xd7, 210), 1.0));
        painter.setBrush(QColor(255, 255, 255, 230));
        painter.drawRoundedRect(band, 5, 5);
        painter.setPen(QColor(0x33, 0x33, 0x33));
        painter.drawText(band.adjusted(9, 0, -9, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    if (rendererStats.rasterOutOfMemory)
        return ranOut();
    // Written whole or not at all, so that a failed save leaves the earlier picture in place.
    QString reason;
    if (!savePictureFile(image, path, reason, "PNG")) {
        error = QStringLiteral("Failed to save the flowfield PNG to: ") + path;
        return false;
    }
    error.clear();
    return true;
}

QImage FlowfieldView::snapshotImage(int w, int h, bool fit) const
{
    if (w < 1)
        w = std::max(width(), 16);
    if (h < 1)
        h = std::max(height(), 16);
    QImage image = drawingPicture(QSize(w, h), QImage::Format_ARGB32_Premultiplied, QColor(0xff, 0xff, 0xff));
    if (image.isNull())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    renderScene(painter, QRectF(0, 0, w, h), fit);
    painter.end();
    // A picture without its field is no picture of the view.
    if (rendererStats.rasterOutOfMemory)
        return {};
    return image;
}

QImage FlowfieldView::renderTraceFrame(double phase, int w, int h) const
{
    // The two members belong to the drawing in progress while a paint runs: leave them alone then.
    if (painting)
        return QImage();
    const double savedPhase = traceAnimationPhase;
    const bool savedRendering = traceFrameRendering;
    struct Restore {
        const FlowfieldView* v;
        double phase;
        bool rendering;
        ~Restore()
        {
            v->traceAnimationPhase = phase;
            v->traceFrameRendering = rendering;
        }
    } restore{this, savedPhase, savedRendering};
    traceAnimationPhase = std::isfinite(phase) ? phase - std::floor(phase) : 0.0;
    traceFrameRendering = true;
    return snapshotImage(w, h, false);
}

}  // namespace thlm
