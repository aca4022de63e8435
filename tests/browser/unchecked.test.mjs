// Rows the service did not check: their mark, the count above the table, the
// button that checks just those rows again, and the notice that the service
// stopped answering.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  openWorkPage, upload, waitForReview, waitUntil, editValues, writeFixture, srtOf, setUpAll, withKavel,
} from './browser.mjs';

const env = setUpAll({ kavel: false });
const own = (text) => text + ' ' + '.'.repeat(298);  // a chunk of its own

const marks = (page) => page.evaluate(() => Array.from(document.querySelectorAll('.unchecked_mark'), (e) => e.textContent));

test('an empty correction marks its row unchecked and its edit field keeps the text', async () => {
  await withKavel(['--blank', '2'], async (kavel) => {
    const { page, errors } = await openWorkPage(env.browser, kavel.url);
    await upload(page, 'srt', writeFixture('blank.srt', srtOf(['안되요', '둘째 & 줄', '셋째'])));
    await waitForReview(page, 3);
    assert.deepEqual(await marks(page), ['', '검사하지 못함', '']);
    assert.deepEqual(await editValues(page), ['안 돼요', '둘째 & 줄', '셋째']);
    assert.equal(await page.isVisible('#unchecked-notice'), true);
    assert.equal(await page.textContent('#unchecked-text'), '검사하지 못한 줄이 1개 있습니다.');
    assert.equal(await page.isVisible('#stopped-notice'), false);
    assert.deepEqual(errors, []);
  });
});

test('the re-check button checks just the unchecked rows and keeps the user\'s edits', async () => {
  // The second request (the short texts' chunk) fails; the re-check is the third.
  await withKavel(['--only', '2', '--bad-body'], async (kavel, standin) => {
    const { page, errors } = await openWorkPage(env.browser, kavel.url);
    await upload(page, 'srt', writeFixture('again.srt', srtOf([own('하나'), '안되요', '둘째'])));
    await waitForReview(page, 3);
    assert.deepEqual(await marks(page), ['', '검사하지 못함', '검사하지 못함']);
    assert.equal(await page.textContent('#unchecked-text'), '검사하지 못한 줄이 2개 있습니다.');
    await page.fill('#sub-edit-2', '내 글');
    await page.fill('#sub-edit-0', '첫 줄 고침');

    await page.click('#btn-recheck');
    await waitUntil(async () => !(await page.isVisible('#unchecked-notice')), 30_000, 'the notice to go');
    assert.deepEqual(await marks(page), ['', '', '']);
    assert.deepEqual(await editValues(page), ['첫 줄 고침', '안 돼요', '내 글']);
    assert.equal(await page.locator('#sub-checked-1 .red_text').textContent(), '안 돼');
    const asked = standin.requests().filter((r) => r.path.endsWith('SpellerProxy'));
    assert.equal(asked.length, 3);
    assert.equal(new URLSearchParams(asked[2].query).get('q'), '안되요\r\n둘째\r\n');
    assert.deepEqual(errors, []);
  });
});

test('a service that stops answering is named above the table', async () => {
  const texts = ['안되요', ...[1, 2, 3, 4, 5, 6].map((n) => own(`bad${n}`))];
  await withKavel(['--match', 'bad', '--hangup'], async (kavel) => {
    const { page } = await openWorkPage(env.browser, kavel.url);
    await upload(page, 'srt', writeFixture('stopped.srt', srtOf(texts)));
    await waitForReview(page, 7);
    assert.equal(await page.isVisible('#stopped-notice'), true);
    assert.equal(await page.textContent('#unchecked-text'), '검사하지 못한 줄이 6개 있습니다.');
  });
});
