#pragma once

// Where two JSON values differ, numbers counting as equal within a relative tolerance: a value that
// a page showed as text and read back lies within the rounding of that text, and is the same value
// to within it. Everything but numbers must be equal.

#include <QJsonValue>
#include <QStringList>

namespace thlm {

// How far a number read back from a page's text may lie, relatively, from the one it shows: the
// tolerance of the cell and field texts.
inline constexpr double kShownTextRounding = 5e-6;

// One line per difference, "<path>: <a> then <b>" with the path from the root ("/solid/throatDiameterM",
// "/segments[0]"); empty when the two agree.
QStringList jsonDifferences(const QJsonValue& a, const QJsonValue& b, double relative);

} // namespace thlm
