// A result file is outside data: whatever markup it holds, only inert text
// with the colour marks reaches the page, and nothing in it runs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openWorkPage, reviewPlacedResult, editValues, setUpAll, sleep } from './browser.mjs';

const env = setUpAll({ standinArgs: ['--delay', '5000'] });

const hostile = [
  {
    origin_html: '그림<img src=x onerror="window.__ran.push(\'img\');alert(1)">이에요',
    html: "<em class='red_text' onclick=\"window.__ran.push('onclick')\" style=\"display:none\">그림</em>이에요",
  },
  {
    origin_html: '스크립트<script>window.__ran.push("script");alert(2)</script>예요',
    html: '스크립트<script>window.__ran.push("script2")</script>예요<style>body{display:none}</style>',
  },
  {
    origin_html: '<a href="javascript:window.__ran.push(\'link\')">링크</a>를 눌러요',
    html: '<a href="javascript:window.__ran.push(\'link2\')" class="green_text">링크</a>를 &lt;눌러요&gt; &amp;',
  },
  {
    origin_html: '<svg><svg onload="window.__ran.push(\'svg\')"></svg></svg><iframe src="javascript:parent.__ran.push(\'frame\')"></iframe>틀',
    html: '<form action="/shutdown"><button formaction="/shutdown">틀</button></form><math><mi xlink:href="javascript:1">수식</mi></math>',
  },
];

test('markup in a result file runs nothing and leaves only text with its colour marks', async () => {
  const { page, dialogs, errors } = await openWorkPage(env.browser, env.kavel.url);
  await page.evaluate(() => { window.__ran = []; });
  const requests = [];
  page.on('request', (r) => requests.push(new URL(r.url()).pathname));

  await reviewPlacedResult(page, env.kavel, hostile, 'hostile.srt');
  // Give anything that was let in the time to load and fire.
  await sleep(1000);

  assert.deepEqual(await editValues(page), ['그림이에요', '스크립트예요', '링크를 <눌러요> &', '틀']);
  assert.deepEqual(
    await page.$$eval('[id^="sub-orig-"]', (els) => els.map((e) => e.textContent)),
    ['그림이에요', '스크립트예요', '링크를 눌러요', '틀'],
  );
  // What stays: inert text elements with their class, nothing else.
  const kept = await page.$$eval('#subs-div td.sub_td2 *', (els) => els.map((e) =>
    [e.tagName.toLowerCase(), Array.from(e.attributes, (a) => a.name).join(',')].join(':')));
  assert.deepEqual(kept, ['em:class']);
  assert.equal(await page.isVisible('#sub-checked-0 em.red_text'), true);

  // Clicking what was a link or a handler does nothing either.
  await page.click('#sub-checked-0 em');
  await page.click('#sub-checked-2');
  await page.click('#sub-orig-2');
  await sleep(300);

  assert.deepEqual(await page.evaluate(() => window.__ran), []);
  assert.deepEqual(dialogs.messages, []);
  assert.deepEqual(errors, []);
  assert.equal(page.url(), env.kavel.url + '/');
  const expected = ['/uploadXML', '/getResult', '/getProgress', '/getCues', '/listWork', '/favicon.ico'];
  assert.deepEqual(requests.filter((p) => !expected.includes(p)), []);
  await page.close();
});
