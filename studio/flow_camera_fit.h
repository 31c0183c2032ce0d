#pragma once

// The camera that frames a 3-D flow in the studio: the three-quarter look (azimuth 35 degrees,
// elevation 18 degrees) at the nearest distance, and the target along the axis, that keep the body
// and the slice sheet inside the picture with a margin. Lengths are in body lengths.

namespace thlm::studio {

struct FlowCameraFit {
    double azimuthDeg = 35.0;
    double elevationDeg = 18.0;
    double distance = 6.0;
    double targetX = 0.5;
    bool fits = false;  // false: nothing up to 6 body lengths fits, and the start values stay
};

// aspect is width over height (2 when the view has no size); sheetAhead, sheetBehind and
// sheetRadius are the slice sheet's extents; fovDeg the vertical field of view.
FlowCameraFit fitFlowCamera(double aspect, double sheetAhead, double sheetBehind, double sheetRadius, double fovDeg);

}  // namespace thlm::studio
