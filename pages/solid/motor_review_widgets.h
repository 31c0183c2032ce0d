#pragma once

// The parts of a motor's Review page that the solid and hybrid pages build alike: the curve
// export row, the two result tables, the warnings card and the burn-instant card with its slider.

#include <QString>

#include <functional>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QObject;
class QPushButton;
class QSlider;
class QTableWidget;
class QVBoxLayout;
class QWidget;

namespace thlm {

// The .eng and .csv export buttons with their tooltips, then `keepCompareRow`, in one row.
QHBoxLayout* buildMotorCurveExportRow(QPushButton*& engButton, QPushButton*& csvButton, QWidget* keepCompareRow);

// "Burn summary" and "At peak chamber pressure" side by side, each card holding its parameter
// table.
QHBoxLayout* buildMotorResultTablesRow(QTableWidget*& burnSummaryTable, QTableWidget*& peakTable);

// "Warnings and basis" added to `layout`; the selectable rich-text label inside comes back.
QLabel* addMotorWarningsCard(QVBoxLayout* layout);

// The page group's own members that the burn-instant card's widgets go into.
struct BurnInstantControls {
    QSlider*& slider;  // disabled until a result has more than one instant
    QPushButton*& startButton;
    QPushButton*& peakButton;
    QPushButton*& endButton;
    QPushButton*& videoButton;
    QLabel*& instantLabel;
};
// Which flows the CFD pages solve at the burn instant: the port too for a solid motor with a bored
// grain, else the nozzle and plume only. The card's and the video button's tooltips say so.
enum class BurnInstantFlows { PortNozzleAndPlume, NozzleAndPlume };
// The "Burn instant" card, not yet placed on a page: the slider with Start, Peak pressure, End and
// Burn video buttons, and the label naming the instant.
QWidget* buildBurnInstantCard(BurnInstantFlows flows, const BurnInstantControls& controls);

// The slider over `instantCount` instants (at least one) at `currentInstant`, clamped, without
// reporting the move; enabled only with more than one instant.
void showBurnInstantRange(QSlider* slider, int instantCount, int currentInstant);

// What the burn-instant controls do beyond moving the slider.
struct BurnInstantActions {
    std::function<void(int)> moved;     // the slider's new instant
    std::function<int()> peakInstant;   // the instant of peak chamber pressure now
    std::function<void()> video;
};
// The slider reports its moves; Start, End and Peak pressure set it; Burn video asks for the video.
// The connections live as long as `context`.
void connectBurnInstantControls(QObject* context, const BurnInstantControls& controls, const BurnInstantActions& actions);

} // namespace thlm
