#pragma once

#include "project/motor_file_data.h"

#include <QString>

#include <functional>

namespace thlm {

// One check line of a self-test: its label and whether it passed.
using CatalogueCheckReport = std::function<void(const QString& label, bool passed)>;

// The commercial-motor checks of the project I/O self-test that open the catalogue dialog on the
// window's cache folder with an offline transport: opening on the copy in the app, the retail
// names, the search with no curve here, the Estes C6 row, its curve and its choice. Returns the
// motor chosen (empty when the choice failed), for the checks that fly it.
MotorFileData runCatalogueOpeningChecks(const QString& cacheFolder, const CatalogueCheckReport& report);

// The listing checks: a failed and a cut-short update keep the list; the provider answer of the
// validation case file is merged and kept; the next dialog opens on the kept list without asking.
void runCatalogueUpdateChecks(const QString& cacheFolder, const QString& answerCasePath,
                              const CatalogueCheckReport& report);

// The provider-answer case beside the program: validation_cases/248_... of the working folder.
QString catalogueAnswerCasePath();

}  // namespace thlm
