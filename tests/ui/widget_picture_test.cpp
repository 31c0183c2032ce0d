// Pictures of widgets as the captures take them: null where a widget shown in them painted
// without a layer for want of memory.
#include "ui/widget_picture.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace thlm {
namespace {

// A window with one visible and one hidden label. Adding the labels to the layout makes them
// children of top, which deletes them, so nothing here may delete them too.
struct Window {
    QWidget top;
    QLabel* shown = new QLabel(QStringLiteral("shown"));
    QLabel* hidden = new QLabel(QStringLiteral("hidden"));
    Window()
    {
        auto* layout = new QVBoxLayout(&top);
        layout->addWidget(shown);
        layout->addWidget(hidden);
        // An explicit hide holds even while the parent is being drawn, unlike the state of a child
        // whose window has merely not been shown.
        hidden->hide();
        top.resize(200, 120);
    }
};

TEST(WidgetPicture, APictureOfAWholeWindow)
{
    Window w;
    const QImage whole = widgetPicture(w.top);
    ASSERT_FALSE(whole.isNull());
    // Pictures are measured in device pixels: at a ratio of 2 this one is 400 by 240. The
    // rectangle passed below is in the widget's own units.
    EXPECT_EQ(whole.size(), QSize(200, 120) * w.top.devicePixelRatioF());
    EXPECT_EQ(widgetPicture(w.top, QRect(10, 10, 50, 40)).size(), QSize(50, 40) * w.top.devicePixelRatioF());
    EXPECT_FALSE(paintedWithoutLayer(w.top));
}

TEST(WidgetPicture, AWidgetShownWithoutALayerMakesThePictureNullUntilItPaintsWhole)
{
    struct Case {
        const char* what;
        bool markShown;
        bool markHidden;
        bool markTop;
        bool without;
    };
    // A hidden child is not part of the picture, so its mark must not spoil it.
    const Case cases[] = {
        {"a shown child", true, false, false, true},
        {"the widget itself", false, false, true, true},
        {"a hidden child only", false, true, false, false},
    };
    for (const Case& c : cases) {
        // A new window for each case, so no mark carries over.
        Window w;
        markPaintedWithoutLayer(*w.shown, c.markShown);
        markPaintedWithoutLayer(*w.hidden, c.markHidden);
        markPaintedWithoutLayer(w.top, c.markTop);
        EXPECT_EQ(paintedWithoutLayer(w.top), c.without) << c.what;
        EXPECT_EQ(widgetPicture(w.top).isNull(), c.without) << c.what;
        // A paint that drew every layer clears the mark.
        markPaintedWithoutLayer(*w.shown, false);
        // The hidden label keeps its mark, and the picture must be whole all the same.
        markPaintedWithoutLayer(w.top, false);
        EXPECT_FALSE(widgetPicture(w.top).isNull()) << c.what;
    }
}

}  // namespace
}  // namespace thlm
