/*
 * Ends a ladder run by writing the optional JSON document before any RESULT line, so that a failed
 * write takes the place of the rungs' outcome.
 */
#include "app/modekit/ladder_report.h"

#include "app/modekit/flowfield_study_support.h"

namespace thlm {

int finishLadderReport(const LadderReport& report)
{
    if (!report.jsonPath.isEmpty()) {
        QJsonObject doc = report.fields;
        // Inserted after the ladder's own fields are copied, so these shared keys win over entries
        // of the same name.
        doc.insert(QLatin1String("harness"), report.harness);
        doc.insert(QLatin1String("turbulence"), report.turbulence);
        doc.insert(QLatin1String("backend_requested"), eulerExecutionBackendName(report.backend));
        doc.insert(QLatin1String("metal_device"), report.metalDevice);
        doc.insert(QLatin1String("rungs"), report.rungs);
        if (!writeStudyJsonReport(report.jsonPath, doc)) {
            printText(QStringLiteral("RESULT: ERROR (JSON write failed)\n"));
            return 2;
        }
    }
    printText(report.runs > 0 ? QStringLiteral("RESULT: DONE\n") : QStringLiteral("RESULT: NO RUNS\n"));
    return report.runs > 0 ? 0 : 1;
}

}  // namespace thlm
