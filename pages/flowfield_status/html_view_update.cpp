/*
 * Remembers the last HTML given to each view in a dynamic property of that view, and compares new
 * text with it before setting.
 */
#include "pages/flowfield_status/html_view_update.h"

#include <QTextEdit>
#include <QVariant>

namespace thlm {

namespace {
const char* const kShownHtml = "thlmShownHtml";
}

void setFlowfieldHtmlIfChanged(QTextEdit* view, const QString& html)
{
    if (!view)
        return;
    const QVariant shown = view->property(kShownHtml);
    // The validity test lets a first call through even when its text is empty.
    if (shown.isValid() && shown.toString() == html)
        return;
    view->setHtml(html);
    view->setProperty(kShownHtml, html);
}

}  // namespace thlm
