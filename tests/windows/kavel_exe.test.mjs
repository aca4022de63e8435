// KAVEL.exe and KAVEL.com under wine, as a Windows user meets them: the GUI
// and the console subsystem, the command line from another folder with the
// dictionary beside the program, a start that fails and says why in
// kavel.log, started from a folder with a Korean name, one instance (a
// second start opens the running one's page), the tray icon and its menu,
// the page opened in the browser, Korean-named SRT and SMI documents checked
// against the stand-in service and saved byte for byte as the Linux program
// saves them, and both ways to end. Runs inside tests/windows/run.sh (Xvfb, a
// persistent wineserver). Screenshots of the icon and the open menu go to
// <build>/artifacts.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { chmodSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { get } from 'node:http';
import { createServer } from 'node:net';
import { gunzipSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { upload, save, waitForResult, accept, download, shutdown, scriptHeaders } from '../lib/api.mjs';
import { startKavel, isServing, port, url } from '../lib/kavel.mjs';
import { makeCertificate, startStandin } from '../lib/standin.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const wine = process.env.KAVEL_WINE || '/usr/lib/wine/wine64';
const build = process.env.KAVEL_WIN_BUILD;
const artifacts = join(build, 'artifacts');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const workPage = new URL(url).href;
// 'still running' after ms, with a timer that does not hold the process.
const stillRunningAfter = (ms) => new Promise((r) => setTimeout(() => r('still running'), ms).unref());

// Two documents with Korean names; the stand-in marks 안되 as 안 돼.
const documents = [
  {
    name: '드라마 1화.srt', workType: 'srt',
    text: '1\r\n00:00:01,000 --> 00:00:02,000\r\n그건 <i>안되</i><br>정말\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,500\r\n좋아요\r\n\r\n',
  },
  {
    name: '드라마 1화.smi', workType: 'smi',
    text: '<SAMI>\r\n<BODY>\r\n<SYNC Start=1000><P Class=KRCC>\r\n그건 안되<br>정말\r\n' +
      '<SYNC Start=2000><P Class=KRCC>&nbsp;\r\n<SYNC Start=3000><P Class=KRCC>좋아요</P>\r\n</BODY>\r\n</SAMI>\r\n',
  },
];
const checkedName = (name) => name.replace(/\.([^.]+)$/, '_checked.$1');

// Upload, result, every correction taken, save, download: the checked file.
async function checkDocument(doc) {
  assert.equal(await upload(doc.name, Buffer.from(doc.text), doc.workType), '{"TXTCNT":"2"}');
  const pairs = JSON.parse(await waitForResult(doc.name));
  const saveData = JSON.stringify(pairs.map((p) => ({ idx: 0, value: accept(p.html) })));
  assert.equal(await save(doc.name, saveData, doc.workType),
    JSON.stringify({ filename: checkedName(doc.name), result: 'OK' }));
  return download(checkedName(doc.name));
}

// Waits until the test holds, or fails after timeoutMs.
async function waitFor(what, check, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (await check()) return;
    await sleep(50);
  }
  assert.fail(`timed out waiting for ${what}`);
}

function run(program, args) {
  const r = spawnSync(program, args, { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`${program} ${args.join(' ')}: ${r.stderr}`);
  return r.stdout;
}

const ctx = { linux: {} };
const dictionaryFolder = '/usr/share/hunspell';

// The subsystem field of a PE file's optional header (2 GUI, 3 console): at
// 68 bytes into it, in PE32 and PE32+ alike.
function subsystem(file) {
  const bytes = readFileSync(file);
  const pe = bytes.readUInt32LE(0x3c);
  assert.equal(bytes.toString('latin1', pe, pe + 4), 'PE\0\0', file);
  return bytes.readUInt16LE(pe + 4 + 20 + 68);
}

// A GET with exactly these headers (fetch would unpack gzip itself).
function rawGet(path, headers) {
  return new Promise((resolve, reject) => {
    get(url + path, { headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

// Runs one of the programs of the Korean folder to its end, in cwd.
function runProgram(program, args, cwd) {
  const r = spawnSync(wine, [join(ctx.win.folder, program), ...args], { cwd, encoding: 'utf8', timeout: 120000 });
  return { status: r.status, stdout: r.stdout.replaceAll('\r\n', '\n'), stderr: r.stderr.replaceAll('\r\n', '\n') };
}

// A folder with a Korean name holding KAVEL.exe, KAVEL.com and the
// dictionary folder beside them, as the release unpacks, and a stand-in browser:
// wine's start command hands addresses to the programs that the registry
// value WineBrowser\Browsers names, here a script that records them.
function prepare() {
  const dir = mkdtempSync(join(tmpdir(), 'kavel-win-'));
  const folder = join(dir, '카벨 폴더');
  mkdirSync(folder);
  for (const program of ['KAVEL.exe', 'KAVEL.com']) copyFileSync(join(build, program), join(folder, program));
  mkdirSync(join(folder, 'dict'));
  for (const file of ['ko.aff', 'ko.dic']) copyFileSync(join(dictionaryFolder, file), join(folder, 'dict', file));
  const log = join(dir, 'browser.log');
  const browser = join(dir, 'browser.sh');
  writeFileSync(browser, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`);
  chmodSync(browser, 0o755);
  run(wine, ['reg', 'add', 'HKCU\\Software\\Wine\\WineBrowser', '/v', 'Browsers', '/t', 'REG_SZ', '/d', browser, '/f']);
  // wine's browser starter writes an address in its full form ("/" for an empty path).
  const opened = () => (existsSync(log) ? readFileSync(log, 'utf8').split('\n').filter(Boolean) : [])
    .map((address) => new URL(address).href);
  return { dir, folder, log, opened };
}

// Starts KAVEL.exe against the stand-in, with env on top.
function launch(env = {}) {
  const childEnv = {
    ...process.env, no_proxy: '127.0.0.1', NO_PROXY: '127.0.0.1',
    KAVEL_SERVICE_ORIGIN: ctx.standin.origin, KAVEL_CA_FILE: `Z:${ctx.standin.caFile}`, ...env,
  };
  const proc = spawn(wine, [join(ctx.win.folder, 'KAVEL.exe')], { cwd: tmpdir(), env: childEnv, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  proc.stdout.on('data', (d) => (output += d));
  proc.stderr.on('data', (d) => (output += d));
  const exited = new Promise((r) => proc.on('exit', (code, signal) => r(code ?? signal)));
  return { proc, exited, output: () => output };
}

// Starts KAVEL.exe and waits for its first answered request; the time that
// took, in milliseconds.
async function launchServing(env = {}) {
  const t0 = performance.now();
  const kavel = launch(env);
  let done = false;
  kavel.exited.then(() => (done = true));
  await waitFor('the first answer', async () => done || (await isServing()), 60000);
  assert.equal(done, false, `KAVEL.exe ended before it answered: ${kavel.output()}`);
  return { kavel, ms: performance.now() - t0 };
}

// The tray window that wine's shell shows, its geometry, and a screenshot
// cut to it.
function trayWindow() {
  const id = run('xdotool', ['search', '--name', 'Wine System Tray']).trim().split('\n')[0];
  const geometry = Object.fromEntries(run('xdotool', ['getwindowgeometry', '--shell', id]).trim().split('\n')
    .map((line) => line.split('=')).map(([k, v]) => [k, Number(v)]));
  return { id, ...geometry };
}

function screenshot(file, crop) {
  const args = ['-window', 'root'];
  if (crop) args.push('-crop', `${crop.WIDTH}x${crop.HEIGHT}+${crop.X}+${crop.Y}`);
  run('import', [...args, join(artifacts, file)]);
  return join(artifacts, file);
}

// The colours of a picture: an empty tray has one or two.
const colours = (file) => Number(run('convert', [file, '-format', '%k', 'info:']));

// How many pixels differ between two pictures of the same size.
function changedPixels(a, b) {
  const r = spawnSync('compare', ['-metric', 'AE', a, b, 'null:'], { encoding: 'utf8' });
  return Number(r.stderr.trim().split(/\s/)[0]);
}

// Opens the tray's menu with the right button over the icon and waits until
// it is drawn over the screen (about 100 by 70 pixels); its screenshot goes
// to the artifacts as file.
async function openMenu(tray, file) {
  const quiet = screenshot('before-menu.png');
  run('xdotool', ['mousemove', String(tray.X + 8), String(tray.Y + Math.floor(tray.HEIGHT / 2)), 'click', '3']);
  await waitFor('the menu', () => changedPixels(quiet, screenshot(file)) > 2000, 30000);
  await sleep(300);
  screenshot(file);  // drawn whole by now
}

before(async () => {
  mkdirSync(artifacts, { recursive: true });
  // Gzip replies: WinHTTP hands them over packed, the client unpacks them.
  ctx.standin = await startStandin({ args: ['--gzip'] });
  // The Linux program first, for the figures and the files to compare with.
  const t0 = performance.now();
  ctx.linux.kavel = await startKavel({ standin: ctx.standin });
  ctx.linux.startMs = performance.now() - t0;
  ctx.linux.files = [];
  for (const doc of documents) ctx.linux.files.push(await checkDocument(doc));
  assert.equal(await ctx.linux.kavel.stop(), 0);
  await waitFor('the Linux program to let go of the port', async () => !(await isServing()));
  ctx.win = prepare();
});

after(async () => {
  if (ctx.kavel && !(await Promise.race([ctx.kavel.exited.then(() => true), sleep(0).then(() => false)]))) {
    ctx.kavel.proc.kill('SIGKILL');
  }
  await ctx.standin?.stop();
});

test('KAVEL.exe is a GUI program and KAVEL.com a console program, in the test build and the release', () => {
  const release = join(root, 'build-win');
  for (const folder of [build, ...(existsSync(join(release, 'KAVEL.com')) ? [release] : [])]) {
    assert.equal(subsystem(join(folder, 'KAVEL.exe')), 2, `${folder}/KAVEL.exe: GUI`);
    assert.equal(subsystem(join(folder, 'KAVEL.com')), 3, `${folder}/KAVEL.com: console`);
  }
});

test('the command line answers from another folder, the dictionary found beside the program', async () => {
  const documentsDir = mkdtempSync(join(tmpdir(), 'kavel-win-check-'));
  writeFileSync(join(documentsDir, '할수.srt'), '1\r\n00:00:01,000 --> 00:00:02,000\r\n할수 있어요\r\n');
  for (const program of ['KAVEL.com', 'KAVEL.exe']) {
    const version = runProgram(program, ['--version'], documentsDir);
    assert.deepEqual([version.status, version.stdout], [0, 'Kavel 1.6\n'], program);
    const bad = runProgram(program, ['--bogus'], documentsDir);
    assert.equal(bad.status, 2, program);
    assert.match(bad.stderr, /^kavel: unknown argument '--bogus'\nUsage: kavel/, program);
    const checked = runProgram(program, ['check', '--checker=offline', '--format=json', '할수.srt'], documentsDir);
    assert.equal(checked.status, 1, `${program}: ${checked.stderr}`);
    const report = JSON.parse(checked.stdout);
    assert.deepEqual([report.file, report.checker, report.changes[0].correction], ['할수.srt', 'offline', '할 수 있어요'], program);
  }
  // Typed as "kavel", cmd.exe finds KAVEL.com before KAVEL.exe, waits for it and gives its status.
  const typed = spawnSync(wine, ['cmd', '/c', 'kavel', '--version'], { cwd: ctx.win.folder, encoding: 'utf8', timeout: 120000 });
  assert.deepEqual([typed.status, typed.stdout.replaceAll('\r\n', '\n')], [0, 'Kavel 1.6\n']);
});

test('a document under a path of more than 260 characters is checked and its copy written beside it', () => {
  let deep = mkdtempSync(join(tmpdir(), 'kavel-win-long-'));
  while (deep.length < 320) deep = join(deep, `${'가'.repeat(20)}${'a'.repeat(40)}`);
  mkdirSync(deep, { recursive: true });
  writeFileSync(join(deep, '할수.srt'), '1\r\n00:00:01,000 --> 00:00:02,000\r\n할수 있어요\r\n');
  const windowsPath = `Z:${join(deep, '할수.srt').replaceAll('/', '\\')}`;
  const run = runProgram('KAVEL.com', ['check', '--checker=offline', '--apply', windowsPath], tmpdir());
  assert.equal(run.status, 1, run.stderr);
  assert.equal(readFileSync(join(deep, '할수_checked.srt'), 'utf8'), '1\r\n00:00:01,000 --> 00:00:02,000\r\n할 수 있어요\r\n');
});

test('a start that fails says why and keeps the reason in kavel.log beside the program', async () => {
  const holder = createServer();
  await new Promise((resolve, reject) => {
    holder.once('error', reject);
    holder.listen(port, '127.0.0.1', resolve);
  });
  try {
    const kavel = launch();
    const code = await Promise.race([kavel.exited, stillRunningAfter(60000)]);
    assert.equal(code, 1, kavel.output());
    const line = `Kavel cannot start: port ${port} is in use.`;
    assert.equal(kavel.output().replaceAll('\r\n', '\n'), `${line}\n`);
    const log = readFileSync(join(ctx.win.folder, 'kavel.log'), 'utf8');
    assert.match(log, new RegExp(`^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ ${line.replaceAll('.', '\\.')}\n$`));
  } finally {
    await new Promise((r) => holder.close(r));
  }
});

test('KAVEL.exe answers on its port, shows its icon and opens the page a second later', async () => {
  const { kavel, ms } = await launchServing();
  ctx.kavel = kavel;
  const res = await fetch(url + '/getVer');
  assert.equal(await res.text(), '{"ver":"1.6"}');
  // The page files compiled in, byte for byte.
  const jquery = await fetch(url + '/jquery.js');
  assert.equal(jquery.headers.get('content-type'), 'text/javascript; charset=utf-8');
  const jqueryFile = readFileSync(join(root, 'node_modules/jquery/dist/jquery.min.js'));
  assert.deepEqual(Buffer.from(await jquery.arrayBuffer()), jqueryFile);
  // The page files are compiled in packed: as they are to a client that
  // takes gzip, unpacked to any other and for a range.
  const packed = await rawGet('/jquery.js', { 'Accept-Encoding': 'gzip, deflate, br' });
  assert.equal(packed.headers['content-encoding'], 'gzip');
  assert.equal(packed.headers.vary, 'Accept-Encoding');
  assert.ok(packed.body.length < jqueryFile.length / 2, `${packed.body.length} bytes packed`);
  assert.deepEqual(gunzipSync(packed.body), jqueryFile);
  const plain = await rawGet('/jquery.js', { 'Accept-Encoding': 'identity' });
  assert.deepEqual([plain.status, plain.headers['content-encoding']], [200, undefined]);
  assert.deepEqual(plain.body, jqueryFile);
  const range = await rawGet('/jquery.js', { 'Accept-Encoding': 'gzip', Range: 'bytes=3-12' });
  assert.deepEqual([range.status, range.headers['content-encoding']], [206, undefined]);
  assert.deepEqual(range.body, jqueryFile.subarray(3, 13));
  console.log(`benchmark: start to first answer: KAVEL.exe under wine ${Math.round(ms)} ms, ` +
    `Linux program ${Math.round(ctx.linux.startMs)} ms`);
  writeFileSync(join(artifacts, 'startup.txt'),
    `KAVEL.exe under wine: ${Math.round(ms)} ms\nLinux: ${Math.round(ctx.linux.startMs)} ms\n`);
  await waitFor('the delayed first opening', () => ctx.win.opened().includes(workPage));
  assert.ok(existsSync(join(ctx.win.folder, 'work')), 'the work folder beside KAVEL.exe');

  let tray;
  await waitFor('the tray window', () => {
    try {
      tray = trayWindow();
      return tray.WIDTH > 0;
    } catch {
      return false;
    }
  });
  await sleep(500);
  assert.ok(colours(screenshot('tray-icon.png', tray)) > 8, 'the icon is drawn in the tray');
});

test('a second KAVEL.exe opens the running one\'s page, ends at once with exit code 0 and the first keeps serving', async () => {
  const opened = ctx.win.opened().length;
  const second = launch();
  const code = await Promise.race([second.exited, stillRunningAfter(60000)]);
  assert.equal(code, 0);
  assert.match(second.output(), /Kavel is already running: http:\/\/127\.0\.0\.1:30999/);
  await waitFor('the work page from the second start', () => ctx.win.opened().length > opened);
  assert.equal(ctx.win.opened().at(-1), workPage);
  assert.equal((await fetch(url + '/checkAlive')).status, 200);
});

test('SRT and SMI documents with Korean names are saved byte for byte as on Linux', async () => {
  for (const [i, doc] of documents.entries()) {
    const bytes = await checkDocument(doc);
    assert.deepEqual(bytes, ctx.linux.files[i], doc.name);
    assert.deepEqual(readFileSync(join(ctx.win.folder, 'work', checkedName(doc.name))), bytes);
  }
  // The list of recent work reads the Korean names of the work folder, and a
  // delete takes one work's files by them.
  const post = (path, fields = {}) =>
    fetch(url + path, { method: 'POST', body: new URLSearchParams(fields), headers: scriptHeaders }).then((r) => r.text());
  const listed = JSON.parse(await post('/listWork'));
  assert.deepEqual(listed.map((w) => [w.name, w.state, w.lines]).sort(),
    documents.map((d) => [d.name, 'done', '2']).sort());
  assert.equal(await post('/deleteWork', { fname: documents[1].name }), '{"cancelled":"0","deleted":"1"}');
  assert.deepEqual(JSON.parse(await post('/listWork')).map((w) => w.name), [documents[0].name]);
  for (const file of [documents[1].name, documents[1].name + '.tmp', documents[1].name + '.form', checkedName(documents[1].name)]) {
    assert.ok(!existsSync(join(ctx.win.folder, 'work', file)), file);
  }
});

test('the tray menu opens at the icon and its entries act: the work page, then 종료 ends with 0', async () => {
  const tray = trayWindow();
  const before = ctx.win.opened().length;
  await openMenu(tray, 'tray-menu.png');
  // Down to the first entry, past the separator to "작업페이지 열기".
  run('xdotool', ['key', 'Down', 'Down', 'Return']);
  await waitFor('the work page from the menu', () => ctx.win.opened().length > before);
  assert.equal(ctx.win.opened().at(-1), workPage);

  await openMenu(tray, 'tray-menu-again.png');
  run('xdotool', ['key', 'Up', 'Return']);  // the last entry, "종료"
  const code = await Promise.race([ctx.kavel.exited, stillRunningAfter(60000)]);
  assert.equal(code, 0);
  assert.equal(await isServing(), false);
});

test('a stand-in whose certificate the bundle does not hold is refused, the offline checker takes over; /shutdown ends with 0 after a second', async () => {
  // The checks stay on beside the extra bundle: another throw-away
  // certificate in it does not make the stand-in's trusted.
  const other = makeCertificate(mkdtempSync(join(tmpdir(), 'kavel-other-ca-')));
  const { kavel } = await launchServing({ KAVEL_CA_FILE: `Z:${other.cert}` });
  ctx.kavel = kavel;
  // No passport key: the offline checker takes the upload, with the
  // dictionary that the server found beside the program.
  assert.equal(await upload(documents[0].name, Buffer.from(documents[0].text), 'srt'), '{"CHECKER":"offline","TXTCNT":"2"}');
  const t0 = performance.now();
  assert.equal((await shutdown()).status, 200);
  const code = await Promise.race([kavel.exited, stillRunningAfter(60000)]);
  assert.equal(code, 0);
  assert.ok(performance.now() - t0 >= 900, 'not before its second');
});
