#pragma once

// Picture sizes of the flowfield PNG exports: the current view at about three times the viewer,
// within 6000 pixels a side and at least 800 high; the full domain and trace frames fixed.

#include <QSize>
#include <QString>

namespace thlm {

// 1200 wide below a 400-pixel viewer, else 3 × the width capped at 6000; the height follows the
// viewer's aspect ratio (rounded half away from zero), capped at 6000, then raised to 800.
QSize flowfieldCurrentViewPngSize(int viewerWidth, int viewerHeight);

// The full-screen viewer's picture: 1000 wide below a 500-pixel view, else twice the width within
// 5000; the height follows the aspect ratio (rounded), capped at 5000, then raised to 700.
QSize flowfieldFullscreenPngSize(int viewWidth, int viewHeight);

inline constexpr int kFlowfieldFullDomainPngWidth = 3200;
inline constexpr int kFlowfieldFullDomainPngHeight = 1800;
inline constexpr int kFlowfieldTraceFrameCount = 60;
inline constexpr int kFlowfieldTraceFrameWidth = 1280;
inline constexpr int kFlowfieldTraceFrameHeight = 720;

// "frame_0000.png" … "frame_0059.png".
QString flowfieldTraceFrameFileName(int index);

}  // namespace thlm
