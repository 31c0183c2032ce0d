#include "project/number_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace thlm {
namespace {

using Wide = unsigned __int128;

constexpr std::uint64_t kPow10[20] = {1ull,
                                      10ull,
                                      100ull,
                                      1000ull,
                                      10000ull,
                                      100000ull,
                                      1000000ull,
                                      10000000ull,
                                      100000000ull,
                                      1000000000ull,
                                      10000000000ull,
                                      100000000000ull,
                                      1000000000000ull,
                                      10000000000000ull,
                                      100000000000000ull,
                                      1000000000000000ull,
                                      10000000000000000ull,
                                      100000000000000000ull,
                                      1000000000000000000ull,
                                      10000000000000000000ull};

// 10^s for 0 <= s <= 22 (below 2^74).
Wide widePow10(int s)
{
    return s <= 19 ? Wide(kPow10[s]) : Wide(kPow10[19]) * kPow10[s - 19];
}

char* qtText(char* out, double value, int precision)
{
    const QByteArray text = QByteArray::number(value, 'g', precision);
    std::memcpy(out, text.constData(), static_cast<size_t>(text.size()));
    return out + text.size();
}

// `value` (positive) rounded to `precision` significant digits: `digits` in [10^(p-1), 10^p) and
// the decimal exponent of its first digit. False for a value outside the 128-bit range, and for a
// value exactly halfway between two roundings, whose direction is Qt's to choose.
bool roundedDigits(double value, int precision, std::uint64_t& digits, int& exponent)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>(bits >> 52) & 0x7ff;
    if (biased == 0 || biased == 0x7ff)
        return false;
    const std::uint64_t mantissa = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    const int binaryExponent = biased - 1075;  // value = mantissa * 2^binaryExponent
    // floor(log10 value) is this or one more, as value lies in [2^b, 2^(b+1)).
    int k = ((biased - 1023) * 78913) >> 18;  // floor(b * log10(2)) for |b| < 1700
    for (int attempt = 0; attempt < 2; ++attempt, ++k) {
        const int scale = precision - 1 - k;
        if (scale < 0 || scale > 22)
            return false;
        const Wide scaled = Wide(mantissa) * widePow10(scale);  // below 2^127
        std::uint64_t n = 0;
        if (binaryExponent >= 0) {
            if (binaryExponent > 8)
                return false;
            const Wide whole = scaled << binaryExponent;
            if (whole >> 64)
                return false;
            n = static_cast<std::uint64_t>(whole);
        } else {
            const int shift = -binaryExponent;
            if (shift > 126)
                return false;
            const Wide whole = scaled >> shift;
            if (whole >> 64)
                return false;
            const Wide rest = scaled - (whole << shift);
            const Wide half = Wide(1) << (shift - 1);
            if (rest == half)
                return false;
            n = static_cast<std::uint64_t>(whole) + (rest > half ? 1 : 0);
        }
        if (n < kPow10[precision - 1])
            return false;
        if (n < kPow10[precision]) {
            digits = n;
            exponent = k;
            return true;
        }
        if (n == kPow10[precision]) {
            // Rounded up to the next power of ten (or just past it from the exponent below): the
            // same text either way.
            digits = kPow10[precision - 1];
            exponent = k + 1;
            return true;
        }
    }
    return false;
}

// The digit pairs "00" to "99".
constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The eight digits of n < 10^8, with leading zeros.
void eightDigits(char* out, std::uint32_t n)
{
    const std::uint32_t high = n / 10000, low = n % 10000;
    std::memcpy(out, &kDigitPairs[2 * (high / 100)], 2);
    std::memcpy(out + 2, &kDigitPairs[2 * (high % 100)], 2);
    std::memcpy(out + 4, &kDigitPairs[2 * (low / 100)], 2);
    std::memcpy(out + 6, &kDigitPairs[2 * (low % 100)], 2);
}

// Copies 16 bytes; the texts below are made with fixed-size copies (whole machine words) and then
// cut to length, which the room after `out` allows.
void copy16(char* to, const char* from)
{
    std::memcpy(to, from, 16);
}

char* writeDigits(char* out, std::uint64_t digits, int precision, int exponent)
{
    // The number as 24 digits with leading zeros, of which the last `precision` are its own, and
    // zeros after them for the fixed-size copies.
    char all[48];
    const std::uint64_t upper = digits / 100000000;
    if (precision > 16)
        eightDigits(all, static_cast<std::uint32_t>(upper / 100000000));
    eightDigits(all + 8, static_cast<std::uint32_t>(upper % 100000000));
    eightDigits(all + 16, static_cast<std::uint32_t>(digits % 100000000));
    std::memset(all + 24, '0', 24);
    const char* d = all + 24 - precision;
    int count = precision;
    while (count > 1 && d[count - 1] == '0')
        --count;
    if (exponent < -4 || exponent >= precision) {
        out[0] = d[0];
        out[1] = '.';
        copy16(out + 2, d + 1);
        out += count > 1 ? count + 1 : 1;
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude >= 100) {
            *out++ = static_cast<char>('0' + magnitude / 100);
            magnitude %= 100;
        }
        *out++ = static_cast<char>('0' + magnitude / 10);
        *out++ = static_cast<char>('0' + magnitude % 10);
        return out;
    }
    if (exponent >= 0) {
        // The whole part is at most `precision` digits, its trailing zeros among them.
        const int whole = exponent + 1;
        copy16(out, d);
        out[16] = d[16];
        if (count <= whole)
            return out + whole;
        out[whole] = '.';
        copy16(out + whole + 1, d + whole);
        return out + count + 1;
    }
    // "0.", then up to three zeros, then the digits.
    std::memcpy(out, "0.000", 5);
    out += 1 - exponent;
    copy16(out, d);
    out[16] = d[16];
    return out + count;
}

}  // namespace

char* formatGeneralNumber(char* out, double value, int precision)
{
    precision = precision < 1 ? 1 : (precision > 17 ? 17 : precision);
    if (value == 0.0) {
        *out++ = '0';  // Qt writes negative zero as "0" too
        return out;
    }
    std::uint64_t digits = 0;
    int exponent = 0;
    if (!roundedDigits(std::fabs(value), precision, digits, exponent))
        return qtText(out, value, precision);
    if (value < 0)
        *out++ = '-';
    return writeDigits(out, digits, precision, exponent);
}

void appendGeneralNumber(QByteArray& text, double value, int precision)
{
    char buffer[kGeneralNumberMaxChars];
    text.append(buffer, formatGeneralNumber(buffer, value, precision) - buffer);
}

char* formatInteger(char* out, long long value)
{
    return std::to_chars(out, out + 21, value).ptr;
}

}  // namespace thlm
