#pragma once

// One picture of the burn video: the nozzle-and-plume field and the port field coloured by Mach
// number and mirrored about the axis, their lines of equal mass flow and an engineering outline of
// the motor, with an overlay of titles, values, the Mach colour scale and a strip of the burn
// curve, or edge to edge without any of those for plain footage. Every overlay length is a design
// number times s = height / 1080.

#include "flowfield/mesh/flowfield_colormap.h"
#include "smallflow/flow_pictures.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <utility>
#include <vector>

class QPainter;
class QPen;

namespace thlm {

struct BurnCurve;
struct BurnVideoFrame;

struct MotorOutlineSegment {
    double x0 = 0.0;
    double x1 = 0.0;
    bool forwardEndBurning = true;
    bool aftEndBurning = true;
};

struct MotorOutline {
    bool hasGrain = false;
    bool headClosure = false;
    double caseRadius = 0.0;
    double wallThickness = 0.0;
    double closureLength = 0.0;
    double headX = 0.0;
    double throatX = 0.0;
    double exitX = 0.0;
    double exitRadius = 0.0;
    std::vector<QPointF> nozzleWall;  // (x, r) from the chamber to the exit
    std::vector<MotorOutlineSegment> segments;
    double portRadius0 = 0.0;
};

// Both halves of an (x, r) polygon as two closed polygons.
QPainterPath mirroredPath(const FlowPictureFrame& frame, const std::vector<QPointF>& points);
// 45° lines across the path, clipped to it, then its outline at 1.6 times the pen's width.
void hatchPath(QPainter& painter, const QPainterPath& path, bool rising, const QPen& pen, double spacing);
void drawMotorOutline(QPainter& painter, const FlowPictureFrame& frame, const MotorOutline& outline, const QColor& colour,
                      bool centreline, double web, double s);
void drawLabelRow(QPainter& painter, const QRectF& rect, const std::vector<std::pair<QString, QString>>& pairs, double s);
// False where the bar's colours could not have the memory of their picture (the frame is then
// not whole).
bool drawMachColourBar(QPainter& painter, const QRectF& rect, FlowfieldColormap palette, double top, double machPower,
                       double s);
void drawBurnCurveStrip(QPainter& painter, const QRectF& rect, const BurnCurve& curve, int lastSteady,
                        const std::vector<QPointF>& dots, bool legend, double time, double s);
// In the process-wide unit system: "%1 MPa" (2 decimals) or "%1 psi"; "%1 N" or "%1 lbf".
QString pressureLabel(double pressurePa);
QString thrustLabel(double thrustN);

// What every frame of one video shares.
struct BurnVideoScene {
    int width = 1920;
    int height = 1080;
    bool plain = false;
    QColor background = QColor(Qt::white);
    QColor line = QColor(0x1d, 0x1d, 0x1f);
    FlowPictureFrame frame;
    MotorOutline outline;
    FlowfieldColormap palette = FlowfieldColormap::BlueOrange;
    double machTop = 1.5;
    double machPower = 0.5;
    const FlowfieldMesh* nozzleMesh = nullptr;  // null when the nozzle and plume were not solved
    double nozzleGamma = 1.4;
    double nozzleShift = 0.0;
    int nozzleExitColumn = 0;
    bool hasPort = false;
    const BurnCurve* curve = nullptr;
    int lastSteady = 0;
    QString title;
    QString subtitle;
    QString footer;
};

// The port field of one frame, when the video has a port flow.
struct BurnVideoFramePort {
    bool solved = false;
    const FlowfieldMesh* mesh = nullptr;
    const std::vector<EulerCellState>* cells = nullptr;
    double gamma = 1.4;
    double massFlow = 0.0;
    double web = 0.0;
};

struct BurnVideoFrameInput {
    bool startUp = false;
    double startUpTimeS = 0.0;  // physical time of a start-up frame
    bool ignition = false;
    double sinceFirstPointS = 0.0;
    const BurnVideoFrame* record = nullptr;
    const BurnVideoFramePort* port = nullptr;  // null without a port flow
    const std::vector<EulerCellState>* nozzleCells = nullptr;
    double massFlow = 0.0;  // the burn curve's at the instant
    const std::vector<QPointF>* dots = nullptr;  // (time, head-end pressure) so far
};

// Null where the frame, or a picture drawn into it, could not have its memory.
QImage drawBurnVideoFrame(const BurnVideoScene& scene, const BurnVideoFrameInput& input);

}  // namespace thlm
