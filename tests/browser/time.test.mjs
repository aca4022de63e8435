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
      // The question goes by the first estimate; the time left waits for the third chunk.
      await waitUntil(async () => (await page.textContent('#check-progress-text')) === '0/3000 묶음 완료',
        10_000, 'the progress');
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
    // The question would come with the first progress shown.
    await waitUntil(async () => /^\d+\/20 묶음 완료/.test(await page.textContent('#check-progress-text')), 10_000, 'the progress');
    assert.deepEqual(dialogs.messages, []);
    await page.close();
  });
});

// Steady times, from scripted progress replies: each case names the checker
// that ran and, per poll, the reply's [done, total, estimate, running jobs]
// and the text the page then shows.
const steadyCases = [
  { what: 'no time before the third chunk (portal)', checker: 'naver', polls: [
    [[0, 10, 5, 1], '0/10 묶음 완료'], [[2, 10, 4, 1], '2/10 묶음 완료'], [[3, 10, 300, 1], '3/10 묶음 완료 · 약 5분 남음']] },
  { what: 'no time before 5 % of the chunks (offline)', checker: 'offline', polls: [
    [[4, 100, 50, 1], '4/100 묶음 완료'], [[5, 100, 50, 1], '5/100 묶음 완료 · 약 50초 남음']] },
  { what: 'a jump moves by a fifth at most', checker: 'naver', polls: [
    [[3, 20, 300, 1], '3/20 묶음 완료 · 약 5분 남음'], [[4, 20, 600, 1], '4/20 묶음 완료 · 약 6분 남음'],
    [[5, 20, 100, 1], '5/20 묶음 완료 · 약 4분 48초 남음'], [[6, 20, 100, 1], '6/20 묶음 완료 · 약 3분 50초 남음']] },
  { what: 'or by 10 s where that is more', checker: 'naver', polls: [
    [[3, 20, 30, 1], '3/20 묶음 완료 · 약 30초 남음'], [[4, 20, 2, 1], '4/20 묶음 완료 · 약 20초 남음'],
    [[5, 20, 2, 1], '5/20 묶음 완료 · 약 10초 남음'], [[6, 20, 2, 1], '6/20 묶음 완료 · 약 2초 남음']] },
  { what: 'a job that starts or ends moves it at once', checker: 'naver', polls: [
    [[3, 20, 60, 1], '3/20 묶음 완료 · 약 1분 남음'], [[4, 20, 300, 2], '4/20 묶음 완료 · 약 5분 남음'],
    [[5, 20, 30, 1], '5/20 묶음 완료 · 약 30초 남음']] },
  { what: 'never 0 s before the end', checker: 'offline', polls: [
    [[1, 10, 0, 1], '1/10 묶음 완료 · 약 1초 남음'], [[9, 10, 0, 1], '9/10 묶음 완료 · 약 1초 남음'],
    [[10, 10, 0, 1], '10/10 묶음 완료']] },
];

test('the time left waits for the pace of the check, then moves steadily', async () => {
  await withKavel([], async (kavel) => {
    for (const c of steadyCases) {
      const { page, dialogs } = await openWorkPage(env.browser, kavel.url, { clock: true });
      let reply = null;
      await page.route(/\/uploadXML/, (r) => r.fulfill({ body: JSON.stringify({ TXTCNT: '9', CHECKER: c.checker }) }));
      await page.route(/\/getResult\?/, (r) => r.fulfill({ body: '' }));
      await page.route(/\/getProgress\?/, (r) => r.fulfill({ body: JSON.stringify(reply) }));
      await upload(page, 'srt', writeFixture('steady.srt', srtOf(['하나'])));
      await page.waitForSelector('#on-progress-msg', { state: 'visible' });
      for (const [[done, total, seconds, jobs], text] of c.polls) {
        reply = { done: String(done), failed: '0', jobs: String(jobs), seconds: String(seconds), total: String(total) };
        await page.clock.runFor(1000);
        let shown = '';
        await waitUntil(async () => (shown = await page.textContent('#check-progress-text')) === text, 10_000,
          () => `${c.what}: "${text}", shown "${shown}"`);
      }
      assert.deepEqual(dialogs.messages, [], c.what);
      await page.close();
    }
  });
});
