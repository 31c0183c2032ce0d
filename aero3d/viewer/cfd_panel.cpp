// The CFD panel's widgets, their layout, the resolution presets and the solve settings the pages
// read back. What the panel shows is in cfd_panel_display.cpp.

#include "aero3d/viewer/cfd_panel.h"

#include "aero3d/mesh_presets.h"

#include "aero3d/viewer/aero3d_view.h"
#include "aero3d/viewer/flow_view_bar.h"
#include "aero3d/viewer/slice_controls.h"
#include "flowfield/mesh/flowfield_colormaps.h"
#include "flowfield/views/flowfield_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace thlm {

namespace {

// Puts the title in row 0 and an empty form below it in row 1 of the given column, so groups in
// different columns line up. The grid must already belong to a widget, as it does in
// buildAdvanced: the label and the rows added to the form later get their parent through it.
QFormLayout* addSettingsGroup(QGridLayout* grid, int column, const QString& title)
{
    auto* label = new QLabel(title);
    label->setObjectName(QStringLiteral("cardSubtitle"));
    grid->addWidget(label, 0, column);
    auto* form = new QFormLayout;
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(6);
    grid->addLayout(form, 1, column);
    return form;
}

// The value starts at lo: a new spin box holds 0 and setRange clamps it, so the columns along the
// body read 40 until applyResolution writes the preset. One click of the arrows changes the count
// by 10, but any integer in the range can be typed.
QSpinBox* countSpin(int lo, int hi, const QString& tip)
{
    auto* spin = new QSpinBox;
    spin->setRange(lo, hi);
    spin->setSingleStep(10);
    spin->setToolTip(tip);
    return spin;
}

// The box rounds its bounds and its value to the given decimals, so these must fit the smallest
// bound and step: the first cell at the wall, from 0.0001 in steps of 0.0005, needs 4. The start
// value is 0 clamped into the range.
QDoubleSpinBox* realSpin(double lo, double hi, double step, int decimals, const QString& tip)
{
    auto* spin = new QDoubleSpinBox;
    spin->setDecimals(decimals);
    spin->setRange(lo, hi);
    spin->setSingleStep(step);
    spin->setToolTip(tip);
    return spin;
}

// The state is set before the caller can connect anything, so a box created checked sends no
// toggle to a handler.
QCheckBox* checkBox(const QString& text, const QString& tip, bool checked)
{
    auto* box = new QCheckBox(text);
    box->setToolTip(tip);
    box->setChecked(checked);
    return box;
}

// Hands the new row's layout back through the reference and returns the widget that holds it,
// which the caller must still add to a layout to give it a parent. The explicit hide keeps the row
// hidden when the panel itself is shown.
QWidget* hiddenRow(QHBoxLayout*& row)
{
    auto* widget = new QWidget;
    row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    widget->hide();
    return widget;
}

// Counts of a preset, halves away from zero.
int scaledCount(double base, double f) { return static_cast<int>(std::lround(base * f)); }

}  // namespace

// The order of steps matters: the widgets are built from top to bottom, then get their defaults,
// then are connected. applyResolution writes to the spin boxes without testing them, so
// buildAdvanced has to run first. Widgets are created without a parent and get this panel as
// theirs when they join its layout.
CfdPanel::CfdPanel(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    view2d_ = new FlowfieldView;
    view2d_->setViewMode(FlowfieldViewMode::Field2D);
    view2d_->setCompactHud(true);
    view2d_->setMinimumHeight(360);
    // The empty view names what this panel solves, not the engine flowfield of the Flowfield Studio.
    view2d_->setEmptyText(kind_ == Body ? QStringLiteral("No flow over the vehicle solved yet.")
                                        : QStringLiteral("No port flow solved yet."));
    layout->addWidget(view2d_, 1);

    view3d_ = new aero3d::View;
    view3d_->hide();
    view3d_->setToolTip(QStringLiteral("Drag to turn, the wheel to come closer, shift-drag to move along the body, a double "
                                       "click for the starting view."));
    // The bar is given the 3-D view, so the view must exist first. In a port panel bar_ stays
    // null.
    if (kind_ == Body) {
        bar_ = new aero3d::FlowViewBar(view3d_);
        bar_->hide();
        layout->addWidget(bar_);
    }
    // Both views have stretch 1 and share this column; a hidden widget takes no room, so the one
    // that is visible gets the spare height.
    layout->addWidget(view3d_, 1);

    buildFirstRow(layout);
    // A port panel skips these rows, so their widgets stay null there and code shared by both
    // kinds must test them before use.
    if (kind_ == Body)
        buildBodyRows(layout);

    auto* resolutionRow = new QHBoxLayout;
    resolutionRow->setSpacing(8);
    controlsRow = new QHBoxLayout;
    controlsRow->setSpacing(8);
    resolutionRow->addLayout(controlsRow, 1);
    resolutionRow->addWidget(new QLabel(QStringLiteral("Resolution")));
    resolution_ = new QComboBox;
    // The order is a contract: entries 0 to 3 match kFactors in applyResolution, and Custom has to
    // stay last because markCustom selects the last entry.
    resolution_->addItems({QStringLiteral("Coarse"), QStringLiteral("Standard"), QStringLiteral("Fine"),
                           QStringLiteral("Very fine"), QStringLiteral("Custom")});
    QString resolutionTip = QStringLiteral("Cells in each direction: coarse is half of standard, very fine twice. Finer meshes "
                                           "resolve shocks more sharply and take longer (the time grows faster than the cell "
                                           "count).");
    // Measured on the solid example by the mesh-ladder study (inviscid, 2 degrees, grid-convergence
    // index over the three finest of six meshes): a user picking a preset should know its error.
    if (kind_ == Body)
        resolutionTip += QStringLiteral(" On the solid example (inviscid, 2\u00b0) the normal-force slope on Coarse is 15 % "
                                        "above the mesh-converged value at Mach 0.5 and 10 % at Mach 2; on Standard about "
                                        "3 % and 6 %, on Fine and Very fine less.");
    resolution_->setToolTip(resolutionTip);
    // Keeps the chooser no wider than its size hint, so spare width in the row goes to its
    // neighbours.
    resolution_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    resolutionRow->addWidget(resolution_);
    advancedButton_ = new QToolButton;
    advancedButton_->setText(QStringLiteral("Advanced"));
    advancedButton_->setCheckable(true);
    advancedButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    advancedButton_->setArrowType(Qt::RightArrow);
    advancedButton_->setToolTip(QStringLiteral("Mesh, domain size and solver limits."));
    resolutionRow->addWidget(advancedButton_);
    layout->addLayout(resolutionRow);

    actionsRow = new QHBoxLayout;
    actionsRow->setSpacing(8);
    layout->addLayout(actionsRow);

    buildAdvanced(layout);

    subtitle_ = new QLabel;
    subtitle_->setObjectName(QStringLiteral("cardSubtitle"));
    subtitle_->setWordWrap(true);
    layout->addWidget(subtitle_);

    // Defaults, before any connection so that none of them runs a handler.
    palettes_->setCurrentIndex(0);
    // These set the boxes alone, as nothing is connected yet; the calls on the view below have to
    // repeat the same state.
    streamlines_->setChecked(true);
    scale_->setChecked(true);
    // The view's state must agree with the choosers by hand: Mach is the first field and Turbo the
    // first palette, streamlines and scale are on, the mesh is off. Change a default here and in
    // the matching widget together.
    view2d_->setField(FlowfieldField::Mach);
    view2d_->setColormap(FlowfieldColormap::Turbo);
    view2d_->setShowStreamlines(true);
    view2d_->setShowLegend(true);
    view2d_->setShowMesh(false);
    resolution_->setCurrentIndex(1);
    // Called directly because selecting index 1 above runs no handler before connectSettings.
    // Without it the mesh spin boxes would stay at the lower ends of their ranges.
    applyResolution(1);
    // The CFL number and the tolerance are not part of a resolution preset, so they get their
    // defaults here and keep their values when another preset is chosen.
    cfl_->setValue(20.0);
    // An index into the list filled in buildAdvanced: 1 is 1e-6 for the vehicle, 2 is 2e-7 for the
    // port. Inserting a tolerance ahead of these shifts both defaults.
    tolerances_->setCurrentIndex(kind_ == Body ? 1 : 2);

    connectDisplay();
    connectSettings();
}

CfdPanel::~CfdPanel() = default;

// Builds the row of display choices. The field and palette entries carry their enum value as item
// data, because the position of a field depends on the kind: entry 1 is the pressure coefficient
// in a body panel but the static pressure in a port panel. Look fields up by data, not by index.
void CfdPanel::buildFirstRow(QVBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    showLabel_ = new QLabel(QStringLiteral("Show"));
    row->addWidget(showLabel_);
    fields_ = new QComboBox;
    fields_->setToolTip(QStringLiteral("The quantity the colours show."));
    // Mach goes first because a combo box selects the first entry it is given, and the constructor
    // sets the view to Mach.
    std::vector<FlowfieldField> offered{FlowfieldField::Mach};
    if (kind_ == Body)
        offered.push_back(FlowfieldField::PressureCoefficient);
    for (FlowfieldField f : {FlowfieldField::StaticPressure, FlowfieldField::StaticTemperature, FlowfieldField::Density,
                             FlowfieldField::Velocity, FlowfieldField::RadialVelocity, FlowfieldField::Vorticity,
                             FlowfieldField::DensityGradient})
        offered.push_back(f);
    for (FlowfieldField f : offered)
        fields_->addItem(flowfieldFieldLabel(f), static_cast<int>(f));
    // Added last and for the vehicle alone, with its text given here instead of taken from
    // flowfieldFieldLabel.
    if (kind_ == Body)
        fields_->addItem(QStringLiteral("Exhaust mass fraction"), static_cast<int>(FlowfieldField::ExhaustFraction));
    row->addWidget(fields_);
    row->addWidget(new QLabel(QStringLiteral("Palette")));
    palettes_ = new QComboBox;
    for (FlowfieldColormap c : {FlowfieldColormap::Turbo, FlowfieldColormap::Viridis, FlowfieldColormap::AeroViridis,
                                FlowfieldColormap::BlueRed, FlowfieldColormap::BlueOrange, FlowfieldColormap::Grayscale,
                                FlowfieldColormap::Blues, FlowfieldColormap::ShockXRay, FlowfieldColormap::PlumeFire,
                                FlowfieldColormap::VorticityNeon, FlowfieldColormap::Rainbow})
        palettes_->addItem(flowfieldColormapName(c), static_cast<int>(c));
    row->addWidget(palettes_);
    streamlines_ = checkBox(QStringLiteral("Streamlines"), QStringLiteral("Lines traced through the solved steady velocity field."), false);
    mesh_ = checkBox(QStringLiteral("Mesh"), QStringLiteral("The cells the flow was solved on."), false);
    scale_ = checkBox(QStringLiteral("Scale"), QStringLiteral("The colour scale with its values."), false);
    row->addWidget(streamlines_);
    row->addWidget(mesh_);
    row->addWidget(scale_);
    auto* fit = new QPushButton(QStringLiteral("Fit"));
    fit->setToolTip(QStringLiteral("Frame the whole solved domain. Scroll to zoom, drag to pan."));
    // Acts on the 2-D view alone; the camera of the 3-D view is not touched.
    connect(fit, &QPushButton::clicked, this, [this] { view2d_->fitDomain(); });
    row->addWidget(fit);
    if (kind_ == Body) {
        show3d_ = checkBox(QStringLiteral("3-D"),
                           QStringLiteral("The 3-D solution in 3-D: the walls coloured by the field, a slice through the axis at "
                                          "any azimuth (the pitch plane at 0°) and a cross-section across the body."),
                           false);
        // Stays disabled after construction, when there is no 3-D scene to switch to.
        show3d_->setEnabled(false);
        row->addWidget(show3d_);
    }
    row->addStretch(1);
    layout->addLayout(row);
}

// Builds the rows that serve the 3-D view, each hidden at first. The one local pointer row is
// pointed at a new layout by each hiddenRow call, so a row's widgets must all be added before the
// next call.
void CfdPanel::buildBodyRows(QVBoxLayout* layout)
{
    QHBoxLayout* row = nullptr;
    row3d_ = hiddenRow(row);
    surface_ = checkBox(QStringLiteral("Surface"),
                        QStringLiteral("The walls coloured by the field: the surface pressure (C_p, pressure) or the wall cells' "
                                       "value, on the whole vehicle in 3-D. Independent of the slice."),
                        true);
    crossSection_ = checkBox(QStringLiteral("Cross section"),
                             QStringLiteral("The flow in a plane across the body at the station set by the slider."), false);
    station_ = new QSlider(Qt::Horizontal);
    // The range has to come before the value: a new slider ends at 99 and would clamp 780 to that.
    // 780 of 1000 puts the handle at 78 % of its travel.
    station_->setRange(0, 1000);
    station_->setValue(780);
    station_->setMinimumWidth(220);
    // Disabled to match the cross-section box, which starts unchecked.
    station_->setEnabled(false);
    stationLabel_ = new QLabel;
    stationLabel_->setMinimumWidth(110);
    smooth_ = checkBox(QStringLiteral("Smooth"),
                       QStringLiteral("Colours blended between cell centres, for display; the solution is unchanged. Off: each "
                                      "cell drawn in its own colour, as solved."),
                       false);
    row->addWidget(surface_);
    row->addWidget(crossSection_);
    row->addWidget(station_);
    row->addWidget(stationLabel_);
    row->addWidget(smooth_);
    row->addStretch(1);
    layout->addWidget(row3d_);

    slice_ = new aero3d::SliceControls;
    slice_->hide();
    layout->addWidget(slice_);

    rangeRow_ = hiddenRow(row);
    cameras_ = new QComboBox;
    // The first entry is a heading, marked by the data -1. It shifts the presets by one: preset 0
    // sits at combo index 1 with data 0, so the data, not the index, names the preset.
    cameras_->addItem(QStringLiteral("Camera"), -1);
    const std::vector<aero3d::CameraPreset>& presets = aero3d::cameraPresets();
    for (size_t i = 0; i < presets.size(); ++i)
        cameras_->addItem(QString::fromUtf8(presets[i].name), static_cast<int>(i));
    cameras_->setToolTip(QStringLiteral("Puts the camera at a set view; drag to turn from there, the wheel to come closer, "
                                        "shift-drag to move along the body."));
    sheets_ = new QComboBox;
    // The data equals the index in this chooser and in the range chooser below, so a new entry has
    // to be appended with the next number to keep that.
    sheets_->addItem(QStringLiteral("Sheets near the body"), 0);
    sheets_->addItem(QStringLiteral("Sheets wide"), 1);
    sheets_->setToolTip(QStringLiteral("How far the slice and the cross-section reach: near the body (0.2 body lengths out, 0.3 "
                                       "behind the base), or wide (0.4 out, 0.45 behind), for the shocks away from the body "
                                       "and the jet."));
    ranges_ = new QComboBox;
    ranges_->addItem(QStringLiteral("Range auto"), 0);
    ranges_->addItem(QStringLiteral("Range fixed"), 1);
    ranges_->setToolTip(QStringLiteral("Auto: the 2nd to 98th percentile of the field over the walls and the sheets (a run: "
                                       "over all its frames). Fixed: from the lowest to the highest value given here."));
    // The wide limits let the same two boxes hold the range of any field; what is entered is
    // rounded to three decimals.
    rangeLow_ = realSpin(-1e9, 1e9, 0.01, 3, QStringLiteral("The value drawn in the palette's first colour."));
    rangeHigh_ = realSpin(-1e9, 1e9, 0.01, 3, QStringLiteral("The value drawn in the palette's last colour."));
    // Both ends start disabled because the range chooser starts at its first entry, the automatic
    // range.
    for (QDoubleSpinBox* spin : {rangeLow_, rangeHigh_}) {
        spin->setEnabled(false);
        spin->setMinimumWidth(110);
    }
    freeStream_ = checkBox(QStringLiteral("Free-stream page"),
                           QStringLiteral("The page in the colour the undisturbed air takes in this field and range, so the "
                                          "sheets' edges disappear and only the disturbed flow shows."),
                           false);
    row->addWidget(cameras_);
    row->addWidget(sheets_);
    row->addWidget(ranges_);
    row->addWidget(rangeLow_);
    row->addWidget(new QLabel(QStringLiteral("to")));
    row->addWidget(rangeHigh_);
    row->addWidget(freeStream_);
    row->addStretch(1);
    layout->addWidget(rangeRow_);

    runRow_ = hiddenRow(row);
    play_ = new QToolButton;
    play_->setText(QStringLiteral("Play"));
    play_->setCheckable(true);
    play_->setToolTip(QStringLiteral("Play the instants of the flight in order, 15 a second."));
    frameSlider_ = new QSlider(Qt::Horizontal);
    frameSlider_->setMinimumWidth(320);
    frameSlider_->setToolTip(QStringLiteral("The instant of the flight shown."));
    frameLabel_ = new QLabel;
    frameLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(play_);
    // The label gets stretch 2 against 1 for the slider, so about two thirds of the width to spare
    // goes to the text.
    row->addWidget(frameSlider_, 1);
    row->addWidget(frameLabel_, 2);
    timer_ = new QTimer(this);
    // 66 ms per tick is 1000 / 66, about 15 a second, the rate the Play button's tip states;
    // change the two together. The timer is not started here.
    timer_->setInterval(66);
    layout->addWidget(runRow_);
}

// Lays the groups out in grid columns: mesh 0, domain 1, solver 2 and fins 3 for the vehicle; mesh
// 0 and solver 1 for the port. Spin boxes of the other kind are not created and stay null.
void CfdPanel::buildAdvanced(QVBoxLayout* layout)
{
    advanced_ = new QWidget;
    advanced_->hide();
    auto* grid = new QGridLayout(advanced_);
    grid->setContentsMargins(0, 4, 0, 4);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(6);
    // Column 4 holds nothing and takes the spare width, which keeps the groups together at the
    // left.
    grid->setColumnStretch(4, 1);
    if (kind_ == Body) {
        QFormLayout* mesh = addSettingsGroup(grid, 0, QStringLiteral("Mesh (cells)"));
        along_ = countSpin(40, 2000, QStringLiteral("Columns of cells along the body, nose tip to base, closer near the nose and "
                                                    "shoulders."));
        ahead_ = countSpin(8, 400, QStringLiteral("Columns ahead of the nose."));
        behind_ = countSpin(8, 600, QStringLiteral("Columns behind the base, along the sting."));
        radial_ = countSpin(20, 800, QStringLiteral("Rows from the body out to the outer boundary, closer at the wall."));
        // With four decimals the preset for Fine, 0.002 / 1.5 = 0.00133, is held as 0.0013.
        firstCell_ = realSpin(0.0001, 0.02, 0.0005, 4,
                              QStringLiteral("Height of the first cell at the wall, as a fraction of the outer boundary's radius."));
        mesh->addRow(QStringLiteral("Along the body"), along_);
        mesh->addRow(QStringLiteral("Ahead of the nose"), ahead_);
        mesh->addRow(QStringLiteral("Behind the base"), behind_);
        mesh->addRow(QStringLiteral("Radial"), radial_);
        mesh->addRow(QStringLiteral("First cell at the wall"), firstCell_);

        QFormLayout* domain = addSettingsGroup(grid, 1, QStringLiteral("Domain (body lengths)"));
        domainAhead_ = realSpin(0.1, 5.0, 0.1, 2,
                                QStringLiteral("How far ahead of the nose tip the free stream starts. Too close and a detached "
                                               "bow shock (near Mach 1) touches the boundary."));
        domainBehind_ = realSpin(0.1, 5.0, 0.1, 2,
                                 QStringLiteral("How far behind the base the domain ends. The body is continued as a cylinder "
                                                "of the base radius (a sting), as in a wind tunnel."));
        outerRadius_ = realSpin(0.2, 5.0, 0.1, 2,
                                QStringLiteral("Radius of the outer boundary. Larger keeps reflected waves off the body near "
                                               "Mach 1."));
        domain->addRow(QStringLiteral("Ahead of the nose"), domainAhead_);
        domain->addRow(QStringLiteral("Behind the base"), domainBehind_);
        domain->addRow(QStringLiteral("Outer radius"), outerRadius_);

        QFormLayout* fins = addSettingsGroup(grid, 3, QStringLiteral("3-D with fins"));
        around_ = countSpin(12, 240, QStringLiteral("Cells around the half model, the pitch plane to the other side; they crowd "
                                                    "towards the fins."));
        finSpan_ = countSpin(6, 120, QStringLiteral("Rows of cells over the fin span, out of the radial rows."));
        // Held in micrometres and converted to metres in meshSettings3d. No preset writes it and
        // editing it does not mark the resolution as custom.
        viscousCell_ = realSpin(0.5, 2000.0, 5.0, 1,
                                QStringLiteral("Height of the first cell at the body and fins in the viscous models, "
                                               "micrometres. The wall function holds at any y+; the result reports the y+ "
                                               "reached."));
        // The range keeps it above 0, so no preset ever needs to replace it: it starts at 20 µm.
        viscousCell_->setValue(20.0);
        // Starts at 0, which lies inside the range, so there is no pitch rate until the user
        // enters one. pitchRateRadS converts it to radians.
        pitchRate_ = realSpin(-2000.0, 2000.0, 10.0, 1,
                              QStringLiteral("A steady pitch rate, nose up positive, degrees per second, about the centre of "
                                             "gravity at lift-off. Its pitching moment gives the pitch damping."));
        fins_ = new QComboBox;
        // meshSettings3d reads index 0 as the pitch plane between the fins, so the two entries
        // must keep this order.
        fins_->addItems({QStringLiteral("Pitch plane between fins"), QStringLiteral("A fin in the pitch plane")});
        fins_->setToolTip(QStringLiteral("How the fins sit relative to the plane the angle of attack is in."));
        // meshSettings3d does not look at this box: the caller gets the choice from jetRefinement
        // and has to apply it to the mesh itself.
        jet_ = checkBox(QStringLiteral("Finer around the jet"),
                        QStringLiteral("With the motor jet: 2.5 times the columns behind the base and twice the rows in the "
                                       "core behind the base, where the jet runs; its shock cells and edge come out sharper. "
                                       "No effect without the jet."),
                        false);
        fins->addRow(QStringLiteral("Around the half"), around_);
        fins->addRow(QStringLiteral("Fin span rows"), finSpan_);
        fins->addRow(QStringLiteral("Viscous first cell (µm)"), viscousCell_);
        fins->addRow(QStringLiteral("Pitch rate (°/s)"), pitchRate_);
        fins->addRow(QStringLiteral("Fins"), fins_);
        fins->addRow(QStringLiteral("Jet"), jet_);
    } else {
        QFormLayout* mesh = addSettingsGroup(grid, 0, QStringLiteral("Mesh (cells)"));
        // The largest port preset, 400 columns by 80 rows, fits these limits; a preset beyond them
        // would be clamped by the spin box without notice.
        portAxial_ = countSpin(40, 2000, QStringLiteral("Columns along the port and nozzle, head end to exit."));
        portRadial_ = countSpin(10, 400, QStringLiteral("Rows from the axis to the wall."));
        mesh->addRow(QStringLiteral("Axial"), portAxial_);
        mesh->addRow(QStringLiteral("Radial"), portRadial_);
    }
    // The solver group comes after the mesh and domain groups, so its column is 2 for the vehicle
    // and 1 for the port.
    QFormLayout* solver = addSettingsGroup(grid, kind_ == Body ? 2 : 1, QStringLiteral("Solver"));
    iterations_ = new QSpinBox;
    iterations_->setRange(500, 2000000);
    iterations_->setSingleStep(1000);
    iterations_->setToolTip(QStringLiteral("Iteration limit. The march stops earlier when it converges."));
    tolerances_ = new QComboBox;
    // Each entry keeps the exact number as data next to its text, such as 1e-05, so tolerance()
    // does not have to parse the label. The constructor picks its defaults by position in this
    // list.
    for (double t : {1e-5, 1e-6, 2e-7, 1e-7, 1e-8})
        tolerances_->addItem(QString::number(t, 'g', 2), t);
    tolerances_->setToolTip(QStringLiteral("Converged when the RMS of the relative change of density and energy per unit CFL "
                                           "falls below this."));
    cfl_ = realSpin(1.0, 60.0, 1.0, 1,
                    QStringLiteral("Largest CFL number of the implicit march. Lower is slower and more robust; above about 40 "
                                   "the limiter can make it oscillate."));
    solver->addRow(QStringLiteral("Iteration limit"), iterations_);
    solver->addRow(QStringLiteral("Tolerance"), tolerances_);
    solver->addRow(QStringLiteral("CFL"), cfl_);
    layout->addWidget(advanced_);
}

// Links the presets and the spin boxes both ways: a preset fills the boxes, and editing a box
// turns the chooser to Custom. Two guards stop the one from setting off the other:
// applyingResolution_ while a preset is written, and blocked signals in markCustom.
void CfdPanel::connectSettings()
{
    // Choosing Custom by hand passes index 4, which applyResolution ignores, so the numbers stay
    // as they are and can be edited from there.
    connect(resolution_, &QComboBox::currentIndexChanged, this, [this](int index) { applyResolution(index); });
    connect(advancedButton_, &QToolButton::toggled, this, [this](bool on) {
        advanced_->setVisible(on);
        advancedButton_->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
    });
    // One handler for all the mesh and domain boxes. The flag tells a user's edit from a value
    // written by applyResolution, since valueChanged is sent for both.
    const auto custom = [this] {
        if (!applyingResolution_)
            markCustom();
    };
    // The list names boxes of both kinds, and those of the other kind are null, hence the test.
    // The iteration limit is left out although a preset writes it: editing it keeps the preset's
    // name, and the next preset chosen replaces it.
    for (QSpinBox* spin : {along_, ahead_, behind_, radial_, portAxial_, portRadial_, around_, finSpan_})
        if (spin)
            connect(spin, &QSpinBox::valueChanged, this, custom);
    for (QDoubleSpinBox* spin : {domainAhead_, domainBehind_, outerRadius_, firstCell_})
        if (spin)
            connect(spin, &QDoubleSpinBox::valueChanged, this, custom);
}

// Overwrites the mesh, domain and iteration boxes with the preset. Any index outside 0 to 3, so
// also Custom and the -1 of an empty choice, changes nothing. The chooser is not moved here; the
// caller has to set it if it should show the same preset.
void CfdPanel::applyResolution(int index)
{
    static constexpr double kFactors[] = {0.5, 1.0, 1.5, 2.0};
    if (index < 0 || index > 3)
        return;
    const double f = kFactors[index];
    // Without the flag the first box to change would switch the chooser to Custom in the middle of
    // applying a preset. The early return above comes before it, so the flag cannot be left set
    // that way.
    applyingResolution_ = true;
    if (kind_ == Body) {
        const aero3d::ResolutionPreset preset = aero3d::resolutionPreset(f);
        along_->setValue(preset.bodyColumns);
        ahead_->setValue(preset.aheadColumns);
        behind_->setValue(preset.wakeColumns);
        radial_->setValue(preset.radialCells);
        // The domain does not scale with the factor: each preset puts it back to 0.5 ahead, 0.6
        // behind and 0.8 out, in body lengths, dropping the user's own sizes.
        domainAhead_->setValue(0.5);
        domainBehind_->setValue(0.6);
        outerRadius_->setValue(0.8);
        // The wall cell shrinks as the counts grow: 0.004 for Coarse, 0.002 for Standard, 0.001
        // for Very fine.
        firstCell_->setValue(0.002 / f);
        iterations_->setValue(preset.iterationLimit);
        around_->setValue(preset.azimuthalCells);
        finSpan_->setValue(preset.finSpanCells);
    } else {
        // Standard is 200 by 40 cells with 80000 iterations. Coarse gives 100 by 20 with 40000,
        // Fine 300 by 60 with 120000: the cells grow with the square of the factor, the iteration
        // limit in proportion to it.
        portAxial_->setValue(scaledCount(200.0, f));
        portRadial_->setValue(scaledCount(40.0, f));
        iterations_->setValue(scaledCount(80000.0, f));
    }
    applyingResolution_ = false;
}

void CfdPanel::markCustom()
{
    // The block lasts until the function returns, so showing Custom runs neither applyResolution
    // nor any other slot connected to the chooser.
    const QSignalBlocker block(resolution_);
    resolution_->setCurrentIndex(resolution_->count() - 1);
}

// Collects the boxes into the settings of the 3-D mesh. A port panel has no such boxes, so it
// returns the defaults before touching a null pointer. The first-cell fraction is not used here;
// it belongs to bodyMeshSettings.
aero3d::MeshSettings CfdPanel::meshSettings3d(bool viscous) const
{
    aero3d::MeshSettings s;
    if (kind_ != Body)
        return s;
    const int radial = radial_->value();
    s.bodyColumns = along_->value();
    s.aheadColumns = ahead_->value();
    s.wakeColumns = behind_->value();
    s.radialCells = radial;
    // Leaves at least six radial rows outside the fin span: with 20 radial rows a request for 24
    // becomes 14. The spin box's lower limit of 20 keeps the difference well above zero.
    s.finSpanCells = std::min(radial - 6, finSpan_->value());
    // A quarter of the radial rows, rounded down: 50 gives 12. The radial box starts at 20, which
    // gives 5, so the floor of 4 would matter if that limit were lowered.
    s.wakeRadialCells = std::max(radial / 4, 4);
    s.azimuthalCells = around_->value();
    s.aheadLengths = domainAhead_->value();
    s.wakeLengths = domainBehind_->value();
    s.farRadiusLengths = outerRadius_->value();
    // Micrometres to metres: 20 becomes 2e-5. An inviscid solve passes 0 and ignores the box.
    s.firstCellM = viscous ? viscousCell_->value() * 1e-6 : 0.0;
    // The stored flag is true when the pitch plane lies between fins.
    s.finInPitchPlane = fins_->currentIndex() == 0;
    // The body is continued by a sting behind the base in the inviscid case alone.
    s.sting = !viscous;
    return s;
}

// The same mesh and domain boxes as meshSettings3d, here for the other mesh type and passed on
// without any limits between them. The first cell is the fraction from its box, not a length in
// metres. A port panel returns the defaults.
BodyMeshSettings CfdPanel::bodyMeshSettings() const
{
    BodyMeshSettings s;
    if (kind_ != Body)
        return s;
    s.bodyCells = along_->value();
    s.upstreamCells = ahead_->value();
    s.downstreamCells = behind_->value();
    s.radialCells = radial_->value();
    s.upstreamLength = domainAhead_->value();
    s.downstreamLength = domainBehind_->value();
    s.outerRadius = outerRadius_->value();
    s.firstCell = firstCell_->value();
    return s;
}

// False in a port panel, which has no such box.
bool CfdPanel::jetRefinement() const { return jet_ && jet_->isChecked(); }

// Degrees to radians per second: 90 becomes about 1.571. A port panel returns 0.
double CfdPanel::pitchRateRadS() const { return pitchRate_ ? pitchRate_->value() * std::numbers::pi / 180.0 : 0.0; }

// Returns 0 in a body panel, where the box does not exist; a count read from a port panel is at
// least 40.
int CfdPanel::portAxialCells() const { return portAxial_ ? portAxial_->value() : 0; }

int CfdPanel::portRadialCells() const { return portRadial_ ? portRadial_->value() : 0; }

// Needs no null test, as do the tolerance and CFL below: the solver group is built for both kinds.
int CfdPanel::maxIterations() const { return iterations_->value(); }

// Reads the number stored with the entry, not its rounded text.
double CfdPanel::tolerance() const { return tolerances_->currentData().toDouble(); }

double CfdPanel::cfl() const { return cfl_->value(); }

}  // namespace thlm
