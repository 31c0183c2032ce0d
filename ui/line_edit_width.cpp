#include "ui/line_edit_width.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

// The space QLineEdit keeps between its contents rectangle and the line it draws in, each side.
constexpr int kLineMargin = 2;

// QLineEdit fills its style option in a protected member; this opens it, for measuring only.
struct StyledLineEdit : QLineEdit {
    using QLineEdit::initStyleOption;
};

// The part of the field's width that is not its line: frame, padding and text margins, taken from
// the style at the field's present size.
int widthAroundLine(QLineEdit* edit)
{
    QStyleOptionFrame option;
    (edit->*(&StyledLineEdit::initStyleOption))(&option);
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    return option.rect.width() - contents.width() + margins.left() + margins.right() + 2 * kLineMargin;
}

// Refits its field's least width whenever its font or style may have changed what the placeholder
// needs. It fits at once in the style the field has now, without polishing it before it joins its
// page, and again when the field is polished.
class PlaceholderWidthKeeper : public QObject {
public:
    explicit PlaceholderWidthKeeper(QLineEdit* edit) : QObject(edit), edit(edit), least(edit->minimumWidth()) { fit(); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            if (watched == edit)
                fit();
            break;
        default:
            break;
        }
        return false;
    }

    void fit()
    {
        const QString hint = edit->placeholderText();
        // The line cuts a text whose exact advance exceeds its whole pixels.
        const int wanted = hint.isEmpty() ? 0
                                          : widthAroundLine(edit) +
                                                int(std::ceil(QFontMetricsF(edit->font()).horizontalAdvance(hint)));
        edit->setMinimumWidth(std::max(least, wanted));
    }

private:
    QLineEdit* edit;
    int least;
};

} // namespace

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

void uiSetWholePlaceholder(QLineEdit* edit, const QString& text, QFormLayout* form)
{
    edit->setPlaceholderText(text);
    if (form)
        form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    for (QObject* child : edit->children())
        if (auto* keeper = dynamic_cast<PlaceholderWidthKeeper*>(child)) {
            keeper->fit();
            return;
        }
    edit->installEventFilter(new PlaceholderWidthKeeper(edit));
}

} // namespace thlm
