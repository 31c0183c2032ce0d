#pragma once

// Steps the window self-tests take on a real window: setting it up in SI units, answering the
// modal dialogs a check opens, typing as a user would, and writing what a page shows to CSV.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QLineEdit;
class QTimer;

namespace thlm {

class MainWindow;
struct WindowSelftestChecks;

// A CSV field as RFC 4180 writes it: quoted when it holds a comma, a quote or a line break, with
// its quotes doubled.
QString csvField(const QString& text);
// Writes the rows as CSV with CRLF line ends; false when the file could not be written whole, with
// the writer's sentence in `error` when one is given.
bool writeSelftestCsv(const QString& path, const QList<QStringList>& rows, QString* error = nullptr);

// Types `text` into a field as a user would: through its validator, with textEdited.
void typeInto(QLineEdit* edit, const QString& text);

// Whether the dialog answerer also rejects a progress dialog, or leaves it to finish its work.
enum class ProgressDialogAnswer { Reject, Leave };
// Answers the modal dialog on screen, if any: a message box with its default or first button, any
// other dialog by rejecting it (a progress dialog as `progress` says).
void answerModalDialog(ProgressDialogAnswer progress);
// Lets `timer` answer the modal dialogs every 20 ms from now on, while the event loop runs; the
// guard of the modes leaves them to it while it lives.
void startAnsweringModalDialogs(QTimer& timer, ProgressDialogAnswer progress);

// An example project read relative to the working directory: the file's "project" object, or
// its root when it has none; an empty object when the file cannot be read.
QJsonObject readProjectFixture(const QString& path);

// Prints the self-test's "[name]" line, makes SI the stored unit system and creates the output
// folder when one is given.
void beginWindowSelftest(const char* name, const QString& outputDirectory);
// A window on the given project database, in SI units, not yet shown.
std::unique_ptr<MainWindow> makeSiSelftestWindow(const QString& databasePath);
// Sizes the window 1280 x 800, shows it and delivers its posted events once.
void showSelftestWindow(MainWindow& window);
// The result line and exit code of the checks; the window closes without asking to save.
int finishWindowSelftest(WindowSelftestChecks& checks, std::unique_ptr<MainWindow>& window);

} // namespace thlm
