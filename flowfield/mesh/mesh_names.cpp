/*
 * Turns the boundary label and farfield shape enums into fixed, untranslated display names. Both
 * functions are plain switches without state, and a value that has no case of its own still gets a
 * name from the default branch.
 */
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/mesh_settings.h"

namespace thlm {

QString flowfieldBoundaryLabelName(FlowfieldBoundaryLabel label)
{
    switch (label) {
    case FlowfieldBoundaryLabel::Inlet:
        return QStringLiteral("Inlet");
    case FlowfieldBoundaryLabel::Outlet:
        return QStringLiteral("Outlet");
    case FlowfieldBoundaryLabel::Wall:
        return QStringLiteral("Wall");
    case FlowfieldBoundaryLabel::Axis:
        return QStringLiteral("Axis");
    case FlowfieldBoundaryLabel::Farfield:
        return QStringLiteral("Farfield");
    // Catches a label without a case above, so a number cast to the enum still yields text.
    default:
        return QStringLiteral("None");
    }
}

QString flowfieldFarfieldBoundaryShapeName(FlowfieldFarfieldBoundaryShape shape)
{
    switch (shape) {
    case FlowfieldFarfieldBoundaryShape::SmoothOutwardCurve:
        return QStringLiteral("Smooth outward curve");
    case FlowfieldFarfieldBoundaryShape::TangentToNozzle:
        return QStringLiteral("Tangent to nozzle");
    case FlowfieldFarfieldBoundaryShape::StraightCone:
        return QStringLiteral("Straight cone");
    // Rectangular has no case of its own and is named here together with out-of-range values.
    default:
        return QStringLiteral("Rectangular farfield");
    }
}

}  // namespace thlm
