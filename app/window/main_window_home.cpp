/*
 * Builds the home page and keeps its solid and hybrid motor figures up to date. buildOverviewTab()
 * creates the start buttons, eight metric cards, a thrust chart, a motor sketch and a case
 * summary, and stores the widgets that change in members. Later calls only write into those
 * widgets: setHomeMotor() feeds the sketch, fillMotorHomeCards() copies the last result into cards
 * and chart, and clearMotorHomeCards() puts dashes back. The chart and sketch cards start hidden
 * and appear once there is something to draw. Titles and values are matched by position, so their
 * order must agree throughout.
 */
#include "app/window/main_window.h"

#include "app/window/flight_texts.h"
#include "ui/curve_points.h"
#include "ui/grain_sketch.h"
#include "ui/motor_ui_texts.h"
#include "ui/page_building.h"
#include "ui/simple_line_chart.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace thlm {

namespace {

// Multiplies newtons to give pounds-force: 1000 N becomes about 224.8 lbf.
constexpr double kLbfPerNewton = 0.2248089430997105;

// Titles the cards carry when built, until setHomeTitles() replaces them. The build loop runs to
// 8, so the array length and the loop limit must change together.
const char* const kMetricTitles[8] = {"Thrust (vac)",   "Isp (vac)",    "Mass Flow",         "Throat Diameter",
                                      "Exit Diameter", "Tank Pressure", "Injector Pressure", "Chamber Pressure"};

// The titles of a motor's eight cards; the ambient values are named by the project's ambient pressure.
QList<QString> motorHomeTitles(double ambientPressurePa)
{
    // A pressure of zero or below counts as vacuum. The suffix goes on impulse, average thrust and
    // Isp, giving for example "Total impulse, vacuum".
    const QString s = ambientPressurePa > 0.0 ? QStringLiteral(" at %1").arg(formatPressure(ambientPressurePa))
                                              : QStringLiteral(", vacuum");
    return {QStringLiteral("Motor"), QStringLiteral("Total impulse") + s, QStringLiteral("Burn time"),
            QStringLiteral("Average thrust") + s, QStringLiteral("Delivered Isp") + s,
            QStringLiteral("Peak chamber pressure"), QStringLiteral("Propellant burnt"), QStringLiteral("Apogee")};
}

} // namespace

// The buttons, cards and labels are parented through the layouts, so the members filled here are
// plain pointers that do not own their widgets.
QWidget* MainWindow::buildOverviewTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 6, 4, 6);
    layout->setSpacing(12);

    auto* start = new QHBoxLayout;
    start->setSpacing(8);
    homeStartDesignButton = new QPushButton(QStringLiteral("Design a motor"));
    homeStartDesignButton->setObjectName(QStringLiteral("homeStartDesign"));
    homeStartDesignButton->setToolTip(QStringLiteral("Define: the motor or engine's inputs."));
    connect(homeStartDesignButton, &QPushButton::clicked, this, [this]() { showMainSection(QStringLiteral("Define"), 0); });
    homeStartCommercialButton = new QPushButton(QStringLiteral("Fly a commercial or imported motor"));
    homeStartCommercialButton->setObjectName(QStringLiteral("homeStartCommercial"));
    homeStartCommercialButton->setToolTip(QStringLiteral(
        "A new vehicle project with no designed motor (File > New vehicle project\u2026): choose a listed motor or import "
        "a .eng or .rse file, a vehicle is laid out around it, and Vehicle Studio opens. Unsaved work is offered for "
        "saving first."));
    connect(homeStartCommercialButton, &QPushButton::clicked, this, [this]() { newVehicleProject(); });
    auto* example = new QPushButton(QStringLiteral("Open an example"));
    example->setObjectName(QStringLiteral("homeStartExample"));
    example->setToolTip(QStringLiteral("File > Open Example: a solid rocket, a hybrid rocket, a two-stage rocket and the "
                                       "liquid reference engine."));
    // The menu pointer is tested at click time, so the menu may be created after this page. It
    // opens at the button's lower left corner: a 30 pixel high button puts it 30 pixels below the
    // button's top edge.
    connect(example, &QPushButton::clicked, this, [this, example]() {
        if (openExampleMenu)
            openExampleMenu->exec(example->mapToGlobal(QPoint(0, example->height())));
    });
    start->addWidget(homeStartDesignButton);
    start->addWidget(homeStartCommercialButton);
    start->addWidget(example);
    start->addStretch(1);
    layout->addLayout(start, 0);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    for (int i = 0; i < 8; ++i) {
        QLabel* value = nullptr;
        // Cards fill two rows of four: i = 5 goes to row 1, column 1. The value pointer is handed
        // over to receive the card's value label.
        grid->addWidget(uiMetricCard(QString::fromLatin1(kMetricTitles[i]), value), i / 4, i % 4);
        // The first card's label is kept apart, so homeMetricValues holds the other seven and its
        // index runs one behind the card number.
        if (i == 0)
            homeClassLabel = value;
        else
            homeMetricValues.append(value);
    }
    layout->addLayout(grid, 0);
    // Collects the title labels in card order, this time including the first card, so
    // homeMetricTitles has no such offset. Labels are found by object name; a card without a
    // "metricTitle" label would be skipped and shift the later ones.
    for (int i = 0; i < grid->count(); ++i)
        if (QWidget* card = grid->itemAt(i)->widget())
            if (auto* title = card->findChild<QLabel*>(QStringLiteral("metricTitle")))
                homeMetricTitles.append(title);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(12);
    QVBoxLayout* thrustBody = nullptr;
    homeThrustCard = uiCard(QStringLiteral("Thrust"), QStringLiteral("Through the burn, at the project's ambient pressure."),
                            thrustBody);
    homeThrustChart = new SimpleLineChart;
    homeThrustChart->setAxisTitles(QStringLiteral("Time (s)"), QStringLiteral("Thrust"));
    homeThrustChart->setEmptyText(QStringLiteral("Solve to draw the thrust curve."));
    homeThrustChart->setMinimumHeight(280);
    thrustBody->addWidget(homeThrustChart);
    // Stays hidden until fillMotorHomeCards() has a curve to show.
    homeThrustCard->setVisible(false);
    bottom->addWidget(homeThrustCard, 2);

    auto* column = new QVBoxLayout;
    column->setSpacing(12);
    column->addWidget(buildHomeMotorCard(), 1);
    QVBoxLayout* caseBody = nullptr;
    QWidget* caseCard = uiCard(QStringLiteral("Current case"),
                               QStringLiteral("The active sizing basis, project identity, and propellant set."), caseBody);
    // Goes through the addresses of the members so that each new label is stored in its member.
    // The labels start empty.
    for (QLabel** label : {&homeCaseProjectLabel, &homeCaseSizingLabel, &homeCasePropellantLabel}) {
        *label = new QLabel;
        (*label)->setWordWrap(true);
        // Project names come from files: never read as rich text.
        (*label)->setTextFormat(Qt::PlainText);
        caseBody->addWidget(*label);
    }
    auto* examples = new QLabel(
        QStringLiteral("Examples: File \u2192 Open Example has a solid rocket, a hybrid rocket, a two-stage rocket and the "
                       "liquid reference engine."));
    examples->setObjectName(QStringLiteral("cardSubtitle"));
    examples->setWordWrap(true);
    caseBody->addWidget(examples);
    caseBody->addStretch(1);
    column->addWidget(caseCard, 0);
    bottom->addLayout(column, 1);
    layout->addLayout(bottom, 0);
    layout->addStretch(1);
    return wrapInScrollArea(page);
}

// Creates the card, sketch and label together, which is why setHomeMotor() tests only the card.
// The card is returned without a layout of its own; the caller must place it.
QWidget* MainWindow::buildHomeMotorCard()
{
    QVBoxLayout* body = nullptr;
    homeMotorCard = uiCard(QStringLiteral("Motor"), QStringLiteral("Side section to scale: grain, case bore and nozzle."), body);
    homeGrainSketch = new motorui::GrainSketch;
    homeGrainSketch->setMinimumHeight(170);
    body->addWidget(homeGrainSketch);
    homeMotorLabel = new QLabel;
    homeMotorLabel->setWordWrap(true);
    body->addWidget(homeMotorLabel);
    homeMotorCard->hide();
    return homeMotorCard;
}

void MainWindow::setHomeMotor(const SolidMotorInputs& inputs, bool hybrid)
{
    // Does nothing if the home page has not been built.
    if (!homeMotorCard)
        return;
    homeGrainSketch->motor = inputs;
    // Assigning the field alone does not repaint the widget; update() schedules that.
    homeGrainSketch->update();
    // The case bore and wall come from the project, not from the inputs passed in, so the project
    // must already hold the matching case.
    homeMotorLabel->setText(motorui::motorDescription(inputs, hybrid, project.solid.motorCase.innerDiameterM,
                                                      project.solid.motorCase.wallThicknessM));
    homeMotorCard->show();
}

void MainWindow::setHomeTitles(const QList<QString>& titles)
{
    // Stops at the shorter list: surplus titles are ignored, and cards without a new title keep
    // their old one.
    for (qsizetype i = 0; i < std::min(homeMetricTitles.size(), titles.size()); ++i)
        if (homeMetricTitles[i])
            homeMetricTitles[i]->setText(titles[i]);
}

// Reads lastResult and project, so both must belong to the same solve when this is called.
void MainWindow::fillMotorHomeCards()
{
    const BurnHistory& burn = lastResult.burn;
    // The same test as in motorHomeTitles(). If the two differed, a card could be headed vacuum
    // and show an ambient figure.
    const bool ambient = project.ambientPressurePa > 0.0;
    setHomeTitles(motorHomeTitles(project.ambientPressurePa));
    // The order must follow motorHomeTitles(). An empty designation shows as "above class O", and
    // the apogee is used only when the flight was solved.
    const QStringList values = {
        burn.motorDesignation.isEmpty() ? QStringLiteral("above class O")
                                        : QStringLiteral("%1 \u00b7 class %2").arg(burn.motorDesignation, burn.motorClass),
        motorui::impulseText(ambient ? burn.totalImpulseAmbientNS : burn.totalImpulseVacNS),
        motorui::secondsText(burn.burnTimeS),
        formatForce(ambient ? burn.averageThrustAmbientN : burn.averageThrustVacN),
        QString::number(ambient ? burn.deliveredIspAmbientS : burn.deliveredIspVacS, 'f', 1) + QStringLiteral(" s"),
        formatPressure(burn.peakChamberPressurePa),
        massText(burn.propellantMassKg),
        lastResult.flight.solved ? apogeeCardText(lastResult.flight.apogee_m) : QStringLiteral("not flown"),
    };
    if (homeClassLabel)
        homeClassLabel->setText(values[0]);
    // Entry 0 went to the class label, so value i takes text i + 1: label 0 gets the total impulse
    // and label 6 the apogee, values[7].
    for (qsizetype i = 0; i < homeMetricValues.size() && i + 1 < values.size(); ++i)
        if (homeMetricValues[i])
            homeMetricValues[i]->setText(values[i + 1]);
    if (homeThrustChart && homeThrustCard) {
        // One flag sets both the axis unit and the scale factor below, so the label and the
        // plotted numbers agree.
        const bool si = engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;
        homeThrustChart->setAxisTitles(QStringLiteral("Time (s)"),
                                       QStringLiteral("Thrust (%1)").arg(si ? QStringLiteral("N") : QStringLiteral("lbf")));
        SimpleChartSeries series;
        series.name = ambient ? QStringLiteral("At %1").arg(formatPressure(project.ambientPressurePa)) : QStringLiteral("Vacuum");
        series.points = curvePoints(burn.curve.timeS, ambient ? burn.curve.thrustAmbientN : burn.curve.thrustVacN,
                                    si ? 1.0 : kLbfPerNewton);
        homeThrustChart->setSeries({series});
        homeThrustCard->show();
    }
}

// Keeps the motor titles but blanks the values. The chart is hidden with its old series still in
// it, which the next fill replaces, and the motor sketch card is left as it is.
void MainWindow::clearMotorHomeCards()
{
    setHomeTitles(motorHomeTitles(project.ambientPressurePa));
    if (homeClassLabel)
        homeClassLabel->setText(QStringLiteral("--"));
    for (QLabel* value : homeMetricValues)
        if (value)
            value->setText(QStringLiteral("--"));
    if (homeThrustCard)
        homeThrustCard->hide();
}

} // namespace thlm
