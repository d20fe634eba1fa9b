#!/usr/bin/env python3
"""demo-site's command line: --help, a port, and the lines it refuses.

    demo_site_options_test.py DEMO_SITE"""
import signal
import subprocess
import sys
import unittest
import urllib.request

DEMO_SITE = None
USAGE = 'usage: demo-site [port]\n'


def run(args):
    return subprocess.run([DEMO_SITE] + args, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=60)


class DemoSiteOptionsTest(unittest.TestCase):
    def test_help_goes_to_standard_output(self):
        for args in (['--help'], ['-h'], ['8080', '--help'], ['-h', '--bogus']):
            with self.subTest(args):
                result = run(args)
                self.assertEqual((result.returncode, result.stderr), (0, ''))
                self.assertTrue(result.stdout.startswith(USAGE), result.stdout)

    def test_a_bad_line_is_told_with_the_usage_and_exit_code_2(self):
        cases = [
            # arguments, the line that names the fault
            (['8080', '8081'], 'unexpected argument 8081'),
            (['--port=8080'], 'unknown option --port=8080'),
            (['-1'], 'unknown option -1'),
            (['--bogus', '--help'], 'unknown option --bogus'),
            (['--help=1'], '--help takes no value'),
            (['65536'], 'the port must be a number from 0 to 65535'),
            (['80x'], 'the port must be a number from 0 to 65535'),
            ([''], 'the port must be a number from 0 to 65535'),
            (['--', '-1'], 'the port must be a number from 0 to 65535'),
            # An argument that would retitle the terminal or turn the line
            # around reaches stderr escaped.
            (['--\x1b]0;pwned\x07\u202e'], 'unknown option --\\x1b]0;pwned\\x07\\u202e'),
        ]
        for args, fault in cases:
            with self.subTest(args):
                result = run(args)
                self.assertEqual((result.returncode, result.stdout), (2, ''))
                self.assertTrue(result.stderr.startswith('demo-site: %s\n%s' % (fault, USAGE)),
                                result.stderr)

    def test_a_port_after_double_dash_is_listened_on(self):
        site = subprocess.Popen([DEMO_SITE, '--', '0'], stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            first = site.stdout.readline()
            self.assertRegex(first, r'^demo-site listening on http://127\.0\.0\.1:\d+/\n$')
            # A page served shows the port taken, and that the site has got
            # as far as its loop, where a stop signal ends it.
            direct = urllib.request.build_opener(urllib.request.ProxyHandler({}))
            with direct.open(first.split()[-1] + 's/x', timeout=60) as page:
                self.assertEqual(page.status, 200)
        finally:
            site.send_signal(signal.SIGTERM)
            out, err = site.communicate(timeout=60)
        self.assertEqual((site.returncode, out, err), (0, 'demo-site stopped\n', ''))


    def test_a_stop_signal_right_after_the_listening_line_stops_the_site(self):
        # The line is printed once the site's loop runs, so a signal sent the
        # moment it appears must end the site, never leave it waiting.
        for attempt in range(20):
            with self.subTest(attempt=attempt):
                site = subprocess.Popen([DEMO_SITE, '0'], stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                try:
                    self.assertTrue(site.stdout.readline().startswith('demo-site listening on'))
                    site.send_signal(signal.SIGTERM)
                    out, err = site.communicate(timeout=30)
                finally:
                    if site.poll() is None:
                        site.kill()
                        site.communicate()
                self.assertEqual((site.returncode, out, err), (0, 'demo-site stopped\n', ''))

if __name__ == '__main__':
    DEMO_SITE = sys.argv.pop(1)
    unittest.main()
