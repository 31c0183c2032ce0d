/*
 * Carries a self-test through the life of one real MainWindow. beginWindowSelftest sets the global
 * unit system and comes before makeSiSelftestWindow, which sets the window's own unit member; the
 * window is then shown, and finishWindowSelftest destroys it. Dialogs opened in between block
 * their caller, so a timer answers them from inside the dialog's own event loop. The CSV and
 * fixture helpers hold no state and can be used at any point.
 */
#include "app/selftests/window/window_selftest_steps.h"

#include "app/window/main_window.h"
#include "app/selftests/window_selftest_report.h"
#include "app/selftests/unanswered_box_guard.h"
#include "platform/atomic_file.h"
#include "project/units.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace thlm {

QString csvField(const QString& text)
{
    // Text without these four characters goes out unchanged, so an empty field stays empty rather
    // than becoming a pair of quotes.
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    // The copy keeps the caller's text intact while its quotes are doubled: a"b,c becomes
    // "a""b,c".
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The rows are gathered in memory and handed over in one call, so the atomic writer sees the
// complete file or nothing.
bool writeSelftestCsv(const QString& path, const QList<QStringList>& rows, QString* error)
{
    QByteArray bytes;
    for (const QStringList& row : rows) {
        QStringList fields;
        for (const QString& field : row)
            fields << csvField(field);
        bytes += fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    QString sentence;
    const bool written = writeFileAtomically(path, bytes, sentence);
    // Assigned on success as well, so text the caller left in the string from an earlier call is
    // replaced.
    if (error)
        *error = sentence;
    return written;
}

void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    // With the old text selected, insert() replaces it instead of adding to it. setText() would
    // bypass the validator and would not emit textEdited.
    edit->selectAll();
    edit->insert(text);
}

void answerModalDialog(ProgressDialogAnswer progress)
{
    QWidget* modal = QApplication::activeModalWidget();
    // QMessageBox is itself a QDialog, so it has to be tested first. Without a modal widget both
    // casts give null and nothing happens.
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        QAbstractButton* button = box->defaultButton();
        if (!button && !box->buttons().isEmpty())
            button = box->buttons().front();
        if (button)
            button->click();
        else
            box->reject();
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        // The class is tested by name, which also matches subclasses. Under Leave a progress
        // dialog stays open and is looked at again on the next tick.
        if (progress == ProgressDialogAnswer::Reject || !dialog->inherits("QProgressDialog"))
            dialog->reject();
    }
}

void startAnsweringModalDialogs(QTimer& timer, ProgressDialogAnswer progress)
{
    timer.setInterval(20);
    // The answer is captured by value because the connection outlives this call. It lasts as long
    // as the timer, so a second call on the same timer would add a second answerer.
    QObject::connect(&timer, &QTimer::timeout, [progress]() { answerModalDialog(progress); });
    timer.start();
    leaveBoxesTo(timer);
}

QJsonObject readProjectFixture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    // Text that is not valid JSON also ends as an empty object, since the null document has no
    // members.
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    return root.contains(QStringLiteral("project")) ? root.value(QStringLiteral("project")).toObject() : root;
}

void beginWindowSelftest(const char* name, const QString& outputDirectory)
{
    std::printf("[%s]\n", name);
    std::fflush(stdout);  // a reader of a pipe sees the mode start before the window is built
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    if (!outputDirectory.isEmpty())
        QDir().mkpath(outputDirectory);
}

std::unique_ptr<MainWindow> makeSiSelftestWindow(const QString& databasePath)
{
    auto window = std::make_unique<MainWindow>(databasePath);
    window->engineeringUnitSystem = EngineeringUnitSystem::Si;
    // The constructor has already built and filled the pages, so the unit change has to be
    // followed by a refresh.
    window->refreshEngineeringUnitUi();
    return window;
}

void showSelftestWindow(MainWindow& window)
{
    window.resize(1280, 800);
    window.show();
    deliverPostedEvents(1);
}

int finishWindowSelftest(WindowSelftestChecks& checks, std::unique_ptr<MainWindow>& window)
{
    // The exit code is taken before the window goes, because its destructor may first wait for a
    // running flowfield solve. The caller's pointer is null afterwards.
    const int code = checks.finish();
    window->projectModified = false;
    window.reset();
    return code;
}

} // namespace thlm
