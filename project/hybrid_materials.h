#pragma once

// The built-in fuels and oxidizers a hybrid project may name.

#include <QString>

#include <vector>

namespace thlm {

struct HybridOxidizer {
    QString id;  // as the built-in list spells it: "N2O", "GOX", "LOX"
    QString name;
};

struct HybridFuel {
    QString id;  // "HTPB", "HDPE", "PMMA"
    QString name;
    double densityKgM3 = 0.0;  // solid density
    QString source;
};

const std::vector<HybridOxidizer>& hybridOxidizers();
const std::vector<HybridFuel>& hybridFuels();

// The built-in entry whose id equals the text trimmed of white space, ignoring case; null when there
// is none. The pointer stays valid until the process ends.
const HybridOxidizer* findHybridOxidizer(const QString& text);
const HybridFuel* findHybridFuel(const QString& text);

}  // namespace thlm
