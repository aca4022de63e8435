// The checker control beside the work type: kept across visits, sent with
// the upload, and the notice when the portal could not be reached and the
// offline checker ran instead. Needs Debian's Korean dictionary (hunspell-ko).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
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
    await upload(page, 'srt', writeFixture('offline.srt', srtOf(['몇일 안되요', '좋아요'])));
    assert.equal(await (await uploaded).text(), '{"CHECKER":"offline","TXTCNT":"2"}');
    await waitForReview(page, 2);
    assert.deepEqual(await editValues(page), ['며칠 안돼요', '좋아요']);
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
    await upload(page, 'srt', writeFixture('fallback.srt', srtOf(['몇일 안되요'])));
    await page.waitForSelector('#fallback-notice', { state: 'visible' });
    assert.equal((await page.textContent('#fallback-notice')).trim(), fallbackNotice);
    await waitForReview(page, 1);
    assert.deepEqual(await editValues(page), ['며칠 안돼요']);
    assert.match(await page.innerHTML('#subs-div'), /<em class="red_text">며칠<\/em>/);
    assert.equal(await page.isVisible('#fallback-notice'), true, 'the notice stays with the review');
    assert.deepEqual([dialogs.messages, errors], [[], []]);
    await page.close();
  });
});
