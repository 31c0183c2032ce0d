/*
 * Writes a JSON object as compact text by converting it to a CBOR map and walking that tree once.
 * appendValue picks a writer by type, and the map and array writers call it again for their
 * contents, so recursion is as deep as the nesting. All writers append to one TextSink, which owns
 * the growing buffer until take hands it over. A writer that asks for room must fill it and then
 * advance before anything else is appended.
 */
#include "export/json_text.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

namespace thlm {

namespace {

// The text grows in place in the byte array that is returned: no second copy of a long result,
// and small appends without the byte array's own bookkeeping.
class TextSink {
public:
    // The first growth also makes the cursor point into the array, so later writes start from a
    // real buffer.
    TextSink() { grow(4096); }

    void operator+=(char c)
    {
        if (cursor_ == end_)
            grow(1);
        *cursor_++ = c;
    }
    void append(const char* text, size_t length)
    {
        // The source must not lie inside this sink: room may reallocate the buffer before the copy
        // is made.
        std::memcpy(room(length), text, length);
        cursor_ += length;
    }
    void operator+=(const char* text) { append(text, std::strlen(text)); }

    // At least `length` writable bytes at the cursor; the caller advances it with `advance`.
    char* room(size_t length)
    {
        if (size_t(end_ - cursor_) < length)
            grow(length);
        return cursor_;
    }
    void advance(size_t length) { cursor_ += length; }

    // Cuts the array from its grown size to the text actually written. The pointers are cleared
    // because they would otherwise refer to an array that now belongs to the caller.
    QByteArray take()
    {
        bytes_.truncate(cursor_ - bytes_.data());
        cursor_ = end_ = nullptr;
        return std::move(bytes_);
    }

private:
    void grow(size_t length)
    {
        // The used length is saved as an offset before resizing, since resize can move the data
        // and leave the old cursor dangling.
        const qsizetype used = cursor_ ? cursor_ - bytes_.data() : 0;
        // At least doubling keeps the number of reallocations small. With 4096 bytes full, a need
        // of 10 gives 8192; with 4000 used, a need of 10000 gives 14000.
        bytes_.resize(std::max(used + qsizetype(length), 2 * bytes_.size()));
        cursor_ = bytes_.data() + used;
        end_ = bytes_.data() + bytes_.size();
    }

    // Its size is the room available, not the length of the text; that is known from the cursor
    // alone until take truncates it.
    QByteArray bytes_;
    char* cursor_ = nullptr;
    char* end_ = nullptr;
};

void appendValue(TextSink& out, const QCborValue& value);

// UTF-8 with the JSON escapes; a surrogate without its partner is written as its \u escape.
void appendEscaped(TextSink& out, const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* end = p + text.size();
    out += '"';
    for (; p != end; ++p) {
        const char16_t u = *p;
        if (u >= 0x20 && u < 0x80 && u != '"' && u != '\\') {
            out += char(u);
            continue;
        }
        if (u < 0x80) {
            switch (u) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: {
                const char escape[] = {'\\', 'u', '0', '0', hex[u >> 4], hex[u & 0xf]};
                out.append(escape, sizeof escape);
            }
            }
            continue;
        }
        if (u < 0x800) {
            // Two bytes for U+0080 to U+07FF: U+00E9 becomes c3 a9.
            const char bytes[] = {char(0xc0 | (u >> 6)), char(0x80 | (u & 0x3f))};
            out.append(bytes, sizeof bytes);
            continue;
        }
        // The end test must precede the look at p[1]. A valid pair is one code point of four
        // bytes, so D83D DE00 becomes f0 9f 98 80, and the extra increment skips its second half.
        if (QChar::isHighSurrogate(u) && p + 1 != end && QChar::isLowSurrogate(p[1])) {
            const char32_t c = QChar::surrogateToUcs4(u, p[1]);
            ++p;
            const char bytes[] = {char(0xf0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3f)), char(0x80 | ((c >> 6) & 0x3f)),
                                  char(0x80 | (c & 0x3f))};
            out.append(bytes, sizeof bytes);
            continue;
        }
        // Has to come before the three-byte case, which would turn a lone surrogate into invalid
        // UTF-8.
        if (QChar::isSurrogate(u)) {
            const char escape[] = {'\\', 'u', hex[u >> 12], hex[(u >> 8) & 0xf], hex[(u >> 4) & 0xf], hex[u & 0xf]};
            out.append(escape, sizeof escape);
            continue;
        }
        const char bytes[] = {char(0xe0 | (u >> 12)), char(0x80 | ((u >> 6) & 0x3f)), char(0x80 | (u & 0x3f))};
        out.append(bytes, sizeof bytes);
    }
    out += '"';
}

// The shortest digits that read back as the same double, laid out as fixed or exponent notation,
// whichever is shorter (fixed on a tie; the exponent has at least two digits).
void appendDouble(TextSink& out, double value)
{
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char scientific[40];
    // Splits the value into digits and exponent: 0.00125 is printed as 1.25e-03, leaving the
    // digits 125 and the exponent -3.
    const char* end = std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific).ptr;
    const char* p = scientific;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[24];
    int digitCount = 0;
    for (; p != end && *p != 'e'; ++p) {
        if (*p != '.')
            digits[digitCount++] = *p;
    }
    int exponent = 0;
    // from_chars does not accept a leading plus sign, so it is stepped over; a minus is parsed.
    std::from_chars(p + 1 + (p[1] == '+'), end, exponent);

    if (digitCount == 1 && digits[0] == '0') {
        out += negative ? "-0" : "0";
        return;
    }
    // For 0.00125 this is -2, so the fixed form takes 2 + 2 + 3 = 7 characters against 8 for
    // 1.25e-03 and wins. For 0.0001 it is 6 against 5, giving 1e-04. The sign is left out of both
    // lengths because it adds the same to each.
    const int decimalPoint = exponent + 1;  // digits before the point
    const int exponentDigits = std::abs(exponent) >= 100 ? 3 : 2;
    const int exponentLength = (digitCount > 1 ? digitCount + 1 : 1) + 2 + exponentDigits;
    int fixedLength;
    if (decimalPoint <= 0)
        fixedLength = 2 - decimalPoint + digitCount;
    else if (decimalPoint >= digitCount)
        fixedLength = decimalPoint;
    else
        fixedLength = digitCount + 1;

    // A double needs at most 17 digits, so the exponent form has at most 24 characters with its
    // sign. The fixed form is used just when it is no longer, so 64 is enough.
    char* text = out.room(64);
    int n = 0;
    if (negative)
        text[n++] = '-';
    if (fixedLength <= exponentLength) {
        if (decimalPoint <= 0) {
            text[n++] = '0';
            text[n++] = '.';
            for (int i = 0; i < -decimalPoint; ++i)
                text[n++] = '0';
            std::memcpy(text + n, digits, size_t(digitCount));
            n += digitCount;
        } else if (decimalPoint >= digitCount) {
            std::memcpy(text + n, digits, size_t(digitCount));
            n += digitCount;
            for (int i = digitCount; i < decimalPoint; ++i)
                text[n++] = '0';
        } else {
            std::memcpy(text + n, digits, size_t(decimalPoint));
            n += decimalPoint;
            text[n++] = '.';
            std::memcpy(text + n, digits + decimalPoint, size_t(digitCount - decimalPoint));
            n += digitCount - decimalPoint;
        }
    } else {
        text[n++] = digits[0];
        if (digitCount > 1) {
            text[n++] = '.';
            std::memcpy(text + n, digits + 1, size_t(digitCount - 1));
            n += digitCount - 1;
        }
        text[n++] = 'e';
        text[n++] = exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        if (exponentDigits == 3)
            text[n++] = char('0' + magnitude / 100);
        text[n++] = char('0' + magnitude / 10 % 10);
        text[n++] = char('0' + magnitude % 10);
    }
    out.advance(size_t(n));
}

void appendInteger(TextSink& out, qint64 value)
{
    // The longest 64-bit integer, the most negative one, takes 20 characters.
    char* text = out.room(24);
    out.advance(size_t(std::to_chars(text, text + 24, value).ptr - text));
}

void appendMap(TextSink& out, const QCborMap& map)
{
    out += '{';
    bool first = true;
    // Keys are written in the order the map holds them; nothing is sorted here, so the output
    // relies on the order of the source object.
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (!first)
            out += ',';
        first = false;
        appendEscaped(out, it.key().toString());
        out += ':';
        appendValue(out, it.value());
    }
    out += '}';
}

void appendArray(TextSink& out, const QCborArray& array)
{
    out += '[';
    bool first = true;
    for (const QCborValue& element : array) {
        if (!first)
            out += ',';
        first = false;
        appendValue(out, element);
    }
    out += ']';
}

void appendValue(TextSink& out, const QCborValue& value)
{
    switch (value.type()) {
    case QCborValue::Integer: appendInteger(out, value.toInteger()); break;
    case QCborValue::Double: appendDouble(out, value.toDouble()); break;
    case QCborValue::String: appendEscaped(out, value.toString()); break;
    case QCborValue::True: out += "true"; break;
    case QCborValue::False: out += "false"; break;
    case QCborValue::Array: appendArray(out, value.toArray()); break;
    case QCborValue::Map: appendMap(out, value.toMap()); break;
    // Null and any type without a case of its own become null, which keeps the text valid JSON.
    default: out += "null"; break;
    }
}

}  // namespace

QByteArray compactJsonText(const QJsonObject& object)
{
    TextSink out;
    appendMap(out, QCborMap::fromJsonObject(object));
    return out.take();
}

}  // namespace thlm
