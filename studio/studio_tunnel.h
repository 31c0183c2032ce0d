#pragma once

// What the studio's wind-tunnel card asks of its host and shows of a solved 3-D flow, and the mesh
// check that describes what the flow would contain.

#include "project/aero3d_settings.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>
#include <vector>

namespace thlm::studio {

struct TunnelRequest {
    double mach = 2.0;
    double alphaDeg = 2.0;
    int model = 0;  // 0 inviscid, 1 laminar, 2 turbulent
};

struct HistoryPoint {
    int iteration = 0;
    double updateRms = 0.0;
};

struct TunnelResult {
    bool shown = false;
    bool converged = false;
    QString headline;
    QStringList lines;
    bool stale = false;
    QString staleReason;
    TunnelRequest conditions;
    std::vector<HistoryPoint> history;
    double tolerance = std::numeric_limits<double>::quiet_NaN();
};

// Whether the request holds the conditions a flow was solved at: Mach within 0.005, angle within
// 0.05 degrees (both strictly) and the same flow model.
inline bool sameTunnelConditions(const TunnelRequest& now, const TunnelRequest& solved)
{
    return std::fabs(now.mach - solved.mach) < 0.005 && std::fabs(now.alphaDeg - solved.alphaDeg) < 0.05
           && now.model == solved.model;
}

// What the 3-D flow models of the vehicle, from a mesh check.
struct CfdSupport {
    bool meshable = false;
    QString summary;
    qint64 cells = 0;
    QStringList modelled;
    QStringList leftOut;
    QStringList problems;
    bool outOfMemory = false;  // the check gave up for want of memory; the page says so
};

// The mesh settings the studio uses without a host: a small wind-tunnel mesh (64 columns along the
// body, 30 rows out, 18 cells round the half model) with the 3-D mesh's own placement of the fins,
// the pitch plane half-way between two of them.
aero3d::MeshSettings defaultTunnelMeshSettings();
// The given settings with the seven cell counts of that wind-tunnel mesh.
aero3d::MeshSettings withTunnelCounts(aero3d::MeshSettings settings);

}  // namespace thlm::studio
