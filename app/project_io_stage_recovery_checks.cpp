#include "app/project_io_stage_recovery_checks.h"

namespace thlm {

void runStageRecoveryChecks(MainWindow&, const QString&, const FlightCheckReport& report)
{
    report(QStringLiteral("stage recovery and the boattail section (checks 54 to 58) \u2014 not built yet: needs the reports' flown-motor lines"),
           false);
}

} // namespace thlm
