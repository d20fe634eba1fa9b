#!/usr/bin/env python3
"""A usage error told in a message box when there is a display, and a start
that needs a site told in the site dialog over the window.

Starts Xvfb and the real program with a bad --site or option: each time a
message box titled "Vantrel：无法启动" shows, the main window does not, stderr
holds the reason and the usage, and the program exits with 2 once the box is
closed. Then with a bad site in its settings file, and with no site named at
all: the main window opens with the site dialog "搜索站点" above it (stderr
tells the settings file's fault), and the program exits with 0 once both are
closed.

    usage_box_test.py --vantrel PATH --search-host SEARCH_HOST
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# Importing it makes sure Xlib can be imported, running this script again
# under the system python3 if need be.
import session_test  # noqa: E402
from session_test import (Failure, close_window, poll, run_test, start_xvfb, tail,  # noqa: E402
                          window_title)

import argparse  # noqa: E402
import signal  # noqa: E402
import subprocess  # noqa: E402
import tempfile  # noqa: E402

from Xlib import X, error as xerror  # noqa: E402
from Xlib.display import Display  # noqa: E402

BOX_TITLE = "Vantrel：无法启动"
DIALOG_TITLE = "搜索站点"
# The demo site's address when started without a port, the default build site.
DEMO_SITE_HOST = "127.0.0.1:8765"


def viewable_titles(display):
    titles = {}
    for child in display.screen().root.query_tree().children:
        try:
            title = window_title(display, child)
            if title is not None and child.get_attributes().map_state == X.IsViewable:
                titles[title] = child
        except (xerror.BadWindow, xerror.BadDrawable):
            continue  # gone while we looked
    return titles


def start_vantrel(display_name, vantrel, arguments, settings, work):
    home = tempfile.mkdtemp(dir=work)
    config = os.path.join(home, "config")
    if settings is not None:
        os.makedirs(os.path.join(config, "vantrel"))
        with open(os.path.join(config, "vantrel", "vantrel.conf"), "w") as f:
            f.write(settings)
    env = dict(os.environ, DISPLAY=display_name, QT_QPA_PLATFORM="xcb", HOME=home,
               XDG_CONFIG_HOME=config, XDG_RUNTIME_DIR=home)
    env.pop("WAYLAND_DISPLAY", None)
    log_path = os.path.join(home, "stderr.log")
    with open(log_path, "wb") as log:
        proc = subprocess.Popen([vantrel, *arguments], env=env, preexec_fn=session_test.die_with_parent,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log)
    return proc, config, log_path


def run_until_exit(proc, log_path, closed, close):
    """Runs `close`, which ends by closing what keeps vantrel running, then waits
    for vantrel to exit (killed if it has not by the end). Returns its exit
    code and what it wrote to stderr."""
    try:
        close()
        code = proc.wait(timeout=15)
    except subprocess.TimeoutExpired:
        raise Failure(f"vantrel still running 15 s after {closed} was closed: {tail(log_path)}") from None
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    return code, tail(log_path, 10000)


def check_refusal(display, display_name, vantrel, arguments, settings, want, work):
    proc, config, log_path = start_vantrel(display_name, vantrel, arguments, settings, work)

    def box_shown():
        if proc.poll() is not None:
            raise Failure(f"vantrel exited with {proc.returncode} before a box showed: {tail(log_path)}")
        titles = viewable_titles(display)
        return BOX_TITLE in titles, f"top-level windows {sorted(titles) or 'none'}"

    def close_the_box():
        poll(f"no message box titled {BOX_TITLE!r}", 25, 0.1, box_shown)
        titles = viewable_titles(display)
        if session_test.WINDOW_TITLE in titles:
            raise Failure(f"the main window is open beside the box: {sorted(titles)}")
        close_window(display, titles[BOX_TITLE])

    code, said = run_until_exit(proc, log_path, "the box", close_the_box)
    if code != 2:
        raise Failure(f"vantrel exited with {code}, not 2: {said}")
    for part in (want.replace("HOME", config), "usage: vantrel"):
        if part not in said:
            raise Failure(f"stderr lacks {part!r}: {said}")
    print(f"usage_box_test: {arguments} {settings!r}: box shown and closed, exit code 2")


def stacking(display):
    """Viewable top-level titles, bottom first, as the X server stacks them."""
    order = []
    for child in display.screen().root.query_tree().children:
        try:
            title = window_title(display, child)
            if title is not None and child.get_attributes().map_state == X.IsViewable:
                order.append(title)
        except (xerror.BadWindow, xerror.BadDrawable):
            continue
    return order


def check_site_dialog(display, display_name, vantrel, settings, want, work):
    proc, config, log_path = start_vantrel(display_name, vantrel, [], settings, work)

    def both_shown():
        if proc.poll() is not None:
            raise Failure(f"vantrel exited with {proc.returncode} before its window showed: "
                          f"{tail(log_path)}")
        order = stacking(display)
        return (DIALOG_TITLE in order and session_test.WINDOW_TITLE in order,
                f"top-level windows {order or 'none'}")

    def close_dialog_and_window():
        poll(f"no window with the dialog {DIALOG_TITLE!r}", 25, 0.1, both_shown)
        order = stacking(display)
        if order.index(DIALOG_TITLE) < order.index(session_test.WINDOW_TITLE):
            raise Failure(f"the site dialog is below the window: {order}")
        titles = viewable_titles(display)
        close_window(display, titles[DIALOG_TITLE])
        poll("the site dialog did not close", 15, 0.1,
             lambda: (DIALOG_TITLE not in viewable_titles(display), "still shown"))
        close_window(display, titles[session_test.WINDOW_TITLE])

    code, said = run_until_exit(proc, log_path, "its window", close_dialog_and_window)
    if code != 0:
        raise Failure(f"vantrel exited with {code}, not 0: {said}")
    if want and want.replace("HOME", config) not in said:
        raise Failure(f"stderr lacks {want!r}: {said}")
    print(f"usage_box_test: {settings!r}: window with the site dialog over it, exit code 0")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vantrel", required=True)
    parser.add_argument("--search-host", required=True, help="the build's SEARCH_HOST")
    args = parser.parse_args()
    cases = [
        (["--site", "http://example.org/s/"], None, "vantrel: --site: a path is not allowed"),
        (["--bogus"], None, "vantrel: unknown option --bogus"),
        # The command line stays strict where the site dialog forgives.
        (["--site", "127.0.0.1:8080"], None, "vantrel: --site: it does not start with http://"),
    ]
    dialog_cases = [
        ("[General]\nsite=http://example.org:0\n",
         "vantrel: HOME/vantrel/vantrel.conf: site: the port must be"),
    ]
    # A first start asks only in a build whose site is the demo site's address.
    if args.search_host == DEMO_SITE_HOST:
        dialog_cases.append((None, None))

    def body(procs, work):
        display_name = start_xvfb(procs, work)
        display = Display(display_name)
        for arguments, settings, want in cases:
            check_refusal(display, display_name, args.vantrel, arguments, settings, want, work)
        for settings, want in dialog_cases:
            check_site_dialog(display, display_name, args.vantrel, settings, want, work)
        display.close()

    return run_test(body, "usage errors in a message box, a start's site question in the "
                          "site dialog, under Xvfb")


if __name__ == "__main__":
    # A SIGTERM (an interrupted run) still runs the clean-up in run_test.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("usage_box_test: terminated"))
    sys.exit(main())
