#pragma once

#include <QString>

namespace thlm {

// Two texts that each end a sentence of their own, as one text: a space between them where both
// have words and neither already brings the space, nothing more where either is empty.
QString joinedSentences(const QString& first, const QString& second);

}  // namespace thlm
