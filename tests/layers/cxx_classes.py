"""A light reading of C++ sources: where classes are defined and declared ahead, by qualified name.

Enough for the layer check, not a parser: comments, literals and preprocessor lines are blanked first (line
numbers kept), then braces are followed to know the enclosing namespaces and classes of each
`class X { ... }` and `class X;`. Declarations inside a class or a function body are not namespace-level
and are left out, as are those of an unnamed namespace (they cannot clash with another file's).
"""
import re

_LITERAL_OR_COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/|R"(\w*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
                                 re.S)
_PREPROCESSOR = re.compile(r'^[ \t]*#(?:[^\n]*\\\n)*[^\n]*', re.M)
_NAMESPACE = re.compile(r'(?:^|[\s;])(?:inline\s+)?namespace\s*(\w*)\s*$')
_EXTERN_BLOCK = re.compile(r'(?:^|\s)extern\s*$')
_DEFINITION = re.compile(r'(?:^|[\s;:>)])(enum\s+)?(?:class|struct|union)\s+(?:[A-Z][A-Z0-9_]*\s+)?(\w+)\s*'
                         r'(?:final\s*)?(?::(?!:)[^{;]*)?$')
_DECLARATION = re.compile(r'(?:^|[\s;:>)])(friend\s+|enum\s+)?(?:class|struct)\s+(?:[A-Z][A-Z0-9_]*\s+)?(\w+)$')
# In a header, naming the class only to point or refer to it or as a template's argument (`X *`,
# `const X &`, `QPointer<X>`, `QList<X>`) declares and calls nothing; anything else (`X::`, `new X`,
# `X(...)`, a cast to it, a value) is a use.
_POINTER_OR_REFERENCE = r'(?:\s*const\b)?\s*[*&>,]'
_POINTER_HOLDER = r'QPointer\s*<\s*(?:const\s+)?$'



def _blank(match):
    return re.sub(r'[^\n]', ' ', match.group(0))


def clean(text):
    """The text with comments, string and character literals and preprocessor lines turned to spaces."""
    text = _LITERAL_OR_COMMENT.sub(_blank, text)
    return _PREPROCESSOR.sub(_blank, text)


class Found:
    def __init__(self, kind, name, line, start, end):
        self.kind, self.name, self.line, self.start, self.end = kind, name, line, start, end


def scan(text):
    """(cleaned text, [Found]) with kind 'define' or 'declare' and the namespace-qualified name."""
    code = clean(text)
    found = []
    scopes = []  # (kind, name): 'namespace', 'extern', 'class', 'other'
    statement = 0

    def qualified(name):
        names = [n for kind, n in scopes if kind in ('namespace', 'class')]
        return '::'.join(names + [name])

    def namespace_level():
        return all(kind in ('namespace', 'extern') for kind, _ in scopes) and \
            not any(kind == 'namespace' and not n for kind, n in scopes)

    for index, char in enumerate(code):
        if char not in '{};':
            continue
        head = code[statement:index]
        stripped = head.rstrip()
        if char == '{':
            namespace = _NAMESPACE.search(stripped)
            definition = _DEFINITION.search(stripped)
            if namespace:
                scopes.append(('namespace', namespace.group(1)))
            elif _EXTERN_BLOCK.search(stripped):
                scopes.append(('extern', ''))
            elif definition and not definition.group(1):
                if namespace_level():
                    start = statement + definition.start(2)
                    found.append(Found('define', qualified(definition.group(2)), code.count('\n', 0, start) + 1,
                                       start, index))
                scopes.append(('class', definition.group(2)))
            else:
                scopes.append(('other', ''))
        elif char == '}':
            if scopes:
                scopes.pop()
        else:
            declaration = _DECLARATION.search(stripped)
            if declaration and not declaration.group(1) and namespace_level():
                start = statement + declaration.start(2)
                found.append(Found('declare', qualified(declaration.group(2)), code.count('\n', 0, start) + 1,
                                   statement + declaration.start(), index + 1))
        statement = index + 1
    return code, found


def uses(code, name, skip, header):
    """Line numbers where the file names the class `name` outside the span `skip` (its own declaration);
    in a header, naming it only as a pointer, a reference or a template's argument does not count."""
    simple = name.rsplit('::', 1)[-1]
    found = []
    for match in re.finditer(r'(?<![\w:.>])' + re.escape(simple) + r'\b', code):
        if skip[0] <= match.start() < skip[1]:
            continue
        if header and (re.match(_POINTER_OR_REFERENCE, code[match.end():]) or
                       re.search(_POINTER_HOLDER, code[max(0, match.start() - 40):match.start()])):
            continue
        found.append(code.count('\n', 0, match.start()) + 1)
    return found


def class_bodies(code):
    """(qualified class name, index after its '{', index of its '}') of every class body of cleaned code."""
    scopes = []  # (kind, name, body start)
    bodies = []
    statement = 0
    for index, char in enumerate(code):
        if char not in '{};':
            continue
        head = code[statement:index].rstrip()
        if char == '{':
            namespace = _NAMESPACE.search(head)
            definition = _DEFINITION.search(head)
            if namespace:
                scopes.append(('namespace', namespace.group(1), index + 1))
            elif definition and not definition.group(1) and all(kind != 'other' for kind, _, _ in scopes):
                scopes.append(('class', definition.group(2), index + 1))
            else:
                scopes.append(('other', '', index + 1))
        elif char == '}' and scopes:
            kind, name, start = scopes.pop()
            if kind == 'class':
                names = [n for k, n, _ in scopes if k in ('namespace', 'class')]
                bodies.append(('::'.join(names + [name]), start, index))
        statement = index + 1
    return bodies
