#pragma once

#include <QString>

#include <memory>

class QInputDialog;
class QWidget;

namespace thlm {

// A dialog that asks for a name, wide enough to show the proposed name and its label whole (a
// plain input dialog is about 200 px wide and cuts a record's long default name).
std::unique_ptr<QInputDialog> uiNameDialog(QWidget* parent, const QString& title, const QString& label,
                                           const QString& name);
// Shows uiNameDialog and gives the name entered; `ok` is false when the user cancelled.
QString uiAskName(QWidget* parent, const QString& title, const QString& label, const QString& name, bool* ok);

} // namespace thlm
