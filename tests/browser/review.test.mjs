// Finding the corrections in a long review: the counter by kind, the switch
// that shows only corrected lines, the keys that move between corrections and
// take one, the copy cells' tooltips; and telling that a check ended while
// the page was in the background.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { openWorkPage, reviewPlacedResult, setUpAll, artifactsDir, editValues } from './browser.mjs';

// Slow replies leave the time to put a result file in place.
const env = setUpAll({ standinArgs: ['--delay', '5000'] });

const mark = (kind, text) => `<em class='${kind}'>${text}</em>`;
const records = [
  { origin_html: '하나', html: '하나' },
  { origin_html: '안되요', html: mark('red_text', '안 돼요') },
  { origin_html: '둘', html: '둘' },
  { origin_html: '띄어쓰기와 표준', html: `${mark('green_text', '띄어 쓰기')}와 ${mark('violet_text', '표준')} ${mark('red_text', '말')}` },
  { origin_html: '통계', html: mark('blue_text', '통계적') },
  { origin_html: '셋', html: '셋' },
];

async function visibleLines(page) {
  return page.evaluate(() => Array.from({ length: window.kavel.subCnt }, (_, i) => i)
    .filter((i) => document.getElementById(`sub-checked-${i}`).closest('table').offsetParent !== null));
}

const currentLine = (page) => page.evaluate(() => {
  const t = document.querySelector('#subs-div table.current_line');
  return t ? Number(t.querySelector('[id^="sub-checked-"]').id.slice('sub-checked-'.length)) : null;
});

test('the counter names each kind, the switch hides uncorrected lines, the copy cells say what they copy', async () => {
  const { page, errors, violations } = await openWorkPage(env.browser, env.kavel.url);
  assert.equal(await page.isVisible('#review-tools'), false);
  await reviewPlacedResult(page, env.kavel, records, 'count.srt');

  assert.equal(await page.textContent('#correction-count'),
    '교정된 줄 3개 / 6줄 · 맞춤법 2 · 표준어 의심 1 · 띄어쓰기 1 · 통계적 교정 1');
  assert.deepEqual(await page.evaluate(() => Array.from(document.querySelectorAll('#subs-div .sub_td3'), (c) => c.title)),
    records.flatMap(() => ['원문을 수정 칸에 복사합니다', '교정문을 수정 칸에 복사합니다']));

  assert.deepEqual(await visibleLines(page), [0, 1, 2, 3, 4, 5]);
  // The labels name each line's subtitle (srtOf gives one a second).
  await page.waitForFunction(() => document.getElementById('sub-cue-5').textContent !== '');
  assert.equal(await page.textContent('#sub-cue-4'), '5번 · 00:00:04,000');
  await page.getByText('교정된 줄만 보기').click();
  assert.deepEqual(await visibleLines(page), [1, 3, 4]);
  await page.screenshot({ path: join(artifactsDir(), 'review-filter.png') });
  await page.getByText('교정된 줄만 보기').click();
  assert.deepEqual(await visibleLines(page), [0, 1, 2, 3, 4, 5]);

  assert.equal(await page.isVisible('#no-corrected-notice'), false);

  // 새 작업 takes the tools away with the table.
  await page.getByRole('button', { name: '새 작업' }).click();
  assert.equal(await page.isVisible('#review-tools'), false);
  assert.deepEqual(errors, []);
  assert.deepEqual(violations, []);
  await page.close();
});

test('the switch over a review without corrections says that there are none', async () => {
  const { page } = await openWorkPage(env.browser, env.kavel.url);
  await reviewPlacedResult(page, env.kavel, [records[0], records[2]], 'clean.srt');
  await page.getByText('교정된 줄만 보기').click();
  assert.deepEqual(await visibleLines(page), []);
  assert.equal(await page.isVisible('#no-corrected-notice'), true);
  assert.equal(await page.textContent('#no-corrected-notice'), '교정된 줄이 없습니다.');
  await page.getByText('교정된 줄만 보기').click();
  assert.deepEqual(await visibleLines(page), [0, 1]);
  assert.equal(await page.isVisible('#no-corrected-notice'), false);
  await page.close();
});

test('J and K move between corrected lines, T takes the correction, and typing in a field moves nothing', async () => {
  const { page } = await openWorkPage(env.browser, env.kavel.url);
  await reviewPlacedResult(page, env.kavel, records, 'keys.srt');
  await page.fill('#sub-edit-1', '내 글');
  await page.fill('#sub-edit-3', '또 내 글');
  await page.locator('#title-ver').click();  // out of the fields

  const steps = [
    ['j', 1], ['j', 3], ['j', 4], ['j', 4], ['k', 3], ['k', 1], ['k', 1], ['j', 3],
  ];
  for (const [key, line] of steps) {
    await page.keyboard.press(key);
    assert.equal(await currentLine(page), line, `after ${key}`);
  }
  await page.keyboard.press('t');
  assert.deepEqual(await editValues(page), ['하나', '내 글', '둘', '띄어 쓰기와 표준 말', '통계적', '셋']);

  // In a field the keys are the user's text.
  await page.click('#sub-edit-0');
  await page.keyboard.type('jkt');
  await page.click('#replace-match');
  await page.keyboard.type('J');
  assert.equal(await currentLine(page), 3);
  assert.equal(await page.inputValue('#sub-edit-0'), '하나jkt');
  assert.equal(await page.inputValue('#replace-match'), 'J');
  // A key with a modifier is the browser's.
  await page.locator('#title-ver').click();
  await page.keyboard.press('Control+j').catch(() => {});
  assert.equal(await currentLine(page), 3);
  assert.match(await page.textContent('.key_legend'), /J.*다음 교정.*K.*이전 교정.*T.*교정문/);
  await page.close();
});

test('a check that ends in the background changes the title and shows a notification', async () => {
  for (const hidden of [true, false]) {
    const { page } = await openWorkPage(env.browser, env.kavel.url);
    await page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { get: () => window.pretendHidden, configurable: true });
      window.pretendHidden = h;
      window.shown = [];
      window.Notification = class {
        constructor(title, options) { window.shown.push([title, options.body]); }
        static permission = 'granted';
        static requestPermission() {}
      };
    }, hidden);
    await reviewPlacedResult(page, env.kavel, records.slice(0, 2), `background-${hidden}.srt`);
    if (hidden) {
      assert.equal(await page.title(), '[검사 끝] 카벨');
      assert.deepEqual(await page.evaluate(() => window.shown), [['카벨', '맞춤법 검사가 끝났습니다.']]);
      await page.evaluate(() => {
        window.pretendHidden = false;
        document.dispatchEvent(new Event('visibilitychange'));
      });
    } else {
      assert.deepEqual(await page.evaluate(() => window.shown), []);
    }
    assert.equal(await page.title(), '카벨');
    await page.close();
  }
});
