#pragma once

// The inversion of the isentropic area-Mach relation (isentropicAreaRatio, chem/nozzle_relations.h)
// on one branch, as the reference field solves its stations.

namespace thlm {

// The Mach number with A/A* = areaRatio on the subsonic branch (bracket [1e-5, 1]) or the
// supersonic branch ([1, 50]) by bisection to |residual| < 1e-10 or a bracket below 1e-12 (at most
// 200 halvings). NaN when the residual is not finite at a bracket end or does not change sign.
double machOnAreaRatioBranch(double areaRatio, double gamma, bool supersonic);

}  // namespace thlm
