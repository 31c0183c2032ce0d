/*
 * Builds the controls of a 3-D flow view: the field chooser, the support switch, the context menu
 * and the list of probes pinned to polygons of the picture. Field, support and smoothing live in
 * the view's options; the bar writes them there and follows outside changes through
 * onOptionsChanged and syncFromView(). The refreshing_ flag separates the bar's own writes from
 * those changes. Copies of the slice and section settings show when a sheet has moved, so that its
 * probes can be dropped. View and bar must hold the same scene before a probe can be read.
 */
#include "aero3d/viewer/flow_view_bar.h"

#include "aero3d/viewer/view_probe.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace thlm::aero3d {

namespace {

// The angle runs from +y towards +z within [0, 360): y = 0, z = -1 gives -90 and so 270. A tiny
// negative angle plus 360 can round to exactly 360, which is returned as 0.
double wholeAzimuthDeg(const Vec3& p)
{
    double a = std::atan2(p.z, p.y) * 180.0 / std::numbers::pi;
    if (a < 0.0)
        a += 360.0;
    return a >= 360.0 ? 0.0 : a;
}

}  // namespace

FlowViewBar::FlowViewBar(View* view, QWidget* parent) : QWidget(parent), view_(view)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    firstRow_ = new QHBoxLayout;
    firstRow_->setSpacing(8);
    firstRow_->addWidget(new QLabel(QStringLiteral("Field"), this));
    fields_ = new QComboBox(this);
    fields_->setToolTip(QStringLiteral("The solved field the picture is coloured by. The colour scale's values are in SI."));
    fields_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    fields_->setMinimumContentsLength(10);
    fields_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    firstRow_->addWidget(fields_, 1);
    unit_ = new QLabel(this);
    firstRow_->addWidget(unit_);
    support_ = new QCheckBox(QStringLiteral("Show support"), this);
    support_->setChecked(true);
    support_->setToolTip(QStringLiteral("Hides the support in the picture. The flow was solved with it: an inviscid solve uses a sting "
                                        "behind the base. To solve the real base, change it in the advanced setup and solve again."));
    firstRow_->addWidget(support_);
    column->addLayout(firstRow_);
    auto* second = new QHBoxLayout;
    secondRow_ = second;
    second->setSpacing(8);
    click_ = new QCheckBox(QStringLiteral("Probe on click"), this);
    click_->setToolTip(QStringLiteral("A click on the picture pins a probe there. A right click opens the probe menu at any time."));
    unpin_ = new QPushButton(QStringLiteral("Unpin"), this);
    unpin_->setToolTip(QStringLiteral("Remove the probe selected in the list."));
    clear_ = new QPushButton(QStringLiteral("Clear all"), this);
    second->addWidget(click_);
    second->addWidget(unpin_);
    second->addWidget(clear_);
    second->addStretch(1);
    column->addLayout(second);
    list_ = new QListWidget(this);
    list_->setMaximumHeight(4 * list_->fontMetrics().height() + 10);
    list_->setToolTip(QStringLiteral("Pinned probes. Each is the solved value of the polygon drawn at that point."));
    list_->hide();
    column->addWidget(list_);
    note_ = new QLabel(this);
    note_->setWordWrap(true);
    note_->hide();
    column->addWidget(note_);

    view_->onClick = [this](const QPoint& p) {
        if (click_->isChecked())
            probeAt(p);
    };
    view_->onContextMenu = [this](const QPoint& p, const QPoint& global) { openMenu(p, global); };
    // A callback already on the view is kept and called first, so the bar joins the chain instead
    // of replacing it. The destructor puts it back.
    previousViewCallback_ = view_->onOptionsChanged;
    view_->onOptionsChanged = [this] {
        if (previousViewCallback_)
            previousViewCallback_();
        // During the bar's own writes this is skipped; the method that makes the write updates the
        // list and markers itself where that is needed.
        if (!refreshing_)
            syncFromView();
    };
    connect(fields_, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (!refreshing_ && row >= 0)
            applyField(static_cast<FlowfieldField>(fields_->itemData(row).toInt()));
    });
    connect(support_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_)
            setSupportShown(on);
    });
    connect(unpin_, &QPushButton::clicked, this, [this] {
        // List rows and probes_ share the same order, so the row serves as index. Removal then
        // goes by the probe's number.
        const int row = list_->currentRow();
        if (row >= 0 && row < static_cast<int>(probes_.size()))
            removeProbe(probes_[static_cast<size_t>(row)].number);
    });
    connect(clear_, &QPushButton::clicked, this, [this] { clearProbes(); });

    // The first syncFromView() compares against these copies, so they start from the view's real
    // state; otherwise the first option change could look like a moved sheet.
    const ViewOptions& o = view_->options();
    sliceOn_ = o.sliceOn;
    sliceAzimuthDeg_ = o.sliceAzimuthDeg;
    side_ = o.side;
    crossSectionOn_ = o.crossSectionOn;
    crossSectionX_ = o.crossSectionX;
    // Comes last, because it fills the chooser and refreshes the list, the buttons and the
    // markers, which must exist by then.
    setScene(view_->scene());
}

FlowViewBar::~FlowViewBar()
{
    // The callbacks hold a pointer to this bar, so a view that outlives it must not keep them.
    if (view_) {
        view_->onClick = nullptr;
        view_->onContextMenu = nullptr;
        view_->onOptionsChanged = previousViewCallback_;
    }
}

void FlowViewBar::changed()
{
    if (onChanged)
        onChanged();
}

void FlowViewBar::setViewOptions(const ViewOptions& options)
{
    // The earlier value is restored, not simply false, so a call made during another refresh does
    // not end that one. With the flag up, the bar's widgets and probes do not follow these
    // options.
    const bool was = refreshing_;
    refreshing_ = true;
    view_->setOptions(options);
    refreshing_ = was;
}

void FlowViewBar::setScene(std::shared_ptr<const Scene> scene)
{
    // Compared before the move. Setting the same scene again keeps the probes and their numbers;
    // another scene drops them, since their picks refer to polygons of the old one.
    const bool changedScene = scene != scene_;
    scene_ = std::move(scene);
    if (changedScene) {
        probes_.clear();
        nextNumber_ = 1;
    }
    rebuildFields();
    const std::vector<FlowfieldField> fields = availableFields();
    const FlowfieldField shown = view_->options().field;
    // The rebuilt chooser has lost its selection, so the field is applied even when unchanged. A
    // field the new scene does not offer gives way to pressure coefficient.
    applyField(std::find(fields.begin(), fields.end(), shown) != fields.end() ? shown : FlowfieldField::PressureCoefficient);
    support_->setEnabled(!scene_ || !scene_->supportFaces.empty());
    if (changedScene) {
        refreshList();
        pushMarkers();
        changed();
    }
}

std::vector<FlowfieldField> FlowViewBar::availableFields() const
{
    // Without a scene a basic list is offered, so the chooser is not empty before the first
    // solution arrives. Exhaust fraction is not in it.
    if (scene_)
        return scene_->availableFields();
    return {FlowfieldField::PressureCoefficient, FlowfieldField::Mach,     FlowfieldField::StaticPressure, FlowfieldField::StaticTemperature,
            FlowfieldField::Density,             FlowfieldField::Velocity, FlowfieldField::RadialVelocity};
}

void FlowViewBar::rebuildFields()
{
    // Clearing and filling the chooser changes its current row, which would otherwise apply a
    // field nobody picked.
    const bool was = refreshing_;
    refreshing_ = true;
    fields_->clear();
    for (FlowfieldField f : availableFields()) {
        const QString unit = fieldSiUnit(f);
        fields_->addItem(unit.isEmpty() ? probeFieldLabel(f) : QStringLiteral("%1 (%2)").arg(probeFieldLabel(f), unit), static_cast<int>(f));
    }
    refreshing_ = was;
}

void FlowViewBar::showUnit(FlowfieldField field)
{
    const QString display = fieldDisplayUnit(field);
    const QString si = fieldSiUnit(field);
    // The label shows the unit used for display, while the colour scale stays in SI. If the two
    // differ, the tooltip names both, for example ft/s with the colour scale in m/s.
    unit_->setText(display.isEmpty() ? QStringLiteral("dimensionless") : display);
    unit_->setToolTip(si.isEmpty() ? QStringLiteral("dimensionless")
                      : display == si ? si
                                      : QStringLiteral("%1 (colour scale in %2)").arg(display, si));
}

void FlowViewBar::applyField(FlowfieldField field)
{
    // The flag silences both the chooser's handler and syncFromView() while the view takes the
    // field. It is lowered before reread() and changed(), so that options set in answer to
    // changed() are followed again. An unchanged field reports nothing, which keeps callers from
    // looping.
    refreshing_ = true;
    const int row = fields_->findData(static_cast<int>(field));
    if (row >= 0)
        fields_->setCurrentIndex(row);
    showUnit(field);
    if (view_->options().field != field) {
        ViewOptions o = view_->options();
        o.field = field;
        view_->setOptions(o);
        refreshing_ = false;
        reread();
        changed();
        return;
    }
    refreshing_ = false;
}

FlowfieldField FlowViewBar::field() const { return view_->options().field; }
bool FlowViewBar::supportShown() const { return view_->options().supportShown; }
bool FlowViewBar::smoothShown() const { return view_->options().smoothShown; }

void FlowViewBar::dropProbes(const std::function<bool(const Probe&)>& drop, bool* dropped)
{
    const size_t before = probes_.size();
    probes_.erase(std::remove_if(probes_.begin(), probes_.end(), drop), probes_.end());
    // The flag is only ever raised, so several calls can add to one result. The list and markers
    // are left to the caller.
    if (dropped)
        *dropped = *dropped || probes_.size() != before;
}

void FlowViewBar::setSupportShown(bool shown)
{
    refreshing_ = true;
    support_->setChecked(shown);
    if (view_->options().supportShown != shown) {
        ViewOptions o = view_->options();
        o.supportShown = shown;
        view_->setOptions(o);
    }
    refreshing_ = false;
    // A probe on a face that is no longer drawn would point at nothing visible, so it goes with
    // the support.
    if (!shown)
        dropProbes([](const Probe& p) { return p.pick.kind == PickItem::SupportFace; }, nullptr);
    refreshList();
    pushMarkers();
    changed();
}

void FlowViewBar::setSmoothShown(bool on)
{
    refreshing_ = true;
    if (smooth_)
        smooth_->setChecked(on);
    if (view_->options().smoothShown != on) {
        ViewOptions o = view_->options();
        o.smoothShown = on;
        view_->setOptions(o);
    }
    // Neither reread() nor changed() follows: blending affects the display alone, and a probe
    // reads the cell's own value.
    refreshing_ = false;
}

void FlowViewBar::addSmoothControl()
{
    // A second call does nothing, so the control is added once. Until then smooth_ is null and the
    // other methods test for that.
    if (smooth_ || !secondRow_)
        return;
    smooth_ = new QCheckBox(QStringLiteral("Smooth colours"), this);
    smooth_->setChecked(view_->options().smoothShown);
    smooth_->setToolTip(QStringLiteral("Colours are blended between cell corners for display. Off: each cell has its own colour, the "
                                       "mesh as solved. A probe always reads the cell's own value."));
    // On the probe row: beside the field, its unit and the support it would ask for more than a
    // 1280 px window leaves the view.
    secondRow_->insertWidget(secondRow_->indexOf(clear_) + 1, smooth_);
    connect(smooth_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_)
            setSmoothShown(on);
    });
}

void FlowViewBar::refreshList()
{
    list_->clear();
    // Rows must keep the order of probes_, as the Unpin button uses the row as an index.
    for (const Probe& p : probes_) {
        auto* item = new QListWidgetItem(QStringLiteral("%1   %2   %3").arg(p.number).arg(p.valueText(), p.title), list_);
        item->setToolTip(p.detail);
    }
    const bool any = !probes_.empty();
    list_->setVisible(any);
    unpin_->setEnabled(any);
    clear_->setEnabled(any);
}

void FlowViewBar::pushMarkers()
{
    std::vector<View::Marker> markers;
    for (const Probe& p : probes_)
        markers.push_back({p.point, p.number, p.valueText()});
    // The whole set is replaced, so each change to probes_ has to be followed by this call or the
    // picture shows old markers.
    view_->setMarkers(std::move(markers));
}

void FlowViewBar::reread()
{
    if (!scene_)
        return;
    for (Probe& p : probes_) {
        ViewOptions o = view_->options();
        // A probe on the slice was picked on the slice the bar remembers, so it is read with those
        // settings and not with whatever the view holds at the moment.
        if (p.pick.kind == PickItem::SliceQuad) {
            o.sliceOn = sliceOn_;
            o.sliceAzimuthDeg = sliceAzimuthDeg_;
            o.side = side_;
        }
        // makeProbe() builds a new probe from the old pick and point. The number is the bar's own
        // and is carried over, so the list and the marker keep it.
        const int number = p.number;
        p = makeProbe(scene_, p.pick, p.point, o);
        p.number = number;
    }
    refreshList();
    pushMarkers();
}

void FlowViewBar::syncFromView()
{
    const ViewOptions& o = view_->options();
    refreshing_ = true;
    const int row = fields_->findData(static_cast<int>(o.field));
    if (row >= 0)
        fields_->setCurrentIndex(row);
    showUnit(o.field);
    support_->setChecked(o.supportShown);
    if (smooth_)
        smooth_->setChecked(o.smoothShown);
    refreshing_ = false;
    // The comparison must come before the copies are overwritten below, or no movement would ever
    // be seen.
    const bool sliceMoved = o.sliceOn != sliceOn_ || o.sliceAzimuthDeg != sliceAzimuthDeg_ || o.side != side_;
    const bool sectionMoved = o.crossSectionX != crossSectionX_ || o.crossSectionOn != crossSectionOn_;
    sliceOn_ = o.sliceOn;
    sliceAzimuthDeg_ = o.sliceAzimuthDeg;
    side_ = o.side;
    crossSectionOn_ = o.crossSectionOn;
    crossSectionX_ = o.crossSectionX;
    bool dropped = false;
    // A probe belongs to the polygon it was picked on. Turning the slice from 30° to 45° drops the
    // probes on it but keeps those on the body surface; moving the cross section acts likewise on
    // its own.
    dropProbes([&](const Probe& p) {
        return (sliceMoved && p.pick.kind == PickItem::SliceQuad) || (sectionMoved && p.pick.kind == PickItem::CrossSectionQuad) ||
               (!o.supportShown && p.pick.kind == PickItem::SupportFace);
    }, &dropped);
    const QString label = probeFieldLabel(o.field);
    // A label that differs from the current field's means the probe still shows a value of the
    // earlier field and has to be read again.
    const bool stale = std::any_of(probes_.begin(), probes_.end(), [&](const Probe& p) { return p.fieldLabel != label; });
    if (stale) {
        reread();
        refreshList();
        pushMarkers();
        changed();
    } else if (dropped) {
        refreshList();
        pushMarkers();
        changed();
    }
    note_->setText(QStringLiteral("Support hidden (solved with a sting)."));
    // The note appears only when the scene really has support faces that are being hidden.
    note_->setVisible(!o.supportShown && scene_ && !scene_->supportFaces.empty());
}

bool FlowViewBar::readAt(const QPoint& pos, Probe& probe) const
{
    // Between the view's change of scene and the bar's, a pick would refer to one scene and be
    // read from the other, so nothing is read then.
    if (!scene_ || !view_ || view_->scene() != scene_ || !scene_->ok)
        return false;
    return readProbeAt(*view_, pos, probe);
}

bool FlowViewBar::probeAt(const QPoint& pos)
{
    Probe p;
    if (!readAt(pos, p))
        return false;
    // A number is taken only after a successful read, so a click that misses leaves no gap.
    p.number = nextNumber_++;
    probes_.push_back(p);
    refreshList();
    pushMarkers();
    changed();
    return true;
}

void FlowViewBar::removeProbe(int number)
{
    bool dropped = false;
    // Numbers are not given out again: after removing 2 from 1, 2 and 3, the next probe is 4. Only
    // clearProbes() or another scene restarts at 1.
    dropProbes([&](const Probe& p) { return p.number == number; }, &dropped);
    if (dropped) {
        refreshList();
        pushMarkers();
        changed();
    }
}

void FlowViewBar::clearProbes()
{
    if (probes_.empty())
        return;
    probes_.clear();
    nextNumber_ = 1;
    refreshList();
    pushMarkers();
    changed();
}

QMenu* FlowViewBar::buildContextMenu(const QPoint& pos)
{
    auto* menu = new QMenu(view_ ? static_cast<QWidget*>(view_.data()) : this);
    // The probe is read once, when the menu opens. The copy actions hold it by value and so copy
    // what was under the pointer then, while "Probe here" reads the position again.
    Probe hit;
    const bool isHit = readAt(pos, hit);
    int near = -1;
    if (scene_ && view_) {
        const Camera camera = Camera::make(scene_->bodyLength, view_->options(), view_->size());
        // Finds the marker closest to the pointer within 8 pixels; of two at 6 and 3 pixels the
        // second is chosen. Points the camera cannot project are skipped.
        double best = 8.0;
        for (size_t i = 0; i < probes_.size(); ++i) {
            double x = 0.0, y = 0.0;
            if (!camera.project(probes_[i].point, x, y, nullptr))
                continue;
            const double d = std::hypot(x - pos.x(), y - pos.y());
            if (d <= best) {
                best = d;
                near = static_cast<int>(i);
            }
        }
    }
    QAction* here = menu->addAction(QStringLiteral("Probe here"));
    here->setEnabled(isHit);
    connect(here, &QAction::triggered, this, [this, pos] { probeAt(pos); });
    QAction* copyValue = menu->addAction(QStringLiteral("Copy value"));
    copyValue->setEnabled(isHit);
    connect(copyValue, &QAction::triggered, this, [hit] {
        QGuiApplication::clipboard()->setText(QStringLiteral("%1: %2").arg(hit.fieldLabel, hit.valueText()));
    });
    QAction* copyLocation = menu->addAction(QStringLiteral("Copy location"));
    copyLocation->setEnabled(isHit);
    connect(copyLocation, &QAction::triggered, this, [hit] {
        QGuiApplication::clipboard()->setText(QStringLiteral("x %1, r %2, azimuth %3")
                                                  .arg(lengthText(hit.point.x), lengthText(std::hypot(hit.point.y, hit.point.z)),
                                                       angleText(wholeAzimuthDeg(hit.point))));
    });
    if (near >= 0) {
        // The number is captured and not the index, because probes can come or go before the
        // action runs.
        const int number = probes_[static_cast<size_t>(near)].number;
        connect(menu->addAction(QStringLiteral("Remove probe %1").arg(number)), &QAction::triggered, this,
                [this, number] { removeProbe(number); });
    }
    QAction* clearAll = menu->addAction(QStringLiteral("Clear probes"));
    clearAll->setEnabled(!probes_.empty());
    connect(clearAll, &QAction::triggered, this, [this] { clearProbes(); });
    menu->addSeparator();
    // The entry is for hits off the sheets; on a slice or cross section, or with no hit, it stays
    // disabled and shows no angle.
    const bool onSheet = hit.pick.kind == PickItem::SliceQuad || hit.pick.kind == PickItem::CrossSectionQuad;
    const double a = normalisedSliceAzimuthDeg(wholeAzimuthDeg(hit.point));
    QAction* slice = menu->addAction(isHit && !onSheet ? QStringLiteral("Slice through this azimuth (%1)").arg(angleText(a))
                                                       : QStringLiteral("Slice through this azimuth"));
    slice->setEnabled(isHit && !onSheet);
    connect(slice, &QAction::triggered, this, [this, a] {
        if (!view_)
            return;
        ViewOptions o = view_->options();
        o.sliceOn = true;
        o.sliceAzimuthDeg = a;
        // Set without raising refreshing_, so syncFromView() sees the slice move and drops the
        // probes on the old one.
        view_->setOptions(o);
        changed();
    });
    QMenu* fieldMenu = menu->addMenu(QStringLiteral("Field"));
    for (FlowfieldField f : availableFields()) {
        QAction* item = fieldMenu->addAction(probeFieldLabel(f));
        item->setCheckable(true);
        item->setChecked(view_ && view_->options().field == f);
        connect(item, &QAction::triggered, this, [this, f] { applyField(f); });
    }
    if (isHit) {
        menu->addSeparator();
        QAction* value = menu->addAction(QStringLiteral("%1 = %2").arg(hit.fieldLabel, hit.valueText()));
        // Disabled because the entry only displays the value.
        value->setEnabled(false);
        value->setToolTip(hit.detail);
    }
    return menu;
}

void FlowViewBar::openMenu(const QPoint& pos, const QPoint& globalPos)
{
    QMenu* menu = buildContextMenu(pos);
    // popup() returns at once and the menu stays open after this method ends, so it must delete
    // itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

}  // namespace thlm::aero3d
