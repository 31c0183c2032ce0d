#include "ui/name_dialog.h"

#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>

#include <algorithm>

namespace thlm {

std::unique_ptr<QInputDialog> uiNameDialog(QWidget* parent, const QString& title, const QString& label,
                                           const QString& name)
{
    auto dialog = std::make_unique<QInputDialog>(parent);
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setWindowTitle(title);
    dialog->setLabelText(label);
    dialog->setTextValue(name);
    const QFontMetrics metrics(dialog->font());
    // Room for the name with some to spare for typing, never wider than a 1280 px screen allows.
    const int text = std::max(metrics.horizontalAdvance(name), metrics.horizontalAdvance(label));
    const int width = std::clamp(text + metrics.averageCharWidth() * 12, 420, 1000);
    if (auto* edit = dialog->findChild<QLineEdit*>())
        edit->setMinimumWidth(width - 40);
    dialog->setMinimumWidth(width);
    return dialog;
}

QString uiAskName(QWidget* parent, const QString& title, const QString& label, const QString& name, bool* ok)
{
    const std::unique_ptr<QInputDialog> dialog = uiNameDialog(parent, title, label, name);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    return accepted ? dialog->textValue() : QString();
}

} // namespace thlm
