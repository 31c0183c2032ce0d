#pragma once

// What the window self-tests share: the check lines with their counters, the result line, the
// delivery of posted events and the window pictures.

#include <QString>

class QWidget;

namespace thlm {

struct WindowSelftestChecks {
    int passed = 0;
    int failed = 0;

    // "  [PASS] label" or "  [FAIL] label", the detail after " — " only when failed and not empty.
    // A failed check's line goes to standard error as well, where a script looks for failures,
    // with `reason` (why a file was not written) after a further " — " when there is one.
    void report(const QString& label, bool pass, const QString& detail = QString(), const QString& reason = QString());
    // "RESULT: PASS (n passed, m failed)" or FAIL; returns the exit code, 0 only without a failure.
    int finish() const;
};

// Delivers the posted events of every receiver, `times` times in a row.
void deliverPostedEvents(int times);

// Without an output folder nothing happens. Otherwise the window is sized 1280 x 800, its posted
// events delivered three times, and its picture saved under `name` and reported as a check (a
// picture not written with the writer's reason).
void takeWindowPicture(WindowSelftestChecks& checks, QWidget* window, const QString& outputDirectory,
                       const QString& name);

} // namespace thlm
