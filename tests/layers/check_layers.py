#!/usr/bin/env python3
"""Checks that includes point down the layers.

Files in Tools/, QsLog/, translation/, platform/ (not platform/sdk/, whose stand-ins are libraries of
their own) and DialupProbe/ must not include a page folder (Main/, Logon/, ...) or the session object
(DataCenter.h). The core (the top-level files but the session object and main.cpp, QsLog/, translation/)
includes only the core. An include that must stay for now is named in the allow-list, one line each:

    <file> <included header> <why>

Lines that are empty or start with '#' are skipped. The check fails on an include the list does not
name, on a list line without a reason, and on a list line that names no include any more, so the list
only shrinks.

Usage: check_layers.py <source root> <allow-list>
"""
import os
import re
import sys

LOWER_FOLDERS = ('Tools', 'QsLog', 'translation', 'platform', 'DialupProbe')
SKIPPED_FOLDERS = ('platform/sdk',)
PAGE_FOLDERS = ('Main', 'Logon', 'Video', 'Meet', 'Book', 'Record', 'Settings', 'IM')
SESSION_HEADERS = ('DataCenter.h',)
SOURCE_SUFFIXES = ('.h', '.cpp')
CORE_FOLDERS = ('QsLog', 'translation')
NOT_CORE_TOP_FILES = ('DataCenter.h', 'DataCenter.cpp', 'main.cpp')

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')


def lower_files(root):
    for folder in LOWER_FOLDERS:
        for base, dirs, files in os.walk(os.path.join(root, folder)):
            rel_base = os.path.relpath(base, root).replace(os.sep, '/')
            dirs[:] = sorted(d for d in dirs if f'{rel_base}/{d}' not in SKIPPED_FOLDERS)
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield f'{rel_base}/{name}'


def core_files(root):
    for name in sorted(os.listdir(root)):
        if name.endswith(SOURCE_SUFFIXES) and name not in NOT_CORE_TOP_FILES:
            yield name
    for folder in CORE_FOLDERS:
        for base, dirs, files in os.walk(os.path.join(root, folder)):
            dirs.sort()
            rel_base = os.path.relpath(base, root).replace(os.sep, '/')
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield f'{rel_base}/{name}'


def resolve(root, file, target):
    """The included file relative to the root: next to the includer first (quoted includes), else from
    the root (the one include directory)."""
    beside = os.path.normpath(os.path.join(os.path.dirname(file), target)).replace(os.sep, '/')
    if os.path.exists(os.path.join(root, beside)):
        return beside
    return os.path.normpath(target).replace(os.sep, '/')


def upward(path):
    return path.split('/', 1)[0] in PAGE_FOLDERS or path in SESSION_HEADERS


def outside_core(root, path):
    if not os.path.exists(os.path.join(root, path)):
        return False  # a system or generated header
    folder = path.split('/', 1)[0] if '/' in path else ''
    return folder not in ('',) + CORE_FOLDERS or path in NOT_CORE_TOP_FILES


def includes(root, file):
    with open(os.path.join(root, file), encoding='utf-8', errors='replace') as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if match:
                yield match.group(1), resolve(root, file, match.group(1)), number


def upward_includes(root):
    found = []
    for file in lower_files(root):
        for target, path, number in includes(root, file):
            if upward(path):
                found.append((file, target, number))
    for file in core_files(root):
        for target, path, number in includes(root, file):
            if outside_core(root, path) and not (file.startswith(LOWER_FOLDERS) and upward(path)):
                found.append((file, target, number))
    return found


def read_allow_list(path, problems):
    allowed = {}
    with open(path, encoding='utf-8') as text:
        for number, line in enumerate(text, 1):
            line = line.strip()
            if not line or line.startswith('#'):
                continue
            parts = line.split(None, 2)
            where = f'{os.path.basename(path)}:{number}'
            if len(parts) < 3:
                problems.append(f'{where}: "{line}" gives no reason')
                continue
            key = (parts[0], parts[1])
            if key in allowed:
                problems.append(f'{where}: {parts[0]} {parts[1]} is listed twice')
            allowed[key] = where
    return allowed


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1])
        return 2
    root, allow_list = argv[1], argv[2]
    problems = []
    allowed = read_allow_list(allow_list, problems)
    used = set()
    for file, target, number in upward_includes(root):
        key = (file, target)
        if key in allowed:
            used.add(key)
        else:
            problems.append(f'{file}:{number}: includes "{target}", which is above its layer')
    for key, where in sorted(allowed.items(), key=lambda item: item[1]):
        if key not in used:
            problems.append(f'{where}: {key[0]} no longer includes "{key[1]}"; drop the line')
    for problem in problems:
        print(problem)
    if problems:
        print(f'{len(problems)} layer problem(s); see the folder map in README.md')
        return 1
    print(f'layers: {len(used)} listed include(s) remain, nothing else points up')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
