/*
 * Turns the text of a .ric file into nested QVariants: maps, lists, text and null. parseRicYaml
 * cuts the text into trimmed lines with their indent, then parseRicBlock and parseRicBlockList
 * work down them by recursion. What follows a key or dash goes to parseRicValue, which gathers { }
 * and [ ] text over several lines before parseRicFlowValue reads it. All share one RicYamlParser,
 * whose next is the index of the first unread line, so a line must be stepped past before
 * parseRicValue or blockAfter is called. The first error stops the loops, and partly built results
 * are dropped.
 */
#include "motors/files/ric_yaml.h"

#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <optional>

namespace thlm {
namespace {

// Keeps the first message, since calls further up may fail again while the recursion unwinds and
// the first is nearest the cause.
void fail(RicYamlParser& p, const QString& message)
{
    if (p.error.isEmpty())
        p.error = message;
}

int lastLineRead(const RicYamlParser& p)
{
    if (p.lines.empty())
        return 0;
    // next is one past the line last read, hence the step back. Before anything is read this gives
    // the first line's number.
    return p.lines[std::min(p.next == 0 ? 0 : p.next - 1, p.lines.size() - 1)].lineNumber;
}

// Counts one more level of nesting for as long as it lives; past the limit it records the error.
class DepthGuard {
public:
    // Recursion follows the input, so without a limit a deeply nested file could exhaust the
    // stack. A list reached through parseRicBlock counts two levels, one for each function, and
    // [a] counts two as well, since its scalar also goes through parseRicFlowValue.
    explicit DepthGuard(RicYamlParser& p) : p_(p)
    {
        if (++p_.depth > kRicMaxDepth)
            fail(p_, QStringLiteral("the document nests more than %1 levels deep near line %2")
                         .arg(kRicMaxDepth)
                         .arg(lastLineRead(p_)));
    }
    ~DepthGuard() { --p_.depth; }
    // False after any earlier error, not just one of depth, so callers return at once in both
    // cases.
    bool ok() const { return p_.error.isEmpty(); }

private:
    RicYamlParser& p_;
};

void skipSpaces(const QString& text, qsizetype& pos)
{
    while (pos < text.size() && text[pos] == u' ')
        ++pos;
}

bool isQuote(QChar c)
{
    return c == u'\'' || c == u'"';
}

// Finds the closing quote of a quoted part by the quote rules, scanning on from where it stopped
// when more text is appended. In single quotes '' is a quote inside; in double quotes a backslash
// hides the next character.
class QuoteScanner {
public:
    QuoteScanner(QChar quote, qsizetype from) : quote_(quote), pos_(from) {}
    // The index of the closing quote, or -1 when the text holds none yet.
    qsizetype scan(const QString& text)
    {
        // For 'it''s' scanning starts at 1, steps over the pair at 3 and 4, and returns 6. pos_
        // stays where the text ended, so a later call needs the same text with more added at its
        // end.
        for (; pos_ < text.size(); ++pos_) {
            const QChar c = text[pos_];
            if (quote_ == u'"') {
                if (escaped_)
                    escaped_ = false;
                else if (c == u'\\')
                    escaped_ = true;
                else if (c == u'"')
                    return pos_;
            } else if (c == u'\'') {
                // A ' at the very end of the text counts as the closing one. Appended lines are
                // joined with a space, so a doubled quote cannot be split between two of them.
                if (pos_ + 1 < text.size() && text[pos_ + 1] == u'\'')
                    ++pos_;
                else
                    return pos_;
            }
        }
        return -1;
    }

private:
    QChar quote_;
    qsizetype pos_;
    // A member, so that a backslash ending one piece of text still hides the first character of
    // the next.
    bool escaped_ = false;
};

qsizetype closingQuote(const QString& text, qsizetype open)
{
    return QuoteScanner(text[open], open + 1).scan(text);
}

// Bracket depth of gathered flow text, kept as lines are appended so gathering stays linear.
class FlowBalance {
public:
    void scan(const QString& text)
    {
        // With {a: [1, the depth is 2 and gathering goes on; adding 2]} brings it to 0. Brackets
        // within quotes are not counted.
        while (pos_ < text.size()) {
            if (quote_) {
                const qsizetype close = quote_->scan(text);
                if (close < 0) {
                    // The open quote's scanner keeps its own position, and the next call resumes
                    // with it.
                    pos_ = text.size();
                    return;
                }
                quote_.reset();
                pos_ = close + 1;
                continue;
            }
            const QChar c = text[pos_];
            if (c == u'{' || c == u'[')
                ++depth_;
            else if (c == u'}' || c == u']')
                --depth_;
            else if (isQuote(c))
                quote_.emplace(c, pos_ + 1);
            ++pos_;
        }
    }
    // Both kinds of bracket share one count, and surplus closing ones end the gathering too. This
    // tells only when to stop; parseRicFlowValue finds mismatches such as [1}.
    bool balanced() const { return !quote_ && depth_ <= 0; }

private:
    qsizetype pos_ = 0;
    qsizetype depth_ = 0;
    std::optional<QuoteScanner> quote_;
};

bool isRicListItem(const QString& text)
{
    // The space matters: -5 is a value, not an item. Lines arrive trimmed, so an empty item is a
    // bare dash.
    return text == QLatin1String("-") || text.startsWith(QLatin1String("- "));
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Takes the text with both its quotes and cuts off the last character without looking at it, so
// callers must find the closing quote first.
QString unquoteRicScalar(const QString& text)
{
    if (text.size() <= 1)
        return text;
    const QString inner = text.mid(1, text.size() - 2);
    if (text[0] == u'\'') {
        QString out = inner;
        out.replace(QLatin1String("''"), QLatin1String("'"));
        return out;
    }
    QString out;
    out.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner[i];
        // A backslash with nothing after it is kept as text.
        if (c != u'\\' || i + 1 >= inner.size()) {
            out += c;
            continue;
        }
        const QChar e = inner[++i];
        if (e == u'n') {
            out += u'\n';
        } else if (e == u't') {
            out += u'\t';
        } else if (e == u'u') {
            if (inner.size() - (i + 1) >= 4) {
                char16_t unit = 0;
                bool hex = true;
                // Four hex digits make one UTF-16 unit: 00e9 runs through 0, 0, 14 and 233, which
                // is é. A character outside the basic plane takes two escapes, one per surrogate.
                // A bad digit turns the escape into U+0000, and all four places are still
                // consumed.
                for (qsizetype k = i + 1; k <= i + 4; ++k) {
                    const int digit = hexDigit(inner[k]);
                    hex = hex && digit >= 0;
                    unit = char16_t(unit * 16 + std::max(digit, 0));
                }
                out += QChar(hex ? unit : char16_t(0));
                i += 4;
            } else {
                out += u'u';
            }
        } else {
            // Other escapes stand for the character itself, which covers the escaped backslash and
            // double quote.
            out += e;
        }
    }
    return out;
}

QVariant ricPlainScalar(const QString& text)
{
    // Only unquoted text comes here, so a quoted "null" stays text. Numbers, true and false stay
    // text as well, and converting them is left to the caller.
    if (text == QLatin1String("~") || text == QLatin1String("null") || text == QLatin1String("Null") ||
        text == QLatin1String("NULL"))
        return QVariant();
    return text;
}

// key and value are set only when this returns true.
bool splitRicKeyValue(const QString& text, QString& key, QString& value)
{
    if (text.isEmpty() || text.startsWith(u'!') || text.startsWith(u'[') || text.startsWith(u'{') ||
        isRicListItem(text))
        return false;
    if (isQuote(text[0])) {
        if (text.size() < 2)
            return false;
        const qsizetype close = closingQuote(text, 0);
        // After a quoted key the colon must follow at once, but it needs no space behind it.
        if (close < 0 || close + 1 >= text.size() || text[close + 1] != u':')
            return false;
        key = unquoteRicScalar(text.left(close + 1));
        value = text.mid(close + 2).trimmed();
        return true;
    }
    for (qsizetype j = 0; j < text.size(); ++j) {
        // The first colon before a space or the end splits the line, so "a: b: c" has the value
        // "b: c", and 12:30 is not a pair.
        if (text[j] == u':' && (j + 1 == text.size() || text[j + 1] == u' ')) {
            if (j == 0)
                return false;
            key = text.left(j).trimmed();
            value = text.mid(j + 1).trimmed();
            return true;
        }
    }
    return false;
}

QVariant parseRicBlock(RicYamlParser& p, int indent);
QVariant parseRicBlockList(RicYamlParser& p, int indent);

// The block on the lines after a key or dash with nothing after it.
QVariant blockAfter(RicYamlParser& p, int indent)
{
    if (p.next >= p.lines.size())
        return QVariant();
    const RicYamlLine& line = p.lines[p.next];
    if (line.indent > indent)
        return parseRicBlock(p, line.indent);
    // A key's list may start at the key's own column, as YAML allows; the dash tells it from the
    // next key.
    if (line.indent == indent && isRicListItem(line.text))
        return parseRicBlockList(p, indent);
    return QVariant();
}

QVariant parseRicFlowValue(RicYamlParser& p, const QString& text, qsizetype& pos);

// Leaves pos just past a quoted scalar, or on the character that ended a plain one, for the caller
// to check. With keyMode a colon ends the text only before a space, comma, } or the end: in {a:1}
// the key reads as "a:1" and the caller then finds no colon, while {"a":1} works because a quoted
// key ends at its quote.
QVariant parseRicFlowScalar(RicYamlParser& p, const QString& text, qsizetype& pos, bool keyMode)
{
    skipSpaces(text, pos);
    if (pos >= text.size())
        return QString();
    if (isQuote(text[pos])) {
        const qsizetype close = closingQuote(text, pos);
        if (close < 0) {
            pos = text.size();
            fail(p, QStringLiteral("a quoted value is not closed"));
            return QVariant();
        }
        const QString quoted = text.mid(pos, close - pos + 1);
        pos = close + 1;
        return unquoteRicScalar(quoted);
    }
    const qsizetype start = pos;
    while (pos < text.size()) {
        const QChar c = text[pos];
        if (c == u',' || c == u']' || c == u'}')
            break;
        if (keyMode && c == u':' &&
            (pos + 1 == text.size() || text[pos + 1] == u' ' || text[pos + 1] == u',' || text[pos + 1] == u'}'))
            break;
        ++pos;
    }
    return ricPlainScalar(text.mid(start, pos - start).trimmed());
}

QVariant parseRicFlowValue(RicYamlParser& p, const QString& text, qsizetype& pos)
{
    DepthGuard guard(p);
    if (!guard.ok())
        return QVariant();
    skipSpaces(text, pos);
    if (pos >= text.size()) {
        fail(p, QStringLiteral("a value is missing in a { } or [ ] list"));
        return QVariant();
    }
    // The tag is skipped and the value after it read as if untagged; a tag with no value gives
    // null.
    if (text[pos] == u'!') {
        while (pos < text.size() && text[pos] != u' ' && text[pos] != u',' && text[pos] != u']' && text[pos] != u'}')
            ++pos;
        skipSpaces(text, pos);
        if (pos >= text.size() || text[pos] == u',' || text[pos] == u']' || text[pos] == u'}')
            return QVariant();
    }
    if (text[pos] == u'[') {
        ++pos;
        skipSpaces(text, pos);
        QVariantList list;
        if (pos < text.size() && text[pos] == u']') {
            ++pos;
            return list;
        }
        while (p.error.isEmpty()) {
            list.append(parseRicFlowValue(p, text, pos));
            if (!p.error.isEmpty())
                break;
            skipSpaces(text, pos);
            if (pos < text.size() && text[pos] == u',') {
                ++pos;
                skipSpaces(text, pos);
                // A comma may stand before the closing bracket: [1, 2,] has two items.
                if (pos < text.size() && text[pos] == u']') {
                    ++pos;
                    break;
                }
            } else if (pos < text.size() && text[pos] == u']') {
                ++pos;
                break;
            } else {
                // Also reached by the wrong closing bracket, as in [1}. Setting the error ends the
                // loop.
                fail(p, QStringLiteral("a [ ] list is not closed"));
            }
        }
        return p.error.isEmpty() ? QVariant(list) : QVariant();
    }
    if (text[pos] == u'{') {
        ++pos;
        skipSpaces(text, pos);
        QVariantMap map;
        if (pos < text.size() && text[pos] == u'}') {
            ++pos;
            return map;
        }
        while (p.error.isEmpty()) {
            const QString key = parseRicFlowScalar(p, text, pos, true).toString();
            if (!p.error.isEmpty())
                break;
            skipSpaces(text, pos);
            if (pos >= text.size() || text[pos] != u':') {
                fail(p, QStringLiteral("a key in { } has no ':'"));
                break;
            }
            ++pos;
            const QVariant value = parseRicFlowValue(p, text, pos);
            if (!p.error.isEmpty())
                break;
            // A repeated key replaces the earlier value. QVariantMap sorts by key, so the file's
            // order is not kept.
            map.insert(key, value);
            skipSpaces(text, pos);
            if (pos < text.size() && text[pos] == u'}') {
                ++pos;
                break;
            }
            if (pos < text.size() && text[pos] == u',') {
                ++pos;
                skipSpaces(text, pos);
                if (pos < text.size() && text[pos] == u'}') {
                    ++pos;
                    break;
                }
                continue;
            }
            fail(p, QStringLiteral("a { } mapping is not closed"));
        }
        return p.error.isEmpty() ? QVariant(map) : QVariant();
    }
    return parseRicFlowScalar(p, text, pos, false);
}

// The value text after a key or a dash; its own line has been read.
QVariant parseRicValue(RicYamlParser& p, QString text, int indent)
{
    // The text is not empty on entry: parseRicBlock tests for that, and a trimmed list line other
    // than a bare dash has text after it. Reading text[0] further down relies on this.
    if (text.startsWith(u'!')) {
        const qsizetype space = text.indexOf(u' ');
        text = space < 0 ? QString() : text.mid(space + 1).trimmed();
        if (text.isEmpty())
            return blockAfter(p, indent);
    }
    if (text == QLatin1String("|") || text == QLatin1String(">") || text.startsWith(QLatin1String("|-")) ||
        text.startsWith(QLatin1String(">-")) || text.startsWith(u'&') || text.startsWith(u'*')) {
        // Read on as plain text, these forms would give wrong values without an error.
        fail(p, QStringLiteral("line %1 uses a YAML form .ric files do not use").arg(lastLineRead(p)));
        return QVariant();
    }
    if (text.startsWith(u'{') || text.startsWith(u'[')) {
        FlowBalance balance;
        balance.scan(text);
        while (!balance.balanced()) {
            if (p.next >= p.lines.size()) {
                fail(p, QStringLiteral("a { or [ is not closed before the end of the file"));
                return QVariant();
            }
            // The line break becomes one space. Lines are taken whatever their indent, since the
            // brackets alone mark the end.
            text += u' ';
            text += p.lines[p.next++].text;
            balance.scan(text);
        }
        qsizetype pos = 0;
        const QVariant value = parseRicFlowValue(p, text, pos);
        skipSpaces(text, pos);
        if (p.error.isEmpty() && pos < text.size())
            fail(p, QStringLiteral("unexpected text after a closing bracket near line %1").arg(lastLineRead(p)));
        return p.error.isEmpty() ? value : QVariant();
    }
    if (isQuote(text[0])) {
        QuoteScanner scanner(text[0], 1);
        qsizetype close = scanner.scan(text);
        while (close < 0) {
            if (p.next >= p.lines.size()) {
                fail(p, QStringLiteral("a quoted value is not closed before the end of the file"));
                return QVariant();
            }
            text += u' ';
            text += p.lines[p.next++].text;
            close = scanner.scan(text);
        }
        // Text after the closing quote would be silently cut away; .ric files never have it.
        if (close + 1 < text.size()) {
            fail(p, QStringLiteral("line %1 has text after a closing quote").arg(lastLineRead(p)));
            return QVariant();
        }
        return unquoteRicScalar(text);
    }
    // A plain value runs on over deeper lines: "a: one" followed by an indented "two" gives "one
    // two". A line at the key's own column or further left ends it.
    while (p.next < p.lines.size() && p.lines[p.next].indent > indent) {
        text += u' ';
        text += p.lines[p.next++].text;
    }
    return ricPlainScalar(text);
}

QVariant parseRicBlockList(RicYamlParser& p, int indent)
{
    DepthGuard guard(p);
    if (!guard.ok())
        return QVariant();
    QVariantList list;
    while (p.next < p.lines.size() && p.error.isEmpty() && p.lines[p.next].indent == indent &&
           isRicListItem(p.lines[p.next].text)) {
        RicYamlLine& line = p.lines[p.next];
        if (line.text == QLatin1String("-")) {
            ++p.next;
            list.append(blockAfter(p, indent));
            continue;
        }
        qsizetype i = 1;
        while (i < line.text.size() && line.text[i] == u' ')
            ++i;
        const QString rest = line.text.mid(i);
        QString key, value;
        // For "- a: 1" at column 2, i is 2, so "a: 1" becomes a line at column 4, and a "b: 2" at
        // column 4 below it joins the same map. next is not advanced in this branch, because
        // parseRicBlock has to read the rewritten line.
        if (isRicListItem(rest) || splitRicKeyValue(rest, key, value)) {
            // The item's own text starts a block at its column: rewrite the line in place.
            line.indent = indent + int(i);
            line.text = rest;
            list.append(parseRicBlock(p, indent + int(i)));
        } else {
            ++p.next;
            list.append(parseRicValue(p, rest, indent));
        }
    }
    return p.error.isEmpty() ? QVariant(list) : QVariant();
}

QVariant parseRicBlock(RicYamlParser& p, int indent)
{
    DepthGuard guard(p);
    if (!guard.ok() || p.next >= p.lines.size())
        return QVariant();
    if (isRicListItem(p.lines[p.next].text))
        return parseRicBlockList(p, indent);
    QVariantMap map;
    while (p.next < p.lines.size() && p.error.isEmpty()) {
        const RicYamlLine& line = p.lines[p.next];
        // A line further left ends this map and stays unread for an outer call.
        if (line.indent < indent || isRicListItem(line.text))
            break;
        if (line.indent > indent) {
            fail(p, QStringLiteral("line %1 is indented more than its mapping").arg(line.lineNumber));
            break;
        }
        QString key, value;
        if (!splitRicKeyValue(line.text, key, value)) {
            fail(p, QStringLiteral("line %1 is not \"key: value\"").arg(line.lineNumber));
            break;
        }
        ++p.next;
        map.insert(key, value.isEmpty() ? blockAfter(p, indent) : parseRicValue(p, value, indent));
    }
    return p.error.isEmpty() ? QVariant(map) : QVariant();
}

}  // namespace

// A text holding nothing but blank lines, comments and document markers gives a null value and no
// error, so callers must test error rather than the value.
QVariant parseRicYaml(const QString& text, QString& error)
{
    error.clear();
    if (text.size() > kRicMaxChars) {
        error = QStringLiteral("the file is %1 characters long, and a .ric file may be at most %2")
                    .arg(text.size())
                    .arg(kRicMaxChars);
        return QVariant();
    }
    QString normalised = text;
    // Pairs go first: otherwise each \r\n would become two breaks and the line numbers in messages
    // would be wrong.
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(u'\r', u'\n');
    const QStringList raw = normalised.split(u'\n');

    RicYamlParser p;
    for (qsizetype k = 0; k < raw.size(); ++k) {
        const QString& line = raw[k];
        qsizetype indent = 0;
        while (indent < line.size() && line[indent] == u' ')
            ++indent;
        const QString content = line.mid(indent).trimmed();
        if (content.isEmpty() || content.startsWith(u'#') || content == QLatin1String("---") ||
            content == QLatin1String("..."))
            continue;
        // A tab has no fixed width, so such an indent could not be compared with other lines.
        // content is not empty here, so line[indent] exists.
        if (line[indent] == u'\t') {
            error = QStringLiteral("line %1 is indented with a tab").arg(k + 1);
            return QVariant();
        }
        p.lines.push_back({int(indent), content, int(k + 1)});
    }
    if (p.lines.empty())
        return QVariant();
    // Starting from the first line's indent lets a whole document be indented. The top level must
    // be a block map or list; a lone scalar or a { } there is refused as not "key: value".
    QVariant value = parseRicBlock(p, p.lines.front().indent);
    // Lines are left over when, for example, one is indented less than the first. Without this
    // check they would be dropped silently.
    if (p.error.isEmpty() && p.next < p.lines.size())
        p.error = QStringLiteral("line %1 is not part of the document's structure").arg(p.lines[p.next].lineNumber);
    if (!p.error.isEmpty()) {
        error = p.error;
        return QVariant();
    }
    return value;
}

}  // namespace thlm
