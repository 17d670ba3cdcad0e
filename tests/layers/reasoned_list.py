"""Reads the lists of findings the checks keep, one "<file> <name> <why>" a line; empty lines and lines
that start with '#' are skipped."""
import os


def read(path, problems):
    """Returns {(file, name): "<list>:<line>"} in the list's order; a line without its why, or a pair listed
    twice, is added to `problems`."""
    listed = {}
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
            if key in listed:
                problems.append(f'{where}: {parts[0]} {parts[1]} is listed twice')
            listed[key] = where
    return listed
