#!/usr/bin/env python3
"""Splits one library's sources into unity batches whose files cannot see each other's file-local
names.

usage: unity_batches.py <batch size> <file.cpp>...

Prints one line per source, "<batch>|<path>", in the order the batch should include them. A
file's local names are what an anonymous namespace declares, what is static or const at namespace
scope, and the macros it defines. Two files share a batch only when neither names, anywhere in its
text or the project headers it includes, a local name of the other: so no redefinition, and no
call that would quietly find another file's helper. A file that defines a macro goes alone; one that leaves a namespace-scope
using-directive behind goes last in its batch, at most one such file a batch, so that nothing
after it reads what it leaves.
"""
import os
import re
import sys

KEYWORDS = set("""alignas alignof auto bool break case catch char char8_t char16_t char32_t class
concept const consteval constexpr constinit const_cast continue co_await co_return co_yield decltype
default delete do double dynamic_cast else enum explicit export extern false float for friend goto
if inline int long mutable namespace new noexcept nullptr operator private protected public
register reinterpret_cast requires return short signed sizeof static static_assert static_cast
struct switch template this thread_local throw true try typedef typeid typename union unsigned
using virtual void volatile wchar_t while final override std""".split())

TOKEN = re.compile(r'[A-Za-z_]\w*|::|[{}()\[\];=,<>:]|\S')


def strip(text):
    """The text without comments, string and character literals; preprocessor lines apart."""
    out = []
    directives = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == '#':
            j = i
            while j < n and text[j] != '\n':
                j = j + 2 if text[j] == '\\' and j + 1 < n else j + 1
            directives.append(text[i:j])
            i = j
            continue
        if c == '\n':
            line_start = True
            out.append(c)
            i += 1
            continue
        if not c.isspace():
            line_start = False
        if text.startswith('//', i):
            i = text.find('\n', i)
            i = n if i < 0 else i
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            i = n if j < 0 else j + 2
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if m:
                end = text.find(')' + m.group(1) + '"', i + m.end())
                i = n if end < 0 else end + len(m.group(1)) + 2
                out.append(' "" ')
            else:
                out.append(c)
                i += 1
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            i = j + 1
            out.append(' "" ')
        else:
            out.append(c)
            i += 1
    return ''.join(out), directives


def scan(path):
    """(local names, identifiers used, leaves something behind)"""
    with open(path, encoding='utf-8', errors='replace') as f:
        code, directives = strip(f.read())
    locals_ = set()
    leaves = False
    for d in directives:
        m = re.match(r'#\s*define\s+(\w+)', d)
        if m and not m.group(1).endswith('_H'):
            locals_.add(m.group(1))
            leaves = True
    tokens = TOKEN.findall(code)
    used = {t for t in tokens if t[0].isalpha() or t[0] == '_'}
    # Scope stack: 'anon', 'ns', 'class', 'enum', 'block'. Namespace scope collects declarations.
    stack = []
    head = []

    def at_namespace_scope():
        return all(s in ('anon', 'ns') for s in stack)

    def file_local():
        return 'anon' in stack

    def declared(statement):
        """Names a namespace-scope statement declares."""
        names = set()
        depth = angle = 0
        for k, t in enumerate(statement):
            if t == '(':
                depth += 1
            elif t == ')':
                depth -= 1
            elif t == '<' and depth == 0 and k > 0 and re.match(r'\w', statement[k - 1]):
                angle += 1
            elif t == '>' and angle > 0:
                angle -= 1
            if t == '=' and depth == 0 and angle == 0:
                break  # the initializer names what the declaration uses, not what it declares
            if depth or angle or not re.match(r'[A-Za-z_]', t) or t in KEYWORDS:
                continue
            if k > 0 and statement[k - 1] in ('::', '.', 'operator'):
                continue
            after = statement[k + 1] if k + 1 < len(statement) else ';'
            before = statement[k - 1] if k > 0 else ''
            if k == 0 and after == '(' and re.fullmatch(r'[A-Z][A-Z0-9_]*', t):
                continue  # a macro's use (a test case, a registration), not a name of this file
            if before in ('struct', 'class', 'union', 'enum', 'using', 'namespace') or after in ('(', '=', '{', ';', '[', ','):
                names.add(t)
        return names

    def type_name(statement):
        """The name a class or enum head declares."""
        for k, t in enumerate(statement[:-1]):
            if t in ('struct', 'class', 'union', 'enum') and re.match(r'[A-Za-z_]', statement[k + 1]) \
                    and statement[k + 1] not in KEYWORDS:
                return {statement[k + 1]}
        return set()

    def close_statement():
        nonlocal leaves
        statement = head[:]
        head.clear()
        if not statement or not at_namespace_scope():
            return
        if statement[0] == 'using':
            # A using-directive reaches every file after it. A using-declaration or an alias may
            # be repeated for the same entity, and one for another entity does not compile.
            if len(statement) > 1 and statement[1] == 'namespace':
                leaves = True
            return
        if 'operator' in statement:
            return
        # Beyond an anonymous namespace: what is static, const or constexpr has internal linkage,
        # and an inline function or a template may be defined once a translation unit.
        specifiers = statement[:statement.index('(')] if '(' in statement else statement
        if file_local() or (set(specifiers) & {'static', 'const', 'constexpr', 'inline', 'template'}
                            and 'extern' not in specifiers):
            locals_.update(declared(statement))

    for t in tokens:
        if t == '{':
            kind = 'block'
            if at_namespace_scope():
                if head[:1] == ['namespace'] or head[:1] == ['inline'] and head[1:2] == ['namespace']:
                    kind = 'anon' if head[-1] == 'namespace' else 'ns'
                    head.clear()
                elif head[:1] == ['extern'] and len(head) <= 2:
                    kind = 'ns'
                    head.clear()
                elif 'enum' in head and '(' not in head:
                    kind = 'enum' if 'class' not in head and 'struct' not in head else 'class'
                    if file_local():
                        locals_.update(type_name(head))
                    head.clear()
                elif ('struct' in head or 'class' in head or 'union' in head) and '(' not in head and '=' not in head:
                    kind = 'class'
                    if file_local():
                        locals_.update(type_name(head))
                    head.clear()
                else:
                    close_statement()
            stack.append(kind)
        elif t == '}':
            if stack:
                stack.pop()
        elif t == ';':
            close_statement()
        elif stack and stack[-1] == 'enum':
            # Unscoped enumerators of a file-local enum enter the namespace around it.
            if re.match(r'[A-Za-z_]', t) and 'anon' in stack:
                locals_.add(t)
        elif at_namespace_scope():
            head.append(t)
    return locals_, used, leaves


ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
_header_names = {}


def header_names(path, seen=None):
    """The identifiers of the project headers a file includes, through their own includes: a
    header may define a name that a file-local one of another file would meet."""
    seen = set() if seen is None else seen
    names = set()
    with open(path, encoding='utf-8', errors='replace') as f:
        text = f.read()
    for inc in re.findall(r'^\s*#\s*include\s+"([^"]+)"', text, re.M):
        header = os.path.join(ROOT, inc)
        if not os.path.isfile(header):
            header = os.path.join(os.path.dirname(path), inc)
        if not os.path.isfile(header) or header in seen:
            continue
        seen.add(header)
        if header not in _header_names:
            with open(header, encoding='utf-8', errors='replace') as f:
                code, _ = strip(f.read())
            own = {t for t in TOKEN.findall(code) if t[0].isalpha() or t[0] == '_'}
            _header_names[header] = own | header_names(header, seen)
        names |= _header_names[header]
    return names


def defines_macros(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        _, directives = strip(f.read())
    return any(re.match(r'#\s*define\s+\w+', d) for d in directives)


def main():
    size = max(1, int(sys.argv[1]))
    files = sys.argv[2:]
    info = {}
    for f in files:
        mine, used, leaves = scan(f)
        info[f] = (mine, used | header_names(f), leaves)
    macros = {f: defines_macros(f) for f in files}
    batches = []  # [members, has a file that leaves something behind, closed]
    for f in files:
        mine, used, leaves = info[f]
        if macros[f]:
            # A macro may be meant for the headers that come after it: the file goes alone.
            batches.append([[f], True, True])
            continue
        for b in batches:
            if b[2] or len(b[0]) >= size or (leaves and b[1]):
                continue
            if any(mine & info[g][1] or info[g][0] & used for g in b[0]):
                continue
            b[0].append(f)
            b[1] = b[1] or leaves
            break
        else:
            batches.append([[f], leaves, False])
    for k, (members, _, _) in enumerate(batches):
        # The file that leaves something behind is included last.
        for f in sorted(members, key=lambda g: info[g][2]):
            print(f"{k}|{f}")


if __name__ == '__main__':
    main()
