// The feed rows of the hybrid Motor page change with the feed mode. A change made while the page is
// off screen must lay the rows out again when the page is shown: no row drawn over another, none cut off.

#include "tests/pages/hybrid/hybrid_window.h"

#include <QFormLayout>
#include <QLabel>
#include <QWidget>

#include <array>

namespace thlm::test {
namespace {

class HybridFeedRowsLayout : public HybridWindow {
protected:
    void showMode(HybridFeedMode mode)
    {
        window->project.hybrid.feed.mode = mode;
        window->applyHybridToUi();
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
};

// Every shown row lies wholly below the one before it and inside the card; the card is as tall as its
// content asks at its width.
void expectRowsApart(QFormLayout* form, const QString& where)
{
    QWidget* body = form->parentWidget();
    ASSERT_NE(body, nullptr);
    QWidget* card = body->parentWidget();
    ASSERT_NE(card, nullptr);
    int previousBottom = -1;
    QString previousName;
    int shown = 0;
    for (int r = 0; r < form->rowCount(); ++r) {
        QLayoutItem* fieldItem = form->itemAt(r, QFormLayout::FieldRole);
        QWidget* field = fieldItem ? fieldItem->widget() : nullptr;
        if (!field || !field->isVisible())
            continue;
        ++shown;
        QLayoutItem* labelItem = form->itemAt(r, QFormLayout::LabelRole);
        auto* label = labelItem ? qobject_cast<QLabel*>(labelItem->widget()) : nullptr;
        const QString name = label && !label->text().isEmpty() ? label->text() : field->metaObject()->className();
        int top = field->geometry().top();
        int bottom = field->geometry().bottom();
        if (label && label->isVisible()) {
            top = std::min(top, label->geometry().top());
            bottom = std::max(bottom, label->geometry().bottom());
            // A wrapped label gets the height its text needs at the width it was given.
            EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                << qPrintable(where) << ": the label \"" << qPrintable(name) << "\" is cut.";
        }
        EXPECT_GT(top, previousBottom) << qPrintable(where) << ": \"" << qPrintable(name) << "\" is drawn over \""
                                       << qPrintable(previousName) << "\".";
        EXPECT_LE(bottom, body->height()) << qPrintable(where) << ": \"" << qPrintable(name)
                                          << "\" reaches out of its card.";
        previousBottom = bottom;
        previousName = name;
    }
    EXPECT_GT(shown, 10) << qPrintable(where);
    if (card->hasHeightForWidth())
        EXPECT_GE(card->height(), card->heightForWidth(card->width())) << qPrintable(where);
    EXPECT_GE(card->height(), card->minimumSizeHint().height()) << qPrintable(where);
}

TEST_F(HybridFeedRowsLayout, ModeChangedOffScreenLaysTheRowsOutWhenShown)
{
    constexpr std::array<HybridFeedMode, 4> modes{HybridFeedMode::PrescribedFlow, HybridFeedMode::NitrousBlowdown,
                                                  HybridFeedMode::PressurizedLiquid, HybridFeedMode::RegulatedGas};
    window->resize(1500, 1000);
    HybridPages& hp = pages();
    for (HybridFeedMode before : modes)
        for (HybridFeedMode after : modes) {
            const QString where = QStringLiteral("%1 -> %2").arg(hybridFeedModeToString(before),
                                                                 hybridFeedModeToString(after));
            window->showMainSection(QStringLiteral("Define"), 1);
            showMode(before);
            settle();
            window->showMainSection(QStringLiteral("Review"), -1);
            settle();
            showMode(after);
            window->showMainSection(QStringLiteral("Define"), 1);
            settle();
            ASSERT_TRUE(hp.hybridFeedForm->parentWidget()->isVisible()) << qPrintable(where);
            expectRowsApart(hp.hybridFeedForm, where);
        }
}

// The same change made in view: the page is laid out again at once.
TEST_F(HybridFeedRowsLayout, ModeChangedInViewKeepsTheRowsApart)
{
    window->resize(1500, 1000);
    window->showMainSection(QStringLiteral("Define"), 1);
    settle();
    for (HybridFeedMode mode : {HybridFeedMode::RegulatedGas, HybridFeedMode::NitrousBlowdown,
                                HybridFeedMode::PrescribedFlow, HybridFeedMode::PressurizedLiquid}) {
        showMode(mode);
        settle();
        expectRowsApart(pages().hybridFeedForm, hybridFeedModeToString(mode));
    }
}

} // namespace
} // namespace thlm::test
