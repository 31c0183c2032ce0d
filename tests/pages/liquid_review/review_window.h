#pragma once

// A main window on its own database for the Review, Studies and Calibration tests, in SI units,
// with helpers that answer the next modal dialog from a timer and stand in for the file dialogs.

#include "tests/pages/page_window_fixture.h"
#include "pages/liquid_review/liquid_review_pages.h"
#include "project/units.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace thlm::test {

class ReviewWindow : public PageWindowFixture {
protected:
    void SetUp() override
    {
        openWindow(QStringLiteral("review.sqlite3"));
        window->project = ProjectData();
        useUnits(EngineeringUnitSystem::Si);
        window->show();
        QApplication::processEvents();
    }

    LiquidReviewPages& pages() { return *window->liquidReview; }

    void solve()
    {
        window->solveCase();
        ASSERT_TRUE(window->hasResult) << window->testStatusText().toStdString();
    }
    QString status() const { return window->testStatusText(); }
    QString header() const { return window->headerStatusLabel->text(); }

    // Runs `act` on the next message box once it is the active modal widget (polled, so that events
    // processed before it opens do not consume the answer).
    static void onNextBox(const std::function<void(QMessageBox*)>& act)
    {
        auto* timer = new QTimer;
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, act]() {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            timer->stop();
            timer->deleteLater();
            act(box);
        });
        timer->start();
    }
    // Presses a message box's button, keeping its text and title.
    static void answerNextBox(QMessageBox::StandardButton button, QString* text = nullptr, QString* title = nullptr)
    {
        onNextBox([button, text, title](QMessageBox* box) {
            if (text)
                *text = box->text();
            if (title)
                *title = box->windowTitle();
            if (QAbstractButton* b = box->button(button))
                b->click();
            else
                box->reject();
        });
    }
    // Presses the button of that text on the next message box.
    static void pressOnNextBox(const QString& buttonText)
    {
        onNextBox([buttonText](QMessageBox* box) {
            for (QAbstractButton* b : box->buttons())
                if (b->text() == buttonText) {
                    b->click();
                    return;
                }
            box->reject();
        });
    }
    // Every save dialog answers `path`; every folder dialog `folderPath`.
    void answerFileDialogs(const QString& path, const QString& folderPath = QString())
    {
        window->exportFileDialogHook = [this, path](const QString& caption, const QString& suggested, const QString&) {
            lastCaption = caption;
            lastSuggested = suggested;
            return path;
        };
        window->exportFolderDialogHook = [folderPath](const QString&, const QString&) { return folderPath; };
    }

    QString lastCaption;
    QString lastSuggested;
};

} // namespace thlm::test
