/*
 * Builds the texts around a burn video: the palette names, the file name, the status line and the
 * notes on which flow is used. The functions keep no state between calls and depend only on their
 * arguments. Two of them turn on the same distinction, whether the port's own mesh stands for the
 * nozzle or a separate nozzle-and-plume solve was made.
 */
#include "pages/solid/burn_video_texts.h"

#include "flowfield/mesh/mesh_size_estimate.h"
#include "smallflow/burn_video.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace thlm {

QString burnVideoPaletteName(int palette)
{
    // The position in this array is the palette number, so reordering the names changes what a
    // given number is called. A number outside 0 to 11 gives an empty text.
    static const char* const names[kBurnVideoPaletteCount] = {
        "Turbo (high-contrast)",    "Viridis (perceptual)",           "Rainbow (jet)",
        "Blue-Red (diverging)",     "Grayscale",                      "Blues (single hue)",
        "Plume Fire (temperature/energy)", "Shock X-Ray (schlieren)", "Aero Viridis (perceptual)",
        "Blue-Orange (diverging, signed)", "Vorticity Neon (shear)",  "RS-25 Plume (presentation)"};
    return palette >= 0 && palette < kBurnVideoPaletteCount ? QString::fromLatin1(names[palette]) : QString();
}

QString burnVideoFileName(const QString& projectName)
{
    QString name = projectName.isEmpty() ? QStringLiteral("motor") : projectName;
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9_-]+"));
    // A run becomes a single underscore: "My motor #2" turns into "My_motor_2_burn.mp4", where the
    // space and "#" together give one. A name with no allowed character at all becomes "_".
    name.replace(other, QStringLiteral("_"));
    return name + QStringLiteral("_burn.mp4");
}

QString burnVideoSavedText(const BurnVideoResult& r)
{
    // A video whose nozzle is shown by the port's own mesh made no nozzle-and-plume solve: its count
    // of those solves would read as none converging.
    QString text = QStringLiteral("Burn video saved to %1: %2 instants; ").arg(QFileInfo(r.videoPath).fileName()).arg(r.frames.size());
    if (r.nozzlePlumeCells > 0 || r.portCells <= 0)
        text += QStringLiteral("nozzle and plume converged at %1").arg(r.nozzlePlumeFramesConverged);
    else
        text += QStringLiteral("no nozzle-and-plume solve (the port's mesh holds the nozzle)");
    // Independent of the branch above, so both counts can appear. With 5 frames, no
    // nozzle-and-plume cells, a port mesh and 5 converged port frames, the line ends "no
    // nozzle-and-plume solve (the port's mesh holds the nozzle), port converged at 5."
    if (r.portCells > 0)
        text += QStringLiteral(", port converged at %1").arg(r.portFramesConverged);
    return text + QLatin1Char('.');
}

QString burnVideoPortHoldsTheNozzleText()
{
    return QStringLiteral("With the port solved, the port's mesh holds the nozzle: this nozzle-only flow is not solved "
                          "again and the video shows no plume. For a plume, switch the plume domain on there or "
                          "choose the quick setup.");
}

QString burnVideoPageFlowSummary(const EulerSolverSettings& solver, const FlowfieldMeshSettings& mesh)
{
    // A turbulence model decides the name before the viscous flag is looked at; the flag only
    // separates laminar from inviscid when neither model is set.
    const QString model = solver.turbulenceModel == FlowfieldTurbulenceModel::KOmegaSst         ? QStringLiteral("k-omega SST")
                          : solver.turbulenceModel == FlowfieldTurbulenceModel::SpalartAllmaras ? QStringLiteral("Spalart-Allmaras")
                          : solver.viscous                                                     ? QStringLiteral("laminar")
                                                                                               : QStringLiteral("inviscid");
    // The shortest form drops trailing zeros, so lengths of 10 and 2.5 read "plume 10 × 2.5 exit
    // diameters". The text brings its own leading comma because it is inserted right after the
    // word "cells".
    const QString domain = mesh.includePlume ? QStringLiteral(", plume %1 \u00d7 %2 exit diameters")
                                                   .arg(QString::number(mesh.plumeLengthExitDiam, 'g', QLocale::FloatingPointShortest),
                                                        QString::number(mesh.plumeRadiusExitDiam, 'g', QLocale::FloatingPointShortest))
                                             : QStringLiteral(", nozzle only");
    return QStringLiteral("%1, %2 cells%3, %4")
        .arg(model)
        .arg(estimateAxisymmetricMeshSize(mesh).cellCount)
        .arg(domain, eulerExecutionBackendName(solver.backend));
}

} // namespace thlm
