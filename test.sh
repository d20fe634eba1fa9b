#!/usr/bin/env bash
# Installs what the build needs (Debian 12), builds into build/ and runs every
# test; then builds the text tests with the portable code in place of SSE2 into
# build-portable/ and runs them; then builds again with address and
# undefined-behaviour sanitizers into build-sanitize/ and runs every test once
# more (skip that pass with VANTREL_SKIP_SANITIZE=1); then runs each fuzz target
# for 20 seconds on its corpus (skip with VANTREL_SKIP_FUZZ=1). Each pass's time
# is printed at its end.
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

if [ "${VANTREL_SKIP_FUZZ:-0}" != 1 ]; then
    fuzz/run.sh 20
    phase_done "fuzzing"
fi
echo "== test.sh: all passed in $SECONDS s"
