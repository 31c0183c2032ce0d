#pragma once

// One video of the transient video tool: every saved frame of a transient result drawn through an
// off-screen picture widget into numbered pictures, encoded with the run's provenance in the
// sidecar, and the written file checked against what was rendered.

#include "flowfield/euler/euler_enums.h"
#include "flowfield/mesh/flowfield_field.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "flowfield/transient/transient_records.h"
#include "flowfield/mesh/flowfield_colormap.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace thlm {

struct TransientMp4Context {
    int width = 1280;
    int height = 720;
    FlowfieldSolution solution;
    QSet<QString> logFields;
    QMap<QString, std::pair<double, double>> ranges;
    TransientSolveResult result;
    FlowfieldMesh mesh;
    int fps = 24;
    QString pacing = QStringLiteral("calibrated");
    double timeScale = 0.0;  // 0 or less: automatic
    QString projectPath;
    QString turb = QStringLiteral("inviscid");
    int cellCount = 0;
    EulerExecutionBackend backendRequested = EulerExecutionBackend::SerialCpu;
};

// Physical seconds per video second: the given scale when positive, else an eighth of the span of
// two or more frames (so a time-calibrated video lasts 8 s), else 0.001.
double transientMp4TimeScale(const std::vector<double>& frameTimesS, double requestedScale);

// The sidecar's provenance pairs for one video, in their fixed order.
QList<std::pair<QString, QString>> transientMp4ProvenancePairs(const TransientMp4Context& context,
                                                               const QString& fieldWord, FlowfieldColormap colormap);

// The written file matches the rendered frames: between n and n + 1 frames (at least 1 when
// time-calibrated frames may merge), and a duration within 10 % (of at least 0.1 s) + 0.15 s.
bool transientMp4FramesMatch(std::int64_t fileFrames, int renderedFrames, bool timeCalibrated);
bool transientMp4DurationMatches(double fileDurationS, double expectedDurationS);

// 0 when written and validated, or when the system has no video encoder; 2 for an error; 3 when
// the written file failed a check (it stays on disk).
int renderTransientMp4(const TransientMp4Context& context, const QString& fieldWord, FlowfieldField field,
                       FlowfieldColormap colormap, const QString& outputPath);

}  // namespace thlm
