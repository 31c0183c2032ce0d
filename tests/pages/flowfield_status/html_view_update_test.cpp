// A rich-text box takes new text and skips the text it already shows.
#include "pages/flowfield_status/html_view_update.h"

#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace thlm {
namespace {

TEST(FlowfieldHtmlView, SkipsTheTextItAlreadyShows)
{
    QTextEdit view;
    setFlowfieldHtmlIfChanged(&view, QStringLiteral("<b>first</b>"));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("first"));
    const int revision = view.document()->revision();
    const QTextDocument* document = view.document();
    setFlowfieldHtmlIfChanged(&view, QStringLiteral("<b>first</b>"));
    EXPECT_EQ(view.document(), document);
    EXPECT_EQ(view.document()->revision(), revision);
    setFlowfieldHtmlIfChanged(&view, QStringLiteral("<b>second</b>"));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("second"));
    // An empty text is a text too: it clears the box once.
    setFlowfieldHtmlIfChanged(&view, QString());
    EXPECT_TRUE(view.toPlainText().isEmpty());
    setFlowfieldHtmlIfChanged(nullptr, QStringLiteral("x"));  // no box: nothing
}

}  // namespace
}  // namespace thlm
