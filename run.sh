#!/usr/bin/env bash
# Installs what is missing (Debian 12), builds into build/, starts the bundled demo
# site in the background and opens the window against it.
set -euo pipefail
cd "$(dirname "$0")"

# Told first: installing and building take minutes and are of no use without one.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: Vantrel is a desktop program and needs one." >&2
    echo "On a machine without a screen, run it under a virtual one:" >&2
    echo "    xvfb-run -a ./run.sh" >&2
    exit 1
fi

source scripts/packages.sh
source scripts/start_demo_site.sh

install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target vantrel demo-site

# Port 8765 unless another program holds it; the window is pointed at the
# port the demo site really took, so it never searches that other program.
trap stop_demo_site EXIT
start_demo_site build/bin/demo-site

# Under xvfb-run the window is on no screen the user sees, so say what ends the wait.
echo "run.sh: the Vantrel window is open; close it to stop run.sh and the demo site."
build/bin/vantrel --site "http://127.0.0.1:$demo_site_port"
