#pragma once

// What the motor pages' export tests share: the save and folder dialogs answered by the test,
// reading a written file back, the impulse of a RASP curve as written, and answering the next
// message box the window runs itself.

#include "motors/files/motor_file_reader.h"
#include "pages/solid/solid_pages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

namespace thlm::test {

// The save and folder dialogs answer `answer` (empty is Cancel) as it stands when they are asked;
// each notes its caption in `asked`, the save dialog its suggested file in `suggested`.
inline void answerSaveAndFolderDialogs(SolidPageDialogs& dialogs, const QString& answer, QString& suggested,
                                       QStringList& asked)
{
    dialogs.saveFile = [&answer, &suggested, &asked](QWidget*, const QString& caption, const QString& file, const QString&) {
        asked << caption;
        suggested = file;
        return answer;
    };
    dialogs.folder = [&answer, &asked](QWidget*, const QString& caption, const QString&) {
        asked << caption;
        return answer;
    };
}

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
