// After 종료 the page says that Kavel has stopped and where the work is, and
// takes no more input: after a review, and while a check still ran.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import {
  openWorkPage, upload, waitForReview, writeFixture, srtOf, setUpAll, withKavel, artifactsDir,
} from './browser.mjs';

const env = setUpAll({ kavel: false });
const kept = '카벨이 종료되었습니다. 올린 파일과 끝난 검사의 결과, 저장한 사본은 작업 폴더에 그대로 남아 있습니다.';
const closing = '\n이 창은 닫아도 됩니다.';

const cases = [
  { what: 'after a review', standinArgs: [], ready: (page) => waitForReview(page, 2), screenshot: 'stopped.png',
    notice: kept + closing },
  // The stand-in holds its reply: the check is still running at 종료.
  { what: 'during a check', standinArgs: ['--delay', '60000'],
    ready: (page) => page.waitForSelector('#on-progress-msg', { state: 'visible' }),
    notice: kept + ' 진행 중이던 검사는 끝나지 못하고 멈췄습니다.' + closing },
];

for (const c of cases) {
  test(`종료 ${c.what}: the page says Kavel has stopped and takes no more input`, async () => {
    await withKavel(c.standinArgs, async (kavel) => {
      const { page, dialogs, errors } = await openWorkPage(env.browser, kavel.url);
      await upload(page, 'srt', writeFixture('stop.srt', srtOf(['안되요', '그래요'])));
      await c.ready(page);
      assert.equal(await page.isVisible('#shutdown-notice'), false);

      await page.getByRole('button', { name: '종료', exact: true }).click();
      assert.equal(await kavel.exited, 0);
      await page.waitForSelector('#shutdown-notice', { state: 'visible' });
      assert.equal(await page.innerText('#shutdown-notice'), c.notice);
      if (c.screenshot) await page.screenshot({ path: join(artifactsDir(), c.screenshot) });

      const enabled = await page.$$eval('#page-body button, #page-body input, #page-body select',
        (els) => els.filter((e) => !e.disabled).map((e) => e.id || e.name));
      assert.deepEqual(enabled, [], 'every control is disabled');
      assert.equal(await page.getAttribute('#page-body', 'inert'), '', 'the copy cells and the keys take nothing');
      for (const id of ['on-progress-msg', 'upload-hint', 'failure-msg']) {
        assert.equal(await page.isVisible('#' + id), false, id);
      }
      // No poll goes on to find the program gone.
      assert.equal(await page.evaluate(() => window.kavel.txtBlockInterval), null);
      await page.keyboard.press('j');
      assert.equal(await page.locator('#subs-div table.current_line').count(), 0);
      assert.deepEqual(dialogs.messages, ['카벨을 종료하시겠습니까?']);
      assert.deepEqual(errors, []);
      await page.close();
    });
  });
}
