/*
 * Picks the sentence for a failed video; when memory ran out, only the "Encoding failed: " prefix
 * of the error survives.
 */
#include "app/cli/video_tool_failure.h"

#include "app/cli/escaped_failure.h"

namespace thlm {

QString videoToolFailureText(const QString& error, bool outOfMemory, const QString& mode)
{
    if (!outOfMemory)
        return error;
    const QString encoding = QStringLiteral("Encoding failed: ");
    return (error.startsWith(encoding) ? encoding : QString()) + outOfMemorySentence(mode);
}

} // namespace thlm
