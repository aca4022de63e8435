// The build command as a newcomer runs it again and again: the page's npm
// packages are installed once and then taken as they are until
// package-lock.json changes. Stand-ins on PATH record the calls of npm and
// cmake, and dpkg-query answers that every package is installed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { appendFileSync, chmodSync, copyFileSync, cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');

// A clone with the scripts and the package files alone.
function prepareClone() {
  const dir = mkdtempSync(join(tmpdir(), 'kavel-build-'));
  cpSync(join(root, 'scripts'), join(dir, 'scripts'), { recursive: true });
  for (const name of ['package.json', 'package-lock.json']) copyFileSync(join(root, name), join(dir, name));
  // The Debian sources fetched once by the real build: the clone finds them
  // as a second build does, without the network.
  const sources = join(root, '.cache', 'sources');
  if (existsSync(sources)) cpSync(sources, join(dir, '.cache', 'sources'), { recursive: true });
  const bin = join(dir, 'fake-bin');
  mkdirSync(bin);
  const log = join(dir, 'calls.log');
  const standIn = (name, body) => {
    writeFileSync(join(bin, name), `#!/bin/sh\necho "${name} $*" >> '${log}'\n${body}\n`);
    chmodSync(join(bin, name), 0o755);
  };
  // npm ci removes node_modules and installs it anew.
  standIn('npm', '[ -e npm-fails ] && exit 1\nrm -rf node_modules && mkdir node_modules');
  standIn('cmake', '');
  standIn('dpkg-query', "printf 'install ok installed'");
  return {
    dir,
    calls: (program) => (existsSync(log) ? readFileSync(log, 'utf8').split('\n') : []).filter((c) => c.startsWith(program + ' ')),
    build: () => spawnSync('bash', ['scripts/build.sh'], { cwd: dir, encoding: 'utf8', env: { ...process.env, PATH: `${bin}:${process.env.PATH}` } }),
  };
}

test('npm runs again only when package-lock.json or node_modules changed, or it failed', () => {
  const clone = prepareClone();
  const lock = join(clone.dir, 'package-lock.json');
  const fails = join(clone.dir, 'npm-fails');
  const steps = [
    // what changes before the build, whether it succeeds, npm calls so far
    ['a fresh clone', () => {}, true, 1],
    ['nothing', () => {}, true, 1],
    ['package-lock.json', () => appendFileSync(lock, '\n'), true, 2],
    ['nothing again', () => {}, true, 2],
    ['node_modules removed', () => rmSync(join(clone.dir, 'node_modules'), { recursive: true }), true, 3],
    ['package-lock.json, and npm fails', () => (appendFileSync(lock, '\n'), writeFileSync(fails, '')), false, 4],
    ['npm works again', () => rmSync(fails), true, 5],
    ['nothing after the failure', () => {}, true, 5],
  ];
  let builds = 0;
  for (const [change, arrange, ok, npmCalls] of steps) {
    arrange();
    const run = clone.build();
    assert.equal(run.status === 0, ok, `${change}: ${run.stderr}`);
    assert.equal(clone.calls('npm').length, npmCalls, change);
    if (ok) builds++;
    assert.equal(clone.calls('cmake').length, 2 * builds, `${change}: configure and build each time`);
  }
  assert.equal(clone.calls('npm')[0], 'npm ci --no-audit --no-fund --loglevel=error');
});
