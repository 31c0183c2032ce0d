#pragma once

// The wall-friction check of the viscous 3-D solver against flat-plate theory: the boundary layer on
// the cylinder of a slender body at zero angle, whose radius is large against the layer's thickness,
// grows as on a flat plate from the nose tip. Laminar: Blasius, 0.664/√Re_x, with Eckert's
// reference temperature for compressibility; turbulent (the wall function): Schlichting's
// (2·log₁₀Re_x − 0.65)^−2.3. A converged solve takes a minute or more, so the check is a study.
//
// The friction is read only once it has settled. The near-wall cells march in tiny pseudo-time
// steps, so the layer along the body is still growing long after the update RMS has fallen below
// the solver's tolerance: a laminar layer read at that point is too thin downstream, its friction up
// to a quarter too high. The study therefore solves in rounds, each restarted from the last, until
// no checked station's friction moves by more than settleChange over a round.

#include "aero3d/aero3d_mesh.h"
#include "aero3d/flow_result.h"

#include <QString>

#include <vector>

namespace thlm::aero3d {

double blasiusFlatPlateCf(double reynolds);
double schlichtingFlatPlateCf(double reynolds);
// The factor √C* on the laminar friction at a Mach number over an adiabatic wall: C* = ρ*μ*/(ρμ)
// at Eckert's reference temperature T* = T·(1 + 0.032 M² + 0.58 (T_aw/T − 1)), with the laminar
// recovery factor √0.72 and Sutherland's viscosity at the free-stream temperature.
double eckertLaminarFactor(double mach, double temperatureK);

struct FrictionCase {
    QString name;
    FlowModel model = FlowModel::Laminar;
    BodyProfile body;
    MeshSettings mesh;
    double mach = 2.0;
    double pressurePa = 10000.0;
    double temperatureK = 288.15;
    int maxIterations = 30000;  // all rounds together
    int roundIterations = 1500;
    double settleChange = 0.003;  // largest relative change of a checked station's friction over a round
    double cfl = 10.0;
    int threads = 0;
    double checkFromM = 0.0;  // stations checked: from here to checkToM along the axis
    double checkToM = 0.0;
    double stationM = 0.1;    // station width along the axis
    double tolerance = 0.15;  // largest relative departure from the reference
};

struct FrictionStation {
    double xM = 0.0;  // station centre, from the nose tip
    double runLengthM = 0.0;  // along the surface from the nose tip, which the layer's growth follows
    double reynolds = 0.0;    // on the run length
    double cf = 0.0;         // mean axial wall shear over the free stream's dynamic pressure
    double reference = 0.0;  // the flat plate's at the same Re_x
    double yPlus = 0.0;
    bool checked = false;
};

struct FrictionCaseResult {
    bool ok = false;
    QString message;
    long long cells = 0;
    int iterations = 0;
    int rounds = 0;
    bool converged = false;     // the friction settled within the iterations allowed
    double lastChange = 0.0;    // over the last round, at the checked stations
    double slope = 0.0;         // of ln C_f against ln Re_x over the checked stations (flat plate: −0.5 laminar)
    double seconds = 0.0;
    std::vector<FrictionStation> stations;
    double worstDeparture = 0.0;  // over the checked stations
    bool passed = false;
};

// A 10° cone of 0.3 m on a cylinder of 0.9 m at Mach 2 and 10 kPa, laminar.
FrictionCase laminarFrictionCase();
// A tangent ogive of 0.3 m on a cylinder to 1.2 m, 80 mm across, at Mach 0.5 and sea level, with
// Spalart-Allmaras and the wall function.
FrictionCase turbulentFrictionCase();

FrictionCaseResult runFrictionCase(const FrictionCase& c);

}  // namespace thlm::aero3d
