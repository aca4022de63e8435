// Starts the real program for a test, the way a user would, but in a
// throw-away folder: the program is copied there (its page files are compiled
// in), so its work folder is that folder's "work". A dummy xdg-open first on
// PATH records every address the program opens instead of starting a browser.
//
//   const kavel = await startKavel({ standin });   // standin from startStandin()
//   startKavel({ folder })    // in a folder from prepareFolder(), made ready first
//   await fetch(kavel.url + '/getVer');
//   kavel.openedUrls();       // addresses passed to xdg-open so far
//   await kavel.stop();       // SIGTERM; resolves to the exit code
//
// The program listens on 127.0.0.1:30999 and allows one instance, so tests that
// use this run one at a time.
import { spawn } from 'node:child_process';
import { mkdtempSync, copyFileSync, writeFileSync, readFileSync, existsSync, chmodSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const binary = process.env.KAVEL_BINARY || join(root, 'build', 'kavel');
export const port = 30999;
export const url = `http://127.0.0.1:${port}`;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Answers true once /checkAlive does.
export async function isServing() {
  try {
    const res = await fetch(url + '/checkAlive', { signal: AbortSignal.timeout(500) });
    return res.status === 200;
  } catch {
    return false;
  }
}

// Makes a folder with the program and a recording xdg-open.
export function prepareFolder() {
  const dir = mkdtempSync(join(tmpdir(), 'kavel-'));
  const exe = join(dir, 'kavel');
  copyFileSync(binary, exe);
  chmodSync(exe, 0o755);
  const bin = join(dir, 'fake-bin');
  mkdirSync(bin);
  const log = join(dir, 'opened.log');
  writeFileSync(join(bin, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$*" >> '${log}'\n`);
  chmodSync(join(bin, 'xdg-open'), 0o755);
  return { dir, exe, bin, log };
}

// Runs the program once in `folder` and collects its output.
export function launch(folder, { standin, env = {}, args = [] } = {}) {
  // The stand-in is on this machine: never reach it through a proxy.
  const childEnv = { ...process.env, PATH: `${folder.bin}:${process.env.PATH}`, no_proxy: '127.0.0.1,localhost', NO_PROXY: '127.0.0.1,localhost' };
  delete childEnv.KAVEL_SERVICE_ORIGIN;
  delete childEnv.KAVEL_CA_FILE;
  if (standin) {
    childEnv.KAVEL_SERVICE_ORIGIN = standin.origin;
    childEnv.KAVEL_CA_FILE = standin.caFile;
  }
  Object.assign(childEnv, env);
  const proc = spawn(folder.exe, args, { cwd: tmpdir(), env: childEnv, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  proc.stdout.on('data', (d) => (output += d));
  proc.stderr.on('data', (d) => (output += d));
  const exited = new Promise((r) => proc.on('exit', (code, signal) => r(code ?? signal)));
  return { proc, exited, output: () => output };
}

export async function startKavel(options = {}) {
  // Another test's program may still be ending; wait for the port.
  for (let i = 0; i < 6000 && (await isServing()); i++) await sleep(50);
  if (await isServing()) throw new Error('another Kavel already serves port 30999');
  const folder = options.folder ?? prepareFolder();
  const run = launch(folder, options);
  let done = false;
  run.exited.then(() => (done = true));
  for (let i = 0; i < 200 && !done; i++) {
    if (await isServing()) break;
    await sleep(50);
  }
  if (done || !(await isServing())) {
    throw new Error(`Kavel did not start: ${run.output()}`);
  }
  return {
    url,
    port,
    dir: folder.dir,
    workDir: join(folder.dir, 'work'),
    proc: run.proc,
    exited: run.exited,
    output: run.output,
    openedUrls: () => (existsSync(folder.log) ? readFileSync(folder.log, 'utf8').split('\n').filter(Boolean) : []),
    async stop() {
      if (!done) run.proc.kill('SIGTERM');
      return run.exited;
    },
  };
}
