#include "aero3d/viewer/slice_controls.h"

#include "scene_fixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QSlider>

#include <cmath>

using namespace thlm;
using namespace thlm::aero3d;
using namespace thlm::aero3d::testing;

namespace {

std::shared_ptr<const Scene> finnedScene(int fins, bool between)
{
    const auto mesh = finnedMesh(fins, between);
    return std::make_shared<const Scene>(mesh, syntheticFlow(*mesh));
}

void key(QWidget* w, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

}  // namespace

TEST(Aero3dSliceControls, AzimuthNormalisedAndShownInStep)
{
    SliceControls c;
    int notified = 0;
    c.onChanged = [&] { ++notified; };
    const double cases[][2] = {{180.0, 0.0}, {-30.0, 150.0}, {540.5, 0.5}, {NAN, 0.0}, {INFINITY, 0.0}, {179.95, 179.95}};
    for (const auto& k : cases) {
        c.setAzimuthDeg(k[0]);
        EXPECT_NEAR(c.azimuthDeg(), k[1], 1e-12) << k[0];
    }
    EXPECT_EQ(notified, 6);
    EXPECT_NEAR(c.azimuthSpin()->value(), 179.9, 1e-12);  // its maximum
    EXPECT_EQ(c.azimuthSlider()->value(), 0);              // 1799.5 rounds to 1800, modulo 1800
    c.azimuthSlider()->setValue(455);
    EXPECT_NEAR(c.azimuthDeg(), 45.5, 1e-12);
    EXPECT_NEAR(c.azimuthSpin()->value(), 45.5, 1e-12);
    EXPECT_EQ(notified, 7);
    // The spin box wraps: Page Up at 170° gives 5°, the down arrow at 0° gives 179°.
    c.setAzimuthDeg(170.0);
    key(c.azimuthSpin(), Qt::Key_PageUp);
    EXPECT_NEAR(c.azimuthDeg(), 5.0, 1e-12);
    c.setAzimuthDeg(0.0);
    key(c.azimuthSpin(), Qt::Key_Down);
    EXPECT_NEAR(c.azimuthDeg(), 179.0, 1e-12);
    c.setAzimuthDeg(179.5);
    key(c.azimuthSpin(), Qt::Key_Up);
    EXPECT_NEAR(c.azimuthDeg(), 0.5, 1e-12);
}

TEST(Aero3dSliceControls, PresetsSidesAndEnabledStates)
{
    SliceControls c;
    int notified = 0;
    c.onChanged = [&] { ++notified; };
    EXPECT_EQ(c.presetCount(), 2);
    EXPECT_TRUE(c.readout().isEmpty());
    EXPECT_FALSE(c.sideEnabled());
    const auto three = finnedScene(3, false);  // one fin in the pitch plane: fins at 0°, 120°, 240°
    c.setScene(three);
    EXPECT_EQ(notified, 0);
    ASSERT_EQ(c.presetCount(), 5);
    EXPECT_EQ(c.presetChooser()->count(), 6);
    EXPECT_EQ(c.presetName(0), QStringLiteral("Pitch plane (0°)"));
    EXPECT_EQ(c.presetName(3), QStringLiteral("Fin set 1, fin 2 (120.0°)"));
    EXPECT_TRUE(c.presetName(5).isEmpty());
    EXPECT_TRUE(c.presetToolTip(-1).isEmpty());
    EXPECT_FALSE(c.readout().isEmpty());
    EXPECT_TRUE(c.readoutToolTip().startsWith(QStringLiteral("Slice at 0.0°.")));

    // The user picks the second fin's preset with the slice off: it comes on, the side stays.
    c.setSide(ViewOptions::Decreasing);
    c.setSliceOn(false);
    EXPECT_FALSE(c.azimuthSpin()->isEnabled());
    EXPECT_FALSE(c.sideEnabled());
    EXPECT_TRUE(c.presetChooser()->isEnabled());
    notified = 0;
    c.presetChooser()->activated(5);  // row 5 holds preset 4, the third fin
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(c.sliceOn());
    EXPECT_NEAR(c.azimuthDeg(), 60.0, 1e-9);  // the fin at 240° lies in the plane at 60°
    EXPECT_EQ(c.side(), ViewOptions::Decreasing);
    EXPECT_EQ(c.presetChooser()->currentIndex(), 0);
    EXPECT_EQ(c.presetChooser()->currentText(), QStringLiteral("Slice preset"));
    c.applyPreset(2);
    EXPECT_TRUE(c.sideEnabled());  // the fin's own plane is a plane of nodes
    notified = 0;
    c.applyPreset(c.presetCount());
    c.applyPreset(-1);
    c.setSliceOn(true);  // unchanged: no notification
    EXPECT_EQ(notified, 0);

    // A new scene on the same mesh keeps the presets; no scene empties them.
    c.setScene(std::make_shared<const Scene>(three->mesh, syntheticFlow(*three->mesh, 1.5)));
    EXPECT_EQ(c.presetCount(), 5);
    c.setScene(nullptr);
    EXPECT_EQ(c.presetCount(), 2);
    EXPECT_EQ(c.presetChooser()->count(), 3);
    EXPECT_TRUE(c.readout().isEmpty());
}

TEST(Aero3dSliceControls, CopiesToAndFromTheViewOptions)
{
    SliceControls c;
    int notified = 0;
    c.onChanged = [&] { ++notified; };
    ViewOptions in;
    in.sliceOn = false;
    in.sliceAzimuthDeg = 200.0;
    in.side = ViewOptions::Decreasing;
    in.fovDeg = 44.0;
    c.setFrom(in);
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(c.sideChooser()->currentText(), QStringLiteral("Side towards decreasing azimuth"));
    ViewOptions out;
    c.applyTo(out);
    EXPECT_FALSE(out.sliceOn);
    EXPECT_NEAR(out.sliceAzimuthDeg, 20.0, 1e-12);
    EXPECT_EQ(out.side, ViewOptions::Decreasing);
    EXPECT_EQ(out.fovDeg, ViewOptions{}.fovDeg);  // nothing else is written
    c.sliceBox()->setChecked(true);  // a user's click
    EXPECT_EQ(notified, 1);
}
