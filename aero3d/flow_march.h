#pragma once

// The working arrays of one 3-D solve and the phases of one iteration over them: gradients and
// limiter, face fluxes, residual with the point-implicit first correction, Jacobi sweeps, the
// update-RMS sums and the update. Every array is allocated once per solve; the phases write only
// their own cell or face range.

#include "aero3d/flow_result.h"
#include "aero3d/worker_group.h"

#include <array>
#include <atomic>
#include <vector>

namespace thlm::aero3d {

using Vec5 = std::array<double, 5>;

// How a boundary face is treated.
enum class FaceRole : unsigned char { Interior, FarField, Jet, Wall, Symmetry, Axis, None };

struct MarchFace {
    int owner = 0;
    int neighbour = -1;
    FaceRole role = FaceRole::Interior;
    double area = 0.0;
    double n[3] = {0, 0, 0};
    double vg[3] = {0, 0, 0};
    double vgn = 0.0;
    double d = 1e-12;
    double centre[3] = {0, 0, 0};
};

struct March {
    // Set-up.
    const Mesh* mesh = nullptr;
    FlowSettings settings;
    Fanout* fan = nullptr;
    bool viscous = false;
    bool turbulent = false;
    bool jet = false;
    bool timeAccurate = false;
    double cfl = 10.0;
    Vec5 freeStream{};  // primitive
    double rhoInf = 0, speedInf = 0, pInf = 0, muInf = 0, nuTildeInf = 0;
    Vec5 jetState{};  // primitive
    double jetGamma = kAirGamma, jetR = kAirGasConstant, jetNuTilde = 0;
    double refLength = 1.0;
    double pitchRate = 0.0;

    std::size_t cells = 0;
    std::vector<MarchFace> faces;
    std::vector<int> cellFaceStart;  // cells + 1
    std::vector<int> cellFaces;
    std::vector<signed char> cellFaceSign;
    std::vector<double> volume;
    std::vector<std::array<double, 3>> centre;
    std::vector<char> core;

    // Per cell.
    std::vector<Vec5> U, W, Unew, Wnew;
    std::vector<double> gamma, gammaNew;
    std::vector<double> Y, Ynew;
    std::vector<double> mu, muT;
    std::vector<std::array<double, 15>> grad;
    std::vector<Vec5> limiter;
    std::vector<char> firstOrder;
    std::vector<Vec5> R, dU, dUprev;
    std::vector<double> D;
    std::vector<double> RY, dY, dYprev;
    std::vector<Vec5> Un, Unm1;
    std::vector<double> rhoYn, rhoYnm1;
    double a0 = 0, a1 = 0, a2 = 0;

    // Per face.
    std::vector<Vec5> flux;
    std::vector<double> lamC, lamV, fluxY;
    std::vector<double> faceMuT;  // turbulent runs: the eddy viscosity of a face next to a wall cell, or -1

    // Sums: (n + 1) partials.
    struct Sums {
        double main = 0, core = 0, nu = 0, y = 0;
    };
    std::vector<Sums> partials;
    std::atomic<long long> stuck{0};

    bool secondOrderNow = false;
    bool limiterFrozen = false;
    bool firstInnerOfStep = false;

    // Phases.
    void setUp();
    void viscosity();
    void gradients(bool recomputeLimiter);
    void faceFluxes();
    void residuals();
    void sweep();
    void rmsSums();
    void update();

    // The state on the far side of a boundary face (primitive), and its γ and Y.
    Vec5 ghost(const MarchFace& f, const Vec5& w, bool noSlip) const;
    double dt() const { return settings.timeStepS; }
};

// Primitive from conserved with the cell's γ, and back.
Vec5 primitiveOf(const Vec5& u, double gamma);
Vec5 conservedOf(const Vec5& w, double gamma);

}  // namespace thlm::aero3d
