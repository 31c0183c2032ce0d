#pragma once

// What the studio shows of the project's kept wind-tunnel solves: one line a record, marked for
// the present shape or for another, and whether the record can be put back and solved again.

#include "project/wind_tunnel_study.h"

#include <QString>

namespace thlm::studio {

// Whether the kept solve can be put back and solved again: it recorded its vehicle and its mesh
// and flow settings.
bool keptStudyRecreatable(const WindTunnelStudy& study);

// One rich-text line of the studio's list: the name (escaped) when there is one, the conditions,
// coefficients, centre of pressure and convergence, and whether the record is for the shape of
// `presentShapeKey` (the vehicle now in the studio) or for another one.
QString keptStudyLine(const WindTunnelStudy& study, const QString& presentShapeKey);

}  // namespace thlm::studio
