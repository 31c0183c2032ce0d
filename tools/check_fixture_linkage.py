#!/usr/bin/env python3
"""Checks that no class outside an anonymous namespace derives from one inside it.

usage: check_fixture_linkage.py

The unity build compiles several sources as one translation unit that includes them, and there
GCC warns (-Wsubobject-linkage) for every class outside an anonymous namespace whose base is
declared inside one: most often a TEST_F or TEST_P whose fixture stands in the anonymous namespace
while the test itself follows after it. Keep such a test inside the same anonymous namespace as its
fixture. Scans every .cpp and .h of the project (build folders and dot-folders left out), prints
each breach as
"path:line: <class> derives from <base> of the anonymous namespace" and exits 1, or exits 0.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from unity_batches import strip  # noqa: E402  (comments and literals out, line breaks kept)

TOKEN = re.compile(r'[A-Za-z_]\w*|::|\S')
TEST_MACROS = {'TEST_F', 'TEST_P', 'TYPED_TEST', 'TYPED_TEST_P'}


def breaches(path, shown):
    """The breaches of the file at `path`, named by `shown`."""
    with open(path, encoding='utf-8', errors='replace') as f:
        code, _ = strip(f.read())
    tokens = []  # (token, line)
    for number, text in enumerate(code.split('\n'), 1):
        tokens.extend((t, number) for t in TOKEN.findall(text))
    anonymous = set()  # classes declared inside an anonymous namespace
    stack = []  # True for each open brace that opens an anonymous namespace
    found = []
    for k, (t, line) in enumerate(tokens):
        inside = any(stack)
        if t == '{':
            stack.append(k > 0 and tokens[k - 1][0] == 'namespace')
        elif t == '}':
            if stack:
                stack.pop()
        elif t in ('class', 'struct') and k + 1 < len(tokens) and re.match(r'[A-Za-z_]', tokens[k + 1][0]):
            name = tokens[k + 1][0]
            if inside:
                anonymous.add(name)
                continue
            # The bases of a class defined outside: `class Name [final] : [public] Base ... {`.
            j = k + 2
            while j < len(tokens) and tokens[j][0] not in ('{', ';', ':', '('):
                j += 1
            if j < len(tokens) and tokens[j][0] == ':':
                while j < len(tokens) and tokens[j][0] not in ('{', ';'):
                    base = tokens[j][0]
                    if base in anonymous and tokens[j - 1][0] != '::':
                        found.append(f"{shown}:{line}: {name} derives from {base} of the anonymous namespace")
                    j += 1
        elif t in TEST_MACROS and not inside and k + 2 < len(tokens) and tokens[k + 1][0] == '(':
            fixture = tokens[k + 2][0]
            if fixture in anonymous:
                found.append(f"{shown}:{line}: {t}({fixture}, ...) stands outside the anonymous namespace of its "
                             f"fixture {fixture}")
    return found


ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main():
    found = []
    for dirpath, dirnames, filenames in os.walk(ROOT):
        if dirpath == ROOT:
            dirnames[:] = [d for d in dirnames if not d.startswith((".", "build"))]
        dirnames.sort()
        for name in sorted(filenames):
            if name.endswith(('.cpp', '.h')):
                path = os.path.join(dirpath, name)
                found.extend(breaches(path, os.path.relpath(path, ROOT)))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
