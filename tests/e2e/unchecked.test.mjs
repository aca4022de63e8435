// Texts the service did not check come back marked, keep themselves, and a
// save without edits leaves them as they were: here a service that gives one
// text of a chunk an empty correction.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { upload, save, waitForResult, download, accept, useKavelAndStandin } from '../lib/api.mjs';

const T1 = '00:00:01,000 --> 00:00:02,000';
const T2 = '00:00:03,000 --> 00:00:04,000';
const T3 = '00:00:05,000 --> 00:00:06,000';

const ctx = useKavelAndStandin({ args: ['--blank', '2'] });

test('an empty correction keeps its subtitle, marked unchecked, and a save keeps its text', async () => {
  const name = 'blank.srt';
  const text = `1\r\n${T1}\r\n그건 안되\r\n\r\n2\r\n${T2}\r\n안되 둘 & 셋\r\n\r\n3\r\n${T3}\r\n끝\r\n\r\n`;
  assert.equal(await upload(name, Buffer.from(text), 'srt'), '{"TXTCNT":"3"}');

  const pairs = JSON.parse(await waitForResult(name));
  assert.deepEqual(pairs, [
    { origin_html: '그건 안되', html: "그건 <em class='red_text'>안 돼</em>" },
    { origin_html: '안되 둘 &amp; 셋', html: '안되 둘 &amp; 셋', unchecked: '1' },
    { origin_html: '끝', html: '끝' },
  ]);
  assert.match(ctx.kavel.output(), /blank\.srt: text 2 not checked: the service's correction is empty/);

  // The page fills each edit field with the correction's text.
  const values = pairs.map((p) => accept(p.html).replaceAll('&amp;', '&'));
  const reply = await save(name, JSON.stringify(values.map((value) => ({ idx: 0, value }))), 'srt');
  assert.equal(reply, JSON.stringify({ filename: 'blank_checked.srt', result: 'OK' }));
  const checked = (await download('blank_checked.srt')).toString();
  assert.equal(checked, `1\r\n${T1}\r\n그건 안 돼\r\n\r\n2\r\n${T2}\r\n안되 둘 & 셋\r\n\r\n3\r\n${T3}\r\n끝\r\n\r\n`);
});
