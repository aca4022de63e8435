// The offline checker through the real program: the fallback when the
// portal's service cannot be reached, and the user's own choice, which sends
// nothing to the service. Needs Debian's Korean dictionary (hunspell-ko).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { upload, save, download, waitForResult, scriptHeaders } from '../lib/api.mjs';
import { startKavel } from '../lib/kavel.mjs';
import { startStandin, closedPort } from '../lib/standin.mjs';

const dictionaryFolder = process.env.KAVEL_DICTIONARY_DIR || '/usr/share/hunspell';
const skip = existsSync(`${dictionaryFolder}/ko.dic`) ? false : `no Korean dictionary in ${dictionaryFolder}`;

const T1 = '00:00:01,000 --> 00:00:02,000';
const T2 = '00:00:03,000 --> 00:00:04,500';
const srt = `1\r\n${T1}\r\n그건 <i>안되요</i>, "몇일" 남았어<br>OK 42\r\n\r\n2\r\n${T2}\r\n좋아요\r\n\r\n`;
const texts = ['그건 안되요, "몇일" 남았어↵OK 42', '좋아요'];
const checkedHtml = "그건 <em class='red_text'>안돼요</em>, \"<em class='red_text'>며칠</em>\" 남았어↵OK 42";
const checked = `1\r\n${T1}\r\n그건 안돼요, "며칠" 남았어<br>OK 42\r\n\r\n2\r\n${T2}\r\n좋아요\r\n\r\n`;

// The page's "take every correction", whatever the mark's colour.
const acceptAll = (html) => html.replace(/<em class='[a-z_]+'>(.*?)<\/em>/g, '$1');

test('without the portal an SRT upload checks offline, says so, and its checked file saves', { skip }, async () => {
  const kavel = await startKavel({ env: { KAVEL_SERVICE_ORIGIN: `https://127.0.0.1:${await closedPort()}` } });
  try {
    for (const fields of [{}, { checker: 'naver' }]) {
      assert.equal(await upload('movie.srt', Buffer.from(srt), 'srt', fields), '{"CHECKER":"offline","TXTCNT":"2"}');
      const pairs = JSON.parse(await waitForResult('movie.srt'));
      assert.deepEqual(pairs.map((p) => p.origin_html), texts.map((t) => t.replaceAll('"', '&#34;')));
      assert.equal(pairs[0].html, checkedHtml.replaceAll('"', '&#34;'));
      assert.equal(pairs[1].html, '좋아요');
    }
    assert.match(kavel.output(), /\/uploadXML movie\.srt: no passport key, checking offline: /);

    const pairs = JSON.parse(await waitForResult('movie.srt'));
    const saveData = JSON.stringify(pairs.map((p) => ({ idx: 0, value: acceptAll(p.html).replaceAll('&#34;', '"') })));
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
    for (const fields of [{}, { checker: 'naver' }]) {
      assert.equal(await upload('b.srt', Buffer.from(srt), 'srt', fields), '{"TXTCNT":"2"}');
      assert.match(JSON.parse(await waitForResult('b.srt'))[0].html, /<em class='red_text'>안 돼<\/em>요/, 'the stand-in\'s mark');
    }
    assert.ok(standin.requests().length > 0);
  } finally {
    await kavel.stop();
    await standin.stop();
  }
});
