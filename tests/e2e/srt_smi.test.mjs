// SRT and SMI documents through the real program and the stand-in service:
// upload, result, save and download, in every encoding an upload comes in;
// and random bytes under every work type.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { upload, save, waitForResult, accept, useKavelAndStandin } from '../lib/api.mjs';
import { encodeEucKr } from '../lib/documents.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const MARK = Buffer.from([0xef, 0xbb, 0xbf]);

// The encodings an upload comes in, and whether the checked file, always
// UTF-8, begins with the mark.
const encodings = {
  'utf-8 with mark': { encode: (s) => Buffer.concat([MARK, Buffer.from(s)]), mark: true },
  'utf-8 without mark': { encode: (s) => Buffer.from(s), mark: false },
  'euc-kr': { encode: encodeEucKr, mark: true },
  'utf-16le': { encode: (s) => Buffer.from('\ufeff' + s, 'utf16le'), mark: true },
  'utf-16be': { encode: (s) => Buffer.from('\ufeff' + s, 'utf16le').swap16(), mark: true },
};

const T1 = '00:00:01,000 --> 00:00:02,000';
const T2 = '00:00:03,000 --> 00:00:04,500';

// Each document: its text, the eligible texts the checker gets, and the
// checked file after every correction is taken.
const documents = {
  srt: {
    ext: 'srt',
    text: `1\r\n${T1}\r\n그건 <i>안되</i><br>정말\r\n\r\n2\n${T2}\n좋아요\n\n\n`,
    texts: ['그건 안되↵정말', '좋아요'],
    checked: `1\r\n${T1}\r\n그건 안 돼<br>정말\r\n\r\n2\r\n${T2}\r\n좋아요\r\n\r\n`,
  },
  smi: {
    ext: 'smi',
    text:
      '<SAMI>\r\n<BODY>\r\n<SYNC Start=1000><P Class=KRCC>\r\n그건 안되<br>정말\r\n' +
      '<SYNC Start=2000><P Class=KRCC>&nbsp;\r\n<SYNC Start=3000><P Class=KRCC>좋아요</P>\r\n' +
      '</BODY>\r\n</SAMI>\r\n',
    texts: ['그건 안되↵정말', '좋아요'],
    checked:
      '<SAMI>\r\n<BODY><SYNC Start=1000><P Class=KRCC>그건 안 돼<br>정말\r\n' +
      '<SYNC Start=2000><P Class=KRCC>&nbsp;\r\n<SYNC Start=3000><P Class=KRCC>좋아요\r\n' +
      '</BODY>\r\n</SAMI>\r\n',
  },
};

const ctx = useKavelAndStandin();

for (const [workType, doc] of Object.entries(documents)) {
  for (const [label, encoding] of Object.entries(encodings)) {
    test(`${workType} in ${label}: upload, result, save and download`, async () => {
      const name = `movie ${label}.${doc.ext}`;
      const base = name.slice(0, name.lastIndexOf('.'));
      assert.equal(await upload(name, encoding.encode(doc.text), workType),
        `{"TXTCNT":"${doc.texts.length}"}`);

      const pairs = JSON.parse(await waitForResult(name));
      assert.deepEqual(pairs.map((p) => p.origin_html), doc.texts);
      assert.match(pairs[0].html, /<em class='red_text'>안 돼<\/em>/);

      const saveData = JSON.stringify(pairs.map((p) => ({ idx: 0, value: accept(p.html) })));
      const reply = await save(name, saveData, workType);
      const outputName = `${base}_checked.${doc.ext}`;
      assert.equal(reply, JSON.stringify({ filename: outputName, result: 'OK' }));

      const res = await fetch(`${ctx.kavel.url}/getResFile/${encodeURIComponent(outputName)}`);
      assert.equal(res.status, 200);
      const expected = Buffer.concat([encoding.mark ? MARK : Buffer.alloc(0), Buffer.from(doc.checked)]);
      assert.deepEqual(Buffer.from(await res.arrayBuffer()), expected);
    });
  }
}

// A small fixed-seed generator, so a failure can be replayed.
function randomBytes(seed, size) {
  let x = seed >>> 0 || 1;
  const out = Buffer.alloc(size);
  for (let i = 0; i < size; i++) {
    x ^= x << 13;
    x >>>= 0;
    x ^= x >>> 17;
    x ^= x << 5;
    x >>>= 0;
    out[i] = x & 0xff;
  }
  return out;
}

// Random bytes with some of the markup the readers look for mixed in.
function randomDocument(seed, size) {
  const pieces = ['\r\n', '\n', '<SYNC Start=1>', '<P>', '<BODY>', '</BODY>', '<br>', '<i>', '\xff\xfe'];
  const bytes = randomBytes(seed, size);
  const parts = [];
  for (let i = 0; i < size; i += 64) {
    parts.push(bytes.subarray(i, i + 64), Buffer.from(pieces[bytes[i] % pieces.length], 'latin1'));
  }
  return Buffer.concat(parts);
}

test('random bytes under every work type get a well-formed reply and the server keeps serving', async () => {
  const workTypes = ['srt', 'smi', 'app', 'fcp', 'SRT', 'xyz', ''];
  const extensions = { srt: 'srt', smi: 'smi', app: 'xml', fcp: 'fcpxml' };
  let seed = 1;
  for (const workType of workTypes) {
    for (const size of [0, 1, 2, 3, 700, 20000]) {
      const base = `random${seed}`;
      const name = `${base}.bin`;
      const bytes = seed % 2 ? randomBytes(seed, size) : randomDocument(seed, size);
      seed++;
      const uploadReply = await upload(name, bytes, workType);
      // A count, and perhaps the kind found or why the document did not read.
      const reply = JSON.parse(uploadReply);
      assert.match(reply.TXTCNT, /^\d+$/, `upload of ${name} as "${workType}"`);
      assert.deepEqual(Object.keys(reply).filter((k) => !['TXTCNT', 'KIND', 'ERROR'].includes(k)), [], uploadReply);

      for (const saveData of ['[]', '[{"idx":0,"value":"고침"}]', randomBytes(seed, 50).toString('latin1')]) {
        const reply = await save(name, saveData, workType);
        if (!(workType in extensions)) {
          assert.equal(reply, 'null');
          continue;
        }
        // The XML kinds answer null until their rows are registered.
        if (reply === 'null' && (workType === 'app' || workType === 'fcp')) continue;
        const parsed = JSON.parse(reply);
        const wellFormed = parsed.result === 'ERR' ? Object.keys(parsed).length === 1 :
          parsed.result === 'OK' && parsed.filename === `${base}_checked.${extensions[workType]}`;
        assert.ok(wellFormed, `save of ${name} as "${workType}": ${reply}`);
      }
    }
  }
  const alive = await fetch(ctx.kavel.url + '/checkAlive');
  assert.equal(alive.status, 200);
  assert.equal(ctx.kavel.proc.exitCode, null, 'the program still runs');
});

test('a 50 MB SRT upload is read whole', async () => {
  const entry = (i) => `${i}\r\n${T1}\r\n그건 안되는 일이야, 정말로 그래<br>다시 생각해 보자\r\n\r\n`;
  const parts = [];
  let size = 0;
  let count = 0;
  while (size < 50 * 1024 * 1024) {
    const bytes = Buffer.from(entry(++count));
    parts.push(bytes);
    size += bytes.length;
  }
  assert.equal(await upload('big.srt', Buffer.concat(parts), 'srt'), `{"TXTCNT":"${count}"}`);
  const alive = await fetch(ctx.kavel.url + '/checkAlive');
  assert.equal(alive.status, 200);
});
