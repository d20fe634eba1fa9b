#!/usr/bin/python3
"""Start-up time and idle memory of a window program against another, side by side.

Each program is started in turn (A B A B ...) on its own Xvfb screen with the
openbox window manager. Start-up is the time from starting the process until its
window's frame is mapped, as an X client watching the root window sees it; memory
is the process's VmRSS after it has sat idle for one second. Prints the median of
each and the ratios A/B taken pair by pair.

    bench/window_startup.py [--runs N] build/bin/vantrel build/bin/bare_window
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# Debian's python3-xlib belongs to the system interpreter, which may not be the
# python3 first on PATH.
try:
    import Xlib  # noqa: F401
except ImportError:
    if os.path.exists('/usr/bin/python3') and sys.executable != '/usr/bin/python3':
        os.execv('/usr/bin/python3', ['/usr/bin/python3', os.path.abspath(__file__), *sys.argv[1:]])
    sys.exit('python3-xlib is needed (Debian package python3-xlib)')

from Xlib import X, display as xdisplay, error as xerror


def free_display():
    for number in range(90, 200):
        if not os.path.exists(f'/tmp/.X11-unix/X{number}') and not os.path.exists(f'/tmp/.X{number}-lock'):
            return f':{number}'
    sys.exit('no free X display number')


def wait_for(what, timeout, probe):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = probe()
        if result:
            return result
        time.sleep(0.02)
    sys.exit(f'timed out waiting for {what}')


def connect(name):
    try:
        return xdisplay.Display(name)
    except (xerror.DisplayError, ConnectionError):
        return None


def window_pid(dpy, window):
    """The _NET_WM_PID of `window` or of a window below it (a frame holds its client)."""
    pid_atom = dpy.intern_atom('_NET_WM_PID')
    pending = [window]
    while pending:
        current = pending.pop()
        try:
            prop = current.get_full_property(pid_atom, X.AnyPropertyType)
            if prop is not None and len(prop.value) > 0:
                return int(prop.value[0])
            pending.extend(current.query_tree().children)
        except xerror.XError:
            continue
    return None


def vm_rss_kib(pid):
    with open(f'/proc/{pid}/status') as status:
        for line in status:
            if line.startswith('VmRSS:'):
                return int(line.split()[1])
    return 0


def one_run(dpy, program, env, idle):
    """Seconds until the program's window is mapped, and its VmRSS (KiB) after `idle` s."""
    root = dpy.screen().root
    while dpy.pending_events():
        dpy.next_event()
    start = time.perf_counter()
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mapped = None
    try:
        deadline = time.monotonic() + 30
        while mapped is None:
            if process.poll() is not None:
                sys.exit(f'{program} ended before its window was mapped')
            if time.monotonic() > deadline:
                sys.exit(f'{program}: no window within 30 s')
            if not dpy.pending_events():
                time.sleep(0.0005)
                continue
            event = dpy.next_event()
            if event.type == X.MapNotify and event.event == root:
                seen = time.perf_counter()
                if window_pid(dpy, event.window) == process.pid:
                    mapped = seen - start
        time.sleep(idle)
        rss = vm_rss_kib(process.pid)
    finally:
        process.terminate()
        process.wait(timeout=10)
    return mapped, rss


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--runs', type=int, default=10)
    parser.add_argument('--idle', type=float, default=1.0)
    parser.add_argument('program_a')
    parser.add_argument('program_b')
    args = parser.parse_args()
    for tool in ('Xvfb', 'openbox'):
        if not shutil.which(tool):
            sys.exit(f'{tool} is needed (Debian packages xvfb and openbox)')

    name = free_display()
    home = tempfile.mkdtemp(prefix='window-startup-')
    env = dict(os.environ, DISPLAY=name, QT_QPA_PLATFORM='xcb', HOME=home,
               XDG_RUNTIME_DIR=home, XDG_CONFIG_HOME=os.path.join(home, 'config'))
    server = subprocess.Popen(['Xvfb', name, '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    manager = None
    try:
        dpy = wait_for('Xvfb', 10, lambda: connect(name))
        manager = subprocess.Popen(['openbox'], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        # openbox holds the _NET_SUPPORTING_WM_CHECK property once it manages the screen.
        check = dpy.intern_atom('_NET_SUPPORTING_WM_CHECK')
        wait_for('openbox', 10, lambda: dpy.screen().root.get_full_property(check, X.AnyPropertyType))
        dpy.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        dpy.sync()

        programs = (os.path.abspath(args.program_a), os.path.abspath(args.program_b))
        for program in programs:  # warm-up: libraries and fonts into the page cache
            one_run(dpy, program, env, 0.2)
        results = {program: [] for program in programs}
        for _ in range(args.runs):
            for program in programs:
                results[program].append(one_run(dpy, program, env, args.idle))
    finally:
        if manager:
            manager.terminate()
            manager.wait(timeout=10)
        server.terminate()
        server.wait(timeout=10)
        shutil.rmtree(home, ignore_errors=True)

    a, b = (results[p] for p in programs)
    print(f'{args.runs} runs each, alternating, on Xvfb with openbox')
    print(f'{"":28} {"start-up ms (min/median/max)":>32} {"VmRSS KiB (min/median/max)":>30}')
    for program in programs:
        starts = [s * 1000 for s, _ in results[program]]
        rss = [r for _, r in results[program]]
        print(f'{os.path.basename(program):28} {min(starts):9.1f} {statistics.median(starts):9.1f} '
              f'{max(starts):9.1f}   {min(rss):9d} {statistics.median(rss):9.0f} {max(rss):9d}')
    start_ratio = statistics.median(sa / sb for (sa, _), (sb, _) in zip(a, b))
    rss_ratio = statistics.median(ra / rb for (_, ra), (_, rb) in zip(a, b))
    print(f'ratio {os.path.basename(programs[0])}/{os.path.basename(programs[1])} (median of pairs): '
          f'start-up {start_ratio:.2f}, VmRSS {rss_ratio:.2f}')


if __name__ == '__main__':
    main()
