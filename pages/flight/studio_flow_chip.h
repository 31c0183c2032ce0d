#pragma once

// The state row's chip of the vehicle flow: the 3-D flow held by the window, whether the card still
// holds its conditions and the inputs are the ones it was solved for, and the kept solves.

#include <QString>

namespace thlm {

class MainWindow;

struct FlowChipText {
    QString text;
    QString toolTip;
    char tone = 'n';  // 'g' converged and current, 'a' a caution, 'n' nothing solved
};

// Compiled into the window library (main_window_flight_flow_chip.cpp).
FlowChipText vehicleFlowChip(const MainWindow& window, int keptSolves);

}  // namespace thlm
