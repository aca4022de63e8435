// The page under the program's other address, http://localhost:30999: every
// request goes to the origin the page came from, each script request says it
// is one (the acting endpoints want that), and the page runs under its strict
// Content-Security-Policy without tripping it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import {
  openWorkPage, upload, waitForReview, editValues, writeFixture, srtOf, setUpAll, waitUntil,
} from './browser.mjs';

// Slow replies make the page ask for the progress while it waits.
const env = setUpAll({ standinArgs: ['--delay', '2500'] });
const origin = 'http://localhost:30999';
// Every script module in www/, each loaded once by the page.
const pageModules = readdirSync('www').filter((f) => f.endsWith('.js')).map((f) => '/' + f);
const isScript = (r) => r.type === 'xhr' || r.type === 'fetch';
const pathOf = (r) => new URL(r.url).pathname;

test('the policy holds: script and style put in by hand are blocked, and the built-in strings stay untouched', async () => {
  const { page, errors, violations } = await openWorkPage(env.browser, env.kavel.url);
  assert.deepEqual(violations, []);
  const outcome = await page.evaluate(() => {
    const script = document.createElement('script');
    script.textContent = 'window.__inline = 1';
    document.head.appendChild(script);
    const box = document.createElement('div');
    box.setAttribute('style', 'width: 123px');
    document.body.appendChild(box);
    return {
      ran: window.__inline === 1,
      styled: getComputedStyle(box).width === '123px',
      nativeReplaceAll: /\[native code\]/.test(String.prototype.replaceAll.toString()),
    };
  });
  assert.deepEqual(outcome, { ran: false, styled: false, nativeReplaceAll: true });
  await waitUntil(() => violations.length >= 2, 5000, 'two reports of the policy');
  assert.equal(violations.length, 2, JSON.stringify(violations));
  assert.deepEqual(errors, []);
  await page.close();
});

test('opened as localhost, the page checks, saves, downloads and shuts down, every script request saying so', async () => {
  const { page, dialogs, errors, violations, requests } = await openWorkPage(env.browser, origin);
  await upload(page, 'srt', writeFixture('localhost.srt', srtOf(['안되요', '둘째 줄'])));
  await waitForReview(page, 2);
  assert.deepEqual(await editValues(page), ['안 돼요', '둘째 줄']);

  const downloading = page.waitForEvent('download');
  await page.getByRole('button', { name: 'SRT저장하기' }).click();
  const download = await downloading;
  assert.equal(download.url(), `${origin}/getResFile/localhost_checked.srt`);
  // The page keeps the original's form by default: its LF lines stay.
  assert.equal(readFileSync(await download.path(), 'utf8'),
    '1\n00:00:00,000 --> 00:00:01,000\n안 돼요\n\n2\n00:00:01,000 --> 00:00:02,000\n둘째 줄\n');

  await page.getByRole('button', { name: '종료', exact: true }).click();
  assert.equal(await env.kavel.exited, 0);

  assert.deepEqual(requests.filter((r) => !r.url.startsWith(origin + '/')), [], "every request stays on the page's origin");
  const scripted = requests.filter(isScript);
  assert.deepEqual([...new Set(scripted.map(pathOf))].sort(),
    ['/getCues', '/getProgress', '/getResult', '/getVer', '/listWork', '/saveData', '/shutdown', '/uploadXML']);
  assert.deepEqual(scripted.filter((r) => r.headers['x-requested-with'] !== 'XMLHttpRequest'), [],
    'every script request carries the header');
  // The download (checked above) is no request of the page's own.
  // The script's modules come in the order the browser finds their imports.
  assert.deepEqual(requests.filter((r) => !isScript(r)).map(pathOf).sort(), [
    '/', '/spectre.min.css', '/spectre-exp.min.css', '/spectre-icons.min.css', '/kavel.css',
    '/jquery.js', '/purify.min.js', ...pageModules, '/kavel-icon.svg',
  ].sort(), 'the page files are the only other requests');
  assert.deepEqual(dialogs.messages, ['카벨을 종료하시겠습니까?']);
  assert.deepEqual(errors, []);
  assert.deepEqual(violations, [], 'the policy blocks nothing the page does');
  if (!page.isClosed()) await page.close();
});
