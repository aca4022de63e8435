// The program as a user starts it: one instance, its work folder and what a
// killed run left there, the first opening of the page, a taken port,
// --dev-web, and its ways to end.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createServer } from 'node:net';
import { chmodSync, copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, symlinkSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { startKavel, prepareFolder, launch, port, url } from '../lib/kavel.mjs';
import { shutdown } from '../lib/api.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// First in the file: the stand-in holder takes the port before any run of the
// program here has left closed connections on it.
test('a taken port is reported with its holder and ends the start with exit code 1', async () => {
  const holder = createServer();
  await new Promise((resolve, reject) => {
    holder.once('error', reject);
    holder.listen(port, '127.0.0.1', resolve);
  });
  const folder = prepareFolder();
  const run = launch(folder);
  try {
    const code = await Promise.race([run.exited, sleep(5000).then(() => 'still running')]);
    assert.equal(code, 1);
    const line = new RegExp(`^Kavel cannot start: port ${port} is in use by \\S+ \\(pid ${process.pid}\\)\\.\\n$`);
    assert.match(run.output(), line);
    // The reason stays in the data folder's log, after the time in UTC.
    assert.match(readFileSync(join(folder.dir, 'kavel.log'), 'utf8'),
      new RegExp(`^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ ${line.source.slice(1)}`));
    await sleep(1300);
    assert.equal(existsSync(folder.log), false, 'no page opened');
  } finally {
    run.proc.kill('SIGTERM');
    holder.close();
  }
});

test('a second start opens the running one\'s page, ends at once and leaves the first serving', async () => {
  const first = await startKavel();
  try {
    assert.ok(existsSync(first.workDir), 'work folder beside the program');
    const folder = prepareFolder();
    const second = launch(folder);
    const code = await Promise.race([second.exited, sleep(5000).then(() => 'still running')]);
    assert.equal(code, 0);
    assert.equal(second.output(), `Kavel is already running: ${url}\n`);
    assert.ok(existsSync(join(folder.dir, 'work')), 'the second start made its work folder before it noticed');
    const res = await fetch(url + '/getVer');
    assert.equal(await res.text(), '{"ver":"1.6"}');
    // As a desktop program brings its window forward.
    for (let i = 0; i < 200 && !existsSync(folder.log); i++) await sleep(50);
    assert.equal(readFileSync(folder.log, 'utf8'), `${url}\n`, 'the second asked to open the work page');
    await sleep(1300);
    assert.deepEqual(first.openedUrls(), [url], 'the first instance opened the page once');
  } finally {
    assert.equal(await first.stop(), 0, 'SIGTERM ends the program with exit code 0');
  }
});

test('--help and --version answer without taking the port, and a word not understood is a usage error', async () => {
  const first = await startKavel();
  try {
    const folder = prepareFolder();
    const run = (...args) => spawnSync(folder.exe, args, { encoding: 'utf8', timeout: 20000 });
    const help = run('--help');
    assert.equal(help.status, 0);
    assert.match(help.stdout, /Usage: kavel/);
    const version = run('--version');
    assert.equal(version.status, 0);
    assert.equal(version.stdout, 'Kavel 1.6\n');
    const bad = run('--bogus');
    assert.equal(bad.status, 2);
    assert.match(bad.stderr, /^kavel: unknown argument '--bogus'\nUsage: kavel/);
    assert.equal(bad.stdout, '');
    assert.equal(existsSync(join(folder.dir, 'work')), false, 'no answer made a work folder');
    assert.equal(existsSync(folder.log), false, 'no answer opened a page');
  } finally {
    assert.equal(await first.stop(), 0);
  }
});

test('the work folder: beside the program, else in the user\'s data folder; and a clear end when none can be made', async () => {
  const folder = prepareFolder();
  const data = join(folder.dir, 'data');
  const workLine = (work) => `Work folder: ${work}\n`;
  const runUntilServing = async (where, env, work) => {
    const kavel = await startKavel({ folder: where, env });
    try {
      for (let i = 0; i < 200 && !kavel.output().includes(workLine(work)); i++) await sleep(50);
      assert.ok(kavel.output().includes(workLine(work)), kavel.output());
      assert.ok(statSync(work).isDirectory());
    } finally {
      assert.equal(await kavel.stop(), 0);
    }
  };
  // Installed (as after dpkg -x): never beside the program.
  const installed = { ...folder, exe: join(folder.dir, 'usr', 'bin', 'kavel') };
  mkdirSync(dirname(installed.exe), { recursive: true });
  copyFileSync(folder.exe, installed.exe);
  chmodSync(installed.exe, 0o755);
  await runUntilServing(installed, { XDG_DATA_HOME: data }, join(data, 'kavel', 'work'));
  assert.equal(existsSync(join(folder.dir, 'usr', 'bin', 'work')), false);

  // Beside the program when it can be; the user's folder when it cannot.
  const other = join(folder.dir, 'other');
  await runUntilServing(folder, { XDG_DATA_HOME: other }, join(folder.dir, 'work'));
  rmSync(join(folder.dir, 'work'), { recursive: true });
  writeFileSync(join(folder.dir, 'work'), 'a file where the folder would be');
  await runUntilServing(folder, { XDG_DATA_HOME: other }, join(other, 'kavel', 'work'));

  // Nowhere to go.
  const run = launch(folder, { env: { XDG_DATA_HOME: join(folder.dir, 'work', 'below a file') } });
  const code = await Promise.race([run.exited, sleep(5000).then(() => 'still running')]);
  if (code === 'still running') run.proc.kill('SIGTERM');
  assert.equal(code, 1);
  assert.match(run.output(), /^Kavel cannot start: no work folder can be made or written \(.+\)\.\n$/);
  // The program's folder itself can be written: the reason is kept there.
  assert.match(readFileSync(join(folder.dir, 'kavel.log'), 'utf8'), /Z Kavel cannot start: no work folder can be made/);
});

test('/shutdown ends the program about a second later with exit code 0', async () => {
  const kavel = await startKavel();
  // Without the page's script header the request is refused and nothing ends.
  const refused = await shutdown({});
  assert.equal(refused.status, 403);
  assert.equal(await refused.text(), 'Bad Request');
  await sleep(1500);
  assert.equal((await fetch(url + '/checkAlive')).status, 200);

  const started = Date.now();
  const res = await shutdown();
  assert.equal(res.status, 200);
  assert.equal(await res.text(), '');
  const code = await Promise.race([kavel.exited, sleep(5000).then(() => 'still running')]);
  assert.equal(code, 0);
  assert.ok(Date.now() - started >= 900, 'the reply goes out before the end');
});

test('--dev-web serves the page files from the www folder beside the program', async () => {
  const folder = prepareFolder();
  mkdirSync(join(folder.dir, 'www'));
  writeFileSync(join(folder.dir, 'www', 'index.html'), '<p>edited</p>');
  const run = launch(folder, { args: ['--dev-web'] });
  try {
    for (let i = 0; i < 100; i++) {
      try {
        if ((await fetch(url + '/checkAlive')).ok) break;
      } catch {}
      await sleep(50);
    }
    const page = await fetch(url + '/');
    assert.equal(await page.text(), '<p>edited</p>');
    assert.equal(page.headers.get('content-type'), 'text/html; charset=utf-8');
    assert.equal((await fetch(url + '/jquery.js')).status, 404);
  } finally {
    run.proc.kill('SIGINT');
    assert.equal(await run.exited, 0);
  }
});

test('a browser that cannot be opened gives one line with the address', async (t) => {
  const starters = [
    ['a failing xdg-open', (bin) => writeFileSync(join(bin, 'xdg-open'), "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\necho www-browser: not found\nexit 3\n")],
    ['no xdg-open', (bin) => rmSync(join(bin, 'xdg-open'))],
  ];
  for (const [name, arrange] of starters) {
    await t.test(name, async () => {
      const folder = prepareFolder();
      arrange(folder.bin);
      const kavel = await startKavel({ folder, env: { PATH: folder.bin } });
      const open = `Open ${url} in your browser.\n`;
      for (let i = 0; i < 200 && !kavel.output().includes(open); i++) await sleep(50);
      assert.equal(await kavel.stop(), 0);
      assert.equal(kavel.output(), `Kavel is running: ${url}\nWork folder: ${join(folder.dir, 'work')}\n` + open);
    });
  }
});

test('a start removes the temporary files that a killed run left, and only those', async () => {
  const folder = prepareFolder();
  const work = join(folder.dir, 'work');
  mkdirSync(work);
  const dead = spawnSync('true').pid;
  const live = process.pid;
  const kept = [`.upload-${live}.Ij56Kl.part`, `movie.srt.${live}.Mn78Op.part`, 'movie.srt', 'movie.srt.tmp', 'notes.part'];
  for (const name of [`.upload-${dead}.Ab12Cd.part`, `movie.srt.${dead}.Ef34Gh.part`, ...kept]) {
    writeFileSync(join(work, name), 'x');
  }
  const link = `.upload-${dead}.Qr90St.part`;  // not a regular file: not ours to remove
  symlinkSync(join(work, 'movie.srt'), join(work, link));
  const kavel = await startKavel({ folder });
  try {
    assert.deepEqual(readdirSync(work).sort(), [...kept, link].sort());
  } finally {
    assert.equal(await kavel.stop(), 0);
  }
});
