// "kavel check" through the real binary against the stand-in service: each
// document kind, detection by contents, the checked copy of --apply compared
// byte for byte with the page's own save, the JSON report, every exit status,
// the fallback to the offline checker, and the progress line on a terminal.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, readFileSync, readdirSync, existsSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { upload, save, waitForResult, download } from '../lib/api.mjs';
import { keepDocuments } from '../lib/documents.mjs';
import { binary, startKavel } from '../lib/kavel.mjs';
import { startStandin, closedPort } from '../lib/standin.mjs';

const dictionaryFolder = process.env.KAVEL_DICTIONARY_DIR || '/usr/share/hunspell';
const noDictionary = existsSync(`${dictionaryFolder}/ko.dic`) ? false : `no Korean dictionary in ${dictionaryFolder}`;

let standin;
before(async () => { standin = await startStandin(); });
after(async () => { await standin?.stop(); });

const serviceEnv = () => ({ KAVEL_SERVICE_ORIGIN: standin.origin, KAVEL_CA_FILE: standin.caFile });

// Runs "kavel check ...args" in cwd; resolves to { status, stdout, stderr }.
function check(args, { cwd, env = serviceEnv() } = {}) {
  return new Promise((resolve) => {
    const proc = spawn(binary, ['check', ...args], {
      cwd, env: { ...process.env, no_proxy: '127.0.0.1', NO_PROXY: '127.0.0.1', ...env },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let stdout = '';
    let stderr = '';
    proc.stdout.on('data', (d) => (stdout += d));
    proc.stderr.on('data', (d) => (stderr += d));
    proc.on('exit', (status) => resolve({ status, stdout, stderr }));
  });
}

// A folder holding the named documents.
function folderWith(files) {
  const dir = mkdtempSync(join(tmpdir(), 'kavel-check-'));
  for (const [name, bytes] of Object.entries(files)) writeFileSync(join(dir, name), bytes);
  return dir;
}

const T1 = '00:00:01,000 --> 00:00:02,000';
const clean = `1\n${T1}\n좋아요\n`;
const outputOf = (name) => name.replace(/\.([^.]+)$/, '_checked.$1');
// What the page's edit field holds for a correction: its text, as a browser shows it.
const shown = (html) => html.replace(/<[^>]*>/g, '').replaceAll('&#34;', '"').replaceAll('&#39;', "'")
  .replaceAll('&quot;', '"').replaceAll('&lt;', '<').replaceAll('&gt;', '>').replaceAll('&amp;', '&');

test('each kind, told by its contents, is reported, and --apply writes what the page saves', async () => {
  const files = Object.fromEntries(Object.values(keepDocuments).map((d) => [d.name, d.text]));
  const dir = folderWith(files);
  const out = join(dir, 'out');
  mkdirSync(out);
  const names = Object.values(keepDocuments).map((d) => d.name);
  const run = await check(['--apply', '--out', 'out', '--format=json', ...names], { cwd: dir });
  assert.equal(run.status, 1, run.stderr);
  assert.equal(run.stderr, '');
  const reports = run.stdout.trim().split('\n').map((line) => JSON.parse(line));
  assert.deepEqual(reports.map((r) => [r.file, r.type, r.checker, r.lines, r.unchecked, r.error]),
    Object.entries(keepDocuments).map(([type, d]) => [d.name, type, 'naver', d.texts.length, 0, null]));
  for (const report of reports) {
    assert.ok(report.changes.length > 0, report.file);
    for (const change of report.changes) assert.deepEqual(change.kinds, ['spelling']);
    assert.equal(report.output, `out/${outputOf(report.file)}`);
  }
  assert.deepEqual(readdirSync(dir).sort(), [...names, 'out'].sort(), 'nothing beside the inputs');

  // The page's save of the same upload, every correction taken, keep form on.
  const kavel = await startKavel({ standin });
  try {
    for (const [type, doc] of Object.entries(keepDocuments)) {
      await upload(doc.name, Buffer.from(doc.text), type, { keep: '1' });
      const pairs = JSON.parse(await waitForResult(doc.name));
      const values = JSON.stringify(pairs.map((p) => ({ idx: 0, value: shown(p.html) })));
      const reply = JSON.parse(await save(doc.name, values, type, { keep: '1' }));
      assert.deepEqual(readFileSync(join(out, reply.filename)), await download(reply.filename), type);
    }
  } finally {
    await kavel.stop();
  }
});

test('the text report names file, subtitle and time, the original and the correction', async () => {
  const dir = folderWith({ 'ep 1.srt': keepDocuments.srt.text, 'ok.srt': clean });
  const keyFetches = () => standin.requests().filter((r) => r.path === '/search.naver').length;
  const fetchedBefore = keyFetches();
  const run = await check(['ep 1.srt', 'ok.srt'], { cwd: dir });
  assert.equal(run.status, 1);
  assert.equal(keyFetches() - fetchedBefore, 1, 'one passport key for both files');
  assert.equal(run.stdout,
    'ep 1.srt:1 00:00:01,000 [spelling]\n  - 그건 안되↵정말\n  + 그건 안 돼↵정말\n' +
    'ep 1.srt: 3 lines checked by naver, 1 with suggestions\n' +
    'ok.srt: 1 line checked by naver, 0 with suggestions\n');
  assert.deepEqual(readdirSync(dir).sort(), ['ep 1.srt', 'ok.srt'], 'nothing written without --apply');
});

test('exit status: 0 clean, 2 usage, 3 for a file that cannot be read or told, which wins over 1', async () => {
  const dir = folderWith({
    'ok.srt': clean, 'bad.srt': keepDocuments.srt.text, 'notes.txt': 'hello\n',
    'movie.smi': '<SAMI><BODY>\n<SYNC Start=1000><P Class=KRCC>하나\n</BODY></SAMI>\n',
    'bare.srt': `\ufeff${T1}\r좋아요\r`,
  });
  mkdirSync(join(dir, 'sub'));
  writeFileSync(join(dir, 'sub', 'ok.srt'), clean);
  const cases = [
    [['ok.srt'], 0, /0 with suggestions/],
    [['--type=srt', 'ok.srt'], 0, /1 line checked/],
    [['--type=vtt', 'ok.srt'], 2, /^$/],
    [[], 2, /^$/],
    [['--help'], 0, /^Usage: kavel check/],
    [['--version'], 0, /^kavel \S+\n$/],
    [['missing.srt', 'bad.srt'], 3, /missing\.srt: cannot read: [^\n]+\nbad\.srt:1 /],
    [['--apply', '--out=.', 'ok.srt', 'sub/ok.srt'], 3, /sub\/ok\.srt: its checked copy \.\/ok_checked\.srt would replace one written for another file/],
    [['notes.txt', 'ok.srt'], 3, /notes\.txt: not a subtitle document[^\n]+\nok\.srt: 1 line /],
    // An SRT without index lines, with a mark and CR line ends, is known as one.
    [['bare.srt'], 0, /^bare\.srt: 1 line checked/],
    // A kind that the contents contradict: that file alone is refused, nothing is written.
    [['--type=srt', '--apply', 'movie.smi', 'ok.srt'], 3, /movie\.smi: its contents are an SMI document, not srt; nothing checked or written\nok\.srt: 1 line /],
  ];
  for (const [args, status, stdout] of cases) {
    const run = await check(args, { cwd: dir });
    assert.equal(run.status, status, `${args.join(' ')}: ${run.stderr}`);
    assert.match(run.stdout, stdout, args.join(' '));
    if (status === 2) assert.match(run.stderr, /^kavel check: .+\nTry 'kavel check --help'\.\n$/);
  }
});

test('without the portal the offline checker runs and says so; --checker=offline asks nobody', { skip: noDictionary }, async () => {
  const dir = folderWith({ 'a.srt': `1\n${T1}\n할수 있어요\n` });
  const gone = { KAVEL_SERVICE_ORIGIN: `https://127.0.0.1:${await closedPort()}` };
  const fallback = await check(['--format=json', 'a.srt'], { cwd: dir, env: gone });
  assert.equal(fallback.status, 1);
  assert.match(fallback.stderr, /the portal's spell checker cannot be reached \(.+\); checking offline/);
  const report = JSON.parse(fallback.stdout);
  assert.equal(report.checker, 'offline');
  assert.equal(report.changes[0].correction, '할 수 있어요');
  assert.deepEqual(report.changes[0].kinds, ['spacing']);

  const before = standin.requests().length;
  const offline = await check(['--checker=offline', 'a.srt'], { cwd: dir });
  assert.equal(offline.status, 1);
  assert.equal(standin.requests().length, before);
});

// Offline, the copy takes the sure fixes alone; a guess is reported as a
// suggestion, and a word of the user's list is not flagged at all.
test('offline, --apply writes the sure fixes only and --words lists words never flagged', { skip: noDictionary }, async () => {
  const dir = folderWith({ 'b.srt': `1\n${T1}\n학꾜 할줄 알아\n\n2\n${T1}\n뷁뷁 소리\n`, 'words.txt': '뷁뷁\n' });
  const run = await check(['--checker=offline', '--format=json', '--apply', 'b.srt'], { cwd: dir });
  assert.equal(run.status, 1);
  const report = JSON.parse(run.stdout);
  assert.deepEqual(report.changes.map((c) => [c.correction, c.suggestion ?? null, c.kinds]), [
    ['학꾜 할 줄 알아', '학교 할 줄 알아', ['spelling', 'spacing']],
    ['뷁뷁 소리', null, ['standard word']],
  ]);
  assert.equal(readFileSync(join(dir, 'b_checked.srt'), 'utf8'), `1\n${T1}\n학꾜 할 줄 알아\n\n2\n${T1}\n뷁뷁 소리\n`);

  const listed = await check(['--checker=offline', '--format=json', '--words', 'words.txt', 'b.srt'], { cwd: dir });
  assert.deepEqual(JSON.parse(listed.stdout).changes.map((c) => c.original), ['학꾜 할줄 알아']);
  const unreadable = await check(['--checker=offline', '--words', '.', 'b.srt'], { cwd: dir });
  assert.equal(unreadable.status, 1);
  assert.equal(unreadable.stderr.match(/user word list \. left out: /g)?.length, 1);
});

test('a progress line on a terminal, none in a pipe', async () => {
  const lines = Array.from({ length: 16 }, (_, i) => `${i + 1}\n${T1}\n${'좋아요 '.repeat(60)}${i}\n`).join('\n');
  const dir = folderWith({ 'long.srt': lines });
  const piped = await check(['long.srt'], { cwd: dir });
  assert.equal(piped.status, 0);
  assert.equal(piped.stderr, '');

  // script(1) gives the program a terminal; its log holds what the terminal showed.
  const env = { ...process.env, ...serviceEnv(), no_proxy: '127.0.0.1', NO_PROXY: '127.0.0.1' };
  const tty = spawnSync('script', ['-qec', `'${binary}' check long.srt`, '/dev/null'], { cwd: dir, env, encoding: 'utf8' });
  assert.equal(tty.status, 0, tty.stderr);
  assert.match(tty.stdout, /\rlong\.srt \[[#.]{24}\] \d+\/\d+ chunks, \d+:\d\d left\x1b\[K/);
  assert.match(tty.stdout, /long\.srt: 16 lines checked by naver, 0 with suggestions/);
});
