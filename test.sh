#!/usr/bin/env bash
# Installs what the build needs (Debian 12), builds into build/ and runs every
# test; then builds the text tests with the portable code in place of SSE2 into
# build-portable/ and runs them; then builds again with address and
# undefined-behaviour sanitizers into build-sanitize/ and runs every test once
# more (skip that pass with VANTREL_SKIP_SANITIZE=1); then builds the tests that
# run threads with the thread sanitizer into build-tsan/ and runs them (skip
# with VANTREL_SKIP_TSAN=1); then runs each fuzz target for 20 seconds on its
# corpus (skip with VANTREL_SKIP_FUZZ=1). Each pass's time is printed at its end.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh

install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

jobs=$(nproc)
phase_start=$SECONDS
phase_done() {
    echo "== test.sh: $1 took $((SECONDS - phase_start)) s"
    phase_start=$SECONDS
}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_WERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure --timeout 600 -j "$jobs"
phase_done "build and tests"

# The text library and its tests only, with the code every architecture
# without SSE2 builds.
cmake -S . -B build-portable -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_PORTABLE_TEXT=ON \
      -DVANTREL_WERROR=ON -DVANTREL_BUILD_BENCH=OFF
cmake --build build-portable --target text_test
build-portable/bin/text_test
phase_done "portable text tests"

if [ "${VANTREL_SKIP_SANITIZE:-0}" != 1 ]; then
    cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON -DVANTREL_WERROR=ON \
          -DVANTREL_BUILD_BENCH=OFF
    cmake --build build-sanitize
    LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        ctest --test-dir build-sanitize --output-on-failure --timeout 900 -j "$jobs"
    phase_done "sanitizer build and tests"
fi

if [ "${VANTREL_SKIP_TSAN:-0}" != 1 ]; then
    # The test programs whose code runs threads: the request worker, its cancel
    # and wake-up (net/), the match loop's parts (regex/), the row search (search/), the launcher's watcher
    # (actions/), and the window driving both workers, where Escape and closing
    # cancel the row search's regex runs from the window thread (app/, hostile/).
    tsan_programs=(net_test regex_test search_core_test search_commands_test vantrel_actions_test
                   vantrel_actions_hand_off_test vantrel_app_test vantrel_hostile_test)
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTREL_TSAN=ON -DVANTREL_WERROR=ON \
          -DVANTREL_BUILD_BENCH=OFF
    cmake --build build-tsan --target "${tsan_programs[@]}"
    # Left out, as the passes above run them: these two try volume, not threads
    # (the same workers run in the other cases), and would take most of the
    # pass's time.
    tsan_left_out=(Hostile/HostileSiteTest.CollectAndNextPageHoldUp/SixtyMegabyteBody
                   Hostile/HostileSiteTest.CollectAndNextPageHoldUp/TwentyThousandRows)
    # ctest lists every test of the project; those of the programs built are
    # picked by number (ctest -I), and each program must have some.
    ctest --test-dir build-tsan --show-only=json-v1 >build-tsan/tests.json
    python3 - build-tsan/tests.json "$PWD/build-tsan/bin" "${tsan_programs[@]}" -- "${tsan_left_out[@]}" \
        >build-tsan/tsan-tests.txt <<'EOF'
import json, os, sys
listing, folder = sys.argv[1], os.path.realpath(sys.argv[2])
split = sys.argv.index('--')
programs, left_out = sys.argv[3:split], set(sys.argv[split + 1:])
paths = {os.path.join(folder, p): p for p in programs}
picked, found = [], set()
for number, test in enumerate(json.load(open(listing))['tests'], 1):
    ran = {paths[a] for a in map(os.path.realpath, test.get('command', [])) if a in paths}
    found |= ran
    name = test['name'].split('  # GetParam()')[0]
    if ran and name in left_out:
        left_out.discard(name)
    elif ran:
        picked.append(str(number))
if set(programs) - found:
    sys.exit('no test runs ' + ', '.join(sorted(set(programs) - found)))
if left_out:
    sys.exit('no test of those programs is named ' + ', '.join(sorted(left_out)))
print(','.join(['0', '0', '0'] + picked))
EOF
    # halt_on_error: the first report fails the test. die_after_fork=0: a child
    # started through clone() shares the parent's memory until exec, so the
    # sanitizer's "forked from a threaded process" mark for the child can land
    # in the test itself, which would die at its next thread start.
    tsan_options="halt_on_error=1:die_after_fork=0:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp"
    TSAN_OPTIONS="$tsan_options" \
        ctest --test-dir build-tsan -I "$PWD/build-tsan/tsan-tests.txt" --output-on-failure --timeout 900 \
              -j "$jobs"
    phase_done "thread sanitizer build and tests"
fi

if [ "${VANTREL_SKIP_FUZZ:-0}" != 1 ]; then
    fuzz/run.sh 20
    phase_done "fuzzing"
fi
echo "== test.sh: all passed in $SECONDS s"
