#!/usr/bin/env python3
"""The include rules hold for the project, and the checker catches each kind of
breach on a small tree made for the purpose."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import include_rules  # noqa: E402

SOURCE_ROOT = None


def make_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w', encoding='utf-8') as f:
            f.write(text)


class ProjectTest(unittest.TestCase):
    def test_the_project_keeps_the_rules(self):
        self.assertEqual(include_rules.check(SOURCE_ROOT), [])


class CheckerTest(unittest.TestCase):
    # A sound little tree; each case adds one file that breaks a rule.
    SOUND = {
        'text/codepage.h': '#include <string>\n',
        'regex/regex_object.h': '#include "text/codepage.h"\n',
        'ui/toolkit.h': '#include <QWidget>\n#include "text/codepage.h"\n',
        'search/commands.cpp': '#include "ui/toolkit.h"\n#include "regex/regex_object.h"\n',
        'app/app.h': '',
        'app/main.cpp': '#include "app/app.h"\n#include "search/commands.h"\n',
        'tests/app/app_test.cpp': '#include "app/app.h"\n',
        'bench/bench.cpp': '#include "app/app.h"\n',
    }

    def problems(self, extra):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {**self.SOUND, **extra})
            return include_rules.check(root)

    def test_a_sound_tree_passes(self):
        self.assertEqual(self.problems({}), [])

    def test_each_breach_is_reported(self):
        cases = [
            ('ui reaches up into search', {'ui/list.cpp': '#include "search/commands.h"\n'},
             'ui/list.cpp:1: includes search/commands.h: ui/ may not include search/'),
            ('ui reaches into actions', {'actions/a.h': '', 'ui/x.cpp': '#include "actions/a.h"\n'},
             'ui/x.cpp:1: includes actions/a.h: ui/ may not include actions/'),
            ('text uses Qt', {'text/utf8.cpp': '#include <QString>\n'},
             'text/utf8.cpp:1: includes QString: text/ stays free of Qt'),
            ('net uses Qt', {'net/fetch.cpp': '#include <QtCore/QObject>\n'},
             'net/fetch.cpp:1: includes QtCore/QObject: net/ stays free of Qt'),
            ('regex uses ui', {'regex/r.cpp': '\n#include "ui/toolkit.h"\n'},
             'regex/r.cpp:2: includes ui/toolkit.h: regex/ may not include ui/'),
            ('a fuzz target includes app', {'fuzz/f.cpp': '#include "app/app.h"\n'},
             'fuzz/f.cpp:1: includes app/app.h: only main, tests and benchmarks include app/'),
            ('search includes app', {'search/s.cpp': '#include "app/app.h"\n'},
             'search/s.cpp:1: includes app/app.h: only main, tests and benchmarks include app/'),
            ('the product includes a test', {'tests/t.h': '', 'ui/y.cpp': '#include "tests/t.h"\n'},
             'ui/y.cpp:1: includes tests/t.h: the product never includes tests/'),
        ]
        for name, extra, want in cases:
            with self.subTest(name):
                self.assertIn(want, self.problems(extra))

    def test_a_cycle_between_folders_is_reported(self):
        # Folders outside the layout's rules can still form a ring.
        problems = self.problems({
            'tests/a/one.h': '#include "bench/two.h"\n',
            'bench/two.h': '#include "tests/a/one.h"\n',
        })
        self.assertIn('folders include each other: bench -> tests -> bench', problems)

    def test_a_cycle_between_units_of_a_folder_is_reported(self):
        # The source of one unit includes the header of another, whose source
        # includes the first one's header: a ring of calls inside ui/.
        problems = self.problems({
            'ui/list.h': '', 'ui/list.cpp': '#include "ui/list.h"\n#include "ui/window.h"\n',
            'ui/window.h': '', 'ui/window.cpp': '#include "ui/window.h"\n#include "ui/list.h"\n',
        })
        self.assertIn('units of ui/ include each other: ui/list -> ui/window -> ui/list', problems)

    def test_units_that_include_downward_only_pass(self):
        self.assertEqual(self.problems({
            'ui/list.h': '', 'ui/list.cpp': '#include "ui/list.h"\n',
            'ui/window.h': '#include "ui/list.h"\n',
            'ui/window.cpp': '#include "ui/window.h"\n#include "ui/list.h"\n',
            # Tests may include units in any order.
            'tests/ui/a.cpp': '#include "ui/window.h"\n', 'tests/ui/a.h': '#include "tests/ui/b.h"\n',
            'tests/ui/b.h': '#include "tests/ui/a.h"\n',
        }), [])

    def test_angle_includes_of_other_libraries_and_missing_headers_pass(self):
        self.assertEqual(self.problems({
            'net/curl.cpp': '#include <curl/curl.h>\n#include "build_config.h"\n',
        }), [])


if __name__ == '__main__':
    SOURCE_ROOT = sys.argv.pop(1)
    unittest.main()
