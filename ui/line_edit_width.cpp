#include "ui/line_edit_width.h"

#include <QFontMetrics>
#include <QLineEdit>

#include <algorithm>

namespace thlm {

int uiLineEditWidthForText(QLineEdit* edit, const QString& text)
{
    edit->ensurePolished();
    const QFontMetrics metrics = edit->fontMetrics();
    // The minimum size hint is the frame, padding and text margins around one widest character.
    const int around = edit->minimumSizeHint().width() - metrics.maxWidth();
    const int line = metrics.horizontalAdvance(text) + 2 * 2 + 1 + std::max(0, -metrics.minLeftBearing()) +
                     std::max(0, -metrics.minRightBearing());
    return around + line;
}

} // namespace thlm
