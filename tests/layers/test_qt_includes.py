#!/usr/bin/env python3
"""The Qt include script on small source trees: what it writes in place of a module header, what it adds to a
test, and that its check reports exactly what it would change."""
import argparse
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                      'scripts', 'qt_includes.py')
EXTRA = []

CASES = [
    # name, file, its text, the text after the script ('' for unchanged)
    ('a test: <QtTest> becomes <QTest> and the headers of what it names beyond <QTest>',
     'tests/a/tst_a.cpp',
     '#include "Tools/A.h"\n\n#include <QDir>\n#include <QtTest>\n\nQSettings d; QSignalSpy* s; QString x;\n'
     '// QProcess in a comment\nconst char* t = "QProcessEnvironment";\nQTEST_MAIN(X)\n',
     '#include "Tools/A.h"\n\n#include <QDir>\n#include <QSettings>\n#include <QSignalSpy>\n#include <QTest>\n\n'
     'QSettings d; QSignalSpy* s; QString x;\n// QProcess in a comment\nconst char* t = "QProcessEnvironment";\nQTEST_MAIN(X)\n'),
    ('a test without <> includes gets a block of its own',
     'tests/a/tst_b.cpp', '#include "A.h"\n\nQJsonDocument doc;\n',
     '#include "A.h"\n\n#include <QJsonDocument>\n\nQJsonDocument doc;\n'),
    ('a class whose header the test includes under another name',
     'tests/a/tst_c.cpp', '#include <QMutex>\n\nQMutexLocker l(nullptr);\n', ''),
    ('a header of the program: the module header goes, what <QObject> brings is not added',
     'Tools/Work.cpp', '#include "Tools/Work.h"\n\n#include <QFuture>\n#include <QtConcurrent>\n\n'
     'QString s; QFuture<int> f = QtConcurrent::run([] { return QDateTime::currentSecsSinceEpoch(); });\n',
     '#include "Tools/Work.h"\n\n#include <QDateTime>\n#include <QFuture>\n#include <QtConcurrentRun>\n\n'
     'QString s; QFuture<int> f = QtConcurrent::run([] { return QDateTime::currentSecsSinceEpoch(); });\n'),
    ('a program file without a module header is left alone',
     'Main/Page.cpp', '#include <QWidget>\n\nQTimer t;\n', ''),
    ('a fuzz target is no test', 'tests/fuzz/fuzz_a.cpp', '#include <QByteArray>\n\nQJsonDocument d;\n', ''),
]


def run(root, *args):
    done = subprocess.run([sys.executable, SCRIPT, *args, *EXTRA, root], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


class QtIncludes(unittest.TestCase):
    def test_cases(self):
        # One tree holds every case (each compiler run of the script costs seconds).
        with tempfile.TemporaryDirectory() as root:
            for _, file, text, _ in CASES:
                os.makedirs(os.path.dirname(os.path.join(root, file)), exist_ok=True)
                with open(os.path.join(root, file), 'w', encoding='utf-8') as out:
                    out.write(text)
            rc, checked = run(root, '--check')
            self.assertEqual(rc, 1, checked)
            rc, output = run(root)
            self.assertEqual(rc, 0, output)
            for name, file, text, expected in CASES:
                with self.subTest(name):
                    self.assertEqual(file + ':' in checked, bool(expected), checked)
                    with open(os.path.join(root, file), encoding='utf-8') as written:
                        self.assertEqual(written.read(), expected or text)
            # Run again: nothing left to change, and the check passes.
            rc, output = run(root, '--check')
            self.assertEqual(rc, 0, output)
            self.assertIn('no module header', output)


if __name__ == '__main__':
    parser = argparse.ArgumentParser()
    parser.add_argument('--qt-headers')
    parser.add_argument('--compiler')
    known, rest = parser.parse_known_args()
    if known.qt_headers:
        EXTRA += ['--qt-headers', known.qt_headers]
    if known.compiler:
        EXTRA += ['--compiler', known.compiler]
    unittest.main(argv=[sys.argv[0]] + rest)
