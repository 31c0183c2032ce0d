#pragma once

// The working arrays of one 3-D solve and the phases of one iteration over them. An iteration is
// four kinds of pass: gradients and limiter (cells), face fluxes (faces), residual with the
// point-implicit first correction (cells), and the Jacobi sweeps (cells), the last of which also
// forms each cell's update-RMS terms and its updated state. The turbulence terms run inside the
// same passes. Every array is allocated once per solve; a pass writes only its own cell or face
// range, so any division over threads gives the same numbers bit for bit.

#include "aero3d/flow_result.h"
#include "aero3d/worker_group.h"

#include <array>
#include <atomic>
#include <vector>

namespace thlm::aero3d {

using Vec5 = std::array<double, 5>;
// The gradient of the five primitives, axis by axis: g[a][k] = ∂W_k/∂x_a.
using Gradient = std::array<Vec5, 3>;

class Turbulence;

// The relaxation's view of a cell's correction ΔU (with Δ(ρY) as a sixth entry). Through a face
// of unit normal n (out of the cell that takes the difference) and normal grid speed v_gn, the
// correction changes the cell's convective flux by flux·n − ΔU·v_gn, where column j of flux is
// the change of the flux along axis j: mass, the three momenta, energy and exhaust.
struct SweepCell {
    std::array<std::array<double, 6>, 3> flux;
    std::array<double, 6> delta;
};

// How a boundary face is treated.
enum class FaceRole : unsigned char { Interior, FarField, Jet, Wall, Symmetry, Axis, None };

// The residual and the sweeps read only the first cache line: the cells, area, normal and v_gn.
struct alignas(64) MarchFace {
    int owner = 0;
    int neighbour = -1;
    double area = 0.0;
    double n[3] = {0, 0, 0};
    double vgn = 0.0;
    FaceRole role = FaceRole::Interior;
    double d = 1e-12;
    double centre[3] = {0, 0, 0};
    double vg[3] = {0, 0, 0};
};

struct March {
    // Set-up.
    const Mesh* mesh = nullptr;
    FlowSettings settings;
    Fanout* fan = nullptr;
    Turbulence* turb = nullptr;  // turbulent runs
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
    double soundInf = 0.0, soundJet = 0.0;

    // The march numbers cells and faces in its own order; the results go back in mesh order.
    std::size_t cells = 0;
    std::vector<int> meshCell;   // the mesh's index of each march cell
    std::vector<int> marchCell;  // the march's index of each mesh cell
    std::vector<MarchFace> faces;
    std::vector<int> marchFace;  // the march's index of each mesh face
    std::vector<int> cellFaceStart;  // cells + 1
    std::vector<int> cellFaces;
    std::vector<signed char> cellFaceSign;
    std::vector<double> volume;
    std::vector<double> limiterScale;  // (5·V^(1/3)/L)³ of the limiter's ε²
    std::vector<std::array<double, 3>> centre;
    std::vector<char> coreByMesh;  // wake-core cells, in mesh order

    // Per cell. The values derived from a state (its speed of sound, viscosities) are formed
    // with the state and swapped in with it.
    std::vector<Vec5> U, W, Unew, Wnew;
    std::vector<double> gamma, gammaNew;
    std::vector<double> sound, soundNew;
    std::vector<double> Y, Ynew;
    std::vector<double> mu, muNew, muT, muTNew;
    std::vector<Gradient> grad;
    std::vector<Vec5> limiter;
    std::vector<char> firstOrder;
    std::vector<Vec5> R;
    std::vector<double> D;
    std::vector<double> RY;
    std::vector<Vec5> Un, Unm1;
    std::vector<double> rhoYn, rhoYnm1;
    double a0 = 0, a1 = 0, a2 = 0;
    // The sweeps' view of each cell: its correction and what the correction does to the flux
    // through a face, in the current and the next sweep's buffer; velocity and pressure of U.
    std::vector<SweepCell> sweepCell, sweepCellNext;
    std::vector<char> sweepOk, sweepOkNext;  // U + ΔU has a positive density and pressure
    std::vector<std::array<double, 4>> sweepBase;
    // The update-RMS terms of each cell, kept in mesh order and summed in it whatever the threads.
    std::vector<double> rmsFlow, rmsExhaust;

    // Per face.
    std::vector<Vec5> flux;
    std::vector<double> lamC, lamV, fluxY;
    std::vector<double> sweepDamping;  // ½λ_c + λ_v, what a neighbour's correction takes back
    std::vector<double> faceMuT;  // turbulent runs: the eddy viscosity of a face next to a wall cell, or -1

    struct Sums {
        double main = 0, core = 0, nu = 0, y = 0;
    };
    std::atomic<long long> stuck{0};

    bool secondOrderNow = false;
    bool limiterFrozen = false;
    bool firstInnerOfStep = false;

    // Set-up: connectivity, face geometry and the arrays; then, once the start state is in,
    // the values derived from it.
    void setUp();
    void deriveStartValues();

    // The passes of one iteration. `finish` on the last of residuals and sweeps forms the
    // update-RMS terms and the updated state (kept in the new-state buffers until accepted).
    void gradients(bool recomputeLimiter);
    void faceFluxes();
    void residuals(bool finish);
    void sweep(bool finish);
    // The update-RMS sums of the last pass, in cell order.
    Sums sums() const;
    // Takes the new state (and the values derived from it) as the current one.
    void accept();

    // The state on the far side of a boundary face (primitive), and its γ and Y.
    Vec5 ghost(const MarchFace& f, const Vec5& w, bool noSlip) const;
    double dt() const { return settings.timeStepS; }

private:
    void finishCell(std::size_t c, const std::array<double, 6>& du, double dNu, long long& failed);
    void baseOf(std::size_t c);
    void sweepCellOf(std::size_t c, SweepCell& out, char& ok) const;
};

// Primitive from conserved with the cell's γ, and back.
Vec5 primitiveOf(const Vec5& u, double gamma);
Vec5 conservedOf(const Vec5& w, double gamma);

}  // namespace thlm::aero3d
