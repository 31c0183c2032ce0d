#pragma once

// What the plume self-test reads back from the written flowfield result: the compact text a script
// would read, parsed again, and the tests of its rows on that object. Each test takes the parsed
// object, so a key the writer dropped or a number it spoiled fails the row.

#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "project/solve_result.h"

#include <QJsonObject>

namespace thlm {

// The steady result's object, written compact and parsed back; empty when the text does not parse.
QJsonObject writtenFlowfieldJson(const EulerSolverResult& result);
// The engine result's object with the steady result attached, written and parsed the same way.
QJsonObject writtenEngineJson(const EngineSolveResult& engine, const EulerSolverResult& steady);

// "residual_quality" is a non-empty label equal to "residual_summary"."quality".
bool jsonResidualQualityMatches(const QJsonObject& o);
// At least 5 boundary entries; the Outlet's type names an outflow, the Farfield is an open
// boundary whose note says so, the Wall acts as a wall.
bool jsonBoundaryMetadataComplete(const QJsonObject& o);
// The quasi-1D block is available with the expected applicability and a 2-D comparison, and its
// exit Mach numbers and pressures are positive numbers.
bool jsonQuasi1dReferenceFinite(const QJsonObject& o, bool applicable);
// The refinement note is available for this many cells and says no study was run.
bool jsonMeshRefinementNoted(const QJsonObject& o, int cellCount);
// The density-gradient block is available with a non-negative maximum and a region.
bool jsonDensityGradientNoted(const QJsonObject& o);
// The plume block is available with a positive Pe/Pa and a domain-adequacy text.
bool jsonPlumeDomainNoted(const QJsonObject& o);
// Of a result whose diagnostics did not run: every diagnostic block says unavailable and carries
// none of the numbers it would hold, and there are no exit-plane integrals.
bool jsonUnavailableDiagnosticsOmitNumbers(const QJsonObject& o);
// The plume block carries the external domain that the mesh generator built, and the refinement
// note its cell count.
bool jsonCarriesDomainOfMesh(const QJsonObject& o, const FlowfieldMesh& mesh);
// The diagnosis is written, non-empty and as the solver worded it.
bool jsonFailureDiagnosisMatches(const QJsonObject& o, const EulerSolverResult& result);
// A valid field that is neither converged nor usable, with the solver's state and class.
bool jsonNonConvergedStateMatches(const QJsonObject& o, const EulerSolverResult& result);
// The result's suggestions in order: at least 5, one about the rectangular farfield, none
// calling the plume near-optimal.
bool jsonRecoverySuggestionsExported(const QJsonObject& o, const EulerSolverResult& result);
// A preliminary result is written as not converged with the preliminary-imbalance flag set.
bool jsonPreliminaryDemotionAgrees(const QJsonObject& o, bool preliminary);
// The characteristic outlet face counts are written as the result holds them.
bool jsonCharacteristicUsageMatches(const QJsonObject& o, const EulerSolverResult& result);

}  // namespace thlm
