// The keep form through the real program: with the field keep=1 on upload
// and save, the checked copy is the uploaded document with only the changed
// texts replaced; without it, upload and save work as before.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { upload, save, waitForResult, download, useKavelAndStandin } from '../lib/api.mjs';
import { encodeEucKr, keepDocuments as documents } from '../lib/documents.mjs';
import { readdirSync } from 'node:fs';
import { join } from 'node:path';
import { fixture, fixturesDir } from '../lib/fixtures.mjs';

const MARK = Buffer.from([0xef, 0xbb, 0xbf]);
const KEEP = { keep: '1' };
const T1 = '00:00:01,000 --> 00:00:02,000';
const T2 = '00:00:03,000 --> 00:00:04,500';


// A text as the service shows it.
const asHtml = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
const saveData = (values) => JSON.stringify(values.map((value) => ({ idx: 0, value })));
const outputOf = (name) => name.replace(/\.([^.]+)$/, '_checked.$1');

const ctx = useKavelAndStandin();

for (const [workType, doc] of Object.entries(documents)) {
  test(`${workType} with keep: an unchanged save is the upload, a one-word edit changes that text alone`, async () => {
    const bytes = Buffer.from(doc.text);
    assert.equal(await upload(doc.name, bytes, workType, KEEP), `{"TXTCNT":"${doc.texts.length}"}`);
    const pairs = JSON.parse(await waitForResult(doc.name));
    assert.deepEqual(pairs.map((p) => p.origin_html), doc.texts.map(asHtml));

    const output = outputOf(doc.name);
    const okReply = JSON.stringify({ filename: output, result: 'OK' });
    assert.equal(await save(doc.name, saveData(doc.texts), workType, KEEP), okReply);
    assert.deepEqual(await download(output), bytes);

    const { index, from, to } = doc.edit;
    const values = doc.texts.slice();
    values[index] = values[index].replace(from, to);
    assert.equal(await save(doc.name, saveData(values), workType, KEEP), okReply);
    assert.equal(doc.text.split(from).length, 2, `${from} stands once in the document`);
    assert.equal((await download(output)).toString(), doc.text.replace(from, to));
  });

  test(`${workType} without keep: upload and save work as before`, async () => {
    const bytes = Buffer.from(doc.text);
    const reply = JSON.parse(await upload(doc.name, bytes, workType));
    const count = Number(reply.TXTCNT);
    assert.ok(count > 0 && count <= doc.texts.length, `TXTCNT ${reply.TXTCNT}`);
    const pairs = JSON.parse(await waitForResult(doc.name));
    assert.equal(pairs.length, count);

    const output = outputOf(doc.name);
    const values = saveData(pairs.map((p) => p.origin_html));
    // Any value other than "1" is the same as none.
    for (const fields of [{}, { keep: '0' }, { keep: 'yes' }]) {
      assert.equal(await save(doc.name, values, workType, fields),
        JSON.stringify({ filename: output, result: 'OK' }));
      // Today's save writes the document anew: the markup kept above is gone.
      assert.notDeepEqual(await download(output), bytes);
    }
  });
}

test('every fixture with keep: the program counts its texts, and an unchanged save is the upload', async () => {
  const workTypes = { srt: 'srt', smi: 'smi', premiere: 'app', finalcut: 'fcp' };
  for (const [folder, workType] of Object.entries(workTypes)) {
    for (const file of readdirSync(join(fixturesDir, folder))) {
      const name = `fixture ${file}`;
      const bytes = fixture(`${folder}/${file}`);
      const count = Number(JSON.parse(await upload(name, bytes, workType, KEEP)).TXTCNT);
      if (count === 0) continue;  // nothing to check, nothing to save
      assert.equal(JSON.parse(await waitForResult(name)).length, count, file);
      assert.equal(await save(name, '[]', workType, KEEP), JSON.stringify({ filename: outputOf(name), result: 'OK' }));
      assert.deepEqual(await download(outputOf(name)), bytes, file);
    }
  }
});

test('the Final Cut keep form takes titles today\'s form does not', async () => {
  const doc = documents.fcp;
  assert.equal(await upload(doc.name, Buffer.from(doc.text), 'fcp'), '{"TXTCNT":"1"}');
  await waitForResult(doc.name);
  assert.equal(await upload(doc.name, Buffer.from(doc.text), 'fcp', KEEP), '{"TXTCNT":"2"}');
  await waitForResult(doc.name);
});

test('the keep form reads a Final Cut project whose titles today\'s form does not take at all', async () => {
  // Titles in the spine and on a gap only: today's reader finds none, and
  // that must not stop the keep form's upload.
  const name = 'keep spine titles.fcpxml';
  const text = documents.fcp.text.replace(/<asset-clip[^]*?<\/asset-clip>/,
    '<title name="t0" ref="r3" offset="0s" duration="2s"><text><text-style ref="ts1">첫 줄</text-style></text></title>');
  assert.equal(await upload(name, Buffer.from(text), 'fcp'), '{"TXTCNT":"0"}');
  assert.equal(await upload(name, Buffer.from(text), 'fcp', KEEP), '{"TXTCNT":"2"}');
  await waitForResult(name);
  const output = outputOf(name);
  assert.equal(await save(name, saveData(['첫 줄', 'Tom & Spike']), 'fcp', KEEP),
    JSON.stringify({ filename: output, result: 'OK' }));
  assert.deepEqual(await download(output), Buffer.from(text.replace('Jerry', 'Spike')));
});

test('a kept copy stays in the upload\'s encoding, and says so when it cannot', async () => {
  const name = 'keep euc-kr.srt';
  const text = `1\r\n${T1}\r\n안녕 세상\r\n\r\n2\r\n${T2}\r\n좋아요\r\n`;
  const bytes = encodeEucKr(text);
  assert.equal(await upload(name, bytes, 'srt', KEEP), '{"TXTCNT":"2"}');
  await waitForResult(name);
  const output = outputOf(name);

  assert.equal(await save(name, saveData(['안녕 세계', '좋아요']), 'srt', KEEP),
    JSON.stringify({ filename: output, result: 'OK' }));
  assert.deepEqual(await download(output), encodeEucKr(text.replace('세상', '세계')));

  // No EUC-KR form for the emoji: the copy becomes UTF-8 with its mark.
  assert.equal(await save(name, saveData(['안녕 😀', '좋아요']), 'srt', KEEP),
    JSON.stringify({ encoding: 'utf-8', filename: output, result: 'OK' }));
  assert.deepEqual(await download(output),
    Buffer.concat([MARK, Buffer.from(text.replace('세상', '😀'))]));
});

test('a keep save of a document that is not there replies ERR and writes nothing', async () => {
  assert.equal(await save('keep missing.srt', saveData(['a']), 'srt', KEEP), '{"result":"ERR"}');
  const res = await fetch(`${ctx.kavel.url}/getResFile/${encodeURIComponent('keep missing_checked.srt')}`);
  assert.notEqual(res.status, 200);
  await res.arrayBuffer();
});
