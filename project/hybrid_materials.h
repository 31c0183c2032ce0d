#pragma once

// The built-in fuels and oxidizers a hybrid project may name.

#include "project/regression_law.h"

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

// A copy of the built-in laws measured with that oxidizer and fuel (names trimmed, case ignored;
// GOX and LOX share the oxygen laws); empty when the pair has none.
std::vector<RegressionLaw> builtInRegressionLaws(const QString& oxidizer, const QString& fuel);

// The built-in law whose id equals the trimmed id exactly (case matters); null when there is none.
// The pointer stays valid until the process ends.
const RegressionLaw* findBuiltInRegressionLaw(const QString& id);

}  // namespace thlm
