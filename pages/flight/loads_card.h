#pragma once

// What the "Loads in flight" card shows for the last solve: its parameter rows and the shear and
// bending curves along the body in the current unit system. A flight that failed or did not fly
// shows nothing, so no earlier flight's loads survive into it.

#include <QList>
#include <QPair>
#include <QPointF>
#include <QString>

namespace thlm {

struct EngineSolveResult;
struct ProjectData;

struct LoadsCardContent {
    QList<QPair<QString, QString>> rows;
    QList<QPointF> shear;    // (station, shear force) in shown units
    QList<QPointF> bending;  // (station, bending moment) in shown units
    QString stationTitle;    // "Station from the nose (mm)"
    QString shearTitle;      // "Shear force (N)"
    QString bendingTitle;    // "Bending moment (N·m)"
};

// `result` is null without a solve; `solved` is the project as last solved.
LoadsCardContent loadsCardContent(const EngineSolveResult* result, const ProjectData& solved);

}  // namespace thlm
