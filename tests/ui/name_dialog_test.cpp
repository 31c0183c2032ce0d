#include "ui/name_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>

using namespace thlm;

TEST(NameDialog, ShowsALongProposedNameWhole)
{
    const QString name = QStringLiteral("KNSB motor, 2 grains, 38 mm case, flown on the long rail at 12:04");
    const auto dialog = uiNameDialog(nullptr, QStringLiteral("Keep this result"), QStringLiteral("Name of the record:"),
                                     name);
    dialog->show();
    QApplication::processEvents();
    auto* edit = dialog->findChild<QLineEdit*>();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), name);
    // The whole name fits in the field, and the dialog is no wider than the window it sits over.
    EXPECT_GT(edit->width(), QFontMetrics(edit->font()).horizontalAdvance(name));
    EXPECT_LE(dialog->width(), 1280);
    EXPECT_GE(dialog->width(), 420);
}
