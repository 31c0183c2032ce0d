#pragma once

// A widget whose rows hold wrapped texts needs more height at a given width than its layout's own
// least height says; a page short of room then squeezes its rows over each other. This keeps the
// widget's least height at what its layout needs for the width it has.

class QWidget;

namespace thlm {

// Keeps `widget`'s least height at its layout's least height for its present width, from now on
// (on every resize and layout change). Nothing for a widget without a layout.
void keepLeastHeightForWidth(QWidget* widget);

}  // namespace thlm
