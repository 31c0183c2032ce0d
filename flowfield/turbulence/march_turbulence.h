#pragma once

// The transported turbulence model of a steady CPU march behind one small, model-neutral seam: the
// model's per-cell fields, its initial field and one pseudo-time step per iteration. The march
// (and the CPU reference step) only see this interface; each model supplies a MarchTurbulenceModel
// and one line in findMarchTurbulenceModel.

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_enums.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_state.h"
#include "flowfield/turbulence/turbulence_sa.h"
#include "flowfield/turbulence/turbulence_sst.h"
#include "flowfield/turbulence/viscous_gradients.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace thlm {

// Per-cell fields of the transported model, owned by the march for one solve. A model uses the
// members it needs and leaves the rest empty.
struct MarchTurbulenceFields {
    FlowfieldTurbulenceModel model = FlowfieldTurbulenceModel::None;
    std::vector<double> wallDistance;  // from the set-up, one per cell, all positive
    std::vector<double> nuTilde;       // Spalart-Allmaras working variable ν̃ (m²/s)
    std::vector<double> k;             // turbulent kinetic energy (m²/s²)
    std::vector<double> omega;         // specific dissipation rate (1/s)
    std::vector<double> blendF1;       // SST blending functions, for the diagnostics
    std::vector<double> blendF2;
    std::vector<Vec2> gradA;           // scratch gradients: ∇ν̃, or ∇k
    std::vector<Vec2> gradB;           // ∇ω
    // The face-normal correction of the scalar diffusion, one entry per face (0 where degenerate).
    std::vector<double> invD;
    std::vector<double> ex;
    std::vector<double> er;
    // The model step's scratch arrays, kept for the whole solve so no step allocates them.
    SaStepWorkspace saWork;
    SstStepWorkspace sstWork;
};

// What one step reads from the iteration.
struct MarchTurbulenceInputs {
    const EulerConnectivity* connectivity = nullptr;
    const std::vector<EulerPrimitiveState>* W = nullptr;
    const std::vector<Vec2>* gradUx = nullptr;
    const std::vector<Vec2>* gradUr = nullptr;
    const EulerSolverSettings* settings = nullptr;
    const std::vector<double>* areaPlanar = nullptr;
    const std::vector<double>* volume = nullptr;
    const std::vector<double>* spectralSum = nullptr;  // Σλ of this iteration's inviscid fluxes
    const std::vector<double>* cellRadius = nullptr;   // centroid radius r_c (SST strain rate)
    double cfl = 0.5;                                  // the CFL accepted by the previous iteration
};

// The outcome of one step. `components` residuals are reported: 1 (ν̃) or 2 (k, ω).
struct MarchTurbulenceStep {
    bool ok = true;
    QString message;
    int components = 1;
    double residualSquareSum[2] = {0.0, 0.0};
    std::int64_t lowClampedCells = 0;   // SA: ρν̃ below 0 or not finite
    std::int64_t highClampedCells = 0;  // SA: ρν̃ above the ceiling
    std::int64_t kClampedCells = 0;     // SST
    std::int64_t omegaClampedCells = 0; // SST
    std::int64_t invalidCells = 0;      // non-finite source terms, taken as 0
    std::int64_t correctedFaces = 0;    // diffusion faces with the face-normal correction
    double maxEddyViscosityRatio = 0.0;
    double minF1 = 1.0;  // SST blending ranges and the eddy-viscosity limiter of the step
    double maxF1 = 0.0;
    double minF2 = 1.0;
    double maxF2 = 0.0;
    bool limiterActive = false;
};

// One transported model. `initialize` fills the model's fields and μ_t from the initial conserved
// state (wallDistance already set); `advance` moves them one pseudo-time step and writes μ_t.
struct MarchTurbulenceModel {
    FlowfieldTurbulenceModel model = FlowfieldTurbulenceModel::None;
    int components = 1;
    QString displayName;          // "Spalart-Allmaras-based RANS (SA-noft2)"
    QString updateFailedPrefix;   // "... update failed: "
    void (*initialize)(MarchTurbulenceFields& fields, const std::vector<EulerConservedState>& U,
                       const EulerSolverSettings& settings, std::vector<double>& muT) = nullptr;
    MarchTurbulenceStep (*advance)(MarchTurbulenceFields& fields, const MarchTurbulenceInputs& in,
                                   std::vector<double>& muT) = nullptr;
};

// The transported model for a turbulence choice; null when the choice has none in this build.
const MarchTurbulenceModel* findMarchTurbulenceModel(FlowfieldTurbulenceModel model);

// The Spalart-Allmaras entry.
const MarchTurbulenceModel& saMarchTurbulenceModel();
// The k-omega SST entry.
const MarchTurbulenceModel& sstMarchTurbulenceModel();

// Copies the viscous face geometry into the three correction arrays of the fields.
void setMarchTurbulenceFaceCorrection(MarchTurbulenceFields& fields, const std::vector<FaceViscGeom>& geometry);

// ρ, T and μ of a conserved state as the initial turbulence fields use them (0 where undefined).
struct MarchInitialCell {
    double rho = 0.0;
    double speed = 0.0;
    double temperature = 0.0;
    double mu = 0.0;
};
MarchInitialCell marchInitialCell(const EulerConservedState& u, const EulerSolverSettings& settings);

}  // namespace thlm
