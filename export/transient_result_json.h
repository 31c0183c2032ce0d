#pragma once

// The machine-readable object of one time-accurate flowfield run: its set-up and launch, the backend
// and turbulence model that actually ran, every saved frame's summary, the boundary time-of-flight
// diagnostics, the failure state and the warnings. A run refused before launch is written too and
// says that no solve started. Pure; never fails; numbers that are not finite are left out.

#include "flowfield/transient/transient_records.h"

#include <QJsonObject>

namespace thlm {

QJsonObject transientSolveResultToJson(const TransientSolveResult& result);

}  // namespace thlm
