#pragma once

// The validation suite: every "*.json" case of a folder run through the model subsystems, each
// check's metric tested against its tolerance, and one plain-text report. Runs synchronously on the
// calling thread and only reads: nothing is written beside a case.

#include "project/burn_history.h"
#include "validation/validation_case.h"

#include <QString>
#include <QStringList>

namespace thlm {

struct ValidationSummary {
    int cases = 0;
    int passed = 0;
    int failed = 0;
};

// casesDir empty: "validation_cases" in the working directory, then "../validation_cases" and
// "../../validation_cases" beside the executable. On a complete run the report receives the whole
// report and error is left as it was. On an early stop error says why and the counts are zero; the
// report is cleared when a case fails to load or a metric is unknown, and left untouched when the
// folder is missing or holds no case file.
ValidationSummary runValidationSuite(const QString& casesDir, QString& report, QString& error);

// The folder the suite reads: casesDir when given, else the first default candidate that exists
// (cleaned), else the working-directory candidate as built.
QString validationCaseFolder(const QString& casesDir);

// The burn-history index of the flow instant at a fraction of the burn: the fraction of the index
// of the last chamber-pressure sample above 0, rounded half away from zero and held inside the
// history. −1 when the fraction is below 0 or not a number, or no sample has a positive pressure.
int validationFlowInstantIndex(const BurnHistory& burn, double fraction);

// Runs one loaded case and appends its report block. False, with error set, when a metric is
// unknown; otherwise casePassed tells whether every check passed.
bool runValidationCase(const ValidationCase& validationCase, QStringList& lines, bool& casePassed, QString& error);

}  // namespace thlm
