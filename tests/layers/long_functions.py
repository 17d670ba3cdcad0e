#!/usr/bin/env python3
"""Lists the functions of the client's shipped code that run over 60 lines, and checks them against a list.

A function is counted from the first line of its head (return type or name) to its closing brace; lambdas
and local classes inside it count as its lines. Data tables (`= { ... }`), brace initialisers in a
constructor's member list and class, namespace and enum bodies are no functions. The client's code is
every file of the levels in layer_map.py (tests, benchmarks, the stand-ins, the crash hook and the local
service aside).

Usage: long_functions.py <source root> [<allowed list>]
  Without a list: prints "<lines> <file>:<line> <function>" for each function over the limit.
  With a list ("<file> <function> <why>" a line, # for comments; read as the layer check reads its own):
  fails on a long function missing from it, on a line that names no long function any more, and on a
  line without its why or listed twice.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cxx_classes  # noqa: E402
import layer_map  # noqa: E402
import reasoned_list  # noqa: E402

LIMIT = 60
_SCOPE = re.compile(r'\b(namespace|class|struct|union|enum|extern)\b[^()]*$')
_NAME = re.compile(r'([~\w:]+(?:<[^<>()]*>)?)\s*\([^()]*(?:\([^()]*\)[^()]*)*\)\s*(?:const\b|noexcept\b|override\b|final\b|mutable\b|->[^{]*|\s)*$')
_INITIALISERS = re.compile(r'\)\s*(?:noexcept\s*)?:(?!:)')
_ACCESS = re.compile(r'^\s*(?:(?:public|protected|private|signals|Q_SIGNALS)(?:\s+(?:slots|Q_SLOTS))?\s*:(?!:)\s*)+')


def _line_of(code, index):
    return code.count('\n', 0, index) + 1


def _matching(code, index):
    depth = 0
    for at in range(index, len(code)):
        if code[at] == '{':
            depth += 1
        elif code[at] == '}':
            depth -= 1
            if depth == 0:
                return at
    return len(code) - 1


def functions(text):
    """(name, first line, last line) of each function defined in the text."""
    code = cxx_classes.clean(text)
    found = []
    statement = 0
    at = 0
    while at < len(code):
        char = code[at]
        if char in ';}':
            statement = at + 1
        elif char == '{':
            head = code[statement:at]
            label = _ACCESS.match(head)
            if label:
                statement += label.end()
                head = head[label.end():]
            stripped = head.strip()
            if _SCOPE.search(stripped) and not stripped.endswith(')'):
                statement = at + 1  # a scope: its body is read statement by statement
            elif stripped.endswith((')', 'const', 'override', 'noexcept', 'final', 'mutable')) or \
                    re.search(r'\)\s*->[^{]*$', stripped) or re.search(r'\}\s*$', stripped):
                end = _matching(code, at)
                match = _NAME.search(_INITIALISERS.split(stripped)[0] + ')') if _INITIALISERS.search(stripped) \
                    else _NAME.search(stripped)
                name = match.group(1) if match else stripped.split('(')[0].split()[-1] if '(' in stripped else '?'
                first = _line_of(code, statement + len(head) - len(head.lstrip()))
                found.append((name, first, _line_of(code, end)))
                at = end
                statement = end + 1
            elif _INITIALISERS.search(stripped) and re.search(r'[\w>]\s*$', stripped):
                at = _matching(code, at)  # a member's brace initialiser: the head goes on
            else:
                at = _matching(code, at)  # a table, an initialiser or an enum body
                statement = at + 1
        at += 1
    return found


def client_files(root):
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        if rel == '.':
            dirs[:] = [d for d in dirs if not d.startswith(layer_map.SKIPPED_TOP) and not d.startswith('.')
                       and not d.startswith(('build', 'fuzz-'))]
        for name in sorted(files):
            path = os.path.normpath(os.path.join(rel, name)).replace(os.sep, '/')
            if not path.endswith(layer_map.SOURCE_SUFFIXES):
                continue
            where = layer_map.place(path)
            if where and where[0] == 'level':
                yield path


def long_functions(root):
    result = []
    for path in client_files(root):
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as source:
            text = source.read()
        for name, first, last in functions(text):
            if last - first + 1 > LIMIT:
                result.append((last - first + 1, path, first, name))
    return sorted(result, key=lambda item: (item[1], item[2]))


def main(argv):
    root = argv[1]
    found = long_functions(root)
    if len(argv) < 3:
        for lines, path, first, name in found:
            print('%d %s:%d %s' % (lines, path, first, name))
        return 0
    failures = []
    allowed = reasoned_list.read(argv[2], failures)
    seen = set()
    for lines, path, first, name in found:
        if (path, name) in allowed:
            seen.add((path, name))
        else:
            failures.append('%s:%d: %s runs %d lines (over %d): split its steps, or list it with why'
                            % (path, first, name, lines, LIMIT))
    for key, where in allowed.items():
        if key not in seen:
            failures.append('%s: %s %s is listed but is no function over %d lines any more'
                            % (where, key[0], key[1], LIMIT))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
