#pragma once

// One video frame of a run: the frame's 3-D picture with its numbers written over it (time or Mach
// number, the force coefficients, the model and mesh, a colour scale and a small chart of the run),
// and the colour range that covers every frame of a run.

#include "aero3d/flight_run.h"
#include "aero3d/render_buffers.h"
#include "aero3d/scene.h"
#include "aero3d/view_options.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

namespace thlm::aero3d {

enum class VideoOverlay : int {
    Full = 0,       // numbers, colour scale and chart
    MachLine = 1,   // one line: the Mach number with the time, altitude or angle
    NoOverlay = 2,  // the picture alone
};

// The picture of run frame `frame` at `size`. A frame out of range or without its picture gives a
// plain picture of the view's background; null where the picture's memory ran out. siUnits: altitude in metres, else feet; noseUp: a tall
// picture is drawn lying down and turned so that the nose points up.
QImage renderFlightFrame(const FlightRun& run, int frame, QSize size, const ViewOptions& view, VideoOverlay overlay,
                         bool siUnits, bool noseUp);

// The working memory of frames drawn one after another on one thread: the render buffers and the
// polygon list. A video worker keeps one for all its frames, so that a frame neither allocates nor
// faults in fresh pages for its picture at twice the size (some 66 MB at 1920 x 1080).
struct FlightFrameBuffers {
    RenderBuffers render;
    std::vector<Scene::Polygon> polygons;
};

// The same picture, drawn in the caller's buffers.
QImage renderFlightFrame(const FlightRun& run, int frame, QSize size, const ViewOptions& view, VideoOverlay overlay,
                         bool siUnits, bool noseUp, FlightFrameBuffers& buffers);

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
