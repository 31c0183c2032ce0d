#include "ui/focused_wheel.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

namespace thlm {

namespace {

bool isValueControl(const QWidget* widget)
{
    return qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           (qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QScrollBar*>(widget));
}

class NoWheelEdits : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !isValueControl(widget))
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::Polish) {
            // Qt hands a WheelFocus control the focus before any filter sees the wheel, which
            // would make every wheel over it look deliberate: clicks and the tab key still focus it.
            if (widget->focusPolicy() == Qt::WheelFocus)
                widget->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (event->type() != QEvent::Wheel || widget->hasFocus())
            return QObject::eventFilter(watched, event);
        for (QWidget* p = widget->parentWidget(); p; p = p->parentWidget()) {
            if (auto* area = qobject_cast<QAbstractScrollArea*>(p)) {
                QCoreApplication::sendEvent(area->viewport(), event);
                return true;
            }
        }
        return true;
    }
};

} // namespace

void installFocusedWheelRule(QObject* owner)
{
    qApp->installEventFilter(new NoWheelEdits(owner));
}

} // namespace thlm
