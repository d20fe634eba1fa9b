#!/usr/bin/env python3
"""Vantrel installed as a desktop program: the tree `cmake --install` lays into a
DESTDIR, the desktop validators' verdicts on it, and the Debian package of it with
what Debian asks of a package (copyright, changelog, manual pages, lintian's verdict,
programs hardened as Debian builds them)."""
import configparser
import gzip
import json
import os
import re
import shlex
import shutil
import socket
import stat
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

CMAKE = CPACK = BUILD = VERSION = COMPILER = HARDENING = None
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
APP_ID = 'io.github.vantrel.Vantrel'
PREFIX = '/usr/local'
PACKAGE_PREFIX = '/usr'

PROGRAMS = ('bin/vantrel', 'bin/vantrel-demo-site', 'bin/vantrel-scan')
DESKTOP = f'share/applications/{APP_ID}.desktop'
METAINFO = f'share/metainfo/{APP_ID}.metainfo.xml'
SVG = f'share/icons/hicolor/scalable/apps/{APP_ID}.svg'
PNGS = {
    f'share/icons/hicolor/48x48/apps/{APP_ID}.png': 48,
    f'share/icons/hicolor/256x256/apps/{APP_ID}.png': 256,
}
COPYRIGHT = 'share/doc/vantrel/copyright'
# A native package (no Debian revision in its version): lintian wants changelog.gz.
CHANGELOG = 'share/doc/vantrel/changelog.gz'
MAN_PAGES = {f'share/man/man1/{os.path.basename(p)}.1.gz': p for p in PROGRAMS}
EXPECTED = set(PROGRAMS) | {DESKTOP, METAINFO, SVG, COPYRIGHT, CHANGELOG} | set(PNGS) | set(MAN_PAGES)
DEP5_FORMAT = 'https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/'

# What the programs need on a bare Debian 12 to start and draw the window,
# with Qt's own texts in Chinese.
RUNTIME_PACKAGES = ('libqt6widgets6', 'libqt6gui6', 'libqt6core6', 'qt6-qpa-plugins',
                    'libcurl4', 'libpcre2-16-0', 'fonts-wqy-microhei', 'libc6', 'libstdc++6',
                    'qt6-translations-l10n')


# Programs whose calls that _FORTIFY_SOURCE could check all write into buffers
# whose size is known only at run time, so no checked variant is linked in and
# neither hardening-check nor lintian can see that they are built with it; the
# compile commands show it instead (CompiledWithHardening).
FORTIFY_UNSEEN = {
    'bin/vantrel': 'memcpy, memmove and memset, on Qt and standard containers',
    'bin/vantrel-scan': 'read() into the std::vector that holds the page (tools/scan/main.cpp)',
}

# What the build promises (tests/packaging/CMakeLists.txt): a sanitizer build
# is no release and skips the hardening checks; a build that does not optimise
# goes without _FORTIFY_SOURCE.
HARDENED_WITH_FORTIFY, HARDENED_WITHOUT_FORTIFY, SANITIZER_BUILD = 'fortify', 'no-fortify', 'sanitizer'


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=600, **kwargs)


def files_under(root):
    """Paths of the files (not folders) below root, relative to it."""
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def png_size(path):
    with open(path, 'rb') as f:
        head = f.read(24)
    assert head[:8] == b'\x89PNG\r\n\x1a\n' and head[12:16] == b'IHDR', path
    return int.from_bytes(head[16:20], 'big'), int.from_bytes(head[20:24], 'big')


def read_manifest():
    """The build's list of what `cmake --install` put on this machine, or None."""
    try:
        with open(os.path.join(BUILD, 'install_manifest.txt'), 'rb') as f:
            return f.read()
    except FileNotFoundError:
        return None


def restore_manifest(content):
    path = os.path.join(BUILD, 'install_manifest.txt')
    if content is None:
        if os.path.exists(path):
            os.remove(path)
    else:
        with open(path, 'wb') as f:
            f.write(content)


def read_deb822(text):
    """Paragraphs of a Debian control-style file as lists of (field, value), a
    continued value keeping its lines; anything else in the text is an error."""
    paragraphs, fields = [], []
    for number, line in enumerate(text.split('\n'), 1):
        if not line.strip():
            if fields:
                paragraphs.append(fields)
            fields = []
        elif line[0] in ' \t':
            if not fields:
                raise ValueError(f'line {number}: a continuation with no field: {line!r}')
            name, value = fields[-1]
            fields[-1] = (name, value + '\n' + line[1:])
        else:
            match = re.fullmatch(r'([!-9;-~][!-9;-~]*):[ \t]*(.*?)[ \t]*', line)
            if not match:
                raise ValueError(f'line {number}: not a field: {line!r}')
            fields.append((match[1], match[2]))
    if fields:
        paragraphs.append(fields)
    return paragraphs


def licence_permission_text():
    """LICENSE from its permission notice on, the part a copyright file quotes."""
    with open(os.path.join(SOURCE, 'LICENSE'), encoding='utf-8') as f:
        text = f.read()
    return text[text.index('Permission is hereby granted'):].strip()


def assert_gzip_9n(test, path):
    """gzip -9n: best compression, and neither the name nor the time in the header,
    so the package's bytes do not depend on when it was built."""
    with open(path, 'rb') as f:
        header = f.read(10)
    test.assertEqual(header[:3], b'\x1f\x8b\x08', path)
    test.assertEqual(header[3] & 0x08, 0, f'{path} names its original file')
    test.assertEqual(header[4:8], b'\0\0\0\0', f'{path} carries a time')
    test.assertEqual(header[8], 2, f'{path} is not compressed with -9')


def read_desktop_entry(path):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str  # keys are case-sensitive and carry [locale]
    parser.read(path, encoding='utf-8')
    return parser['Desktop Entry']


def c_library_marks_cet():
    """Whether the C library's start files, linked into every program, carry the
    x86 CET marking. The linker marks a program only when all it links is marked,
    so without it no program passes hardening-check's control-flow test, whatever
    its own code (Debian 12's C library is built without CET)."""
    start_file = run([COMPILER, '-print-file-name=crti.o']).stdout.strip()
    notes = run(['readelf', '--notes', start_file])
    return 'x86 feature: IBT, SHSTK' in notes.stdout


def read_hardening_check(text):
    """hardening-check's report on one program: {feature: verdict}."""
    return dict(re.findall(r'(?m)^ (\S[^:\n]*): (.*)$', text))


def last_option(arguments, pattern):
    """The last compiler argument that matches `pattern`, which is the one that counts."""
    found = [a for a in arguments if re.fullmatch(pattern, a)]
    return found[-1] if found else None


class CompiledWithHardening(unittest.TestCase):
    """Every source of the programs compiled with the hardening Debian builds with;
    the programs themselves are looked at in DebianPackage."""

    def test_every_source_of_the_programs_has_the_hardening_flags(self):
        if HARDENING == SANITIZER_BUILD:
            self.skipTest('a sanitizer build: its programs are not the ones released')
        with open(os.path.join(BUILD, 'compile_commands.json'), encoding='utf-8') as f:
            commands = json.load(f)
        outside = tuple(os.path.join(SOURCE, folder) + os.sep for folder in ('tests', 'bench', 'fuzz'))
        sources = [c for c in commands if not os.path.abspath(c['file']).startswith(outside)]
        self.assertGreater(len(sources), 20)
        machine = run([COMPILER, '-dumpmachine']).stdout
        for command in sources:
            arguments = command['arguments'] if 'arguments' in command else shlex.split(command['command'])
            with self.subTest(source=os.path.relpath(command['file'], SOURCE)):
                self.assertEqual(last_option(arguments, r'-f(no-)?stack-protector.*'),
                                 '-fstack-protector-strong')
                self.assertEqual(last_option(arguments, r'-f(no-)?stack-clash-protection'),
                                 '-fstack-clash-protection')
                self.assertIn('-Werror=format-security', arguments)
                if machine.startswith('x86_64'):
                    self.assertEqual(last_option(arguments, r'-fcf-protection(=.*)?'), '-fcf-protection')
                if HARDENING == HARDENED_WITH_FORTIFY:
                    self.assertRegex(last_option(arguments, r'-[DU]_FORTIFY_SOURCE(=.*)?') or '',
                                     r'^-D_FORTIFY_SOURCE=[2-9]$')
                    self.assertNotIn(last_option(arguments, r'-O.*'), (None, '-O0'))


class InstalledTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix='vantrel-packaging-')
        destdir = os.path.join(cls.work, 'root')
        # The install rewrites the build's manifest, which a source install's
        # uninstall reads: it is put back as it was.
        manifest = read_manifest()
        try:
            result = run([CMAKE, '--install', BUILD, '--prefix', PREFIX],
                         env=dict(os.environ, DESTDIR=destdir))
        finally:
            restore_manifest(manifest)
        if result.returncode != 0:
            raise AssertionError('cmake --install failed:\n' + result.stdout + result.stderr)
        cls.destdir = destdir
        cls.root = destdir + PREFIX

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def path(self, relative):
        return os.path.join(self.root, relative)

    def test_installs_exactly_the_expected_files_under_the_prefix(self):
        self.assertEqual(files_under(self.destdir), {PREFIX[1:] + '/' + p for p in EXPECTED})

    def test_programs_are_executable_and_do_not_reach_into_the_build_tree(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                mode = os.stat(self.path(program)).st_mode
                self.assertTrue(stat.S_ISREG(mode))
                self.assertEqual(mode & 0o111, 0o111)
                with open(self.path(program), 'rb') as f:
                    self.assertEqual(f.read(4), b'\x7fELF')
                dynamic = run(['readelf', '-d', self.path(program)])
                self.assertEqual(dynamic.returncode, 0, dynamic.stderr)
                self.assertNotIn(os.path.realpath(BUILD), dynamic.stdout)

    def test_installed_scanner_runs(self):
        pattern = os.path.join(self.work, 'pattern')
        with open(pattern, 'w', encoding='utf-8') as f:
            f.write('b+')
        result = run([self.path('bin/vantrel-scan'), '--pattern', pattern], input='abbc')
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn('bb', result.stdout)
        # The installed scanner loads libcurl and reaches the network: a refused
        # connection is told as one (without libcurl it would say so instead).
        with socket.socket() as probe:
            probe.bind(('127.0.0.1', 0))
            closed = 'http://127.0.0.1:%d/' % probe.getsockname()[1]
        result = run([self.path('bin/vantrel-scan'), closed])
        self.assertEqual((result.returncode, result.stdout), (2, ''))
        self.assertIn('could not connect to 127.0.0.1:', result.stderr)

    def test_icons_have_their_sizes(self):
        self.assertEqual(ElementTree.parse(self.path(SVG)).getroot().tag, '{http://www.w3.org/2000/svg}svg')
        for png, size in PNGS.items():
            with self.subTest(png=png):
                self.assertEqual(png_size(self.path(png)), (size, size))

    def test_desktop_entry_is_valid_and_names_the_program_and_icon(self):
        result = run(['desktop-file-validate', self.path(DESKTOP)])
        print(f'desktop-file-validate: exit {result.returncode}\n{result.stdout}{result.stderr}',
              file=sys.stderr)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout + result.stderr, '')
        entry = read_desktop_entry(self.path(DESKTOP))
        self.assertEqual(entry['Type'], 'Application')
        self.assertEqual(entry['Name'], 'Vantrel')
        self.assertRegex(entry['Name[zh_CN]'], r'[\u4e00-\u9fff]')
        self.assertEqual(entry['Exec'], 'vantrel')
        self.assertEqual(entry['Icon'], APP_ID)
        self.assertTrue({'Network', 'FileTransfer'} <= set(entry['Categories'].split(';')))

    def test_metainfo_is_valid_and_points_at_the_desktop_entry(self):
        result = run(['appstreamcli', 'validate', '--no-net', self.path(METAINFO)])
        print(f'appstreamcli validate: exit {result.returncode}\n{result.stdout}{result.stderr}',
              file=sys.stderr)
        self.assertEqual(result.returncode, 0)
        component = ElementTree.parse(self.path(METAINFO)).getroot()
        self.assertEqual(component.get('type'), 'desktop-application')
        self.assertEqual(component.findtext('id'), APP_ID)
        self.assertEqual(component.findtext('name'), 'Vantrel')
        launchable = component.find('launchable')
        self.assertEqual((launchable.get('type'), launchable.text), ('desktop-id', os.path.basename(DESKTOP)))
        self.assertEqual([r.get('version') for r in component.iter('release')], [VERSION])
        for tag in ('summary', 'description', 'metadata_license', 'content_rating'):
            self.assertIsNotNone(component.find(tag), tag)
        self.assertEqual(component.findtext('project_license'), 'MIT')
        self.assertEqual(component.findtext('developer_name'), 'The Vantrel developers')


class DebianPackage(unittest.TestCase):
    lintian_result = None

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix='vantrel-deb-')
        manifest_before = read_manifest()
        result = run([CPACK, '-G', 'DEB', '--config', os.path.join(BUILD, 'CPackConfig.cmake'),
                      '-B', cls.work])
        cls.manifest_kept = read_manifest() == manifest_before
        restore_manifest(manifest_before)
        if result.returncode != 0:
            raise AssertionError('cpack failed:\n' + result.stdout + result.stderr)
        arch = run(['dpkg', '--print-architecture']).stdout.strip()
        cls.deb = os.path.join(cls.work, f'vantrel_{VERSION}_{arch}.deb')
        if not os.path.isfile(cls.deb):
            raise AssertionError(f'no {cls.deb}; cpack made: {os.listdir(cls.work)}')
        contents = run(['dpkg-deb', '--contents', cls.deb])
        if contents.returncode != 0:
            raise AssertionError(contents.stderr)
        print(contents.stdout, file=sys.stderr)
        # mode, owner, size, date, time, path (a link adds "-> target")
        cls.entries = {}
        for line in contents.stdout.splitlines():
            fields = line.split(None, 5)
            cls.entries[fields[5].split(' -> ')[0]] = fields[0]
        cls.unpacked = os.path.join(cls.work, 'unpacked')
        result = run(['dpkg-deb', '--extract', cls.deb, cls.unpacked])
        if result.returncode != 0:
            raise AssertionError(result.stderr)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def path(self, relative):
        return self.unpacked + PACKAGE_PREFIX + '/' + relative

    def field(self, name):
        result = run(['dpkg-deb', '-f', self.deb, name])
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout.strip()

    def test_leaves_the_manifest_of_a_source_install_alone(self):
        # Otherwise `xargs rm < install_manifest.txt` would remove the package's files.
        self.assertTrue(self.manifest_kept)

    def test_holds_the_install_tree_under_usr(self):
        files = {path for path, mode in self.entries.items() if not mode.startswith('d')}
        self.assertEqual(files, {'.' + PACKAGE_PREFIX + '/' + p for p in EXPECTED})

    def test_programs_are_executable_in_the_package(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                self.assertEqual(self.entries['.' + PACKAGE_PREFIX + '/' + program], '-rwxr-xr-x')

    def test_programs_in_the_package_are_stripped(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                sections = run(['readelf', '--section-headers', self.path(program)])
                self.assertEqual(sections.returncode, 0, sections.stderr)
                self.assertIn('.text', sections.stdout)
                self.assertNotIn('.debug_info', sections.stdout)

    def test_control_names_package_and_version(self):
        self.assertEqual(self.field('Package'), 'vantrel')
        self.assertEqual(self.field('Version'), VERSION)
        self.assertNotIn(';', self.field('Description'))  # a CMake list leaking into the text

    def test_depends_on_the_runtime_packages(self):
        depends = self.field('Depends')
        print('Depends: ' + depends, file=sys.stderr)
        names = {re.split(r'[\s(:]', alternative.strip())[0]
                 for clause in depends.split(',') for alternative in clause.split('|')}
        # xdg-open hands the links on.
        for package in RUNTIME_PACKAGES + ('xdg-utils',):
            with self.subTest(package=package):
                self.assertIn(package, names)

    def test_suggests_a_client_for_the_links(self):
        self.assertEqual(self.field('Suggests'), 'qbittorrent | transmission-gtk | deluge')

    def test_copyright_is_machine_readable_with_the_licence_and_cpp_httplib(self):
        with open(self.path(COPYRIGHT), encoding='utf-8') as f:
            text = f.read()
        header, *paragraphs = [dict(p) for p in read_deb822(text)]
        self.assertEqual(header.get('Format'), DEP5_FORMAT)
        self.assertIn('MIT', header.get('Comment', ''))
        files = [p for p in paragraphs if 'Files' in p]
        standalone = {p['License'].split('\n')[0]: p['License'].partition('\n')[2]
                      for p in paragraphs if 'Files' not in p}
        self.assertEqual(files[0]['Files'], '*')  # the rest narrow it down
        for paragraph in files:
            with self.subTest(files=paragraph['Files']):
                self.assertTrue(paragraph.get('Copyright'))
                # Expat is not in /usr/share/common-licenses: its text must be here.
                self.assertEqual(paragraph['License'], 'Expat')
        self.assertIn('2026 the Vantrel developers', files[0]['Copyright'])
        self.assertEqual(standalone.keys(), {'Expat'})
        quoted = '\n'.join('' if line == '.' else line for line in standalone['Expat'].split('\n'))
        self.assertEqual(quoted, licence_permission_text())
        httplib = [p for p in files if 'cpp-httplib' in p.get('Comment', '')]
        self.assertEqual(len(httplib), 1, 'one Files paragraph names cpp-httplib')
        self.assertIn('Yuji Hirose', httplib[0]['Copyright'])
        self.assertIn('MIT', httplib[0]['Comment'])

    def test_changelog_is_a_debian_changelog_of_this_version(self):
        assert_gzip_9n(self, self.path(CHANGELOG))
        plain = os.path.join(self.work, 'changelog')
        with gzip.open(self.path(CHANGELOG), 'rb') as packed, open(plain, 'wb') as f:
            f.write(packed.read())
        parsed = run(['dpkg-parsechangelog', '--file', plain])
        self.assertEqual((parsed.returncode, parsed.stderr), (0, ''))
        fields = dict(read_deb822(parsed.stdout)[0])
        self.assertEqual((fields['Source'], fields['Version']), ('vantrel', VERSION))

    def test_manual_pages_render_cleanly_and_document_the_options(self):
        self.assertIsNotNone(shutil.which('man'), 'man (man-db) is missing; scripts/packages.sh lists it')
        scan_usage = run([self.path('bin/vantrel-scan'), '--help'])
        self.assertEqual(scan_usage.returncode, 0, scan_usage.stderr)
        scan_options = set(re.findall(r'(?<![\w-])--?[a-z][a-z-]*', scan_usage.stdout))
        self.assertTrue({'--pattern', '--time-budget'} <= scan_options, scan_usage.stdout)
        # The window answers --help without a display, as a terminal user asks it.
        bare = {k: v for k, v in os.environ.items() if k not in ('DISPLAY', 'WAYLAND_DISPLAY')}
        window_usage = run([self.path('bin/vantrel'), '--help'], env=bare)
        self.assertEqual(window_usage.returncode, 0, window_usage.stderr)
        window_options = set(re.findall(r'(?m)^  (--[a-z][a-z-]*)', window_usage.stdout))
        self.assertTrue({'--site', '--help', '--version'} <= window_options, window_usage.stdout)
        # What each page must tell: the options it lists under OPTIONS (read
        # from the programs' own usage), and words it must hold anywhere.
        must_tell = {
            'bin/vantrel': (window_options,
                            {'~/.config/vantrel/vantrel.conf', '[General]', 'http_proxy', 'https_proxy',
                             'all_proxy', 'no_proxy', 'xdg-open', '未打开链接：不支持的类型',
                             '未打开链接：含控制字符', '未打开链接：过长', '未打开链接：没有可用的程序'}),
            'bin/vantrel-scan': (scan_options | {'--help', '-h'},
                                 {'http_proxy', r'\\', r'\t', r'\n', r'\r', r'\x1b'}),
            'bin/vantrel-demo-site': (set(), {'[PORT]', '127.0.0.1', '8765'}),
        }
        env = dict(os.environ, LC_ALL='C.UTF-8', MANWIDTH='80')
        for page, program in MAN_PAGES.items():
            name = os.path.basename(program)
            with self.subTest(page=page):
                assert_gzip_9n(self, self.path(page))
                # The check lintian runs: groff's and man's warnings on stderr.
                checked = run(['man', '--warnings', '-E', 'UTF-8', '-l', '-Tutf8', '-Z', self.path(page)],
                              env=env)
                self.assertEqual((checked.returncode, checked.stderr), (0, ''))
                shown = run(['man', '--no-hyphenation', '--no-justification', '-l', self.path(page)], env=env)
                self.assertEqual((shown.returncode, shown.stderr), (0, ''))
                self.assertRegex(shown.stdout, rf'NAME\n +{re.escape(name)} - \S')
                for heading in ('SYNOPSIS', 'DESCRIPTION', 'EXIT STATUS', 'SEE ALSO'):
                    self.assertRegex(shown.stdout, rf'\n{heading}\n')
                options, words = must_tell[program]
                listed = re.search(r'\nOPTIONS\n(.*?)\n[A-Z][A-Z ]+\n', shown.stdout, re.S)
                if options:
                    self.assertIsNotNone(listed, 'no OPTIONS section')
                for option in options:
                    self.assertRegex(listed[1], rf'(?m)^ {{7}}(\S+, )*{re.escape(option)}(?![\w-])')
                for word in words:
                    self.assertIn(word, shown.stdout)

    def lintian(self):
        """lintian's verdict on the package, with its informational tags (-I); run once."""
        if DebianPackage.lintian_result is None:
            self.assertIsNotNone(shutil.which('lintian'),
                                 'lintian is missing; scripts/packages.sh lists it among the test packages')
            DebianPackage.lintian_result = run(['lintian', '--fail-on', 'error,warning', '--info',
                                                '--display-info', '--pedantic', self.deb])
            print(f'lintian: exit {DebianPackage.lintian_result.returncode}\n'
                  f'{DebianPackage.lintian_result.stdout}', file=sys.stderr)
        return DebianPackage.lintian_result

    def test_lintian_finds_no_error_or_warning(self):
        result = self.lintian()
        complaints = [line for line in result.stdout.splitlines() if line[:2] in ('E:', 'W:')]
        self.assertEqual(complaints, [])
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_lintian_finds_no_lack_of_hardening(self):
        if HARDENING == SANITIZER_BUILD:
            self.skipTest('a sanitizer build: its programs are not the ones released')
        tags = re.findall(r'(?m)^[A-Z]: vantrel(?: \S+)?: (hardening-\S+)(?: \[usr/(\S+)\])?',
                          self.lintian().stdout)
        unseen = {('hardening-no-fortify-functions', program) for program in FORTIFY_UNSEEN}
        self.assertEqual([tag for tag in tags if tag not in unseen], [])

    def test_programs_pass_hardening_check(self):
        if HARDENING == SANITIZER_BUILD:
            self.skipTest('a sanitizer build: its programs are not the ones released')
        self.assertIsNotNone(shutil.which('hardening-check'),
                             'hardening-check is missing; scripts/packages.sh lists devscripts, which has it')
        options = []
        if not c_library_marks_cet():
            print('hardening-check: the C library has no CET marking, control flow is not checked',
                  file=sys.stderr)
            options.append('--nocfprotection')
        if HARDENING == HARDENED_WITHOUT_FORTIFY:
            options.append('--nofortify')
        for program in PROGRAMS:
            with self.subTest(program=program):
                result = run(['hardening-check', '--verbose', *options, self.path(program)])
                print(result.stdout + result.stderr, file=sys.stderr)
                verdicts = read_hardening_check(result.stdout)
                for feature in ('Position Independent Executable', 'Stack protected', 'Read-only relocations',
                                'Immediate binding'):
                    self.assertEqual(verdicts.get(feature), 'yes', feature)
                # "unknown" when no function of the program has a frame large enough to probe.
                self.assertRegex(verdicts.get('Stack clash protection', ''),
                                 r'^(yes|unknown, no -fstack-clash)')
                if '--nocfprotection' not in options:
                    self.assertEqual(verdicts.get('Control flow integrity'), 'yes')
                fortify = verdicts.get('Fortify Source functions', '')
                unseen = program in FORTIFY_UNSEEN and fortify == 'no, only unprotected functions found!'
                if HARDENING == HARDENED_WITH_FORTIFY and not unseen:
                    self.assertTrue(fortify.startswith('yes'), fortify)
                # Its only failure is then the one FORTIFY_UNSEEN explains.
                if not unseen:
                    self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == '__main__':
    CMAKE, CPACK, BUILD, VERSION, COMPILER, HARDENING = sys.argv[1:7]
    unittest.main(argv=sys.argv[:1], verbosity=2)
