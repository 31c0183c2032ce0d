#include "ui/progress_display.h"

#include <QProgressDialog>
#include <QVariant>
#include <QWidget>

namespace thlm {

namespace {

constexpr char kProgressDisplay[] = "thlmProgressDisplay";

} // namespace

void markAsProgressDisplay(QWidget& dialog)
{
    dialog.setProperty(kProgressDisplay, true);
}

bool isProgressDisplay(const QWidget& dialog)
{
    return qobject_cast<const QProgressDialog*>(&dialog) || dialog.property(kProgressDisplay).toBool();
}

} // namespace thlm
