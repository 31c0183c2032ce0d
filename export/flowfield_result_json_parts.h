#pragma once

// The pieces that build the steady flowfield result object, one file per group of keys, and the
// value rules they share. Internal to the export library.

#include "flowfield/euler/euler_solver_result.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <cmath>
#include <cstdint>
#include <vector>

namespace thlm::flowfield_json {

// A number kept only when it is finite; otherwise the key is left out.
inline void putIfFinite(QJsonObject& o, const char* key, double value)
{
    if (std::isfinite(value))
        o.insert(QLatin1String(key), value);
}

// A text kept only when it holds a character.
inline void putIfNotEmpty(QJsonObject& o, const char* key, const QString& text)
{
    if (!text.isEmpty())
        o.insert(QLatin1String(key), text);
}

// A 64-bit counter, written as a number with an integral value.
inline void putCount(QJsonObject& o, const char* key, std::int64_t count)
{
    o.insert(QLatin1String(key), double(count));
}

QJsonArray warningsJson(const std::vector<EulerSolverWarning>& warnings);

// State, convergence, mass balance, residuals, extrema and CFL history.
void putStateAndResiduals(QJsonObject& o, const EulerSolverResult& r);
// Boundaries, the reference and refinement blocks, exit plane, separation, ambient study, plume
// domain and the two execution blocks.
void putBoundariesAndPlume(QJsonObject& o, const EulerSolverResult& r);
// Turbulence, the viewer and wall quality.
void putTurbulenceAndWall(QJsonObject& o, const EulerSolverResult& r);

}  // namespace thlm::flowfield_json
