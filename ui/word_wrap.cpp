/*
 * Breaks text at spaces for painting by hand, filling lines greedily, and measures the widest
 * single word by the same split.
 */
#include "ui/word_wrap.h"

#include <QFontMetricsF>

#include <algorithm>

namespace thlm {

QStringList uiWrappedWords(const QString& text, const QFontMetricsF& metrics, double width)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // The test for an empty line lets a word wider than the width stand alone instead of
        // leaving a blank line before it.
        if (!line.isEmpty() && metrics.horizontalAdvance(joined) > width) {
            lines << line;
            line = word;
        } else {
            line = joined;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

double uiLongestWordWidth(const QString& text, const QFontMetricsF& metrics)
{
    double longest = 0.0;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        longest = std::max(longest, metrics.horizontalAdvance(word));
    return longest;
}

} // namespace thlm
