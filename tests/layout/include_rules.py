#!/usr/bin/env python3
"""Checks that includes between the project's folders point the one way the
layout allows, that no folders include each other in a cycle, and that within
a product folder no units (a header and its source, named alike) include each
other in a cycle: a unit's calls go to the units it includes, so units that
never include each other in a ring never call each other in one.

    include_rules.py SOURCE_ROOT

Prints each offending include (file, line, what it includes and why that is
refused) and exits 1; exits 0 when there is none.
"""
import os
import re
import sys

# Product folders and the project folders each may include. Every folder may
# include itself. text/ is the floor that everything stands on.
ALLOWED = {
    'text': set(),
    'regex': {'text'},
    'net': {'text'},
    'ui': {'text'},
    'search': {'ui', 'net', 'regex', 'text'},
    'actions': {'ui', 'text'},
    'app': {'search', 'actions', 'ui', 'net', 'regex', 'text'},
    'tools/scan': {'search', 'net', 'regex', 'text'},
    'tools/demo-site': {'text'},
}
# Folders that must stay free of Qt: the pure code and the programs beside
# the window.
WITHOUT_QT = {'text', 'regex', 'net', 'tools/scan', 'tools/demo-site'}
# Folders outside the product; they may include any product folder.
OUTSIDE = ('tests', 'bench', 'fuzz')
SKIPPED_DIRS = {'.git', '.library'}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def unit_of(path):
    """The folder a project path belongs to (tools/ has one per program)."""
    parts = path.split('/')
    if parts[0] == 'tools' and len(parts) > 2:
        return 'tools/' + parts[1]
    return parts[0] if len(parts) > 1 else None


def source_files(root):
    for folder, dirs, names in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS and not d.startswith('build'))
        for name in sorted(names):
            if name.endswith(('.h', '.cpp')):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, root).replace(os.sep, '/')


def includes_of(root, path):
    with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
        for number, line in enumerate(f, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1), match.group(2)


def is_qt(header):
    return re.match(r'Q[A-Za-z]*(/|$)', header) is not None


def find_cycle(edges):
    """A list of folders that include each other in a ring, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = 'open'
        stack.append(node)
        for target in sorted(edges.get(node, ())):
            if state.get(target) == 'open':
                return stack[stack.index(target):] + [target]
            if target not in state:
                found = visit(target)
                if found:
                    return found
        stack.pop()
        state[node] = 'done'
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def unit_cycles(root):
    """A problem for each product folder whose units include each other in a ring."""
    edges = {}
    for path in source_files(root):
        folder = unit_of(path)
        if folder is None or folder.startswith(OUTSIDE):
            continue
        unit = os.path.splitext(path)[0]
        for _, kind, header in includes_of(root, path):
            target = os.path.splitext(header)[0]
            if kind == '"' and unit_of(header) == folder and target != unit:
                edges.setdefault(folder, {}).setdefault(unit, set()).add(target)
    problems = []
    for folder in sorted(edges):
        cycle = find_cycle(edges[folder])
        if cycle:
            problems.append(f'units of {folder}/ include each other: ' + ' -> '.join(cycle))
    return problems


def check(root):
    """The list of problems found under `root`."""
    problems = unit_cycles(root)
    edges = {}
    for path in source_files(root):
        unit = unit_of(path)
        if unit is None:
            continue
        for number, kind, header in includes_of(root, path):
            where = f'{path}:{number}: includes {header}'
            if kind == '<':
                if unit in WITHOUT_QT and is_qt(header):
                    problems.append(f'{where}: {unit}/ stays free of Qt')
                continue
            target = unit_of(header)
            if target is None:
                continue  # a generated header, or one beside the file
            if target != unit:
                edges.setdefault(unit, set()).add(target)
            if target == 'app' and unit not in ('app', 'tests', 'bench'):
                problems.append(f'{where}: only main, tests and benchmarks include app/')
                continue
            if unit.startswith(OUTSIDE) or target == unit:
                continue
            if target not in ALLOWED:
                problems.append(f'{where}: the product never includes {target}/')
            elif unit not in ALLOWED:
                problems.append(f'{where}: {unit}/ is not a folder of the layout')
            elif target not in ALLOWED[unit]:
                problems.append(f'{where}: {unit}/ may not include {target}/')
    cycle = find_cycle(edges)
    if cycle:
        problems.append('folders include each other: ' + ' -> '.join(cycle))
    return problems


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    problems = check(sys.argv[1])
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
