#pragma once

// The 'g' number text of QByteArray::number(value, 'g', precision), made without Qt's general
// conversion for writers of tables with millions of numbers. The common case (a finite value from
// about 1e-13 to 1e17 whose digits do not end on an exact tie) is rounded in 128-bit integers; every
// other value goes through Qt itself, so the text is always Qt's.

#include <QByteArray>

namespace thlm {

// The room formatGeneralNumber needs at `out`: its texts are at most 25 characters, but it writes
// in whole words and may leave scratch bytes after the end it returns.
inline constexpr int kGeneralNumberMaxChars = 40;

// Writes the text of `value` with `precision` significant digits (held to 1 to 17) at `out`, which
// has room for kGeneralNumberMaxChars characters, and returns the end of the text (no terminating
// zero). Bytes after that end, within the room, may have been overwritten.
char* formatGeneralNumber(char* out, double value, int precision);

// Appends the same text to `text`.
void appendGeneralNumber(QByteArray& text, double value, int precision);

// Writes the decimal text of `value` at `out` (room for 21 characters) and returns its end.
char* formatInteger(char* out, long long value);

}  // namespace thlm
