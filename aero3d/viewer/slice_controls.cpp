/*
 * Runs the row of slice controls around one stored angle, azimuth_; on/off and the side drawn are
 * kept in the checkbox and the chooser themselves. A user's edit goes through changed(), which has
 * refresh() bring the widgets and the readout into step and then tells the owner through
 * onChanged. setScene and setFrom stop at refresh(), so what the owner writes does not come back
 * to it as a change. Once the signals are connected, code that writes the checkbox, spin box,
 * slider or side chooser holds refreshing_ true, so that the widget's signal is not taken for an
 * edit.
 */
#include "aero3d/viewer/slice_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QStylePainter>

#include <cmath>

namespace thlm::aero3d {

namespace {

// An azimuth box that wraps at the ends of [0, 180): the plane at 180° + a is the plane at a.
class AzimuthSpin : public QDoubleSpinBox {
public:
    using QDoubleSpinBox::QDoubleSpinBox;
    ~AzimuthSpin() override = default;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Handled and accepted here, so the base class does not add its own page step on top.
        if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
            stepBy(event->key() == Qt::Key_PageUp ? 15 : -15);
            event->accept();
            return;
        }
        QDoubleSpinBox::keyPressEvent(event);
    }

public:
    // A step is a whole degree whatever the single step is set to, and it wraps instead of
    // stopping at the range's end: one up from 179.5 gives 180.5, which becomes 0.5.
    void stepBy(int steps) override { setValue(normalisedSliceAzimuthDeg(value() + steps)); }

protected:
    // The base class turns a direction off at the end of the range, and stepBy would then not be
    // reached there; both stay on so that the wrap works.
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

// A label that elides its one line at the right instead of widening the row.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    ~ElidedLabel() override = default;
    QSize sizeHint() const override { return QSize(200, QLabel::sizeHint().height()); }
    QSize minimumSizeHint() const override { return QSize(60, QLabel::minimumSizeHint().height()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        // Only the painted line is shortened; text() stays whole, and readout() returns it.
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

// A chooser that ends its shown text with "…" where the row leaves it narrow, instead of cutting
// a word in two; its list still opens with every text whole.
class ElidingComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    ~ElidingComboBox() override = default;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        // The edit field leaves out the arrow, so the text is fitted to the room it has. The
        // shortened text goes into this local option, not into the item.
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width());
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

const QString kAzimuthTip = QStringLiteral(
    "The slice's azimuth, from the pitch plane's upper half (0°) towards +z; 0 to 180° covers every plane (the plane at "
    "180° + a is the plane at a). Arrow keys 1°, page keys 15°.");

// The width the preset and side choosers may shrink to: a word or two and the arrow.
constexpr int kChooserLeastWidth = 90;

}  // namespace

SliceControls::SliceControls(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    check_ = new QCheckBox(QStringLiteral("Slice"), this);
    check_->setChecked(true);
    check_->setToolTip(QStringLiteral("A plane through the body's axis, coloured by the solved cells it passes through. "
                                      "Independent of the surface and of the camera."));
    spin_ = new AzimuthSpin(this);
    spin_->setRange(0.0, 179.9);
    spin_->setDecimals(1);
    spin_->setSingleStep(1.0);
    spin_->setSuffix(QStringLiteral("°"));
    // A typed 120 is reported once, when the entry is finished, instead of moving the slice to 1°
    // and 12° on the way.
    spin_->setKeyboardTracking(false);
    spin_->setToolTip(kAzimuthTip);
    slider_ = new QSlider(Qt::Horizontal, this);
    // The slider counts tenths of a degree: 1799 is 179.9°, a single step of 10 is 1° and a page
    // of 150 is 15°, as with the spin box's keys.
    slider_->setRange(0, 1799);
    slider_->setSingleStep(10);
    slider_->setPageStep(150);
    slider_->setMinimumWidth(60);
    slider_->setMaximumWidth(180);
    slider_->setToolTip(kAzimuthTip);
    presets_ = new ElidingComboBox(this);
    presets_->setToolTip(QStringLiteral("Puts the slice in a set plane: the pitch plane, across it, or the plane of each fin of each set."));
    sides_ = new ElidingComboBox(this);
    // side(), setFrom() and setSide() go by row number, not by item data, so the order of these
    // two rows matters.
    sides_->addItem(QStringLiteral("Side towards increasing azimuth"), 0);
    sides_->addItem(QStringLiteral("Side towards decreasing azimuth"), 1);
    sides_->setToolTip(QStringLiteral(
        "On a plane of nodes (a fin's plane among them) the slice borders two cell layers, the two sides of a fin plate "
        "where there is one; they are never averaged. This picks the side drawn: the one the plane's normal points to, "
        "the direction of increasing azimuth at the slice's half at its azimuth (towards decreasing azimuth on the other half)."));
    // Both choosers show their whole text where the row has room, and give way down to a few
    // words where it has not: at full width the side chooser alone would push the Vehicle Studio's
    // slice row past a 1280 px window. Their lists still open at full width.
    for (QComboBox* chooser : {presets_, sides_})
        chooser->setMinimumWidth(kChooserLeastWidth);
    readout_ = new ElidedLabel(this);
    readout_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(check_);
    row->addWidget(spin_);
    row->addWidget(slider_);
    row->addWidget(presets_);
    row->addWidget(sides_);
    row->addWidget(readout_, 1);

    // Connected only now because setChecked and addItem emit signals too, and changed() leads to
    // refresh(), which needs all the widgets to exist.
    connect(check_, &QCheckBox::toggled, this, [this] {
        if (!refreshing_)
            changed();
    });
    connect(spin_, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (refreshing_)
            return;
        azimuth_ = normalisedSliceAzimuthDeg(v);
        changed();
    });
    connect(slider_, &QSlider::valueChanged, this, [this](int v) {
        if (refreshing_)
            return;
        azimuth_ = normalisedSliceAzimuthDeg(v / 10.0);
        changed();
    });
    connect(sides_, &QComboBox::currentIndexChanged, this, [this] {
        if (!refreshing_)
            changed();
    });
    // activated comes only from a user's choice, so refresh() can refill the list without applying
    // a preset.
    connect(presets_, &QComboBox::activated, this, [this](int row) { presetChosen(row); });
    refresh();
}

void SliceControls::notify()
{
    if (onChanged)
        onChanged();
}

// Refreshes first, so a listener that reads the readout or sideEnabled() from onChanged sees the
// new state.
void SliceControls::changed()
{
    refresh();
    notify();
}

void SliceControls::setScene(std::shared_ptr<const Scene> scene)
{
    // Taken before scene_ is replaced. A new scene on the same mesh keeps the fin presets; a scene
    // without a usable mesh empties them.
    const std::shared_ptr<const Mesh> oldMesh = scene_ ? scene_->mesh : nullptr;
    scene_ = std::move(scene);
    const bool usable = scene_ && scene_->ok && scene_->mesh;
    if (!(usable && scene_->mesh == oldMesh))
        finPresets_ = usable ? Scene::finPresets(*scene_->mesh) : std::vector<FinPreset>{};
    refresh();
}

void SliceControls::setFrom(const ViewOptions& options)
{
    // Without the guard, a checkbox or side that changes here would notify the owner with the
    // settings half copied. It is released before refresh(), which sets and clears the same flag.
    refreshing_ = true;
    check_->setChecked(options.sliceOn);
    azimuth_ = normalisedSliceAzimuthDeg(options.sliceAzimuthDeg);
    sides_->setCurrentIndex(options.side == ViewOptions::Increasing ? 0 : 1);
    refreshing_ = false;
    refresh();
}

void SliceControls::applyTo(ViewOptions& options) const
{
    options.sliceOn = sliceOn();
    options.sliceAzimuthDeg = azimuth_;
    options.side = side();
}

bool SliceControls::sliceOn() const { return check_->isChecked(); }

ViewOptions::Side SliceControls::side() const
{
    return sides_->currentIndex() == 1 ? ViewOptions::Decreasing : ViewOptions::Increasing;
}

void SliceControls::setSliceOn(bool on)
{
    if (on == check_->isChecked())
        return;
    // With the toggle's own signal held back, the owner is told once, by the call below, and not
    // twice.
    refreshing_ = true;
    check_->setChecked(on);
    refreshing_ = false;
    changed();
}

// Notifies even when the angle stays the same, unlike setSliceOn.
void SliceControls::setAzimuthDeg(double deg)
{
    azimuth_ = normalisedSliceAzimuthDeg(deg);
    changed();
}

void SliceControls::setSide(ViewOptions::Side side)
{
    refreshing_ = true;
    sides_->setCurrentIndex(side == ViewOptions::Increasing ? 0 : 1);
    refreshing_ = false;
    changed();
}

// Presets 0 and 1 are the fixed planes and fin presets follow from 2, so preset 3 is
// finPresets_[1]; an index out of range gives an empty name.
QString SliceControls::presetName(int i) const
{
    if (i == 0)
        return QStringLiteral("Pitch plane (0°)");
    if (i == 1)
        return QStringLiteral("Across (90°)");
    if (i >= 2 && i < presetCount())
        return finPresets_[static_cast<size_t>(i - 2)].name();
    return {};
}

QString SliceControls::presetToolTip(int i) const
{
    if (i == 0)
        return QStringLiteral("The pitch plane, the plane of the angle of attack: its upper half from the solved cells at 0°, "
                              "its lower half from those at 180°.");
    if (i == 1)
        return QStringLiteral("The plane across the pitch plane: its half at 90° from the solved cells at 90°, its half at "
                              "270° the mirror image of the same solved cells.");
    if (i >= 2 && i < presetCount())
        return finPresets_[static_cast<size_t>(i - 2)].toolTip();
    return {};
}

// Also switches the slice on, so a preset chosen while it is off shows at once, with a single
// notification for both changes.
void SliceControls::applyPreset(int i)
{
    if (i < 0 || i >= presetCount())
        return;
    azimuth_ = i == 0 ? 0.0 : i == 1 ? 90.0 : finPresets_[static_cast<size_t>(i - 2)].sliceAzimuthDeg;
    refreshing_ = true;
    check_->setChecked(true);
    refreshing_ = false;
    changed();
}

void SliceControls::presetChosen(int row)
{
    // Read before the chooser goes back to its title row, which carries -1 and applies nothing.
    // Going back keeps the chooser from naming a plane the slice has since left.
    const int preset = presets_->itemData(row).toInt();
    {
        const QSignalBlocker block(presets_);
        presets_->setCurrentIndex(0);
    }
    if (preset < 0)
        return;
    applyPreset(preset);
}

bool SliceControls::sideEnabled() const { return sides_->isEnabled(); }
QString SliceControls::readout() const { return readout_->text(); }
QString SliceControls::readoutToolTip() const { return readout_->toolTip(); }

void SliceControls::refresh()
{
    // The spin box and slider round to a tenth, and the guard keeps that rounding out of azimuth_:
    // at 33.333 they show 33.3 and 333 while the stored angle stays exact.
    refreshing_ = true;
    spin_->setValue(azimuth_);
    // An azimuth of 179.96 rounds to 1800, one past the slider's end, and the remainder takes it
    // to 0, the same plane as 180°.
    slider_->setValue(static_cast<int>(std::lround(azimuth_ * 10.0)) % 1800);
    const int rows = 3 + static_cast<int>(finPresets_.size());
    // Row 0 is the title, so preset p sits in row p + 1: four fin presets make six presets and
    // seven rows. With the count unchanged, the rows are renamed in place.
    if (presets_->count() != rows) {
        presets_->clear();
        presets_->addItem(QStringLiteral("Slice preset"), -1);
        for (int p = 0; p < presetCount(); ++p) {
            presets_->addItem(presetName(p), p);
            presets_->setItemData(p + 1, presetToolTip(p), Qt::ToolTipRole);
        }
    } else {
        for (int r = 1; r < rows; ++r) {
            presets_->setItemText(r, presetName(r - 1));
            presets_->setItemData(r, presetToolTip(r - 1), Qt::ToolTipRole);
        }
    }
    refreshing_ = false;

    // Sampled from the widgets as they now stand, so this has to follow the writes above.
    ViewOptions options;
    applyTo(options);
    const SliceSampling sampling =
        scene_ && scene_->ok && scene_->mesh ? Scene::sliceSampling(*scene_->mesh, options) : SliceSampling{};
    const bool on = sliceOn();
    // The side matters only on a plane of nodes, so one such part of the sampling is enough to
    // enable it. The preset chooser stays enabled with the slice off, since applyPreset turns it
    // on.
    sides_->setEnabled(on && sampling.ok && (sampling.first.nodePlane != -1 || sampling.second.nodePlane != -1));
    spin_->setEnabled(on);
    slider_->setEnabled(on);
    readout_->setText(sampling.ok ? sampling.shortText() : QString());
    readout_->setToolTip(sampling.ok ? sampling.describe() : QString());
}

}  // namespace thlm::aero3d
