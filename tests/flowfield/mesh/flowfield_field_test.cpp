// The field catalogue: stable keys, labels and units, and the fallback for unknown values.
#include "flowfield/mesh/flowfield_field.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace thlm {
namespace {

TEST(FlowfieldField, CatalogueRowsAndFallback)
{
    // The value is kept as an int so that numbers outside the enum can be cast in. The last two
    // rows, 16 and -1, must both give the whole Mach row: key, label and unit.
    struct Row {
        int value;
        const char* key;
        const char* label;
        const char* unit;
    };
    const Row rows[] = {
        {0, "mach", "Mach number", "-"},
        {5, "area_ratio", "Area ratio (A/A*)", "-"},
        {6, "density_gradient", "Density gradient |grad rho|", "kg/m^4"},
        {11, "radial_velocity", "Radial velocity (signed)", "m/s"},
        {15, "pressure_coefficient", "Pressure coefficient Cp", "-"},
        {16, "mach", "Mach number", "-"},
        {-1, "mach", "Mach number", "-"},
    };
    for (const Row& row : rows) {
        const auto field = static_cast<FlowfieldField>(row.value);
        EXPECT_EQ(flowfieldFieldKey(field), QString::fromLatin1(row.key)) << row.value;
        EXPECT_EQ(flowfieldFieldLabel(field), QString::fromLatin1(row.label)) << row.value;
        EXPECT_EQ(flowfieldFieldUnit(field), QString::fromLatin1(row.unit)) << row.value;
    }
}

TEST(FlowfieldField, OnlyRadialVelocityIsSignedAndKeysAreDistinct)
{
    QStringList keys;
    // Runs one step past each end, so the fallback is checked to be unsigned as well.
    for (int value = -1; value <= 16; ++value) {
        const auto field = static_cast<FlowfieldField>(value);
        EXPECT_EQ(flowfieldFieldIsSigned(field), value == 11) << value;
        // Out-of-range values are left out because their fallback key "mach" would count as a
        // duplicate.
        if (value >= 0 && value < kFlowfieldFieldCount)
            keys << flowfieldFieldKey(field);
    }
    // Two fields sharing a key would leave the list shorter than the catalogue.
    keys.removeDuplicates();
    EXPECT_EQ(keys.size(), kFlowfieldFieldCount);
}

}  // namespace
}  // namespace thlm
