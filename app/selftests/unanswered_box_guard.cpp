#include "app/selftests/unanswered_box_guard.h"

#include "ui/progress_display.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QMessageBox>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QTextDocumentFragment>
#include <QThread>
#include <QWidget>

namespace thlm {

namespace {

// The boxes closed and the mode's own answerers: one mode runs in a process. Boxes are closed on
// its GUI thread; a check may be reported from another, so the list takes a lock.
QMutex& closedBoxesLock()
{
    static QMutex lock;
    return lock;
}

QStringList& closedBoxes()
{
    static QStringList boxes;
    return boxes;
}

QList<QPointer<QObject>>& answerers()
{
    static QList<QPointer<QObject>> list;
    return list;
}

bool answeredByTheMode()
{
    QList<QPointer<QObject>>& list = answerers();
    list.removeAll(QPointer<QObject>());
    return !list.isEmpty();
}

// A window that, once shown, may hold its caller in an event loop of its own until it is answered.
bool asksForAnAnswer(const QWidget& window)
{
    if (qobject_cast<const QMenu*>(&window))
        return true;
    const auto* dialog = qobject_cast<const QDialog*>(&window);
    return dialog && dialog->isModal() && !isProgressDisplay(*dialog);
}

QString oneLine(const QString& text)
{
    const QString plain = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    return plain.simplified();
}

QString textOf(const QWidget& box)
{
    QStringList parts;
    if (const auto* message = qobject_cast<const QMessageBox*>(&box)) {
        parts << message->text() << message->informativeText();
    } else if (const auto* input = qobject_cast<const QInputDialog*>(&box)) {
        parts << input->labelText();
    } else if (qobject_cast<const QFileDialog*>(&box)) {
        parts << QStringLiteral("(a file dialog)");
    } else if (const auto* menu = qobject_cast<const QMenu*>(&box)) {
        QStringList items;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator() && !action->text().isEmpty())
                items << action->text();
        parts << QStringLiteral("(a menu: %1)").arg(items.join(QStringLiteral(", ")));
    } else {
        for (const QLabel* label : box.findChildren<QLabel*>())
            parts << label->text();
    }
    QStringList lines;
    for (const QString& part : parts)
        if (const QString line = oneLine(part); !line.isEmpty())
            lines << line;
    return lines.join(QLatin1Char(' '));
}

QString describe(const QWidget& box)
{
    const auto* menu = qobject_cast<const QMenu*>(&box);
    const QString title = menu ? menu->title() : box.windowTitle();
    QString text = QStringLiteral("a box nobody could answer was closed: \u201c%1\u201d").arg(oneLine(title));
    if (const QString body = textOf(box); !body.isEmpty())
        text += QStringLiteral(": ") + body;
    return text;
}

// The answer the box's Escape key gives: a message box closed answers with its escape button
// (Cancel, No, or its one button), any other dialog is rejected, a menu chooses nothing.
void answerWithEscape(QWidget& box)
{
    if (auto* menu = qobject_cast<QMenu*>(&box)) {
        menu->close();
        return;
    }
    auto* dialog = qobject_cast<QDialog*>(&box);
    if (!dialog)
        return;
    if (qobject_cast<QMessageBox*>(dialog))
        dialog->close();
    else
        dialog->reject();
    // A dialog whose rejection does not close it is ended all the same.
    if (dialog->isVisible())
        dialog->done(QDialog::Rejected);
}

} // namespace

UnansweredBoxGuard::UnansweredBoxGuard()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

UnansweredBoxGuard::~UnansweredBoxGuard() = default;

bool UnansweredBoxGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow() || !asksForAnAnswer(*widget))
        return false;
    // A box that waits for its answer runs an event loop of its own right after it is shown: the
    // check posted now is delivered inside that loop, one level deeper than this one. A dialog that
    // was only shown is found by the check at this level, and left alone.
    const int level = QThread::currentThread()->loopLevel();
    const QPointer<QWidget> box(widget);
    QMetaObject::invokeMethod(this, [this, box, level] { closeIfWaitedOn(box, level); }, Qt::QueuedConnection);
    return false;
}

void UnansweredBoxGuard::closeIfWaitedOn(const QPointer<QWidget>& box, int loopLevelWhenShown)
{
    if (!box || !box->isVisible() || answeredByTheMode())
        return;
    if (QThread::currentThread()->loopLevel() <= loopLevelWhenShown)
        return;
    const QString description = describe(*box);
    {
        const QMutexLocker locked(&closedBoxesLock());
        closedBoxes() << description;
    }
    answerWithEscape(*box);
}

QString takeClosedBoxes()
{
    const QMutexLocker locked(&closedBoxesLock());
    QString text = closedBoxes().join(QStringLiteral("; "));
    closedBoxes().clear();
    return text;
}

void failIfBoxesWereClosed(bool& pass, QString& detail)
{
    const QString boxes = takeClosedBoxes();
    if (boxes.isEmpty())
        return;
    pass = false;
    detail = detail.isEmpty() ? boxes : detail + QStringLiteral(" \u2014 ") + boxes;
}

void leaveBoxesTo(QObject& answerer)
{
    answerers().append(QPointer<QObject>(&answerer));
}

} // namespace thlm
