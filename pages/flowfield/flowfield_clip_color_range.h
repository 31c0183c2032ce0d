#pragma once

// One colour range for the frames of a time-accurate clip, so that a colour means one value in every
// frame of an exported sequence or video: the values of each saved frame as playback draws them,
// and the extremes of those that are finite.

#include "flowfield/mesh/flowfield_field.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/transient/transient_records.h"

#include <limits>
#include <vector>

namespace thlm {

struct EngineSolveResult;
struct FlowfieldPages;
struct ViscousTransportModel;

// The extremes of the finite values seen, in force only when at least two distinct finite values
// were seen; symmetric about zero for a signed field.
struct FixedColorRange {
    double minimum = std::numeric_limits<double>::max();
    double maximum = -std::numeric_limits<double>::max();
    void add(const std::vector<double>& values);
    bool inForce() const;
    void makeSymmetric();
};

// A saved frame's values of the field as playback draws them: density gradient and vorticity from
// the frame's states on the mesh, every other field from the states and the stored arrays.
std::vector<double> transientFrameDisplayedValues(const FlowfieldMesh& mesh, const TransientFrame& frame,
                                                  FlowfieldField field, double gamma, double gasConstant,
                                                  const ViscousTransportModel& transport);

// The range over frames first, first + stride, ... up to last (0-based, within the result), made
// symmetric for a signed field.
FixedColorRange transientClipColorRange(const FlowfieldMesh& mesh, const TransientSolveResult& result, double gamma,
                                        double gasConstant, FlowfieldField field, const ViscousTransportModel& transport,
                                        int first, int last, int stride);

// The same over the page's transient result on its mesh, with its gas (the reference flow's when
// the result has none) and, for the turbulence fields, the laminar viscosity of the engine solve.
FixedColorRange flowfieldPageClipColorRange(const FlowfieldPages& page, const EngineSolveResult& engine,
                                            FlowfieldField field, int first, int last, int stride);

}  // namespace thlm
