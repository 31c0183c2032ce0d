#pragma once

// What a hybrid motor solve reports beyond the common performance block and the burn history.

#include "project/regression_law.h"

#include <QList>
#include <QString>

#include <optional>

namespace thlm {

// The reported operating point and the burn instant the station states were last set to.
struct HybridOperatingPoint {
    double cStarEfficiency = 0.0;
    double nozzleEfficiency = 0.0;
    double ambientPressurePa = 0.0;
    double instantTimeS = 0.0;  // the sample of peak chamber pressure
    int flowInstantIndex = -1;
    double flowInstantTimeS = 0.0;
};

// The oxidizer feed over the burn.
struct HybridFeedResult {
    double oxidizerLoadedKg = 0.0;
    double oxidizerRemainingKg = 0.0;
    double liquidDepletionTimeS = -1.0;  // -1 when the tank did not run out of liquid
};

struct HybridMotorResult {
    bool computed = false;
    QString model = QStringLiteral("quasi_steady_hybrid_burn");
    QList<QString> errors;  // the input problems that stopped the solve
    std::optional<RegressionLaw> regressionLaw;  // as used, once the input checks passed
    QString thermoSource;   // provenance of the oxidizer and fuel thermochemistry table
    HybridOperatingPoint operatingPoint;
    HybridFeedResult feed;
};

}  // namespace thlm
