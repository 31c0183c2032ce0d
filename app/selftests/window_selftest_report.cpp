/*
 * Prints the outcome of self-test checks and keeps their tally. report() writes a line and raises
 * one of two counters, and finish() turns the counters into the result line and exit code, so it
 * belongs after the last check. A window picture passes through the same report(), which makes a
 * failed save count like a failed check.
 */
#include "app/selftests/window_selftest_report.h"
#include "app/selftests/unanswered_box_guard.h"
#include "platform/drawing_picture.h"
#include "platform/picture_file.h"
#include "ui/widget_picture.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

namespace thlm {

void WindowSelftestChecks::report(const QString& label, bool pass, const QString& checkDetail, const QString& reason)
{
    QString detail = checkDetail;
    // Runs before the line is built, because pass and the local copy of the detail decide the
    // text, the stream and the counter below.
    failIfBoxesWereClosed(pass, detail);
    QString line = QStringLiteral("  ") + (pass ? QStringLiteral("[PASS] ") : QStringLiteral("[FAIL] ")) + label;
    if (!pass && !detail.isEmpty())
        line += QStringLiteral(" \u2014 ") + detail;
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
    if (!pass) {
        if (!reason.isEmpty())
            line += QStringLiteral(" \u2014 ") + reason;
        std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stderr);
        std::fflush(stderr);
    }
    // The conditional yields the field itself, so exactly one counter goes up per call.
    ++(pass ? passed : failed);
}

int WindowSelftestChecks::finish() const
{
    std::printf("RESULT: %s (%d passed, %d failed)\n", failed ? "FAIL" : "PASS", passed, failed);
    std::fflush(stdout);
    return failed ? 1 : 0;
}

void deliverPostedEvents(int times)
{
    // Only posted events are sent here; timers do not fire, so a timer that answers dialogs gets
    // no turn.
    for (int i = 0; i < times; ++i)
        QCoreApplication::sendPostedEvents();
}

void takeWindowPicture(WindowSelftestChecks& checks, QWidget* window, const QString& outputDirectory,
                       const QString& name)
{
    if (outputDirectory.isEmpty() || !window)
        return;
    window->resize(1280, 800);
    // Lets the resize and the layout work it posts take effect before the picture is rendered.
    deliverPostedEvents(3);
    QString error;
    const bool saved = savePictureFile(neededPicture(widgetPicture(*window)), QDir(outputDirectory).filePath(name), error);
    std::printf("    picture %s: window %d x %d\n", name.toUtf8().constData(), window->width(), window->height());
    // The writer's error is passed as the reason, not the detail, so it appears on standard error
    // only.
    checks.report(QStringLiteral("picture: ") + name, saved, QString(), error);
}

} // namespace thlm
