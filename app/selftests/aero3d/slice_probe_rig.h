#pragma once

// The offscreen view and flow view bar the slice self-test's probe checks read through, and the
// helpers that find a widget point over a polygon.

#include "aero3d/probe.h"
#include "aero3d/scene.h"
#include "aero3d/viewer/aero3d_view.h"
#include "aero3d/viewer/flow_view_bar.h"

#include <QPoint>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace thlm::sliceselftest {

struct ProbeRig {
    aero3d::View view;
    aero3d::FlowViewBar bar;
    ProbeRig(std::shared_ptr<const aero3d::Scene> scene, QSize size);
    bool readAt(const QPoint& p, aero3d::Probe& probe) const;
};

std::vector<aero3d::Scene::Polygon> scenePolygons(const aero3d::Scene& scene, const aero3d::ViewOptions& options);
// The widget point over a scene point in the view's pick buffer; false off the widget.
bool projectToWidget(const aero3d::View& view, const aero3d::Vec3& point, QPoint& out);
int pickAt(const aero3d::View& view, const QPoint& p);
// The first wanted polygon whose centre the view picks as itself, with its widget point; -1 when none.
int findVisiblePolygon(const aero3d::View& view, const std::vector<aero3d::Scene::Polygon>& polygons,
                       const std::function<bool(const aero3d::Scene::Polygon&)>& want, QPoint& out);

struct SolvedCase;

// What the face and slice-quad probe checks leave for the bar checks: the windward face's view and
// point, the 60° slice view and the probe read on its half 0, and the checksums taken before any probe.
struct ProbeSetup {
    aero3d::ViewOptions windward;
    QPoint windwardPoint;
    aero3d::ViewOptions sixty;
    aero3d::Probe sliceProbeHalf0;
    std::uint64_t flowSum = 0;
    std::uint64_t sceneSum = 0;
};

// K3, K2, K8, K6, K7 and K9, on the rig the face and slice-quad checks used.
void runSliceProbeBarChecks(const SolvedCase& between, const SolvedCase& inPlane, ProbeRig& rig, const ProbeSetup& setup,
                            const std::function<void(const QString&, bool, const QString&)>& report);

}  // namespace thlm::sliceselftest
