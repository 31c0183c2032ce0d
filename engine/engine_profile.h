#pragma once

// The axisymmetric chamber-to-exit wall contour of a solved engine or motor: a chain of named
// lines, circular arcs and one cubic Bézier curve from the injector face (x = 0) to the exit plane,
// and its sampling into polylines. This is the one contour format that meshes, sketches, drawings
// and the flow solvers read. Coordinates are metres (x along the axis, r the radius); angles in
// records are degrees.

#include <QString>

#include <utility>
#include <vector>

namespace thlm {

struct ProjectData;
struct EngineSolveResult;

// A point of the contour: x first, then r.
using ContourPoint = std::pair<double, double>;

// What a profile is built from.
struct NozzleContourSpec {
    int contourKind = 0;  // 0 conical, 1 bell, 2 TIC: the project's nozzleContourType values
    double nozzleHalfAngleDeg = 0.0;  // conical half angle, or a bell's initial wall angle
    double exitAngleDeg = 0.0;        // bell exit wall angle
    double chamberDiameterM = 0.0;
    double chamberLengthM = 0.0;  // injector face to throat
    double convergingAngleDeg = 0.0;
    double throatDiameterM = 0.0;
    double exitDiameterM = 0.0;
    double expansionRatio = 0.0;
    double nozzleLengthM = 0.0;  // throat to exit
};

enum class ProfileSegmentKind { Line = 0, Arc = 1, CubicBezier = 2 };

struct ProfileSegment {
    ProfileSegmentKind kind = ProfileSegmentKind::Line;
    QString name;
    double startX = 0.0;  // end points in flow direction
    double startR = 0.0;
    double endX = 0.0;
    double endR = 0.0;
    double centerX = 0.0;  // arcs only
    double centerR = 0.0;
    double radius = 0.0;
    // Arcs only: the counter-clockwise sweep (increasing angle from +x towards +r) from angleFromDeg
    // to angleToDeg, both in [0, 360). It may run against the flow direction; sampling still
    // returns the points from start to end.
    double angleFromDeg = 0.0;
    double angleToDeg = 0.0;
    std::vector<ContourPoint> controlPoints;  // Bézier only: P0..P3, P0 = start, P3 = end
};

struct EngineProfile {
    bool valid = true;
    std::vector<ProfileSegment> segments;  // in axial order
    std::vector<QString> messages;         // adjustment notes and errors, in the order raised
    double chamberRadiusM = 0.0;
    double throatRadiusM = 0.0;
    double exitRadiusM = 0.0;
    double chamberLengthM = 0.0;
    double nozzleLengthM = 0.0;
    double throatXM = 0.0;  // the chamber length
    double exitXM = 0.0;    // chamber length plus nozzle length
    double chamberFilletRadiusM = 0.0;  // blend radii after fitting
    double throatUpstreamRadiusM = 0.0;
    double throatDownstreamRadiusM = 0.0;
    int contourKind = 0;
};

// The contour inputs of a solved project: the liquid contour settings, or a conical nozzle at the
// motor's half angle for a solid or hybrid project, with the solve's geometry.
NozzleContourSpec nozzleContourSpec(const ProjectData& project, const EngineSolveResult& result);

EngineProfile buildEngineProfile(const ProjectData& project, const EngineSolveResult& result);

// Never throws. A non-physical geometry is refused with valid false, one message and no segments;
// blends that do not fit are shrunk with a note.
EngineProfile buildEngineProfile(const NozzleContourSpec& spec);

// The points of one segment from its start to its end: lines by their ends, arcs in steps that
// keep the chord within the tolerance (no step above maxArcStepDeg, none below 0.5°), the Bézier
// curve simplified to the tolerance.
std::vector<ContourPoint> sampleSegment(const ProfileSegment& segment, double chordToleranceM,
                                        double maxArcStepDeg);

// The chord tolerance of a whole-wall sampling at the point count.
double upperContourTolerance(double exitXM, int count);

// The whole upper wall as one polyline; empty for a refused profile.
std::vector<ContourPoint> sampleUpperContour(const NozzleContourSpec& spec, int count);
std::vector<ContourPoint> sampleUpperContour(const ProjectData& project,
                                             const EngineSolveResult& result, int count);

}  // namespace thlm
