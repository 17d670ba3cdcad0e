"""The folder map of the layers and the reading of sources that the layer check and the circle finder share.

Levels from the bottom; a file may use its own level and the levels below, never one above:

    0 core      top-level files (not DataCenter.*, main.cpp), QsLog/, translation/
    1 kit       Tools/, platform/os/, DialupProbe/
    2 model     Model/
    3 session   DataCenter.h/.cpp, Services/, platform/bridge/, IM/
    4 pages     Main/, Logon/, Video/, Meet/, Book/, Record/, Settings/
    5 program   main.cpp, captchahelper/ (the captcha helper is a program of its own over the libraries)

Apart from the levels: the platform stand-ins (platform/sdk/), the crash hook (crashhook/) and the local
service (devservice/) are libraries of their own. They use their own folder and, from the client, only the
core headers that APART names; the client uses only their public headers (APART's `public`), never the
stand-ins' control headers, which are for tests. Nothing shipped uses tests/ or bench/.
"""
import os
import re

LEVEL_NAMES = ('core', 'kit', 'model', 'session and services', 'pages', 'program')
CORE, KIT, MODEL, SESSION, PAGES, PROGRAM = range(6)
# Folder prefixes, longest first where they nest.
FOLDER_LEVELS = (
    ('platform/os', KIT), ('platform/bridge', SESSION),
    ('QsLog', CORE), ('translation', CORE),
    ('Tools', KIT), ('DialupProbe', KIT),
    ('Model', MODEL),
    ('Services', SESSION), ('IM', SESSION),
    ('Main', PAGES), ('Logon', PAGES), ('Video', PAGES), ('Meet', PAGES), ('Book', PAGES),
    ('Record', PAGES), ('Settings', PAGES),
    ('captchahelper', PROGRAM),
)
TOP_LEVELS = {'DataCenter.h': SESSION, 'DataCenter.cpp': SESSION, 'main.cpp': PROGRAM}


def _stand_in_public(path):
    return not os.path.basename(path).endswith('Control.h')  # the control headers script the stand-ins in tests


# Each apart folder: the client's files it may use (the core's installation lookup is header-only, so a
# stand-in that reads the installation file as the program does still links nothing of the client), which
# of its own files the client may use, and from which level up.
APART = {
    'platform/sdk': {'uses': ('InstallationLookup.h',), 'public': _stand_in_public, 'from_level': KIT},
    'crashhook': {'uses': (), 'public': lambda path: path == 'crashhook/Fendral.h', 'from_level': PROGRAM},
    'devservice': {'uses': (), 'public': lambda path: False, 'from_level': PROGRAM},
}
NOT_SHIPPED = ('tests', 'bench')
# Folders whose public headers the libraries export as include folders (as their CMake targets do).
EXPORTED_FOLDERS = ('platform/sdk/meeting', 'platform/sdk/im', 'platform/sdk/probe', 'crashhook', 'devservice')
SOURCE_SUFFIXES = ('.h', '.cpp')
UI_SUFFIX = '.ui'
SKIPPED_TOP = ('build', '.git', 'res', 'scripts', 'packaging', 'cmake') + NOT_SHIPPED


def _under(path, folder):
    return path == folder or path.startswith(folder + '/')


def place(path):
    """('level', n), ('apart', folder), ('tests', folder) or None for a file outside the map."""
    if '/' not in path:
        return ('level', TOP_LEVELS.get(path, CORE))
    for folder in NOT_SHIPPED:
        if _under(path, folder):
            return ('tests', folder)
    for folder in APART:
        if _under(path, folder):
            return ('apart', folder)
    for folder, level in FOLDER_LEVELS:
        if _under(path, folder):
            return ('level', level)
    return None


def describe(where):
    if where is None:
        return 'outside the map'
    kind, value = where
    return LEVEL_NAMES[value] if kind == 'level' else value


def may_use(user, used):
    """Whether the file `user` may include, or name a class of, the file `used` (paths from the root)."""
    if user == used:
        return True
    source, target = place(user), place(used)
    if target is None or source is None:
        return True  # outside the map: reported on its own
    if target[0] == 'tests':
        return source[0] == 'tests'
    if source[0] == 'tests':
        return True
    if source[0] == 'apart':
        return target == source or used in APART[source[1]]['uses']
    if target[0] == 'apart':
        rule = APART[target[1]]
        return rule['public'](used) and source[1] >= rule['from_level']
    return target[1] <= source[1]


def source_files(root, suffixes=SOURCE_SUFFIXES):
    """Every shipped source below the root, as paths from the root."""
    for base, dirs, files in os.walk(root):
        rel_base = os.path.relpath(base, root).replace(os.sep, '/')
        if rel_base == '.':
            rel_base = ''
            # Build and fuzz folders are the ignored /build*/ and /fuzz-*/ of any name.
            dirs[:] = [d for d in dirs if d not in SKIPPED_TOP and not d.startswith(('build', 'fuzz-'))]
        dirs[:] = sorted(d for d in dirs if not d.startswith('.'))
        for name in sorted(files):
            if name.endswith(suffixes):
                yield f'{rel_base}/{name}' if rel_base else name


INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


class Resolver:
    """Finds the file an include names as the compiler would: beside the includer for a quoted include,
    then the source root (every library's include folder), then the exported folders of the stand-ins and
    the crash hook, then, for a file of an apart folder, its own folder's private include folders."""

    def __init__(self, root):
        self.root = root
        self._by_name = {}
        for path in source_files(root, SOURCE_SUFFIXES):
            self._by_name.setdefault(os.path.basename(path), []).append(path)

    def _exists(self, path):
        return os.path.isfile(os.path.join(self.root, path))

    def resolve(self, includer, target, quoted=True):
        if quoted and includer is not None:
            beside = os.path.normpath(os.path.join(os.path.dirname(includer), target)).replace(os.sep, '/')
            if not beside.startswith('../') and self._exists(beside):
                return beside
        for folder in ('',) + EXPORTED_FOLDERS:
            candidate = os.path.normpath(os.path.join(folder, target)).replace(os.sep, '/')
            if not candidate.startswith('../') and self._exists(candidate):
                return candidate
        where = place(includer) if includer else None
        if where and where[0] == 'apart':
            inside = [p for p in self._by_name.get(os.path.basename(target), [])
                      if _under(p, where[1]) and p.endswith('/' + target)]
            if len(inside) == 1:
                return inside[0]
        return None  # a system, Qt or generated header


def read(root, path):
    with open(os.path.join(root, path), encoding='utf-8', errors='replace') as text:
        return text.read()


def includes(root, path, resolver):
    """(written target, resolved path or None, line number) for each include line of a source."""
    for number, line in enumerate(read(root, path).splitlines(), 1):
        match = INCLUDE.match(line)
        if match:
            yield match.group(2), resolver.resolve(path, match.group(2), match.group(1) == '"'), number


CUSTOM_WIDGET_HEADER = re.compile(r'<header(?:\s+location="(global|local)")?\s*>\s*([^<\s]+)\s*</header>')


def ui_headers(root, path, resolver):
    """(header, resolved path or None, line number) for each custom-widget header of a form; the form's
    generated code includes them from the build folder, so they resolve from the root."""
    for number, line in enumerate(read(root, path).splitlines(), 1):
        for match in CUSTOM_WIDGET_HEADER.finditer(line):
            yield match.group(2), resolver.resolve(None, match.group(2)), number
