// The wait for a check: the progress bar, the give-up after 180 checks in
// which nothing moved (the page is ready again at once), a long job that moves all the time and is never given
// up, and "새 작업" ending a running poll. The page's clock is sped up where
// minutes would pass.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  openWorkPage, upload, waitForReview, waitUntil, writeFixture, srtOf, setUpAll, withKavel, sleep,
  artifactsDir,
} from './browser.mjs';

const giveUp = '자막 처리 과정에 문제가 있는것 같습니다. 작업을 초기화 합니다.';
const newWorkQuestion = '기존 작업이 초기화 됩니다. 정말 새로운 작업을 시작하시겠습니까?';

const env = setUpAll({ kavel: false });

// Texts of 90 bytes: three fill a chunk, so n texts make n / 3 chunks.
function longTexts(n) {
  return Array.from({ length: n }, (_, i) => `${String(i).padStart(3, '0')}번 자막은 맞춤법 검사를 기다리는 아주 긴 문장입니다 안되`);
}

async function progressState(page) {
  return page.evaluate(() => {
    const bar = document.getElementById('check-progress');
    return {
      value: bar.getAttribute('value'),
      max: bar.getAttribute('max'),
      text: document.getElementById('check-progress-text').textContent,
      checks: /체크 횟수:(\d+)\//.exec(document.getElementById('progress-msg-text').textContent)?.[1],
    };
  });
}

test('the progress bar moves through a document of many chunks', async () => {
  await withKavel([], async (kavel) => {
    const texts = longTexts(24);
    const { page } = await openWorkPage(env.browser, kavel.url);
    await upload(page, 'srt', writeFixture('chunks.srt', srtOf(texts)));
    await page.waitForSelector('#on-progress-msg', { state: 'visible' });
    assert.equal(await page.textContent('#progress-msg-text'), '총 24개의 자막을 처리중입니다.. 잠시만 기다려주십시요..');

    const seen = [];
    while (await page.evaluate(() => window.kavel.subCnt === 0)) {
      const s = await progressState(page);
      if (s.value !== null && (seen.length === 0 || seen[seen.length - 1].value !== s.value)) {
        seen.push(s);
        if (seen.length === 3) await page.screenshot({ path: join(artifactsDir(), 'progress.png') });
      }
      await sleep(100);
    }
    await waitForReview(page, 24);
    const values = seen.map((s) => Number(s.value));
    assert.ok(values.length >= 3, `the bar moved: ${JSON.stringify(seen)}`);
    assert.deepEqual([...values].sort((a, b) => a - b), values, 'it only moves forward');
    for (const s of seen) {
      assert.equal(s.max, '8');
      // A time left from the third chunk on, until the last is done.
      const left = Math.ceil((8 - Number(s.value)) * 0.5);
      const timed = Number(s.value) >= 3 && Number(s.value) < 8;
      assert.equal(s.text, `${s.value}/8 묶음 완료` + (timed ? ` · 약 ${left}초 남음` : ''));
      assert.equal(s.checks, '0', 'a check that saw progress starts the count again');
    }
    await page.close();
  });
});

test('a long job that keeps moving outlasts 180 checks and still ends in the review table', async () => {
  // 30 chunks at about 0.7 s each: some 20 s of real time, while the page's
  // clock runs about 40 times as fast.
  await withKavel(['--delay', '200'], async (kavel) => {
    const texts = longTexts(90);
    const { page, dialogs } = await openWorkPage(env.browser, kavel.url, { clock: true });
    let polls = 0;
    page.on('request', (r) => {
      if (new URL(r.url()).pathname === '/getResult') polls += 1;
    });
    await upload(page, 'srt', writeFixture('long.srt', srtOf(texts)));
    await page.waitForSelector('#on-progress-msg', { state: 'visible' });

    let mostChecks = 0;
    const until = Date.now() + 120_000;
    while (await page.evaluate(() => window.kavel.subCnt === 0)) {
      assert.ok(Date.now() < until, 'the job ended in time');
      await page.clock.runFor(1000);
      await sleep(20);
      mostChecks = Math.max(mostChecks, Number((await progressState(page)).checks ?? 0));
    }
    await waitForReview(page, 90);
    assert.ok(polls > 180, `polled ${polls} times`);
    assert.ok(mostChecks < 180, `at most ${mostChecks} checks without progress`);
    assert.deepEqual(dialogs.messages, []);
    assert.equal(await page.inputValue('#sub-edit-89'), texts[89].replace('안되', '안 돼'));
    await page.close();
  });
});

test('180 checks in which nothing moved give up and reset the page', async () => {
  // The stand-in holds its first reply far longer than the page's three minutes.
  await withKavel(['--delay', '60000'], async (kavel) => {
    const { page, dialogs } = await openWorkPage(env.browser, kavel.url, { clock: true });
    await upload(page, 'srt', writeFixture('stuck.srt', srtOf(['안되요', '그래요'])));
    await page.waitForSelector('#on-progress-msg', { state: 'visible' });

    let last = 0;
    while (!dialogs.messages.includes(giveUp)) {
      await page.clock.runFor(1000);
      await waitUntil(async () => dialogs.messages.includes(giveUp)
        || Number((await progressState(page)).checks ?? 0) > last, 10_000, 'the next check');
      const s = await progressState(page);
      if (!dialogs.messages.includes(giveUp)) {
        assert.equal(Number(s.checks), last + 1);
        assert.ok(s.text === '' || s.text === '0/1 묶음 완료', s.text);
      }
      last = Number(s.checks);
    }
    await waitUntil(async () => !(await page.isDisabled('#upload-xml-file')), 5000, 'the reset');
    assert.deepEqual(dialogs.messages, [giveUp], 'a give-up resets the page without asking');
    assert.equal(await page.textContent('#progress-msg-text'), '자막을 처리하는 중입니다..잠시만 기다려주세요.(체크 횟수:180/최대180회,3분)');
    assert.equal(await page.isVisible('#on-progress-msg'), false);
    assert.equal(await page.isDisabled('#upload-xml-file'), false);
    assert.equal(await page.evaluate(() => window.kavel.txtBlockInterval), null);
    await page.close();
  });
});

test('an accepted "새 작업" ends the running poll, so a later result does not fill the page', async () => {
  await withKavel(['--delay', '60000'], async (kavel) => {
    const { page, dialogs } = await openWorkPage(env.browser, kavel.url);
    let polls = 0;
    page.on('request', (r) => {
      if (new URL(r.url()).pathname === '/getResult') polls += 1;
    });
    await upload(page, 'srt', writeFixture('dropped.srt', srtOf(['안되요'])));
    await page.waitForSelector('#on-progress-msg', { state: 'visible' });
    await waitUntil(() => polls >= 1);

    // Declined: the poll goes on.
    dialogs.decline(1);
    await page.getByRole('button', { name: '새 작업' }).click();
    const before = polls;
    await waitUntil(() => polls > before, 5000, 'another poll');
    assert.equal(await page.isVisible('#on-progress-msg'), true);

    await page.getByRole('button', { name: '새 작업' }).click();
    assert.deepEqual(dialogs.messages, [newWorkQuestion, newWorkQuestion]);
    assert.equal(await page.isVisible('#on-progress-msg'), false);
    const atReset = polls;
    writeFileSync(join(kavel.workDir, 'dropped.srt.tmp'), JSON.stringify([{ origin_html: '안되요', html: '안 돼요' }]));
    await sleep(2500);
    assert.equal(polls, atReset);
    assert.equal(await page.evaluate(() => window.kavel.subCnt), 0);
    assert.equal(await page.innerHTML('#subs-div'), '');
    await page.close();
  });
});

test('a result of null counts as a check, a half-written one is asked for again without counting', async () => {
  await withKavel(['--delay', '60000'], async (kavel) => {
    const { page, dialogs } = await openWorkPage(env.browser, kavel.url, { clock: true });
    await upload(page, 'srt', writeFixture('partial.srt', srtOf(['안되요', '그래요'])));
    await page.waitForSelector('#on-progress-msg', { state: 'visible' });
    const result = join(kavel.workDir, 'partial.srt.tmp');
    const full = JSON.stringify([{ origin_html: '안되요', html: '안 돼요' }, { origin_html: '그래요', html: '그래요' }]);

    const steps = [
      { content: null, checks: '1' },
      { content: 'null', checks: '2' },
      { content: full.slice(0, 30), checks: '2' },
      { content: full.slice(0, 30), checks: '2' },
      { content: '', checks: '3' },
    ];
    for (const s of steps) {
      if (s.content !== null) writeFileSync(result, s.content);
      await page.clock.runFor(1000);
      await sleep(300);
      assert.equal((await progressState(page)).checks, s.checks, JSON.stringify(s));
    }
    writeFileSync(result, full);
    await page.clock.runFor(1000);
    await waitForReview(page, 2);
    assert.equal(await page.isVisible('#on-progress-msg'), false);
    assert.deepEqual(dialogs.messages, []);
    await page.close();
  });
});
