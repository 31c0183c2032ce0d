/*
 * Checks that value controls ignore the mouse wheel by sending them a synthetic wheel event and
 * comparing their value before and after. sendWheelToValueControls picks at most one control of
 * each of three kinds below the root, and wheelLeaves does the sending and comparing.
 */
#include "pages/solid/wheel_guard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPointingDevice>
#include <QSlider>
#include <QWheelEvent>

#include <functional>

namespace thlm {

namespace {

// One notch down at the control's centre; true when the control's value did not change.
template <typename Value>
bool wheelLeaves(QWidget* control, const std::function<Value()>& value)
{
    // The value is read through a callback because the three kinds of control expose it
    // differently.
    const Value before = value();
    const QPointF local(control->width() / 2.0, control->height() / 2.0);
    // An angle delta of -120 is one standard notch towards the user. No button or modifier is set,
    // as in a plain scroll.
    QWheelEvent wheel(local, control->mapToGlobal(local), QPoint(0, 0), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized, QPointingDevice::primaryPointingDevice());
    // sendEvent delivers synchronously, so the value can be compared straight afterwards.
    QCoreApplication::sendEvent(control, &wheel);
    return value() == before;
}

} // namespace

int sendWheelToValueControls(QWidget* root, bool& unchanged)
{
    // The flag is only ever cleared here, so the caller must set it to true beforehand.
    int tried = 0;
    for (QComboBox* combo : root->findChildren<QComboBox*>())
        if (combo->isVisible() && combo->count() > 1) {
            ++tried;
            if (!wheelLeaves<int>(combo, [combo]() { return combo->currentIndex(); })) {
                unchanged = false;
                qWarning("ui-capture: the wheel changed a drop-down list");
            }
            // Stops at the first list that qualifies; hidden or single-item lists before it are
            // passed over.
            break;
        }
    if (const QList<QAbstractSpinBox*> spins = root->findChildren<QAbstractSpinBox*>(); !spins.isEmpty()) {
        ++tried;
        QAbstractSpinBox* spin = spins.first();
        if (!wheelLeaves<QString>(spin, [spin]() { return spin->text(); })) {
            unchanged = false;
            qWarning("ui-capture: the wheel changed a spin box");
        }
    }
    if (const QList<QSlider*> sliders = root->findChildren<QSlider*>(); !sliders.isEmpty()) {
        ++tried;
        QSlider* slider = sliders.first();
        if (!wheelLeaves<int>(slider, [slider]() { return slider->value(); })) {
            unchanged = false;
            qWarning("ui-capture: the wheel changed a slider");
        }
    }
    return tried;
}

} // namespace thlm
