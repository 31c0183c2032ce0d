#pragma once

// One video frame of a run: the frame's 3-D picture with its numbers written over it (time or Mach
// number, the force coefficients, the model and mesh, a colour scale and a small chart of the run),
// and the colour range that covers every frame of a run.

#include "aero3d/flight_run.h"
#include "aero3d/view_options.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace thlm::aero3d {

enum class VideoOverlay : int {
    Full = 0,       // numbers, colour scale and chart
    MachLine = 1,   // one line: the Mach number with the time, altitude or angle
    NoOverlay = 2,  // the picture alone
};

// The picture of run frame `frame` at `size`. A frame out of range or without its picture gives a
// plain picture of the view's background. siUnits: altitude in metres, else feet; noseUp: a tall
// picture is drawn lying down and turned so that the nose points up.
QImage renderFlightFrame(const FlightRun& run, int frame, QSize size, const ViewOptions& view, VideoOverlay overlay,
                         bool siUnits, bool noseUp);

// The union of the value ranges of every frame that keeps a picture; false, with low and high
// untouched, when no frame gives one.
bool flightRunRange(const FlightRun& run, const ViewOptions& view, double& low, double& high);

// Fixed-point with `decimals` decimals, without the minus sign of a value whose digits are all zero.
QString fixedText(double x, int decimals);

// A line's five-space-separated columns joined two by two (an odd last one alone), for tall pictures.
QStringList pairColumns(const QString& line);

// The frame's overlay lines as the Full overlay writes them (four lines), and the MachLine line.
QStringList flightFrameLines(const FlightRun& run, const FlightFrame& frame, bool siUnits);
QString flightFrameMachLine(const FlightRun& run, const FlightFrame& frame, bool siUnits);

// "inviscid Euler", "laminar Navier-Stokes" or "Navier-Stokes, Spalart-Allmaras".
QString flowModelName(FlowModel model);

}  // namespace thlm::aero3d
