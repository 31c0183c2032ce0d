#pragma once

// How wide a line edit must be to show a text whole: a field narrower than its text shows only
// part of it (a right-aligned number loses its first digits, a name its end, a hint its end with
// an ellipsis).

#include <QString>

class QFormLayout;
class QLineEdit;

namespace thlm {

// The width at which `edit`, polished in its own font and style, shows `text` whole: its frame,
// padding and text margins, the line's own 2 px each side, the cursor's pixel and the font's
// overhang.
int uiLineEditWidthForText(QLineEdit* edit, const QString& text);

// Gives `edit` the placeholder `text` and keeps the field at least as wide as the placeholder needs
// to read whole (a QLineEdit cuts a longer one with an ellipsis), and never narrower than it was
// when first given one here, also after its font or style changes (the theme, a page's style
// sheet). The field's maximum width is left as it is.
// A form sets its fields beside a label column as wide as its widest label asks, whatever the
// fields need, so a field held wider would run past the form's edge. `form`, the form whose row
// holds the field, therefore puts a row that does not fit beside that column on two lines, the
// field under its label.
void uiSetWholePlaceholder(QLineEdit* edit, const QString& text, QFormLayout* form = nullptr);

} // namespace thlm
