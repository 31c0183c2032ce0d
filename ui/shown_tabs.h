#pragma once

class QString;
class QTabWidget;

namespace thlm {

// True when the tab at `index` is one the user can reach: shown in the bar and enabled.
bool tabIsShown(const QTabWidget* tabs, int index);

// Shows or hides the tab at `index`. A hidden tab is also disabled in the bar: Qt's own stepping
// (Ctrl+Tab and Ctrl+Shift+Tab round the end, the arrow keys and the wheel on the bar up to its
// ends) passes over a disabled tab but stops on a hidden one, which put a hidden page in front
// with no tab highlighted. The page itself keeps its own enabled state.
void setTabShown(QTabWidget* tabs, int index, bool shown);

// Keeps the current tab of `tabs` a shown one when code moves it: a move onto a tab that is not
// shown returns to the tab that was current or, when that one is gone from the bar, goes on to
// the next shown tab.
void keepCurrentTabShown(QTabWidget* tabs);

// Makes current every shown tab whose text is `title` (the last one wins). A hidden tab of that
// title stays behind, as a title that matches no tab does.
void selectShownTab(QTabWidget* tabs, const QString& title);

} // namespace thlm
