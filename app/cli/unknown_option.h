#pragma once

// An argument that begins with a hyphen and that neither a mode nor the window takes ("--smoke-tset",
// "--", "-h") is a typo or an option of another program: it is refused with a sentence naming the
// closest modes, whatever the platform, instead of opening the window (which, offscreen, never
// returns).

#include <QString>
#include <QStringList>

namespace thlm {

// The first argument after the program's name that begins with a hyphen and is no mode option, no
// window option (--studio-demo, Qt's own options such as -style or --platform) and no mode option
// lacking its value; empty when there is none. Arguments that follow an option needing a value are
// skipped.
QString unknownOptionIn(const QStringList& arguments);

// "<argument> is not an option of this program. The closest modes: --solve, --smoke-test. The
// modes are listed in the README." (the closest-modes sentence only when one is close), or, for a
// mode option given without its value, "<option> needs a folder after it."
QString unknownOptionSentence(const QString& argument);

// The mode options nearest in spelling to `argument` (letter case and an "=value" ignored), up to
// three, nearest first; empty when none is near.
QStringList closestModeOptions(const QString& argument);

} // namespace thlm
