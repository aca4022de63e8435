// The stand-in service itself: what the other tests rely on it to answer.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import https from 'node:https';
import { test } from 'node:test';
import zlib from 'node:zlib';

import { startStandin } from '../lib/standin.mjs';

const speller = '/p/csearch/ocontent/util/SpellerProxy';
const name = 'jQuery16807152491007313658130_1441781237272';

function get(standin, path, headers = {}) {
  return new Promise((resolve, reject) => {
    https.get(standin.origin + path, { ca: fs.readFileSync(standin.caFile), headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    }).on('error', reject);
  });
}

const spellPath = (q) => `${speller}?passportKey=k&_callback=${name}&q=${encodeURIComponent(q)}&_=7272`;

// The result object of a plain (not gzip) speller reply.
function result(reply) {
  const text = reply.body.toString();
  assert.ok(text.startsWith(`${name}(`) && text.endsWith(');'), text);
  return JSON.parse(text.slice(name.length + 1, -2)).message.result;
}

test('search page, speller reply and request log', async () => {
  const standin = await startStandin();
  try {
    const page = await get(standin, '/search.naver?where=nexearch');
    const key = /passportKey=(.{40})/.exec(page.body.toString());
    assert.ok(key, 'the page carries a 40-byte key');

    const reply = await get(standin, spellPath('안되 <a>\r\n\r\n끝\r\n'), { 'x-first': '1', 'x-second': '2' });
    assert.equal(reply.status, 200);
    assert.deepEqual(result(reply), {
      errata_count: 1,
      origin_html: '안되 &lt;a&gt;<br><br>끝<br>',
      html: "<em class='red_text'>안 돼</em> &lt;a&gt;<br><br>끝<br>",
      notag_html: '안 돼 &lt;a&gt;<br><br>끝<br>',
    });

    const log = standin.requests();
    assert.equal(log.length, 2);
    assert.equal(log[1].path, speller);
    assert.ok(log[1].query.includes('&_=7272'));
    const names = log[1].headers.map(([n]) => n.toLowerCase());
    assert.ok(names.indexOf('x-first') < names.indexOf('x-second'), 'headers keep their order');
    assert.ok(log[1].time >= log[0].time);
  } finally {
    await standin.stop();
  }
  assert.equal(fs.existsSync(standin.caFile), false, 'stop() removes the temp folder');
});

test('faults apply to the requests that --only names', async () => {
  const cases = [
    { args: ['--drop-line'], origin: '가<br>', html: '가<br>' },
    { args: ['--no-trailing-br'], origin: '가<br>나', html: '가<br>나' },
    { args: ['--mismatch'], origin: '가<br>나<br>', html: '가<br>' },
    { args: ['--replace', '나=다'], origin: '가<br>나<br>', html: "가<br><em class='red_text'>다</em><br>" },
  ];
  for (const c of cases) {
    const standin = await startStandin({ args: ['--only', '2', ...c.args] });
    try {
      const first = result(await get(standin, spellPath('가\r\n나\r\n')));
      assert.equal(first.origin_html, '가<br>나<br>', 'request 1 is not faulty');
      const second = result(await get(standin, spellPath('가\r\n나\r\n')));
      assert.equal(second.origin_html, c.origin, c.args.join(' '));
      assert.equal(second.html, c.html, c.args.join(' '));
    } finally {
      await standin.stop();
    }
  }
});

test('replies that do not check', async () => {
  const standin = await startStandin({ args: ['--only', '1', '--invalid-key', '--status', '500'] });
  const other = await startStandin({ args: ['--wrong-callback', '--no-key'] });
  const bad = await startStandin({ args: ['--bad-body'] });
  try {
    const refused = await get(standin, spellPath('가\r\n'));
    assert.equal(refused.status, 500);
    const text = refused.body.toString();
    assert.ok(JSON.parse(text.slice(name.length + 1, -2)).message.error);
    assert.ok(!(await get(other, spellPath('가\r\n'))).body.toString().startsWith(name));
    assert.ok(!(await get(other, '/search.naver')).body.toString().includes('passportKey='));
    const badBody = (await get(bad, spellPath('가\r\n'))).body.toString();
    assert.ok(badBody.startsWith(`${name}(`));
    assert.throws(() => JSON.parse(badBody.slice(name.length + 1, -2)));
  } finally {
    await Promise.all([standin.stop(), other.stop(), bad.stop()]);
  }
});

test('gzip in several members when asked', async () => {
  const standin = await startStandin({ args: ['--gzip', '--gzip-members', '3'] });
  try {
    const plain = await get(standin, spellPath('안되\r\n'));
    assert.equal(plain.headers['content-encoding'], undefined, 'not asked, not packed');
    const packed = await get(standin, spellPath('안되\r\n'), { 'accept-encoding': 'gzip, deflate, br' });
    assert.equal(packed.headers['content-encoding'], 'gzip');
    assert.equal(zlib.gunzipSync(packed.body).toString(), plain.body.toString());
    let members = 0;
    for (let i = 0; i + 1 < packed.body.length; i++) {
      if (packed.body[i] === 0x1f && packed.body[i + 1] === 0x8b && packed.body[i + 2] === 8) members++;
    }
    assert.ok(members >= 2, `members: ${members}`);
  } finally {
    await standin.stop();
  }
});

test('a slow reply waits its delay', async () => {
  const standin = await startStandin({ args: ['--delay', '300'] });
  try {
    const start = Date.now();
    await get(standin, spellPath('가\r\n'));
    assert.ok(Date.now() - start >= 290);
  } finally {
    await standin.stop();
  }
});

test('--blank empties one correction; --match picks the chunks a fault applies to', async () => {
  const standin = await startStandin({ args: ['--match', '나', '--blank', '2'] });
  try {
    const hit = result(await get(standin, spellPath('가\r\n나\r\n다\r\n')));
    assert.equal(hit.origin_html, '가<br>나<br>다<br>');
    assert.equal(hit.html, '가<br><br>다<br>');
    const missed = result(await get(standin, spellPath('가\r\n라\r\n')));
    assert.equal(missed.html, '가<br>라<br>', 'a chunk without the text is not faulty');
  } finally {
    await standin.stop();
  }
});

test('--hold answers only after release(); --hang never answers', async () => {
  const held = await startStandin({ args: ['--hold'] });
  const hung = await startStandin({ args: ['--hang'] });
  try {
    let answered = false;
    const reply = get(held, spellPath('가\r\n')).then((r) => { answered = true; return r; });
    while (held.requests().length === 0) await new Promise((r) => setTimeout(r, 10));
    await new Promise((r) => setTimeout(r, 100));
    assert.equal(answered, false, 'held until released');
    held.release();
    assert.equal(result(await reply).origin_html, '가<br>');

    const silent = await Promise.race([
      get(hung, spellPath('가\r\n')).then(() => 'answered', () => 'failed'),
      new Promise((r) => setTimeout(() => r('silent'), 300)),
    ]);
    assert.equal(silent, 'silent');
  } finally {
    await Promise.all([held.stop(), hung.stop()]);
  }
});
