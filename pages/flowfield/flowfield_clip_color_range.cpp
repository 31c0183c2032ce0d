/*
 * Turns a selection of transient frames into one colour range. The page-level function settles the
 * gas and the transport model, the clip function walks the chosen frames, and each frame's values
 * are computed and folded into a FixedColorRange. The range starts inverted and only widens, so a
 * caller has to ask inForce() before using its two limits.
 */
#include "pages/flowfield/flowfield_clip_color_range.h"

#include "flowfield/euler/euler_reference_check.h"
#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/turbulence/viscous_transport.h"
#include "pages/flowfield/flowfield_pages.h"
#include "pages/flowfield/flowfield_transient_frame_scalars.h"

#include <algorithm>
#include <cmath>

namespace thlm {

void FixedColorRange::add(const std::vector<double>& values)
{
    for (double v : values) {
        // An infinite value would stay as an extreme and put the range out of force for the whole
        // clip.
        if (!std::isfinite(v))
            continue;
        minimum = std::min(minimum, v);
        maximum = std::max(maximum, v);
    }
}

bool FixedColorRange::inForce() const
{
    // The starting limits are themselves finite, so an untouched range fails on the last test, as
    // does a constant field.
    return std::isfinite(minimum) && std::isfinite(maximum) && maximum > minimum;
}

void FixedColorRange::makeSymmetric()
{
    // A range of -2 to 5 becomes -5 to 5, which puts zero at the middle.
    const double m = std::max(std::abs(minimum), std::abs(maximum));
    minimum = -m;
    maximum = m;
}

std::vector<double> transientFrameDisplayedValues(const FlowfieldMesh& mesh, const TransientFrame& frame,
                                                  FlowfieldField field, double gamma, double gasConstant,
                                                  const ViscousTransportModel& transport)
{
    if (field == FlowfieldField::DensityGradient || field == FlowfieldField::Vorticity) {
        // The two derivative functions take a solver result, so the frame's states and gas are
        // wrapped in a minimal one marked as marched.
        EulerSolverResult shell;
        shell.valid = true;
        shell.marched = true;
        shell.gamma = gamma;
        shell.gasConstantJKgK = gasConstant;
        shell.cellStates = frame.state;
        return field == FlowfieldField::DensityGradient ? eulerDensityGradientMagnitude(mesh, shell)
                                                        : eulerVorticityMagnitude(mesh, shell);
    }
    return transientFrameFieldValues(frame, field, gamma, gasConstant, transport);
}

FixedColorRange transientClipColorRange(const FlowfieldMesh& mesh, const TransientSolveResult& result, double gamma,
                                        double gasConstant, FlowfieldField field, const ViscousTransportModel& transport,
                                        int first, int last, int stride)
{
    FixedColorRange range;
    const int end = std::min(last, static_cast<int>(result.frames.size()) - 1);
    // A stride below 1 counts as 1, or the loop would not advance. With 8 frames, first -2, last
    // 10 and stride 3, it visits 0, 3 and 6.
    for (int index = std::max(first, 0); index <= end; index += std::max(stride, 1))
        range.add(transientFrameDisplayedValues(mesh, result.frames[static_cast<std::size_t>(index)], field, gamma,
                                                gasConstant, transport));
    // Mirroring an untouched range would give huge limits that pass inForce(), so the test comes
    // first.
    if (range.inForce() && flowfieldFieldIsSigned(field))
        range.makeSymmetric();
    return range;
}

FixedColorRange flowfieldPageClipColorRange(const FlowfieldPages& f, const EngineSolveResult& engine,
                                            FlowfieldField field, int first, int last, int stride)
{
    // The two gas values fall back separately, each when the transient result holds no positive
    // number.
    const double gamma = f.transientResult.gamma > 0.0 ? f.transientResult.gamma : f.solution.gamma;
    const double gasConstant =
        f.transientResult.gasConstant > 0.0 ? f.transientResult.gasConstant : f.solution.gasConstantJKgK;
    const ViscousTransportModel transport =
        flowfieldTurbulenceField(field) ? buildViscousTransportModel(engine, 0.66) : ViscousTransportModel();
    return transientClipColorRange(f.mesh, f.transientResult, gamma, gasConstant, field, transport, first, last, stride);
}

}  // namespace thlm
