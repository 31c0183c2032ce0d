#include "ui/shown_tabs.h"

#include <QString>
#include <QTabBar>
#include <QTabWidget>

namespace thlm {

namespace {

// The first shown tab after `from`, round the end; -1 when none is.
int nextShownTab(const QTabWidget* tabs, int from)
{
    const int n = tabs->count();
    for (int k = 1; k <= n; ++k) {
        const int i = (from + k) % n;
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

void setTabShown(QTabWidget* tabs, int index, bool shown)
{
    if (!tabs || index < 0 || index >= tabs->count())
        return;
    // The bar's own flag, not QTabWidget::setTabEnabled, which would disable the page's widgets too.
    if (shown) {
        tabs->tabBar()->setTabEnabled(index, true);
        tabs->setTabVisible(index, true);
    } else {
        tabs->setTabVisible(index, false);
        tabs->tabBar()->setTabEnabled(index, false);
    }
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
        const int to = tabIsShown(tabs, last) ? last : nextShownTab(tabs, index);
        // The move comes back here with a shown tab, which becomes the one remembered.
        if (to >= 0)
            tabs->setCurrentIndex(to);
    });
}

void selectShownTab(QTabWidget* tabs, const QString& title)
{
    if (!tabs)
        return;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == title && tabIsShown(tabs, i))
            tabs->setCurrentIndex(i);
}

} // namespace thlm
