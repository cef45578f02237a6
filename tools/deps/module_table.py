#!/usr/bin/env python3
"""Writes or checks the module table of docs/ARCHITECTURE.md from the build files.

usage: module_table.py TARGETS_FILE SOURCE_DIR (--write | --check) DOC

The table lists every library and executable target of the game (not tests, benchmarks or
their helpers) in layer order: what it owns, from the comment that opens its folder's
CMakeLists.txt ("# name: what it owns ..."), and what it may use, from the targets it links.
The table sits between the lines "<!-- modules:begin -->" and "<!-- modules:end -->"; --check
exits 1 (and prints the difference) when the document's table is not the one the build gives.
"""
import difflib
import os
import re
import sys

import check_includes  # the same folder: one reader of the targets file

BEGIN = '<!-- modules:begin -->'
END = '<!-- modules:end -->'
LAYERS = ['engine', 'storage', 'utils', 'ui', 'game', 'app']


def read_targets(path, source):
    """(name, folder relative to the source tree, deps) for every target of the file."""
    return [(name, os.path.relpath(os.path.realpath(os.path.join(source, folder)), source), deps)
            for name, (folder, deps) in check_includes.read_targets(path).items()]


def owns(source, folder, name):
    """The opening comment of the folder's CMakeLists.txt, without the target's name."""
    path = os.path.join(source, folder, 'CMakeLists.txt')
    lines = []
    with open(path, encoding='utf-8') as f:
        for line in f:
            if not line.startswith('#'):
                break
            lines.append(line[1:].strip())
    text = ' '.join(l for l in lines if l)
    text = re.sub(r'^`?' + re.escape(name) + r'`?\s*:\s*', '', text)
    return text.replace('|', '\\|') or '(no description)'


def table(targets, source):
    rows = ['| module | folder | owns | may use |', '|---|---|---|---|']
    known = {name for name, _, _ in targets}
    def layer(t):
        top = t[1].split(os.sep)[0]
        return LAYERS.index(top) if top in LAYERS else len(LAYERS)
    for name, folder, deps in sorted(targets, key=lambda t: (layer(t), t[1], t[0])):
        if folder.split(os.sep)[0] not in LAYERS:
            continue
        uses = ', '.join(f'`{d}`' for d in deps if d in known) or 'the standard library'
        rows.append(f'| `{name}` | `{folder}` | {owns(source, folder, name)} | {uses} |')
    return '\n'.join(rows) + '\n'


def main(argv):
    if len(argv) != 5 or argv[3] not in ('--write', '--check'):
        print(__doc__, file=sys.stderr)
        return 2
    source = os.path.realpath(argv[2])
    wanted = table(read_targets(argv[1], source), source)
    doc_path = argv[4]
    with open(doc_path, encoding='utf-8') as f:
        doc = f.read()
    if BEGIN not in doc or END not in doc:
        print(f'{doc_path}: no {BEGIN} ... {END} section', file=sys.stderr)
        return 1
    head, rest = doc.split(BEGIN, 1)
    current, tail = rest.split(END, 1)
    current = current.lstrip('\n')
    if argv[3] == '--write':
        with open(doc_path, 'w', encoding='utf-8') as f:
            f.write(head + BEGIN + '\n' + wanted + END + tail)
        return 0
    if current == wanted:
        return 0
    print(f'{doc_path}: the module table differs from the build files; run '
          f'tools/deps/module_table.py TARGETS SOURCE --write {doc_path}')
    sys.stdout.writelines(difflib.unified_diff(current.splitlines(True), wanted.splitlines(True),
                                               'document', 'build'))
    return 1


if __name__ == '__main__':
    sys.exit(main(sys.argv))
