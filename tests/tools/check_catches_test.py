#!/usr/bin/env python3
"""The catch check read on small snippets: each good form passes, each bad one is found at its
line, and what only looks like a handler (in a comment, in a string, after another try) counts
for nothing."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "tools"))
import check_catches  # noqa: E402

# (name, snippet, lines of the breaches the check must find)
CASES = [
    ("memory and thread handlers before the broad ones", """
void f() {
    try {
        work();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::system_error& e) {
        memoryForm(e);
    } catch (const std::exception& e) {
        fail(e.what());
    } catch (...) {
        fail("unknown");
    }
}
""", []),
    ("other spellings of the same handlers", """
void f() {
    try { work(); }
    catch(::std::bad_alloc const &) { throw; }
    catch( std :: system_error const& ) { throw; }
    catch(std::exception const&) { fail(); }
    catch (std::exception e) { fail(); }
}
""", []),
    ("a body that rethrows", """
void f() {
    try {
        work();
    } catch (...) {
        cleanUp();
        throw;
    }
}
""", []),
    ("a comment above the catch saying why neither reaches it", """
void f() {
    try {
        parse(); // neither memory nor a thread reaches here: the parser
                 // throws only its own Refusal
    } catch (const std::exception& e) {
        refuse(e);
    }
}
""", []),
    ("the same comment, wrapped, in the first lines of the body", """
void f() {
    try {
        parse();
    } catch (...) {
        /* Neither memory nor a
           thread reaches here: parse() allocates nothing. */
        refuse();
    }
}
""", []),
    ("a bare broad handler, in either spelling", """
void f() {
    try {
        work();
    } catch (const std::exception& e) {
        fail(e.what());
    } catch (...) {
        fail("unknown");
    }
}
""", [5, 7]),
    ("only a bad_alloc handler before it", """
void f() {
    try {
        work();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        fail();
    }
}
""", [7]),
    ("the memory handlers come after the broad one", """
void f() {
    try {
        work();
    } catch (...) {
        fail();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::system_error&) {
        throw;
    }
}
""", [5]),
    ("a rethrow on one path only, or a return before the rethrow", """
void f() {
    try { work(); } catch (...) {
        if (quiet) return;
        throw;
    }
    try { work(); } catch (...) {
        if (loud) throw;
        fail();
    }
    try { work(); } catch (...) {
        throw Other();
    }
}
""", [3, 7, 11]),
    ("memory handlers of an earlier, different try do not count", """
void f() {
    try {
        first();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::system_error&) {
        throw;
    }
    try {
        second();
    } catch (const std::exception& e) {
        fail(e.what());
    }
}
""", [12]),
    ("an inner try's memory handlers do not count for the outer handler", """
void f() {
    try {
        try {
            inner();
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::system_error&) {
            throw;
        } catch (...) {
            fail("inner");
        }
    } catch (...) {
        fail("outer");
    }
}
""", [13]),
    ("a handler inside a handler's body is read in its own try", """
void f() {
    try { work(); }
    catch (const std::bad_alloc&) { throw; }
    catch (const std::system_error&) { throw; }
    catch (...) {
        try { report(); } catch (...) { }
    }
}
""", [7]),
    ("the comment must stand near the catch, and be a comment", """
void f() {
    // neither memory nor a thread reaches here
    one();
    two();
    three();
    try {
        work();
    } catch (...) {
        fail("neither memory nor a thread reaches here");
    }
}
""", [9]),
    ("catches in comments and strings are no handlers", """
// } catch (...) { swallow(); }
/* try { x(); } catch (const std::exception&) { } */
const char* text = "try { x(); } catch (...) { }";
const char* raw = R"x(} catch (...) { "quoted" })x";
const char16_t* wide = u"catch (...)";
char brace = '{';
int million = 1'000'000;
void f() {
    try {
        work();
    } catch (...) {
        fail();
    }
}
""", [12]),
    ("a function-try-block with member initializers", """
Widget::Widget() try : base_(make()), items_{1, 2} {
    build();
} catch (...) {
    log();
}
""", [4]),
    ("handlers of other types need no memory handler", """
void f() {
    try { read(); } catch (const Refusal& refusal) { refuse(refusal); }
    try { start(); } catch (const std::system_error&) { single(); }
}
""", []),
]


class CatchForms(unittest.TestCase):
    def test_each_snippet(self):
        for name, snippet, lines in CASES:
            with self.subTest(name):
                found = check_catches.breaches(snippet, "x.cpp")
                self.assertEqual([int(b.split(":")[1]) for b in found], lines, "\n".join(found))
                for breach in found:
                    self.assertTrue(breach.endswith("."), breach)

    def test_a_breach_names_what_is_missing(self):
        found = check_catches.breaches(CASES[6][1], "app/x.cpp")
        self.assertEqual(len(found), 1)
        self.assertTrue(found[0].startswith("app/x.cpp:7: A handler of std::exception "), found[0])
        self.assertIn("no handler of std::system_error comes before it", found[0])
        self.assertNotIn("bad_alloc", found[0])

    def test_an_unreadable_catch_is_a_breach(self):
        found = check_catches.breaches("void f() {\n    catch (...) { }\n}\n", "x.cpp")
        self.assertEqual(len(found), 1)
        self.assertTrue(found[0].startswith("x.cpp:2: This catch could not be read"), found[0])

    def test_line_numbers_survive_multiline_comments_and_strings(self):
        snippet = '/* one\n two\n three */\nconst char* s = "a\\"b";\nvoid f() { try { g(); }\ncatch (...) { h(); } }\n'
        self.assertEqual([int(b.split(":")[1]) for b in check_catches.breaches(snippet, "x.cpp")], [6])

    def test_the_walk_leaves_out_what_is_not_the_product(self):
        seen = list(check_catches.sources(check_catches.ROOT))
        self.assertIn(os.path.join("app", "cli", "cli_modes.cpp"), seen)
        for rel in seen:
            first = rel.split(os.sep)[0]
            self.assertNotIn(first, ("tests", "bench", "tools", "examples"), rel)
            self.assertFalse(first.startswith((".", "build")), rel)


if __name__ == "__main__":
    unittest.main()
