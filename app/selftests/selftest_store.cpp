/*
 * Makes a project store in a scratch folder and hands any failure back as a sentence in the
 * result, so the caller decides how to report it.
 */
#include "app/selftests/selftest_store.h"

#include "project/repository.h"

#include <QTemporaryDir>

namespace thlm {

SelftestStore prepareSelftestStore(const QTemporaryDir& folder, const QString& fileName)
{
    SelftestStore store;
    if (!folder.isValid()) {
        store.failure = QStringLiteral("The self-test's scratch folder could not be made (%1).").arg(folder.errorString());
        return store;
    }
    store.path = folder.filePath(fileName);
    Repository repository(store.path);
    QString error;
    if (!repository.initialize(error)) {
        // An error such as "disk full. " is cut to "disk full", since the sentence adds its own
        // full stop.
        while (error.endsWith(QLatin1Char('.')) || error.endsWith(QLatin1Char(' ')))
            error.chop(1);
        store.failure = QStringLiteral("The self-test's project store %1 could not be written: %2.").arg(store.path, error);
    }
    return store;
}

} // namespace thlm
