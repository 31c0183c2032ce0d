// The field catalogue: key, label and unit of every displayable field, in enumeration order.
#include "flowfield/mesh/flowfield_field_data.h"

namespace thlm {

// The accessors index this table directly with the enumeration value, so a new field needs its row
// at the matching position and a higher kFlowfieldFieldCount. Surplus rows fail to compile, but a
// missing one leaves null pointers at the end without an error. The texts are read as Latin-1, so
// a UTF-8 superscript would come out garbled.
const FlowfieldFieldRow kFlowfieldFieldRows[kFlowfieldFieldCount] = {
    {"mach", "Mach number", "-"},
    {"static_pressure", "Static pressure", "Pa"},
    {"static_temperature", "Static temperature", "K"},
    {"density", "Density", "kg/m^3"},
    {"velocity", "Velocity", "m/s"},
    {"area_ratio", "Area ratio (A/A*)", "-"},
    {"density_gradient", "Density gradient |grad rho|", "kg/m^4"},
    {"eddy_viscosity", "Eddy viscosity (preview)", "Pa-s"},
    {"turb_viscosity_ratio", "Turbulent viscosity ratio (preview)", "-"},
    {"effective_viscosity", "Effective viscosity (preview)", "Pa-s"},
    {"vorticity", "Vorticity magnitude", "1/s"},
    {"radial_velocity", "Radial velocity (signed)", "m/s"},
    {"exhaust_fraction", "Passive exhaust fraction", "-"},
    {"turbulent_kinetic_energy", "Turbulent kinetic energy k", "m^2/s^2"},
    {"specific_dissipation_rate", "Specific dissipation rate omega", "1/s"},
    {"pressure_coefficient", "Pressure coefficient Cp", "-"},
};

}  // namespace thlm
