#!/usr/bin/env python3
"""Checks every include of the program against the layers of layers.txt.

A file may include headers of its own layer and of the layers its layer
uses, Qt headers only of the modules its layer (or its part of the layer)
allows, headers of the third-party libraries it is given, and the system's
C, C++ and POSIX headers. A header brings along what it needs: its Qt
modules and the libraries it includes, itself or through the program's
headers it includes. A folder holds one layer: a core and its view are
folders of their own. Exits 1 with one line per
fault (file:line: what is wrong), 2 when layers.txt cannot be read, 0 when
there is no fault.

    check_layers.py [--root DIR] [--layers FILE] [--qt-include DIR] [--found]

--qt-include is the folder holding QtCore/, QtGui/, ...: a Qt header named
without its module (<QImage>) is looked up there. Without it, the usual
places are tried. --found prints, instead of checking, the layers and the
libraries each layer's files include as the tree stands, in the file's own
words: what a new layer's "uses" and "libs" lines start from.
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
# Made by the build from a source: moc's output, included by its source.
GENERATED = re.compile(r'^(moc_.*\.cpp|.*\.moc)$')

# The system's own headers, allowed everywhere: the C++ library (names
# without a dot), the C library, POSIX and Linux.
SYSTEM_C = {
    'assert.h', 'complex.h', 'ctype.h', 'errno.h', 'fenv.h', 'float.h', 'inttypes.h', 'iso646.h', 'limits.h',
    'locale.h', 'math.h', 'setjmp.h', 'signal.h', 'stdalign.h', 'stdarg.h', 'stdatomic.h', 'stdbool.h',
    'stddef.h', 'stdint.h', 'stdio.h', 'stdlib.h', 'stdnoreturn.h', 'string.h', 'tgmath.h', 'threads.h',
    'time.h', 'uchar.h', 'wchar.h', 'wctype.h',
    'dirent.h', 'dlfcn.h', 'execinfo.h', 'fcntl.h', 'fnmatch.h', 'glob.h', 'grp.h', 'iconv.h', 'langinfo.h',
    'libgen.h', 'mntent.h', 'netdb.h', 'poll.h', 'pthread.h', 'pwd.h', 'sched.h', 'semaphore.h', 'spawn.h',
    'strings.h', 'syslog.h', 'termios.h', 'unistd.h', 'utime.h', 'wordexp.h',
}
SYSTEM_FOLDERS = ('sys/', 'linux/', 'arpa/', 'netinet/', 'net/', 'bits/')


def is_system(header):
    if '.' not in header and '/' not in header:
        return True
    return header in SYSTEM_C or header.startswith(SYSTEM_FOLDERS)


def describe(modules):
    return 'modules of any kind' if modules is None else ', '.join(sorted(m[2:] for m in modules))


def may_use_libraries(who, libs):
    if not libs:
        return '%s may use no library' % who
    return '%s may use the libraries %s only' % (who, ', '.join(sorted(libs)))


class LayersError(ValueError):
    pass


class Library:
    def __init__(self, name, prefixes):
        self.name = name
        self.prefixes = prefixes

    def owns(self, header):
        return any(header == p or (p.endswith('/') and header.startswith(p)) for p in self.prefixes)


class Part:
    """Files of a layer that may use more than the rest of it."""

    def __init__(self, patterns, modules, libs, where):
        self.where = where
        self.patterns = patterns
        self.modules = modules
        self.libs = libs


class Layer:
    def __init__(self, name, rank, modules):
        self.name = name
        self.rank = rank
        self.modules = modules  # None: any Qt module
        self.uses = set()
        self.libs = set()
        self.paths = []
        self.parts = []


class Rights:
    """What one file may use: its layer's, and its parts' on top."""

    def __init__(self, layer, path):
        self.layer = layer
        self.modules = None if layer.modules is None else set(layer.modules)
        self.libs = set(layer.libs)
        for part in layer.parts:
            if any(matches(p, path) for p in part.patterns):
                if self.modules is not None:
                    self.modules |= part.modules
                self.libs |= part.libs

    def allows(self, module):
        return self.modules is None or module in self.modules


def split_words(words, where):
    """MODULES [uses LAYER...] [libs LIBRARY...] as three lists."""
    found = {'modules': [], 'uses': [], 'libs': []}
    key = 'modules'
    for word in words:
        if word in ('uses', 'libs'):
            key = word
        else:
            found[key].append(word)
    return found['modules'], found['uses'], found['libs']


def modules_of(names, where, allow_any=True):
    if names == ['any'] and allow_any:
        return None
    if 'any' in names:
        raise LayersError('%s: "any" stands alone, and only for a whole layer' % where)
    return {'Qt' + n for n in names}


def read_layers(path):
    """The libraries and the layers of `path`, the layers lowest first."""
    libraries = {}
    layers = []
    pending_uses = []  # (layer, name, where): checked once every line is read
    pending_libs = []
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            where = '%s:%d' % (path, number)
            text = line.split('#', 1)[0].rstrip()
            if not text.strip():
                continue
            library = re.match(r'^library\s+([\w-]+)\s*:\s*(.*)$', text)
            head = re.match(r'^layer\s+([\w-]+)\s*:\s*(.*)$', text)
            if library:
                prefixes = library.group(2).split()
                if not prefixes:
                    raise LayersError('%s: library %s names no header' % (where, library.group(1)))
                libraries[library.group(1)] = Library(library.group(1), prefixes)
            elif head:
                name = head.group(1)
                if any(l.name == name for l in layers):
                    raise LayersError('%s: layer %s is written twice' % (where, name))
                names, uses, libs = split_words(head.group(2).split(), where)
                if not names:
                    raise LayersError('%s: layer %s names no Qt module (write "any" for no limit)' % (where, name))
                layer = Layer(name, len(layers), modules_of(names, where))
                layers.append(layer)
                pending_uses += [(layer, u, where) for u in uses]
                pending_libs += [(layer.libs, l, where) for l in libs]
            elif text.startswith((' ', '\t')) and layers:
                layer = layers[-1]
                words = text.split()
                if words[0] in ('uses', 'libs'):
                    _, uses, libs = split_words(words, where)
                    pending_uses += [(layer, u, where) for u in uses]
                    pending_libs += [(layer.libs, l, where) for l in libs]
                elif '+' in words:
                    at = words.index('+')
                    patterns = words[:at]
                    names, uses, libs = split_words(words[at + 1:], where)
                    if not patterns or uses or not (names or libs):
                        raise LayersError('%s: a part is "PATH... + [QT-MODULES] [libs LIBRARY...]"' % where)
                    part = Part(patterns, modules_of(names, where, allow_any=False), set(), where)
                    layer.parts.append(part)
                    pending_libs += [(part.libs, l, where) for l in libs]
                else:
                    layer.paths += words
            else:
                raise LayersError('%s: neither "library NAME: PREFIX...", "layer NAME: MODULES" nor an indented line'
                                  % where)
    ranks = {l.name: l for l in layers}
    for layer, name, where in pending_uses:
        used = ranks.get(name)
        if used is None:
            raise LayersError('%s: layer %s uses %s, which is no layer' % (where, layer.name, name))
        if used.rank >= layer.rank:
            raise LayersError('%s: layer %s uses %s, which is not below it' % (where, layer.name, name))
        layer.uses.add(name)
    for into, name, where in pending_libs:
        if name not in libraries:
            raise LayersError('%s: %s is no library of the file' % (where, name))
        into.add(name)
    for layer in layers:
        for part in layer.parts:
            for pattern in part.patterns:
                if not any(pattern.startswith(p) for p in layer.paths if p.endswith('/')) \
                        and pattern not in layer.paths:
                    raise LayersError('%s: the part %s is not in layer %s' % (part.where, pattern, layer.name))
    return list(libraries.values()), layers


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
    def __init__(self, root, libraries, layers, qt_table):
        self.root = root
        self.libraries = libraries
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
        self.includes = {}
        self.brought = {}

    def includes_of(self, path):
        """(line number, bracket, header) of every include of `path`."""
        if path not in self.includes:
            found = []
            if not path.endswith('.ui'):
                with open(os.path.join(self.root, path), encoding='utf-8', errors='replace') as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if m:
                            found.append((number, m.group(1), m.group(2)))
            self.includes[path] = found
        return self.includes[path]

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

    def library_of(self, header):
        return next((l for l in self.libraries if l.owns(header)), None)

    def libraries_brought(self, path):
        """The libraries `path` includes, itself or through the program's headers."""
        if path not in self.brought:
            found, seen, todo = set(), {path}, [path]
            while todo:
                current = todo.pop()
                for _, bracket, header in self.includes_of(current):
                    library = self.library_of(header)
                    if library:
                        found.add(library.name)
                        continue
                    if bracket == '<' and self.qt_module(header):
                        continue
                    target = self.resolve(current, header)
                    if target and target not in seen:
                        seen.add(target)
                        todo.append(target)
            self.brought[path] = found
        return self.brought[path]

    def faults(self):
        found = []
        for folder, names in sorted(self.folder_layers().items()):
            if len(names) > 1:
                found.append('%s/: holds files of the layers %s; a folder is one layer'
                             % (folder or '.', ', '.join(sorted(names, key=self.rank))))
        for path in self.files:
            layer = layer_of(self.layers, path)
            if layer is None:
                if not path.endswith('.ui'):
                    found.append('%s: belongs to no layer of layers.txt' % path)
                continue
            rights = Rights(layer, path)
            for number, bracket, header in self.includes_of(path):
                found.extend(self.check(path, number, rights, bracket, header))
        return found

    def folder_layers(self):
        """Folder -> the names of the layers its own files belong to."""
        folders = {}
        for path in self.files:
            layer = layer_of(self.layers, path)
            if layer is not None:
                folders.setdefault(os.path.dirname(path), set()).add(layer.name)
        return folders

    def check(self, path, number, rights, bracket, header):
        where = '%s:%d' % (path, number)
        layer = rights.layer
        module = self.qt_module(header)
        if module and not rights.allows(module):
            return ['%s: includes <%s> of %s; layer %s may use Qt %s only'
                    % (where, header, module, layer.name, describe(rights.modules))]
        if bracket == '<' and module:
            return []
        library = self.library_of(header)
        if library:
            if library.name in rights.libs:
                return []
            return ['%s: includes <%s> of the library %s; %s'
                    % (where, header, library.name, may_use_libraries(path, rights.libs))]
        target = self.resolve(path, header)
        if target is None:
            if GENERATED.match(os.path.basename(header)) or (bracket == '<' and is_system(header)):
                return []
            return ['%s: includes %s%s%s, neither the program\'s, Qt\'s, the system\'s nor of a library of '
                    'layers.txt' % (where, bracket, header, '>' if bracket == '<' else '"')]
        other = layer_of(self.layers, target)
        if other is None:
            return []
        if other is not layer and other.name not in layer.uses:
            below = 'the lower layer ' if other.rank > layer.rank else ''
            used = ', '.join(sorted(layer.uses, key=self.rank))
            return ['%s: includes "%s" (%s, layer %s) from %s%s, which uses %s'
                    % (where, header, target, other.name, below, layer.name,
                       used + ' only' if used else 'no other layer')]
        # A header brings its own Qt modules and libraries along.
        theirs = Rights(other, target)
        if rights.modules is not None and (theirs.modules is None or not theirs.modules <= rights.modules):
            return ['%s: includes "%s" of layer %s, which may use Qt %s; %s may use Qt %s only'
                    % (where, header, other.name, describe(theirs.modules), path, describe(rights.modules))]
        missing = self.libraries_brought(target) - rights.libs
        if missing:
            return ['%s: includes "%s", which brings the library %s along; %s'
                    % (where, header, ', '.join(sorted(missing)), may_use_libraries(path, rights.libs))]
        return []

    def found(self):
        """For each layer, the other layers its files include, and the
        libraries they include or the headers they include bring along."""
        uses = {l.name: set() for l in self.layers}
        libs = {l.name: set() for l in self.layers}
        for path in self.files:
            layer = layer_of(self.layers, path)
            if layer is None:
                continue
            libs[layer.name] |= self.libraries_brought(path)
            for _, bracket, header in self.includes_of(path):
                if self.library_of(header) or (bracket == '<' and self.qt_module(header)):
                    continue
                target = self.resolve(path, header)
                other = layer_of(self.layers, target) if target else None
                if other is not None and other is not layer:
                    uses[layer.name].add(other.name)
        return uses, libs

    def rank(self, name):
        return next((l.rank for l in self.layers if l.name == name), -1)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument('--root', default=os.path.dirname(here))
    parser.add_argument('--layers')
    parser.add_argument('--qt-include')
    parser.add_argument('--found', action='store_true')
    args = parser.parse_args(argv)
    layers_file = args.layers or os.path.join(args.root, 'layers.txt')
    qt_include = args.qt_include or next((d for d in QT_INCLUDE_GUESSES if os.path.isdir(d)), None)
    try:
        libraries, layers = read_layers(layers_file)
    except (OSError, ValueError) as error:
        print(error, file=sys.stderr)
        return 2
    qt_table = qt_modules(qt_include)
    if not qt_table:
        print('no Qt headers found (--qt-include): module checks need them', file=sys.stderr)
        return 2
    checker = Checker(args.root, libraries, layers, qt_table)
    if args.found:
        uses, libs = checker.found()
        for layer in layers:
            modules = 'any' if layer.modules is None else ' '.join(sorted(m[2:] for m in layer.modules))
            print('layer %s: %s' % (layer.name, modules))
            if uses[layer.name]:
                print('  uses ' + ' '.join(sorted(uses[layer.name], key=checker.rank)))
            if libs[layer.name]:
                print('  libs ' + ' '.join(sorted(libs[layer.name])))
        return 0
    faults = checker.faults()
    for fault in faults:
        print(fault)
    print('%d files in %d layers checked: %d faults' % (len(checker.files), len(layers), len(faults)))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
