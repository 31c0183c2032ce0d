#!/usr/bin/env python3
"""Checks that no broad handler takes memory that ran out, or a thread that could not start, for
another failure.

usage: check_catches.py   (from anywhere; the project's root is found from this file's path)

A `catch (...)` or a handler of `std::exception` (any spelling: `catch (const std::exception& e)`,
`catch(std::exception const&)`, by value, with or without a name) also catches `std::bad_alloc`
and the `std::system_error` of a `std::thread` that could not start. Each such handler must have
one of three forms:
  (a) the same try has, before it, a handler of `std::bad_alloc` and one of `std::system_error`
      (each rethrowing or turning the failure into the component's memory form);
  (b) its body rethrows: its last statement is `throw;` and nothing in it returns, breaks,
      continues or jumps past that, so it only cleans up;
  (c) a comment in the three lines just above the `catch`, or on its line or the first three
      lines of its body, says why neither can reach it, in words that contain "neither memory nor
      a thread".
Comments and string literals are taken out before the handlers are read, and each handler is read
in the handler list of its own try (the braces matched), so that a bad_alloc handler of another
try does not count.

Scanned: every .cpp, .h, .hpp and .mm of the product. Left out: tests/ and bench/ (they are not
the product), build folders, hidden folders, examples/ (data), and tools/: its C++ programs are
developer tools run by hand or by the build, not part of the executable, and their failures are
read by a developer, not told to a user.

Prints each breach as "path:line: sentence" and exits 1, or exits 0.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKIPPED_AT_ROOT = ("tests", "bench", "tools", "examples")
SUFFIXES = (".cpp", ".h", ".hpp", ".mm")
MARK = "neither memory nor a thread"
WINDOW = 3  # lines above the catch, and lines of the body, where the comment of form (c) may stand


def split(text):
    """(code, comments): the text with comments and literals blanked (line breaks and offsets
    kept), and each line's comment text by line number (1-based)."""
    code = list(text)
    comments = {}
    n = len(text)
    line = 1
    i = 0

    def note(start, end, first_line):
        number = first_line
        for piece in text[start:end].split("\n"):
            piece = re.sub(r"^\s*(//+|/\*+|\*+/?)", " ", piece)
            piece = piece.replace("*/", " ")
            comments[number] = comments.get(number, "") + " " + piece
            number += 1

    def blank(start, end):
        for k in range(start, end):
            if code[k] != "\n":
                code[k] = " "

    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            note(i, j, line)
            blank(i, j)
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            note(i, j, line)
            blank(i, j)
            line += text.count("\n", i, j)
            i = j
        elif c == "R" and text.startswith('R"', i) and literal_start(text, i):
            m = re.match(r'R"([^()\\\s]{0,16})\(', text[i:])
            if not m:
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i + m.end())
            j = n if end < 0 else end + len(m.group(1)) + 2
            blank(i + 1, j)
            line += text.count("\n", i, j)
            i = j
        elif c == '"' or (c == "'" and literal_start(text, i)):
            # a digit separator (1'000'000) follows a digit, a character literal does not
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            blank(i + 1, j - 1 if j - 1 > i else j)
            i = j
        else:
            i += 1
    return "".join(code), comments


def literal_start(text, i):
    """True when the quote or R at `i` starts a literal: nothing of an identifier before it but
    an encoding prefix (u8, u, U, L) that itself starts a word."""
    k = i
    for prefix in ("u8", "u", "U", "L"):
        if text.startswith(prefix, i - len(prefix)) and i - len(prefix) >= 0:
            k = i - len(prefix)
            break
    return not (k > 0 and (text[k - 1].isalnum() or text[k - 1] == "_"))


def skip_space(code, i):
    while i < len(code) and code[i].isspace():
        i += 1
    return i


def match_close(code, i):
    """The offset just past the bracket that closes the one at `i`, or -1."""
    opening = code[i]
    closing = {"{": "}", "(": ")", "[": "]"}[opening]
    depth = 0
    for k in range(i, len(code)):
        if code[k] == opening:
            depth += 1
        elif code[k] == closing:
            depth -= 1
            if depth == 0:
                return k + 1
    return -1


def words_at(code, keyword):
    """Offsets of `keyword` as a whole word."""
    return [m.start() for m in re.finditer(r"(?<![\w])" + keyword + r"(?![\w])", code)]


def try_block_start(code, i):
    """The offset of the `{` that opens the try block whose `try` ends at `i`: directly, or after
    the member initializers of a function-try-block (`try : a(1), b{2} {`)."""
    i = skip_space(code, i)
    if i < len(code) and code[i] == "{":
        return i
    if i >= len(code) or code[i] != ":":
        return -1
    i += 1
    while i < len(code):
        i = skip_space(code, i)
        m = re.compile(r"[\w:<>, ]+").match(code, i)  # a member or base name, maybe a template
        if not m:
            return -1
        i = skip_space(code, m.end())
        if i >= len(code) or code[i] not in "({":
            return -1
        i = match_close(code, i)
        if i < 0:
            return -1
        i = skip_space(code, i)
        if i < len(code) and code[i] == ",":
            i += 1
            continue
        return i if i < len(code) and code[i] == "{" else -1
    return -1


def kind(declaration):
    """What a handler's declaration catches: 'all', 'exception', 'bad_alloc', 'system_error' or
    'other'."""
    text = " ".join(declaration.split())
    if text == "...":
        return "all"
    names = [w for w in re.findall(r"[A-Za-z_]\w*(?:\s*::\s*[A-Za-z_]\w*)*", text)
             if w not in ("const", "volatile")]
    if not names:
        return "other"
    qualified = re.sub(r"\s+", "", names[0]).lstrip(":")
    for wanted in ("exception", "bad_alloc", "system_error"):
        if qualified in (wanted, "std::" + wanted):
            return wanted
    return "other"


def rethrows(body):
    """True when a handler body (without its braces, comments and literals out) ends in `throw;`
    with nothing in it that leaves the handler another way first."""
    if re.search(r"(?<![\w])(return|break|continue|goto|co_return)(?![\w])", body):
        return False
    statements = body.strip()
    return re.search(r"(?<![\w])throw\s*;\s*$", statements) is not None


class Handler:
    def __init__(self, line, kind_, body, body_line, earlier):
        self.line = line
        self.kind = kind_
        self.body = body
        self.body_line = body_line
        self.earlier = earlier  # kinds of the handlers before it in the same try


def handlers(code):
    """(every handler read in a try's handler list, offsets of `catch` words that none explains)."""
    found = []
    explained = set()
    line_starts = [0] + [m.end() for m in re.finditer("\n", code)]

    def line_of(offset):
        lo, hi = 0, len(line_starts)
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if line_starts[mid] <= offset:
                lo = mid
            else:
                hi = mid
        return lo + 1

    for start in words_at(code, "try"):
        brace = try_block_start(code, start + 3)
        if brace < 0:
            continue
        i = match_close(code, brace)
        if i < 0:
            continue
        earlier = []
        while True:
            j = skip_space(code, i)
            if not code.startswith("catch", j) or (j + 5 < len(code) and (code[j + 5].isalnum() or code[j + 5] == "_")):
                break
            k = skip_space(code, j + 5)
            if k >= len(code) or code[k] != "(":
                break
            close = match_close(code, k)
            if close < 0:
                break
            declaration = code[k + 1:close - 1]
            b = skip_space(code, close)
            if b >= len(code) or code[b] != "{":
                break
            end = match_close(code, b)
            if end < 0:
                break
            what = kind(declaration)
            found.append(Handler(line_of(j), what, code[b + 1:end - 1], line_of(b), list(earlier)))
            explained.add(j)
            earlier.append(what)
            i = end
    unexplained = [line_of(o) for o in words_at(code, "catch") if o not in explained]
    return found, unexplained


def said(comments, first, last):
    words = " ".join(comments.get(k, "") for k in range(first, last + 1))
    return MARK in " ".join(words.lower().split())


def breaches(text, shown):
    """The breaches of one source text, each "shown:line: sentence"."""
    code, comments = split(text)
    found, unexplained = handlers(code)
    out = []
    for h in found:
        if h.kind not in ("all", "exception"):
            continue
        if "bad_alloc" in h.earlier and "system_error" in h.earlier:
            continue  # (a)
        if rethrows(h.body):
            continue  # (b)
        if said(comments, h.line - WINDOW, h.body_line + WINDOW):
            continue  # (c)
        what = "A catch (...)" if h.kind == "all" else "A handler of std::exception"
        missing = " or ".join(name for name in ("std::bad_alloc", "std::system_error")
                              if name[5:] not in h.earlier)
        out.append((h.line, f"{shown}:{h.line}: {what} may take memory that ran out, or a thread that could not "
                            f"start, for another failure: no handler of {missing} comes before it in its try, its "
                            f"body does not end in `throw;`, and no comment beside it says why \"{MARK}\" "
                            f"reaches it."))
    for line in unexplained:
        out.append((line, f"{shown}:{line}: This catch could not be read as a handler of a try block, so its "
                          f"form could not be checked."))
    return [sentence for _, sentence in sorted(out)]


def sources(root):
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        dirnames[:] = sorted(d for d in dirnames if not d.startswith((".", "build"))
                             and not (rel_dir == "." and d in SKIPPED_AT_ROOT))
        for name in sorted(filenames):
            if name.endswith(SUFFIXES):
                yield os.path.normpath(os.path.join(rel_dir, name))


def main():
    problems = []
    handled = 0
    for rel in sources(ROOT):
        with open(os.path.join(ROOT, rel), encoding="utf-8", errors="replace") as handle:
            text = handle.read()
        if "catch" not in text:
            continue
        problems.extend(breaches(text, rel))
        handled += sum(1 for h in handlers(split(text)[0])[0] if h.kind in ("all", "exception"))
    for line in problems:
        print(line)
    if problems:
        print(f"{len(problems)} broad handler(s) that may take memory or a thread for another failure.")
        return 1
    print(f"Broad handlers hold: {handled} catch (...) or std::exception handler(s), each letting memory and "
          f"threads through, rethrowing, or saying why neither reaches it.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
