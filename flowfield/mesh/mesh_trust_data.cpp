// The quantities of interest of a mesh-trust level: key, label, unit, whether the quantity counts
// toward the verdict, and whether it is meaningful only at the nozzle exit.
#include "flowfield/mesh/mesh_trust_data.h"

namespace thlm {

const MeshTrustQuantityRow kMeshTrustQuantityRows[kMeshTrustQuantityCount] = {
    {"vacuum_thrust_n", "Vacuum thrust", "N", true, true},
    {"ambient_thrust_n", "Ambient thrust", "N", true, true},
    {"cf_vacuum", "Cf (vacuum)", "-", true, true},
    {"isp_vacuum_s", "Equivalent Isp (vacuum)", "s", true, true},
    {"mass_flow_kg_s", "Mass flow", "kg/s", true, true},
    {"exit_mach", "Mass-avg exit Mach", "-", true, true},
    {"separation_x_over_l", "Separation onset x/L", "-", true, true},
    {"sea_level_thrust_n", "Sea-level thrust (study)", "N", false, true},
    {"mass_imbalance_pct", "Mass imbalance", "%", false, false},
    {"convergence_residual", "Convergence residual", "-", false, false},
};

}  // namespace thlm
