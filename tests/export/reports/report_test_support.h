#pragma once

// What the report tests share: solved example projects, a temporary folder, and the text and page
// count of a written PDF read back with the poppler tools.

#include "project/project_data.h"
#include "project/solve_result.h"

#include <QString>
#include <QTemporaryDir>

#include "tests/support/qt_print.h"

namespace thlm::test {

// The liquid reference case solved by the first-pass solver, once per test binary.
const EngineSolveResult& referenceLiquidResult();
// The example solid and hybrid motors and their solves.
ProjectData exampleSolidProject();
ProjectData exampleHybridProject();
const EngineSolveResult& exampleSolidResult();
const EngineSolveResult& exampleHybridResult();

// The text pdftotext reads from the file, pages separated by form feeds; empty when it fails.
QString pdfText(const QString& path);
// The text with every run of white space made one space, for phrases that layout may spread out.
QString spacedText(const QString& text);
// The number of pages, from the form feeds of the text.
int pdfPageCount(const QString& path);
// How often needle occurs in haystack.
int occurrences(const QString& haystack, const QString& needle);

// Sets the process-wide unit system for the life of the object.
class UnitSystemScope {
public:
    explicit UnitSystemScope(bool si);
    ~UnitSystemScope();

private:
    int previous_;
};

}  // namespace thlm::test
