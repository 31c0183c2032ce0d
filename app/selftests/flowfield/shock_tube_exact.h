#pragma once

// The exact solution of the Sod shock tube (ratio of specific heats 1.4; left density 1, pressure
// 1; right density 0.125, pressure 0.1; both at rest) and the Rankine-Hugoniot jump of a normal
// shock, the closed forms the verification self-test compares the solvers with.

namespace thlm {

struct ShockTubeState {
    double rho = 0.0;
    double u = 0.0;
    double p = 0.0;
};

struct ShockTubeExact {
    double gamma = 1.4;
    ShockTubeState left{1.0, 0.0, 1.0};
    ShockTubeState right{0.125, 0.0, 0.1};
    double pStar = 0.0;
    double uStar = 0.0;
    double rhoStarLeft = 0.0;
    double rhoStarRight = 0.0;
    double shockSpeed = 0.0;  // the right-running shock
};

// The star state by a fixed number of Newton steps on the star pressure.
ShockTubeExact exactShockTubeSolution();

// The exact state at the similarity coordinate xi = (x - x0)/t: left state, rarefaction fan, left
// star, right star, right state.
ShockTubeState shockTubeStateAt(const ShockTubeExact& exact, double xi);
double shockTubeDensityAt(const ShockTubeExact& exact, double xi);

// The downstream state of a normal shock at upstream Mach m1 > 1 (ratio of specific heats gamma).
struct NormalShockJump {
    double pressureRatio = 0.0;
    double densityRatio = 0.0;
    double temperatureRatio = 0.0;
    double downstreamMach = 0.0;
};

NormalShockJump normalShockJump(double m1, double gamma);

}  // namespace thlm
