#pragma once

#include <QList>
#include <QString>

class QComboBox;
class QLineEdit;

namespace thlm {

// Records an edit whose text is not a number: appends the edit to `unreadableEdits` and the
// message "• <label>: cannot parse "<text>" as a number" to `messages` ("(empty)" for no text).
void noteUnreadableNumber(QLineEdit* edit, const char* fieldLabel, QList<QLineEdit*>& unreadableEdits,
                          QList<QString>& messages);
// The edit's trimmed text as a finite number, or `fallback` when it is not one ("nan" and "inf"
// included). Converts no unit.
double lineEditValue(QLineEdit* edit, double fallback);
// The current item's data as an int, or `fallback` with no combo, no current item or data that is
// not a number.
int comboData(const QComboBox* combo, int fallback);

} // namespace thlm
