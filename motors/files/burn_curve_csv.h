#pragma once

#include "project/solve_result.h"

#include <QString>
#include <QStringList>

namespace thlm {

// A solved motor's burn curve as comma-separated text: the notes as "# " lines, a header of column
// names and one row per burn-history point. The solid, hybrid and tank columns follow the common
// ones when the result holds one value per point for them.
QString burnCurveCsv(const EngineSolveResult& result, const QStringList& notes);

}  // namespace thlm
