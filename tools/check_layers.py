#!/usr/bin/env python3
"""Checks every include of the program against the layers of layers.txt.

A file may include headers of its own layer and of the layers below it, and
Qt headers only of the modules its layer allows. Exits 1 with one line per
fault (file:line: what is wrong), 0 when there is none.

    check_layers.py [--root DIR] [--layers FILE] [--qt-include DIR]

--qt-include is the folder holding QtCore/, QtGui/, ...: a Qt header named
without its module (<QImage>) is looked up there. Without it, the usual
places are tried.
"""

import argparse
import fnmatch
import os
import re
import sys

SOURCE_ENDINGS = ('.h', '.hpp', '.cpp', '.cc', '.h.in')
# Never part of a layer: they may include whatever they test or measure.
OUTSIDE = ('tests/', 'bench/', 'fuzz/', 'node_modules/', 'packaging/', '.git/')
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_INCLUDE_GUESSES = ('/usr/include/x86_64-linux-gnu/qt5', '/usr/include/aarch64-linux-gnu/qt5',
                      '/usr/include/qt5', '/usr/include/qt')


def describe(modules):
    return 'modules of any kind' if modules is None else ', '.join(sorted(m[2:] for m in modules))


class Layer:
    def __init__(self, name, rank, modules):
        self.name = name
        self.rank = rank
        self.modules = modules  # None: any Qt module
        self.paths = []

    def allows(self, module):
        return self.modules is None or module in self.modules


def read_layers(path):
    """The layers of `path` in their order, lowest first."""
    layers = []
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            text = line.split('#', 1)[0].rstrip()
            if not text.strip():
                continue
            head = re.match(r'^layer\s+([\w-]+)\s*:\s*(.*)$', text)
            if head:
                names = head.group(2).split()
                if not names:
                    raise ValueError('%s:%d: layer %s names no Qt module (write "any" for no limit)'
                                     % (path, number, head.group(1)))
                modules = None if names == ['any'] else {'Qt' + n for n in names}
                layers.append(Layer(head.group(1), len(layers), modules))
            elif text.startswith((' ', '\t')) and layers:
                layers[-1].paths.append(text.strip())
            else:
                raise ValueError('%s:%d: neither "layer NAME: MODULES" nor an indented path' % (path, number))
    return layers


def matches(pattern, path):
    if pattern.endswith('/'):
        return path.startswith(pattern)
    return fnmatch.fnmatchcase(path, pattern) and '/' not in path[pattern.rfind('/') + 1:]


def layer_of(layers, path):
    """The layer whose longest path matches `path`, or None."""
    best, length = None, -1
    for layer in layers:
        for pattern in layer.paths:
            if matches(pattern, path) and len(pattern) > length:
                best, length = layer, len(pattern)
    return best


def program_files(root):
    found = []
    for folder, dirs, files in os.walk(root):
        relative = os.path.relpath(folder, root).replace(os.sep, '/')
        relative = '' if relative == '.' else relative + '/'
        dirs[:] = [d for d in dirs if not (relative + d + '/').startswith(OUTSIDE)
                   and not d.startswith('build') and not d.startswith('.')]
        for name in files:
            if name.endswith(SOURCE_ENDINGS) or name.endswith('.ui'):
                found.append(relative + name)
    return sorted(found)


def qt_modules(qt_include):
    """Header name -> Qt module, for every header of every module found."""
    table = {}
    if not qt_include or not os.path.isdir(qt_include):
        return table
    for module in sorted(os.listdir(qt_include)):
        folder = os.path.join(qt_include, module)
        if module.startswith('Qt') and os.path.isdir(folder):
            for name in os.listdir(folder):
                table.setdefault(name, module)
    return table


class Checker:
    def __init__(self, root, layers, qt_table):
        self.root = root
        self.layers = layers
        self.qt_table = qt_table
        self.files = program_files(root)
        self.by_name = {}
        for path in self.files:
            name = os.path.basename(path)
            # Generated headers stand for their sources.
            if name.endswith('.h.in'):
                name = name[:-3]
            elif name.endswith('.ui'):
                name = 'ui_' + name[:-3] + '.h'
            self.by_name.setdefault(name, []).append(path)

    def resolve(self, including, header):
        """The program file `header` names, seen from `including`, or None."""
        folder = os.path.dirname(including)
        for candidate in (os.path.normpath(os.path.join(folder, header)), os.path.normpath(header)):
            candidate = candidate.replace(os.sep, '/')
            if candidate in self.files:
                return candidate
        owners = self.by_name.get(os.path.basename(header), [])
        if len(owners) > 1:
            near = [p for p in owners if os.path.dirname(p) == folder]
            owners = near or owners
        return owners[0] if owners else None

    def qt_module(self, header):
        first = header.split('/', 1)[0]
        if '/' in header and first.startswith('Qt'):
            return first
        return self.qt_table.get(header)

    def faults(self):
        found = []
        for path in self.files:
            layer = layer_of(self.layers, path)
            if layer is None:
                if not path.endswith('.ui'):
                    found.append('%s: belongs to no layer of layers.txt' % path)
                continue
            if path.endswith('.ui'):
                continue
            with open(os.path.join(self.root, path), encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m:
                        found.extend(self.check(path, number, layer, m.group(1), m.group(2)))
        return found

    def check(self, path, number, layer, bracket, header):
        where = '%s:%d' % (path, number)
        module = self.qt_module(header)
        if module and not layer.allows(module):
            return ['%s: includes <%s> of %s; layer %s may use Qt %s only'
                    % (where, header, module, layer.name, describe(layer.modules))]
        if bracket == '<' and module:
            return []
        target = self.resolve(path, header)
        if target is None:
            return []
        other = layer_of(self.layers, target)
        if other is None:
            return []
        if other.rank > layer.rank:
            return ['%s: includes "%s" (%s, layer %s) from the lower layer %s'
                    % (where, header, target, other.name, layer.name)]
        # A header brings its own Qt includes along.
        if layer.modules is not None and (other.modules is None or not other.modules <= layer.modules):
            return ['%s: includes "%s" of layer %s, which may use Qt %s; layer %s may use Qt %s only'
                    % (where, header, other.name, describe(other.modules), layer.name, describe(layer.modules))]
        return []


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument('--root', default=os.path.dirname(here))
    parser.add_argument('--layers')
    parser.add_argument('--qt-include')
    args = parser.parse_args(argv)
    layers_file = args.layers or os.path.join(args.root, 'layers.txt')
    qt_include = args.qt_include or next((d for d in QT_INCLUDE_GUESSES if os.path.isdir(d)), None)
    try:
        layers = read_layers(layers_file)
    except (OSError, ValueError) as error:
        print(error, file=sys.stderr)
        return 2
    qt_table = qt_modules(qt_include)
    if not qt_table:
        print('no Qt headers found (--qt-include): module checks need them', file=sys.stderr)
        return 2
    checker = Checker(args.root, layers, qt_table)
    faults = checker.faults()
    for fault in faults:
        print(fault)
    print('%d files in %d layers checked: %d faults' % (len(checker.files), len(layers), len(faults)))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
