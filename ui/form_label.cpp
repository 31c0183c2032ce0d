#include "ui/form_label.h"

#include <algorithm>

namespace thlm {

FormLabel::FormLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { setWordWrap(true); }

QSize FormLabel::sizeHint() const
{
    QSize hint = QLabel::sizeHint();
    hint.setHeight(std::max(hint.height(), QLabel::heightForWidth(hint.width())));
    return hint;
}

int FormLabel::heightForWidth(int width) const
{
    // Never wider than the hint: that is the most a form row gives its label.
    return QLabel::heightForWidth(std::min(width, QLabel::sizeHint().width()));
}

} // namespace thlm
