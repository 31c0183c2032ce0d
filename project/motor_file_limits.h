#pragma once

#include <QString>

namespace thlm {

// The most points one motor's curve may hold, however it is read (a motor file or a project
// body): a curve is flown at every point, so a longer one is cut there, with a sentence.
inline constexpr int kMotorFileMaxPoints = 100000;

// The sentence for a curve cut at the cap; `where` names the motor (a line, a name or a path).
QString motorFilePointCapSentence(const QString& where);

}  // namespace thlm
