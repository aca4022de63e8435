// The offline checker through the real program: the fallback when the
// portal's service cannot be reached, and the user's own choice, which sends
// nothing to the service. Needs Debian's Korean dictionary (hunspell-ko).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { upload, save, download, waitForResult, scriptHeaders } from '../lib/api.mjs';
import { startKavel } from '../lib/kavel.mjs';
import { startStandin, closedPort } from '../lib/standin.mjs';

const dictionaryFolder = process.env.KAVEL_DICTIONARY_DIR || '/usr/share/hunspell';
const skip = existsSync(`${dictionaryFolder}/ko.dic`) ? false : `no Korean dictionary in ${dictionaryFolder}`;

const T1 = '00:00:01,000 --> 00:00:02,000';
const T2 = '00:00:03,000 --> 00:00:04,500';
const srt = `1\r\n${T1}\r\n그건 <i>할줄</i>, "뷁뷁" 몰라<br>OK 42\r\n\r\n2\r\n${T2}\r\n좋아요\r\n\r\n`;
const texts = ['그건 할줄, "뷁뷁" 몰라↵OK 42', '좋아요'];
const checkedHtml = "그건 <em class='green_text'>할 줄</em>, \"<em class='violet_text'>뷁뷁</em>\" 몰라↵OK 42";
const checked = `1\r\n${T1}\r\n그건 할 줄, "뷁뷁" 몰라<br>OK 42\r\n\r\n2\r\n${T2}\r\n좋아요\r\n\r\n`;
const fills = ['그건 할 줄, &#34;뷁뷁&#34; 몰라↵OK 42', '좋아요'];

test('without the portal an SRT upload checks offline, says so, and its checked file saves', { skip }, async () => {
  const kavel = await startKavel({ env: { KAVEL_SERVICE_ORIGIN: `https://127.0.0.1:${await closedPort()}` } });
  try {
    for (const fields of [{}, { checker: 'naver' }]) {
      assert.equal(await upload('movie.srt', Buffer.from(srt), 'srt', fields), '{"CHECKER":"offline","TXTCNT":"2"}');
      const pairs = JSON.parse(await waitForResult('movie.srt'));
      assert.deepEqual(pairs.map((p) => p.origin_html), texts.map((t) => t.replaceAll('"', '&#34;')));
      assert.equal(pairs[0].html, checkedHtml.replaceAll('"', '&#34;'));
      assert.equal(pairs[1].html, '좋아요');
      assert.deepEqual(pairs.map((p) => p.fill), fills);
    }
    assert.match(kavel.output(), /\/uploadXML movie\.srt: no passport key, checking offline: /);

    const pairs = JSON.parse(await waitForResult('movie.srt'));
    const saveData = JSON.stringify(pairs.map((p) => ({ idx: 0, value: p.fill.replaceAll('&#34;', '"') })));
    assert.equal(await save('movie.srt', saveData, 'srt'), '{"filename":"movie_checked.srt","result":"OK"}');
    assert.deepEqual(await download('movie_checked.srt'), Buffer.from(checked));

    // A re-check without the portal runs offline too; nothing here is unchecked.
    const res = await fetch(`${kavel.url}/recheck?resfile=movie.srt.tmp&checker=naver`, { method: 'POST', headers: scriptHeaders });
    assert.equal(await res.text(), '{"CHECKER":"offline","TXTCNT":"0"}');
  } finally {
    await kavel.stop();
  }
});

test('with the offline checker chosen nothing reaches the service; the portal\'s reply is unchanged', { skip }, async () => {
  const standin = await startStandin();
  const kavel = await startKavel({ standin });
  try {
    assert.equal(await upload('a.srt', Buffer.from(srt), 'srt', { checker: 'offline' }), '{"CHECKER":"offline","TXTCNT":"2"}');
    const pairs = JSON.parse(await waitForResult('a.srt'));
    assert.equal(pairs[0].html, checkedHtml.replaceAll('"', '&#34;'));
    const res = await fetch(`${kavel.url}/recheck?resfile=a.srt.tmp&checker=offline`, { method: 'POST', headers: scriptHeaders });
    assert.equal(await res.text(), '{"CHECKER":"offline","TXTCNT":"0"}');
    assert.deepEqual(standin.requests(), []);

    // The portal chosen, or no choice sent: today's reply, byte for byte.
    const portalSrt = srt.replace('할줄', '안되요');
    for (const fields of [{}, { checker: 'naver' }]) {
      assert.equal(await upload('b.srt', Buffer.from(portalSrt), 'srt', fields), '{"TXTCNT":"2"}');
      const portalPairs = JSON.parse(await waitForResult('b.srt'));
      assert.match(portalPairs[0].html, /<em class='red_text'>안 돼<\/em>요/, 'the stand-in\'s mark');
      assert.ok(portalPairs.every((p) => !('fill' in p)), 'portal pairs carry no fill');
    }
    assert.ok(standin.requests().length > 0);
  } finally {
    await kavel.stop();
    await standin.stop();
  }
});

test('a word added through /addWord is never flagged again; an unreadable list is left out', { skip }, async () => {
  const kavel = await startKavel({ env: { KAVEL_SERVICE_ORIGIN: `https://127.0.0.1:${await closedPort()}` } });
  const words = join(kavel.dir, 'words.txt');
  const addWord = (method, headers, word) =>
    fetch(`${kavel.url}/addWord`, method === 'GET' ? { headers } : {
      method, headers: { ...headers, 'Content-Type': 'application/x-www-form-urlencoded' },
      body: new URLSearchParams({ word }).toString(),
    });
  try {
    const violet = async (name) => {
      await upload(name, Buffer.from(srt), 'srt', { checker: 'offline' });
      return JSON.parse(await waitForResult(name))[0].html.includes("<em class='violet_text'>뷁뷁</em>");
    };
    assert.equal(await violet('a.srt'), true);

    // Guarded like the other acting endpoints, and POST only.
    assert.equal((await addWord('GET', scriptHeaders)).status, 405);
    assert.equal((await addWord('POST', {}, '뷁뷁')).status, 403);
    assert.equal((await addWord('POST', { ...scriptHeaders, Origin: 'http://example.com' }, '뷁뷁')).status, 403);
    assert.equal(existsSync(words), false);

    const res = await addWord('POST', scriptHeaders, '뷁뷁');
    assert.equal(res.status, 200);
    assert.equal(await res.text(), '{"added":"1"}');
    assert.equal(await (await addWord('POST', scriptHeaders, '뷁뷁')).text(), '{"added":"1"}');
    assert.equal(await (await addWord('POST', scriptHeaders, '두 낱말')).text(), '{"added":"0"}');
    assert.equal(readFileSync(words, 'utf8'), '뷁뷁\n');
    assert.equal(await violet('b.srt'), false);

    // A list that cannot be read: one line says so, and the check goes on.
    writeFileSync(words, Buffer.from([0xff, 0xfe, 0x0a]));
    assert.equal(await violet('c.srt'), true);
    assert.equal(kavel.output().match(/user word list .*words\.txt left out: not UTF-8/g)?.length, 1);
  } finally {
    await kavel.stop();
  }
});
