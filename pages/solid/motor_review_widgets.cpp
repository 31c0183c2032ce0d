#include "pages/solid/motor_review_widgets.h"

#include "ui/page_building.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>

#include <algorithm>

namespace thlm {

QHBoxLayout* buildMotorCurveExportRow(QPushButton*& engButton, QPushButton*& csvButton, QWidget* keepCompareRow)
{
    auto* exports = new QHBoxLayout;
    engButton = new QPushButton(QStringLiteral("Export thrust curve (.eng)"));
    engButton->setToolTip(QStringLiteral(
        "RASP .eng motor file with the thrust at the project's ambient pressure, the format most flight simulators read."));
    csvButton = new QPushButton(QStringLiteral("Export curve (.csv)"));
    csvButton->setToolTip(QStringLiteral("Every curve column, one row per curve point, in SI units."));
    exports->addWidget(engButton);
    exports->addWidget(csvButton);
    exports->addSpacing(16);
    exports->addWidget(keepCompareRow);
    exports->addStretch(1);
    return exports;
}

QHBoxLayout* buildMotorResultTablesRow(QTableWidget*& burnSummaryTable, QTableWidget*& peakTable)
{
    auto* tables = new QHBoxLayout;
    tables->setSpacing(12);
    QVBoxLayout* body = nullptr;
    tables->addWidget(uiCard(QStringLiteral("Burn summary"), QStringLiteral("Totals over the burn curve."), body), 1);
    burnSummaryTable = makeParameterTable(120);
    body->addWidget(burnSummaryTable);
    body->addStretch(1);
    tables->addWidget(uiCard(QStringLiteral("At peak chamber pressure"),
                             QStringLiteral("The instant the nozzle and case see the highest load."), body),
                      1);
    peakTable = makeParameterTable(120);
    body->addWidget(peakTable);
    body->addStretch(1);
    return tables;
}

QLabel* addMotorWarningsCard(QVBoxLayout* layout)
{
    QVBoxLayout* body = nullptr;
    layout->addWidget(uiCard(QStringLiteral("Warnings and basis"),
                             QStringLiteral("What the result rests on, and anything that limits it."), body));
    auto* label = new QLabel;
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(label);
    return label;
}

QWidget* buildBurnInstantCard(BurnInstantFlows flows, const BurnInstantControls& controls)
{
    const bool port = flows == BurnInstantFlows::PortNozzleAndPlume;
    const QString cardToolTip =
        port ? QStringLiteral("At this instant of the burn: the port and nozzle, the nozzle and plume, and the vehicle's "
                              "motor jet. It starts at peak chamber pressure.")
             : QStringLiteral("At this instant of the burn: the nozzle and plume, and the vehicle's motor jet. It starts "
                              "at peak chamber pressure.");
    const QString videoToolTip =
        port ? QStringLiteral("Solves the flow at instants through the burn and renders them to an MP4: the port of a "
                              "solid motor with a bored grain, the nozzle and the plume, in Mach number with lines of "
                              "equal mass flow. Each instant is a steady solution.")
             : QStringLiteral("Solves the nozzle and plume at instants through the burn and renders them to an MP4, in "
                              "Mach number with lines of equal mass flow. Each instant is a steady solution.");
    QVBoxLayout* body = nullptr;
    QWidget* card = uiCard(QStringLiteral("Burn instant"),
                           QStringLiteral("The instant the CFD pages solve. The dashed line on the Review charts marks it."),
                           body);
    card->setToolTip(cardToolTip);
    auto* sliderRow = new QHBoxLayout;
    controls.slider = new QSlider(Qt::Horizontal);
    controls.slider->setEnabled(false);
    sliderRow->addWidget(controls.slider, 1);
    controls.startButton = new QPushButton(QStringLiteral("Start"));
    controls.peakButton = new QPushButton(QStringLiteral("Peak pressure"));
    controls.endButton = new QPushButton(QStringLiteral("End"));
    controls.videoButton = new QPushButton(QStringLiteral("Burn video\u2026"));
    controls.videoButton->setToolTip(videoToolTip);
    for (QPushButton* b : {controls.startButton, controls.peakButton, controls.endButton, controls.videoButton})
        sliderRow->addWidget(b);
    body->addLayout(sliderRow);
    controls.instantLabel = uiSubtitleLabel();
    body->addWidget(controls.instantLabel);
    return card;
}

void showBurnInstantRange(QSlider* slider, int instantCount, int currentInstant)
{
    const int top = std::max(instantCount, 1) - 1;
    const QSignalBlocker block(slider);
    slider->setRange(0, top);
    slider->setValue(std::clamp(currentInstant, 0, top));
    slider->setEnabled(instantCount > 1);
}

void connectBurnInstantControls(QObject* context, const BurnInstantControls& controls, const BurnInstantActions& actions)
{
    QSlider* slider = controls.slider;
    QObject::connect(slider, &QSlider::valueChanged, context, [moved = actions.moved](int value) { moved(value); });
    QObject::connect(controls.startButton, &QPushButton::clicked, context, [slider]() { slider->setValue(0); });
    QObject::connect(controls.endButton, &QPushButton::clicked, context, [slider]() { slider->setValue(slider->maximum()); });
    QObject::connect(controls.peakButton, &QPushButton::clicked, context,
                     [slider, peak = actions.peakInstant]() { slider->setValue(peak()); });
    QObject::connect(controls.videoButton, &QPushButton::clicked, context, [video = actions.video]() { video(); });
}

} // namespace thlm
