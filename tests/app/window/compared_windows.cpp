#include "tests/app/window/compared_windows.h"

#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>

namespace thlm::test {

QString dataDir() { return isolatedHome() + QStringLiteral("/.thlm_native"); }

void removeRecoveryFiles()
{
    for (const char* name : {"/unsaved_project_recovery.kvrproj", "/unsaved_project_recovery.json"})
        QFile::remove(dataDir() + QString::fromLatin1(name));
}

ModalWatch::ModalWatch()
{
    QObject::connect(&timer_, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || qobject_cast<QProgressDialog*>(modal))
            return;
        auto* box = qobject_cast<QMessageBox*>(modal);
        ADD_FAILURE() << "a modal window waited for an answer: "
                      << qPrintable(box ? box->text() : modal->windowTitle());
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    timer_.start(250);
}

std::unique_ptr<MainWindow> makeWindow(EngineeringUnitSystem units)
{
    QDir().mkpath(dataDir());
    // As at start-up, the window is built before the application has a style sheet, and sets its
    // own at the end: built under the last window's sheet, every widget is styled as it is made,
    // several times slower.
    qApp->setStyleSheet(QString());
    auto window = std::make_unique<MainWindow>(dataDir() + QStringLiteral("/projects.sqlite3"));
    // The motor chooser of a new vehicle project is closed with nothing chosen.
    window->motorCatalogDialogHook = [](MotorCatalogDialog&) { return 0; };
    window->resize(1280, 800);
    window->show();
    QApplication::processEvents();
    window->engineeringUnitSystem = units;
    engineeringUnitSystemStorage() = units;
    window->refreshEngineeringUnitUi();
    return window;
}

void discardUnsaved(MainWindow& window)
{
    window.presetSaveAnswer = QMessageBox::Discard;
    window.presetSaveAnswerSet = true;
}

WindowTexts readAsShown(MainWindow& window)
{
    window.refreshCompare();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    return readWindowTexts(&window);
}

void closeWindow(std::unique_ptr<MainWindow>& window)
{
    window->projectModified = false;
    window->clearRecoveryCopy();
    window.reset();
    QApplication::processEvents();
}

QRegularExpression exactKey(MainWindow& window, QWidget* widget, const char* property)
{
    return QRegularExpression(QStringLiteral("^") +
                              QRegularExpression::escape(textKey(&window, widget, QString::fromLatin1(property))) +
                              QStringLiteral("$"));
}

QRegularExpression keysUnder(MainWindow& window, QWidget* widget)
{
    QString path = textKey(&window, widget, QString());
    path.chop(4);  // " :: "
    return QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(path) + QStringLiteral("( :: |/)"));
}

namespace {

struct NumberedText {
    QStringList words;   // the text between the numbers, one more than the numbers
    QStringList numbers;
};

NumberedText numbered(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("[-+]?[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?"));
    NumberedText out;
    qsizetype at = 0;
    for (const QRegularExpressionMatch& m : number.globalMatch(text)) {
        out.words << text.mid(at, m.capturedStart() - at);
        out.numbers << m.captured();
        at = m.capturedEnd();
    }
    out.words << text.mid(at);
    return out;
}

// The value of one unit of the number's last written digit: 0.001 for "1.969", 1e-4 for "1.5e-3".
double lastDigitUnit(const QString& written)
{
    const qsizetype e = written.indexOf(QRegularExpression(QStringLiteral("[eE]")));
    const QString mantissa = e < 0 ? written : written.left(e);
    const int exponent = e < 0 ? 0 : written.mid(e + 1).toInt();
    const qsizetype dot = mantissa.indexOf(QLatin1Char('.'));
    const int decimals = dot < 0 ? 0 : int(mantissa.size() - dot - 1);
    return std::pow(10.0, exponent - decimals);
}

using Tolerance = std::function<double(const QString&, const QString&)>;

// Alike when the texts between the numbers are the same and each pair of numbers is within the
// tolerance given for the two as written.
bool alikeNumbers(const QString& first, const QString& second, const Tolerance& tolerance)
{
    const NumberedText a = numbered(first);
    const NumberedText b = numbered(second);
    if (a.words != b.words || a.numbers.size() != b.numbers.size())
        return false;
    for (qsizetype i = 0; i < a.numbers.size(); ++i) {
        const double apart = std::fabs(a.numbers[i].toDouble() - b.numbers[i].toDouble());
        if (apart > tolerance(a.numbers[i], b.numbers[i]) * (1.0 + 1e-9))
            return false;
    }
    return true;
}

}  // namespace

bool alikeToTheLastDigitShown(const QString& first, const QString& second)
{
    // A count is no rounded value: whole numbers are alike only when equal.
    const auto whole = [](const QString& x) {
        return !x.contains(QLatin1Char('.')) && !x.contains(QLatin1Char('e'), Qt::CaseInsensitive);
    };
    return alikeNumbers(first, second, [whole](const QString& x, const QString& y) {
        return whole(x) && whole(y) ? 0.0 : std::max(lastDigitUnit(x), lastDigitUnit(y));
    });
}

std::function<bool(const QString&, const QString&)> alikeWithin(double relative)
{
    return [relative](const QString& first, const QString& second) {
        return alikeNumbers(first, second, [relative](const QString& x, const QString& y) {
            return relative * std::max(std::fabs(x.toDouble()), std::fabs(y.toDouble()));
        });
    };
}

QStringList unexcusedDifferences(const WindowTexts& first, const WindowTexts& second, const std::vector<Kept>& kept,
                                 const QString& firstName, const QString& secondName)
{
    QStringList lines;
    for (const TextDifference& d : differences(first, second)) {
        bool excused = false;
        for (const Kept& k : kept)
            excused = excused || (k.key.match(d.key).hasMatch() && (!k.alike || k.alike(d.before, d.after)));
        if (!excused)
            lines << QStringLiteral("%1\n    at %2\n    %3: %4\n    %5: %6")
                         .arg(d.key, d.place, firstName, d.before, secondName, d.after);
    }
    return lines;
}

}  // namespace thlm::test
