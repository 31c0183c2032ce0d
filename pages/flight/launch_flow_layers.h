#pragma once

// The two flows laid over the launch picture when the motor's launch flow is solved: the air over
// the body behind the vehicle, and the motor's own flow (the plume, and in section the chamber,
// nozzle and port), each with a colour bar and a caption saying what is shown.

#include "pages/flight/launch_scene.h"

#include <QColor>
#include <QPointF>

class QPainter;
class QRectF;

namespace thlm {

struct LaunchFlowContext {
    const LaunchScene& shown;
    const LaunchState& state;
    const VehicleMassState& mass;
    double nowS = 0.0;
    QPointF P;             // the centre of gravity on the screen
    double s = 1.0;        // pixels per metre
    double Lpx = 0.0;      // the vehicle's length on the screen
    QColor ink;
    QColor faint;
    int instant = -1;      // the motor-flow instant shown, -1 for none
    bool inSection = false;
    bool layerOutOfMemory = false;  // set by a layer or bar left out because its picture's memory ran out
};

// The instant nearest `nowS` (the earlier on a tie), or -1 outside the solved instants and half a
// spacing after the last (1 ms with a single instant).
int launchFlowInstantShown(const LaunchScene& shown, double nowS);

// The air flow nearest the Mach number, or -1 when none lies within one spacing of it.
int launchAirFlowShown(const LaunchFlow& flow, double mach);

// In the painter rotated to the vehicle's axis (translated to P); true when the air was drawn.
bool paintLaunchAirLayer(QPainter& painter, const QRectF& rect, LaunchFlowContext& context);
void paintLaunchMotorLayer(QPainter& painter, const QRectF& rect, LaunchFlowContext& context);
// In the unrotated painter: the motor bar and, when the air was drawn, the air bar.
void paintLaunchFlowBars(QPainter& painter, const QRectF& rect, LaunchFlowContext& context, bool airDrawn);

}  // namespace thlm
