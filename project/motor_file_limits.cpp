/*
 * Words the sentence that tells the user a motor's curve was cut short.
 */
#include "project/motor_file_limits.h"

namespace thlm {

QString motorFilePointCapSentence(const QString& where)
{
    return QStringLiteral("%1: the motor has more than %2 points; the rest of its curve is left out.")
        .arg(where)
        .arg(kMotorFileMaxPoints);
}

}  // namespace thlm
