// Checks validation case files before a long suite run: every case loads as the suite loads it,
// every metric name resolves, and no key reads silently as its default.
//
//   thlm_validation_lint [case folder or file ...]   (default: validation_cases)
//
// Prints one line per problem and a count; exits 0 when there is none, 1 otherwise.

#include "validation/validation_lint.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList targets = app.arguments().mid(1);
    if (targets.isEmpty())
        targets << QStringLiteral("validation_cases");
    QStringList problems;
    int cases = 0;
    for (const QString& target : targets) {
        if (QFileInfo(target).isDir()) {
            int count = 0;
            problems << thlm::lintValidationFolder(target, &count);
            cases += count;
            continue;
        }
        ++cases;
        const thlm::ValidationLintResult lint = thlm::lintValidationCase(target);
        if (!lint.loadError.isEmpty())
            problems << lint.loadError;
        for (const QString& problem : lint.problems)
            problems << target + QStringLiteral(": ") + problem;
    }
    for (const QString& line : problems)
        std::printf("%s\n", line.toUtf8().constData());
    std::printf("%d cases, %d problems\n", cases, static_cast<int>(problems.size()));
    return problems.isEmpty() ? 0 : 1;
}
