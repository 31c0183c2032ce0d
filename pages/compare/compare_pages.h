#pragma once

// What the main window keeps for the Compare tab and the keep rows of the other pages.

#include <QString>
#include <QtGlobal>

#include <vector>

class QPushButton;

namespace thlm {

class ComparePanel;

struct ComparePages {
    ComparePanel* panel = nullptr;           // owned by the main tab widget once added
    std::vector<QPushButton*> keepButtons;   // every "Keep this result…" button, in the order made
    quint64 keptSerial = 0;                  // the window's solve count when the present result was last kept
    QString lastKeptId;                      // the record made by the last keep
    int loadedKeptLoadCount = -1;            // the window's project count when kept inputs were loaded
};

}  // namespace thlm
