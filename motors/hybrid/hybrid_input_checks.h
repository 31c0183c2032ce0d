#pragma once

// The checks a hybrid motor's inputs pass before a solve or a sizing, and what they resolve: the
// pair's thermochemistry, the regression law to burn with and the fuel density.

#include "chem/cea_tables.h"
#include "project/hybrid_inputs.h"
#include "project/regression_law.h"

#include <QList>
#include <QString>

namespace thlm {

struct HybridResolvedInputs {
    const CeaTable* ceaTable = nullptr;
    CeaOxidizerLevels oxidizerLevels;
    RegressionLaw regressionLaw;
    double fuelDensityKgM3 = 0.0;
    QString fuelDensitySource;
    QString ceaTableSource;
    // The built-in ids the user's names stand for (empty when not found): the solve reads every
    // state and text that depends on the propellant from these, never from the names as typed.
    QString oxidizerId;
    QString fuelId;
};

// Appends one sentence per broken rule and fills what the inputs allow; true when problems is empty
// at the end (problems passed in count). forSizing skips the geometry and flow the sizing chooses.
bool checkHybridInputs(const HybridMotorInputs& inputs, bool forSizing,
                       HybridResolvedInputs& resolved, QList<QString>& problems,
                       double ambientPressurePa);

}  // namespace thlm
