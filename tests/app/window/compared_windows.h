#pragma once

// Windows made to be compared with each other: each one shown at 1280 x 800 in a unit system, on
// the test's own data folder, with a watch that fails the test on any box that would wait for an
// answer, and read as the user meets it. Shared by the comparisons of what a window shows.

#include "app/window/main_window.h"
#include "project/units.h"
#include "tests/app/window/window_texts.h"

#include <QRegularExpression>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace thlm::test {

QString dataDir();

// The examples as the File menu opens them.
inline const QString kSolidExample = QStringLiteral(":/examples/solid_rocket_knsb.json");
inline const QString kHybridExample = QStringLiteral(":/examples/hybrid_rocket_nitrous.json");
inline const QString kTwoStageExample = QStringLiteral(":/examples/two_stage_rocket.json");
inline const QString kLiquidExample = QStringLiteral(":/examples/reference_case.json");

void removeRecoveryFiles();

// A box that would wait for a user fails the test and is closed, so that no test hangs on it.
class ModalWatch {
public:
    ModalWatch();

private:
    QTimer timer_;
};

std::unique_ptr<MainWindow> makeWindow(EngineeringUnitSystem units);

// Unsaved work of the project before is thrown away, as Discard in the save question does.
void discardUnsaved(MainWindow& window);

// What the window shows, read as the user meets it: the Compare page as it is filled when it comes
// to the front, and without the widgets the pages let go of.
WindowTexts readAsShown(MainWindow& window);

// Closes the window without leaving a recovery copy behind.
void closeWindow(std::unique_ptr<MainWindow>& window);

// What a window rightly shows otherwise than another, each with its reason. With `alike` set, a
// difference is excused only when alike(first, second) holds of the two values.
struct Kept {
    QRegularExpression key;
    const char* why;
    std::function<bool(const QString&, const QString&)> alike = nullptr;
};

// The key of exactly one property of one widget of the window.
QRegularExpression exactKey(MainWindow& window, QWidget* widget, const char* property);
// The keys of every property of the widget and of everything under it.
QRegularExpression keysUnder(MainWindow& window, QWidget* widget);

// Two texts alike but for their numbers, each pair of which differs by no more than one unit of the
// last digit either shows (1.969 and 1.968, 14.69595 and 14.696); whole numbers must be equal.
bool alikeToTheLastDigitShown(const QString& first, const QString& second);
// The same for numbers written in full, each pair within `relative` of each other.
std::function<bool(const QString&, const QString&)> alikeWithin(double relative);

// The differences no entry of `kept` excuses, one paragraph each, naming the two windows.
QStringList unexcusedDifferences(const WindowTexts& first, const WindowTexts& second, const std::vector<Kept>& kept,
                                 const QString& firstName, const QString& secondName);

}  // namespace thlm::test
