#pragma once

// Rich-text boxes of the Flowfield Studio page are refreshed after every change of the page, most
// often with the text they already show; parsing and laying out that text again is the bulk of a
// refresh, so it is skipped when nothing changed.

#include <QString>

class QTextEdit;

namespace thlm {

// Sets `html` on `view` unless it is exactly the text set last time; nothing without a view.
void setFlowfieldHtmlIfChanged(QTextEdit* view, const QString& html);

}  // namespace thlm
