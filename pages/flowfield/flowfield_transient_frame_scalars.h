#pragma once

// The displayed values of a saved time-accurate frame, computed from the frame's own cell states
// and the turbulence arrays it stored: what playback shows and what the frame-sequence export
// scales its colours by. A stored frame keeps no neighbours' data, so fields that need them are
// left to the caller.

#include "flowfield/euler/euler_state.h"
#include "flowfield/mesh/flowfield_field.h"
#include "flowfield/transient/transient_records.h"

#include <vector>

namespace thlm {

struct ViscousTransportModel;

// One value of one cell. Mach, pressure, temperature, density, speed and radial velocity come from
// the state (NaN for a cell that is not physical); eddy viscosity, k and omega are the stored
// values given; the viscosity ratio is eddy/laminar when laminar > 0 and eddy is finite, and the
// effective viscosity laminar + max(eddy, 0) when both are finite. Every other field is NaN.
double transientFrameCellFieldValue(const EulerConservedState& cell, FlowfieldField field, double gamma,
                                    double gasConstant, double laminarViscosity, double eddyViscosity, double k,
                                    double omega);

// Eddy viscosity, viscosity ratio, effective viscosity, k and omega.
bool flowfieldTurbulenceField(FlowfieldField field);

// The field over every cell of the frame. Laminar viscosity comes from `transport` at the cell's
// temperature (NaN when the model is not valid); a stored array shorter than the cells gives NaN
// past its end.
std::vector<double> transientFrameFieldValues(const TransientFrame& frame, FlowfieldField field, double gamma,
                                              double gasConstant, const ViscousTransportModel& transport);

// Whether any saved frame holds an eddy-viscosity array, and whether any one frame holds both k
// and omega.
bool transientFramesHoldEddyViscosity(const TransientSolveResult& result);
bool transientFramesHoldKOmega(const TransientSolveResult& result);

// The scalars a frame sequence can draw, in the order offered: the eight flow fields, then the
// three viscosity fields when the frames hold an eddy viscosity, then k and omega when they hold
// both.
std::vector<FlowfieldField> transientFrameSequenceFields(const TransientSolveResult& result);

}  // namespace thlm
