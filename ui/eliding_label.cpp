/*
 * Cuts the text afresh at each paint, so what is drawn follows the current width while text()
 * keeps the whole string.
 */
#include "ui/eliding_label.h"

#include <QPainter>
#include <QStyle>

namespace thlm {

ElidingLabel::ElidingLabel() = default;
ElidingLabel::~ElidingLabel() = default;

QSize ElidingLabel::sizeHint() const
{
    return {0, QLabel::sizeHint().height()};
}

QSize ElidingLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidingLabel::paintEvent(QPaintEvent* /*event*/)
{
    const QRect area = contentsRect();
    const QString full = text();
    const QString shown = fontMetrics().elidedText(full, Qt::ElideRight, area.width());
    QPainter painter(this);
    style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
    // Painting repeats often, so the tooltip is set only when it differs; a tooltip set from
    // elsewhere is replaced here.
    const QString tip = shown != full ? full : QString();
    if (toolTip() != tip)
        setToolTip(tip);
}

} // namespace thlm
