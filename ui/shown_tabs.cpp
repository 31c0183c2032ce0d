#include "ui/shown_tabs.h"

#include <QTabWidget>

namespace thlm {

namespace {

// The first shown tab met going from `from` by `step`, round the end; -1 when none is.
int shownTabFrom(const QTabWidget* tabs, int from, int step)
{
    const int n = tabs->count();
    for (int k = 1; k < n; ++k) {
        const int i = ((from + step * k) % n + n) % n;
        if (tabIsShown(tabs, i))
            return i;
    }
    return -1;
}

} // namespace

bool tabIsShown(const QTabWidget* tabs, int index)
{
    return tabs && index >= 0 && index < tabs->count() && tabs->isTabVisible(index) && tabs->isTabEnabled(index);
}

void keepCurrentTabShown(QTabWidget* tabs)
{
    if (!tabs)
        return;
    QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [tabs, last = tabs->currentIndex()](int index) mutable {
        if (index < 0 || tabIsShown(tabs, index)) {
            last = index;
            return;
        }
        const int n = tabs->count();
        const bool forward = last >= 0 && (last + 1) % n == index;
        const bool backward = last >= 0 && (index + 1) % n == last;
        int to = -1;
        if (forward || backward)
            to = shownTabFrom(tabs, index, forward ? 1 : -1);
        else if (tabIsShown(tabs, last))
            to = last;
        else
            to = shownTabFrom(tabs, index, 1);
        // The move comes back here with a shown tab, which becomes the one remembered.
        if (to >= 0)
            tabs->setCurrentIndex(to);
    });
}

} // namespace thlm
