/*
 * Prints one line per check on standard output, repeats a failing one on standard error and clears
 * the caller's flag. Both reporters pass their verdict and a text through failIfBoxesWereClosed
 * before they print, so the line shows what that call left in them.
 */
#include "app/selftests/selftest_report.h"

#include "app/selftests/unanswered_box_guard.h"

#include <cstdio>

namespace thlm {

void reportCheck(bool& ok, const QString& label, bool pass, const QString& reason)
{
    QString boxes;
    failIfBoxesWereClosed(pass, boxes);
    const QString shown = boxes.isEmpty() ? label : label + QStringLiteral(" \u2014 ") + boxes;
    std::fprintf(stdout, "  %s %s\n", pass ? "[PASS]" : "[FAIL]", shown.toUtf8().constData());
    // Flushed at once, so the lines already printed survive a later crash and keep their order
    // beside standard error.
    std::fflush(stdout);
    if (!pass) {
        // A failed check is the mode's failure: said on standard error as well, with its reason.
        QString line = QStringLiteral("  [FAIL] ") + shown;
        const QString sentence = reason.trimmed();
        if (!sentence.isEmpty()) {
            line += QStringLiteral(" \u2014 ") + sentence;
            if (!sentence.endsWith(QLatin1Char('.')))
                line += QLatin1Char('.');
        }
        std::fprintf(stderr, "%s\n", line.toUtf8().constData());
        std::fflush(stderr);
        // Only ever cleared, so one failure lasts through the checks that follow with the same
        // flag.
        ok = false;
    }
}

void reportCheckWithDetail(bool& ok, const char* label, bool pass, const QString& checkDetail)
{
    QString detail = checkDetail;
    failIfBoxesWereClosed(pass, detail);
    QString line = QStringLiteral("  ") + (pass ? QStringLiteral("PASS ") : QStringLiteral("FAIL ")) + QString::fromUtf8(label);
    if (!detail.isEmpty())
        line += QStringLiteral(" \u2014 ") + detail;
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
    if (!pass) {
        std::fprintf(stderr, "%s\n", line.toUtf8().constData());
        std::fflush(stderr);
    }
    ok = ok && pass;
}

} // namespace thlm
