// Honest times: the time left reads in hours, minutes and seconds, and a
// check of more than twenty minutes is put to the user once, as soon as its
// size is known; declining it stops the check.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  openWorkPage, upload, writeFixture, srtOf, setUpAll, withKavel, waitForMessage, waitUntil, sleep,
} from './browser.mjs';

const env = setUpAll({ kavel: false });

test('durations read in hours and minutes, minutes and seconds, or seconds', async () => {
  await withKavel([], async (kavel) => {
    const { page } = await openWorkPage(env.browser, kavel.url);
    const cases = [
      [0, '0초'], [1, '1초'], [59, '59초'], [60, '1분'], [61, '1분 1초'], [3599, '59분 59초'],
      [3600, '1시간 0분'], [4320, '1시간 12분'], [4379, '1시간 12분'], [27936, '7시간 45분'], [0.2, '1초'],
    ];
    for (const [seconds, text] of cases) {
      assert.equal(await page.evaluate((s) => window.kavel.formatDuration(s), seconds), text, String(seconds));
    }
    await page.close();
  });
});

// One text per chunk: a chunk closes before a text that would take it to 300 bytes.
const bigTexts = (n) => Array.from({ length: n }, (_, i) => `${String(i).padStart(4, '0')} ${'가'.repeat(70)}`);

test('a check of more than twenty minutes is asked about once; declining it stops the check', async () => {
  // The stand-in holds its first reply, so the job stays at its first chunk.
  await withKavel(['--delay', '60000'], async (kavel) => {
    const file = writeFixture('long.srt', srtOf(bigTexts(3000)));
    const question = '검사에 약 25분 걸립니다. 계속할까요?';

    // Accepted: the check goes on and the page does not ask again.
    {
      const { page, dialogs } = await openWorkPage(env.browser, kavel.url);
      await upload(page, 'srt', file);
      await waitForMessage(dialogs, question);
      await waitUntil(async () => /묶음 완료 · 약 25분 남음$/.test(await page.textContent('#check-progress-text')),
        10_000, 'the time left');
      await sleep(3000);
      assert.deepEqual(dialogs.messages, [question]);
      assert.equal(await page.isVisible('#on-progress-msg'), true);
      await page.close();
    }
    // Declined: the page asks the server to stop the check and is ready again.
    {
      const { page, dialogs, requests } = await openWorkPage(env.browser, kavel.url);
      dialogs.decline(1);
      await upload(page, 'srt', file);
      await waitForMessage(dialogs, question);
      await waitUntil(async () => !(await page.isDisabled('#upload-xml-file')), 5000, 'the reset');
      await waitUntil(() => requests.some((r) => new URL(r.url).pathname === '/cancelCheck'), 5000, 'the cancel');
      assert.equal(await page.isVisible('#on-progress-msg'), false);
      assert.equal(await page.evaluate(() => window.kavel.txtBlockInterval), null);
      assert.deepEqual(dialogs.messages, [question]);
      await page.close();
    }
  });
});

test('a short check is not asked about', async () => {
  await withKavel(['--delay', '3000'], async (kavel) => {
    const { page, dialogs } = await openWorkPage(env.browser, kavel.url);
    await upload(page, 'srt', writeFixture('short.srt', srtOf(bigTexts(20))));
    await waitUntil(async () => /약 10초 남음$/.test(await page.textContent('#check-progress-text')), 10_000, 'the time left');
    assert.deepEqual(dialogs.messages, []);
    await page.close();
  });
});
