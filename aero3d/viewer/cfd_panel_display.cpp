// What the CFD panel shows: a 2-D flow or the pitch plane of a 3-D solution in the flow picture,
// a 3-D solution or a run of 3-D frames in the 3-D view with one colour range, the status line,
// and a picture of the whole panel.

#include "aero3d/viewer/cfd_panel.h"

#include "aero3d/pitch_plane_slice.h"
#include "aero3d/viewer/aero3d_view.h"
#include "aero3d/viewer/flow_view_bar.h"
#include "aero3d/viewer/slice_controls.h"
#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_colormaps.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "flowfield/views/flowfield_view.h"
#include "project/units.h"
#include "ui/widget_picture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace thlm {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The item data holds the enum value as an int. An empty chooser gives an invalid variant, which
// reads as 0, so the result is then the enumerator with value 0.
FlowfieldField fieldOf(const QComboBox* chooser)
{
    return static_cast<FlowfieldField>(chooser->currentData().toInt());
}

// False also for row -1, for a row past the end and for a model that is not a QStandardItemModel,
// so a chooser with no selection counts as having a disabled row.
bool itemEnabled(const QComboBox* chooser, int row)
{
    const auto* model = qobject_cast<const QStandardItemModel*>(chooser->model());
    const QStandardItem* item = model ? model->item(row) : nullptr;
    return item && item->isEnabled();
}

void setItemEnabled(QComboBox* chooser, int row, bool on)
{
    auto* model = qobject_cast<QStandardItemModel*>(chooser->model());
    if (QStandardItem* item = model ? model->item(row) : nullptr)
        item->setEnabled(on);
}

// The colour range over every frame of a run that carries a picture: the widest of the frames'
// own ranges, so that one scale covers the whole run.
bool runRange(const aero3d::FlightRun& run, const aero3d::ViewOptions& options, double& lowest, double& highest)
{
    // Frames without a scene, or whose scene has no range for these options, are skipped. Two
    // frames with -1.2 to 0.8 and -0.9 to 1.1 give -1.2 to 1.1. When no frame contributes, the
    // outputs stay untouched and the result is false.
    bool any = false;
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    for (const aero3d::FlightFrame& frame : run.frames) {
        double a = 0.0, b = 0.0;
        if (frame.scene && frame.scene->valueRange(options, a, b)) {
            lo = std::min(lo, a);
            hi = std::max(hi, b);
            any = true;
        }
    }
    if (any) {
        lowest = lo;
        highest = hi;
    }
    return any;
}

// Fixed notation; a value that rounds to zero prints without a minus sign.
QString fixed(double value, int decimals)
{
    // With one decimal, -0.04 prints as "-0.0", which parses back to zero and loses its sign;
    // -0.06 prints as "-0.1" and keeps it.
    QString text = QString::number(value, 'f', decimals);
    if (text.startsWith(QLatin1Char('-')) && text.toDouble() == 0.0)
        text.remove(0, 1);
    return text;
}

}  // namespace

void CfdPanel::connectDisplay()
{
    connect(fields_, &QComboBox::currentIndexChanged, this, [this](int) { fieldChosen(); });
    connect(palettes_, &QComboBox::currentIndexChanged, this, [this](int) {
        view2d_->setColormap(static_cast<FlowfieldColormap>(palettes_->currentData().toInt()));
        update3dOptions();
    });
    connect(streamlines_, &QCheckBox::toggled, this, [this](bool on) { view2d_->setShowStreamlines(on); });
    connect(mesh_, &QCheckBox::toggled, this, [this](bool on) { view2d_->setShowMesh(on); });
    connect(scale_, &QCheckBox::toggled, this, [this](bool on) {
        view2d_->setShowLegend(on);
        update3dOptions();
    });
    // The connections below are for controls of the 3-D view and are made for a Body panel only.
    // Other methods therefore test several of these pointers for null before they use them.
    if (kind_ != Body)
        return;
    connect(show3d_, &QCheckBox::toggled, this, [this](bool on) { setShow3d(on); });
    for (QCheckBox* box : {surface_, crossSection_, smooth_, freeStream_})
        connect(box, &QCheckBox::toggled, this, [this](bool) { update3dOptions(); });
    connect(station_, &QSlider::valueChanged, this, [this](int) { update3dOptions(); });
    connect(sheets_, &QComboBox::currentIndexChanged, this, [this](int) { update3dOptions(); });
    connect(ranges_, &QComboBox::currentIndexChanged, this, [this](int) {
        // Item data 1 means a fixed range. The boxes are filled from the cached range before the
        // options are rebuilt, so the first fixed picture starts from the automatic scale when one
        // is known.
        const bool fixedRange = ranges_->currentData().toInt() == 1;
        rangeLow_->setEnabled(fixedRange);
        rangeHigh_->setEnabled(fixedRange);
        if (fixedRange)
            fillFixedRange();
        update3dOptions();
    });
    for (QDoubleSpinBox* spin : {rangeLow_, rangeHigh_})
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this](double) {
            // Values that fillFixedRange() writes must not come back as edits by the user, since
            // update3dOptions() itself calls that method.
            if (!fillingRange_)
                update3dOptions();
        });
    // The chooser works as a menu: activated fires only on a user's choice, and row 0 is put back
    // afterwards, so the same preset can be picked again once the camera has been moved.
    connect(cameras_, &QComboBox::activated, this, [this](int index) {
        applyCameraPreset(cameras_->itemData(index).toInt());
        const QSignalBlocker block(cameras_);
        cameras_->setCurrentIndex(0);
    });
    slice_->onChanged = [this] { update3dOptions(); };
    bar_->onChanged = [this] { barChanged(); };
    connect(play_, &QToolButton::toggled, this, [this](bool on) { playToggled(on); });
    connect(timer_, &QTimer::timeout, this, [this] { tick(); });
    // A drag, a timer step and setRunFrame() all change the slider value, so this one connection
    // redraws the frame for each of them.
    connect(frameSlider_, &QSlider::valueChanged, this, [this](int) { showRunFrame(); });
}

void CfdPanel::fieldChosen()
{
    view2d_->setField(fieldOf(fields_));
    // The first update brings the cached range to the new field, the boxes are then filled from
    // it, and the second update hands the box values to the view. Filled before the first update,
    // the boxes would find a cache for another field and fall back to 0 and 1.
    update3dOptions();
    if (ranges_ && ranges_->currentData().toInt() == 1) {
        fillFixedRange();
        update3dOptions();
    }
    const FlowfieldField field = fieldOf(fields_);
    // These two fields can lie on either side of zero, so a one-way palette is exchanged for a
    // diverging one. Changing the palette chooser runs its own handler, which passes the palette
    // to both views.
    if (field == FlowfieldField::RadialVelocity || field == FlowfieldField::PressureCoefficient) {
        const auto palette = static_cast<FlowfieldColormap>(palettes_->currentData().toInt());
        if (!flowfieldColormapIsDiverging(palette))
            palettes_->setCurrentIndex(palettes_->findData(static_cast<int>(FlowfieldColormap::BlueRed)));
    }
}

void CfdPanel::barChanged()
{
    // update3dOptions() sets options on the 3-D view, which can lead back here through the bar's
    // callback. The flag ends that inner call; setShow3d() raises it too while it gives the bar a
    // field.
    if (syncing_)
        return;
    syncing_ = true;
    slice_->setFrom(view3d_->options());
    const int row = fields_->findData(static_cast<int>(bar_->field()));
    // The 2-D chooser follows the bar, so that going back to the 2-D picture keeps the field. Its
    // signal is blocked to keep fieldChosen() from running, which is why the 2-D view gets the
    // field directly.
    if (row >= 0 && row != fields_->currentIndex()) {
        const QSignalBlocker block(fields_);
        fields_->setCurrentIndex(row);
        view2d_->setField(bar_->field());
    }
    update3dOptions();
    syncing_ = false;
}

// --- 2-D flows ---------------------------------------------------------------------------------

void CfdPanel::setFlow(const FlowfieldMesh& mesh, const std::vector<EulerCellState>& cells, double gamma,
                       double gasConstant, bool converged, const QString& title, const QString& status,
                       const std::vector<std::pair<double, double>>& wall, double referencePressure,
                       double dynamicPressure)
{
    // The 2-D view takes the flow in two forms: a solution made of wall stations, which gives the
    // contour, and an Euler result with the cell states on the mesh.
    FlowfieldSolution solution;
    solution.sourceModel = title;
    solution.gamma = gamma;
    solution.gasConstantJKgK = gasConstant;
    solution.sourceConverged = converged;
    for (const auto& [x, r] : wall) {
        FlowfieldStation station;
        station.xM = x;
        station.wallRadiusM = r;
        // A circular section: a radius of 0.05 m gives about 0.00785 m².
        station.areaM2 = kPi * r * r;
        solution.stations.push_back(station);
    }
    // One point makes no contour, so fewer than two leave the solution marked invalid.
    solution.valid = wall.size() >= 2;
    view2d_->setSolution(solution);

    EulerSolverResult result;
    // States belong to cells by position, so an empty list or a count that differs from the mesh
    // marks the result as invalid instead of pairing states with the wrong cells.
    const bool present = !cells.empty() && cells.size() == mesh.cells.size();
    result.valid = present;
    result.marched = present;
    result.converged = converged;
    result.convergenceReason = converged ? EulerConvergenceReason::Converged : EulerConvergenceReason::HitMaxIterations;
    result.status = status;
    result.sourceModel = title;
    result.gamma = gamma;
    result.gasConstantJKgK = gasConstant;
    result.cellCount = static_cast<int>(cells.size());
    result.cellStates = cells;
    view2d_->setFreeStreamReference(referencePressure, dynamicPressure);
    view2d_->setExternalFlow(kind_ == Body);
    view2d_->setMesh(mesh);
    view2d_->setEulerField(result, mesh);
    view2d_->setStale(false);
    stale_ = false;
    staleReason_.clear();
    view2d_->fitDomain();

    // These flags return to the plain 2-D case on each call. updateFieldAvailability() reads them,
    // so they must be set before it runs, and setFlow3d() has to set its own values after this
    // method returns.
    jetMixture_ = false;
    view2d_->setTitleOverride(title, QStringLiteral("%1. %2").arg(converged ? QStringLiteral("Converged") : QStringLiteral("NOT CONVERGED"),
                                                                  kind_ == Port ? QStringLiteral("Preliminary: a steady snapshot of one instant of the burn.")
                                                                                : QStringLiteral("Preliminary: check against your data.")));
    hasFlow_ = true;
    title_ = title;
    gradientFields_ = true;
    updateFieldAvailability();
    statusText_ = status;
    showStatus();
}

void CfdPanel::setFlow3d(const aero3d::Mesh& mesh, const aero3d::FlowResult& result, const QString& title,
                         const QString& status, const std::vector<std::pair<double, double>>& wall)
{
    // The 3-D solution is reduced to its pitch plane and then takes the same path as a 2-D flow,
    // with the top states as the main field. A failed slice empties the panel, including any 3-D
    // scene and run.
    const aero3d::PitchPlaneSlice slice = aero3d::pitchPlaneSlice(mesh, result);
    if (!slice.ok) {
        clearFlow(QStringLiteral("The 3-D solution could not be shown: ") + status);
        return;
    }
    // Must come first: it resets the title, jetMixture_ and gradientFields_, which the lines after
    // it replace. Without a positive dynamic pressure the reference pressure is passed as 0.
    setFlow(slice.mesh, slice.topStates, result.gamma, result.gasConstant, result.converged, title, status, wall,
            result.dynamicPressurePa > 0.0 ? result.pressurePa : 0.0, result.dynamicPressurePa);
    view2d_->setLowerHalfField(slice.bottomStates);
    jetMixture_ = result.jetOn;
    view2d_->setTitleOverride(
        title, QStringLiteral("%1. Pitch plane: above the axis the top (leeward at a positive angle of attack), below it the "
                              "bottom (windward).")
                   .arg(result.converged ? QStringLiteral("Converged") : QStringLiteral("NOT CONVERGED")));
    // setFlow() has just allowed the gradient fields. They are withdrawn for a slice, and the
    // second pass over the chooser moves the selection if it stood on one of them.
    gradientFields_ = false;
    updateFieldAvailability();
}

// Empties the whole panel, not just the 2-D picture: clearScene3d() also drops the run and the
// single 3-D scene and brings back the 2-D view. The message becomes the status line.
void CfdPanel::clearFlow(const QString& message)
{
    view2d_->clear();
    view2d_->setStale(false);
    // No "2D flowfield unavailable" over an empty panel: it names the flow it will show.
    view2d_->setTitleOverride(kind_ == Body ? QStringLiteral("Flow over the vehicle")
                                            : QStringLiteral("Flow in the port and nozzle"),
                              QString());
    stale_ = false;
    staleReason_.clear();
    hasFlow_ = false;
    title_.clear();
    seeds_.clear();
    clearScene3d();
    statusText_ = message;
    showStatus();
}

void CfdPanel::setStatus(const QString& text)
{
    statusText_ = text;
    showStatus();
}

void CfdPanel::setStale(bool stale, const QString& reason)
{
    view2d_->setStale(stale);
    stale_ = stale;
    // The reason is dropped as soon as the flow is current again, because showStatus() decides on
    // the prefix by the reason text and not by stale_.
    staleReason_ = stale ? reason : QString();
    showStatus();
}

QString CfdPanel::statusLine() const { return subtitle_->text(); }

void CfdPanel::showStatus()
{
    // The base text stays in statusText_, so the prefix can come and go without being stripped. A
    // reason "Geometry changed." and a status "Converged." read "STALE — Geometry changed.
    // Converged."
    subtitle_->setText(staleReason_.isEmpty() ? statusText_
                                              : QStringLiteral("STALE \u2014 ") + staleReason_ + QLatin1Char(' ') + statusText_);
}

std::vector<std::pair<double, double>> CfdPanel::outerWall(const FlowfieldMesh& mesh)
{
    // The node of the highest row in each column; the first met on equal rows.
    std::map<int, const FlowfieldMeshNode*> top;
    for (const FlowfieldMeshNode& node : mesh.nodes) {
        // When the column is already known, emplace leaves its entry alone and returns it, so the
        // node there can be compared with this one.
        auto [at, added] = top.emplace(node.i, &node);
        if (!added && node.j > at->second->j)
            at->second = &node;
    }
    std::vector<std::pair<double, double>> wall;
    wall.reserve(top.size());
    // The map runs in order of the column number, so the wall comes out by increasing i whatever
    // the order of the mesh nodes.
    for (const auto& [column, node] : top)
        wall.emplace_back(node->x, node->r);
    return wall;
}

// Puts one seed in the middle of each of count equal intervals from the first wall point to xEnd.
// From 0 to 2 with a count of 4 they stand at 0.25, 0.75, 1.25 and 1.75. The wall points must be
// sorted by increasing x for the search below to work.
void CfdPanel::setWallSeeds(const std::vector<std::pair<double, double>>& wall, double xEnd, int count)
{
    seeds_.clear();
    if (wall.size() >= 2 && count >= 1 && xEnd > wall.front().first) {
        const double x0 = wall.front().first;
        for (int k = 0; k < count; ++k) {
            const double x = x0 + (k + 0.5) * (xEnd - x0) / count;
            // The last point before x and the first at or beyond it (the last point when none is).
            size_t b = 0;
            while (b < wall.size() && wall[b].first < x)
                ++b;
            // Kept when x lies beyond the last wall point, which happens when xEnd does.
            double r = wall.back().second;
            if (b < wall.size()) {
                const auto& [xb, rb] = wall[b];
                if (b == 0) {
                    r = rb;
                } else {
                    // The search leaves xa < x <= xb, so this interpolates and never extrapolates.
                    // Between (0, 0) and (1, 0.1), x = 0.25 gives r = 0.025.
                    const auto& [xa, ra] = wall[b - 1];
                    r = xb == xa ? ra : ra + (rb - ra) * (x - xa) / (xb - xa);
                }
            }
            // The seed sits at 97 % of the wall radius, a little towards the axis from the wall,
            // where a seed exactly on the wall would lie on the edge of the flow.
            seeds_.emplace_back(x, 0.97 * r);
        }
    }
    // Runs for unusable input as well: a wall of fewer than two points, a count below 1 or an xEnd
    // not past the first point sends an empty list and so removes the old seeds.
    view2d_->setStreamlineSeedPoints(seeds_);
}

void CfdPanel::setGradientFieldsEnabled(bool on)
{
    // Holds until the next flow: setFlow() turns the gradients on again and setFlow3d() turns them
    // off.
    gradientFields_ = on;
    updateFieldAvailability();
}

void CfdPanel::updateFieldAvailability()
{
    // isHidden() tells whether the view itself was hidden, not whether it is on screen, so the
    // answer stays right while the panel or its window is not shown. The other methods that need
    // to know which picture is chosen ask the same way.
    const bool shown3d = !view3d_->isHidden();
    const auto& scene = view3d_->scene();
    for (int row = 0; row < fields_->count(); ++row) {
        const auto field = static_cast<FlowfieldField>(fields_->itemData(row).toInt());
        bool on = true;
        // Vorticity and density gradient are for the 2-D picture only, and exhaust fraction only
        // for a 3-D scene that holds it. Mach and static temperature are withheld in the 2-D
        // picture of a solution with the jet on. Other fields stay enabled.
        if (field == FlowfieldField::Vorticity || field == FlowfieldField::DensityGradient)
            on = !shown3d && gradientFields_;
        else if (field == FlowfieldField::ExhaustFraction)
            on = shown3d && scene && !scene->exhaustFractions.empty();
        else if (field == FlowfieldField::Mach || field == FlowfieldField::StaticTemperature)
            on = shown3d || !jetMixture_;
        setItemEnabled(fields_, row, on);
    }
    // The rest runs only when the selected field has just been ruled out or nothing is selected.
    // Pressure coefficient is preferred, then the first enabled row; with no enabled row the
    // selection stays.
    if (itemEnabled(fields_, fields_->currentIndex()))
        return;
    int next = fields_->findData(static_cast<int>(FlowfieldField::PressureCoefficient));
    if (next < 0 || !itemEnabled(fields_, next)) {
        next = -1;
        for (int row = 0; row < fields_->count() && next < 0; ++row)
            if (itemEnabled(fields_, row))
                next = row;
    }
    if (next < 0)
        return;
    {
        // The signal would run fieldChosen(), which goes through update3dOptions() back into this
        // method. It is blocked, and the 2-D view gets the new field directly.
        const QSignalBlocker block(fields_);
        fields_->setCurrentIndex(next);
    }
    view2d_->setField(fieldOf(fields_));
}

// --- 3-D solutions and runs ----------------------------------------------------------------------

void CfdPanel::setScene3d(std::shared_ptr<const aero3d::Mesh> mesh, const aero3d::FlowResult& result)
{
    // A scene is kept only when it was built successfully. Otherwise the reference length goes to
    // 0, which lets setRun3d() take the length from the run's mesh.
    auto scene = std::make_shared<const aero3d::Scene>(std::move(mesh), result);
    if (scene->ok) {
        scene_ = std::move(scene);
        referenceLength_ = scene_->bodyLength;
    } else {
        scene_.reset();
        referenceLength_ = 0.0;
    }
    // The cached range belongs to the old scene; -1 matches no field and so forces a new one.
    cachedField_ = -1;
    // clearRun3d() also shows scene_ again, but returns at once when there is no run, so the scene
    // has to be set here in any case.
    clearRun3d();
    setScene3dShown(scene_);
    if (show3d_)
        show3d_->setEnabled(scene_ != nullptr);
    // A 3-D view left without a scene would show nothing: the panel goes back to 2-D.
    if (!view3d_->isHidden() && !view3d_->scene())
        setShow3d(false);
    update3dOptions();
}

void CfdPanel::clearScene3d()
{
    // Must precede the reset of scene_: ending a run puts the single scene back in the view, and
    // that one is removed next.
    clearRun3d();
    scene_.reset();
    cachedField_ = -1;
    setScene3dShown(nullptr);
    if (show3d_) {
        // Blocked so that the switch to 2-D happens once, through the explicit call below, even
        // when the box was already unchecked.
        const QSignalBlocker block(show3d_);
        show3d_->setChecked(false);
        show3d_->setEnabled(false);
    }
    setShow3d(false);
}

void CfdPanel::setScene3dShown(std::shared_ptr<const aero3d::Scene> scene)
{
    // The view, the slice controls and the bar must hold the same scene. FlowViewBar::readAt()
    // refuses to read a probe while the bar's scene differs from the view's.
    view3d_->setScene(scene);
    if (slice_)
        slice_->setScene(scene);
    if (bar_)
        bar_->setScene(scene);
}

void CfdPanel::setShow3d(bool on)
{
    // Without a scene the request for 3-D turns into 2-D, and the box is unchecked to match. Its
    // signal is blocked because it would call this method again.
    on = on && view3d_->scene() != nullptr;
    if (show3d_) {
        const QSignalBlocker block(show3d_);
        show3d_->setChecked(on);
    }
    // Visibility changes before anything else, since updateFieldAvailability() and
    // update3dOptions() look at whether the 3-D view is hidden.
    view2d_->setVisible(!on);
    view3d_->setVisible(on);
    if (kind_ == Body) {
        bar_->setVisible(on);
        fields_->setVisible(!on);
        showLabel_->setVisible(!on);
        if (on) {
            // The chooser first leaves a field the 3-D view cannot draw (the gradients), so that the
            // view never keeps a field the 2-D picture gave it and the scene does not hold.
            updateFieldAvailability();
            const auto offers = [&](FlowfieldField f) {
                const std::vector<FlowfieldField> offered = bar_->availableFields();
                return std::find(offered.begin(), offered.end(), f) != offered.end();
            };
            // The field of the 2-D picture is carried over when the scene offers it. If not, a
            // field the view already has and the scene offers is kept, and pressure coefficient is
            // the last choice.
            FlowfieldField field = fieldOf(fields_);
            if (!offers(field) && !offers(view3d_->options().field))
                field = FlowfieldField::PressureCoefficient;
            if (offers(field)) {
                // Keeps barChanged() from answering in the middle of the switch; update3dOptions()
                // at the end does that work once.
                syncing_ = true;
                bar_->setField(field);
                syncing_ = false;
            }
        }
        row3d_->setVisible(on);
        slice_->setVisible(on);
        rangeRow_->setVisible(on);
        runRow_->setVisible(on && run_ != nullptr);
        // Unchecking the button stops the timer through playToggled(), so a run does not play on
        // behind the 2-D picture.
        if (!on)
            play_->setChecked(false);
    }
    streamlines_->setEnabled(!on);
    mesh_->setEnabled(!on);
    update3dOptions();
}

// Turns the panel's controls into options of the 3-D view. It starts from the view's current
// options, so settings these controls do not own, such as a camera set by applyCameraPreset(),
// survive.
void CfdPanel::update3dOptions()
{
    updateFieldAvailability();
    aero3d::ViewOptions options = view3d_->options();
    // While the 3-D view is shown, the bar decides the field and it is left alone here. Otherwise
    // the chooser does, so the hidden view is ready in the right field.
    if (!bar_ || view3d_->isHidden())
        options.field = fieldOf(fields_);
    options.palette = static_cast<FlowfieldColormap>(palettes_->currentData().toInt());
    options.legendShown = scale_->isChecked();
    if (kind_ == Body) {
        options.surfaceOn = surface_->isChecked();
        slice_->applyTo(options);
        options.crossSectionOn = crossSection_->isChecked();
        options.smoothShown = smooth_->isChecked();
        station_->setEnabled(options.crossSectionOn);
        // Maps the slider to a place along the body with a margin at both ends: 40 is the nose,
        // 840 is one reference length behind it, and 1000 is 1.2 lengths.
        options.crossSectionX = referenceLength_ * (station_->value() * 1.25 / 1000.0 - 0.05);
        stationLabel_->setText(options.crossSectionOn ? formatLengthWithUnits(options.crossSectionX) + QStringLiteral(" from the nose")
                                                      : QString());
        const bool wide = sheets_->currentData().toInt() == 1;
        options.sheetRadius = wide ? 0.4 : 0.2;
        options.sheetUpstream = wide ? 0.08 : 0.1;
        options.sheetDownstream = wide ? 0.45 : 0.3;
        options.freeStreamBackground = freeStream_->isChecked();
    }

    options.autoRange = true;
    const int sheets = sheets_ ? sheets_->currentData().toInt() : 0;
    const int field = static_cast<int>(options.field);
    // The range is worked out again only for another field or sheet size, or after the cache was
    // reset. Other changes, such as a drag of the station slider, reuse it and do not go through
    // every frame of the run.
    if (cachedField_ != field || cachedSheets_ != sheets) {
        double lowest = 0.0, highest = 0.0;
        // A run takes precedence over the single scene and uses one range for all its frames, so a
        // colour means the same value throughout playback.
        const bool found = run_ ? runRange(*run_, options, lowest, highest)
                                : scene_ && scene_->valueRange(options, lowest, highest);
        if (found) {
            cachedField_ = field;
            cachedLowest_ = lowest;
            cachedHighest_ = highest;
        } else {
            // No range was found. The cache stays empty, so the next call tries again and the view
            // scales itself for now.
            cachedField_ = -1;
        }
    }
    cachedSheets_ = sheets;
    if (cachedField_ == field) {
        options.rangeMin = cachedLowest_;
        options.rangeMax = cachedHighest_;
        options.autoRange = false;
    }
    if (ranges_) {
        if (ranges_->currentData().toInt() == 1) {
            // Typed limits count only when the upper one is above the lower. With 5 and 5 the
            // automatic range chosen above remains in force.
            if (rangeHigh_->value() > rangeLow_->value()) {
                options.rangeMin = rangeLow_->value();
                options.rangeMax = rangeHigh_->value();
                options.autoRange = false;
            }
        } else {
            // In automatic mode the boxes follow the cached range, so switching to a fixed one
            // starts from current numbers.
            fillFixedRange();
        }
    }
    view3d_->setOptions(options);
}

void CfdPanel::fillFixedRange()
{
    if (!rangeLow_ || !rangeHigh_)
        return;
    const FlowfieldField field = fieldOf(fields_);
    QString suffix;
    int decimals = 3;
    double step = 0.0;
    switch (field) {
    case FlowfieldField::StaticPressure:
        suffix = QStringLiteral(" Pa");
        decimals = 0;
        step = 100.0;
        break;
    case FlowfieldField::StaticTemperature:
        suffix = QStringLiteral(" K");
        decimals = 1;
        break;
    case FlowfieldField::Density:
        suffix = QStringLiteral(" kg/m³");
        decimals = 4;
        break;
    case FlowfieldField::Velocity:
    case FlowfieldField::RadialVelocity:
        suffix = QStringLiteral(" m/s");
        decimals = 1;
        break;
    default:
        break;
    }
    // For fields with no step of their own: 4 decimals give 0.001, 3 give 0.01, and 1 counts as 2
    // and gives 0.1.
    if (step == 0.0)
        step = std::pow(10.0, 1 - std::max(decimals, 2));
    // A range cached for another field would be in the wrong unit, so the boxes then get 0 and 1.
    const bool cached = cachedField_ == static_cast<int>(field);
    fillingRange_ = true;
    for (QDoubleSpinBox* spin : {rangeLow_, rangeHigh_}) {
        // A change of decimals rounds the value the box holds, which can emit valueChanged. The
        // decimals are set before the new values because the box rounds whatever it is given to
        // its current precision.
        const QSignalBlocker block(spin);
        spin->setSuffix(suffix);
        spin->setDecimals(decimals);
        spin->setSingleStep(step);
    }
    {
        const QSignalBlocker low(rangeLow_);
        const QSignalBlocker high(rangeHigh_);
        rangeLow_->setValue(cached ? cachedLowest_ : 0.0);
        rangeHigh_->setValue(cached ? cachedHighest_ : 1.0);
    }
    fillingRange_ = false;
}

void CfdPanel::applyCameraPreset(int index)
{
    const std::vector<aero3d::CameraPreset>& presets = aero3d::cameraPresets();
    // An index outside the preset list is ignored, so a chooser item that names no preset leaves
    // the camera as it is.
    if (index < 0 || index >= static_cast<int>(presets.size()))
        return;
    aero3d::ViewOptions options = view3d_->options();
    aero3d::applyCamera(options, presets[static_cast<size_t>(index)]);
    view3d_->setOptions(options);
}

void CfdPanel::setRun3d(std::shared_ptr<const aero3d::FlightRun> run)
{
    // An empty run, or a panel that is not of the Body kind, ends any run already shown instead of
    // leaving it in place.
    if (!run || run->frames.empty() || kind_ != Body) {
        clearRun3d();
        return;
    }
    run_ = std::move(run);
    runStale_ = false;
    cachedField_ = -1;
    {
        // Blocked so that the slider does not draw a frame half way through the setup. The
        // explicit showRunFrame() below is needed anyway, as a slider already at 0 would send no
        // signal.
        const QSignalBlocker block(frameSlider_);
        frameSlider_->setRange(0, static_cast<int>(run_->frames.size()) - 1);
        frameSlider_->setValue(0);
    }
    // Without a single 3-D solution there is no length yet for placing the cross section. The
    // negated test also catches a length that is not a number.
    if (!(referenceLength_ > 0.0) && run_->mesh)
        referenceLength_ = run_->mesh->bodyLength;
    show3d_->setEnabled(true);
    // The frame goes first, because setShow3d() refuses the 3-D view while it holds no scene. If
    // no frame of the run has a picture, the panel therefore stays in 2-D.
    showRunFrame();
    setShow3d(true);
}

void CfdPanel::clearRun3d()
{
    if (!run_)
        return;
    run_.reset();
    cachedField_ = -1;
    if (play_)
        play_->setChecked(false);
    if (runRow_)
        runRow_->hide();
    // The single solution, if there is one, takes the place of the run's frame; without it the
    // panel returns to 2-D below.
    setScene3dShown(scene_);
    if (show3d_)
        show3d_->setEnabled(scene_ != nullptr);
    if (!scene_)
        setShow3d(false);
    update3dOptions();
}

void CfdPanel::showRunFrame()
{
    if (!run_ || !frameSlider_)
        return;
    const int frames = static_cast<int>(run_->frames.size());
    const int i = std::clamp(frameSlider_->value(), 0, frames - 1);
    // The frame nearest to i that carries a picture; the earlier one at equal distance.
    int before = -1, after = -1;
    // Both searches start at i, so a frame with its own picture finds itself. With pictures at
    // indices 2 and 6, index 4 shows 2 because the distances are equal, and index 5 shows 6.
    for (int k = i; k >= 0 && before < 0; --k)
        if (run_->frames[static_cast<size_t>(k)].scene)
            before = k;
    for (int k = i; k < frames && after < 0; ++k)
        if (run_->frames[static_cast<size_t>(k)].scene)
            after = k;
    int p = i;
    if (before >= 0 && after >= 0)
        p = i - before <= after - i ? before : after;
    else if (before >= 0)
        p = before;
    else if (after >= 0)
        p = after;
    // The colour range is left alone, as the cached one covers the whole run. When no frame has a
    // picture, p is still i and the view gets a null scene.
    setScene3dShown(run_->frames[static_cast<size_t>(p)].scene);

    const aero3d::FlightFrame& frame = run_->frames[static_cast<size_t>(i)];
    // The numbers in the line belong to frame i even when the picture is borrowed, so the borrowed
    // frame is named, counted from 1 like the frame number.
    const QString note = p != i ? QStringLiteral("   (picture of frame %1)").arg(p + 1) : QString();
    QString line;
    if (run_->kind == aero3d::RunKind::StartUp) {
        // Time is also given in body times: 0.002 s with a body time of 0.0005 s reads 2.000 ms
        // and 4.00 body lengths. The lower bound of 1e-12 prevents a division by zero.
        line = QStringLiteral("%1 of %2:  %3 ms   %4 body lengths   C_N %5   C_A %6   %7%8")
                   .arg(i + 1)
                   .arg(frames)
                   .arg(QString::number(frame.timeS * 1000.0, 'f', 3),
                        QString::number(frame.timeS / std::max(run_->bodyTimeS, 1e-12), 'f', 2),
                        QString::number(frame.cn, 'f', 3), QString::number(frame.ca, 'f', 4),
                        frame.converged ? QStringLiteral("relaxed") : QStringLiteral("NOT RELAXED"), note);
    } else {
        // Both limits are half of the last digit printed, so values that small appear as plain
        // zeros.
        const double alpha = std::abs(frame.alphaDeg) < 0.05 ? 0.0 : frame.alphaDeg;
        const double cn = std::abs(frame.cn) < 5e-4 ? 0.0 : frame.cn;
        line = QStringLiteral("%1 of %2:  %3 s   %4 %5   Mach %6   α %7°   C_N %8   %9")
                   .arg(i + 1)
                   .arg(frames)
                   .arg(QString::number(frame.timeS, 'f', 2),
                        fixed(siUnits ? frame.altitudeM : frame.altitudeM / 0.3048, 0),
                        siUnits ? QStringLiteral("m") : QStringLiteral("ft"), QString::number(frame.mach, 'f', 2),
                        fixed(alpha, 1), fixed(cn, 3),
                        (frame.converged ? QStringLiteral("converged") : QStringLiteral("NOT CONVERGED")) + note);
    }
    frameLabel_->setText((runStale_ ? QStringLiteral("STALE, from the previous solve. ") : QString()) + line);
}

void CfdPanel::playToggled(bool on)
{
    if (on) {
        // Pressing play on the last frame starts the run again from the first; otherwise the first
        // tick would stop it at once.
        if (frameSlider_->value() >= frameSlider_->maximum())
            frameSlider_->setValue(0);
        timer_->start();
        play_->setText(QStringLiteral("Pause"));
    } else {
        timer_->stop();
        play_->setText(QStringLiteral("Play"));
    }
}

void CfdPanel::tick()
{
    // Moving the slider draws the next frame through its signal. At the last frame, or without a
    // run, the button is released and playToggled() stops the timer.
    if (run_ && frameSlider_->value() < frameSlider_->maximum())
        frameSlider_->setValue(frameSlider_->value() + 1);
    else
        play_->setChecked(false);
}

void CfdPanel::setRunStale(bool stale)
{
    if (stale == runStale_)
        return;
    runStale_ = stale;
    // Only the label text depends on the flag, but the whole frame is set again. The scene is the
    // same one, so the bar keeps its pinned probes.
    showRunFrame();
}

void CfdPanel::setRunFrame(int index)
{
    // The slider limits the index to the frames of the run, and an index equal to the current one
    // draws nothing.
    if (frameSlider_)
        frameSlider_->setValue(index);
}

int CfdPanel::runFrame() const { return frameSlider_ ? frameSlider_->value() : 0; }

QImage CfdPanel::grabWithView()
{
    QImage image = widgetPicture(*this);
    if (image.isNull())
        return image;
    // The flow picture may be a GL surface that a widget grab does not see: its own picture goes on top.
    if (view3d_->isHidden()) {
        // Needed only while the 2-D view is the one shown. If its picture fails, a null image is
        // returned, so the caller sees a failure and not a panel with an empty area.
        const QImage picture = view2d_->snapshotImage(view2d_->width(), view2d_->height(), false);
        if (picture.isNull())
            return picture;
        QPainter painter(&image);
        // pos() is relative to the view's parent, so this placement relies on the view being a
        // direct child of the panel.
        painter.drawImage(QRectF(view2d_->pos(), QSizeF(view2d_->size())), picture);
    }
    return image;
}

}  // namespace thlm
