/*
 * Lets tests read what the window shows and drive a few actions without going through mouse or
 * keyboard. Most readers return an empty value when their widget has not been built, so a test can
 * call them at any stage. testStatusText also serves engineSolveOutcome, so its result matters
 * beyond tests.
 */
#include "app/window/main_window.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace thlm {

// True when at least one of the existing buttons is enabled. If several have a tooltip the last
// one in the list wins, and with none the caller's string is left untouched.
bool MainWindow::testExportButtonsEnabled(QString* tooltip) const
{
    bool enabled = false;
    for (QPushButton* button : {exportPdfButton, exportPngsButton, exportDxfButton}) {
        if (!button)
            continue;
        enabled = enabled || button->isEnabled();
        if (tooltip && !button->toolTip().isEmpty())
            *tooltip = button->toolTip();
    }
    return enabled;
}

QString MainWindow::testSolveStateLabel() const { return solveStatePill ? solveStatePill->text() : QString(); }

QStringList MainWindow::testVisibleMainTabs() const
{
    QStringList tabs;
    if (mainTabs)
        for (int i = 0; i < mainTabs->count(); ++i)
            if (mainTabs->isTabVisible(i))
                tabs << mainTabs->tabText(i);
    return tabs;
}

QStringList MainWindow::testVisibleDefinePages() const
{
    QStringList pages;
    if (defineSectionList)
        for (int row = 0; row < defineSectionList->count(); ++row)
            if (!defineSectionList->item(row)->isHidden())
                pages << defineSectionList->item(row)->text();
    return pages;
}

// setChecked does not emit clicked, so a watcher connected through watchWidget does not run.
void MainWindow::testSetJetRequested(bool on)
{
    // The Flight page's "Motor jet" box, when that page is built.
    for (QCheckBox* box : findChildren<QCheckBox*>())
        if (box->text() == QLatin1String("Motor jet"))
            box->setChecked(on);
}

// Not const, because it refreshes the row before reading it. The answer has four lines: motor,
// flight, flow, and the row's tooltip.
QString MainWindow::testStateRowText()
{
    updateStateRow();
    if (!motorChip)
        return QString();
    // isVisibleTo asks whether the chip would show if its row did, so the answer holds even when
    // the window is not on screen.
    QStringList lines = {motorChip->text(), flightChip->text(),
                         flowChip->isVisibleTo(flowChip->parentWidget()) ? flowChip->text() : QStringLiteral("(no flow chip)"),
                         motorChip->parentWidget() ? motorChip->parentWidget()->toolTip() : QString()};
    return lines.join(QLatin1Char('\n'));
}

void MainWindow::testShowPage(const QString& page, const QString& tab)
{
    showMainSection(page, -1);
    if (!tab.isEmpty() && flightTabs)
        for (int i = 0; i < flightTabs->count(); ++i)
            if (flightTabs->tabText(i) == tab)
                flightTabs->setCurrentIndex(i);
    // Delivers events already posted by the page change before the test looks at the result.
    QCoreApplication::sendPostedEvents();
}

QString MainWindow::testSolveButtonText() const { return solveButton ? solveButton->text() : QString(); }

QString MainWindow::testStatusText() const { return statusLabel ? statusLabel->text() : QString(); }

// Reads the pages first, so values a test has put in the widgets are the ones solved. Every type
// other than Solid takes the hybrid path.
void MainWindow::testSolveMotorCase()
{
    readProjectFromUi();
    if (project.engineType == EngineType::Solid)
        solveSolidCase();
    else
        solveHybridCase();
}

} // namespace thlm
