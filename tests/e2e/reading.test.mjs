// One reading per document kind in the keep form: for every document of the
// shared corpus (when it is there) and of the project's fixtures, the
// upload's count, /getCues' labels and "kavel check"'s lines are the same
// number; the form an upload was read with is recorded beside it, so
// labels and the save follow it whatever the page sends later.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { upload, save, download, scriptHeaders, useKavelAndStandin } from '../lib/api.mjs';
import { binary, url } from '../lib/kavel.mjs';

const root = join(import.meta.dirname, '..', '..');
const corpus = process.env.KAVEL_CORPUS || join(root, '..', 'shared', 'corpus');
const fixtures = join(root, 'tests', 'fixtures');
const workTypes = { srt: 'srt', smi: 'smi', xmeml: 'app', fcpxml: 'fcp', premiere: 'app', finalcut: 'fcp' };

// [path, work type] of every document in the given folders of base.
function documentsIn(base, folders) {
  const found = [];
  for (const folder of folders) {
    const dir = join(base, folder);
    if (!existsSync(dir)) continue;
    for (const name of readdirSync(dir).sort()) found.push([join(dir, name), workTypes[folder]]);
  }
  return found;
}

const ctx = useKavelAndStandin();

// The offline checker where its dictionary is, which needs no pace: only the
// counts matter here.
const dictionaryFolder = process.env.KAVEL_DICTIONARY_DIR || '/usr/share/hunspell';
const checker = existsSync(`${dictionaryFolder}/ko.dic`) ? 'offline' : 'naver';

// "kavel check --format=json" of files of one work type; resolves to their
// reports by path.
function check(paths, workType) {
  return new Promise((resolve) => {
    const env = { ...process.env, no_proxy: '127.0.0.1', NO_PROXY: '127.0.0.1',
      KAVEL_SERVICE_ORIGIN: ctx.standin.origin, KAVEL_CA_FILE: ctx.standin.caFile };
    const proc = spawn(binary, ['check', '--format=json', `--type=${workType}`, `--checker=${checker}`, ...paths],
      { env, stdio: ['ignore', 'pipe', 'pipe'] });
    let stdout = '';
    proc.stdout.on('data', (d) => (stdout += d));
    proc.on('exit', () => resolve(new Map(stdout.trim().split('\n').map((line) => {
      const report = JSON.parse(line);
      return [report.file, report];
    }))));
  });
}

async function cues(name, fields = {}) {
  const query = new URLSearchParams({ resfile: `${name}.tmp`, ...fields });
  const res = await fetch(`${url}/getCues?${query}`, { headers: scriptHeaders });
  const body = await res.text();
  return body === '' ? [] : JSON.parse(body);
}

const saveData = (values) => JSON.stringify(values.map((value) => ({ idx: 0, value })));

async function countsAgree(documents) {
  assert.ok(documents.length > 0);
  const reports = new Map();
  for (const workType of new Set(documents.map(([, type]) => type))) {
    const paths = documents.filter(([, type]) => type === workType).map(([path]) => path);
    for (const [path, report] of await check(paths, workType)) reports.set(path, report);
  }
  for (const [path, workType] of documents) {
    const name = `reading ${path.split('/').slice(-2).join(' ')}`;
    const reply = JSON.parse(await upload(name, readFileSync(path), workType, { keep: '1', checker }));
    const count = Number(reply.TXTCNT);
    // The page asks without the keep field: the record answers for it.
    const labels = await cues(name, { workType });
    const report = reports.get(path);
    assert.equal(report.error, null, `${name}: ${report.error}`);
    assert.deepEqual([labels.length, report.lines], [count, count], name);
  }
}

test('the corpus in the keep form: upload, labels and kavel check count the same texts', async (t) => {
  if (!existsSync(corpus)) return t.skip(`no corpus at ${corpus}`);
  await countsAgree(documentsIn(corpus, ['srt', 'smi', 'xmeml', 'fcpxml']));
});

test('the fixtures in the keep form: upload, labels and kavel check count the same texts', async () => {
  const documents = documentsIn(fixtures, ['finalcut', 'premiere']);
  await countsAgree(documents);
  // Documents without a text give TXTCNT 0 and 0 lines (checked above); the
  // others give what the fixtures hold.
  const counts = {};
  for (const [path, workType] of documents) {
    counts[path.split('/').slice(-1)[0]] = JSON.parse(await upload('count', readFileSync(path), workType, { keep: '1' })).TXTCNT;
  }
  const expected = { 'no_text.fcpxml': '0', 'no_text.xml': '0', 'placements.fcpxml': '11', 'text_generator_kinds.xml': '4' };
  for (const [file, count] of Object.entries(expected)) assert.equal(counts[file], count, file);
});

test('a keep upload is labelled and saved in its own form whatever the page sends later', async () => {
  const name = 'reading placements.fcpxml';
  const bytes = readFileSync(join(fixtures, 'finalcut', 'placements.fcpxml'));
  assert.equal(await upload(name, bytes, 'fcp', { keep: '1' }), '{"TXTCNT":"11"}');
  const labels = await cues(name, { workType: 'fcp', keep: '0' });
  assert.deepEqual(labels.slice(0, 5).map((c) => c.start),
    ['00:00:02:00', '00:00:05:00', '01:00:00:00', '01:00:03:00', '01:00:10:00']);

  // A save without the keep field still gives the upload back untouched.
  const texts = ['합성 클립 안의 자막', '각도에 들어있는 자막', '처음 나오는 자막입니다', '장면이 바뀐 뒤에 나오는 자막',
    '동기 클립 위의 자막', '멀티캠 클립 위의 자막', '오디션에서 고른 자막', '오디션의 다른 자막',
    '한국어 캡션 첫째 줄', 'SRT 역할의 캡션', '꺼 둔 자막도 읽힙니다'];
  const okReply = JSON.stringify({ filename: 'reading placements_checked.fcpxml', result: 'OK' });
  assert.equal(await save(name, saveData(texts), 'fcp'), okReply);
  assert.deepEqual(await download('reading placements_checked.fcpxml'), bytes);

  // One word of a caption: its text and its name, which says the same, change.
  const values = texts.slice();
  values[8] = '한국어 캡션 첫째 줄임';
  assert.equal(await save(name, saveData(values), 'fcp', { keep: '0' }), okReply);
  assert.equal((await download('reading placements_checked.fcpxml')).toString(),
    bytes.toString().replaceAll('한국어 캡션 첫째 줄', '한국어 캡션 첫째 줄임'));

  // The record is the server's own: never served, never an upload.
  const res = await fetch(`${url}/getResFile/${encodeURIComponent(`${name}.form`)}`);
  assert.equal(res.status, 404);
  await res.arrayBuffer();
  assert.equal(await upload(`${name}.form`, bytes, 'fcp', { keep: '1' }), '{"TXTCNT":"0"}');
  assert.equal((await cues(name)).length, 11, 'the record is still there');
});

test('a table-form upload keeps its own reading for labels and save', async () => {
  const name = 'reading table.fcpxml';
  const bytes = readFileSync(join(fixtures, 'finalcut', 'placements.fcpxml'));
  const count = Number(JSON.parse(await upload(name, bytes, 'fcp')).TXTCNT);
  // The page asks as if the keep form were on: the record says otherwise.
  assert.equal((await cues(name, { workType: 'fcp', keep: '1' })).length, count);
});
