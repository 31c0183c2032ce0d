#pragma once

// The cases the flowfield tests share: the reference liquid engine solved once, and hand-made
// conical nozzles whose numbers are known in closed form.

#include "engine/engine_profile.h"
#include "engine/liquid_solver.h"
#include "flowfield/mesh/flow_source.h"
#include "project/project_data.h"
#include "project/solve_result.h"

#include <cmath>

namespace thlm::test {

inline const EngineSolveResult& referenceSolve()
{
    static const EngineSolveResult result = Solver().solve(ProjectData(), nullptr);
    return result;
}

inline NozzleContourSpec referenceContour()
{
    return nozzleContourSpec(ProjectData(), referenceSolve());
}

inline EngineProfile referenceProfile()
{
    return buildEngineProfile(ProjectData(), referenceSolve());
}

// A conical nozzle of throat diameter 0.1 m and area ratio epsilon, 15° half angle.
inline NozzleContourSpec conicalSpec(double epsilon)
{
    NozzleContourSpec s;
    s.contourKind = 0;
    s.nozzleHalfAngleDeg = 15.0;
    s.exitAngleDeg = 15.0;
    s.throatDiameterM = 0.1;
    s.chamberDiameterM = 0.2;
    s.chamberLengthM = 0.25;
    s.convergingAngleDeg = 30.0;
    s.expansionRatio = epsilon;
    s.exitDiameterM = 0.1 * std::sqrt(epsilon);
    s.nozzleLengthM = (s.exitDiameterM - s.throatDiameterM) / 2.0 / std::tan(15.0 * M_PI / 180.0);
    return s;
}

// A chamber state at 5 MPa and 3000 K with the given gamma and R = 350 J/(kg K); throat and exit
// states left empty (implausible), so the field is the pure area-Mach solution.
inline FlowSource chamberOnlySource(const NozzleContourSpec& spec, double gamma)
{
    FlowSource source;
    source.label = QStringLiteral("Liquid operating point");
    source.contour = spec;
    source.chamber.name = QStringLiteral("chamber");
    source.chamber.pressurePa = 5e6;
    source.chamber.temperatureK = 3000.0;
    source.chamber.gamma = gamma;
    source.chamber.gasConstantJKgK = 350.0;
    source.chamber.molecularWeightKgKmol = 8314.462618 / 350.0;
    source.throatAreaM2 = M_PI * 0.25 * spec.throatDiameterM * spec.throatDiameterM;
    source.massFlowKgS = 10.0;
    source.converged = true;
    source.terminationReason = QStringLiteral("fixed_mode");
    return source;
}

}  // namespace thlm::test
