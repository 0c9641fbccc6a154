#!/usr/bin/env python3
"""The layer check on a small program of its own: each wrong include (a
layer not used, a Qt module or a library not given, one a header brings
along) and each folder of two layers is reported once, with its place, and
the right ones pass."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'check_layers.py')

LAYERS = """\
# lowest first
library pic: pic/ picture.h

layer low: Core
  low/

layer side: Core uses low
  side/

layer mid: Core
  uses low
  mid/
  mid/Picture.* + Gui libs pic
  mid/Codec.* + libs pic

layer tool: Core uses low mid
  tool/

layer high: any
  uses low mid
  libs pic
  high/
"""

# Every file of the small program, and what it includes.
FILES = {
    'low/Base.h': ['<QString>'],
    'low/Base.cpp': ['"Base.h"', '<cstdio>', '<QtCore/QDir>', '<sys/stat.h>', '<unistd.h>'],
    'side/Side.h': ['"Base.h"'],
    'mid/Model.h': ['"Base.h"', '"low/Base.h"'],
    'mid/Model.cpp': ['"Model.h"', '"Generated.h"', '"ui_Form.h"', '"moc_Model.cpp"', '"Model.moc"'],
    'mid/Generated.h.in': [],
    'mid/Picture.h': ['<QImage>', '"Model.h"', '<pic/picture.h>'],
    'mid/Picture.cpp': ['"Picture.h"'],
    'mid/Codec.h': ['<picture.h>'],
    'mid/Codec.cpp': ['"Codec.h"', '"Model.h"'],
    'tool/Main.cpp': ['"Model.h"'],
    'high/Window.h': ['<QWidget>', '"Picture.h"', '"Model.h"', '"Codec.h"'],
    'mid/Form.ui': [],
    'tests/tst_Window.cpp': ['"Window.h"', '<QWidget>', '"Side.h"', '<other/thing.h>'],
}


def run(root, qt):
    return subprocess.run([sys.executable, CHECKER, '--root', root, '--qt-include', qt],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True)


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.dir.name, 'program')
        self.qt = os.path.join(self.dir.name, 'qt')
        for module, headers in {'QtCore': ['QString', 'QDir', 'qstring.h'],
                                'QtGui': ['QImage', 'qimage.h'],
                                'QtWidgets': ['QWidget']}.items():
            os.makedirs(os.path.join(self.qt, module))
            for header in headers:
                open(os.path.join(self.qt, module, header), 'w').close()
        self.write('layers.txt', LAYERS)
        for path, includes in FILES.items():
            self.write(path, ''.join('#include %s\n' % i for i in includes))

    def tearDown(self):
        self.dir.cleanup()

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w') as f:
            f.write(text)

    def add_line(self, path, line):
        with open(os.path.join(self.root, path), 'a') as f:
            f.write(line + '\n')

    def test_a_program_in_order_passes(self):
        result = run(self.root, self.qt)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn('0 faults', result.stdout)

    def test_each_wrong_include_is_reported_at_its_line(self):
        cases = [
            # (file, line added, words the report must hold)
            ('low/Base.cpp', '#include <QImage>', ['low/Base.cpp:6:', 'QImage', 'QtGui', 'layer low']),
            ('low/Base.h', '#include <QtWidgets/QWidget>', ['low/Base.h:2:', 'QtWidgets', 'layer low']),
            ('low/Base.h', '#include <qimage.h>', ['low/Base.h:2:', 'QtGui']),
            ('low/Base.cpp', '#include "Model.h"', ['low/Base.cpp:6:', 'layer mid', 'lower layer low']),
            ('low/Base.cpp', '#  include "high/Window.h"', ['low/Base.cpp:6:', 'layer high']),
            ('mid/Model.cpp', '#include "Window.h"', ['mid/Model.cpp:6:', 'layer high', 'lower layer mid']),
            # Below it, but not a layer it uses: the graph, not the order.
            ('mid/Model.cpp', '#include "Side.h"', ['mid/Model.cpp:6:', 'layer side', 'mid, which uses low only']),
            ('tool/Main.cpp', '#include "side/Side.h"', ['tool/Main.cpp:2:', 'layer side', 'uses low, mid only']),
            # Its own layer, but a part of it on Qt Gui.
            ('mid/Model.cpp', '#include "Picture.h"', ['mid/Model.cpp:6:', 'layer mid', 'Core, Gui',
                                                       'mid/Model.cpp may use Qt Core only']),
            # From a layer it uses, but the header brings Qt Gui along.
            ('tool/Main.cpp', '#include "Picture.h"', ['tool/Main.cpp:2:', 'layer mid', 'Core, Gui']),
            ('mid/Picture.cpp', '#include <QWidget>', ['mid/Picture.cpp:2:', 'QtWidgets', 'Core, Gui only']),
            # A library its layer is not given, by either of its prefixes.
            ('low/Base.cpp', '#include <pic/filter.h>', ['low/Base.cpp:6:', 'library pic', 'may use no library']),
            ('side/Side.h', '#include "picture.h"', ['side/Side.h:2:', 'library pic']),
            # A header that includes a library brings it along.
            ('tool/Main.cpp', '#include "Codec.h"', ['tool/Main.cpp:2:', 'brings the library pic along']),
            ('mid/Model.cpp', '#include "Codec.h"', ['mid/Model.cpp:6:', 'brings the library pic along']),
            # A header of no library written in the file, nor of the system.
            ('high/Window.h', '#include <other/thing.h>', ['high/Window.h:5:', 'other/thing.h', 'no']),
            ('mid/Model.cpp', '#include "nowhere.h"', ['mid/Model.cpp:6:', 'nowhere.h']),
            # A generated header stands for its source's layer.
            ('low/Base.cpp', '#include "Generated.h"', ['low/Base.cpp:6:', 'mid/Generated.h.in']),
            ('low/Base.cpp', '#include "ui_Form.h"', ['low/Base.cpp:6:', 'mid/Form.ui']),
        ]
        for path, line, words in cases:
            with self.subTest(path=path, line=line):
                self.tearDown()
                self.setUp()
                self.add_line(path, line)
                result = run(self.root, self.qt)
                self.assertEqual(result.returncode, 1, result.stdout)
                faults = [l for l in result.stdout.splitlines() if not l.endswith('faults')]
                self.assertEqual(len(faults), 1, result.stdout)
                for word in words:
                    self.assertIn(word, faults[0])
                self.assertIn('1 faults', result.stdout)

    def test_a_file_outside_every_layer_is_reported(self):
        self.write('other/Loose.cpp', '#include <QString>\n')
        result = run(self.root, self.qt)
        self.assertEqual(result.returncode, 1)
        self.assertIn('other/Loose.cpp: belongs to no layer', result.stdout)

    def test_a_part_has_its_rights_for_its_files_only(self):
        # mid/Picture.* may use Qt Gui and the library, the rest of mid/ not.
        self.add_line('mid/Picture.cpp', '#include <QImage>')
        self.add_line('mid/Picture.cpp', '#include <pic/filter.h>')
        self.assertEqual(run(self.root, self.qt).returncode, 0)
        self.add_line('mid/Model.cpp', '#include <QImage>')
        result = run(self.root, self.qt)
        self.assertEqual(result.returncode, 1)
        self.assertIn('mid/Model.cpp:6:', result.stdout)

    def test_the_longest_path_decides_the_layer(self):
        self.write('layers.txt', LAYERS + 'layer top: any\n  uses low\n  side/top/\n')
        self.write('side/top/Top.h', '#include <QWidget>\n#include "Base.h"\n')
        self.assertEqual(run(self.root, self.qt).returncode, 0)

    def test_a_folder_of_two_layers_is_reported(self):
        # A view named file by file in a core's folder.
        self.write('layers.txt', LAYERS + 'layer top: any\n  uses low\n  side/Top.*\n')
        self.write('side/Top.h', '#include <QWidget>\n#include "Base.h"\n')
        result = run(self.root, self.qt)
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn('side/: holds files of the layers side, top', result.stdout)
        self.assertIn('1 faults', result.stdout)

    def test_a_broken_layer_file_stops_the_check(self):
        for text in ['layer low:\n  low/\n', 'low/\n', 'layer low Core\n',
                     # An arrow up, to itself, or to no layer.
                     'layer low: Core uses mid\n  low/\nlayer mid: Core\n  mid/\n',
                     'layer low: Core uses low\n  low/\n',
                     'layer low: Core\n  uses nothing\n  low/\n',
                     'layer low: Core libs nothing\n  low/\n',
                     'layer low: any\n  low/\nlayer low: Core\n  mid/\n',
                     'library pic:\nlayer low: Core\n  low/\n',
                     # A part outside its layer, one with no rights, one of any module.
                     'layer low: Core\n  low/\n  mid/Picture.* + Gui\n',
                     'layer low: Core\n  low/\n  low/Base.* +\n',
                     'layer low: Core\n  low/\n  low/Base.* + any\n']:
            with self.subTest(text=text):
                self.write('layers.txt', text)
                result = run(self.root, self.qt)
                self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
                self.assertRegex(result.stderr, r'layers\.txt:[1-3]:')

    def test_found_says_what_the_files_use(self):
        # What a new layer's lines start from: the arrows the files draw, and
        # the libraries they include or bring along.
        self.add_line('tool/Main.cpp', '#include "side/Side.h"')
        result = subprocess.run([sys.executable, CHECKER, '--root', self.root, '--qt-include', self.qt, '--found'],
                                stdout=subprocess.PIPE, universal_newlines=True)
        self.assertEqual(result.returncode, 0)
        self.assertIn('layer mid: Core\n  uses low\n  libs pic\n', result.stdout)
        self.assertIn('layer tool: Core\n  uses side mid\n', result.stdout)
        self.assertIn('layer high: any\n  uses mid\n  libs pic\n', result.stdout)
        self.assertIn('layer low: Core\nlayer side', result.stdout)

    def test_the_program_itself_passes(self):
        program = os.path.normpath(os.path.join(os.path.dirname(CHECKER), '..'))
        qt = next((d for d in ('/usr/include/x86_64-linux-gnu/qt5', '/usr/include/aarch64-linux-gnu/qt5',
                               '/usr/include/qt5') if os.path.isdir(d)), None)
        if qt is None:
            self.skipTest('no Qt headers here')
        result = run(program, qt)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_without_qt_headers_nothing_passes_unchecked(self):
        result = run(self.root, os.path.join(self.dir.name, 'nowhere'))
        self.assertEqual(result.returncode, 2)
        self.assertIn('no Qt headers', result.stderr)


if __name__ == '__main__':
    unittest.main()
