#pragma once

// How wide a line edit must be to show a text whole: a field narrower than its text shows only
// part of it (a right-aligned number loses its first digits, a name its end).

#include <QString>

class QLineEdit;

namespace thlm {

// The width at which `edit`, polished in its own font and style, shows `text` whole: its frame,
// padding and text margins, the line's own 2 px each side, the cursor's pixel and the font's
// overhang.
int uiLineEditWidthForText(QLineEdit* edit, const QString& text);

} // namespace thlm
