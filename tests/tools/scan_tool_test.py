#!/usr/bin/env python3
"""vantrel-scan as a user runs it: rows of a saved page, standard input,
the pattern mode, and its errors."""
import os
import re
import socket
import subprocess
import sys
import tempfile
import unittest

SCAN = None
DEMO_SITE = None
HERE = os.path.dirname(os.path.abspath(__file__))
PAGE = os.path.join(HERE, 'result_page.html')

# The rows of result_page.html, written out by hand.
EXPECTED_ROWS = (
    '1\t2024-01-02 10:00:00\t1.5 GB\t中文名称.mkv\tmagnet:?xt=urn:btih:AAA&amp;dn=a\n'
    '2\t2024-02-03 11:00:00\t700 MB\t한국어 😀.mp4\tmagnet:?xt=urn:btih:BBB\n'
)


def run(args, stdin=b''):
    return subprocess.run([SCAN] + args, input=stdin, capture_output=True, timeout=30)


def page_parts():
    """result_page.html as the text before its rows, its two rows and the text after."""
    with open(PAGE, 'rb') as f:
        page = f.read()
    rows = re.findall(rb'<tr class=.*?\t\t\t</tr>\n', page, re.S)
    start = page.index(rows[0])
    end = page.index(rows[-1]) + len(rows[-1])
    return page[:start], rows, page[end:]


def runaway_row(row):
    """`row` with a link cell that drives the row pattern past the engine's
    limits: the closing '" title="" target="_blank">' of the link line many
    times over, then a line feed, so the row never matches."""
    link = re.search(rb'<a href="(magnet:[^"]*)"', row).group(1)
    return row.replace(link, b'" title="" target="_blank">' * 300 + b'\n')


class ScanToolTest(unittest.TestCase):
    def test_rows_of_a_saved_page(self):
        result = run([PAGE])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.decode('utf-8'), EXPECTED_ROWS)

    def test_standard_input_and_numbering_across_inputs(self):
        with open(PAGE, 'rb') as f:
            page = f.read()
        result = run(['-', PAGE], stdin=page)
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.decode('utf-8').splitlines()
        self.assertEqual([line.split('\t')[0] for line in lines], ['1', '2', '3', '4'])
        self.assertEqual(lines[3].split('\t', 1)[1], EXPECTED_ROWS.splitlines()[1].split('\t', 1)[1])

    def test_pages_the_direct_scan_cannot_vouch_for_go_through_program_text(self):
        # A row per case: bytes that are not UTF-8, a private-use character the
        # code page lacks, a sequence cut off by the end of the page.
        with open(PAGE, 'rb') as f:
            page = f.read()
        broken = (page.replace('中文名称'.encode(), b'bad\xffname')
                  .replace('한국어'.encode(), b'pua\xee\x9e\x8d') + b'\xe4\xb8')
        result = run(['-'], stdin=broken)
        self.assertEqual(result.returncode, 0, result.stderr)
        names = [line.split('\t')[3] for line in result.stdout.decode('utf-8').splitlines()]
        self.assertEqual(names, ['bad\ufffdname.mkv', 'pua? 😀.mp4'])
        empty = run(['-'], stdin=b'')
        self.assertEqual((empty.returncode, empty.stdout), (0, b''))

    def test_pattern_mode_prints_offsets_texts_and_groups(self):
        with tempfile.TemporaryDirectory() as tmp:
            pattern = os.path.join(tmp, 'pattern')
            subject = os.path.join(tmp, 'subject')
            with open(pattern, 'w', encoding='utf-8') as f:
                f.write('(b)(x)?')
            with open(subject, 'w', encoding='utf-8') as f:
                f.write('中b B')
            result = run(['--pattern', pattern, subject])
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stdout.decode('utf-8'), '2\tb\tb\t\n4\tB\tB\t\n')
            result = run(['--pattern', pattern, '--case-sensitive', '--first-only', subject])
            self.assertEqual(result.stdout.decode('utf-8'), '2\tb\tb\t\n')

    def test_runaway_rows_cost_only_themselves_and_a_time_budget_cut_is_told(self):
        head, (first, second), tail = page_parts()
        bad = runaway_row(first)
        first_row, second_row = EXPECTED_ROWS.splitlines(keepends=True)
        with tempfile.TemporaryDirectory() as tmp:
            pages = {
                'runaway': head + bad + first + bad + bad + second + bad + tail,
                # Far more runaway rows than a short budget allows for.
                'long': head + first + bad * 1000 + second + tail,
                # Exponential backtracking from the line start of the a's.
                'pattern': b'x|^(a+)+$',
                'subject': b'x\n' + b'a' * 30 + b'!\nx',
            }
            for name, text in pages.items():
                with open(os.path.join(tmp, name), 'wb') as f:
                    f.write(text)
            path = lambda name: os.path.join(tmp, name)  # noqa: E731
            cases = [
                # name, arguments, exit status, rows, words on stderr
                ('runaway rows between good ones', [path('runaway')], 0, EXPECTED_ROWS,
                 b'start positions skipped at the matcher\'s limits: 4'),
                ('budget cut, next input still scanned',
                 ['--time-budget', '100', path('long'), PAGE], 2,
                 first_row + '2' + first_row[1:] + '3' + second_row[1:],
                 b'matching timed out'),
                # The pattern mode checks the engine's answers: one given up is a failure.
                ('pattern mode', ['--pattern', path('pattern'), path('subject')], 2,
                 '0\tx\t\n34\tx\t\n', b'start positions skipped at the matcher\'s limits: 1'),
            ]
            for name, args, status, rows, words in cases:
                with self.subTest(name):
                    result = run(args)
                    self.assertEqual(result.returncode, status, result.stderr)
                    self.assertEqual(result.stdout.decode('utf-8'), rows)
                    self.assertIn(words, result.stderr)

    def test_web_addresses_are_fetched_and_numbered_on(self):
        with socket.socket() as probe:
            probe.bind(('127.0.0.1', 0))
            port = probe.getsockname()[1]
        site = subprocess.Popen([DEMO_SITE, str(port)], stdout=subprocess.PIPE)
        try:
            site.stdout.readline()  # the site says where it listens once it does
            base = 'http://127.0.0.1:%d/s/%%E4%%B8%%AD' % port
            result = run([base, base + '/1', base + '/5'])
        finally:
            site.terminate()
            site.wait(timeout=10)
            site.stdout.close()
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.decode('utf-8').splitlines()
        self.assertEqual([line.split('\t')[0] for line in lines], [str(n) for n in range(1, 41)])
        self.assertTrue(all(line.split('\t')[4].startswith('magnet:?') for line in lines))
        self.assertIn('中', lines[0].split('\t')[3])

    def test_errors_go_to_stderr_with_exit_code_2(self):
        with tempfile.TemporaryDirectory() as tmp:
            missing = os.path.join(tmp, 'missing.html')
            pattern = os.path.join(tmp, 'pattern')
            with open(pattern, 'w') as f:
                f.write('(unbalanced')
            cases = [
                ('missing file', [missing]),
                ('directory', [tmp]),
                ('unknown option', ['--frobnicate', PAGE]),
                ('pattern without file', ['--pattern']),
                ('missing pattern file', ['--pattern', missing, PAGE]),
                ('rejected pattern', ['--pattern', pattern, PAGE]),
                ('time budget without a number', ['--time-budget', PAGE]),
                ('time budget of nothing', ['--time-budget', '0', PAGE]),
                ('time budget beyond a day', ['--time-budget', '86400001', PAGE]),
            ]
            for name, args in cases:
                with self.subTest(name):
                    result = run(args)
                    self.assertEqual(result.returncode, 2)
                    self.assertEqual(result.stdout, b'')
                    self.assertIn(b'vantrel-scan:', result.stderr)


if __name__ == '__main__':
    SCAN = sys.argv.pop(1)
    DEMO_SITE = sys.argv.pop(1)
    unittest.main()
