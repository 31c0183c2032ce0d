/*
 * Exercises a FlowViewBar wired to a real View by calling the view's callbacks and the bar's
 * methods directly, with no mouse events. Clicks, option changes and scenes go in through the view
 * or the bar, and the probe list, markers, labels and menu entries are then read back. Wall, slice
 * and support positions come from scanning the pick buffer, so they follow the current camera and
 * options. The bar hooks itself into the view's callbacks, which ties the two together until the
 * bar is destroyed.
 */
#include "aero3d/viewer/flow_view_bar.h"

#include "project/units.h"
#include "scene_fixtures.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include <functional>

using namespace thlm;
using namespace thlm::aero3d;
using namespace thlm::aero3d::testing;

namespace {

std::shared_ptr<const Scene> stingScene(double mach = 2.0)
{
    const auto mesh = leastMesh(true);
    return std::make_shared<const Scene>(mesh, syntheticFlow(*mesh, mach, [](int, const Mesh::Cell& c, CellState& w) {
        // The value varies with both x and k so that neighbouring cells differ: x = 0.5 and k = 2
        // give 101325 * 1.12 = 113484.
        w[4] = 101325.0 * (1.0 + 0.2 * c.centre.x + 0.01 * c.k);
    }));
}

// The first widget point, scanning the view, whose pick is of the kind wanted.
bool findPoint(const View& view, const std::function<bool(const PickItem&)>& want, QPoint& out)
{
    const PickBuffer& pick = view.pickBuffer();
    // Rows are the outer loop, so the topmost match wins, then the leftmost. A 400-pixel side is
    // sampled at 5, 9, ... 397, which is 99 positions.
    for (int y = 5; y < view.height(); y += 4)
        for (int x = 5; x < view.width(); x += 4) {
            const QPointF at = view.renderPixel(QPoint(x, y));
            const int id = pick.at(at.x(), at.y());
            // A negative id means nothing was drawn there, so it must be ruled out before it
            // indexes the items. Without a match, out keeps its old value.
            if (id >= 0 && want(pick.items[static_cast<size_t>(id)])) {
                out = QPoint(x, y);
                return true;
            }
        }
    return false;
}

// Members are destroyed in reverse order, so the bar goes before the view it points to; keep view
// declared first. The callback captures this, so a Rig must stay where it was built.
struct Rig {
    View view;
    std::unique_ptr<FlowViewBar> bar;
    int changes = 0;
    Rig()
    {
        view.resize(400, 400);
        view.setScene(stingScene());
        bar = std::make_unique<FlowViewBar>(&view);
        bar->onChanged = [this] { ++changes; };
    }
};

}  // namespace

TEST(Aero3dFlowViewBar, PinUnpinAndClearNumbers)
{
    Rig rig;
    QPoint wall;
    ASSERT_TRUE(findPoint(rig.view, [](const PickItem& i) { return i.kind == PickItem::WallFace; }, wall));
    // With "Probe on click" off a click pins nothing.
    rig.view.onClick(wall);
    EXPECT_TRUE(rig.bar->probes().empty());
    rig.bar->clickBox()->setChecked(true);
    rig.view.onClick(wall);
    ASSERT_EQ(rig.bar->probes().size(), 1u);
    // A second click on the probe's own marker pins nothing; clicks elsewhere pin the next numbers.
    rig.view.onClick(wall);
    EXPECT_EQ(rig.bar->probes().size(), 1u);
    // Five places are offered for two more pins, so a click that pins nothing does not fail the
    // test by itself.
    for (const QPoint& p : {QPoint(60, 200), QPoint(330, 200), QPoint(200, 60), QPoint(200, 330), QPoint(120, 150)})
        if (rig.bar->probes().size() < 3)
            rig.view.onClick(p);
    ASSERT_EQ(rig.bar->probes().size(), 3u);
    EXPECT_EQ(rig.changes, 3);
    // The argument is a probe's number, not its index: 1, 2, 3 becomes 1, 3. The gap is not
    // refilled, so the next number stays 4.
    rig.bar->removeProbe(2);
    ASSERT_EQ(rig.bar->probes().size(), 2u);
    EXPECT_EQ(rig.bar->probes()[1].number, 3);
    EXPECT_EQ(rig.bar->nextNumber(), 4);
    // The bar is never shown here, so isVisible() would be false regardless; isVisibleTo asks
    // whether the list would appear if the bar did.
    EXPECT_TRUE(rig.bar->probeList()->isVisibleTo(rig.bar.get()));
    EXPECT_TRUE(rig.bar->probeList()->item(0)->text().startsWith(QStringLiteral("1   Cp ")));
    EXPECT_EQ(rig.view.markers().size(), 2u);
    rig.bar->clearButton()->click();
    EXPECT_TRUE(rig.bar->probes().empty());
    EXPECT_FALSE(rig.bar->probeList()->isVisibleTo(rig.bar.get()));
    EXPECT_FALSE(rig.bar->unpinButton()->isEnabled());
    // Clearing restarts the numbering, unlike removing a single probe.
    EXPECT_EQ(rig.bar->nextNumber(), 1);
}

TEST(Aero3dFlowViewBar, ProbesFollowTheView)
{
    Rig rig;
    QPoint wall, slice, support;
    ASSERT_TRUE(findPoint(rig.view, [](const PickItem& i) { return i.kind == PickItem::WallFace; }, wall));
    ASSERT_TRUE(findPoint(rig.view, [](const PickItem& i) { return i.kind == PickItem::SliceQuad; }, slice));
    ViewOptions o = rig.view.options();
    o.yawDeg = 150.0;  // the sting, seen from behind
    o.target = 1.1;
    o.distance = 0.8;
    o.sliceOn = false;
    rig.view.setOptions(o);
    ASSERT_TRUE(findPoint(rig.view, [](const PickItem& i) { return i.kind == PickItem::SupportFace; }, support));
    // probeAt pins directly, without the click box being ticked.
    ASSERT_TRUE(rig.bar->probeAt(support));
    EXPECT_FALSE(rig.bar->probes().back().hasValue);
    // The wall and slice points were found under the default options, so those must be back before
    // the same pixels are probed.
    rig.view.setOptions(ViewOptions{});
    ASSERT_TRUE(rig.bar->probeAt(wall));
    ASSERT_TRUE(rig.bar->probeAt(slice));
    // A field change reads each probe again from its own polygon.
    rig.bar->applyField(FlowfieldField::StaticPressure);
    ASSERT_EQ(rig.bar->probes().size(), 3u);
    // The support was pinned first, so the wall probe is at index 1 with number 2. The reference
    // is read only before the probe list changes again.
    const Probe& w = rig.bar->probes()[1];
    EXPECT_EQ(w.number, 2);
    EXPECT_EQ(w.siValue, rig.view.scene()->wallSampleValue(w.pick.wallSample, FlowfieldField::StaticPressure));
    EXPECT_EQ(rig.bar->fieldChooser()->currentText(), QStringLiteral("Static pressure (Pa)"));
    // The camera turning keeps them; the slice moving drops only the slice probe.
    ViewOptions turned = rig.view.options();
    turned.yawDeg += 20.0;
    rig.view.setOptions(turned);
    EXPECT_EQ(rig.bar->probes().size(), 3u);
    turned.sliceAzimuthDeg = 45.0;
    rig.view.setOptions(turned);
    ASSERT_EQ(rig.bar->probes().size(), 2u);
    EXPECT_NE(rig.bar->probes()[1].pick.kind, PickItem::SliceQuad);
    // Hiding the support drops its probe and shows the note; showing it again brings nothing back.
    rig.bar->setSupportShown(false);
    ASSERT_EQ(rig.bar->probes().size(), 1u);
    // Setting unchanged options still notifies, so this runs the bar's handler once more before
    // the note is checked.
    rig.view.setOptions(rig.view.options());
    EXPECT_TRUE(rig.bar->supportNote()->isVisibleTo(rig.bar.get()));
    rig.bar->setSupportShown(true);
    EXPECT_EQ(rig.bar->probes().size(), 1u);
    // A new scene drops them all and keeps a field it offers.
    const auto next = stingScene(1.5);
    // The view and the bar are each handed the scene, the view first.
    rig.view.setScene(next);
    rig.bar->setScene(next);
    EXPECT_TRUE(rig.bar->probes().empty());
    EXPECT_EQ(rig.bar->field(), FlowfieldField::StaticPressure);
    EXPECT_EQ(rig.bar->nextNumber(), 1);
}

TEST(Aero3dFlowViewBar, UnitsFieldsAndTheMenu)
{
    // The unit setting outlives this test, so it is put back below. Only EXPECT checks stand in
    // between, because a failing ASSERT would return before the restore.
    const EngineeringUnitSystem saved = engineeringUnitSystemStorage();
    engineeringUnitSystemStorage() = EngineeringUnitSystem::UsCustomary;
    Rig rig;
    EXPECT_EQ(rig.bar->fieldChooser()->count(), 7);
    rig.bar->setField(FlowfieldField::StaticPressure);
    EXPECT_EQ(rig.bar->unitLabel()->text(), QStringLiteral("psi"));
    EXPECT_EQ(rig.bar->unitLabel()->toolTip(), QStringLiteral("psi (colour scale in Pa)"));
    rig.bar->setField(FlowfieldField::Mach);
    EXPECT_EQ(rig.bar->unitLabel()->text(), QStringLiteral("dimensionless"));
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    rig.bar->setField(FlowfieldField::StaticTemperature);
    EXPECT_EQ(rig.bar->unitLabel()->toolTip(), QStringLiteral("K"));
    engineeringUnitSystemStorage() = saved;

    QPoint wall;
    ASSERT_TRUE(findPoint(rig.view, [](const PickItem& i) { return i.kind == PickItem::WallFace; }, wall));
    // The caller owns the returned menu.
    std::unique_ptr<QMenu> menu(rig.bar->buildContextMenu(wall));
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text();
    EXPECT_EQ(texts.value(0), QStringLiteral("Probe here"));
    EXPECT_TRUE(menu->actions().value(0)->isEnabled());
    // Only the start of the text is matched, since the angle after it depends on the point.
    EXPECT_TRUE(texts.filter(QStringLiteral("Slice through this azimuth (")).size() == 1);
    // With nothing to pick in the corner, the probe entry remains but is disabled.
    std::unique_ptr<QMenu> empty(rig.bar->buildContextMenu(QPoint(1, 1)));
    EXPECT_FALSE(empty->actions().value(0)->isEnabled());
    // The bar gives the view back its callbacks when it goes.
    int owner = 0;
    // The bar must go first, so that the handler installed next is the only one counted.
    rig.bar.reset();
    rig.view.onOptionsChanged = [&] { ++owner; };
    rig.view.setOptions(rig.view.options());
    EXPECT_EQ(owner, 1);
    EXPECT_FALSE(static_cast<bool>(rig.view.onClick));
}
