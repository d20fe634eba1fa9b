#!/usr/bin/env python3
"""The status line as a screen reader meets it on the AT-SPI bus.

Starts a D-Bus session bus of its own with the AT-SPI bus on it, Xvfb and the
demo site, then the real program with its accessibility bridge always on.
Finds the program on the bus; checks that its status line, and none of its
other labels, is a status bar, named "状态" while blank; presses 数据采集
through AT-SPI and waits for the status bar's new name, the time the collect
took, to come over the bus as an accessible-name event.

    status_line_bus_test.py --vantrel PATH --demo-site PATH --bus-launcher PATH
"""

import os
import sys


def _modules_found():
    try:
        import gi

        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi  # noqa: F401
        import Xlib  # noqa: F401
    except (ImportError, ValueError):
        return False
    return True


# As in session_test: the python3 first on PATH may lack Debian's modules.
if not _modules_found():
    if os.environ.get("VANTREL_E2E_REEXEC") != "1" and os.path.exists("/usr/bin/python3"):
        os.environ["VANTREL_E2E_REEXEC"] = "1"
        os.execv("/usr/bin/python3", ["/usr/bin/python3", os.path.abspath(__file__), *sys.argv[1:]])
    sys.exit("status_line_bus_test: python3-gi with gir1.2-atspi-2.0, or python3-xlib, is missing")

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from session_test import (SITE_HOST, SITE_PORT, Failure, Processes, die_with_parent,  # noqa: E402
                          ensure_demo_site, poll, run_test, start_announcing, start_xvfb, tail)

import argparse  # noqa: E402
import collections  # noqa: E402
import ctypes  # noqa: E402
import re  # noqa: E402
import signal  # noqa: E402
import subprocess  # noqa: E402
import time  # noqa: E402
import warnings  # noqa: E402

from gi.repository import Atspi, Gio, GLib  # noqa: E402

BLANK_NAME = "状态"
COLLECT_BUTTON = "数据采集"
# What the status line says once a collect has listed its page.
COLLECTED = re.compile(r"此次采集共耗时[0-9]+(\.[0-9]+)?秒")
# How the window's other labels begin, each once; the support accounts and the
# maker's site in them are build values.
OTHER_LABELS = ("页数", "加QQ第一时间获取最新动态", "QQ：", "QQ：", "持续更新")
# Far beyond what a loaded machine needs: every wait ends on its condition.
START_TIMEOUT = 30
COLLECT_TIMEOUT = 30
CALL_TIMEOUT_MS = 10000

_libc = ctypes.CDLL(None, use_errno=True)
PR_SET_CHILD_SUBREAPER = 36


# ---------------------------------------------------------------- processes

def pids_of_children():
    mine = str(os.getpid())
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        # The parent is the second field after the command's closing parenthesis.
        if stat[stat.rindex(")") + 2:].split()[1] == mine:
            found.append(int(entry))
    return found


class ProcessTree(Processes):
    """Processes that the started ones start in turn (the accessibility bus,
    the registry) come to this process once orphaned, and are ended with the rest."""

    def __init__(self):
        super().__init__()
        if _libc.prctl(PR_SET_CHILD_SUBREAPER, 1) != 0:
            raise OSError(ctypes.get_errno(), "prctl(PR_SET_CHILD_SUBREAPER)")

    def stop_all(self):
        super().stop_all()
        started = time.monotonic()
        while left := pids_of_children():
            waited = time.monotonic() - started
            if waited > 20:
                print(f"status_line_bus_test: processes {left} outlived SIGKILL", file=sys.stderr)
                return
            sig = signal.SIGTERM if waited < 10 else signal.SIGKILL
            for pid in left:
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            time.sleep(0.1)
            for pid in left:
                try:
                    os.waitpid(pid, os.WNOHANG)
                except ChildProcessError:
                    pass


# ---------------------------------------------------------------- the buses

def leave_the_callers_desktop(display_name, runtime_dir):
    """Points this process, and all it starts from now on, at the test's own
    display and runtime folder, and at no session bus until its own is up."""
    os.environ.update(DISPLAY=display_name, XDG_RUNTIME_DIR=runtime_dir, GSETTINGS_BACKEND="memory")
    # Each would lead to the caller's buses, or to another display.
    for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY"):
        os.environ.pop(name, None)


def start_session_bus(procs, work):
    bus_dir = os.path.join(work, "session-bus")
    os.mkdir(bus_dir, 0o700)
    return start_announcing(
        procs, "dbus-daemon",
        lambda fd: ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                    f"--address=unix:dir={bus_dir}", f"--print-address={fd}"],
        os.path.join(work, "dbus-daemon.log"))


def bus_owner_pid(session, name):
    def ask(method):
        return session.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                 method, GLib.Variant("(s)", (name,)), None, Gio.DBusCallFlags.NONE,
                                 5000, None).unpack()[0]

    return ask("GetConnectionUnixProcessID") if ask("NameHasOwner") else None


def start_accessibility_bus(procs, bus_launcher, bus_address, work):
    log_path = os.path.join(work, "at-spi-bus-launcher.log")
    with open(log_path, "wb") as log:
        launcher = procs.add("at-spi-bus-launcher", subprocess.Popen(
            [bus_launcher, "--launch-immediately"], preexec_fn=die_with_parent,
            stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT))
    session = Gio.DBusConnection.new_for_address_sync(
        bus_address,
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)

    # Asked for before the launcher took the name, the session bus would start
    # another launcher of its own.
    def launched():
        if launcher.poll() is not None:
            raise Failure(f"at-spi-bus-launcher exited with {launcher.returncode}: {tail(log_path)}")
        owner = bus_owner_pid(session, "org.a11y.Bus")
        return owner == launcher.pid, f"org.a11y.Bus owned by pid {owner}"

    try:
        poll("at-spi-bus-launcher did not take org.a11y.Bus", START_TIMEOUT, 0.1, launched)
    finally:
        session.close_sync(None)


# ---------------------------------------------------------------- reading the bus

def pump():
    """Dispatches what came in on the buses; events reach their listeners here."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def subtree(accessible):
    """The accessible and everything under it, parents first."""
    yield accessible
    for index in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(index)
        if child is not None:
            yield from subtree(child)


def described(accessible):
    return f"{accessible.get_role_name()} {accessible.get_name()!r}"


def still_running(vantrel, log_path):
    if vantrel.poll() is not None:
        raise Failure(f"vantrel exited with {vantrel.returncode}: {tail(log_path)}")


def find_application(vantrel, log_path):
    def probe():
        still_running(vantrel, log_path)
        pump()
        desktop = Atspi.get_desktop(0)
        desktop.clear_cache()
        seen = []
        for index in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(index)
            if app is None:
                continue
            pid = app.get_process_id()
            seen.append(f"{app.get_name()!r} (pid {pid})")
            if pid == vantrel.pid:
                return True, app
        return False, f"applications on the accessibility bus: {seen or 'none'}"

    return poll(f"vantrel did not come onto the accessibility bus; {tail(log_path)}",
                START_TIMEOUT, 0.1, probe)


def read_window(app, vantrel, log_path):
    """Everything under the application once its window is there, with the
    collect button among it."""
    def probe():
        still_running(vantrel, log_path)
        pump()
        app.clear_cache()
        everything = list(subtree(app))
        if any(a.get_role() == Atspi.Role.PUSH_BUTTON and a.get_name() == COLLECT_BUTTON
               for a in everything):
            return True, everything
        return False, f"{len(everything)} accessibles, no button {COLLECT_BUTTON!r}"

    return poll("the window's controls did not come onto the bus", START_TIMEOUT, 0.1, probe)


def the_status_bar(everything):
    """The one status bar, named as blank, while the other labels are labels."""
    status_bars = [a for a in everything if a.get_role() == Atspi.Role.STATUS_BAR]
    labels = [a.get_name() for a in everything if a.get_role() == Atspi.Role.LABEL]
    if len(status_bars) != 1 or status_bars[0].get_name() != BLANK_NAME:
        raise Failure(f"want one status bar named {BLANK_NAME!r}; status bars "
                      f"{[described(a) for a in status_bars]}, labels {labels}")
    wanted = collections.Counter(OTHER_LABELS)
    for name in labels:
        start = next((s for s in wanted if wanted[s] and name.startswith(s)), None)
        if start is not None:
            wanted[start] -= 1
    if any(wanted.values()):
        raise Failure(f"labels {labels} lack ones beginning {sorted(wanted.elements())}")
    return status_bars[0]


def press(button):
    with warnings.catch_warnings():
        # Its successor, atspi_action_get_name, is shadowed by Accessible.get_name.
        warnings.simplefilter("ignore", DeprecationWarning)
        actions = [button.get_action_name(index) for index in range(button.get_n_actions())]
    if "Press" not in actions:
        raise Failure(f"{described(button)} offers the actions {actions}, no Press")
    if not button.do_action(actions.index("Press")):
        raise Failure(f"{described(button)} refused Press")


def name_announced(event):
    """The name an accessible-name event tells of. Qt's bridge sends the
    accessible itself rather than its new name (and libatspi then forgets the
    name it held), so the name is asked of the bus at once, as a screen reader
    does on hearing the event."""
    if isinstance(event.any_data, str):
        return event.any_data
    return event.source.get_name()


# ---------------------------------------------------------------- the session

def run_session(args, procs, work):
    display_name = start_xvfb(procs, work)
    runtime_dir = os.path.join(work, "runtime")
    os.mkdir(runtime_dir, 0o700)
    leave_the_callers_desktop(display_name, runtime_dir)
    bus_address = start_session_bus(procs, work)
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus_address
    start_accessibility_bus(procs, args.bus_launcher, bus_address, work)
    ensure_demo_site(procs, args.demo_site, work)

    Atspi.init()
    Atspi.set_timeout(CALL_TIMEOUT_MS, START_TIMEOUT * 1000)
    try:
        # Listened for before the program starts, so its bridge knows from the
        # start that someone hears name changes.
        heard = []
        listener = Atspi.EventListener.new(lambda event: heard.append((event.source, name_announced(event))))
        listener.register("object:property-change:accessible-name")
        check_status_line(args, procs, work, heard)
    finally:
        Atspi.exit()


def check_status_line(args, procs, work, heard):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    log_path = os.path.join(work, "vantrel.log")
    with open(log_path, "wb") as log:
        vantrel = procs.add("vantrel", subprocess.Popen(
            [args.vantrel, "--site", f"http://{SITE_HOST}:{SITE_PORT}"], env=env,
            preexec_fn=die_with_parent, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT))

    app = find_application(vantrel, log_path)
    everything = read_window(app, vantrel, log_path)
    status = the_status_bar(everything)
    print(f"status_line_bus_test: {app.get_name()!r} (pid {vantrel.pid}) on the bus with "
          f"{len(everything)} accessibles; one status bar, {described(status)}")

    button = next(a for a in everything
                  if a.get_role() == Atspi.Role.PUSH_BUTTON and a.get_name() == COLLECT_BUTTON)
    heard.clear()
    press(button)

    def announced():
        still_running(vantrel, log_path)
        pump()
        for source, name in heard:
            if source == status and COLLECTED.fullmatch(name or ""):
                return True, name
        status.clear_cache()
        return False, "accessible-name events " + (
            ", ".join(f"{name!r} from {described(source)}" for source, name in heard)
            or "none") + f"; the status bar reads {status.get_name()!r}"

    name = poll("the status bar's new name did not come over the bus", COLLECT_TIMEOUT, 0.05,
                announced)
    print(f"status_line_bus_test: the status bar announced {name!r}")
    # Asked again once the collect is over, the bus still gives that text, as a status bar's.
    status.clear_cache()
    if (status.get_role(), status.get_name()) != (Atspi.Role.STATUS_BAR, name):
        raise Failure(f"after the event the status line reads as {described(status)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vantrel", required=True)
    parser.add_argument("--demo-site", required=True)
    parser.add_argument("--bus-launcher", required=True, help="at-spi2-core's at-spi-bus-launcher")
    args = parser.parse_args()
    return run_test(lambda procs, work: run_session(args, procs, work),
                    "the status line is a status bar on the AT-SPI bus and announces its text",
                    ProcessTree())


if __name__ == "__main__":
    # A SIGTERM (an interrupted run) still runs the clean-up in run_test.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("status_line_bus_test: terminated"))
    sys.exit(main())
