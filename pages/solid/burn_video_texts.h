#pragma once

#include <QString>

namespace thlm {

struct BurnVideoResult;

// The twelve colour maps of the flow pictures, by number.
QString burnVideoPaletteName(int palette);
inline constexpr int kBurnVideoPaletteCount = 12;

// "<project>_burn.mp4": every run of characters other than ASCII letters, digits, "_" and "-"
// made one "_"; "motor" for an empty name.
QString burnVideoFileName(const QString& projectName);
// The status line after a video was made.
QString burnVideoSavedText(const BurnVideoResult& result);

} // namespace thlm
