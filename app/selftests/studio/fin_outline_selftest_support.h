#pragma once

// What the two halves of the fin outline self-test share: the check reporter, the fixture
// helpers, the outline comparisons and the editor's preset outlines.

#include "project/project_data.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <map>
#include <vector>

namespace thlm::finoutline {

// One line per check: "  [PASS] label" or "  [FAIL] label", then " — detail" when there is one.
// A failed check marks the run failed for good.
class Reporter {
public:
    void check(const QString& label, bool pass, const QString& detail = QString());
    bool failed() const { return failed_; }

private:
    bool failed_ = false;
};

// A line of standard output, UTF-8, flushed at once so that it keeps its place among the checks.
void printLine(const QString& text);

// A copy of the project whose first fin set carries the outline, set through a fresh studio
// document; a refused outline leaves the fin set as it was.
ProjectData projectWithOutline(const ProjectData& project, const std::vector<QPointF>& outline);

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

// The nine pictures of three preset outlines on the fixture: the studio view from three-quarters
// and from the side fitted to the fins, and the Flight page's cutaway, as
// studio_<name>_three_quarter.png, studio_<name>_side.png and cutaway_<name>.png.
void writePictures(const QString& folder, const ProjectData& fixture, const PresetTable& presets);

}  // namespace thlm::finoutline
