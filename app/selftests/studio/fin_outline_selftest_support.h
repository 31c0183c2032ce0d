#pragma once

// What the two halves of the fin outline self-test share: the check reporter, the fixture
// helpers, the outline comparisons and the editor's preset outlines.

#include "aero3d/flow_result.h"
#include "app/selftests/studio/studio_selftest_support.h"
#include "project/project_data.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <map>
#include <vector>

namespace thlm::finoutline {

// The check line ("  [PASS] label — detail"), the line printer and the outline fixture are the
// studio self-tests' own.
using Reporter = studioselftest::Checks;
using studioselftest::printLine;
using studioselftest::projectWithOutline;

// Same length and every coordinate equal to 1e-12 relative (1e-12 absolute where either is 0).
bool sameCoordinate(double a, double b);
bool samePoints(const QList<QPointF>& a, const std::vector<QPointF>& b);
bool samePoints(const QList<QPointF>& a, const QList<QPointF>& b);

// What one of the editor's presets sent: its name (with " (not sent)" when it sent nothing) and
// the points.
struct PresetOutline {
    QString name;
    std::vector<QPointF> points;
};

// The presets by name; a name it does not hold reads as an empty outline.
using PresetTable = std::map<QString, std::vector<QPointF>>;
std::vector<QPointF> presetPoints(const PresetTable& table, const QString& name);

// The editor, studio, round-trip, build-up, flight, mesh, solve and drawing checks, run on the
// fixture project; the editor's pictures go into the folder when it is not empty. Fills the preset
// table that the pictures draw from.
void outlineChecks(Reporter& report, const ProjectData& fixture, const QString& folder, PresetTable& presets);

// The info line of one of the two 3-D solves ("    solve <name>: <cells> cells, ..."), and its
// check's detail: the figures of a solve that ran, and for one that was refused its own sentence
// alone, with no figure of the flow it never solved.
QString solveLine(const QString& name, size_t cells, double seconds, const aero3d::FlowResult& result);
QString solveDetail(const aero3d::FlowResult& result);

// The nine pictures of three preset outlines on the fixture: the studio view from three-quarters
// and from the side fitted to the fins, and the Flight page's cutaway, as
// studio_<name>_three_quarter.png, studio_<name>_side.png and cutaway_<name>.png.
void writePictures(const QString& folder, const ProjectData& fixture, const PresetTable& presets);

}  // namespace thlm::finoutline
