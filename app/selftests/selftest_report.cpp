#include "app/selftests/selftest_report.h"

#include <cstdio>

namespace thlm {

void reportCheck(bool& ok, const QString& label, bool pass)
{
    std::fprintf(stdout, "  %s %s\n", pass ? "[PASS]" : "[FAIL]", label.toUtf8().constData());
    std::fflush(stdout);
    if (!pass)
        ok = false;
}

} // namespace thlm
