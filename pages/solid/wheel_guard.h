#pragma once

class QWidget;

namespace thlm {

// Sends one notch of the mouse wheel to the first visible drop-down list with more than one item,
// the first spin box and the first slider below `root`, and logs a "ui-capture: " warning for each
// whose value the wheel changed. Gives the number of controls tried; `unchanged` is cleared when
// any changed.
int sendWheelToValueControls(QWidget* root, bool& unchanged);

} // namespace thlm
