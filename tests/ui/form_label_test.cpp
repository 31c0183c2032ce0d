// Wrapped form labels keep their last line: the row is as tall as the label's text at the width the
// form sets the label to.
#include "ui/form_label.h"

#include "ui/page_building.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QWidget>

using namespace thlm;

namespace {

struct LabelCase {
    const char* text;
    int pixelSize;
};

// Texts of the motor pages at sizes where QLabel's own size hint is a line short of the text at
// the hint's width (a break after a hyphen or before a bracket), and plain ones beside them.
constexpr LabelCase kCases[] = {
    {"Pre/post-chamber volume (in\u00b3)", 13},
    {"Pre/post-chamber volume (L)", 13},
    {"Liquid fill (% of tank volume)", 14},
    {"Liquid fill (% of tank volume)", 12},
    {"Injector discharge coefficient", 13},
    {"Burn time (s)", 13},
};

QFont fontOf(int pixelSize)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

TEST(FormLabel, HintHoldsTheTextAtItsOwnWidth)
{
    for (const LabelCase& c : kCases) {
        FormLabel label(QString::fromUtf8(c.text));
        label.setFont(fontOf(c.pixelSize));
        const QSize hint = label.sizeHint();
        EXPECT_TRUE(label.wordWrap());
        EXPECT_GE(hint.height(), label.heightForWidth(hint.width())) << c.text << " at " << c.pixelSize << " px";
        // Wider than the hint the label is set no wider, so it asks for the same height.
        EXPECT_EQ(label.heightForWidth(hint.width() + 200), label.heightForWidth(hint.width())) << c.text;
        // Narrower it wraps more, never less.
        EXPECT_GE(label.heightForWidth(hint.width() / 2), label.heightForWidth(hint.width())) << c.text;
    }
}

TEST(FormLabel, FormRowsShowEveryLine)
{
    for (const LabelCase& c : kCases) {
        QWidget host;
        auto* form = new QFormLayout(&host);
        form->setVerticalSpacing(10);
        auto* label = new FormLabel(QString::fromUtf8(c.text));
        label->setFont(fontOf(c.pixelSize));
        auto* field = new QLineEdit;
        field->setMinimumHeight(43);
        form->addRow(label, field);
        // A second row, below the first, whose longer label makes the label column wider than the
        // first label's hint.
        QLineEdit* next = nullptr;
        uiFormRow(form, QStringLiteral("Oxidizer mass flux at the end of the burn, averaged over the port"), next,
                  QString(), QString());
        form->labelForField(next)->setFont(fontOf(c.pixelSize));
        host.resize(700, 10);
        host.show();
        host.resize(700, host.heightForWidth(700));
        QApplication::processEvents();
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << c.text << " at " << c.pixelSize << " px";
        EXPECT_LT(std::max(label->geometry().bottom(), field->geometry().bottom()),
                  std::min(next->geometry().top(), form->labelForField(next)->geometry().top()))
            << c.text;
    }
}
