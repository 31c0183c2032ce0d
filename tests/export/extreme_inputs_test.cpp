// Every number of a project body pushed to an extreme: the solve either refuses, throws its
// sentence, or writes a result whose JSON holds no NaN or infinity.
#include "engine/engine_solve.h"
#include "export/solve_result_json.h"
#include "project/project_data.h"
#include "project/project_json.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>

#include <stdexcept>

using namespace thlm;

TEST(ExtremeInputs, NoMemberValueCrashesOrPrintsANonFiniteNumber)
{
    // The default project supplies the member names, so a new numeric member is covered without a
    // change here.
    const QJsonObject reference = projectToJson(ProjectData());
    // QJsonDocument writes a non-finite double as null, so a match here comes from a text into
    // which such a number was formatted. The word boundaries keep words like "information" from
    // matching.
    const QRegularExpression nonFinite(QStringLiteral("\\b(nan|inf|infinity)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    int solved = 0;
    for (auto it = reference.begin(); it != reference.end(); ++it) {
        if (!it.value().isDouble())
            continue;
        for (double value : {0.0, -1.0, 1e-300, 1e300}) {
            SCOPED_TRACE(it.key().toStdString() + " = " + std::to_string(value));
            // Starting again from the reference keeps one member extreme at a time.
            QJsonObject body = reference;
            body.insert(it.key(), value);
            for (const char* mode : {"first_pass", "coupled_steady_state"}) {
                body.insert(QStringLiteral("solveMode"), QLatin1String(mode));
                try {
                    const EngineSolveResult r = solveEngine(projectFromJson(body), nullptr, nullptr);
                    const QString text = QString::fromUtf8(QJsonDocument(solveResultToJson(r)).toJson(QJsonDocument::Compact));
                    const QRegularExpressionMatch bad = nonFinite.match(text);
                    // Prints 200 characters around the match. A match at position 40 would start
                    // at -110, hence the clamp to 0.
                    EXPECT_FALSE(bad.hasMatch()) << text.mid(std::max<qsizetype>(0, bad.capturedStart() - 150), 200).toStdString();
                    ++solved;
                } catch (const std::runtime_error& e) {
                    // Another exception type, or another sentence, fails the test.
                    const std::string message = e.what();
                    EXPECT_TRUE(message == "Total mass flow solved to a non-physical value."
                                || message == "Injector inlet pressure must exceed chamber pressure.")
                        << message;
                }
            }
        }
    }
    // Guards against a run in which each combination was refused and no JSON was looked at.
    EXPECT_GT(solved, 0);
}
