// --flowfield-ui-smoke-selftest: the Flowfield Studio page as the user and the command line find it.
#include "app/selftests/flowfield/flowfield_studio_selftests.h"
#include "app/selftests/selftest_store.h"

#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/selftest_report.h"
#include "app/window/main_window.h"
#include "platform/process_scratch.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointingDevice>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>
#include <memory>

namespace thlm {

namespace {

// Accessible names cannot be passed to findChildren as a filter, so this walks the descendants of
// type T and overwrites the result at each match. The last match in findChildren order wins when a
// name occurs twice. Null comes back when nothing matches, so callers test the pointer before use.
template <typename T>
T* lastByAccessibleName(QWidget* root, const QString& name)
{
    T* found = nullptr;
    for (T* w : root->findChildren<T*>())
        if (w->accessibleName() == name)
            found = w;
    return found;
}

// Here findChildren filters by object name itself, through the whole subtree. Duplicates resolve
// to the last one, as in lastByAccessibleName, and the empty list is tested first because last()
// must not be called on it.
template <typename T>
T* lastByObjectName(QWidget* root, const QString& name)
{
    const QList<T*> all = root->findChildren<T*>(name);
    return all.isEmpty() ? nullptr : all.last();
}

// findText gives the index of the match or -1, so index 0 counts as found. The combo must not be
// null; a caller holding a possibly null one tests it first.
bool hasItem(const QComboBox* combo, const QString& text)
{
    return combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
}

// Builds one wheel notch upwards: Qt counts the angle in eighths of a degree, so 120 is 15
// degrees. sendEvent delivers it straight to the spin box before returning, whichever widget has
// the focus, so the caller can compare the value on the next line.
void sendWheel(QSpinBox* spin)
{
    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(0, 0), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized, QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(spin, &event);
}

// Asks for activation until the window system grants it or `timeoutMs` passes.
bool waitForActiveWindow(QWidget* window, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (window->isActiveWindow())
            return true;
        window->activateWindow();
        window->raise();
        // Activation arrives as an event from the window system, so events have to run between
        // attempts or isActiveWindow would not change. The short sleep keeps the wait from
        // spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    // A last look catches activation granted by the final round of events, after the time ran out.
    return window->isActiveWindow();
}

// Text that does not parse becomes NaN, not 0. The tolerance and range comparisons made later are
// false for NaN, so an empty or malformed edit fails its check instead of passing as a number.
double number(const QLineEdit* edit)
{
    bool ok = false;
    const double v = edit->text().trimmed().toDouble(&ok);
    return ok ? v : std::nan("");
}

}  // namespace

// Escaped pairs are removed first, so what remains of an ampersand is unescaped. "Mesh &&
// Preflight" shrinks to "Mesh  Preflight" and passes, while "Mesh & Preflight" is added to the
// offenders. The spaces in the search matter: a deliberate mnemonic such as "&Run" has none around
// it and is left alone. The message quotes the untouched text.
void collectBareAmpersandLabels(QStringList& offenders, const QString& text, const QString& kind)
{
    QString copy = text;
    copy.remove(QStringLiteral("&&"));
    if (copy.contains(QStringLiteral(" & ")))
        offenders << kind + QStringLiteral(": \"") + text + QLatin1Char('"');
}

// Builds one real main window on a temporary store and checks it from the strip down to the mesh
// spin box. The checks share ok, which decides between exit 0 and 1. Most of them run on the
// window before it is shown; the focused-wheel step at the end shows it.
int runFlowfieldUiSmokeSelftestMode(const CliContext&)
{
    printText(QStringLiteral("[flowfield-ui-smoke-selftest]\n"));
    // Declared ahead of the window, so the folder is still there while the window exists and is
    // removed when the mode returns.
    QTemporaryDir temp{scratchFolderTemplate()};
    const SelftestStore store = prepareSelftestStore(temp, QStringLiteral("ui_smoke.sqlite3"));
    // A store that could not be prepared ends the mode before a window is built on it, reported in
    // the form of a failed check.
    if (!store.failure.isEmpty()) {
        printText(QStringLiteral("  [FAIL] %1\n    [!!] store — %2\nRESULT: FAIL\n").arg(QString::fromLatin1(kSelftestStoreCheck), store.failure));
        return 1;
    }
    bool ok = true;
    auto window = std::make_unique<MainWindow>(store.path);
    QWidget* root = window.get();
    QLabel* engine = lastByObjectName<QLabel>(root, QStringLiteral("flowfieldStripEngine"));
    QLabel* mesh = lastByObjectName<QLabel>(root, QStringLiteral("flowfieldStripMesh"));
    QLabel* backend = lastByObjectName<QLabel>(root, QStringLiteral("flowfieldStripBackend"));
    QLabel* readiness = lastByObjectName<QLabel>(root, QStringLiteral("flowfieldStripReadiness"));
    QLabel* state = lastByObjectName<QLabel>(root, QStringLiteral("flowfieldStripState"));
    reportCheck(ok, QStringLiteral("sticky strip labels exist (engine/mesh/backend/readiness/state)"),
                engine && mesh && backend && readiness && state);
    // The strip is checked after an edit, so the axial cell count is nudged by one. setValue
    // clamps to the range: a spin box already at its maximum would keep its value and signal no
    // change.
    for (QSpinBox* spin : root->findChildren<QSpinBox*>())
        if (spin->accessibleName() == QLatin1String("meshAxialCellsSpin"))
            spin->setValue(spin->value() + 1);
    // Lets updates queued by the edit reach the strip labels before their text is read.
    QCoreApplication::processEvents();
    printText(QStringLiteral("    (engine strip: \"%1\")\n").arg(engine ? engine->text().left(120) : QString()));
    reportCheck(ok, QStringLiteral("strip engine line shows propellants + Pc + preset"),
                engine && engine->text().contains(QLatin1String("Engine:"), Qt::CaseInsensitive) &&
                    engine->text().contains(QLatin1String("Pc"), Qt::CaseInsensitive) &&
                    engine->text().contains(QLatin1String("preset"), Qt::CaseInsensitive));
    reportCheck(ok, QStringLiteral("strip mesh line shows cell count + GPU working set after the update"),
                mesh && mesh->text().contains(QLatin1String("cells"), Qt::CaseInsensitive) &&
                    mesh->text().contains(QLatin1String("GPU"), Qt::CaseInsensitive));

    QTextEdit* preflight = lastByObjectName<QTextEdit>(root, QStringLiteral("flowfieldMeshPreflightText"));
    QWidget* accordion = lastByObjectName<QWidget>(root, QStringLiteral("flowfieldWorkflowAccordion"));
    reportCheck(ok, QStringLiteral("Mesh & Preflight text exists + the workflow accordion exists"), preflight && accordion);
    if (preflight && accordion) {
        // Climbs from the text to the top of the parent chain. The flag stays set once the
        // accordion is met, so the depth of the nesting does not matter.
        bool inside = false;
        for (QWidget* p = preflight->parentWidget(); p; p = p->parentWidget())
            inside = inside || p == accordion;
        reportCheck(ok, QStringLiteral("Mesh & Preflight lives in the primary workflow accordion (not a viewer tab)"), inside);
        // Checkable tool buttons with a text are taken as the section headers. Their position in
        // this list comes from findChildren order, and the order check below reads the third
        // section from it, so another checkable button with text inside an earlier section would
        // shift the index.
        QStringList headers;
        for (QToolButton* button : accordion->findChildren<QToolButton*>())
            if (button->isCheckable() && !button->text().isEmpty())
                headers << button->text();
        reportCheck(ok,
                    QStringLiteral("accordion header stores the ESCAPED title \"Mesh && Preflight\" (renders as \"Mesh & "
                                   "Preflight\", never \"Mesh _Preflight\")"),
                    headers.contains(QStringLiteral("Mesh && Preflight")));
        reportCheck(ok, QStringLiteral("workflow order: Mesh & Preflight is the 3rd section (after Solver presets, Setup)"),
                    headers.size() >= 3 && headers[2] == QLatin1String("Mesh && Preflight"));
    }
    // Collects offenders over the whole window before judging, so one run prints all of them
    // rather than stopping at the first.
    QStringList offenders;
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
        collectBareAmpersandLabels(offenders, button->text(), QStringLiteral("button"));
    for (QAction* action : root->findChildren<QAction*>())
        collectBareAmpersandLabels(offenders, action->text(), QStringLiteral("action"));
    for (const QString& offender : offenders)
        printText(QStringLiteral("    offender ") + offender + QLatin1Char('\n'));
    reportCheck(ok, QStringLiteral("no button/menu text carries an unescaped \" & \" (mnemonic-eaten ampersand)"),
                offenders.isEmpty());

    QPushButton* run = lastByAccessibleName<QPushButton>(root, QStringLiteral("flowfieldRunButton"));
    reportCheck(ok, QStringLiteral("primary Run button exists in the strip"), run && run->text().contains(QLatin1String("Run")));
    // The combo is recognised by two of its items, not by a name. Renaming either item therefore
    // leaves this null, and the preset checks below fail through their null tests.
    QComboBox* presets = nullptr;
    for (QComboBox* combo : root->findChildren<QComboBox*>())
        if (hasItem(combo, QStringLiteral("Engineering Solve")) && hasItem(combo, QStringLiteral("Preview Solve")))
            presets = combo;
    reportCheck(ok, QStringLiteral("solver-preset combo exists with the consumer taxonomy names"),
                presets && hasItem(presets, QStringLiteral("Troubleshooting Solve")));
    reportCheck(ok, QStringLiteral("Engineering Solve is the default preset selection"),
                presets && presets->currentText() == QLatin1String("Engineering Solve"));

    QComboBox* capture = lastByObjectName<QComboBox>(root, QStringLiteral("flowfieldTransientPresetCombo"));
    QLineEdit* interval = lastByObjectName<QLineEdit>(root, QStringLiteral("flowfieldTransientFrameIntervalEdit"));
    // The final-time edit is recognised by the example value in its placeholder, so a new
    // placeholder text has to be matched here.
    QLineEdit* finalTime = nullptr;
    for (QLineEdit* edit : root->findChildren<QLineEdit*>())
        if (edit->placeholderText().contains(QLatin1String("5e-4")))
            finalTime = edit;
    reportCheck(ok, QStringLiteral("transient capture preset combo + frame-interval edit exist"), capture && interval);
    if (capture && interval && finalTime) {
        // The lookup goes by the data stored with the item, not by its label or row, so reordering
        // or rewording the presets does not disturb it. findData gives -1 when no item carries the
        // value.
        const int eight = capture->findData(3);
        reportCheck(ok, QStringLiteral("'8 ms capture' preset is present"), eight >= 0);
        if (eight >= 0) {
            capture->setCurrentIndex(eight);
            QCoreApplication::processEvents();
            const double t = number(finalTime), i = number(interval);
            printText(QStringLiteral("    (8ms preset -> final_time=%1 frame_interval=%2)\n").arg(finalTime->text(), interval->text()));
            // Frame count is final time over interval: 8.0e-3 s at 6.4e-5 s would be 125 frames. A
            // zero, negative or unreadable interval gives 0 frames, which falls outside the
            // accepted range and avoids the division.
            const double frames = i > 0 ? t / i : 0.0;
            reportCheck(ok, QStringLiteral("'8 ms capture' sets final time to 8.0e-3 s"), std::abs(t - 0.008) <= 1e-6);
            reportCheck(ok, QStringLiteral("'8 ms capture' physical cadence implies 100-140 frames"), frames >= 100 && frames <= 140);
        }
        const int mp4 = capture->findData(4);
        reportCheck(ok, QStringLiteral("'MP4-ready capture' preset is present"), mp4 >= 0);
        if (mp4 >= 0) {
            capture->setCurrentIndex(mp4);
            QCoreApplication::processEvents();
            const double t = number(finalTime), i = number(interval);
            // With the final time at 8.0e-3 s, 130 to 180 frames means an interval between about
            // 4.4e-5 and 6.2e-5 s.
            const double frames = i > 0 ? t / i : 0.0;
            reportCheck(ok, QStringLiteral("'MP4-ready capture' implies ~130-180 frames over 8 ms"),
                        std::abs(t - 0.008) <= 1e-6 && frames >= 130 && frames <= 180);
        }
    }

    QSpinBox* axial = lastByAccessibleName<QSpinBox>(root, QStringLiteral("meshAxialCellsSpin"));
    reportCheck(ok, QStringLiteral("mesh axial-cells spin box exists"), axial != nullptr);
    if (axial) {
        // The unfocused case needs the focus gone before the wheel event, and it runs while the
        // window is still hidden.
        axial->clearFocus();
        const int before = axial->value();
        sendWheel(axial);
        reportCheck(ok, QStringLiteral("wheel on an UNFOCUSED spin box does not change its value (guard active)"),
                    axial->value() == before);
        // The focused-wheel check needs real keyboard focus, which a window only gets once it is
        // shown and active: wait for both, since an X server activates it only after mapping it.
        window->show();
        const bool active = waitForActiveWindow(window.get(), 5000);
        axial->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        // Both conditions are needed, since the window can be active without the spin box having
        // taken the focus. A skip leaves ok as it was, so a session without focus does not fail
        // the mode.
        if (!active || !axial->hasFocus()) {
            printText(QStringLiteral("  [SKIP] focused-wheel check: the environment did not grant keyboard focus "
                                     "(headless/inactive session); the unfocused-guard check above is the safety-critical "
                                     "contract and it ran.\n"));
        } else {
            // The starting value is read afresh, so this check stands apart from the unfocused
            // one. The notch goes upwards, so it needs room below the maximum.
            const int focusedBefore = axial->value();
            sendWheel(axial);
            reportCheck(ok, QStringLiteral("wheel on a FOCUSED spin box still changes its value (deliberate edit works)"),
                        axial->value() != focusedBefore);
        }
        window->hide();
    }
    window->projectModified = false;
    // Destroys the window here, ahead of the result line and of the temporary folder's removal.
    window.reset();
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 1;
}

}  // namespace thlm
