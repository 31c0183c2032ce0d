// What the viewer shows on a 1280 x 800 window in the application's style: the Presentation
// button's label in both of its states, and the nozzle wall kept inside the picture's frame while
// no 2-D field is there to draw.
#include "tests/pages/flowfield/flowfield_page_window.h"

#include "flowfield/views/flowfield_view.h"

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>

namespace thlm::test {
namespace {

class FlowfieldViewerDrawing : public FlowfieldPageWindow {
protected:
    void SetUp() override
    {
        FlowfieldPageWindow::SetUp();
        solveDefaultEngine();
        ASSERT_TRUE(page().solution.valid);
        window->resize(1280, 800);
        window->show();
        window->showCfdPage(QStringLiteral("Nozzle and plume"));
        QApplication::processEvents();
    }
};

int luminance(const QColor& c)
{
    return (299 * c.red() + 587 * c.green() + 114 * c.blue()) / 1000;
}

// The strongest luminance step between the button's ground (just inside its border) and what is
// drawn over its middle: a label that can be read stands well clear of its ground.
int labelContrast(MainWindow& window, QPushButton& button)
{
    const QImage image = window.grab(QRect(button.mapTo(&window, QPoint(0, 0)), button.size())).toImage();
    const int ground = luminance(image.pixelColor(image.width() / 2, 3));
    int contrast = 0;
    for (int y = 6; y < image.height() - 6; ++y)
        for (int x = 12; x < image.width() - 12; ++x)
            contrast = std::max(contrast, std::abs(luminance(image.pixelColor(x, y)) - ground));
    return contrast;
}

TEST_F(FlowfieldViewerDrawing, ThePresentationButtonShowsItsLabelOnAndOff)
{
    QPushButton* button = page().presentationButton;
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    struct Step {
        bool on;
        const char* text;
    };
    const Step steps[] = {{false, "Presentation"}, {true, "Exit Presentation"}, {false, "Presentation"}};
    for (const Step& s : steps) {
        window->setFlowfieldPresentationMode(s.on);
        QApplication::processEvents();
        EXPECT_EQ(button->isChecked(), s.on);
        EXPECT_EQ(button->text(), QString::fromLatin1(s.text));
        EXPECT_GT(labelContrast(*window, *button), 120) << s.text;
    }
}

TEST_F(FlowfieldViewerDrawing, WithNoTwoDimensionalFieldTheWallStaysInsideTheFrame)
{
    QComboBox* scene = page().sceneCombo;
    ASSERT_NE(scene, nullptr);
    scene->setCurrentIndex(scene->findData(2));  // "2D inviscid Euler", nothing solved in 2-D
    QApplication::processEvents();
    FlowfieldView& view = *page().view;
    ASSERT_EQ(view.currentViewMode(), FlowfieldViewMode::Field2D);
    ASSERT_FALSE(page().result.valid && page().result.marched);

    const QRectF rect(0, 0, view.width(), view.height());
    const auto draw = [&view, &rect]() {
        QImage image(rect.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        view.renderScene(painter, rect, false);
        return image;
    };
    const QImage fitted = draw();
    for (int i = 0; i < 4; ++i)
        view.zoomInStep();
    const QImage zoomed = draw();

    // The frame is laid out by the view's size alone; the extent passed only has to be valid.
    const QRect frame = view.makePlotTransform(rect, 0.0, 1.0, 1.0, false).plotRect.toAlignedRect().adjusted(-1, -1, 1, 1);
    ASSERT_TRUE(rect.toRect().contains(frame));
    int outside = 0;
    int inside = 0;
    for (int y = 0; y < fitted.height(); ++y)
        for (int x = 0; x < fitted.width(); ++x)
            if (fitted.pixel(x, y) != zoomed.pixel(x, y))
                ++(frame.contains(x, y) ? inside : outside);
    EXPECT_GT(inside, 0);  // zoomed in, the wall has moved inside the frame
    EXPECT_EQ(outside, 0) << "pixels changed outside the frame " << frame.x() << "," << frame.y() << " "
                          << frame.width() << " x " << frame.height();
}

}  // namespace
}  // namespace thlm::test
