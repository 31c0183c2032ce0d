#pragma once

// How the command-line modes read their options. Two rules live side by side: a path option
// refuses a value that begins with "--" (so `--solve --export-dxf x` reads standard input), while
// the studies and video tools take whatever follows their option and check numbers themselves.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace thlm {

// A mode or switch is present when some argument equals it exactly (case-sensitive, no "=value").
bool hasOption(const QStringList& arguments, const QString& option);

// The value of a path option: the argument right after its first occurrence, unless that is missing
// or begins with "--". An empty result means "not given".
QString pathOptionValue(const QStringList& arguments, const QString& option);

// The argument after the option's first occurrence, whatever it begins with; `defaultValue` when
// the option is absent or is the last argument.
QString optionValue(const QStringList& arguments, const QString& option, const QString& defaultValue);

// The number after the option's first occurrence, checked against [minimum, maximum]. Absent: the
// default, unchecked, and `error` untouched. A whole count may be written in exponent form ("2e8").
// Missing, unreadable, not finite or out of range: `error`
// becomes "invalid <option> '<value>' (need <minimum>..<maximum>)" ("<missing>" for no value) and
// the result is the read value, or 0 when there is none. A mode reads all its options, then stops
// on the last message.
double parseRangedOption(const QStringList& arguments, QString& error, const QString& option, double defaultValue,
                         double minimum, double maximum);
std::int64_t parseRangedOption(const QStringList& arguments, QString& error, const QString& option,
                               std::int64_t defaultValue, std::int64_t minimum, std::int64_t maximum);

} // namespace thlm
