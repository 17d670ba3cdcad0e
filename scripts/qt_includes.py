#!/usr/bin/env python3
"""Keeps Qt's module headers (<QtTest>, <QtCore>, <QtWidgets>, ...) out of the sources.

A module header includes every header of its module and of the modules below it: <QtTest> alone costs a
test about two seconds of compiling, most of it for QtCore classes the test never names. Every test gets
<QTest> (tests/support/TestWaits.h is included first into each test), so a test names the headers of the
other QtCore and QtTest classes it uses.

    qt_includes.py [--check] [--qt-headers DIR] [--compiler CXX] [ROOT]

Without --check: replaces each module header in ROOT (default: the source root above this script) with the
headers of the classes that the file names, and adds to each file under tests/ the QtCore and QtTest class
headers that it uses but includes neither itself nor through <QTest>. Safe to run again; run it over new
tests. With --check: changes nothing, prints what it would change and exits 1 if that is anything.
New includes go into the file's block of <...> includes, in case-insensitive order.
"""
import argparse
import functools
import os
import re
import subprocess
import sys
import tempfile

# Module headers, by the folder name of their module.
UMBRELLAS = ('QtConcurrent', 'QtCore', 'QtGui', 'QtNetwork', 'QtSql', 'QtTest', 'QtWebChannel',
             'QtWebEngineWidgets', 'QtWidgets', 'QtXml')
# Modules whose classes a module header brought in besides its own.
MODULE_DEPENDS = {
    'QtConcurrent': ('QtConcurrent', 'QtCore'),
    'QtCore': ('QtCore',),
    'QtGui': ('QtGui', 'QtCore'),
    'QtNetwork': ('QtNetwork', 'QtCore'),
    'QtSql': ('QtSql', 'QtCore'),
    'QtTest': ('QtTest', 'QtCore'),
    'QtWebChannel': ('QtWebChannel', 'QtCore'),
    'QtWebEngineWidgets': ('QtWebEngineWidgets', 'QtWidgets', 'QtGui', 'QtCore'),
    'QtWidgets': ('QtWidgets', 'QtGui', 'QtCore'),
    'QtXml': ('QtXml', 'QtCore'),
}
# What the tests' sources were given by the first-included test header before it named <QTest> alone.
TEST_MODULES = ('QtTest', 'QtCore')
# Names that are no class but live in a header of their own (functions, macros, namespaces): module, header.
NAMED_IN = {
    'qScopeGuard': ('QtCore', 'QScopeGuard'),
    'Q_LOGGING_CATEGORY': ('QtCore', 'QLoggingCategory'), 'Q_DECLARE_LOGGING_CATEGORY': ('QtCore', 'QLoggingCategory'),
    'qCDebug': ('QtCore', 'QLoggingCategory'), 'qCInfo': ('QtCore', 'QLoggingCategory'),
    'qCWarning': ('QtCore', 'QLoggingCategory'), 'qCCritical': ('QtCore', 'QLoggingCategory'),
    'qDegreesToRadians': ('QtCore', 'QtMath'), 'qRadiansToDegrees': ('QtCore', 'QtMath'),
    'qSqrt': ('QtCore', 'QtMath'), 'qFabs': ('QtCore', 'QtMath'), 'qCeil': ('QtCore', 'QtMath'),
    'qFloor': ('QtCore', 'QtMath'), 'qPow': ('QtCore', 'QtMath'), 'qNextPowerOfTwo': ('QtCore', 'QtMath'),
    'qToBigEndian': ('QtCore', 'QtEndian'), 'qFromBigEndian': ('QtCore', 'QtEndian'),
    'qToLittleEndian': ('QtCore', 'QtEndian'), 'qFromLittleEndian': ('QtCore', 'QtEndian'),
    'QtConcurrent': ('QtConcurrent', 'QtConcurrentRun'),
}
# Headers that name no class of the module (the module header itself, private and platform headers).
NOT_CLASS_HEADERS = {'QtCoreDepends', 'QtTestDepends', 'QtGuiDepends', 'QtWidgetsDepends', 'QtNetworkDepends',
                     'QtSqlDepends', 'QtConcurrentDepends', 'QtCoreVersion', 'QtTestVersion', 'QtGlobal'}
SOURCE_SUFFIXES = ('.h', '.cpp')
SKIPPED_DIRS = ('.git', 'build', '3rdparty')

UMBRELLA_LINE = re.compile(r'^\s*#\s*include\s*<(?:(Qt\w+)/)?(Qt\w+)>\s*$')
ANGLE_INCLUDE = re.compile(r'^\s*#\s*include\s*<([^>]+)>')
ANY_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
NAME = re.compile(r'\b(Q\w+|q\w+)\b')


def default_qt_headers():
    try:
        out = subprocess.run(['qmake', '-query', 'QT_INSTALL_HEADERS'], capture_output=True, text=True, check=True)
        if out.stdout.strip():
            return out.stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        pass
    for candidate in ('/usr/include/x86_64-linux-gnu/qt5', '/usr/include/aarch64-linux-gnu/qt5', '/usr/include/qt5'):
        if os.path.isdir(candidate):
            return candidate
    sys.exit('qt_includes: Qt 5 headers not found; name them with --qt-headers')


def class_headers(qt, module):
    """Class name -> the header that names it, e.g. QTemporaryDir -> QTemporaryDir, for one module."""
    folder = os.path.join(qt, module)
    found = {}
    for name in os.listdir(folder):
        if name.startswith('Q') and '.' not in name and name not in NOT_CLASS_HEADERS and name != module:
            found[name] = name
    return found


@functools.lru_cache(maxsize=None)
def header_file(qt, module, name):
    """The real file behind a class header (QtCore/QTemporaryDir -> .../qtemporarydir.h)."""
    path = os.path.join(qt, module, name)
    with open(path, encoding='utf-8', errors='replace') as text:
        match = ANY_INCLUDE.match(text.readline())
    return os.path.realpath(os.path.join(qt, module, match.group(1))) if match else os.path.realpath(path)


def header_closures(qt, compiler, headers):
    """For each header, every header file that it includes as the program and the tests compile it (with
    QtWidgets). One compiler run for all."""
    flags = ['-std=c++17', '-fPIC', '-DQT_CORE_LIB', '-DQT_GUI_LIB', '-DQT_WIDGETS_LIB', '-DQT_TESTLIB_LIB']
    dirs = [qt] + [os.path.join(qt, m) for m in ('QtCore', 'QtGui', 'QtWidgets', 'QtTest')]
    with tempfile.TemporaryDirectory() as scratch:
        sources = []
        for header in headers:
            sources.append(os.path.join(scratch, f'{header}.cpp'))
            with open(sources[-1], 'w', encoding='utf-8') as source:
                source.write(f'#include <{header}>\n')
        out = subprocess.run([compiler, '-M'] + sources + flags + ['-I' + d for d in dirs],
                             capture_output=True, text=True, check=True).stdout
    rules = re.split(r'^\S+\.o:', out.replace('\\\n', ' '), flags=re.M)[1:]
    return [{os.path.realpath(f) for f in rule.split()} for rule in rules]


def strip_comments_and_strings(text):
    text = re.sub(r'//[^\n]*', '', text)
    text = re.sub(r'/\*.*?\*/', '', text, flags=re.S)
    return re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)


def names_used(text):
    body = '\n'.join(line for line in text.splitlines() if not ANY_INCLUDE.match(line))
    return set(NAME.findall(strip_comments_and_strings(body)))


def sort_key(line):
    return ANGLE_INCLUDE.match(line).group(1).lower()


def rewrite(lines, drop, add):
    """Drops the lines at the indexes in drop and puts the includes in add into the <...> block: the one that
    held the first dropped line, else the file's first <...> block, else a new block after the last include."""
    anchor = min(drop) if drop else None
    if anchor is None:
        anchor = next((i for i, l in enumerate(lines) if ANGLE_INCLUDE.match(l) and not l.rstrip().endswith('"')), None)
    kept = [(i, l) for i, l in enumerate(lines) if i not in drop]
    new = [f'#include <{h}>\n' for h in sorted(add, key=str.lower)]
    if anchor is None:
        last = max((k for k, (_, l) in enumerate(kept) if ANY_INCLUDE.match(l)), default=None)
        if last is None:
            # No include at all: after the include guard or #pragma once, if any.
            last = next((k for k, (_, l) in enumerate(kept) if l.startswith('#pragma once')), -1)
        out = [l for _, l in kept]
        return out[:last + 1] + ['\n'] + new + out[last + 1:] if new else out
    # The block around the anchor: neighbouring <...> include lines.
    out = [l for _, l in kept]
    pos = next((k for k, (i, _) in enumerate(kept) if i >= anchor), len(kept))
    start = pos
    while start > 0 and ANGLE_INCLUDE.match(out[start - 1]):
        start -= 1
    end = pos
    while end < len(out) and ANGLE_INCLUDE.match(out[end]):
        end += 1
    block = out[start:end]
    if not block and not drop and start > 0 and out[start - 1].strip():
        new = ['\n'] + new
    for line in new if block else []:
        k = 0
        while k < len(block) and sort_key(block[k]) < sort_key(line):
            k += 1
        block.insert(k, line)
    if not block:
        block = new
    return out[:start] + block + out[end:]


def fix_file(path, rel, qt, modules, closure, base):
    with open(path, encoding='utf-8') as f:
        lines = f.readlines()
    text = ''.join(lines)
    included = {m.group(1).split('/')[-1] for m in map(ANGLE_INCLUDE.match, lines) if m}
    included_files = {header_file(qt, m, h) for h in included for m in modules if h in modules[m]}
    drop = set()
    wanted_modules = []
    for i, line in enumerate(lines):
        match = UMBRELLA_LINE.match(line)
        if match and match.group(2) in UMBRELLAS and (match.group(1) in (None, match.group(2))):
            drop.add(i)
            wanted_modules.extend(MODULE_DEPENDS[match.group(2)])
    in_tests = rel.startswith('tests/') and not rel.startswith('tests/fuzz/')
    if in_tests:
        wanted_modules.extend(TEST_MODULES)
    if not drop and not in_tests:
        return None
    used = names_used(text)
    add = set()
    for module in dict.fromkeys(wanted_modules):
        for name in used:
            header = modules[module].get(name)
            if header is None or header in included or header_file(qt, module, header) in included_files:
                continue
            # What <QTest> brings to a test, or <QObject> to any file, needs no line of its own.
            if closure_covers(qt, module, header, closure if in_tests else base):
                continue
            add.add(header)
    for name in used:
        module, header = NAMED_IN.get(name, (None, None))
        if module in wanted_modules and header not in included and \
                not closure_covers(qt, module, header, closure if in_tests else base):
            add.add(header)
    # A file that held <QtTest> keeps <QTest> (the test headers are included by benchmarks too).
    if 'QtTest' in wanted_modules and drop and 'QTest' not in included:
        add.add('QTest')
    if not drop and not add:
        return None
    return rewrite(lines, drop, add)


def closure_covers(qt, module, header, closure):
    return header_file(qt, module, header) in closure


def source_files(root):
    for base, dirs, files in os.walk(root):
        rel_base = os.path.relpath(base, root).replace(os.sep, '/')
        dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS and not d.startswith('build'))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(base, name), (name if rel_base == '.' else f'{rel_base}/{name}')


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument('--check', action='store_true')
    parser.add_argument('--qt-headers', default=None)
    parser.add_argument('--compiler', default=os.environ.get('CXX', 'c++'))
    parser.add_argument('root', nargs='?', default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = parser.parse_args()
    qt = args.qt_headers or default_qt_headers()
    modules = {m: class_headers(qt, m) for m in UMBRELLAS if os.path.isdir(os.path.join(qt, m))}
    for m in UMBRELLAS:
        modules.setdefault(m, {})
    closure, base = header_closures(qt, args.compiler, ['QTest', 'QObject'])
    changed = []
    for path, rel in source_files(args.root):
        new = fix_file(path, rel, qt, modules, closure, base)
        if new is None:
            continue
        with open(path, encoding='utf-8') as f:
            old = f.readlines()
        if new == old:
            continue
        changed.append(rel)
        if args.check:
            gone = [l.strip() for l in old if l not in new]
            came = [l.strip() for l in new if l not in old]
            print(f'{rel}: ' + ', '.join([f'drop {g}' for g in gone] + [f'add {c}' for c in came]))
        else:
            with open(path, 'w', encoding='utf-8') as f:
                f.writelines(new)
    if args.check:
        if changed:
            print(f'{len(changed)} file(s) need other Qt includes: run scripts/qt_includes.py')
            return 1
        print('qt includes: no module header, every test names the Qt classes it uses')
        return 0
    print(f'qt_includes: {len(changed)} file(s) changed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
