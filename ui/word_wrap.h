#pragma once

#include <QString>
#include <QStringList>

class QFontMetricsF;

namespace thlm {

// `text` broken between words into lines no wider than `width` in `metrics`, for texts painted by
// hand (legends, rotated axis titles); a single word wider than that keeps a line of its own.
QStringList uiWrappedWords(const QString& text, const QFontMetricsF& metrics, double width);

// The width of the widest word of `text` in `metrics`: the least a line may be for `text` to wrap
// between words only.
double uiLongestWordWidth(const QString& text, const QFontMetricsF& metrics);

} // namespace thlm
