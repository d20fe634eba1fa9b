#!/usr/bin/env python3
"""Handlers that leave commands of the window's table unbound must not
compile, and the compiler's message must name every command left out; the
same handlers with every command bound must compile.

usage: unbound_command_check.py COMPILER SOURCE_DIR
"""
import re
import subprocess
import sys

compiler, source_dir = sys.argv[1], sys.argv[2]
table = open(f'{source_dir}/ui/window_commands.h', encoding='utf-8').read()
commands = re.findall(r'^\s*COMMAND\((\w+),', table, re.MULTILINE)
if not commands:
    sys.exit('no command line found in ui/window_commands.h')


def compile_handlers(*defines):
    return subprocess.run(
        [compiler, '-std=c++20', '-fsyntax-only', f'-I{source_dir}', *defines,
         f'{source_dir}/tests/ui/unbound_command.cpp'],
        capture_output=True, text=True)


faults = []
left_out = compile_handlers()
said = left_out.stdout + left_out.stderr
if left_out.returncode == 0:
    faults.append('handlers without their commands compiled')
if 'is not bound in app/startup.cpp' not in said:
    faults.append("the compiler's message does not say that a command is not bound")
for command in commands:
    if f'"{command}"' not in said:
        faults.append(f'the message does not name {command}')
every = compile_handlers('-DVANTREL_BIND_EVERY_COMMAND')
if every.returncode != 0:
    faults.append('handlers binding every command did not compile:\n' + every.stderr)
if faults:
    print(said)
    sys.exit('\n'.join(faults))
print(f'{len(commands)} commands, each named when left unbound')
