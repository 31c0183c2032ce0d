#include "studio/reflow_row.h"

#include <QPainter>
#include <QResizeEvent>
#include <QStyle>

#include <algorithm>

namespace thlm::studio {

ReflowRow::ReflowRow() : layout_(new QBoxLayout(QBoxLayout::LeftToRight, this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(6);
    layout_->setSizeConstraint(QLayout::SetNoConstraint);
}

ReflowRow::~ReflowRow() = default;

int ReflowRow::neededWidth() const
{
    int sum = 0;
    int n = 0;
    for (int i = 0; i < layout_->count(); ++i) {
        QWidget* w = layout_->itemAt(i)->widget();
        if (!w || w->isHidden())
            continue;
        sum += w->sizeHint().width();
        ++n;
    }
    return n > 1 ? sum + layout_->spacing() * (n - 1) : sum;
}

void ReflowRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QBoxLayout::Direction wanted =
        neededWidth() > width() ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    if (wanted != layout_->direction()) {
        layout_->setDirection(wanted);
        updateGeometry();
    }
}

QSize ReflowRow::minimumSizeHint() const
{
    int widest = 0;
    for (int i = 0; i < layout_->count(); ++i) {
        QWidget* w = layout_->itemAt(i)->widget();
        if (w && !w->isHidden())
            widest = std::max(widest, w->minimumSizeHint().width());
    }
    return {widest, layout_->minimumSize().height()};
}

QSize ReflowRow::sizeHint() const
{
    return {minimumSizeHint().width(), layout_->sizeHint().height()};
}


}  // namespace thlm::studio
