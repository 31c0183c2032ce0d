#pragma once

// What the feed card of the hybrid Motor page shows for a feed mode and an oxidizer: which rows,
// the labels that change with them and the note under the feed buttons.

#include "project/hybrid_inputs.h"

#include <QString>

namespace thlm {

struct HybridFeedRows {
    bool oxidizerMassFlow = false;
    bool tank = false;  // tank volume and liquid fill
    bool tankTemperature = false;
    bool supplyPressure = false;
    bool supplyTemperature = false;
    bool injector = false;  // discharge coefficient, orifice diameter and count
    QString tankTemperatureLabel;        // with the °C or °F of the present unit system
    QString tankTemperaturePlaceholder;  // empty unless the temperature only sets the thermochemistry
    QString supplyPressureBaseLabel;     // "Tank pressure" or "Supply pressure"
    QString supplyPressureToolTip;
    QString note;
};

// A mode outside the four is taken as constant oxidizer flow. The oxidizer is compared without
// regard to case and named in the notes as stored.
HybridFeedRows hybridFeedRows(HybridFeedMode mode, const QString& oxidizer);

} // namespace thlm
