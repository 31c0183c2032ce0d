/*
 * Joins two sentence texts, adding one space only when neither text is empty nor brings its own
 * whitespace.
 */
#include "project/sentence_join.h"

namespace thlm {

QString joinedSentences(const QString& first, const QString& second)
{
    if (first.isEmpty())
        return second;
    if (second.isEmpty())
        return first;
    if (first.back().isSpace() || second.front().isSpace())
        return first + second;
    return first + QLatin1Char(' ') + second;
}

}  // namespace thlm
