#!/usr/bin/env python3
"""vantrel-scan as a user runs it: rows of a saved page, standard input,
the pattern mode, and its errors."""
import errno
import os
import http.server
import re
import signal
import socket
import subprocess
import sys
import tempfile
import threading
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


def run(args, stdin=b'', stdout=subprocess.PIPE, cwd=None):
    return subprocess.run([SCAN] + args, input=stdin, stdout=stdout, stderr=subprocess.PIPE,
                          timeout=60, cwd=cwd)


def read_page():
    with open(PAGE, 'rb') as f:
        return f.read()


def with_zero_between_rows(page):
    """`page` with a zero byte right before its second row, and that byte's offset."""
    second = page.index(b'<tr class=', page.index(b'<tr class=') + 1)
    return page[:second] + b'\0' + page[second:], second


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


class ErrorPages(http.server.BaseHTTPRequestHandler):
    """/<status>/rows answers with that status and result_page.html, /<status>/zero
    with result_page.html holding a zero byte before its second row, /<status>/badgzip
    with a body said to be gzip that is not, /<status>/empty with that status and a
    page without rows."""

    def do_GET(self):
        status, kind = self.path.strip('/').split('/')
        if kind == 'badgzip':
            body = b'\x1f\x8b\x08\x00garbage'
        elif kind == 'rows':
            body = read_page()
        elif kind == 'zero':
            body = with_zero_between_rows(read_page())[0]
        else:
            body = b'<html><body>Service Unavailable</body></html>'
        self.send_response(int(status))
        self.send_header('Content-Type', 'text/html; charset=utf-8')
        if kind == 'badgzip':
            self.send_header('Content-Encoding', 'gzip')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def closed_port_address():
    with socket.socket() as probe:
        probe.bind(('127.0.0.1', 0))
        return 'http://127.0.0.1:%d/s/x' % probe.getsockname()[1]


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
            # The scheme in any letter case, as the window takes the site's.
            upper = 'HTTP://127.0.0.1:%d/s/%%E4%%B8%%AD' % port
            result = run([base, upper + '/1', base + '/5'])
        finally:
            site.terminate()
            site.wait(timeout=10)
            site.stdout.close()
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.decode('utf-8').splitlines()
        self.assertEqual([line.split('\t')[0] for line in lines], [str(n) for n in range(1, 41)])
        self.assertTrue(all(line.split('\t')[4].startswith('magnet:?') for line in lines))
        self.assertIn('中', lines[0].split('\t')[3])

    def test_row_fields_are_written_in_linear_tsv_form(self):
        before, rows, after = page_parts()
        # Every byte a field can hold that would break a column or reach the
        # terminal as a control sequence; a field never holds a line break.
        name = 'tab\there back\\slash \x1b]0;title\x07 esc\x1b[31mred del\x7f 中文'
        row = rows[0].replace('中文名称.mkv'.encode('utf-8'), name.encode('utf-8'))
        result = run(['-'], stdin=before + row + after)
        self.assertEqual(result.returncode, 0, result.stderr)
        fields = result.stdout.decode('utf-8').rstrip('\n').split('\t')
        self.assertEqual(len(fields), 5)
        self.assertEqual(fields[3], 'tab\\there back\\\\slash \\x1b]0;title\\x07 '
                                    'esc\\x1b[31mred del\\x7f 中文')

    def test_help_goes_to_standard_output(self):
        for flag in ('--help', '-h'):
            with self.subTest(flag):
                result = run([flag, PAGE])
                self.assertEqual((result.returncode, result.stderr), (0, b''))
                self.assertTrue(result.stdout.startswith(b'usage: vantrel-scan'))

    def test_options_take_either_form_and_double_dash_ends_them(self):
        with tempfile.TemporaryDirectory() as tmp:
            pattern = os.path.join(tmp, 'pattern')
            with open(pattern, 'w', encoding='utf-8') as f:
                f.write('(b)')
            with open(os.path.join(tmp, '-page'), 'wb') as f:
                f.write(read_page())
            with open(os.path.join(tmp, 'subject'), 'w', encoding='utf-8') as f:
                f.write('b b')
            cases = [
                # arguments, what stdout holds
                (['--time-budget=60000', PAGE], EXPECTED_ROWS),
                (['--time-budget', '60000', '--', PAGE], EXPECTED_ROWS),
                (['--', '-page'], EXPECTED_ROWS),
                (['--pattern=' + pattern, '--first-only', '--first-only', 'subject'], '0\tb\tb\n'),
            ]
            for args, rows in cases:
                with self.subTest(args):
                    result = run(args, cwd=tmp)
                    self.assertEqual((result.returncode, result.stderr), (0, b''))
                    self.assertEqual(result.stdout.decode('utf-8'), rows)

    def test_a_usage_error_names_the_fault_then_the_usage(self):
        cases = [
            # arguments, the line that names the fault
            (['--frobnicate', PAGE], 'unknown option --frobnicate'),
            (['--pattern=x', '--pattern', 'y', PAGE], '--pattern is given more than once'),
            (['--time-budget', '5', '--time-budget=6', PAGE], '--time-budget is given more than once'),
            (['--first-only=yes', PAGE], '--first-only takes no value'),
            (['--pattern'], '--pattern needs a file'),
            (['--time-budget'], "--time-budget needs a number of milliseconds, at most a day's"),
            (['--time-budget=1s', PAGE], "--time-budget needs a number of milliseconds, at most a day's"),
            # The first fault is told, even before --help.
            (['--time-budget', '0', '--help'], "--time-budget needs a number of milliseconds, at most a day's"),
            (['--pattern', PAGE, PAGE, PAGE], '--pattern takes one subject'),
        ]
        for args, fault in cases:
            with self.subTest(args):
                result = run(args)
                self.assertEqual((result.returncode, result.stdout), (2, b''))
                told = result.stderr.decode('utf-8')
                self.assertTrue(told.startswith('vantrel-scan: %s\nusage: vantrel-scan' % fault), told)

    def test_an_input_that_fails_is_told_and_the_others_are_scanned(self):
        server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), ErrorPages)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        site = 'http://127.0.0.1:%d' % server.server_address[1]
        refused = closed_port_address()
        try:
            with tempfile.TemporaryDirectory() as tmp:
                missing = os.path.join(tmp, 'missing.html')
                result = run([refused, site + '/503/empty', missing, site + '/404/rows', PAGE])
        finally:
            server.shutdown()
            server.server_close()
        self.assertEqual(result.returncode, 2)
        # An error page with rows is listed, as the window lists it.
        lines = result.stdout.decode('utf-8').splitlines()
        self.assertEqual([line.split('\t')[0] for line in lines], ['1', '2', '3', '4'])
        errors = result.stderr.decode('utf-8').splitlines()
        self.assertEqual(len(errors), 3, errors)
        self.assertTrue(errors[0].startswith('vantrel-scan: %s: could not connect to 127.0.0.1:' % refused))
        self.assertEqual(errors[1], 'vantrel-scan: %s/503/empty: the site answered HTTP 503 without rows' % site)
        self.assertEqual(errors[2], 'vantrel-scan: %s: %s' % (missing, os.strerror(errno.ENOENT)))

    def test_a_broken_answer_is_a_failure_not_a_page(self):
        server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), ErrorPages)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        address = 'http://127.0.0.1:%d/200/badgzip' % server.server_address[1]
        try:
            result = run([address, PAGE])
        finally:
            server.shutdown()
            server.server_close()
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stdout.decode('utf-8'), EXPECTED_ROWS)
        told = result.stderr.decode('utf-8')
        self.assertTrue(told.startswith('vantrel-scan: %s: sent a corrupt response from 127.0.0.1:%d (gzip stream'
                                        % (address, server.server_address[1])), told)

    def test_a_failed_proxy_is_named_without_its_credentials(self):
        with socket.socket() as probe:
            probe.bind(('127.0.0.1', 0))
            port = probe.getsockname()[1]
        env = dict(os.environ, http_proxy='http://user:secret@127.0.0.1:%d' % port)
        address = 'http://search.example.invalid/s/x'
        result = subprocess.run([SCAN, address, PAGE], stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=60, env=env)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stdout.decode('utf-8'), EXPECTED_ROWS)
        told = result.stderr.decode('utf-8')
        self.assertTrue(told.startswith(
            'vantrel-scan: %s: could not be reached through the proxy at search.example.invalid:80, '
            'proxy 127.0.0.1:%d (' % (address, port)), told)
        self.assertNotIn('secret', told)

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

    def test_outside_text_on_stderr_is_escaped(self):
        # A name that would retitle the terminal, turn the text after it
        # around, and is not UTF-8.
        hostile = b'\x1b]0;pwned\x07\xe2\x80\xae\xff\tx'
        shown = '\\x1b]0;pwned\\x07\\u202e\\xff\\tx'
        with tempfile.TemporaryDirectory() as tmp:
            missing = os.path.join(tmp, 'missing').encode() + hostile
            pattern = os.path.join(tmp, 'pattern')
            with open(pattern, 'w') as f:
                f.write('a')
            missing_shown = os.path.join(tmp, 'missing') + shown
            enoent = os.strerror(errno.ENOENT)
            cases = [
                # arguments, the first line of stderr
                ([missing], 'vantrel-scan: %s: %s' % (missing_shown, enoent)),
                ([b'--pattern', missing, PAGE.encode()],
                 'vantrel-scan: %s: %s' % (missing_shown, enoent)),
                ([b'--pattern', pattern.encode(), missing],
                 'vantrel-scan: %s: %s' % (missing_shown, enoent)),
                ([b'--frob' + hostile, PAGE.encode()],
                 'vantrel-scan: unknown option --frob' + shown),
            ]
            for args, first in cases:
                with self.subTest(args):
                    result = run(args)
                    self.assertEqual(result.returncode, 2)
                    for raw in (b'\x1b', b'\x07', '\u202e'.encode(), b'\xff', b'\t'):
                        self.assertNotIn(raw, result.stderr)
                    self.assertEqual(result.stderr.decode('utf-8').split('\n')[0], first)

    def test_a_huge_unknown_option_is_quoted_short(self):
        option = '--' + 'x' * 100000
        result = run([option, PAGE])
        self.assertEqual(result.returncode, 2)
        first = result.stderr.decode('utf-8').splitlines()[0]
        self.assertIn(option[:200] + '... (100002 bytes in all)', first)
        self.assertLess(len(first), 300)

    def test_a_read_error_names_the_input_and_the_systems_reason(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = lambda name: os.path.join(tmp, name)  # noqa: E731
            with open(path('page'), 'wb') as f:
                f.write(read_page())
            os.chmod(path('page'), 0)
            listener = socket.socket(socket.AF_UNIX)
            listener.bind(path('socket'))
            cases = [
                # name, input, errno whose words stderr gives
                ('missing file', path('missing'), errno.ENOENT),
                ('directory', tmp, errno.EISDIR),
                ('file taken for a directory', os.path.join(path('page'), 'x'), errno.ENOTDIR),
                ('socket', path('socket'), errno.ENXIO),
                # Reading the unmapped first page of the scanner's own memory.
                ('I/O error', '/proc/self/mem', errno.EIO),
                ('no permission', path('page'), errno.EACCES),
            ]
            try:
                for name, bad, code in cases:
                    with self.subTest(name):
                        if code == errno.EACCES and os.geteuid() == 0:
                            self.skipTest('root reads a file without read permission')
                        words = 'vantrel-scan: %s: %s\n' % (bad, os.strerror(code))
                        # The other inputs are still scanned; the pattern
                        # mode names its pattern file the same way.
                        result = run([bad, PAGE])
                        self.assertEqual(result.returncode, 2)
                        self.assertEqual(result.stdout.decode('utf-8'), EXPECTED_ROWS)
                        self.assertEqual(result.stderr.decode('utf-8'), words)
                        result = run(['--pattern', bad, PAGE])
                        self.assertEqual((result.returncode, result.stdout), (2, b''))
                        self.assertEqual(result.stderr.decode('utf-8'), words)
            finally:
                listener.close()

    def test_a_failed_write_is_told_with_exit_code_2(self):
        words = 'vantrel-scan: cannot write the output: %s\n' % os.strerror(errno.ENOSPC)
        with tempfile.TemporaryDirectory() as tmp:
            pattern = os.path.join(tmp, 'pattern')
            with open(pattern, 'w') as f:
                f.write('td')
            for name, args in [('rows', [PAGE]), ('matches', ['--pattern', pattern, PAGE]),
                               ('usage', ['--help'])]:
                with self.subTest(name), open('/dev/full', 'wb') as full:
                    result = run(args, stdout=full)
                    self.assertEqual(result.returncode, 2)
                    self.assertEqual(result.stderr.decode('utf-8'), words)

    def test_a_closed_pipe_ends_the_scan_quietly_by_sigpipe(self):
        # Far more output than a pipe holds, so the scanner still writes after
        # the reader has gone.
        head, (first, _), tail = page_parts()
        with tempfile.TemporaryDirectory() as tmp:
            page = os.path.join(tmp, 'page')
            with open(page, 'wb') as f:
                f.write(head + first * 20000 + tail)
            cases = [
                # name, what the child does before it runs the scanner
                ('SIGPIPE at its default', None),
                ('SIGPIPE ignored', lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN)),
                ('SIGPIPE blocked',
                 lambda: signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGPIPE})),
            ]
            for name, preexec in cases:
                with self.subTest(name):
                    # restore_signals undoes Python's own SIGPIPE ignore in
                    # the child before preexec runs.
                    child = subprocess.Popen([SCAN, page], stdout=subprocess.PIPE,
                                             stderr=subprocess.PIPE, restore_signals=True,
                                             preexec_fn=preexec)
                    line = child.stdout.readline()
                    child.stdout.close()
                    stderr = child.stderr.read()
                    child.stderr.close()
                    self.assertEqual(child.wait(timeout=60), -signal.SIGPIPE)
                    self.assertTrue(line.startswith(b'1\t'), line)
                    self.assertEqual(stderr, b'')

    def test_an_input_is_read_up_to_the_page_bound(self):
        zero = run(['/dev/zero'])
        self.assertEqual((zero.returncode, zero.stdout), (2, b''))
        found = re.fullmatch(rb'vantrel-scan: /dev/zero: more than (\d+) bytes, '
                             rb'the most a page may hold\n', zero.stderr)
        self.assertIsNotNone(found, zero.stderr)
        bound = int(found.group(1))
        # The window's body bound, as the manual page gives it.
        self.assertEqual(bound, 64 << 20)
        page = read_page()
        over = 'over: more than %d bytes, the most a page may hold\n' % bound
        with tempfile.TemporaryDirectory() as tmp:
            path = lambda name: os.path.join(tmp, name)  # noqa: E731
            # Sparse files: the page, then zero bytes up to the size.
            for name, size in [('at', bound), ('over', bound + 1)]:
                with open(path(name), 'wb') as f:
                    f.write(page)
                    f.truncate(size)
            padded = page + b' ' * (bound - len(page))
            cases = [
                # name, arguments, standard input, exit status, rows, stderr
                ('device on standard input', ['-', PAGE], open('/dev/zero', 'rb'), 2,
                 EXPECTED_ROWS, '-: more than %d bytes, the most a page may hold\n' % bound),
                ('pipe at the bound', ['-'], padded, 0, EXPECTED_ROWS, ''),
                ('pipe one byte over', ['-', PAGE], padded + b' ', 2, EXPECTED_ROWS,
                 '-: more than %d bytes, the most a page may hold\n' % bound),
                ('file at the bound', [path('at')], b'', 2, EXPECTED_ROWS,
                 'at: cut at the NUL byte at offset %d, rows after it are missing\n' % len(page)),
                ('file one byte over', [path('over'), PAGE], b'', 2, EXPECTED_ROWS, over),
            ]
            for name, args, stdin, status, rows, words in cases:
                with self.subTest(name):
                    if isinstance(stdin, bytes):
                        result = run(args, stdin=stdin)
                    else:
                        with stdin:
                            result = subprocess.run([SCAN] + args, stdin=stdin,
                                                    capture_output=True, timeout=60)
                    self.assertEqual(result.returncode, status, result.stderr)
                    self.assertEqual(result.stdout.decode('utf-8'), rows)
                    told = result.stderr.decode('utf-8')
                    self.assertEqual(told.replace(tmp + os.sep, ''),
                                     'vantrel-scan: ' + words if words else '')

    def test_a_page_is_cut_at_its_first_zero_byte_and_that_is_told(self):
        cut, offset = with_zero_between_rows(read_page())
        first_row, second_row = EXPECTED_ROWS.splitlines(keepends=True)
        server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), ErrorPages)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        address = 'http://127.0.0.1:%d/200/zero' % server.server_address[1]
        try:
            with tempfile.TemporaryDirectory() as tmp:
                path = lambda name: os.path.join(tmp, name)  # noqa: E731
                texts = {'page': cut, 'pattern': b'<tr', 'zero pattern': b'<tr\0x'}
                for name, text in texts.items():
                    with open(path(name), 'wb') as f:
                        f.write(text)
                told = 'vantrel-scan: %s: cut at the NUL byte at offset %d, %s after it are missing\n'
                cases = [
                    # name, arguments, standard input, rows, stderr
                    ('file, then the next input', [path('page'), PAGE], b'',
                     first_row + '2' + first_row[1:] + '3' + second_row[1:],
                     told % (path('page'), offset, 'rows')),
                    ('standard input', ['-'], cut, first_row, told % ('-', offset, 'rows')),
                    ('web address', [address], b'', first_row, told % (address, offset, 'rows')),
                    ('pattern mode subject', ['--pattern', path('pattern'), path('page')], b'',
                     '%d\t<tr\n' % cut.index(b'<tr'), told % (path('page'), offset, 'matches')),
                    ('pattern file', ['--pattern', path('zero pattern'), PAGE], b'', '',
                     'vantrel-scan: %s: the pattern holds a NUL byte at offset 3\n'
                     % path('zero pattern')),
                ]
                for name, args, stdin, rows, words in cases:
                    with self.subTest(name):
                        result = run(args, stdin=stdin)
                        self.assertEqual(result.returncode, 2, result.stderr)
                        self.assertEqual(result.stdout.decode('utf-8'), rows)
                        self.assertEqual(result.stderr.decode('utf-8'), words)
        finally:
            server.shutdown()
            server.server_close()

    def test_every_unsafe_character_in_a_row_field_is_escaped(self):
        before, rows, after = page_parts()
        cases = [
            # character, its form in a field
            ('\x01', '\\x01'), ('\x1f', '\\x1f'), ('\x7f', '\\x7f'),
            # C1 controls: CSI and OSC written as one character, NEL
            ('\x80', '\\u0080'), ('\x9b', '\\u009b'), ('\x9d', '\\u009d'),
            ('\x85', '\\u0085'), ('\x9f', '\\u009f'),
            # Bidirectional controls and marks
            ('\u061c', '\\u061c'), ('\u200e', '\\u200e'), ('\u200f', '\\u200f'),
            ('\u202a', '\\u202a'), ('\u202e', '\\u202e'), ('\u2066', '\\u2066'),
            ('\u2069', '\\u2069'),
            # Their neighbours are read as themselves
            ('\xa0', '\xa0'), ('\u200d', '\u200d'), ('\u2010', '\u2010'),
            ('\u202f', '\u202f'), ('\u2065', '\u2065'), ('\u206a', '\u206a'),
            # The escape's own start stays distinguishable
            ('\\u202e', '\\\\u202e'),
        ]
        name = ' '.join('<%s>' % character for character, _ in cases)
        link = 'magnet:?xt=urn:btih:AAA&amp;dn=a'
        row = (rows[0].replace('中文名称.mkv'.encode(), name.encode())
               .replace(link.encode(), (link + '\u202e\x9b').encode()))
        result = run(['-'], stdin=before + row + after)
        self.assertEqual(result.returncode, 0, result.stderr)
        fields = result.stdout.decode('utf-8').rstrip('\n').split('\t')
        self.assertEqual(len(fields), 5)
        self.assertEqual(fields[3].split(' '), ['<%s>' % written for _, written in cases])
        self.assertEqual(fields[4], link + '\\u202e\\u009b')

    def test_pattern_mode_writes_matches_as_they_are(self):
        with tempfile.TemporaryDirectory() as tmp:
            pattern = os.path.join(tmp, 'pattern')
            with open(pattern, 'w', encoding='utf-8') as f:
                f.write('a.b')
            result = run(['--pattern', pattern, '-'], stdin='a\u202eb a\x9bb'.encode())
            self.assertEqual(result.returncode, 0, result.stderr)
            # Offsets count bytes of the program's code page, GB18030.
            second = len('a\u202eb '.encode('gb18030'))
            self.assertEqual(result.stdout.decode('utf-8'), '0\ta\u202eb\n%d\ta\x9bb\n' % second)

    def test_a_rejected_pattern_is_told_with_the_engines_reason_and_place(self):
        cases = [
            # pattern file, the byte of it where the error is, words of the reason
            (b'(unbalanced', len(b'(unbalanced'), 'missing closing parenthesis'),
            (b'a**', 2, 'quantifier does not follow a repeatable item'),
            ('中文)x'.encode(), len('中文'.encode()), 'unmatched closing parenthesis'),
            # A byte that is not UTF-8 counts as itself, not as what it becomes.
            (b'\xff[z-a]', 2, 'range out of order'),
        ]
        with tempfile.TemporaryDirectory() as tmp:
            pattern = os.path.join(tmp, 'pattern')
            for text, offset, words in cases:
                with self.subTest(text):
                    with open(pattern, 'wb') as f:
                        f.write(text)
                    result = run(['--pattern', pattern, PAGE])
                    self.assertEqual((result.returncode, result.stdout), (2, b''))
                    told = result.stderr.decode('utf-8')
                    self.assertRegex(told, r'^vantrel-scan: %s: pattern rejected at byte %d: [^\n]*%s'
                                     % (re.escape(pattern), offset, words))
                    self.assertEqual(told.count('\n'), 1, told)


if __name__ == '__main__':
    SCAN = sys.argv.pop(1)
    DEMO_SITE = sys.argv.pop(1)
    unittest.main()
