#!/usr/bin/env python3
"""run.sh as a user meets it: without a display it stops before installing or
building, and the demo site it starts takes another port when a different
program holds the preferred one, so the window never searches that program.

usage: run_script_test.py SOURCE_DIR DEMO_SITE"""
import http.client
import os
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = None
DEMO_SITE = None

# run.sh's own steps around the window, with a line on stdin standing in for
# the window: the site runs until the test closes stdin, then the EXIT trap
# stops it, as closing the window does.
RUN_SH_STEPS = '''
set -euo pipefail
source "$1"
trap stop_demo_site EXIT
start_demo_site "$2"
echo "$demo_site_pid $demo_site_port"
read -r _ || true
'''


def free_port():
    with socket.socket() as probe:
        probe.bind(('127.0.0.1', 0))
        return probe.getsockname()[1]


def get(port, path):
    connection = http.client.HTTPConnection('127.0.0.1', port, timeout=10)
    try:
        connection.request('GET', path)
        response = connection.getresponse()
        return response.status, response.read().decode('utf-8')
    finally:
        connection.close()


def running(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    return True


def is_demo_site(pid):
    """Whether `pid` is still a demo site, not a process that took its pid."""
    try:
        return os.path.samefile('/proc/%d/exe' % pid, DEMO_SITE)
    except OSError:
        return False


class DemoSitePort(unittest.TestCase):
    def start(self, preferred):
        """Runs the steps with `preferred` as the preferred port; returns the
        shell and the demo site's port (its pid goes to demo_site_pid)."""
        env = dict(os.environ, VANTREL_DEMO_SITE_PORT=str(preferred))
        shell = subprocess.Popen(
            ['bash', '-c', RUN_SH_STEPS, 'run-steps',
             os.path.join(SOURCE_DIR, 'scripts', 'start_demo_site.sh'), DEMO_SITE],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        self.addCleanup(self.finish, shell)
        line = shell.stdout.readline().decode()
        if not line:  # the steps failed; the shell has ended and said why
            self.fail(shell.stderr.read().decode())
        self.assertRegex(line, r'^\d+ \d+\n$')
        pid, port = (int(word) for word in line.split())
        self.demo_site_pid = pid
        return shell, port

    def finish(self, shell):
        """Closes the stand-in window; the trap should stop the demo site. When
        it did not, the site is stopped here, so no run leaves one behind."""
        if not shell.stdin.closed:
            shell.stdin.close()
        try:
            shell.wait(timeout=20)
        except subprocess.TimeoutExpired:
            shell.kill()
            shell.wait()
        pid = getattr(self, 'demo_site_pid', None)
        if pid is not None and is_demo_site(pid):
            os.kill(pid, signal.SIGTERM)
        shell.stdout.close()
        shell.stderr.close()

    def stop(self, shell):
        """Closes the stand-in window; returns what the steps wrote on stderr."""
        shell.stdin.close()
        status = shell.wait(timeout=20)
        errors = shell.stderr.read().decode()
        self.assertEqual(status, 0, errors)
        # The site was the shell's child: once stopped and waited for, its pid is gone.
        self.assertFalse(running(self.demo_site_pid))
        return errors

    def test_a_taken_port_is_left_to_its_owner(self):
        with socket.socket() as owner:
            owner.bind(('127.0.0.1', 0))
            owner.listen(4)
            taken = owner.getsockname()[1]
            shell, port = self.start(taken)
            self.assertNotEqual(port, taken)
            status, page = get(port, '/s/abc')
            self.assertEqual(status, 200)
            self.assertIn('<tr class=', page)
            # The owner still holds its port and gets the connections made to it.
            with socket.create_connection(('127.0.0.1', taken), timeout=10) as client:
                owner.settimeout(10)
                accepted, _ = owner.accept()
                with accepted:
                    client.sendall(b'ping')
                    self.assertEqual(accepted.recv(4), b'ping')
            self.assertIn('port %d is in use' % taken, self.stop(shell))
            with self.assertRaises(ConnectionRefusedError):
                socket.create_connection(('127.0.0.1', port), timeout=10).close()

    def test_a_free_preferred_port_is_used(self):
        preferred = free_port()
        shell, port = self.start(preferred)
        self.assertEqual(port, preferred)
        status, page = get(port, '/s/abc')
        self.assertEqual(status, 200)
        self.assertIn('<tr class=', page)
        self.assertEqual(self.stop(shell), '')


class NoDisplay(unittest.TestCase):
    def test_stops_before_installing_or_building(self):
        with tempfile.TemporaryDirectory() as fakes:
            # Every program that installing or building would start records its
            # call and fails, so a run that got that far cannot do any harm.
            log = os.path.join(fakes, 'calls')
            for name in ('cmake', 'ninja', 'dpkg-query', 'apt-get', 'sudo'):
                path = os.path.join(fakes, name)
                with open(path, 'w') as f:
                    f.write('#!/bin/sh\necho "%s $*" >> "%s"\nexit 1\n' % (name, log))
                os.chmod(path, stat.S_IRWXU)
            env = {k: v for k, v in os.environ.items() if k not in ('DISPLAY', 'WAYLAND_DISPLAY')}
            env['PATH'] = fakes + os.pathsep + env.get('PATH', '/usr/bin:/bin')
            result = subprocess.run([os.path.join(SOURCE_DIR, 'run.sh')], env=env,
                                    capture_output=True, timeout=60)
            calls = open(log).read() if os.path.exists(log) else ''
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn(b'xvfb-run -a ./run.sh', result.stderr)
        self.assertEqual(calls, '')
        self.assertEqual(result.stdout, b'')


if __name__ == '__main__':
    SOURCE_DIR, DEMO_SITE = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1])
