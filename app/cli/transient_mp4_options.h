#pragma once

// The options of the transient video tool: the common ones every video path reads first, and the
// field, colormap and range lists of the flowfield path, each checked with a full refusal line.

#include "flowfield/euler/euler_enums.h"
#include "flowfield/mesh/flowfield_field.h"
#include "flowfield/mesh/mesh_settings.h"
#include "flowfield/mesh/flowfield_colormap.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>

namespace thlm {

struct TransientMp4CommonOptions {
    QString turb = QStringLiteral("inviscid");
    QString backend = QStringLiteral("cpu");
    QString project;
    QString field = QStringLiteral("mach");
    QString pacing = QStringLiteral("calibrated");
    bool warmStart = false;
    double finalTimeS = 1e-4;
    double frameIntervalS = 0.0;
    std::int64_t steps = 0;
    std::int64_t cells = 0;
    int fps = 24;
    double timeScale = 0.0;
    int width = 1280;  // even
    int height = 720;  // even
    double plumeLengthExitDiam = 0.0;
    double plumeRadiusExitDiam = 0.0;
    double behindExitDiam = 0.0;
    int radialCells = 0;
    int axialCells = 0;
    int plumeAxialCells = 0;
    QString out;
};

// The backend of the burn and launch videos' flow solves: "metal"/"gpu", "auto", else the serial CPU.
EulerExecutionBackend transientMp4VideoBackend(const QString& word);

// Reads every common option in order; a range error of a later option replaces an earlier one in
// `error` (empty when all are good). Width and height are rounded down to even numbers.
TransientMp4CommonOptions readTransientMp4CommonOptions(const QStringList& arguments, QString& error);

struct TransientMp4Lists {
    QList<std::pair<QString, FlowfieldField>> fields;
    QList<std::pair<QString, FlowfieldColormap>> colormaps;  // one unnamed Turbo entry when none was given
    QSet<QString> logFields;
    QMap<QString, std::pair<double, double>> ranges;
    FlowfieldTurbulenceModel turbulence = FlowfieldTurbulenceModel::None;
    EulerExecutionBackend backend = EulerExecutionBackend::SerialCpu;
};

// The flowfield path's choices, steps 1 to 7; false with `error` the whole refusal line (without
// "RESULT: ERROR").
bool readTransientMp4Lists(const QStringList& arguments, const TransientMp4CommonOptions& common,
                           TransientMp4Lists& lists, QString& error);

// One --ranges entry "field=lo:hi"; false unless the name is a known field and hi > lo.
bool parseTransientMp4Range(const QString& entry, QString& field, double& lo, double& hi);

// The mesh counts of the video tool: 90 × 36, or from a cell target of 1000 or more radial
// round(sqrt(cells / 2.5)) and axial cells / radial, each at least 9 (8 below that is raised to 8);
// explicit counts replace them; the plume domain when any plume option is positive.
FlowfieldMeshSettings transientMp4MeshSettings(const TransientMp4CommonOptions& options);

// The frame limit: min(ceil(T / interval) + 4, 2000) with a frame interval, T the end time or
// 0.001 s with a step limit; 200 without an interval.
int transientMp4FrameLimit(const TransientMp4CommonOptions& options);

// The output path of one (field, colormap) video among `fieldCount` × `colormapCount`.
QString transientMp4OutputPath(const QString& out, const QString& fieldName, int fieldCount,
                               const QString& colormapName, int colormapCount);

// Every accepted field and colormap word, for the refusal lines.
QString transientMp4FieldWords();
QString transientMp4ColormapWords();

}  // namespace thlm
