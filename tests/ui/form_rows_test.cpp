// Rows of a form shown and hidden while its page is off screen: when the page comes back every shown
// row has its height and lies below the one before it.
#include "ui/form_rows.h"

#include "ui/page_building.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <array>
#include <memory>

using namespace thlm;

namespace {

constexpr int kRows = 9;
using Pattern = std::array<bool, kRows>;

// Four row sets in the manner of a page whose rows follow a choice: a first row alone, a block in the
// middle, a block lower down, and the middle block with one more row.
constexpr std::array<Pattern, 4> kPatterns{{
    {true, false, false, false, false, false, true, true, true},
    {false, true, true, true, false, false, true, true, true},
    {false, false, false, false, true, true, true, true, true},
    {false, true, true, true, true, false, true, true, true},
}};

struct FormPage {
    QStackedWidget stack;
    QFormLayout* form = nullptr;
    QWidget* card = nullptr;
    std::array<QLineEdit*, kRows> fields{};

    FormPage()
    {
        QVBoxLayout* layout = nullptr;
        QWidget* page = makeScrollPage(layout);
        QVBoxLayout* body = nullptr;
        card = uiCard(QStringLiteral("Rows"), QStringLiteral("Rows that follow a choice."), body);
        layout->addWidget(card);
        layout->addStretch(1);
        form = uiAddForm(body);
        for (int r = 0; r < kRows; ++r) {
            QLineEdit* edit = nullptr;
            // Labels that wrap at the form's label width give the form height-for-width; fields as
            // tall as a styled line edit are taller than the labels.
            uiFormRow(form, QStringLiteral("A field label long enough to wrap %1").arg(r), edit, QString(), QString());
            edit->setMinimumHeight(43);
            fields[std::size_t(r)] = edit;
        }
        stack.addWidget(page);
        stack.addWidget(new QWidget);
        stack.resize(700, 1400);
        stack.show();
        settle();
    }
    void apply(const Pattern& pattern)
    {
        QList<QPair<QWidget*, bool>> rows;
        for (int r = 0; r < kRows; ++r)
            rows.append({fields[std::size_t(r)], pattern[std::size_t(r)]});
        uiSetFormRowsVisible(form, rows);
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
};

void expectRowsApart(const FormPage& p, const Pattern& pattern, const QString& where)
{
    int previousBottom = -1;
    for (int r = 0; r < kRows; ++r) {
        QLineEdit* field = p.fields[std::size_t(r)];
        QWidget* label = p.form->labelForField(field);
        EXPECT_EQ(field->isVisible(), pattern[std::size_t(r)]) << qPrintable(where) << ", row " << r;
        EXPECT_EQ(p.form->isRowVisible(r), pattern[std::size_t(r)]) << qPrintable(where) << ", row " << r;
        if (!pattern[std::size_t(r)])
            continue;
        EXPECT_GE(field->height(), 43) << qPrintable(where) << ", row " << r;
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << qPrintable(where) << ", row " << r;
        const int top = std::min(field->geometry().top(), label->geometry().top());
        EXPECT_GT(top, previousBottom) << qPrintable(where) << ": row " << r << " is drawn over the row above.";
        previousBottom = std::max(field->geometry().bottom(), label->geometry().bottom());
    }
    EXPECT_LE(previousBottom, p.form->parentWidget()->height()) << qPrintable(where);
    EXPECT_GE(p.card->height(), p.card->minimumSizeHint().height()) << qPrintable(where);
}

} // namespace

TEST(FormRows, RowsChangedOffScreenAreLaidOutWhenShown)
{
    for (std::size_t a = 0; a < kPatterns.size(); ++a)
        for (std::size_t b = 0; b < kPatterns.size(); ++b) {
            FormPage p;
            const QString where = QStringLiteral("rows %1 then %2").arg(a).arg(b);
            p.apply(kPatterns[a]);
            FormPage::settle();
            p.stack.setCurrentIndex(1);
            FormPage::settle();
            p.apply(kPatterns[b]);
            p.stack.setCurrentIndex(0);
            FormPage::settle();
            expectRowsApart(p, kPatterns[b], where);
        }
}

TEST(FormRows, RowsChangedInViewStayApart)
{
    FormPage p;
    for (std::size_t step = 0; step < 2 * kPatterns.size(); ++step) {
        const Pattern& pattern = kPatterns[(step * 3) % kPatterns.size()];
        p.apply(pattern);
        FormPage::settle();
        expectRowsApart(p, pattern, QStringLiteral("step %1").arg(step));
    }
}

TEST(FormRows, NamesRowsByAnyOfTheirWidgetsAndLeavesOthersAlone)
{
    FormPage p;
    p.apply(kPatterns[0]);
    // The label names its row as well as the field; a widget of no row changes nothing.
    QLineEdit stray;
    uiSetFormRowsVisible(p.form, {{p.form->labelForField(p.fields[1]), true}, {&stray, false}});
    uiSetFormRowVisible(p.form, p.fields[0], false);
    FormPage::settle();
    Pattern expected = kPatterns[0];
    expected[0] = false;
    expected[1] = true;
    expectRowsApart(p, expected, QStringLiteral("by label"));
    uiSetFormRowsVisible(nullptr, {{p.fields[2], true}});
}
