#!/usr/bin/env python3
"""The layer check on a small program of its own: each wrong include is
reported once, with its place, and the right ones pass."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'check_layers.py')

LAYERS = """\
# lowest first
layer low: Core
  low/

layer mid: Core
  mid/
layer mid-view: Core Gui
  mid/Picture.*

layer tool: Core
  tool/

layer high: any
  high/
"""

# Every file of the small program, and what it includes.
FILES = {
    'low/Base.h': ['<QString>'],
    'low/Base.cpp': ['"Base.h"', '<cstdio>', '<QtCore/QDir>'],
    'mid/Model.h': ['"Base.h"', '"low/Base.h"'],
    'mid/Model.cpp': ['"Model.h"', '"Generated.h"', '"ui_Form.h"', '"moc_Model.cpp"'],
    'mid/Generated.h.in': [],
    'mid/Picture.h': ['<QImage>', '"Model.h"'],
    'mid/Picture.cpp': ['"Picture.h"'],
    'tool/Main.cpp': ['"Model.h"'],
    'high/Window.h': ['<QWidget>', '"Picture.h"', '"Model.h"'],
    'mid/Form.ui': [],
    'tests/tst_Window.cpp': ['"Window.h"', '<QWidget>'],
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
            ('low/Base.cpp', '#include <QImage>', ['low/Base.cpp:4:', 'QImage', 'QtGui', 'layer low']),
            ('low/Base.h', '#include <QtWidgets/QWidget>', ['low/Base.h:2:', 'QtWidgets', 'layer low']),
            ('low/Base.h', '#include <qimage.h>', ['low/Base.h:2:', 'QtGui']),
            ('low/Base.cpp', '#include "Model.h"', ['low/Base.cpp:4:', 'layer mid', 'lower layer low']),
            ('low/Base.cpp', '#  include "high/Window.h"', ['low/Base.cpp:4:', 'layer high']),
            ('mid/Model.cpp', '#include "Window.h"', ['mid/Model.cpp:5:', 'layer high', 'lower layer mid']),
            ('mid/Model.cpp', '#include "Picture.h"', ['mid/Model.cpp:5:', 'layer mid-view', 'lower layer mid']),
            # From below, but the header brings Qt Gui along.
            ('tool/Main.cpp', '#include "Picture.h"', ['tool/Main.cpp:2:', 'layer mid-view', 'Core, Gui']),
            ('mid/Picture.cpp', '#include <QWidget>', ['mid/Picture.cpp:2:', 'QtWidgets', 'Core, Gui only']),
            # A generated header stands for its source's layer.
            ('low/Base.cpp', '#include "Generated.h"', ['low/Base.cpp:4:', 'mid/Generated.h.in']),
            ('low/Base.cpp', '#include "ui_Form.h"', ['low/Base.cpp:4:', 'mid/Form.ui']),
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

    def test_the_longest_path_decides_the_layer(self):
        # mid/Picture.* is the view file of a core folder: Gui is allowed
        # there and nowhere else in mid/.
        self.add_line('mid/Picture.cpp', '#include <QImage>')
        self.assertEqual(run(self.root, self.qt).returncode, 0)
        self.add_line('mid/Model.cpp', '#include <QImage>')
        result = run(self.root, self.qt)
        self.assertEqual(result.returncode, 1)
        self.assertIn('mid/Model.cpp:5:', result.stdout)

    def test_a_broken_layer_file_stops_the_check(self):
        for text in ['layer low:\n  low/\n', 'low/\n', 'layer low Core\n']:
            with self.subTest(text=text):
                self.write('layers.txt', text)
                result = run(self.root, self.qt)
                self.assertEqual(result.returncode, 2)
                self.assertIn('layers.txt:1:', result.stderr)

    def test_without_qt_headers_nothing_passes_unchecked(self):
        result = run(self.root, os.path.join(self.dir.name, 'nowhere'))
        self.assertEqual(result.returncode, 2)
        self.assertIn('no Qt headers', result.stderr)


if __name__ == '__main__':
    unittest.main()
