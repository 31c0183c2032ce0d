/*
 * Takes the optional case folder from the command line, runs the validation suite and turns its
 * summary into output and an exit code.
 */
#include "app/cli/validate_suite_mode.h"

#include "app/cli/cli_modes.h"
#include "validation/validation_suite.h"

#include <cstdio>

namespace thlm {

int runValidateSuiteMode(const CliContext& context)
{
    const QStringList& arguments = context.arguments;
    const qsizetype at = arguments.indexOf(QStringLiteral("--validate-suite"));
    QString folder;
    // Only a double hyphen marks the next option, so a folder named "-x" is accepted.
    if (at >= 0 && at + 1 < arguments.size() && !arguments[at + 1].startsWith(QLatin1String("--")))
        folder = arguments[at + 1];
    QString report;
    QString error;
    const ValidationSummary summary = runValidationSuite(folder, report, error);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    std::fprintf(stdout, "%s\n", report.toUtf8().constData());
    // Flushed before the failure line, so the report comes first when both streams share a
    // terminal.
    std::fflush(stdout);
    if (summary.failed > 0) {
        std::fprintf(stderr, "The validation suite failed: %d of its %d cases did not pass (the report names them).\n",
                     summary.failed, summary.cases);
        std::fflush(stderr);
    }
    return summary.failed > 0 ? 2 : 0;
}

}  // namespace thlm
