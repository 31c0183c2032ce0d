/*
 * Checks the values a Scene derives from a mesh and a flow result: per cell, per wall sample, for
 * the free stream, and as a colour range. Each test starts from a synthetic flow with a known
 * state, alters a few entries, and compares the scene with closed formulas. The scene takes in
 * both inputs when it is constructed, so a test finishes its changes to the flow or mesh before
 * building the scene that should show them.
 */
#include "aero3d/scene.h"

#include "scene_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace thlm;
using namespace thlm::aero3d;
using namespace thlm::aero3d::testing;

TEST(Aero3dScene, FreeStreamOnlyMatchesTheClosedForms)
{
    const auto mesh = leastMesh();
    ASSERT_TRUE(mesh->ok) << mesh->message.toStdString();
    // Pins the mesh size, so a change in meshing shows up here and not as a puzzling failure
    // further on.
    ASSERT_EQ(mesh->cells.size(), 2432u);
    const Scene scene(mesh, syntheticFlow(*mesh, 2.0));
    ASSERT_TRUE(scene.ok);
    // ρ∞ = 2q∞/V∞², T∞ = p∞/(ρ∞R), Mach∞ = V∞/√(γRT∞): the free stream given.
    EXPECT_NEAR(scene.freeStreamValue(FlowfieldField::Mach), 2.0, 1e-12);
    EXPECT_NEAR(scene.freeStreamValue(FlowfieldField::Density), freeStreamDensity(), 1e-12);
    EXPECT_NEAR(scene.freeStreamValue(FlowfieldField::StaticTemperature), kFreeStreamTemperature, 1e-9);
    EXPECT_EQ(scene.freeStreamValue(FlowfieldField::PressureCoefficient), 0.0);
    EXPECT_TRUE(std::isnan(scene.freeStreamValue(FlowfieldField::Vorticity)));
    const double mach = scene.freeStreamValue(FlowfieldField::Mach);
    // Cp is compared by difference because its expected value is 0, where a ratio would have no
    // meaning.
    for (int c = 0; c < scene.cellCount(); ++c) {
        ASSERT_NEAR(scene.cellValue(c, FlowfieldField::Mach) / mach, 1.0, 1e-6) << c;
        ASSERT_NEAR(scene.cellValue(c, FlowfieldField::PressureCoefficient), 0.0, 1e-6) << c;
        ASSERT_NEAR(scene.cellValue(c, FlowfieldField::StaticTemperature) / kFreeStreamTemperature, 1.0, 1e-6) << c;
    }
    EXPECT_EQ(scene.wallSampleCount(), static_cast<int>(scene.wallPressures.size()));
    EXPECT_GT(scene.wallSampleCount(), 0);
    // This mesh has neither a sting nor fins.
    EXPECT_TRUE(scene.supportFaces.empty());
    EXPECT_TRUE(scene.finNodes.empty());
}

TEST(Aero3dScene, MismatchedOrEmptyInputGivesNoValues)
{
    const auto mesh = leastMesh();
    FlowResult shortResult = syntheticFlow(*mesh);
    shortResult.cellStates.pop_back();
    // Works on a copy, since the shared mesh is const and other cases still need it whole.
    Mesh broken = *mesh;
    broken.faces[3].owner = static_cast<int>(broken.cells.size()) + 7;  // a face naming a cell it lacks
    Mesh failed = *mesh;
    failed.ok = false;
    struct Case {
        const char* name;
        std::shared_ptr<const Mesh> mesh;
        FlowResult result;
    };
    const Case cases[] = {
        {"one cell short", mesh, shortResult},
        {"no mesh", nullptr, syntheticFlow(*mesh)},
        {"face out of range", std::make_shared<const Mesh>(broken), syntheticFlow(*mesh)},
        {"mesh not made", std::make_shared<const Mesh>(failed), syntheticFlow(*mesh)},
        {"empty result", mesh, FlowResult{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Scene scene(c.mesh, c.result);
        EXPECT_FALSE(scene.ok);
        // A scene that is not ok still holds defined gas constants, and its list of fields below
        // keeps the seven entries it has without exhaust.
        EXPECT_EQ(scene.gamma, 1.4);
        EXPECT_EQ(scene.gasConstant, 287.0);
        EXPECT_TRUE(std::isnan(scene.cellFieldValue(0, FlowfieldField::Mach)));
        EXPECT_TRUE(std::isnan(scene.wallSampleValue(0, FlowfieldField::Mach)));
        EXPECT_EQ(scene.availableFields().size(), 7u);
        ViewOptions o;
        // Start values that must survive: valueRange returns false and leaves both ends alone.
        double lo = 12.0, hi = 13.0;
        EXPECT_FALSE(scene.valueRange(o, lo, hi));
        EXPECT_EQ(lo, 12.0);
        EXPECT_EQ(hi, 13.0);
        // Slice sampling needs only the mesh.
        EXPECT_EQ(scene.sliceSampling(o).ok, c.mesh && c.mesh->ok);
    }
}

TEST(Aero3dScene, FieldValuesOfOneCell)
{
    const auto mesh = leastMesh();
    // Cell 0 sits off the axis: give it a known state.
    const Vec3 centre = mesh->cells[0].centre;
    const double r = std::hypot(centre.y, centre.z);
    ASSERT_GT(r, 0.0);
    // The state runs density, three velocity components, pressure.
    FlowResult flow = syntheticFlow(*mesh, 2.0, [](int c, const Mesh::Cell&, CellState& w) {
        if (c == 0)
            w = {0.8, 300.0, 40.0, 30.0, 90000.0};
    });
    const Scene scene(mesh, flow);
    const double q = flow.dynamicPressurePa;
    const double speed = std::sqrt(300.0 * 300.0 + 40.0 * 40.0 + 30.0 * 30.0);
    struct Case {
        FlowfieldField field;
        double expected;
    };
    // The speed is √92500 = 304.1 m/s and the speed of sound √(1.4 * 90000 / 0.8) = 396.9 m/s, so
    // the Mach number is about 0.766. The radial velocity projects the y and z components on the
    // direction from the axis to the cell centre.
    const Case cases[] = {
        {FlowfieldField::Mach, speed / std::sqrt(1.4 * 90000.0 / 0.8)},
        {FlowfieldField::StaticPressure, 90000.0},
        {FlowfieldField::StaticTemperature, 90000.0 / (kAirGasConstant * 0.8)},
        {FlowfieldField::Density, 0.8},
        {FlowfieldField::Velocity, speed},
        {FlowfieldField::RadialVelocity, (40.0 * centre.y + 30.0 * centre.z) / r},
        {FlowfieldField::ExhaustFraction, 0.0},
        {FlowfieldField::PressureCoefficient, (90000.0 - kFreeStreamPressure) / q},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.field));
        // The tolerance scales with the expected value, so the exhaust fraction, expected to be 0,
        // must be exactly 0.
        EXPECT_NEAR(scene.cellFieldValue(0, c.field), c.expected, 2e-6 * std::abs(c.expected));
    }
    EXPECT_TRUE(std::isnan(scene.cellFieldValue(0, FlowfieldField::Vorticity)));
    // An index before the first or one past the last gives NaN instead of a read outside the
    // arrays.
    EXPECT_TRUE(std::isnan(scene.cellFieldValue(-1, FlowfieldField::Mach)));
    EXPECT_TRUE(std::isnan(scene.cellFieldValue(scene.cellCount(), FlowfieldField::Mach)));
    EXPECT_TRUE(std::isnan(scene.wallSampleValue(scene.wallSampleCount(), FlowfieldField::Mach)));
}

TEST(Aero3dScene, RadialVelocityIsZeroOnTheAxisAndCpZeroWithoutDynamicPressure)
{
    Mesh axis = *leastMesh();
    // On the axis r is 0 and there is no radial direction; without a case of its own the division
    // 0 / 0 would give NaN.
    axis.cells[5].centre = {0.1, 0.0, 0.0};
    auto mesh = std::make_shared<const Mesh>(axis);
    FlowResult flow = syntheticFlow(*mesh, 2.0, [](int, const Mesh::Cell&, CellState& w) { w[2] = 50.0; w[4] = 2e5; });
    // Cp divides by this pressure, so zero needs an answer of its own: 0 for cells, walls and the
    // free stream alike.
    flow.dynamicPressurePa = 0.0;
    const Scene scene(mesh, flow);
    ASSERT_TRUE(scene.ok);
    EXPECT_EQ(scene.cellValue(5, FlowfieldField::RadialVelocity), 0.0);
    EXPECT_EQ(scene.cellValue(0, FlowfieldField::PressureCoefficient), 0.0);
    EXPECT_EQ(scene.wallSampleValue(0, FlowfieldField::PressureCoefficient), 0.0);
    EXPECT_EQ(scene.freeStreamValue(FlowfieldField::PressureCoefficient), 0.0);
    // Without q∞ there is no free-stream density, so no temperature nor Mach number.
    EXPECT_TRUE(std::isnan(scene.freeStreamValue(FlowfieldField::Density)));
    EXPECT_TRUE(std::isnan(scene.freeStreamValue(FlowfieldField::Mach)));
}

TEST(Aero3dScene, ExhaustFractionsAndTheWallRecords)
{
    const auto mesh = leastMesh();
    FlowResult flow = syntheticFlow(*mesh);
    flow.jetOn = true;
    flow.jetGamma = 1.2;
    flow.jetGasConstant = 320.0;
    flow.exhaustFraction.assign(mesh->cells.size() - 1, 0.5);  // wrong length: ignored entirely
    {
        const Scene scene(mesh, flow);
        // The array is dropped whole, not padded: the field list stays at seven and the Mach
        // number is that of plain air.
        EXPECT_TRUE(scene.exhaustFractions.empty());
        EXPECT_EQ(scene.availableFields().size(), 7u);
        EXPECT_NEAR(scene.cellValue(0, FlowfieldField::Mach), 2.0, 1e-5);
    }
    flow.exhaustFraction.assign(mesh->cells.size(), 0.5);
    // Records 0 to 2 hold 5000, 10000 and 15000 Pa; sample 3 has none.
    flow.wallSamples.resize(3);
    for (int s = 0; s < 3; ++s)
        flow.wallSamples[static_cast<size_t>(s)].pressurePa = 5000.0 * (s + 1);
    const Scene scene(mesh, flow);
    ASSERT_EQ(scene.availableFields().size(), 8u);
    EXPECT_EQ(scene.availableFields().back(), FlowfieldField::ExhaustFraction);
    // Half exhaust changes both γ and R, so the Mach number and temperature must use the mixture's
    // values and not those of air.
    const auto [g, rgas] = mixtureGas(0.5, 1.2, 320.0);
    const CellState w = flow.cellStates[0];
    // Taking w[1] alone as the speed holds for a flow along x.
    EXPECT_NEAR(scene.cellValue(0, FlowfieldField::Mach), w[1] / std::sqrt(g * w[4] / w[0]), 1e-4);
    EXPECT_NEAR(scene.cellValue(0, FlowfieldField::StaticTemperature), w[4] / (rgas * w[0]), 1e-3);
    // The records pair with the samples in order; samples beyond them read their owner cell.
    EXPECT_EQ(scene.wallSampleValue(1, FlowfieldField::StaticPressure), 10000.0);
    EXPECT_FLOAT_EQ(scene.wallSampleValue(3, FlowfieldField::StaticPressure), static_cast<float>(kFreeStreamPressure));
}

TEST(Aero3dScene, NozzleExitFacesAreWallSamplesOnlyWithTheJetOff)
{
    MeshSettings s = leastSettings();
    s.wakeRadialCells = 6;
    const BodyProfile body = coneCylinder(0.2, 0.3, 0.7);
    s.nozzleExitRadiusM = 0.5 * body.radius.back();
    auto mesh = std::make_shared<const Mesh>(buildMesh(body, {}, s));
    ASSERT_TRUE(mesh->ok);
    FlowResult flow = syntheticFlow(*mesh);
    // Built before jetOn is set and from the same mesh, so the jet is the one difference between
    // the two scenes.
    const Scene off(mesh, flow);
    flow.jetOn = true;
    const Scene on(mesh, flow);
    EXPECT_TRUE(off.nozzleExitFaces.empty());
    // The exit radius is half the base radius and covers three of the six wake rings, with one
    // face per azimuthal cell in each.
    EXPECT_EQ(on.nozzleExitFaces.size(), 3u * s.azimuthalCells);
    EXPECT_EQ(off.wallSampleCount(), on.wallSampleCount() + static_cast<int>(on.nozzleExitFaces.size()));
}

TEST(Aero3dScene, ValueRangeRanks)
{
    // 50 finite values: ranks ⌊49·0.02⌋ = 0 and ⌊49·0.98⌋ = 48.
    std::vector<float> values;
    // 37 and 50 share no factor, so i * 37 % 50 meets each value from 0 to 49 once.
    for (int i = 0; i < 50; ++i)
        values.push_back(static_cast<float>((i * 37) % 50));  // 0..49 shuffled
    double lo = 0.0, hi = 0.0;
    colourRangeOf(values, FlowfieldField::Mach, lo, hi);
    EXPECT_EQ(lo, 0.0);
    // Rank 48 leaves out the highest value, 49, so a few extremes do not stretch the colours.
    EXPECT_EQ(hi, 48.0);
    std::vector<float> one{-0.3f};
    // A single value gives equal ends here; it is rendering that widens such a range to lo + 1.
    colourRangeOf(one, FlowfieldField::Mach, lo, hi);
    EXPECT_FLOAT_EQ(lo, -0.3f);
    EXPECT_FLOAT_EQ(hi, -0.3f);
    one = {-0.3f};
    // The range for Cp is centred on zero, so the larger magnitude sets both ends.
    colourRangeOf(one, FlowfieldField::PressureCoefficient, lo, hi);
    EXPECT_FLOAT_EQ(lo, -0.3f);
    EXPECT_FLOAT_EQ(hi, 0.3f);
    std::vector<float> many;
    for (int i = 0; i <= 1000; ++i)
        many.push_back(static_cast<float>(1000 - i));
    colourRangeOf(many, FlowfieldField::RadialVelocity, lo, hi);
    EXPECT_EQ(lo, -980.0);  // ranks 20 and 980, made symmetric
    EXPECT_EQ(hi, 980.0);
}

TEST(Aero3dScene, ValueRangeOverTheSheetRegion)
{
    const auto mesh = leastMesh();
    const double length = mesh->bodyLength;
    // Cp = x / L in each cell; the walls hold the free stream (Cp 0).
    const FlowResult flow = syntheticFlow(*mesh, 2.0, [&](int, const Mesh::Cell& c, CellState& w) {
        // With q = ½ρV², adding q * x / L to the free-stream pressure makes Cp equal to x / L.
        w[4] = kFreeStreamPressure + 0.5 * freeStreamDensity() * std::pow(freeStreamSpeed(2.0), 2) * c.centre.x / length;
    });
    FlowResult walls = flow;
    // One record per mesh face is enough for every wall sample, so no wall falls back to its owner
    // cell.
    walls.wallSamples.resize(mesh->faces.size());
    for (WallSample& w : walls.wallSamples)
        w.pressurePa = kFreeStreamPressure;
    const Scene scene(mesh, walls);
    ViewOptions o;
    o.field = FlowfieldField::PressureCoefficient;
    double lo = 0.0, hi = 0.0;
    ASSERT_TRUE(scene.valueRange(o, lo, hi));
    // Cells reach from -0.1 L to 1.3 L: symmetric about zero, nearly 1.3 at the top.
    EXPECT_EQ(lo, -hi);
    // The top 2 % of the values are cut off, so the upper end may stay somewhat below the largest.
    EXPECT_GT(hi, 1.1);
    EXPECT_LE(hi, 1.3 + 1e-6);
    // Ends the sheet region at the base, which leaves cells with x / L of at most 1.
    o.sheetDownstream = 0.0;
    ASSERT_TRUE(scene.valueRange(o, lo, hi));
    EXPECT_LE(hi, 1.0 + 1e-6);
    // A scene whose every value is NaN has no range.
    const FlowResult nan = syntheticFlow(*mesh, 2.0, [](int, const Mesh::Cell&, CellState& w) { w[0] = std::nan(""); w[4] = std::nan(""); });
    const Scene empty(mesh, nan);
    o.field = FlowfieldField::Mach;
    lo = 7.0;
    EXPECT_FALSE(empty.valueRange(o, lo, hi));
    EXPECT_EQ(lo, 7.0);
    o.field = FlowfieldField::Vorticity;
    // Vorticity has no values, so even the scene that is ok has no range for it.
    EXPECT_FALSE(scene.valueRange(o, lo, hi));
}
