/*
 * Drives the CFD panel through its widgets and setters and checks what comes out in its accessors,
 * in the 2-D view and in the options handed to the 3-D view. Flows are synthetic on the least
 * mesh, so no solver runs. The panel comes as a Body or a Port kind, with different defaults and
 * controls. The 3-D tests depend on order: a scene must be set before the switch to 3-D has any
 * effect, while setting a run that has pictures switches by itself. The chooser helpers find rows
 * by their stored enum value, so tests do not depend on row order or wording.
 */
#include "aero3d/viewer/cfd_panel.h"

#include "aero3d/pitch_plane_slice.h"

#include "aero3d/viewer/aero3d_view.h"
#include "aero3d/viewer/flow_view_bar.h"
#include "aero3d/viewer/slice_controls.h"
#include "flowfield/views/flowfield_view.h"
#include "scene_fixtures.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <numbers>

using namespace thlm;
using namespace thlm::aero3d;
using namespace thlm::aero3d::testing;

namespace {

// A field the chooser does not list counts as disabled: findData then gives -1 and the item is not
// touched. The cast needs the chooser to keep QComboBox's usual QStandardItemModel; with another
// model type the pointer would be null.
bool fieldEnabled(const CfdPanel& panel, FlowfieldField field)
{
    const QComboBox* chooser = panel.fieldChooser();
    const int row = chooser->findData(static_cast<int>(field));
    const auto* model = qobject_cast<const QStandardItemModel*>(chooser->model());
    return row >= 0 && model->item(row)->isEnabled();
}

// Reads the enum back from the row's data. With no row chosen the data is invalid and toInt()
// gives 0, so a cleared chooser reads as the field whose value is 0.
FlowfieldField chosenField(const CfdPanel& panel)
{
    return static_cast<FlowfieldField>(panel.fieldChooser()->currentData().toInt());
}

// Changes the index from code, which also works on a disabled row. Qt signals a change of index
// only when it differs, so choosing the field already shown triggers nothing.
void chooseField(CfdPanel& panel, FlowfieldField field)
{
    panel.fieldChooser()->setCurrentIndex(panel.fieldChooser()->findData(static_cast<int>(field)));
}

void choosePalette(CfdPanel& panel, FlowfieldColormap palette)
{
    panel.paletteChooser()->setCurrentIndex(panel.paletteChooser()->findData(static_cast<int>(palette)));
}

// A run of frames 0 … count − 1 at the flight's instants, with a picture on the frames named.
std::shared_ptr<const FlightRun> runWithPictures(int count, const std::vector<int>& pictured, RunKind kind = RunKind::Flight)
{
    // The run and all its scenes share this one mesh.
    const auto mesh = leastMesh();
    auto run = std::make_shared<FlightRun>();
    run->ok = true;
    run->kind = kind;
    run->mesh = mesh;
    // With this body time a frame at 0.5 s lies 0.5 / 0.002 = 250 body lengths into the run, the
    // number the start-up label must show.
    run->bodyTimeS = 0.002;
    for (int i = 0; i < count; ++i) {
        FlightFrame frame;
        frame.timeS = 0.5 * i;
        frame.mach = 1.0 + 0.1 * i;
        // The pressure slope along x grows with the frame number: 0.05 × 1.2 = 0.06 for frame 1
        // and 0.05 × 1.8 = 0.09 for frame 4, so the pictures of one run differ.
        const double boost = 1.0 + 0.2 * i;
        // Frames not named keep a null scene, which is how a run says that a frame has no picture
        // of its own.
        if (std::find(pictured.begin(), pictured.end(), i) != pictured.end())
            frame.scene = std::make_shared<const Scene>(mesh, syntheticFlow(*mesh, 2.0, [boost](int, const Mesh::Cell& c, CellState& s) {
                s[4] *= 1.0 + 0.05 * boost * c.centre.x;
            }));
        run->frames.push_back(frame);
    }
    return run;
}

// Pressure rises linearly with x, by 15 % at x = 0.5, so the value range has a real width. A
// uniform flow could not show whether a range was taken from the scene.
FlowResult varyingFlow(const Mesh& mesh)
{
    return syntheticFlow(mesh, 2.0, [](int, const Mesh::Cell& c, CellState& s) { s[4] *= 1.0 + 0.3 * c.centre.x; });
}

}  // namespace

// Pins the starting values of both kinds of panel. A changed default must be changed here too, and
// the preset test scales from these same numbers.
TEST(CfdPanel, NewPanelsShowTheStandardPresetAndTheSolverLimits)
{
    CfdPanel body(CfdPanel::Body);
    EXPECT_EQ(body.resolutionChooser()->currentText(), QStringLiteral("Standard"));
    EXPECT_EQ(body.alongBodySpin()->value(), 240);
    EXPECT_EQ(body.aheadSpin()->value(), 40);
    EXPECT_EQ(body.behindSpin()->value(), 60);
    EXPECT_EQ(body.radialSpin()->value(), 100);
    EXPECT_DOUBLE_EQ(body.domainAheadSpin()->value(), 0.5);
    EXPECT_DOUBLE_EQ(body.domainBehindSpin()->value(), 0.6);
    EXPECT_DOUBLE_EQ(body.outerRadiusSpin()->value(), 0.8);
    EXPECT_DOUBLE_EQ(body.firstCellSpin()->value(), 0.002);
    EXPECT_EQ(body.aroundHalfSpin()->value(), 32);
    EXPECT_EQ(body.finSpanSpin()->value(), 16);
    EXPECT_DOUBLE_EQ(body.viscousFirstCellSpin()->value(), 20.0);
    EXPECT_DOUBLE_EQ(body.pitchRateRadS(), 0.0);
    EXPECT_EQ(body.maxIterations(), 20000);
    EXPECT_DOUBLE_EQ(body.tolerance(), 1e-6);
    EXPECT_DOUBLE_EQ(body.cfl(), 20.0);
    // The port counts can be asked of a body panel as well; they read 0 there.
    EXPECT_EQ(body.portAxialCells(), 0);
    EXPECT_FALSE(body.jetRefinement());
    // The 3-D box stays disabled until there is a scene to show.
    EXPECT_FALSE(body.show3dBox()->isEnabled());
    EXPECT_TRUE(body.view3d()->isHidden());
    EXPECT_TRUE(body.advancedPanel()->isHidden());

    CfdPanel port(CfdPanel::Port);
    EXPECT_EQ(port.portAxialCells(), 200);
    EXPECT_EQ(port.portRadialCells(), 40);
    // A port starts with four times the body's iteration limit and a fifth of its tolerance.
    EXPECT_EQ(port.maxIterations(), 80000);
    EXPECT_DOUBLE_EQ(port.tolerance(), 2e-7);
    EXPECT_DOUBLE_EQ(port.cfl(), 20.0);
    // These two are null on a port panel, so code that serves both kinds must check before using
    // them.
    EXPECT_EQ(port.flowViewBar(), nullptr);
    EXPECT_EQ(port.sliceControls(), nullptr);
    // The pressure coefficient is absent from a port's chooser, not merely greyed out.
    EXPECT_EQ(port.fieldChooser()->findData(static_cast<int>(FlowfieldField::PressureCoefficient)), -1);
    // The settings a port panel has no fields for are the neutral ones.
    EXPECT_DOUBLE_EQ(port.pitchRateRadS(), 0.0);
    EXPECT_FALSE(port.jetRefinement());
    // Even on a port panel the body mesh settings come back as the Standard ones, not as zeros.
    const BodyMeshSettings standard = port.bodyMeshSettings();
    EXPECT_EQ(standard.bodyCells, 240);
    EXPECT_EQ(standard.radialCells, 100);
    EXPECT_DOUBLE_EQ(standard.firstCell, 0.002);
    const MeshSettings none = port.meshSettings3d(false);
    EXPECT_EQ(none.bodyColumns, MeshSettings{}.bodyColumns);
}

// Rows 0 to 3 scale the Standard counts by 0.5, 1, 1.5 and 2, and row 4 is "Custom". The first
// cell goes the other way: half the cells make it twice as thick, 0.002 / 0.5 = 0.004.
TEST(CfdPanel, PresetsScaleTheCountsAndLeaveTheSolverChoicesAlone)
{
    CfdPanel panel(CfdPanel::Body);
    // These four are set away from their defaults before any preset is chosen, so the later checks
    // can tell a value left alone from one reset.
    panel.cflSpin()->setValue(12.0);
    panel.toleranceChooser()->setCurrentIndex(3);
    panel.pitchRateSpin()->setValue(45.0);
    panel.viscousFirstCellSpin()->setValue(35.0);
    panel.resolutionChooser()->setCurrentIndex(3);
    EXPECT_EQ(panel.alongBodySpin()->value(), 480);
    // The iteration limit does scale with the preset, 20000 × 2, unlike the CFL number and the
    // tolerance.
    EXPECT_EQ(panel.maxIterations(), 40000);
    panel.resolutionChooser()->setCurrentIndex(0);
    EXPECT_EQ(panel.alongBodySpin()->value(), 120);
    EXPECT_EQ(panel.aroundHalfSpin()->value(), 16);
    EXPECT_DOUBLE_EQ(panel.firstCellSpin()->value(), 0.004);
    panel.resolutionChooser()->setCurrentIndex(2);
    // 0.002 / 1.5 held at the box's four decimals.
    EXPECT_DOUBLE_EQ(panel.firstCellSpin()->value(), 0.0013);
    EXPECT_EQ(panel.alongBodySpin()->value(), 360);
    EXPECT_DOUBLE_EQ(panel.cfl(), 12.0);
    EXPECT_DOUBLE_EQ(panel.tolerance(), 1e-7);
    EXPECT_DOUBLE_EQ(panel.pitchRateRadS(), 45.0 * std::numbers::pi / 180.0);
    EXPECT_DOUBLE_EQ(panel.viscousFirstCellSpin()->value(), 35.0);

    // A typed count marks the preset custom; choosing "Custom" by hand changes nothing.
    panel.aheadSpin()->setValue(55);
    EXPECT_EQ(panel.resolutionChooser()->currentText(), QStringLiteral("Custom"));
    panel.resolutionChooser()->setCurrentIndex(1);
    // Going back to Standard had already replaced the typed 55 with 40. "Custom" keeps the 40 and
    // does not bring the 55 back.
    panel.resolutionChooser()->setCurrentIndex(4);
    EXPECT_EQ(panel.aheadSpin()->value(), 40);
    // The solver limits do not make the preset custom.
    panel.resolutionChooser()->setCurrentIndex(1);
    panel.iterationSpin()->setValue(3000);
    panel.cflSpin()->setValue(5.0);
    EXPECT_EQ(panel.resolutionChooser()->currentText(), QStringLiteral("Standard"));

    CfdPanel port(CfdPanel::Port);
    port.resolutionChooser()->setCurrentIndex(0);
    // The port's counts and its iteration limit halve in the same way: 200 to 100, 40 to 20 and
    // 80000 to 40000.
    EXPECT_EQ(port.portAxialCells(), 100);
    EXPECT_EQ(port.portRadialCells(), 20);
    EXPECT_EQ(port.maxIterations(), 40000);
    port.portRadialSpin()->setValue(33);
    EXPECT_EQ(port.resolutionChooser()->currentText(), QStringLiteral("Custom"));
}

// Checks how the boxes turn into 3-D mesh settings, including the values that are limited,
// converted or overridden on the way.
TEST(CfdPanel, MeshSettingsFollowTheFields)
{
    struct Case {
        int radial, finRows;
        int finSpan, wakeRadial;
    };
    // With 20 radial cells the 30 fin rows asked for come down to 14; in the other two cases the
    // rows asked for pass unchanged. The wake gets a quarter of the radial cells, rounded down, so
    // 30 gives 7.
    for (const Case& c : {Case{20, 30, 14, 5}, Case{100, 16, 16, 25}, Case{30, 10, 10, 7}}) {
        CfdPanel panel(CfdPanel::Body);
        panel.radialSpin()->setValue(c.radial);
        panel.finSpanSpin()->setValue(c.finRows);
        const MeshSettings s = panel.meshSettings3d(false);
        EXPECT_EQ(s.finSpanCells, c.finSpan) << c.radial;
        EXPECT_EQ(s.wakeRadialCells, c.wakeRadial) << c.radial;
        EXPECT_EQ(s.radialCells, c.radial);
    }
    CfdPanel panel(CfdPanel::Body);
    const MeshSettings viscous = panel.meshSettings3d(true);
    // The box holds micrometres and the mesh takes metres: 20 becomes 2e-5.
    EXPECT_DOUBLE_EQ(viscous.firstCellM, 2e-5);
    EXPECT_FALSE(viscous.sting);
    const MeshSettings inviscid = panel.meshSettings3d(false);
    // An inviscid mesh gets 0 here although the viscous box still reads 20. The sting goes the
    // other way: present without viscosity, absent with it.
    EXPECT_DOUBLE_EQ(inviscid.firstCellM, 0.0);
    EXPECT_TRUE(inviscid.sting);
    EXPECT_TRUE(inviscid.finInPitchPlane);  // between fins
    EXPECT_EQ(inviscid.bodyColumns, 240);
    EXPECT_EQ(inviscid.azimuthalCells, 32);
    EXPECT_DOUBLE_EQ(inviscid.wakeLengths, 0.6);
    panel.finsChooser()->setCurrentIndex(1);
    EXPECT_FALSE(panel.meshSettings3d(false).finInPitchPlane);
    // The box takes degrees per second and the accessor gives radians per second, so 90 reads as
    // π/2.
    panel.pitchRateSpin()->setValue(90.0);
    EXPECT_DOUBLE_EQ(panel.pitchRateRadS(), std::numbers::pi / 2.0);
}

// Turbo is replaced when a diverging field is chosen, but a palette that already diverges is kept:
// BlueOrange survives the move to the radial velocity. The chooser and the 2-D view must agree on
// the outcome.
TEST(CfdPanel, DivergingFieldsMoveThePaletteToADivergingOne)
{
    CfdPanel panel(CfdPanel::Body);
    choosePalette(panel, FlowfieldColormap::Turbo);
    chooseField(panel, FlowfieldField::PressureCoefficient);
    EXPECT_EQ(panel.paletteChooser()->currentData().toInt(), static_cast<int>(FlowfieldColormap::BlueRed));
    EXPECT_EQ(panel.view2d()->currentColormap(), FlowfieldColormap::BlueRed);
    chooseField(panel, FlowfieldField::Mach);
    choosePalette(panel, FlowfieldColormap::BlueOrange);
    chooseField(panel, FlowfieldField::RadialVelocity);
    EXPECT_EQ(panel.paletteChooser()->currentData().toInt(), static_cast<int>(FlowfieldColormap::BlueOrange));
    EXPECT_EQ(panel.view2d()->displayedField(), FlowfieldField::RadialVelocity);
}

// The status line is put together from the mark, its reason and the last status, so lifting the
// mark brings back the plain status without setting it again.
TEST(CfdPanel, StatusLineAndStaleMark)
{
    CfdPanel panel(CfdPanel::Port);
    panel.setStatus(QStringLiteral("Solved."));
    panel.setStale(true, QStringLiteral("The inputs changed."));
    EXPECT_EQ(panel.statusLine(), QStringLiteral("STALE \u2014 The inputs changed. Solved."));
    EXPECT_TRUE(panel.stale());
    // The reason passed along with false is dropped, not stored for the next mark.
    panel.setStale(false, QStringLiteral("The inputs changed."));
    EXPECT_EQ(panel.statusLine(), QStringLiteral("Solved."));
    EXPECT_TRUE(panel.staleReason().isEmpty());
    // A stale mark without a reason adds no prefix.
    panel.setStale(true, QString());
    EXPECT_EQ(panel.statusLine(), QStringLiteral("Solved."));
    // The panel is still marked stale from the step above, so this also shows that clearing the
    // flow lifts the mark.
    panel.clearFlow(QStringLiteral("Nothing solved."));
    EXPECT_EQ(panel.statusLine(), QStringLiteral("Nothing solved."));
    EXPECT_FALSE(panel.stale());
    EXPECT_FALSE(panel.hasFlow());
    // An empty picture speaks of the flow this panel solves, not of an engine flowfield.
    EXPECT_EQ(panel.view2d()->emptyStateText(), QStringLiteral("No port flow solved yet."));
    EXPECT_EQ(CfdPanel(CfdPanel::Body).view2d()->emptyStateText(), QStringLiteral("No flow over the vehicle solved yet."));
    EXPECT_EQ(panel.view2d()->renderTitleText(), QStringLiteral("Flow in the port and nozzle"));
}

TEST(CfdPanel, WallOutlineAndSeeds)
{
    // The highest row of each column, in column order, whatever order the nodes come in.
    FlowfieldMesh mesh;
    // Columns are added from last to first, so the wall comes out in order only if outerWall sorts
    // them itself.
    for (int i = 2; i >= 0; --i)
        for (int j = 0; j < 3; ++j)
            mesh.nodes.push_back(FlowfieldMeshNode{0.1 * i, 0.01 * j + 0.001 * i, i, j});
    const auto wall = CfdPanel::outerWall(mesh);
    ASSERT_EQ(wall.size(), 3u);
    EXPECT_DOUBLE_EQ(wall[0].first, 0.0);
    // The top row of column 1 has j = 2, so its radius is 0.01 × 2 + 0.001 × 1 = 0.021.
    EXPECT_DOUBLE_EQ(wall[1].second, 0.021);
    EXPECT_TRUE(CfdPanel::outerWall(FlowfieldMesh{}).empty());

    CfdPanel panel(CfdPanel::Port);
    // The length is cut into four equal parts with a seed in the middle of each, so the first sits
    // at 0.5 / 4 = 0.125. Each seed lies at 0.97 of the wall radius, just inside it: 0.97 × 0.1 =
    // 0.097.
    panel.setWallSeeds({{0.0, 0.1}, {1.0, 0.1}}, 1.0, 4);
    ASSERT_EQ(panel.seeds().size(), 4u);
    const double xs[] = {0.125, 0.375, 0.625, 0.875};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(panel.seeds()[k].first, xs[k]);
        EXPECT_DOUBLE_EQ(panel.seeds()[k].second, 0.097);
    }
    // A tapered wall interpolates; beyond its end the last radius holds.
    panel.setWallSeeds({{0.0, 0.1}, {1.0, 0.2}}, 3.0, 3);
    // Three seeds over a length of 3 stand at x = 0.5, 1.5 and 2.5. The first meets the wall
    // halfway up its taper, at 0.15; the last is past the wall's end at 1.0 and uses 0.2.
    ASSERT_EQ(panel.seeds().size(), 3u);
    EXPECT_DOUBLE_EQ(panel.seeds()[0].second, 0.97 * 0.15);
    EXPECT_DOUBLE_EQ(panel.seeds()[2].second, 0.97 * 0.2);
    // A wall of one point, an end not past its start or no count: no seeds.
    for (const auto& [w, end, count] : {std::tuple{std::vector<std::pair<double, double>>{{0.0, 0.1}}, 1.0, 4},
                                        std::tuple{std::vector<std::pair<double, double>>{{0.0, 0.1}, {1.0, 0.1}}, 0.0, 4},
                                        std::tuple{std::vector<std::pair<double, double>>{{0.0, 0.1}, {1.0, 0.1}}, 1.0, 0}}) {
        // Seeds from the call before are still held on the first pass, so an input that gives none
        // must also remove the old ones.
        panel.setWallSeeds(w, end, count);
        EXPECT_TRUE(panel.seeds().empty());
    }
}

// Follows the 3-D scene through its whole life: asked for too early, set, shown, replaced by one
// that fails, and cleared. After each step the box, the visible view and the enabled fields must
// agree.
TEST(CfdPanel, ThreeDSceneAndTheSwitchBetweenPictures)
{
    CfdPanel panel(CfdPanel::Body);
    panel.resize(1000, 800);
    // Without a scene the 2-D picture stays.
    panel.setShow3d(true);
    EXPECT_TRUE(panel.view3d()->isHidden());
    EXPECT_FALSE(panel.show3dBox()->isChecked());

    const auto mesh = leastMesh(true);
    panel.setScene3d(mesh, varyingFlow(*mesh));
    ASSERT_NE(panel.scene3d(), nullptr);
    EXPECT_TRUE(panel.show3dBox()->isEnabled());
    EXPECT_TRUE(panel.view3d()->isHidden());  // setScene3d does not switch
    // Chosen while still in 2-D, where it is allowed, so that the switch has to move the panel off
    // a field it cannot show.
    chooseField(panel, FlowfieldField::Vorticity);
    panel.setShow3d(true);
    EXPECT_FALSE(panel.view3d()->isHidden());
    EXPECT_TRUE(panel.view2d()->isHidden());
    EXPECT_TRUE(panel.show3dBox()->isChecked());
    EXPECT_FALSE(panel.flowViewBar()->isHidden());
    EXPECT_FALSE(panel.sliceControls()->isHidden());
    // In 3-D the field is picked on the flow view bar, so the panel's own chooser hides. It still
    // holds the current field, as the checks below read it.
    EXPECT_TRUE(panel.fieldChooser()->isHidden());
    // Gradients have no 3-D picture, and without a jet neither has the exhaust.
    EXPECT_FALSE(fieldEnabled(panel, FlowfieldField::Vorticity));
    EXPECT_FALSE(fieldEnabled(panel, FlowfieldField::DensityGradient));
    EXPECT_FALSE(fieldEnabled(panel, FlowfieldField::ExhaustFraction));
    EXPECT_EQ(chosenField(panel), FlowfieldField::PressureCoefficient);
    // The panel hands the view a fixed range: the scene's own, computed once.
    double lo = 0.0, hi = 0.0;
    ASSERT_TRUE(panel.scene3d()->valueRange(panel.view3d()->options(), lo, hi));
    EXPECT_FALSE(panel.view3d()->options().autoRange);
    EXPECT_DOUBLE_EQ(panel.view3d()->options().rangeMin, lo);
    EXPECT_DOUBLE_EQ(panel.view3d()->options().rangeMax, hi);

    // A scene that is not ok is dropped and the panel goes back to 2-D.
    FlowResult bad = varyingFlow(*mesh);
    // One state too few no longer matches the mesh's cells, which makes the scene not ok.
    bad.cellStates.pop_back();
    panel.setScene3d(mesh, bad);
    EXPECT_EQ(panel.scene3d(), nullptr);
    EXPECT_FALSE(panel.show3dBox()->isEnabled());
    EXPECT_TRUE(panel.view3d()->isHidden());
    EXPECT_FALSE(panel.show3dBox()->isChecked());
    // Going back to 2-D gives back the fields that 3-D had disabled.
    EXPECT_TRUE(fieldEnabled(panel, FlowfieldField::Vorticity));

    panel.setScene3d(mesh, varyingFlow(*mesh));
    panel.setShow3d(true);
    panel.clearScene3d();
    EXPECT_TRUE(panel.view3d()->isHidden());
    EXPECT_FALSE(panel.show3dBox()->isEnabled());
    // The view must let go of the scene as well; hiding it alone would keep the old flow.
    EXPECT_EQ(panel.view3d()->scene(), nullptr);
}

// A jet solution is a mixture, for which Mach number and static temperature are not offered. The
// panel must leave such a field when the flow arrives and offer it again after a flow without a
// jet.
TEST(CfdPanel, PitchPlaneOfAJetSolutionAndBack)
{
    CfdPanel panel(CfdPanel::Body);
    const auto mesh = leastMesh();
    FlowResult jet = varyingFlow(*mesh);
    jet.jetOn = true;
    // Mach is chosen first so that the jet flow meets a field it has to disable.
    chooseField(panel, FlowfieldField::Mach);
    panel.setFlow3d(*mesh, jet, QStringLiteral("3-D"), QStringLiteral("solved"), {{0.0, 0.0}, {0.9, 0.06}});
    EXPECT_TRUE(panel.hasFlow());
    EXPECT_TRUE(panel.jetMixture());
    EXPECT_FALSE(fieldEnabled(panel, FlowfieldField::Mach));
    EXPECT_FALSE(fieldEnabled(panel, FlowfieldField::StaticTemperature));
    EXPECT_FALSE(fieldEnabled(panel, FlowfieldField::Vorticity));
    EXPECT_EQ(chosenField(panel), FlowfieldField::PressureCoefficient);
    EXPECT_EQ(panel.view2d()->displayedField(), FlowfieldField::PressureCoefficient);
    EXPECT_EQ(panel.message(), QStringLiteral("solved"));

    // A body flow gives them back.
    const aero3d::PitchPlaneSlice slice = pitchPlaneSlice(*mesh, jet);
    ASSERT_TRUE(slice.ok);
    // The cut taken from the jet solution serves here as an ordinary body flow: setFlow carries no
    // jet mark, so the same states bring the fields back.
    panel.setFlow(slice.mesh, slice.topStates, 1.4, 287.0, true, QStringLiteral("Body"), QStringLiteral("ok"), {}, 0.0, 0.0);
    EXPECT_FALSE(panel.jetMixture());
    EXPECT_TRUE(fieldEnabled(panel, FlowfieldField::Mach));
    EXPECT_TRUE(fieldEnabled(panel, FlowfieldField::Vorticity));

    // A result that does not fit its mesh cannot be cut.
    FlowResult wrong = jet;
    // Three states cannot cover the mesh. The panel then holds no flow, and the caller's message
    // is kept behind the explanation.
    wrong.cellStates.resize(3);
    panel.setFlow3d(*mesh, wrong, QStringLiteral("3-D"), QStringLiteral("solved"), {});
    EXPECT_FALSE(panel.hasFlow());
    EXPECT_EQ(panel.message(), QStringLiteral("The 3-D solution could not be shown: solved"));
}

TEST(CfdPanel, FixedRangeAndStationSlider)
{
    CfdPanel panel(CfdPanel::Body);
    const auto mesh = leastMesh(true);
    panel.setScene3d(mesh, varyingFlow(*mesh));
    panel.setShow3d(true);
    // Kept for comparison: the panel writes the automatic range into the options as plain numbers,
    // so it can be read before any fixed range is chosen.
    const double autoLow = panel.view3d()->options().rangeMin;
    const double autoHigh = panel.view3d()->options().rangeMax;
    panel.rangeChooser()->setCurrentIndex(1);
    EXPECT_TRUE(panel.rangeLowestSpin()->isEnabled());
    // The fixed range starts from the automatic one.
    EXPECT_NEAR(panel.rangeLowestSpin()->value(), autoLow, 1e-3);
    // The boxes round to their decimals, hence a tolerance instead of equality.
    EXPECT_NEAR(panel.rangeHighestSpin()->value(), autoHigh, 1e-3);
    // A lowest value above the highest is not passed on: with 5 and 2 in the boxes the view keeps
    // the last good range.
    panel.rangeLowestSpin()->setValue(5.0);
    panel.rangeHighestSpin()->setValue(2.0);
    EXPECT_DOUBLE_EQ(panel.view3d()->options().rangeMin, autoLow);
    EXPECT_DOUBLE_EQ(panel.view3d()->options().rangeMax, autoHigh);
    panel.rangeLowestSpin()->setValue(-2.0);
    panel.rangeHighestSpin()->setValue(5.0);
    EXPECT_FALSE(panel.view3d()->options().autoRange);
    EXPECT_DOUBLE_EQ(panel.view3d()->options().rangeMin, -2.0);
    EXPECT_DOUBLE_EQ(panel.view3d()->options().rangeMax, 5.0);
    chooseField(panel, FlowfieldField::StaticPressure);
    // Unit and decimals follow the field, so the boxes change when the field does.
    EXPECT_EQ(panel.rangeLowestSpin()->suffix(), QStringLiteral(" Pa"));
    EXPECT_EQ(panel.rangeLowestSpin()->decimals(), 0);

    const double length = panel.scene3d()->bodyLength;
    EXPECT_TRUE(panel.stationLabel()->text().isEmpty());
    EXPECT_FALSE(panel.stationSlider()->isEnabled());
    panel.crossSectionBox()->setChecked(true);
    // The slider's 0 to 1000 runs linearly from 0.05 body lengths ahead of the nose to 1.2 behind
    // it: 780 gives -0.05 + 0.78 × 1.25 = 0.925.
    for (const auto& [value, fraction] : {std::pair{0, -0.05}, std::pair{780, 0.925}, std::pair{1000, 1.2}}) {
        panel.stationSlider()->setValue(value);
        EXPECT_NEAR(panel.view3d()->options().crossSectionX, fraction * length, 1e-12) << value;
    }
    EXPECT_TRUE(panel.stationLabel()->text().endsWith(QStringLiteral(" from the nose")));
    panel.sheetChooser()->setCurrentIndex(1);
    EXPECT_DOUBLE_EQ(panel.view3d()->options().sheetRadius, 0.4);
    EXPECT_DOUBLE_EQ(panel.view3d()->options().sheetUpstream, 0.08);
    EXPECT_DOUBLE_EQ(panel.view3d()->options().sheetDownstream, 0.45);
}

TEST(CfdPanel, CameraPresetsAndSliceControlsReachTheView)
{
    CfdPanel panel(CfdPanel::Body);
    const auto mesh = leastMesh(true);
    panel.setScene3d(mesh, varyingFlow(*mesh));
    panel.setShow3d(true);
    const CameraPreset& preset = cameraPresets().back();
    // The signal is emitted as if a user had picked the row. Row 0 is the title "Camera", so
    // preset n sits in row n + 1 and the last preset's row equals the number of presets.
    panel.cameraChooser()->activated(static_cast<int>(cameraPresets().size()));
    EXPECT_EQ(panel.cameraChooser()->currentText(), QStringLiteral("Camera"));
    EXPECT_DOUBLE_EQ(panel.view3d()->options().yawDeg, preset.yawDeg);
    EXPECT_DOUBLE_EQ(panel.view3d()->options().pitchDeg, preset.pitchDeg);
    // Indices outside the list are ignored and the camera stays where it was.
    panel.applyCameraPreset(-1);
    panel.applyCameraPreset(99);
    EXPECT_DOUBLE_EQ(panel.view3d()->options().yawDeg, preset.yawDeg);

    const ViewOptions before = panel.view3d()->options();
    // Slice changes must reach the view without disturbing the camera or the colour range, which
    // are compared with the options saved just before.
    panel.sliceControls()->setAzimuthDeg(60.0);
    panel.sliceControls()->setSide(ViewOptions::Decreasing);
    const ViewOptions after = panel.view3d()->options();
    EXPECT_DOUBLE_EQ(after.sliceAzimuthDeg, 60.0);
    EXPECT_EQ(after.side, ViewOptions::Decreasing);
    EXPECT_EQ(after.yawDeg, before.yawDeg);
    EXPECT_EQ(after.rangeMin, before.rangeMin);
    EXPECT_EQ(after.rangeMax, before.rangeMax);
    panel.surfaceBox()->setChecked(false);
    EXPECT_FALSE(panel.view3d()->options().surfaceOn);
    // A field chosen on the bar shows in the panel's chooser.
    panel.flowViewBar()->setField(FlowfieldField::StaticPressure);
    // One choice on the bar has to reach the chooser, the 2-D view and the 3-D view, so that
    // switching pictures does not change the field.
    EXPECT_EQ(chosenField(panel), FlowfieldField::StaticPressure);
    EXPECT_EQ(panel.view2d()->displayedField(), FlowfieldField::StaticPressure);
    EXPECT_EQ(panel.view3d()->options().field, FlowfieldField::StaticPressure);
}

TEST(CfdPanel, RunFramesShowTheNearestPictureAndTheirTexts)
{
    CfdPanel panel(CfdPanel::Body);
    panel.setRun3d(runWithPictures(6, {1, 4}));
    ASSERT_NE(panel.run3d(), nullptr);
    // Unlike setScene3d, setting a run with pictures goes to 3-D at once.
    EXPECT_FALSE(panel.view3d()->isHidden());
    EXPECT_FALSE(panel.runRow()->isHidden());
    const auto& frames = panel.run3d()->frames;
    struct Case {
        int frame, picture;
    };
    // With pictures on frames 1 and 4, frame 2 is nearer to 1 and frame 3 nearer to 4; frames 0
    // and 5 take the only neighbour on their side. Frames count from 0 here and from 1 in the
    // label.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 1}, Case{3, 4}, Case{5, 4}}) {
        panel.setRunFrame(c.frame);
        EXPECT_EQ(panel.view3d()->scene(), frames[static_cast<size_t>(c.picture)].scene) << c.frame;
        EXPECT_EQ(panel.frameLabel()->text().contains(QStringLiteral("(picture of frame %1)").arg(c.picture + 1)),
                  c.frame != c.picture)
            << panel.frameLabel()->text().toStdString();
    }
    // One colour range over every frame.
    const ViewOptions shown = panel.view3d()->options();
    // This moves from the picture of frame 4 to that of frame 1, whose pressures differ, so a
    // range taken per picture could shift here.
    panel.setRunFrame(1);
    EXPECT_EQ(panel.view3d()->options().rangeMin, shown.rangeMin);
    EXPECT_FALSE(shown.autoRange);

    panel.setRunStale(true);
    EXPECT_TRUE(panel.frameLabel()->text().startsWith(QStringLiteral("STALE, from the previous solve. 2 of 6:  0.50 s")));

    // Playback from the last frame starts again at 0 and stops by itself at the end.
    panel.setRunFrame(5);
    panel.playButton()->setChecked(true);
    EXPECT_EQ(panel.runFrame(), 0);
    EXPECT_EQ(panel.playButton()->text(), QStringLiteral("Pause"));
    EXPECT_EQ(panel.playTimer()->interval(), 66);
    // The timer's signal is raised by hand, so the test does not wait. Five ticks lead from frame
    // 0 to frame 5; the sixth must neither pass the end nor wrap round.
    for (int i = 0; i < 6; ++i)
        QMetaObject::invokeMethod(panel.playTimer(), "timeout", Qt::DirectConnection);
    EXPECT_EQ(panel.runFrame(), 5);
    EXPECT_FALSE(panel.playButton()->isChecked());
    EXPECT_EQ(panel.playButton()->text(), QStringLiteral("Play"));

    panel.clearRun3d();
    EXPECT_EQ(panel.run3d(), nullptr);
    EXPECT_TRUE(panel.view3d()->isHidden());  // no scene of its own to go back to
}

TEST(CfdPanel, FlightFrameTextsInBothUnitSystems)
{
    // The helper returns a const run, so a copy is made whose frames can be edited.
    auto run = std::make_shared<FlightRun>(*runWithPictures(1, {0}));
    run->frames[0].altitudeM = 1000.4;
    // This and the small negative C_N below round to zero; the label must show them without a
    // minus sign.
    run->frames[0].alphaDeg = -0.03;
    run->frames[0].cn = -0.0004;
    run->frames[0].mach = 1.234;
    run->frames[0].converged = true;
    CfdPanel panel(CfdPanel::Body);
    panel.setRun3d(run);
    EXPECT_EQ(panel.frameLabel()->text(), QStringLiteral("1 of 1:  0.00 s   1000 m   Mach 1.23   α 0.0°   C_N 0.000   converged"));
    // The text is written when the run is set, so the run is set again after the units change.
    // Feet come from the unrounded height: 1000.4 m is 3282 ft, while 1000 m would give 3281.
    panel.siUnits = false;
    panel.setRun3d(run);
    EXPECT_TRUE(panel.frameLabel()->text().contains(QStringLiteral("   3282 ft   ")));

    auto startUp = std::make_shared<FlightRun>(*runWithPictures(2, {0, 1}, RunKind::StartUp));
    startUp->frames[1].cn = 0.25;
    startUp->frames[1].ca = 0.0123;
    panel.setRun3d(startUp);
    // A start-up label shows milliseconds and body lengths in place of height and Mach number: 0.5
    // s is 500 ms, and 0.5 / 0.002 = 250. This frame was not set as converged, hence NOT RELAXED.
    panel.setRunFrame(1);
    EXPECT_EQ(panel.frameLabel()->text(),
              QStringLiteral("2 of 2:  500.000 ms   250.00 body lengths   C_N 0.250   C_A 0.0123   NOT RELAXED"));
}

TEST(CfdPanel, ARunWithoutPicturesLeavesThePanelIn2D)
{
    CfdPanel panel(CfdPanel::Body);
    panel.setRun3d(runWithPictures(3, {}));
    EXPECT_TRUE(panel.view3d()->isHidden());
    EXPECT_EQ(panel.view3d()->scene(), nullptr);
    EXPECT_TRUE(panel.frameLabel()->text().startsWith(QStringLiteral("1 of 3:")));
    // A run without frames is no run.
    panel.setRun3d(std::make_shared<FlightRun>());
    // An empty run also removes the one set before it, so callers can rely on run3d() having at
    // least one frame when it is not null.
    EXPECT_EQ(panel.run3d(), nullptr);
}

// Checks that a grab of the whole panel holds the real flow picture, by comparing its middle pixel
// with a snapshot of the 2-D view.
TEST(CfdPanel, GrabShowsTheFlowPicture)
{
    CfdPanel panel(CfdPanel::Port);
    // The panel is shown so that its layout gives the views their sizes, but no window appears.
    panel.setAttribute(Qt::WA_DontShowOnScreen);
    panel.resize(800, 600);
    panel.show();
    const auto mesh = leastMesh();
    const PitchPlaneSlice slice = pitchPlaneSlice(*mesh, varyingFlow(*mesh));
    panel.setFlow(slice.mesh, slice.topStates, 1.4, 287.0, true, QStringLiteral("Port"), QStringLiteral("ok"),
                  CfdPanel::outerWall(slice.mesh), 0.0, 0.0);
    const QImage image = panel.grabWithView();
    ASSERT_FALSE(image.isNull());
    // Taken at the view's own width and height, so that both images have the same scale.
    const QImage picture = panel.view2d()->snapshotImage(panel.view2d()->width(), panel.view2d()->height(), false);
    // geometry() is in the parent's coordinates; subtracting pos() turns the point into the view's
    // own, which the snapshot uses.
    const QPoint at = panel.view2d()->geometry().center();
    EXPECT_EQ(image.pixel(at), picture.pixel(at - panel.view2d()->pos()));
}
