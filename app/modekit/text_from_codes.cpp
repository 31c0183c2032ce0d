/*
 * Builds a string code by code, keeping the low 16 bits, so 0x10041 gives "A".
 */
#include "app/modekit/text_from_codes.h"

namespace thlm {

QString qStringFromCodes(const std::int32_t* codes, int count)
{
    QString text;
    text.reserve(count);
    for (int i = 0; i < count; ++i)
        text.append(QChar(static_cast<char16_t>(codes[i] & 0xffff)));
    return text;
}

} // namespace thlm
