#!/usr/bin/env python3
"""Every C++ source of the project is formatted as .clang-format says.

    check_format.py CLANG_FORMAT SOURCE_ROOT

Runs clang-format --dry-run -Werror over all .h and .cpp files (build folders
left out) and exits with its status; its messages name each file and line.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from include_rules import source_files  # noqa: E402


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    clang_format, root = sys.argv[1:]
    files = [os.path.join(root, path) for path in source_files(root)]
    if not files:
        sys.exit('no sources found under ' + root)
    result = subprocess.run([clang_format, '--dry-run', '-Werror', '--style=file', *files])
    if result.returncode == 0:
        print(f'{len(files)} files formatted as .clang-format says')
    return result.returncode


if __name__ == '__main__':
    sys.exit(main())
