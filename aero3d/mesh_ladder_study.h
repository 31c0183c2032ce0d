#pragma once

// The normal-force slope of a project's vehicle on a ladder of 3-D meshes, each the CFD panel's
// preset counts scaled by a factor, with Roache's grid-convergence index over the three finest
// levels and the build-up's slope beside it, split into the body's terms, the fins alone and the
// fins' own gain from the body, with the lift the fins carry onto the body beside them (slender-body
// theory's K_B(W), which the build-up leaves out) for the 3-D body part to be set against. The 3-D
// body part is split along the body: the nose, the tube ahead of the fins (where slender-body theory
// puts no lift) and the body beside the fins. Inviscid, at a small angle, as the Aerodynamics card
// solves.

#include "aero3d/aero3d_mesh.h"
#include "flowfield/mesh/grid_convergence.h"
#include "project/project_data.h"

#include <QString>

#include <functional>
#include <vector>

namespace thlm::aero3d {

struct MeshLadderPoint {
    double mach = 0.0;
    bool ok = false;
    bool converged = false;
    int iterations = 0;
    double seconds = 0.0;
    double cnAlpha = 0.0;      // per radian, from C_N at the angle
    double bodyCnAlpha = 0.0;  // the body's and base's part
    double finCnAlpha = 0.0;   // the fins' part
    // The body's part by stations: ahead of the nose's end, from there to the fins' leading edge,
    // and beside the fins (with the base).
    double noseCnAlpha = 0.0;
    double tubeCnAlpha = 0.0;
    double besideFinsCnAlpha = 0.0;
    double xcpM = 0.0;
    QString message;
};

struct MeshLadderLevel {
    double factor = 0.0;
    MeshSettings settings;
    long long cells = 0;
    std::vector<MeshLadderPoint> points;  // one per Mach number
};

struct MeshLadderBuildUp {
    double mach = 0.0;
    double cnAlpha = 0.0;
    double bodyCnAlpha = 0.0;       // nose, transitions and body lift
    // Of that, the body lift: the viscous cross-flow term, which an inviscid solve cannot have.
    double viscousBodyLiftCnAlpha = 0.0;
    double finsAloneCnAlpha = 0.0;  // the fin sets without their interference factor
    // What the factor 1 + r/(s + r) adds: the fins' own gain from the body beside them (slender-body
    // theory's K_W(B) − 1, about the same), part of the fin term.
    double finGainFromBodyCnAlpha = 0.0;
    // Not in the build-up: the lift the fins carry onto the body beside them, slender-body theory's
    // K_B(W) times the fins alone. Ending at the base, the fins lose part of it at supersonic speed.
    double liftOnBodyCnAlpha = 0.0;
    double xcpM = 0.0;
};

struct MeshLadderStudy {
    bool ok = false;
    QString message;  // why it could not run, or why it stopped
    double alphaDeg = 0.0;
    double bodyLengthM = 0.0;
    double referenceLengthM = 0.0;
    std::vector<MeshLadderLevel> levels;
    std::vector<MeshLadderBuildUp> buildUp;          // one per Mach number
    std::vector<GridConvergenceEstimate> estimates;  // one per Mach number, from the three finest levels
    double ratio = 0.0;                              // the refinement ratio of the three finest levels
};

struct MeshLadderSettings {
    std::vector<double> factors;  // ascending
    std::vector<double> machs{0.5, 2.0};
    double alphaDeg = 2.0;
    // The same meshes and solves without the fins: the body alone, whose slope slender-body theory
    // puts at the nose's 2 per radian.
    bool bodyAlone = false;
    int threads = 0;
    // A level whose solves the last level's times say would take longer than this (each solve) is
    // not started; 0 starts every level.
    double secondsPerSolve = 0.0;
};

// Slender-body theory's interference factors of a fin set on a body (NACA Report 1307): K_W(B),
// the fins' lift in the presence of the body over the fins alone, and K_B(W), the lift the fins
// carry onto the body over the fins alone, for the body radius over the fins' semi-span from the
// axis, τ = r/(r + b); K_W(B) + K_B(W) = (1 + τ)².
struct SlenderBodyInterference {
    double finsInBody = 1.0;  // K_W(B)
    double bodyByFins = 0.0;  // K_B(W)
};
SlenderBodyInterference slenderBodyInterference(double bodyRadiusOverSemiSpan);

// The ladder factor·2^(k/3), k = 0, 1, ...: each level doubles the cells.
std::vector<double> doublingFactors(double first, double last);

// Runs on the calling thread (the solves use their own threads); `onPoint` is told each finished
// solve and may return false to stop.
MeshLadderStudy runMeshLadderStudy(const ProjectData& project, const MeshLadderSettings& settings,
                                   const std::function<bool(const MeshLadderLevel&, const MeshLadderPoint&)>& onPoint);

}  // namespace thlm::aero3d
