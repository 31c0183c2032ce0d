#pragma once

#include <QPointF>
#include <QString>

#include <vector>

namespace thlm {

// Limits on a port drawing; beyond them the reader refuses with a sentence.
inline constexpr int kDxfMaxChars = 32 * 1024 * 1024;
inline constexpr int kDxfMaxEntities = 100000;
inline constexpr int kDxfMaxPieces = 10000;      // open pieces to be joined end to end
inline constexpr int kDxfMaxPoints = 200000;     // points of all paths together
inline constexpr int kDxfMaxArcPoints = 100000;  // points one arc may be split into

// A port outline read from an ASCII DXF drawing.
struct DxfOutline {
    bool ok = false;
    QString error;                // one sentence when not ok
    std::vector<QPointF> points;  // metres, drawing order, not closed; empty unless ok
    QString units;                // "inches", "feet", "millimetres", "centimetres" or "metres"
    bool unitsAssumed = false;    // no units in the drawing: millimetres assumed
    int closedOutlineCount = 0;
    double outerAcrossM = 0.0;    // with a grain edge around the port: its largest extent
};

struct DxfUnitsEntry {
    int code = 0;  // $INSUNITS
    QString name;
    double metresPerUnit = 0.0;
};

// The drawing units a port drawing may use, by their $INSUNITS code.
const std::vector<DxfUnitsEntry>& dxfUnitsTable();

// Appends the points of an arc after its start: centre (cx, cy), radius r, start angle a0 and signed
// sweep s (radians, counter-clockwise positive), no segment spanning more than maxArcStepRad.
void tessellateDxfArc(std::vector<QPointF>& path, double cx, double cy, double r, double a0, double s,
                      double maxArcStepRad);

// Reads the port outline from the text of an ASCII DXF drawing: the only closed outline, or the
// inner one of two nested outlines. Never throws; a fault gives ok false and one sentence.
DxfOutline readDxfOutline(const QString& text, double maxArcStepRad);

}  // namespace thlm
