// The checker control beside the work type: kept across visits, sent with
// the upload, and the notice when the portal could not be reached and the
// offline checker ran instead. Needs Debian's Korean dictionary (hunspell-ko).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { openWorkPage, upload, waitForReview, editValues, writeFixture, srtOf, setUpAll, withKavel } from './browser.mjs';

const skip = existsSync('/usr/share/hunspell/ko.dic') ? false : 'no Korean dictionary';
const fallbackNotice = '네이버 맞춤법 검사기에 연결할 수 없어 오프라인 검사기로 검사합니다.';
const env = setUpAll({ kavel: false });

const checkerOptions = (page) =>
  page.$$eval('#checker-select option', (options) => options.map((o) => [o.value, o.textContent]));

test('the offline checker, once chosen, stays chosen and checks without the service', { skip }, async () => {
  await withKavel([], async (kavel, standin) => {
    const { page, dialogs, errors, violations } = await openWorkPage(env.browser, kavel.url);
    assert.deepEqual(await checkerOptions(page),
      [['naver', '네이버 맞춤법 검사기'], ['offline', '오프라인 검사기 (Hunspell)']]);
    assert.equal(await page.inputValue('#checker-select'), 'naver');
    await page.selectOption('#checker-select', 'offline');
    await page.reload();
    await page.waitForFunction(() => document.getElementById('title-ver').textContent.endsWith('v1.6'));
    assert.equal(await page.inputValue('#checker-select'), 'offline');

    // The service works, so only the choice sent with the upload makes it offline.
    const uploaded = page.waitForResponse((r) => r.url().endsWith('/uploadXML'));
    await upload(page, 'srt', writeFixture('offline.srt', srtOf(['할줄 알아', '좋아요'])));
    assert.equal(await (await uploaded).text(), '{"CHECKER":"offline","TXTCNT":"2"}');
    await waitForReview(page, 2);
    assert.deepEqual(await editValues(page), ['할 줄 알아', '좋아요']);
    assert.equal(await page.isDisabled('#checker-select'), true, 'locked while the work lasts');
    assert.equal(await page.isVisible('#fallback-notice'), false);
    assert.deepEqual(standin.requests(), []);
    assert.deepEqual([dialogs.messages, errors, violations], [[], [], []]);
    await page.close();
  });
});

test('without a passport key the offline checker runs and the page says so', { skip }, async () => {
  await withKavel(['--no-key'], async (kavel) => {
    const { page, dialogs, errors } = await openWorkPage(env.browser, kavel.url);
    assert.equal(await page.isVisible('#fallback-notice'), false);
    await upload(page, 'srt', writeFixture('fallback.srt', srtOf(['할줄 알아'])));
    await page.waitForSelector('#fallback-notice', { state: 'visible' });
    assert.equal((await page.textContent('#fallback-notice')).trim(), fallbackNotice);
    await waitForReview(page, 1);
    assert.deepEqual(await editValues(page), ['할 줄 알아']);
    assert.match(await page.innerHTML('#subs-div'), /<em class="green_text">할 줄<\/em>/);
    assert.equal(await page.isVisible('#fallback-notice'), true, 'the notice stays with the review');
    assert.deepEqual([dialogs.messages, errors], [[], []]);
    await page.close();
  });
});

// Offline, the edit field starts with the sure fixes alone: a word the
// dictionary only guesses at is shown, taken with T, and an unknown word can
// go into the user's word list, after which it is no longer marked.
test('offline suggestions are shown, not filled in; an unknown word goes into the word list', { skip }, async () => {
  await withKavel([], async (kavel) => {
    const { page, dialogs, errors, violations } = await openWorkPage(env.browser, kavel.url);
    await page.selectOption('#checker-select', 'offline');
    await upload(page, 'srt', writeFixture('words.srt', srtOf(['학꾜 할줄 알아', '뷁뷁 소리', '좋아'])));
    await waitForReview(page, 3);
    assert.deepEqual(await editValues(page), ['학꾜 할 줄 알아', '뷁뷁 소리', '좋아']);
    assert.match(await page.innerHTML('#sub-checked-0'), /<em class="red_text">학교<\/em>/);
    await page.keyboard.press('j');
    await page.keyboard.press('t');
    assert.equal((await editValues(page))[0], '학교 할 줄 알아', 'T takes the shown suggestion');

    assert.equal(await page.locator('#sub-words-0 .add_word_button').count(), 0);
    const button = page.locator('#sub-words-1 .add_word_button');
    assert.equal((await button.textContent()).trim(), '사전에 추가');
    assert.equal(await page.textContent('#sub-words-1 .add_word_label'), '뷁뷁');
    const added = page.waitForResponse((r) => r.url().endsWith('/addWord'));
    await button.click();
    assert.equal(await (await added).text(), '{"added":"1"}');
    await page.waitForFunction(() => document.querySelectorAll('#subs-div .violet_text').length === 0);
    assert.equal(await page.textContent('#sub-checked-1'), '뷁뷁 소리');
    assert.equal(await page.locator('#sub-words-1 .add_word_button').count(), 0);
    assert.equal(readFileSync(join(kavel.dir, 'words.txt'), 'utf8'), '뷁뷁\n');
    assert.deepEqual([dialogs.messages, errors, violations], [[], [], []]);
    await page.close();
  });
});
