/*
 * Looks up a field's texts in the shared row table through one bounds-checked accessor, so label,
 * unit and key come from the same row.
 */
#include "flowfield/mesh/flowfield_field.h"

#include "flowfield/mesh/flowfield_field_data.h"

namespace thlm {
namespace {

const FlowfieldFieldRow& row(FlowfieldField field)
{
    const int index = static_cast<int>(field);
    // Row 0 is the fallback, so the first table entry must stay Mach.
    return kFlowfieldFieldRows[index >= 0 && index < kFlowfieldFieldCount ? index : 0];
}

}  // namespace

QString flowfieldFieldLabel(FlowfieldField field)
{
    return QString::fromLatin1(row(field).label);
}

QString flowfieldFieldUnit(FlowfieldField field)
{
    return QString::fromLatin1(row(field).unit);
}

QString flowfieldFieldKey(FlowfieldField field)
{
    return QString::fromLatin1(row(field).key);
}

bool flowfieldFieldIsSigned(FlowfieldField field)
{
    return field == FlowfieldField::RadialVelocity;
}

}  // namespace thlm
