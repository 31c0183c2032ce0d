/*
 * Checks the window that shows the altitude study: its title, size, read-only text and export
 * button. The caller passes finished HTML, a flag for whether there are rows to export, and the
 * function that the button runs.
 */
#include "pages/flowfield_status/ambient_study_dialog.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QTextEdit>

#include <memory>

namespace thlm {
namespace {

TEST(FlowfieldAmbientStudyDialog, ExportIsEnabledOnlyWithRowsAndRunsTheExport)
{
    int exports = 0;
    // The dialog has no parent, so the unique_ptr is its sole owner. The counter is declared
    // before it because the callback refers to it.
    std::unique_ptr<QDialog> dialog(
        makeFlowfieldAmbientStudyDialog(nullptr, QStringLiteral("<b>study</b>"), true, [&exports] { ++exports; }));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Ambient / Altitude Nozzle Study"));
    EXPECT_EQ(dialog->size(), QSize(620, 480));
    auto* text = dialog->findChild<QTextEdit*>(QStringLiteral("flowfieldAmbientStudyText"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->toPlainText(), QStringLiteral("study"));
    auto* button = dialog->findChild<QPushButton*>(QStringLiteral("flowfieldAmbientStudyExport"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    // click() runs the connected handler before it returns, so the counter can be read straight
    // away.
    button->click();
    EXPECT_EQ(exports, 1);

    std::unique_ptr<QDialog> stale(makeFlowfieldAmbientStudyDialog(nullptr, QString(), false, [&exports] { ++exports; }));
    // Without rows the button stays in the window and is only disabled.
    EXPECT_FALSE(stale->findChild<QPushButton*>(QStringLiteral("flowfieldAmbientStudyExport"))->isEnabled());
}

}  // namespace
}  // namespace thlm
