#!/usr/bin/env python3
"""Checks that the sources use only their own layer and the layers below (the map is in layer_map.py and
README.md's folder table).

Three kinds of use are read, because the build links the layers and the pages together and does not hold
them apart by itself:
- `#include` lines of `.h` and `.cpp` files (resolved as the compiler would);
- the custom-widget `<header>` elements of `.ui` forms (their generated code includes those headers);
- classes named without their header: a namespace-level `class X;` of a class that only a higher layer
  defines, and a lower file defining again a class of a higher layer. A forward declaration followed by any
  use in the same file (a call, a parameter, a cast) is always a fault; one that a header declares only for
  pointer members may be kept by an allow-list line with its reason.
It also fails on a source outside the map, so that a new folder gets its place, and on a service path
("/middle/...") written out in the client anywhere but its catalogue, Tools/net/ServicePaths.h: a request
names the catalogue's constant. The local service, the stand-ins, tests and benchmarks keep their own
spellings, so that the tests compare two independent ones.

An upward use that must stay for now is named in the allow-list, one line each, with its reason:

    <file> <included header or form header> <why>
    <file> class:<Name> <why>

Lines that are empty or start with '#' are skipped. The check fails on a use the list does not name, on a
list line without a reason, and on a list line that names nothing any more, so the list only shrinks.

Usage: check_layers.py <source root> <allow-list>
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cxx_classes  # noqa: E402
import layer_map  # noqa: E402
import reasoned_list  # noqa: E402

CLASS_KEY = 'class:'
SERVICE_PATHS = 'Tools/net/ServicePaths.h'
# A service path or its head in a string literal: "/middle/..." or "/middle".
SERVICE_PATH = re.compile(r'"(/middle)(?=[/"])([^"\n]*)"')


class Finding:
    """An upward use: `key` is what an allow-list line names; `keepable` is False where no line may keep it."""

    def __init__(self, file, key, number, text, keepable=True):
        self.file, self.key, self.number, self.text, self.keepable = file, key, number, text, keepable


def _where(path):
    return layer_map.describe(layer_map.place(path))


def include_findings(root, resolver, files):
    for file in files:
        for target, path, number in layer_map.includes(root, file, resolver):
            if path and not layer_map.may_use(file, path):
                yield Finding(file, target, number,
                              f'includes "{target}" ({_where(path)}), which is above or outside its layer '
                              f'({_where(file)})')


def form_findings(root, resolver, forms):
    for form in forms:
        for header, path, number in layer_map.ui_headers(root, form, resolver):
            if path and not layer_map.may_use(form, path):
                yield Finding(form, header, number,
                              f'names the custom-widget header "{header}" ({_where(path)}), which is above or '
                              f'outside its layer ({_where(form)})')


def class_findings(root, files):
    scanned = {}
    homes = {}
    for file in files:
        code, found = cxx_classes.scan(layer_map.read(root, file))
        scanned[file] = (code, found)
        for item in found:
            if item.kind == 'define':
                homes.setdefault(item.name, []).append(file)
    for file in files:
        code, found = scanned[file]
        header = file.endswith('.h')
        for item in found:
            others = [home for home in homes.get(item.name, []) if home != file]
            if not others:
                continue
            key = CLASS_KEY + item.name
            if item.kind == 'define':
                higher = [home for home in others if not layer_map.may_use(file, home)]
                if higher:
                    yield Finding(file, key, item.line,
                                  f'defines class {item.name} again, which {higher[0]} ({_where(higher[0])}) '
                                  f'defines above its layer', keepable=False)
                continue
            if any(layer_map.may_use(file, home) for home in others):
                continue
            home = others[0]
            used = cxx_classes.uses(code, item.name, (item.start, item.end), header)
            if used or not header:
                yield Finding(file, key, item.line,
                              f'declares class {item.name} of {home} ({_where(home)}) ahead and uses it at line '
                              f'{used[0] if used else item.line}: a use above its layer ({_where(file)}) '
                              f'that no allow-list line keeps', keepable=False)
            else:
                yield Finding(file, key, item.line,
                              f'declares class {item.name} of {home} ({_where(home)}) ahead only to point at it '
                              f'or name it in declarations, above its layer ({_where(file)})')


def unmapped(files):
    for file in files:
        if layer_map.place(file) is None:
            yield f'{file}: is in no layer; give its folder a place in tests/layers/layer_map.py and README.md'


def service_path_findings(root, files):
    for file in files:
        if file == SERVICE_PATHS or layer_map.place(file)[0] != 'level':
            continue
        text = layer_map.read(root, file)
        for match in SERVICE_PATH.finditer(text):
            number = text.count('\n', 0, match.start()) + 1
            yield (f'{file}:{number}: writes the service path "{match.group(1)}{match.group(2)}" out; '
                   f'name it in {SERVICE_PATHS} and use the constant')


def findings(root):
    resolver = layer_map.Resolver(root)
    files = list(layer_map.source_files(root))
    forms = list(layer_map.source_files(root, (layer_map.UI_SUFFIX,)))
    mapped = [file for file in files if layer_map.place(file) is not None]
    mapped_forms = [form for form in forms if layer_map.place(form) is not None]
    found = list(include_findings(root, resolver, mapped))
    found += form_findings(root, resolver, mapped_forms)
    found += class_findings(root, mapped)
    return found, list(unmapped(files + forms)) + list(service_path_findings(root, mapped))


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1])
        return 2
    root, allow_list = argv[1], argv[2]
    problems = []
    allowed = reasoned_list.read(allow_list, problems)
    found, outside = findings(root)
    problems += outside
    used = set()
    for finding in found:
        key = (finding.file, finding.key)
        if key in allowed and finding.keepable:
            used.add(key)
        elif key in allowed:
            used.add(key)
            problems.append(f'{allowed[key]}: {finding.file}:{finding.number}: {finding.text}')
        else:
            problems.append(f'{finding.file}:{finding.number}: {finding.text}')
    for key, where in allowed.items():
        if key not in used:
            problems.append(f'{where}: {key[0]} no longer uses "{key[1]}" above its layer; drop the line')
    for problem in problems:
        print(problem)
    if problems:
        print(f'{len(problems)} layer problem(s); see the folder map in README.md')
        return 1
    print(f'layers: {len(used)} listed use(s) remain, nothing else points up')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
