#pragma once

class QObject;

namespace thlm {

// Installs, once for the whole application, the rule that a spin box, combo box or slider (not a
// scroll bar) takes the mouse wheel only while it has the keyboard focus. A wheel over any other
// such control scrolls the enclosing scroll area instead, or does nothing outside one; and the
// wheel itself never hands the control the focus, as Qt's default focus policy would, so scrolling
// a page never changes a setting on its way past. The filter is owned by `owner`.
void installFocusedWheelRule(QObject* owner);

} // namespace thlm
