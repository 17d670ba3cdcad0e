#!/usr/bin/env python3
"""Finds the include circles of the shipped sources and says whether one ties the core or kit to a page.

Includes and the custom-widget headers of forms are resolved file by file as the layer check does. A class's
header, source and form are one unit (`Tools/net/HttpRequrest.h` and `.cpp` are `Tools/net/HttpRequrest`),
since a source is never included and the circles run through what sources include: unit A reaches unit B
when a file of A includes a file of B. The strongly connected components of that graph with more than one
unit are the circles; the largest is printed with its size in units and in files, then whether a unit of
the core or kit level shares a circle with a unit of the pages (with a few of each).

Usage: include_circles.py <source root> [--list]   (--list prints every unit of the largest circle)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layer_map  # noqa: E402


def unit(path):
    return os.path.splitext(path)[0]


def graph(root):
    resolver = layer_map.Resolver(root)
    edges, files = {}, {}
    shipped = lambda path: layer_map.place(path) not in (None,) and layer_map.place(path)[0] != 'tests'  # noqa: E731
    for path in layer_map.source_files(root, layer_map.SOURCE_SUFFIXES + (layer_map.UI_SUFFIX,)):
        if not shipped(path):
            continue
        files.setdefault(unit(path), set()).add(path)
        targets = edges.setdefault(unit(path), set())
        found = layer_map.ui_headers(root, path, resolver) if path.endswith(layer_map.UI_SUFFIX) else \
            layer_map.includes(root, path, resolver)
        for _, target, _ in found:
            if target and shipped(target) and unit(target) != unit(path):
                targets.add(unit(target))
    return edges, files


def components(edges):
    """Tarjan's strongly connected components, without recursion."""
    index, low, on_stack, stack, result = {}, {}, set(), [], []
    counter = 0
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges.get(start, ()))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                result.append(sorted(component))
    return result


def level(unit_files):
    where = layer_map.place(sorted(unit_files)[0])
    return where[1] if where and where[0] == 'level' else None


def main(argv):
    args = [a for a in argv[1:] if not a.startswith('--')]
    if len(args) != 1:
        print(__doc__.strip().splitlines()[-1])
        return 2
    edges, files = graph(args[0])
    circles = sorted((c for c in components(edges) if len(c) > 1), key=len, reverse=True)
    if not circles:
        print('include circles: none')
        print('core or kit in a circle with a page: no')
        return 0
    largest = circles[0]
    print(f'include circles: {len(circles)}; the largest holds {len(largest)} units '
          f'({sum(len(files[u]) for u in largest)} files)')
    tied = []
    for circle in circles:
        low = [u for u in circle if level(files[u]) in (layer_map.CORE, layer_map.KIT)]
        pages = [u for u in circle if level(files[u]) == layer_map.PAGES]
        if low and pages:
            tied.append((circle, low, pages))
    if tied:
        low = [u for _, units, _ in tied for u in units]
        pages = [u for _, _, units in tied for u in units]
        print(f'core or kit in a circle with a page: yes, {len(low)} core or kit units with {len(pages)} page units '
              f'(e.g. {", ".join(low[:4])} with {", ".join(pages[:3])})')
    else:
        print('core or kit in a circle with a page: no')
    if '--list' in argv:
        for member in largest:
            print(f'  {member} ({layer_map.describe(layer_map.place(sorted(files[member])[0]))})')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
