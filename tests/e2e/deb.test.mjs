// The Debian package as a Linux user gets it: scripts/package-deb.sh packs the
// program under test (no second build), the package is unpacked with
// `dpkg -x` as an install would lay it out, and the unpacked usr/bin/kavel
// serves its page and keeps its work under $XDG_DATA_HOME. lintian finds no
// error in the package, and desktop-file-validate (when installed) none in
// its menu entry.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { binary, startKavel } from '../lib/kavel.mjs';
import { fixturesDir } from '../lib/fixtures.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const version = readFileSync(join(root, 'cmake', 'settings.cmake'), 'utf8').match(/set\(KAVEL_VERSION "([^"]+)"/)[1];
const dir = mkdtempSync(join(tmpdir(), 'kavel-deb-'));
const unpacked = join(dir, 'root');
let deb;

const run = (command, args, options = {}) => spawnSync(command, args, { encoding: 'utf8', ...options });
const has = (program) => run('sh', ['-c', `command -v ${program}`]).status === 0;

before(() => {
  const built = run('bash', ['scripts/package-deb.sh', '--program', binary, '--out', dir], { cwd: root });
  assert.equal(built.status, 0, built.stderr);
  deb = built.stdout.trim().split('\n').at(-1);
  assert.equal(deb, join(dir, `kavel_${version}_amd64.deb`));
  const x = run('dpkg', ['-x', deb, unpacked]);
  assert.equal(x.status, 0, x.stderr);
});

test('the package holds the program, its menu entry, icons, manual page and licences, and names its needs', () => {
  const field = (name) => run('dpkg-deb', ['-f', deb, name]).stdout.trim();
  assert.equal(field('Version'), version);
  const depends = field('Depends').split(/,\s*/).map((d) => d.split(' ')[0]);
  for (const need of ['libc6', 'hunspell-ko', 'libcurl4', 'xdg-utils']) assert.ok(depends.includes(need), `Depends: ${field('Depends')}`);

  for (const file of ['usr/bin/kavel', 'usr/share/applications/kavel.desktop', 'usr/share/man/man1/kavel.1.gz',
    'usr/share/doc/kavel/copyright', 'usr/share/doc/kavel/changelog.gz', 'usr/share/icons/hicolor/scalable/apps/kavel.svg']) {
    assert.ok(existsSync(join(unpacked, file)), file);
  }
  const icons = readdirSync(join(unpacked, 'usr/share/icons/hicolor')).filter((d) => existsSync(join(unpacked, 'usr/share/icons/hicolor', d, 'apps/kavel.png')));
  for (const size of [16, 32, 48, 128, 256]) assert.ok(icons.includes(`${size}x${size}`), `icon ${size}: ${icons}`);

  // Stripped, yet the same program: it answers with the package's version.
  const sections = run('readelf', ['-S', '-W', join(unpacked, 'usr/bin/kavel')]).stdout;
  assert.match(sections, /\.text/);
  assert.doesNotMatch(sections, /\.symtab|\.debug_info/);
  const answer = run(join(unpacked, 'usr/bin/kavel'), ['--version']);
  assert.equal(answer.status, 0);
  assert.equal(answer.stdout, `Kavel ${version}\n`);

  const entry = readFileSync(join(unpacked, 'usr/share/applications/kavel.desktop'), 'utf8');
  for (const line of ['Exec=kavel', 'Icon=kavel', 'Terminal=false']) assert.match(entry, new RegExp(`^${line}$`, 'm'));
  assert.match(entry, /^Comment\[ko\]=/m);
  // Every library linked in is named with its licence.
  const copyright = readFileSync(join(unpacked, 'usr/share/doc/kavel/copyright'), 'utf8');
  for (const name of ['cpp-httplib', 'simdjson', 'hunspell', 'libexpat', 'libz', 'gcc', 'jquery', 'spectre.css', 'dompurify']) {
    assert.match(copyright, new RegExp(`^Files: .*${name.replace('.', '\\.')}`, 'm'), name);
  }
});

test('lintian finds no error in the package', { skip: !has('lintian') && !process.env.CI && 'lintian is not installed' }, () => {
  const lint = run('lintian', ['--pedantic', deb]);
  const errors = lint.stdout.split('\n').filter((line) => line.startsWith('E:'));
  assert.deepEqual(errors, [], lint.stdout);
  assert.equal(lint.status, 0, lint.stdout + lint.stderr);
});

test('the menu entry is valid', { skip: !has('desktop-file-validate') && 'desktop-file-validate is not installed' }, () => {
  const check = run('desktop-file-validate', [join(unpacked, 'usr/share/applications/kavel.desktop')]);
  assert.equal(check.status, 0, check.stdout + check.stderr);
  assert.equal(check.stdout, '');
});

test('the unpacked program serves its page and keeps its work under XDG_DATA_HOME', async () => {
  const dataHome = join(dir, 'data');
  const bin = join(dir, 'fake-bin');
  mkdirSync(bin);
  const log = join(dir, 'opened.log');
  writeFileSync(join(bin, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$*" >> '${log}'\n`);
  chmodSync(join(bin, 'xdg-open'), 0o755);
  const folder = { dir, exe: join(unpacked, 'usr/bin/kavel'), bin, log };
  const kavel = await startKavel({ folder, env: { XDG_DATA_HOME: dataHome, HOME: join(dir, 'home') } });
  try {
    const page = await fetch(kavel.url + '/');
    assert.equal(page.status, 200);
    assert.match(await page.text(), /<html/i);
    const work = join(dataHome, 'kavel', 'work');
    assert.match(kavel.output(), new RegExp(`^Work folder: ${work}/?$`, 'm'));
    assert.ok(existsSync(work), work);
    assert.equal(existsSync(join(unpacked, 'usr/bin/work')), false, 'nothing written beside the program');
  } finally {
    assert.equal(await kavel.stop(), 0);
  }
});

test('the unpacked program checks a file offline from any folder', () => {
  // The dictionary comes from the system (hunspell-ko), not the current folder.
  const srt = join(fixturesDir, 'srt', 'euc_kr_crlf.srt');
  const check = run(join(unpacked, 'usr/bin/kavel'), ['check', '--checker=offline', '--format=json', srt], {
    cwd: tmpdir(), env: { ...process.env, XDG_DATA_HOME: join(dir, 'data'), HOME: join(dir, 'home') },
  });
  assert.ok([0, 1].includes(check.status), `exit ${check.status}: ${check.stderr}`);
  assert.match(check.stdout, /^\{/);
});
