/*
 * Sets a widget's minimum height from its layout through an event filter, once on installation and
 * again on each resize or layout request, so the minimum can shrink as well as grow.
 */
#include "pages/flight/least_height.h"

#include <QEvent>
#include <QLayout>
#include <QObject>
#include <QWidget>

#include <algorithm>

namespace thlm {

namespace {

class LeastHeightKeeper : public QObject {
public:
    // The widget is the keeper's parent, so the keeper is deleted with it.
    explicit LeastHeightKeeper(QWidget* widget) : QObject(widget), widget(widget) {}

    void update() const
    {
        QLayout* layout = widget->layout();
        if (!layout)
            return;
        int least = layout->totalMinimumSize().height();
        if (layout->hasHeightForWidth())
            least = std::max(least, layout->totalMinimumHeightForWidth(widget->width()));
        // Setting only a changed value ends the chain of layout requests that setting it can
        // start.
        if (least != widget->minimumHeight())
            widget->setMinimumHeight(least);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
            update();
        // False lets the widget handle the event as usual.
        return false;
    }

private:
    QWidget* widget;
};

}  // namespace

void keepLeastHeightForWidth(QWidget* widget)
{
    if (!widget)
        return;
    auto* keeper = new LeastHeightKeeper(widget);
    widget->installEventFilter(keeper);
    keeper->update();
}

}  // namespace thlm
