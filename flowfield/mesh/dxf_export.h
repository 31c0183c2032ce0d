#pragma once

// The engine or motor geometry of a solved project as an ASCII DXF release 12 drawing for CAD:
// the wall contour (upper and mirrored lower half), a motor's case, grain stack and non-circular
// port sections, the centreline and construction points. Only LINE, ARC, POINT and
// POLYLINE/VERTEX/SEQEND entities are written, the most widely importable subset; the file is
// 7-bit ASCII.

#include <QString>

#include <vector>

namespace thlm {

struct ProjectData;
struct EngineSolveResult;

enum class DxfEntityMode : int {
    NativeCurves = 0,           // asked for splines: written as CompatibilitySafe, with a warning
    CompatibilitySafe = 1,      // lines and arcs; curves as sampled polylines
    PolylineCompatibility = 2,  // the whole contour as one polyline per side
};

enum class DxfUnits : int { Millimetres = 0, Inches = 1 };

struct DxfExportOptions {
    DxfEntityMode entityMode = DxfEntityMode::CompatibilitySafe;
    DxfUnits units = DxfUnits::Millimetres;
    double chordToleranceMm = 0.05;
    double maxAngleStepDeg = 5.0;
    bool exportCenterline = true;
    bool halfProfile = false;
    bool exportConstructionPoints = false;
};

struct DxfExportResult {
    bool ok = false;
    QString error;  // empty when ok
    std::vector<QString> warnings;
    int lineCount = 0;
    int arcCount = 0;
    int splineCount = 0;  // always 0
    int polylineCount = 0;
    int pointCount = 0;
    int vertexCount = 0;
    bool geometryAdjusted = false;  // a profile note says a radius was reduced or clamped
};

// Writes the drawing through a temporary file that replaces `path` only when complete, so a
// failed write keeps any earlier file. Never throws.
DxfExportResult exportGeometryDxf(const QString& path, const ProjectData& project, const EngineSolveResult& result,
                                  const DxfExportOptions& options);

}  // namespace thlm
