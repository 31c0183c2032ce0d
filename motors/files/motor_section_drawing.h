#pragma once

#include "project/hybrid_inputs.h"
#include "project/solid_inputs.h"

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace thlm {

// Colours of the motor section drawings. The default is dark lines for paper; screen sketches take
// the palette's text colour for the first three.
struct MotorSectionStyle {
    QColor textColor = QColor(29, 29, 31);
    QColor lineColor = QColor(110, 110, 115);
    QColor propellantColor = QColor(29, 29, 31, 26);
    QColor burningColor = QColor(211, 84, 0);
    bool showLegend = true;
};

// The solid motor that stands for a hybrid in the drawings: one circular-port fuel grain.
SolidMotorInputs hybridMotorSection(const HybridMotorInputs& hybrid);

// Side section of a solid motor along its axis, to scale inside rect: grain pieces with burning and
// inhibited faces, the case, the nozzle cones, the centre line and a legend.
void drawMotorSection(QPainter& painter, const QRectF& rect, const SolidMotorInputs& motor,
                      const MotorSectionStyle& style);

// End view of one grain segment: the propellant disc with its port and frontCount burning fronts at
// evenly spaced web distances. A port that fails its check or its burn-back is drawn as nothing.
// Memory that runs out for the port's table or fronts (std::bad_alloc, or std::system_error for a
// grid worker that could not start) is thrown on, the painter's state restored: the caller ends the
// drawing in its own memory form, never as a port with no fronts.
void drawPortSection(QPainter& painter, const QRectF& rect, const SolidGrainSegment& segment,
                     const MotorSectionStyle& style, int frontCount);

}  // namespace thlm
