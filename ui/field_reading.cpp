/*
 * Reads numbers out of form fields and falls back to a caller's value, or records a message, when
 * there is none to read.
 */
#include "ui/field_reading.h"

#include <QComboBox>
#include <QLineEdit>

#include <cmath>

namespace thlm {

void noteUnreadableNumber(QLineEdit* edit, const char* fieldLabel, QList<QLineEdit*>& unreadableEdits,
                          QList<QString>& messages)
{
    QString shown = edit ? edit->text().trimmed() : QString();
    if (shown.isEmpty())
        shown = QStringLiteral("(empty)");
    // Without an edit the message is still added, so the two lists can differ in length.
    if (edit)
        unreadableEdits.append(edit);
    const QString label = fieldLabel ? QString::fromUtf8(fieldLabel) : QString();
    messages.append(QStringLiteral("\u2022 %1: cannot parse \"%2\" as a number").arg(label, shown));
}

double lineEditValue(QLineEdit* edit, double fallback)
{
    if (!edit)
        return fallback;
    bool ok = false;
    const double value = edit->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

int comboData(const QComboBox* combo, int fallback)
{
    if (!combo || combo->currentIndex() < 0)
        return fallback;
    bool ok = false;
    const int value = combo->currentData().toInt(&ok);
    return ok ? value : fallback;
}

} // namespace thlm
