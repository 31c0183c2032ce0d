#pragma once

#include <QList>
#include <QPair>

class QFormLayout;
class QWidget;

namespace thlm {

// Shows or hides rows of a form, each named by any widget of the row (the others keep their state).
// Pages change their rows through this rather than QFormLayout::setRowVisible: a form whose rows
// change while its page is off screen must still give every shown row its height when it comes back.
void uiSetFormRowsVisible(QFormLayout* form, const QList<QPair<QWidget*, bool>>& rows);
void uiSetFormRowVisible(QFormLayout* form, QWidget* widget, bool visible);

} // namespace thlm
