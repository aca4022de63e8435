// The tools that act on every edit field, what "새 작업" leaves alone, and a
// save that the server refuses.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { openWorkPage, reviewPlacedResult, editValues, setUpAll, waitForMessage } from './browser.mjs';

// Slow replies leave the time to put a result file in place.
const env = setUpAll({ standinArgs: ['--delay', '5000'] });

const records = (texts) => texts.map((t) => ({ origin_html: t, html: t }));

async function replaceAll(page, dialogs, match, replacement) {
  dialogs.clear();
  await page.fill('#replace-match', match);
  await page.fill('#replace-msg', replacement);
  await page.getByRole('button', { name: '일괄변경' }).click();
  return [...dialogs.messages];
}

test('replacing across lines takes both texts literally and counts changed lines', async () => {
  const { page, dialogs } = await openWorkPage(env.browser, env.kavel.url);
  await reviewPlacedResult(page, env.kavel, records(['aaa', 'a$b aa', '없음']), 'tools.srt');

  const steps = [
    { match: 'aa', replacement: 'X', messages: ['총 2개의 줄을 변경하였습니다.'], values: ['Xa', 'a$b X', '없음'] },
    { match: 'X', replacement: '$&', messages: ['총 2개의 줄을 변경하였습니다.'], values: ['$&a', 'a$b $&', '없음'] },
    { match: '.', replacement: '?', messages: ['총 0개의 줄을 변경하였습니다.'], values: ['$&a', 'a$b $&', '없음'] },
    {
      match: '$&', replacement: '', decline: true,
      messages: ['바꿀 문자열이 비어있습니다. 찾을 문자열이 삭제됩니다. 바꾸시겠습니까?'],
      values: ['$&a', 'a$b $&', '없음'],
    },
    {
      match: '$&', replacement: '',
      messages: ['바꿀 문자열이 비어있습니다. 찾을 문자열이 삭제됩니다. 바꾸시겠습니까?', '총 2개의 줄을 변경하였습니다.'],
      values: ['a', 'a$b ', '없음'],
    },
  ];
  for (const s of steps) {
    if (s.decline) dialogs.decline(1);
    const label = `${s.match} -> ${s.replacement}`;
    assert.deepEqual(await replaceAll(page, dialogs, s.match, s.replacement), s.messages, label);
    assert.deepEqual(await editValues(page), s.values, label);
  }
  await page.close();
});

test('"새 작업" empties the review but keeps the work type, the replace fields and the area size', async () => {
  const { page, dialogs } = await openWorkPage(env.browser, env.kavel.url);
  await reviewPlacedResult(page, env.kavel, records(['하나', '둘']), 'reset.srt');
  await page.getByRole('button', { name: '폭+' }).click();
  await page.getByRole('button', { name: '높이-' }).click();
  await page.fill('#replace-match', '하나');
  await page.fill('#replace-msg', '셋');

  // The disabled file chooser says how to go on.
  assert.equal(await page.isDisabled('#upload-xml-file'), true);
  assert.equal(await page.isVisible('#upload-hint'), true);
  assert.equal(await page.textContent('#upload-hint'), '새 작업을 누르면 다른 파일을 올릴 수 있습니다.');

  // Declined: nothing changes.
  dialogs.decline(1);
  await page.getByRole('button', { name: '새 작업' }).click();
  assert.equal(await page.evaluate(() => window.kavel.subCnt), 2);
  assert.deepEqual(await editValues(page), ['하나', '둘']);

  await page.getByRole('button', { name: '새 작업' }).click();
  assert.equal(await page.evaluate(() => window.kavel.subCnt), 0);
  assert.equal(await page.innerHTML('#subs-div'), '');
  assert.equal(await page.isVisible('#upload-hint'), false);
  assert.equal(await page.evaluate(() => window.kavel.getWorkType()), 'srt');
  assert.equal(await page.inputValue('#replace-match'), '하나');
  assert.equal(await page.inputValue('#replace-msg'), '셋');
  assert.deepEqual(await page.evaluate(() => [$('#subs-div').width(), $('#subs-div').height()]), [1100, 350]);

  // Without a table the tools change nothing: no count, nothing to copy.
  dialogs.clear();
  await page.getByRole('button', { name: '일괄변경' }).click();
  await page.getByRole('button', { name: '원문으로 전체수정' }).click();
  assert.deepEqual(dialogs.messages, ['전체 수정문을 원문으로 교체합니다.']);
  assert.equal(await page.innerHTML('#subs-div'), '');
  await page.close();
});

test('a save the server refuses says so, and the notice of the save goes away', async () => {
  const { page, dialogs } = await openWorkPage(env.browser, env.kavel.url);
  await reviewPlacedResult(page, env.kavel, records(['하나']), 'gone.srt');
  rmSync(join(env.kavel.workDir, 'gone.srt'));
  dialogs.clear();
  await page.getByRole('button', { name: 'SRT저장하기' }).click();
  await waitForMessage(dialogs, '저장중 오류가 발생하였습니다.');
  assert.deepEqual(dialogs.messages, ['저장중 오류가 발생하였습니다.']);
  assert.equal(await page.isVisible('#savedata-pre-process'), false);
  assert.equal(await page.isVisible('#save-file-div'), false);
  await page.close();
});

test('a checked file whose name holds "#", "?" or "%" still downloads (the address is encoded whole)', async () => {
  const { page, dialogs } = await openWorkPage(env.browser, env.kavel.url);
  await reviewPlacedResult(page, env.kavel, records(['하나']), 'ep #2?100%.srt');
  const downloading = page.waitForEvent('download');
  await page.getByRole('button', { name: 'SRT저장하기' }).click();
  const download = await downloading;
  // Chromium itself turns the "?" of a download name into "_".
  assert.equal(download.url(), `${env.kavel.url}/getResFile/ep%20%232%3F100%25_checked.srt`);
  // The page keeps the original's form by default: its LF lines stay.
  assert.equal(readFileSync(await download.path(), 'utf8'), '1\n00:00:00,000 --> 00:00:01,000\n하나\n');
  assert.equal(await page.textContent('#save-file-div'), 'ep #2?100%_checked.srt 파일로 저장되었습니다. [다운로드 클릭!]');
  assert.deepEqual(dialogs.messages, []);
  await page.close();
});
