#pragma once

class QTabWidget;

namespace thlm {

// True when the tab at `index` is one the user can reach: shown in the bar and enabled.
bool tabIsShown(const QTabWidget* tabs, int index);

// Keeps the current tab of `tabs` a shown one. Qt's own stepping (Ctrl+Tab and Ctrl+Shift+Tab,
// the arrow keys and the wheel on the bar) stops on hidden tabs too, which puts a hidden page in
// front with no tab highlighted. A step onto a hidden tab goes on in its direction to the next
// shown tab, round the end as Ctrl+Tab goes; any other move onto one returns to the tab that was
// current, or, when that one is gone from the bar, goes on to the next shown tab.
void keepCurrentTabShown(QTabWidget* tabs);

} // namespace thlm
