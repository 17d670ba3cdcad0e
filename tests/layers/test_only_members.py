#!/usr/bin/env python3
"""Lists the member functions of shipped headers that only tests and benchmarks call.

How it counts, by name (no type information):
- the members are the functions declared at the top of each class body of a header of the client's levels
  (not tests/, bench/, nor the stand-ins, the crash hook and the local service, whose control and test
  interfaces are for tests), constructors, destructors and operators left out;
- a member's name is used in shipped code when it appears, as a whole word, in a shipped `.h` or `.cpp` other
  than on its own declaration line and in out-of-class definitions (`... Class::name(` starting a line);
  any other class's member or function of the same name counts as a use as well, so the figure errs low;
- slots named `on_<object>_<signal>` are connected by name from their form and left out;
- a member is test-only when its name has no shipped use and appears in tests/ or bench/.

Usage: test_only_members.py <source root> [--list]
"""
import os
import re
import sys
from collections import Counter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cxx_classes  # noqa: E402
import layer_map  # noqa: E402

NOT_MEMBERS = {'if', 'for', 'while', 'switch', 'return', 'sizeof', 'decltype', 'alignof', 'static_assert',
               'operator', 'Q_OBJECT', 'Q_GADGET', 'Q_PROPERTY', 'Q_ENUM', 'Q_FLAG', 'Q_DISABLE_COPY',
               'Q_DECLARE_FLAGS', 'Q_INVOKABLE', 'Q_SIGNALS', 'Q_SLOTS', 'emit', 'connect', 'Q_ENUMS',
               'Q_DECLARE_PRIVATE', 'Q_DISABLE_COPY_MOVE', 'Q_INTERFACES', 'Q_CLASSINFO', 'Q_PLUGIN_METADATA'}
FUNCTION = re.compile(r'(?:^|[\s*&])(~?\w+)\s*\([^;{}]*\)\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?(?:final\s*)?'
                      r'(?:=\s*(?:0|default|delete)\s*)?(?:->[^;{]*)?$')


ACCESS_LABEL = re.compile(r'\b(?:public|protected|private|signals|Q_SIGNALS)(?:\s+(?:slots|Q_SLOTS))?\s*:(?!:)')
INITIALISERS = re.compile(r'\)\s*:(?!:).*$', re.S)


def class_members(code):
    """(class name, member name, line) of each member function declared at the top of a class body."""
    for cls, body_start, body_end in cxx_classes.class_bodies(code):
        simple = cls.rsplit('::', 1)[-1]
        depth = 0
        statement = body_start
        for index in range(body_start, body_end):
            char = code[index]
            if char not in '{};':
                continue
            if depth == 0 and char in '{;':
                head = ACCESS_LABEL.sub(' ', code[statement:index])
                head = INITIALISERS.sub(')', head).strip()
                match = FUNCTION.search(head)
                if match and match.group(1) not in NOT_MEMBERS and match.group(1).lstrip('~') != simple \
                        and not match.group(1).startswith('on_'):
                    at = statement + code[statement:index].find(match.group(1))
                    yield cls, match.group(1), code.count('\n', 0, at) + 1
            if char == '{':
                depth += 1
            elif char == '}':
                depth -= 1
            if depth == 0:
                statement = index + 1


def words(text):
    return Counter(re.findall(r'[A-Za-z_]\w*', text))


def survey(root):
    shipped, tested = Counter(), Counter()
    members = []
    for path in layer_map.source_files(root):
        where = layer_map.place(path)
        if where is None:
            continue
        code = cxx_classes.clean(layer_map.read(root, path))
        counts = words(code)
        if where[0] == 'tests':
            tested.update(counts)
            continue
        shipped.update(counts)
        # Out-of-class definitions do not use the name.
        for definition in re.finditer(r'^\S[^\n;]*?\b\w+::(~?\w+)\s*\(', code, re.M):
            shipped[definition.group(1)] -= 1
        if path.endswith('.h') and where[0] == 'level':
            lines = code.split('\n')
            for cls, member, line in class_members(code):
                declared = len(re.findall(r'\b' + re.escape(member) + r'\b', lines[line - 1]))
                shipped[member] -= declared
                members.append((path, cls, member))
    for folder in layer_map.NOT_SHIPPED:
        base = os.path.join(root, folder)
        for dirpath, _, files in os.walk(base):
            for name in files:
                if name.endswith(layer_map.SOURCE_SUFFIXES):
                    with open(os.path.join(dirpath, name), encoding='utf-8', errors='replace') as text:
                        tested.update(words(cxx_classes.clean(text.read())))
    seen = set()
    result = []
    for path, cls, member in members:
        if (cls, member) in seen:
            continue
        seen.add((cls, member))
        if shipped[member] <= 0 and tested[member] > 0:
            result.append((path, cls, member))
    return result


def main(argv):
    args = [a for a in argv[1:] if not a.startswith('--')]
    if len(args) != 1:
        print(__doc__.strip().splitlines()[-1])
        return 2
    found = survey(args[0])
    if '--list' in argv:
        for path, cls, member in found:
            print(f'{path} {cls}::{member}')
    print(f'members of shipped headers called only by tests or benchmarks: {len(found)}')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
