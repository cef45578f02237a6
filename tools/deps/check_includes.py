#!/usr/bin/env python3
"""Checks that every project include follows the build's target dependencies.

usage: check_includes.py TARGETS_FILE SOURCE_DIR

TARGETS_FILE is written by the configure step (cmake/Ballast.cmake, ballast_write_targets): one
line per project target, "name<TAB>source folder<TAB>dep;dep;...", deps being the targets it
links against directly. A file belongs to the target whose folder is the nearest one above it
that has a target; a header that no target owns (tests/support) may be included from tests and
benchmarks only. An include of a project header is allowed when the header belongs to the
including file's own target or to a target in the transitive closure of its dependencies.
Dependency cycles between targets are refused too. Prints one line per violation (file:line,
the include, the target that owns it and the target that lacks the dependency; or the cycle) and
exits 1 if there is any.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc')
SKIP_DIRS = {'build', '.git', 'assets', 'docs', 'scripts', '.ci'}


def read_targets(path):
    targets = {}
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if not line:
                continue
            parts = line.split('\t')
            if len(parts) != 3:
                raise SystemExit(f'{path}: malformed line: {line!r}')
            name, folder, deps = parts
            targets[name] = (os.path.normpath(folder), [d for d in deps.split(';') if d])
    return targets


def closure(targets, name, memo):
    if name in memo:
        return memo[name]
    memo[name] = set()  # a cycle ends here; its members are reported by their includes
    seen = set()
    for dep in targets[name][1]:
        if dep in targets:
            seen.add(dep)
            seen |= closure(targets, dep, memo)
    memo[name] = seen
    return seen


def cycles(targets):
    """A line for every dependency cycle between targets (each found once)."""
    found, state, stack = [], {}, []

    def visit(name):
        state[name] = 'open'
        stack.append(name)
        for dep in targets[name][1]:
            if dep not in targets:
                continue
            if state.get(dep) == 'open':
                loop = stack[stack.index(dep):] + [dep]
                found.append('dependency cycle: ' + ' -> '.join(loop))
            elif dep not in state:
                visit(dep)
        stack.pop()
        state[name] = 'done'

    for name in sorted(targets):
        if name not in state:
            visit(name)
    return found


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    targets = read_targets(argv[1])
    source = os.path.realpath(argv[2])
    # Folder (relative to the source tree) -> the targets defined there.
    by_folder = {}
    for name, (folder, _) in targets.items():
        rel = os.path.relpath(os.path.realpath(os.path.join(source, folder)), source)
        by_folder.setdefault(rel, []).append(name)

    def owners(rel_path):
        folder = os.path.dirname(rel_path)
        while True:
            if folder in by_folder:
                return by_folder[folder]
            if not folder:
                return []
            folder = os.path.dirname(folder)

    memo = {}
    problems = []
    checked = 0
    for root, dirs, files in os.walk(source):
        rel_root = os.path.relpath(root, source)
        if rel_root == '.':
            dirs[:] = [d for d in dirs if d not in SKIP_DIRS and not d.startswith('.')]
        for file in sorted(files):
            if not file.endswith(SOURCE_SUFFIXES):
                continue
            rel = os.path.normpath(os.path.join(rel_root, file))
            mine = owners(rel)
            top = rel.split(os.sep)[0]
            if not mine:
                continue  # shared test helpers: checked where they are included
            allowed = set(mine)
            for t in mine:
                allowed |= closure(targets, t, memo)
            with open(os.path.join(source, rel), encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    inc = os.path.normpath(m.group(1))
                    if not os.path.exists(os.path.join(source, inc)):
                        continue  # a library's own header or one beside the file
                    checked += 1
                    theirs = owners(inc)
                    if not theirs:
                        if top not in ('tests', 'bench', 'fuzz'):
                            problems.append(f'{rel}:{number}: includes "{m.group(1)}", a test '
                                            f'helper, from {"/".join(mine)}')
                        continue
                    if allowed.isdisjoint(theirs):
                        problems.append(
                            f'{rel}:{number}: includes "{m.group(1)}" of {"/".join(theirs)}, '
                            f'but {"/".join(mine)} does not depend on it')
    problems += cycles(targets)
    for p in problems:
        print(p)
    print(f'{checked} project includes checked, {len(problems)} outside the declared '
          f'dependencies', file=sys.stderr)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
