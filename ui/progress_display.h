#pragma once

// A dialog the program shows while it works and closes itself when the work ends (a progress
// dialog of its own make) asks nothing: marked so, it is never taken for a box that waits for an
// answer. Qt's own progress dialogs are known as such without a mark.

class QWidget;

namespace thlm {

void markAsProgressDisplay(QWidget& dialog);
// A progress dialog of Qt's, or a dialog marked as one.
bool isProgressDisplay(const QWidget& dialog);

} // namespace thlm
