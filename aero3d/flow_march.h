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

// How a boundary face is treated.
enum class FaceRole : unsigned char { Interior, FarField, Jet, Wall, Symmetry, Axis, None };

struct MarchFace {
    int owner = 0;
    int neighbour = -1;
    double area = 0.0;
    double n[3] = {0, 0, 0};
    double vgn = 0.0;
    FaceRole role = FaceRole::Interior;
    double d = 1e-12;
    double centre[3] = {0, 0, 0};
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
    // The face geometry the cell passes read, apart from the rest so that they stream less:
    // the unit normal with v_gn, and the centre.
    struct FaceNormal {
        double n[3];
        double vgn;
    };
    std::vector<FaceNormal> faceNormal;
    std::vector<std::array<double, 3>> faceCentre;
    std::vector<int> marchFace;  // the march's index of each mesh face
    std::vector<int> cellFaceStart;  // cells + 1
    std::vector<int> cellFaces;
    std::vector<signed char> cellFaceSign;
    std::vector<int> cellFaceOther;  // the cell across, or -1 where a sweep takes nothing (boundary, no area)
    std::vector<double> cellFaceArea;  // the face's area times the sign, 0 for a face of no area
    // The sweeps' list of each cell's faces with a cell across, in the same order: that cell, the
    // face, and half the face's area times the sign. The unsigned normal with the signed half area
    // gives every sum of the sweeps the same bits as the signed normal with the plain half area:
    // a sign moves through a product or a sum exactly.
    struct SweepFace {
        int other;
        int face;
        double halfArea;
    };
    std::vector<int> sweepFaceStart;  // cells + 1
    std::vector<SweepFace> sweepFaces;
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
    // The sweeps' view of each cell, in the current and the next sweep's buffer: its correction
    // ΔU (with Δ(ρY) in jet runs, `sweepRows` entries) after the three columns of the change the
    // correction makes to the convective flux along x, y and z (mass, momenta, energy, exhaust).
    // Through a face of unit normal n and normal grid speed v_gn the cell's flux changes by
    // flux·n − ΔU·v_gn.
    int sweepRows = 5;
    std::vector<double> sweepData, sweepDataNext;
    std::vector<char> sweepOk, sweepOkNext;  // U + ΔU has a positive density and pressure
    // The update-RMS terms of each cell, kept in mesh order and summed in it whatever the threads.
    std::vector<double> rmsFlow, rmsExhaust;

    // Per face.
    std::vector<Vec5> flux;
    // The spectral radii λ_c + λ_v (already times the area), and ½λ_c + λ_v, what a neighbour's
    // correction takes back in a sweep.
    std::vector<double> lamSum, sweepDamping;
    std::vector<double> fluxY;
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
    // The face centre's velocity as the grid turns about z through the moment station.
    std::array<double, 3> gridVelocity(const MarchFace& f) const
    {
        return {pitchRate * f.centre[1], -pitchRate * (f.centre[0] - settings.momentReferenceXM), 0.0};
    }
    double dt() const { return settings.timeStepS; }

    // One cell's part of the last pass and of the other passes, for the relaxation below.
    template <std::size_t Rows>
    void sweepCellOf(std::size_t c, double* record, char& ok) const;
    void finishCell(std::size_t c, const double* du, double dNu, long long& failed);
};

// Primitive from conserved with the cell's γ, and back.
Vec5 primitiveOf(const Vec5& u, double gamma);
Vec5 conservedOf(const Vec5& w, double gamma);

}  // namespace thlm::aero3d
