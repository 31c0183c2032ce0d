// The guard of the modes against boxes that wait for an answer: every kind of box that holds its
// caller until it is answered is closed with its Escape answer and kept for the running check;
// dialogs the code only shows while it works stay open, and so do boxes a mode answers itself.

#include "app/selftests/unanswered_box_guard.h"

#include "app/selftests/window/window_selftest_steps.h"
#include "ui/progress_display.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

using thlm::takeClosedBoxes;
using thlm::UnansweredBoxGuard;

// A dialog that cannot be rejected: only done() ends it.
class StubbornDialog : public QDialog {
public:
    void reject() override {}
};

struct WaitingBox {
    const char* name;
    // Opens the box the way the pages do and says whether it returned the answer Escape gives.
    std::function<bool()> open;
    const char* kept;
};

TEST(UnansweredBoxGuard, EveryBoxThatWaitsIsClosedWithItsEscapeAnswerAndKept)
{
    const WaitingBox boxes[] = {
        {"a warning",
         [] { return QMessageBox::warning(nullptr, QStringLiteral("Not solved"), QStringLiteral("The mesh is too coarse.")) == QMessageBox::Ok; },
         "a box nobody could answer was closed: \u201cNot solved\u201d: The mesh is too coarse."},
        {"a question",
         [] {
             return QMessageBox::question(nullptr, QStringLiteral("Unsaved changes"), QStringLiteral("Save the project?"),
                                          QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel) == QMessageBox::Cancel;
         },
         "a box nobody could answer was closed: \u201cUnsaved changes\u201d: Save the project?"},
        {"rich text with more below it",
         [] {
             QMessageBox box(QMessageBox::Warning, QStringLiteral("Coupled solve"), QStringLiteral("<b>Not converged</b><br>after 40 steps"));
             box.setInformativeText(QStringLiteral("The first pass is shown."));
             return box.exec() == QMessageBox::Ok;
         },
         "a box nobody could answer was closed: \u201cCoupled solve\u201d: Not converged after 40 steps The first pass is shown."},
        {"a dialog of the pages' own",
         [] {
             QDialog dialog;
             dialog.setWindowTitle(QStringLiteral("Large mesh"));
             auto* layout = new QVBoxLayout(&dialog);
             layout->addWidget(new QLabel(QStringLiteral("Solve anyway?")));
             return dialog.exec() == QDialog::Rejected;
         },
         "a box nobody could answer was closed: \u201cLarge mesh\u201d: Solve anyway?"},
        {"a dialog that will not be rejected",
         [] {
             StubbornDialog dialog;
             dialog.setWindowTitle(QStringLiteral("Stubborn"));
             return dialog.exec() == QDialog::Rejected;
         },
         "a box nobody could answer was closed: \u201cStubborn\u201d"},
        {"an input dialog",
         [] {
             bool ok = true;
             const QString text = QInputDialog::getText(nullptr, QStringLiteral("Keep study"), QStringLiteral("Name:"),
                                                        QLineEdit::Normal, QStringLiteral("run 1"), &ok);
             return !ok && text.isEmpty();
         },
         "a box nobody could answer was closed: \u201cKeep study\u201d: Name:"},
        {"a file dialog",
         [] { return QFileDialog::getOpenFileName(nullptr, QStringLiteral("Import motor file")).isEmpty(); },
         "a box nobody could answer was closed: \u201cImport motor file\u201d: (a file dialog)"},
        {"a menu",
         [] {
             QMenu menu(QStringLiteral("Columns"));
             menu.addAction(QStringLiteral("Thrust"));
             menu.addSeparator();
             menu.addAction(QStringLiteral("Pressure"));
             return menu.exec(QPoint(10, 10)) == nullptr;
         },
         "a box nobody could answer was closed: \u201cColumns\u201d: (a menu: Thrust, Pressure)"},
    };
    const UnansweredBoxGuard guard;
    for (const WaitingBox& box : boxes) {
        SCOPED_TRACE(box.name);
        EXPECT_TRUE(box.open());
        EXPECT_EQ(takeClosedBoxes(), QString::fromUtf8(box.kept));
        EXPECT_EQ(takeClosedBoxes(), QString());
    }
}

// Runs an event loop of its own, as a worker's wait does, until its posted events are delivered.
void waitInAnEventLoop()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(UnansweredBoxGuard, DialogsTheCodeOnlyShowsWhileItWorksStayOpen)
{
    const UnansweredBoxGuard guard;
    struct Shown {
        const char* name;
        std::function<QDialog*()> make;
        bool settleFirst;  // the code delivers its events before it waits
    };
    const Shown shown[] = {
        {"a progress dialog", [] { return new QProgressDialog(QStringLiteral("Solving"), QStringLiteral("Cancel"), 0, 0); }, false},
        {"a dialog marked as a progress display",
         [] {
             auto* dialog = new QDialog;
             dialog->setModal(true);
             thlm::markAsProgressDisplay(*dialog);
             return dialog;
         },
         false},
        {"a modal dialog shown and settled before the wait",
         [] {
             auto* dialog = new QDialog;
             dialog->setModal(true);
             return dialog;
         },
         true},
    };
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.name);
        const std::unique_ptr<QDialog> dialog(s.make());
        dialog->show();
        if (s.settleFirst)
            QCoreApplication::processEvents();
        waitInAnEventLoop();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(takeClosedBoxes(), QString());
    }
}

TEST(UnansweredBoxGuard, BoxesAreLeftToAModesOwnAnswererWhileItLives)
{
    const UnansweredBoxGuard guard;
    {
        QTimer answer;
        thlm::startAnsweringModalDialogs(answer, thlm::ProgressDialogAnswer::Reject);
        EXPECT_EQ(QMessageBox::warning(nullptr, QStringLiteral("Exported"), QStringLiteral("The table was written.")), QMessageBox::Ok);
        EXPECT_EQ(takeClosedBoxes(), QString());
    }
    // Its answerer gone, the guard closes the next box itself.
    QMessageBox::information(nullptr, QStringLiteral("Exported"), QStringLiteral("Again."));
    EXPECT_EQ(takeClosedBoxes(), QStringLiteral("a box nobody could answer was closed: \u201cExported\u201d: Again."));
}

TEST(UnansweredBoxGuard, ABoxClosedDuringACheckFailsItAfterItsDetail)
{
    const UnansweredBoxGuard guard;
    bool pass = true;
    QString detail = QStringLiteral("3 rows");
    thlm::failIfBoxesWereClosed(pass, detail);
    EXPECT_TRUE(pass);
    EXPECT_EQ(detail, QStringLiteral("3 rows"));

    QMessageBox::warning(nullptr, QStringLiteral("Not flown"), QStringLiteral("2 of the sweep's solutions did not converge."));
    QMessageBox::warning(nullptr, QStringLiteral("Not solved"), QStringLiteral("Solve the motor first."));
    thlm::failIfBoxesWereClosed(pass, detail);
    EXPECT_FALSE(pass);
    EXPECT_EQ(detail, QStringLiteral("3 rows \u2014 a box nobody could answer was closed: \u201cNot flown\u201d: 2 of the sweep's "
                                     "solutions did not converge.; a box nobody could answer was closed: \u201cNot "
                                     "solved\u201d: Solve the motor first."));
    // The next check starts clean.
    pass = true;
    detail.clear();
    thlm::failIfBoxesWereClosed(pass, detail);
    EXPECT_TRUE(pass);
    EXPECT_TRUE(detail.isEmpty());
}

}  // namespace
