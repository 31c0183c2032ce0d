#include "pages/flight/launch_flow_layers.h"

#include "flowfield/mesh/flowfield_colormaps.h"
#include "platform/drawing_picture.h"
#include "project/solve_result.h"
#include "smallflow/flow_pictures.h"
#include "smallflow/launch_flow.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

constexpr FlowfieldColormap kMap = FlowfieldColormap::BlueOrange;

double smoothstep(double u)
{
    u = std::clamp(u, 0.0, 1.0);
    return u * u * (3.0 - 2.0 * u);
}

struct Window {
    double x0 = 0.0, x1 = 0.0, r1 = 0.0;
};

// The frame's corners in the vehicle's flow coordinates (station from the nose tip, radius).
void cornerReach(const QRectF& rect, const LaunchFlowContext& c, double& xMin, double& xMax, double& rMax)
{
    const double a = c.state.attitudeRad, g = c.state.cgStationM;
    xMin = 1e300;
    xMax = -1e300;
    rMax = 0.0;
    for (const QPointF& q : {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()}) {
        const double dx = q.x() - c.P.x(), dy = q.y() - c.P.y();
        const double x = g - (dx * std::sin(a) - dy * std::cos(a)) / c.s;
        const double r = std::fabs(dx * std::cos(a) + dy * std::sin(a)) / c.s;
        xMin = std::min(xMin, x);
        xMax = std::max(xMax, x);
        rMax = std::max(rMax, r);
    }
}

void meshReach(const FlowfieldMesh& mesh, double shift, double& xMin, double& xMax, double& rMax)
{
    xMin = 1e300;
    xMax = -1e300;
    rMax = 0.0;
    for (const FlowfieldMeshNode& node : mesh.nodes) {
        xMin = std::min(xMin, node.x + shift);
        xMax = std::max(xMax, node.x + shift);
        rMax = std::max(rMax, node.r);
    }
}

double pixelRatio(const QPainter& painter)
{
    return painter.device() ? std::max(1.0, painter.device()->devicePixelRatioF()) : 1.0;
}

// False for a window too small or too large to draw, and for a picture whose memory ran out (the
// context then says so).
bool makeImage(QImage& image, const Window& w, double s, double d, LaunchFlowContext& c)
{
    const double width = std::ceil(d * (w.x1 - w.x0) * s), height = std::ceil(d * 2.0 * w.r1 * s);
    if (!(width > 2.0) || !(height > 2.0) || width * height >= 3e7)
        return false;
    image = drawingPicture(QSize(int(width), int(height)), QImage::Format_ARGB32_Premultiplied, Qt::transparent);
    if (image.isNull())
        c.layerOutOfMemory = true;
    return !image.isNull();
}

bool motorLayerDrawn(const LaunchFlowContext& c)
{
    return c.instant >= 0 && c.Lpx >= 40.0 && c.shown.vehicleBuilt && c.shown.build.hasMotor;
}

double motorMassFlowAt(const LaunchScene& shown, int burnPoint)
{
    if (!shown.solve || burnPoint < 0)
        return 0.0;
    const std::vector<double>& flow = shown.solve->burn.curve.massFlowKgS;
    return std::size_t(burnPoint) < flow.size() ? flow[std::size_t(burnPoint)] : 0.0;
}

QString shortNumber(double value)
{
    return QString::number(value, 'g', 2);
}

void drawBar(QPainter& painter, const QRectF& bar, LaunchFlowContext& c)
{
    const QColor& ink = c.ink;
    QImage strip = drawingPicture(QSize(220, 1), QImage::Format_RGB32);
    if (strip.isNull()) {
        c.layerOutOfMemory = true;
    } else {
        for (int j = 0; j < 220; ++j)
            strip.setPixel(j, 0, flowfieldColormapColor(kMap, false, j / 219.0).rgb());
        painter.drawImage(bar, strip);
    }
    painter.setPen(QPen(ink, 0.8));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar);
}

}  // namespace

int launchFlowInstantShown(const LaunchScene& shown, double now)
{
    const LaunchFlow* flow = shown.launchFlow.get();
    if (!flow || !flow->ok || flow->instants.empty())
        return -1;
    const std::vector<LaunchFlowInstant>& t = flow->instants;
    const int n = int(t.size());
    int c = 0;
    for (int i = 1; i < n; ++i)
        if (std::fabs(t[std::size_t(i)].time - now) < std::fabs(t[std::size_t(c)].time - now))
            c = i;
    const double half =
        n >= 2 ? std::fabs(t[std::size_t(std::min(n - 1, c + 1))].time - t[std::size_t(std::max(c - 1, 0))].time) / 2.0
               : 0.0;
    if (now < t.front().time - 1e-9 || now > t.back().time + std::max(half, 0.001))
        return -1;
    return c;
}

int launchAirFlowShown(const LaunchFlow& flow, double mach)
{
    const std::vector<LaunchAirFlow>& air = flow.airFlows;
    if (air.empty())
        return -1;
    const double spacing = air.size() > 1 ? (air.back().mach - air.front().mach) / double(air.size() - 1) : 0.1;
    int best = -1;
    for (std::size_t i = 0; i < air.size(); ++i) {
        if (air[i].cells.size() != flow.airMesh.cells.size())
            continue;
        if (best < 0 || std::fabs(air[i].mach - mach) < std::fabs(air[std::size_t(best)].mach - mach))
            best = int(i);
    }
    if (best < 0 || std::fabs(air[std::size_t(best)].mach - mach) > spacing)
        return -1;
    return best;
}

bool paintLaunchAirLayer(QPainter& painter, const QRectF& rect, LaunchFlowContext& c)
{
    const LaunchFlow* flow = c.shown.launchFlow.get();
    if (!flow || !flow->ok || flow->airFlows.empty() || !c.shown.vehicleBuilt || c.Lpx < 40.0 || !(flow->airCpRange > 0.0))
        return false;
    if (c.state.phase != LaunchPhase::Burning && c.state.phase != LaunchPhase::Coasting)
        return false;
    const int which = launchAirFlowShown(*flow, launchSeriesAt(c.shown.timeS, c.shown.mach, c.nowS));
    if (which < 0)
        return false;
    const LaunchAirFlow& air = flow->airFlows[std::size_t(which)];
    double cxMin, cxMax, crMax, mxMin, mxMax, mrMax;
    // The corners are taken with the painter unrotated: the context holds the screen geometry.
    cornerReach(rect, c, cxMin, cxMax, crMax);
    meshReach(flow->airMesh, 0.0, mxMin, mxMax, mrMax);
    const Window w{std::max(mxMin, cxMin), std::min(mxMax, cxMax), std::min(crMax, mrMax)};
    const double d = pixelRatio(painter);
    QImage image;
    if (!makeImage(image, w, c.s, d, c))
        return false;
    std::vector<double> values(air.cells.size());
    const double gm1 = flow->airGamma - 1.0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const EulerCellState& u = air.cells[i];
        const double p = gm1 * (u.rhoE - (u.rhoUx * u.rhoUx + u.rhoUr * u.rhoUr) / (2.0 * u.rho));
        const double cp = air.dynamicPressure > 0.0 ? (p - air.freeStreamPressure) / air.dynamicPressure : 0.0;
        values[i] = std::clamp(0.5 + 0.5 * cp / flow->airCpRange, 0.0, 1.0);
    }
    FlowPictureFrame frame{w.x0, d * w.r1 * c.s, 0.0, d * c.s};
    FlowPictureLayer layer;
    layer.mesh = &flow->airMesh;
    layer.cells = &air.cells;
    layer.gamma = flow->airGamma;
    layer.values = &values;
    paintFlowField(image, frame, layer, kMap, 1.0, 0.5);
    // Fade out undisturbed air and the edges of the solve.
    const QColor c0 = flowfieldColormapColor(kMap, false, 0.5);
    const double bodyLength = std::max(mxMax - mxMin, 1e-9);
    for (int row = 0; row < image.height(); ++row) {
        const double r = std::fabs((row + 0.5) - frame.axisY) / frame.scale;
        const double fr = smoothstep((mrMax - r) / (0.3 * mrMax));
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int col = 0; col < image.width(); ++col) {
            const QRgb px = line[col];
            const int alpha = qAlpha(px);
            if (alpha == 0)
                continue;
            const double x = w.x0 + (col + 0.5) / frame.scale;
            const double fin = smoothstep((x - mxMin) / (0.2 * bodyLength));
            const double fout = smoothstep((mxMax - x) / (0.3 * bodyLength));
            const QRgb plain = qUnpremultiply(px);
            const int diff = std::max({std::abs(qRed(plain) - c0.red()), std::abs(qGreen(plain) - c0.green()),
                                       std::abs(qBlue(plain) - c0.blue())});
            const double fc = std::clamp((diff - 4) * 4.0 / 255.0, 0.0, 1.0);
            const double factor = fr * fin * fout * fc * (alpha / 255.0);
            line[col] = qRgba(int(qRed(plain) * factor), int(qGreen(plain) * factor), int(qBlue(plain) * factor),
                              int(255.0 * factor));
        }
    }
    image.setDevicePixelRatio(d);
    painter.drawImage(QPointF((w.x0 - c.state.cgStationM) * c.s, -w.r1 * c.s), image);
    return true;
}

void paintLaunchMotorLayer(QPainter& painter, const QRectF& rect, LaunchFlowContext& c)
{
    if (!motorLayerDrawn(c))
        return;
    const LaunchFlow& flow = *c.shown.launchFlow;
    const LaunchFlowInstant& instant = flow.instants[std::size_t(c.instant)];
    const VehicleBuild& build = c.shown.build;
    // The nozzle exit of the solved mesh sits at the built nozzle's exit.
    const double shift = build.nozzleExitM - flow.exitX;
    double cxMin, cxMax, crMax, mxMin, mxMax, mrMax;
    cornerReach(rect, c, cxMin, cxMax, crMax);
    meshReach(flow.nozzleMesh, shift, mxMin, mxMax, mrMax);
    const bool port = c.inSection && instant.portSolved && !instant.portFlowMesh.cells.empty();
    const double fore = build.motorForwardM;
    const Window w{std::max(cxMin, c.inSection ? fore : build.nozzleExitM), std::min(cxMax, mxMax),
                   std::min(crMax, mrMax)};
    const double d = pixelRatio(painter);
    QImage image;
    if (!makeImage(image, w, c.s, d, c))
        return;
    const FlowPictureFrame frame{w.x0, d * w.r1 * c.s, 0.0, d * c.s};
    FlowPictureLayer nozzle;
    nozzle.mesh = &flow.nozzleMesh;
    nozzle.cells = &instant.nozzleCells;
    nozzle.gamma = flow.nozzleGamma;
    nozzle.xShift = shift;
    nozzle.massFlow = motorMassFlowAt(c.shown, instant.burnPoint);
    nozzle.jetOnly = true;
    if (port || !c.inSection) {
        nozzle.firstColumn = flowPictureColumnAt(flow.nozzleMesh, flow.exitX);
        nozzle.clipX = build.nozzleExitM;
    }
    if (instant.nozzleCells.size() == flow.nozzleMesh.cells.size())
        paintFlowField(image, frame, nozzle, kMap, flow.machScaleMax, 0.5);
    FlowPictureLayer portLayer;
    if (port && instant.portCells.size() == instant.portFlowMesh.cells.size()) {
        portLayer.mesh = &instant.portFlowMesh;
        portLayer.cells = &instant.portCells;
        portLayer.gamma = instant.portGamma;
        portLayer.xShift = fore;
        paintFlowField(image, frame, portLayer, kMap, flow.machScaleMax, 0.5);
    }
    if (c.inSection) {
        QPainter lines(&image);
        lines.setRenderHint(QPainter::Antialiasing, true);
        const QPen pen(QColor(255, 255, 255, 190), 1.2 * d);
        std::vector<double> levels;
        for (int k = 1; k <= 9; ++k)
            levels.push_back(0.1 * k);
        if (nozzle.massFlow > 0.0 && instant.nozzleCells.size() == flow.nozzleMesh.cells.size()) {
            FlowPictureLayer streams = nozzle;
            streams.streamLevels = levels;
            paintStreamLines(lines, frame, streams, pen);
        }
        if (port && instant.portMassFlow > 0.0 && portLayer.mesh) {
            FlowPictureLayer streams = portLayer;
            streams.massFlow = instant.portMassFlow;
            streams.streamLevels = levels;
            paintStreamLines(lines, frame, streams, pen);
        }
    }
    image.setDevicePixelRatio(d);
    painter.drawImage(QPointF((w.x0 - c.state.cgStationM) * c.s, -w.r1 * c.s), image);
}

void paintLaunchFlowBars(QPainter& painter, const QRectF& rect, LaunchFlowContext& c, bool airDrawn)
{
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    const double left = rect.left() + 14.0;
    const bool motor = motorLayerDrawn(c);
    if (motor) {
        const LaunchFlow& flow = *c.shown.launchFlow;
        const LaunchFlowInstant& instant = flow.instants[std::size_t(c.instant)];
        const QRectF bar(left, rect.bottom() - 44.0, 220.0, 9.0);
        drawBar(painter, bar, c);
        for (double m : {0.0, 0.5, 1.0, 2.0, 3.0}) {
            if (m > flow.machScaleMax)
                continue;
            const double x = left + 220.0 * flowPictureMachPosition(m, flow.machScaleMax, 0.5);
            painter.drawText(QRectF(x - 15.0, bar.bottom() + 2.0, 30.0, 12.0), Qt::AlignCenter, shortNumber(m));
        }
        painter.drawText(QPointF(left, bar.top() - 4.0), QStringLiteral("Mach number"));
        painter.setPen(c.faint);
        painter.drawText(QPointF(left + 234.0, bar.top() + 11.0),
                         QStringLiteral("Motor flow at t = %1 s: steady solution at that instant; plume in still air at "
                                        "%2 kPa ambient%3")
                             .arg(instant.time, 0, 'f', instant.ignition ? 4 : 2)
                             .arg(instant.ambientPressure / 1000.0, 0, 'f', 1)
                             .arg(instant.ignition ? QStringLiteral(", during ignition") : QString()));
    }
    if (airDrawn) {
        const LaunchFlow& flow = *c.shown.launchFlow;
        const int which = launchAirFlowShown(flow, launchSeriesAt(c.shown.timeS, c.shown.mach, c.nowS));
        const QRectF bar(left, rect.bottom() - (c.instant >= 0 && c.Lpx >= 40.0 ? 84.0 : 44.0), 220.0, 9.0);
        drawBar(painter, bar, c);
        const double h = flow.airCpRange;
        const double xs[] = {bar.left(), bar.center().x(), bar.right()};
        const double vs[] = {-h, 0.0, h};
        for (int i = 0; i < 3; ++i)
            painter.drawText(QRectF(xs[i] - 20.0, bar.bottom() + 2.0, 40.0, 12.0), Qt::AlignCenter, shortNumber(vs[i]));
        painter.drawText(QPointF(left, bar.top() - 4.0), QStringLiteral("Air: pressure coefficient"));
        painter.setPen(c.faint);
        painter.drawText(QPointF(left + 234.0, bar.top() + 11.0),
                         QStringLiteral("Air at Mach %1, the nearest of those solved: inviscid flow over the body at zero "
                                        "angle of attack; fins left out, undisturbed air not drawn")
                             .arg(which >= 0 ? flow.airFlows[std::size_t(which)].mach : 0.0, 0, 'f', 2));
    }
}

}  // namespace thlm
