#include "app/project_io_identity_checks.h"

namespace thlm {

void runMotorIdentityChecks(MainWindow&, const QString&, const FlightCheckReport& report)
{
    report(QStringLiteral("motor identity in results and reports (checks 35 to 53) \u2014 not built yet: needs the reports' flown-motor lines"),
           false);
}

} // namespace thlm
