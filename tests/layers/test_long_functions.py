#!/usr/bin/env python3
"""The long-function check itself: what it counts as a function, where a function starts and ends, and the
listing of allowed ones."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import long_functions  # noqa: E402

CHECK = os.path.join(HERE, 'long_functions.py')


def body(lines):
    return ''.join('    step(%d);\n' % n for n in range(lines))


# (case, source, the functions found as (name, lines))
CASES = [
    ('a member and a free function',
     'void Page::load(int page)\n{\n' + body(3) + '}\nint helper() { return 1; }\n',
     [('Page::load', 6), ('helper', 1)]),
    ('a head over two lines counts from its first line',
     'QString Page::text(int a,\n                   int b) const\n{\n' + body(2) + '}\n',
     [('Page::text', 6)]),
    ('a constructor with brace initialisers in its member list',
     'Page::Page(QWidget* parent) : QWidget(parent), m_size{3, 4}, m_name{"x"}\n{\n' + body(2) + '}\n',
     [('Page::Page', 5)]),
    ('lambdas and a local struct are lines of their function',
     'void Page::wire()\n{\n    connect(a, b, [this] {\n        go();\n    });\n'
     '    struct Local { int f() { return 1; } };\n}\n',
     [('Page::wire', 7)]),
    ('tables, enums, classes and namespaces are no functions',
     'namespace {\nconst Row kRows[] = {\n    {1, 2},\n    {3, 4},\n};\nenum class Kind { A, B };\n}\n'
     'class Page : public QWidget\n{\npublic:\n    int size() const { return 2; }\n};\n',
     [('size', 1)]),
    ('braces in strings and comments are text',
     'void Page::style()\n{\n    // a } in a comment\n    set("QScrollBar{width:6px;}");\n}\n',
     [('Page::style', 5)]),
]


class TestLongFunctions(unittest.TestCase):
    def test_functions(self):
        for case, source, expected in CASES:
            with self.subTest(case):
                found = [(name, last - first + 1) for name, first, last in long_functions.functions(source)]
                self.assertEqual(found, expected)

    def test_listing(self):
        # 61 lines are over the limit, 60 are not; a listed function passes, a stale line or one without its
        # why fails.
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, 'Meet'))
            with open(os.path.join(root, 'Meet', 'Page.cpp'), 'w') as source:
                source.write('void Page::longer()\n{\n' + body(58) + '}\n')
                source.write('void Page::fits()\n{\n' + body(57) + '}\n')
            allowed = os.path.join(root, 'allowed.txt')
            for lines, code, words in [
                ('', 1, 'Meet/Page.cpp:1: Page::longer runs 61 lines'),
                ('Meet/Page.cpp Page::longer one table of fields\n', 0, ''),
                ('Meet/Page.cpp Page::longer one table\nMeet/Page.cpp Page::fits gone\n', 1,
                 'Page::fits is listed but is no function over 60 lines'),
                ('Meet/Page.cpp Page::longer\n', 1, 'allowed.txt:1: "Meet/Page.cpp Page::longer" gives no reason'),
            ]:
                with open(allowed, 'w') as listing:
                    listing.write(lines)
                run = subprocess.run([sys.executable, CHECK, root, allowed], capture_output=True, text=True)
                self.assertEqual(run.returncode, code, run.stdout)
                self.assertIn(words, run.stdout)


if __name__ == '__main__':
    unittest.main()
