/*
 * Supplies the report tests with solved example engines and reads written PDFs back as text. Each
 * solve runs on first use and is then shared by reference, while the project builders return a new
 * copy per call. Page counting goes through the same text extraction as the phrase checks.
 */
#include "tests/export/reports/report_test_support.h"

#include "engine/liquid_solver.h"
#include "motors/hybrid/hybrid_motor_solve.h"
#include "motors/solid/solid_motor_solve.h"
#include "project/units.h"

#include <QProcess>

namespace thlm::test {

const EngineSolveResult& referenceLiquidResult()
{
    // A function-local static is initialised once, even with several threads, and the reference
    // stays valid until the program exits.
    static const EngineSolveResult result = Solver().solve(ProjectData{}, nullptr);
    return result;
}

ProjectData exampleSolidProject()
{
    ProjectData project;
    project.engineType = EngineType::Solid;
    project.solid = exampleSolidMotorInputs();
    return project;
}

ProjectData exampleHybridProject()
{
    ProjectData project;
    project.engineType = EngineType::Hybrid;
    project.hybrid = exampleHybridMotorInputs();
    return project;
}

const EngineSolveResult& exampleSolidResult()
{
    static const EngineSolveResult result = solveSolidMotor(exampleSolidProject());
    return result;
}

const EngineSolveResult& exampleHybridResult()
{
    static const EngineSolveResult result = solveHybridMotor(exampleHybridProject());
    return result;
}

QString pdfText(const QString& path)
{
    QProcess process;
    // The final "-" sends the text to standard output, where it is read below.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString spacedText(const QString& text)
{
    return text.simplified();
}

int pdfPageCount(const QString& path)
{
    const QString text = pdfText(path);
    // pdftotext ends each page with a form feed, so three pages give 3; a failed read gives 0.
    return text.count(QLatin1Char('\f'));
}

int occurrences(const QString& haystack, const QString& needle)
{
    // QString::count includes overlapping matches: "aa" occurs twice in "aaa".
    return int(haystack.count(needle));
}

// The old setting is saved before the body overwrites it, so nested scopes must end in reverse
// order.
UnitSystemScope::UnitSystemScope(bool si) : previous_(int(engineeringUnitSystemStorage()))
{
    engineeringUnitSystemStorage() = si ? EngineeringUnitSystem::Si : EngineeringUnitSystem::UsCustomary;
}

UnitSystemScope::~UnitSystemScope()
{
    engineeringUnitSystemStorage() = EngineeringUnitSystem(previous_);
}

}  // namespace thlm::test
