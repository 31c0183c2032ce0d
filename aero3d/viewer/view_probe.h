#pragma once

// The probe under a point of a 3-D flow view: the polygon its pick buffer saw there, the 3-D point
// at the centre of that pick cell's sample pixel, and the probe made from them.

#include "aero3d/probe.h"
#include "aero3d/viewer/aero3d_view.h"

#include <QPoint>

namespace thlm::aero3d {

// False for the background, a masked key or marker, or a view without an ok scene.
bool readProbeAt(const View& view, const QPoint& pos, Probe& probe);

}  // namespace thlm::aero3d
