#pragma once

// What the motor pages' export tests share: reading a written file back, the impulse of a RASP
// curve as written, and answering the next message box the window runs itself.

#include "motors/files/motor_file_reader.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

namespace thlm::test {

inline QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Trapezoid impulse of a RASP curve, from the implied start at 0 s and 0 N.
inline double raspCurveImpulse(const MotorFileData& m)
{
    double impulse = 0.0, t0 = 0.0, f0 = 0.0;
    for (size_t i = 0; i < m.timeS.size(); ++i) {
        impulse += 0.5 * (m.thrustN[i] + f0) * (m.timeS[i] - t0);
        t0 = m.timeS[i];
        f0 = m.thrustN[i];
    }
    return impulse;
}

// Presses the named button of the next message box the window runs itself; a box without that
// button is rejected.
inline void pressInNextBox(const QString& button)
{
    QTimer::singleShot(0, [button]() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons())
            if (b->text() == button) {
                b->click();
                return;
            }
        box->reject();
    });
}

} // namespace thlm::test
