// Stopping a check: by the "검사 중지" button (the table then holds what was
// checked), by "새 작업", and by closing the page, where another page that
// still asks for the job keeps it; a reload comes back to the check, which
// goes on. The stand-in's request log shows when the requests stop.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import {
  openWorkPage, upload, waitForReview, waitUntil, writeFixture, srtOf, setUpAll, withKavel, sleep, artifactsDir,
} from './browser.mjs';
import { scriptHeaders } from '../lib/api.mjs';

const env = setUpAll({ kavel: false });
const spellerPath = '/p/csearch/ocontent/util/SpellerProxy';

// One text per chunk, each with a correction for the stand-in to make.
const texts = (n) => Array.from({ length: n }, (_, i) => `${String(i).padStart(3, '0')} 안되 ${'가'.repeat(90)}`);
const speller = (standin) => standin.requests().filter((r) => r.path === spellerPath).length;

async function waitForRequests(standin, n) {
  await waitUntil(() => speller(standin) >= n, 30_000, `${n} speller requests`);
}

// The requests have stopped: none in a quiet spell longer than a request and its pause.
async function assertStopped(standin, what) {
  await sleep(1500);
  const settled = speller(standin);
  await sleep(3000);
  assert.equal(speller(standin), settled, `no request after ${what}`);
  return settled;
}

test('"검사 중지" stops the job; the table holds what was checked and the rest as it was', async () => {
  await withKavel(['--delay', '200'], async (kavel, standin) => {
    const all = texts(60);
    const { page, dialogs } = await openWorkPage(env.browser, kavel.url);
    await upload(page, 'srt', writeFixture('stop.srt', srtOf(all)));
    await waitForRequests(standin, 3);
    await page.getByRole('button', { name: '검사 중지' }).click();
    assert.equal(await page.textContent('#btn-cancel-check'), '검사를 멈추는 중입니다..');
    await waitForReview(page, 60);
    const sent = await assertStopped(standin, 'the stop');
    assert.ok(sent < 60, `${sent} requests`);
    await page.screenshot({ path: join(artifactsDir(), 'cancel.png') });

    const checked = await page.evaluate(() => Array.from({ length: window.kavel.subCnt }, (_, i) => document.getElementById(`sub-checked-${i}`).textContent));
    assert.equal(checked[0], all[0].replace('안되', '안 돼'));
    assert.equal(checked[59], all[59], 'a line after the stop keeps its text');
    assert.deepEqual(dialogs.messages, []);
    await page.close();
  });
});

test('an accepted "새 작업" stops the job of the running check', async () => {
  await withKavel(['--delay', '200'], async (kavel, standin) => {
    const { page } = await openWorkPage(env.browser, kavel.url);
    await upload(page, 'srt', writeFixture('new.srt', srtOf(texts(60))));
    await waitForRequests(standin, 3);
    await page.getByRole('button', { name: '새 작업' }).click();
    assert.ok(await assertStopped(standin, '새 작업') < 60);
    await page.close();
  });
});

test('a reload comes back to its check, which goes on; closing the tab stops it unless another page asks within ten seconds', async () => {
  await withKavel(['--delay', '200'], async (kavel, standin) => {
    // Reloaded: the page finds its check in the list and asks for it in time.
    {
      const { page } = await openWorkPage(env.browser, kavel.url);
      await upload(page, 'srt', writeFixture('reload.srt', srtOf(texts(30))));
      await waitForRequests(standin, 3);
      await page.reload();
      await page.waitForSelector('#on-progress-msg', { state: 'visible' });
      assert.equal(await page.isChecked("input[name='work-type'][value='srt']"), true);
      await sleep(12_000);
      const before = speller(standin);
      await sleep(3000);
      assert.ok(speller(standin) > before, 'the job still sends requests after the grace');
      await waitForReview(page, 30);
      assert.equal(speller(standin), 30, 'every chunk was checked');
      await page.close();
    }
    // Closed: nobody asks any more.
    {
      const { page } = await openWorkPage(env.browser, kavel.url);
      const first = speller(standin);
      await upload(page, 'srt', writeFixture('closed.srt', srtOf(texts(80))));
      await waitForRequests(standin, first + 3);
      await page.close({ runBeforeUnload: true });
      await sleep(11_000);
      const sent = (await assertStopped(standin, 'the close')) - first;
      assert.ok(sent < 60, `${sent} requests`);
    }
    // Closed while another page polls the same job: it goes on.
    {
      const { page } = await openWorkPage(env.browser, kavel.url);
      await upload(page, 'srt', writeFixture('shared.srt', srtOf(texts(80))));
      await waitForRequests(standin, speller(standin) + 2);
      let polling = true;
      const other = (async () => {
        while (polling) {
          await fetch(`${kavel.url}/getProgress?resfile=shared.srt.tmp`, { headers: scriptHeaders });
          await sleep(1000);
        }
      })();
      await page.close({ runBeforeUnload: true });
      await sleep(12_000);
      const before = speller(standin);
      await sleep(3000);
      assert.ok(speller(standin) > before, 'the job still sends requests');
      polling = false;
      await other;
    }
  });
});
