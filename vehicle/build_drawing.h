#pragma once

// Full-size templates for building a vehicle by hand: one per fin set (with a tab down to the
// motor tube when there is one), the nose's half profile, a paper marking wrap per fin set that
// shows where the fins go around the tube, and a centering ring; written as an R12 DXF file in
// millimetres. Coordinates are metres, x to the right, y up, rows from the bottom.

#include "vehicle/vehicle_build.h"

#include <QPointF>
#include <QString>

#include <vector>

namespace thlm {

struct BuildDrawingPolyline {
    QString layer;  // "FIN", "NOSE", "WRAP" or "RING"
    std::vector<QPointF> points;
    bool closed = false;  // a segment joins the last point back to the first
};

struct BuildDrawingText {
    QString layer;
    double xM = 0.0;  // the insertion point, the text's lower left
    double yM = 0.0;
    double heightM = 0.004;
    QString text;
};

struct BuildDrawing {
    std::vector<BuildDrawingPolyline> polylines;
    std::vector<BuildDrawingText> texts;
    std::vector<double> finTemplateAreaM2;  // one fin with its tab, per drawn fin set
    double noseBaseRadiusM = 0.0;
    double wrapLengthM = 0.0;  // the first fin set's wrap; 0 without one
    double finTabDepthM = 0.0;
    double ringOuterDiameterM = 0.0;
    double ringInnerDiameterM = 0.0;
    QString error;  // why nothing could be drawn
};

// `geometry` is the build of the same vehicle.
BuildDrawing vehicleBuildDrawing(const VehicleInputs& vehicle, const VehicleGeometry& geometry);

// Writes the drawing as AC1009 DXF, all of it or nothing: a regular file is replaced only once the
// whole text is on disk. False with error set on any failure ("Could not write " and the path).
bool writeBuildDrawingDxf(const QString& path, const BuildDrawing& drawing, QString& error);

}  // namespace thlm
