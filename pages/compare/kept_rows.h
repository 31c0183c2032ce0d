#pragma once

// A solved project as a kept result: the outcome rows a comparison lines up, every other field of
// the record (identity, time, build, kind, motors, bases, warnings, inputs) and the thinned curves.

#include "project/kept_result.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <vector>

namespace thlm {

struct EngineSolveResult;
struct ProjectData;

// Every row of the record's kind in table order; a row that does not apply or is not finite is
// present and not available.
std::vector<KeptRow> keptRowsFor(const ProjectData& project, const EngineSolveResult& result);

KeptResult makeKeptResult(const ProjectData& project, const EngineSolveResult& result, const QString& name,
                          const QString& aeroBasis, const QString& solveKey);

// The first n points of (xs, ys) kept with the stride that leaves at most 401 of them, the last
// point always among them. The outputs are cleared first.
void thinCurvePoints(const double* xs, const double* ys, std::size_t n, QList<double>& outXs, QList<double>& outYs);

template <class Xs, class Ys>
void thinCurve(const Xs& xs, const Ys& ys, QList<double>& outXs, QList<double>& outYs)
{
    const std::size_t n = std::min<std::size_t>(std::size_t(xs.size()), std::size_t(ys.size()));
    thinCurvePoints(n ? &xs[0] : nullptr, n ? &ys[0] : nullptr, n, outXs, outYs);
}

}  // namespace thlm
