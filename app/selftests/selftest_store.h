#pragma once

// The project store a window self-test opens its window on, in the self-test's scratch folder, is
// made with its tables before the window exists. A store that cannot be written then ends the
// self-test with the store's own sentence; a window over it would stop at its start-up warning,
// which no one is there to answer.

#include <QString>

class QTemporaryDir;

namespace thlm {

struct SelftestStore {
    QString path;
    QString failure;  // empty when the store took its tables
};

// The store `fileName` in `folder`.
SelftestStore prepareSelftestStore(const QTemporaryDir& folder, const QString& fileName);

// The label of the check that fails when the store could not be prepared.
inline constexpr const char* kSelftestStoreCheck = "scratch store: the self-test's project store takes its writes";

} // namespace thlm
