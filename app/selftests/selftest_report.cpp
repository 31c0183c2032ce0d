#include "app/selftests/selftest_report.h"

#include "app/selftests/unanswered_box_guard.h"

#include <cstdio>

namespace thlm {

void reportCheck(bool& ok, const QString& label, bool pass)
{
    QString boxes;
    failIfBoxesWereClosed(pass, boxes);
    const QString shown = boxes.isEmpty() ? label : label + QStringLiteral(" \u2014 ") + boxes;
    std::fprintf(stdout, "  %s %s\n", pass ? "[PASS]" : "[FAIL]", shown.toUtf8().constData());
    std::fflush(stdout);
    if (!pass) {
        // A failed check is the mode's failure: said on standard error as well.
        std::fprintf(stderr, "  [FAIL] %s\n", shown.toUtf8().constData());
        std::fflush(stderr);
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
