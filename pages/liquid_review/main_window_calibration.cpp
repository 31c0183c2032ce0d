// The Calibration page: its build, the reduction of the measured inputs and the result cards.
#include "app/window/main_window.h"

#include "ui/page_building.h"
#include "pages/liquid_review/calibration_page.h"
#include "pages/liquid_review/liquid_review_pages.h"

#include <QPushButton>

namespace thlm {

QWidget* MainWindow::buildTestCalibrationTab()
{
    LiquidReviewPages& p = *liquidReview;
    QWidget* page = buildCalibrationPage(p);
    connect(p.analyzeButton, &QPushButton::clicked, this, [this]() { runTestCalibration(); });
    return wrapInScrollArea(page);
}

void MainWindow::runTestCalibration()
{
    const MeasuredTestData data = measuredTestDataFromPage(*liquidReview);
    const CalibrationResult result = reduceTestData(data, &storedCustomPropellants);
    rebuildCalibrationResults(result);
    // Data the reduction refuses was not reduced: the status line does not say it was.
    setStatus(result.ok ? QStringLiteral("Test calibration: reduced measured data.")
                        : QStringLiteral("Test calibration: the measured data could not be reduced; the card says why."));
}

void MainWindow::rebuildCalibrationResults(const CalibrationResult& result)
{
    showCalibrationResults(liquidReview->calibrationResultsPanel, result, themedPill('g'), themedPill('a'));
}

void MainWindow::refreshCalibrationUnitTexts() { relabelCalibrationInputs(*liquidReview); }

} // namespace thlm
