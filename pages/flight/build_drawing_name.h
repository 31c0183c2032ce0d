#pragma once

#include <QString>

namespace thlm {

// The suggested file name of the build drawings: the trimmed project name ("vehicle" when blank)
// with every run of characters other than A-Z, a-z, 0-9, "_" and "-" replaced by one "_", then
// "_build_drawings.dxf". "Mk 2 / test #1" gives "Mk_2_test_1_build_drawings.dxf".
QString buildDrawingFileName(const QString& projectName);

} // namespace thlm
