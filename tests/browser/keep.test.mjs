// The checkbox that keeps the original's form: on by default, remembered,
// sent with the upload and the save, a change starts the work over, and the
// download with it on is the upload itself when nothing was edited.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { encodeEucKr } from '../lib/documents.mjs';
import { openWorkPage, upload, waitForReview, setUpAll, writeFixture, newCopyQuestion, waitUntil } from './browser.mjs';

const env = setUpAll({ standinArgs: [] });
const mark = '\u21b5';
const T1 = '00:00:01,000 --> 00:00:02,000';
const T2 = '00:00:03,000 --> 00:00:04,000';
// LF lines, a tag and a subtitle of two lines: what today's save writes anew.
const srt = `1\n${T1}\n<i>오늘은</i> 정말\n둘째 줄\n\n2\n${T2}\n괜찮아요\n`;
const srtToday = `1\r\n${T1}\r\n오늘은 정말<br>둘째 줄\r\n\r\n2\r\n${T2}\r\n괜찮아요\r\n\r\n`;

const keepBox = (page) => page.locator('#keep-form-box label');
const stored = (page) => page.evaluate(() => localStorage.getItem('kavel.keepForm'));

// Watches the page's next request to path; its value resolves to the form
// field keep that the request sent, in its body or (the save's) in its query.
// The browser does not hand out a multipart body that holds a file, so the
// upload's fields are read where the page puts them into its FormData.
async function keepSent(page, path) {
  await page.evaluate(() => {
    window.sentKeep = null;
    if (FormData.prototype.append.watched) return;
    const append = FormData.prototype.append;
    FormData.prototype.append = function (name, value, ...rest) {
      if (name === 'keep') window.sentKeep = value;
      return append.call(this, name, value, ...rest);
    };
    FormData.prototype.append.watched = true;
  });
  const request = page.waitForRequest((r) => r.url().includes(path));
  return {
    value: request.then((r) =>
      new URLSearchParams(r.postData() ?? '').get('keep') ?? new URL(r.url()).searchParams.get('keep') ??
      page.evaluate(() => window.sentKeep)),
  };
}

async function saveAndDownload(page) {
  const sent = await keepSent(page, '/saveData');
  const downloading = page.waitForEvent('download');
  await page.click('#btn-save-res');
  const download = await downloading;
  return { keep: await sent.value, bytes: readFileSync(await download.path()) };
}

test('the checkbox is on by default and the browser remembers it', async () => {
  const { page } = await openWorkPage(env.browser, env.kavel.url);
  assert.equal(await page.textContent('#keep-form-box'), ' 원본 서식과 구조 유지 (권장)');
  assert.equal(await page.isChecked('#keep-form'), true);
  assert.equal(await stored(page), null);
  // The box sits beside its label, not at the far end of the line.
  const icon = await page.locator('#keep-form-box .form-icon').boundingBox();
  const label = await keepBox(page).boundingBox();
  assert.ok(label.x + label.width - (icon.x + icon.width) < 250, JSON.stringify({ icon, label }));

  await keepBox(page).click();
  assert.equal(await page.isChecked('#keep-form'), false);
  assert.equal(await stored(page), '0');
  await page.reload();
  await page.waitForFunction(() => document.getElementById('title-ver').textContent.endsWith('v1.6'));
  assert.equal(await page.isChecked('#keep-form'), false);

  await keepBox(page).click();
  await page.reload();
  await page.waitForFunction(() => document.getElementById('title-ver').textContent.endsWith('v1.6'));
  assert.equal(await page.isChecked('#keep-form'), true);
  assert.equal(await stored(page), '1');
  await page.close();
});

test('on, the save gives the upload back; a change asks to upload again; off, the save is today\'s', async () => {
  const { page, dialogs, errors, violations, requests } = await openWorkPage(env.browser, env.kavel.url);
  const file = writeFixture('keep road.srt', srt);

  let sent = await keepSent(page, '/uploadXML');
  await upload(page, 'srt', file);
  assert.equal(await sent.value, '1');
  await waitForReview(page, 2);
  assert.equal(await page.textContent('#sub-orig-0'), `오늘은 정말${mark}둘째 줄`);
  let saved = await saveAndDownload(page);
  assert.equal(saved.keep, '1');
  assert.deepEqual(saved.bytes, Buffer.from(srt));
  assert.equal(await page.isVisible('#encoding-notice'), false);

  // Declined, nothing changes; accepted, the work starts over.
  const question = '원본 서식 유지 설정이 바뀌면 자막을 다시 읽어야 합니다. 기존 작업이 초기화 됩니다. 파일을 다시 올려 주시겠습니까?';
  dialogs.decline(1);
  await keepBox(page).click();
  assert.deepEqual(dialogs.messages, [question]);
  assert.equal(await page.isChecked('#keep-form'), true);
  assert.equal(await stored(page), null);
  assert.equal(await page.evaluate(() => window.kavel.subCnt), 2);
  await keepBox(page).click();
  assert.deepEqual(dialogs.messages, [question, question]);
  assert.equal(await page.isChecked('#keep-form'), false);
  assert.equal(await stored(page), '0');
  assert.equal(await page.evaluate(() => window.kavel.subCnt), 0);
  assert.equal(await page.locator('#subs-div > *').count(), 0);
  assert.equal(await page.inputValue('#upload-xml-file'), '');
  assert.equal(await page.isDisabled('#upload-xml-file'), false);
  assert.equal(await page.isVisible('#save-file-div'), false);

  sent = await keepSent(page, '/uploadXML');
  await upload(page, 'srt', file);
  assert.equal(await sent.value, '0');
  await waitForReview(page, 2);
  // The first save of the copy written anew says what it leaves out; declined,
  // nothing is saved, and the next save asks again. Accepted, it asks no more.
  const saves = () => requests.filter((r) => r.url.includes('/saveData')).length;
  const savesBefore = saves();
  dialogs.clear();
  dialogs.decline(1);
  await page.click('#btn-save-res');
  await waitUntil(() => dialogs.messages.length === 1);
  assert.equal(saves(), savesBefore);
  saved = await saveAndDownload(page);
  assert.equal(saved.keep, '0');
  assert.equal(saved.bytes.toString(), srtToday);
  await saveAndDownload(page);
  assert.deepEqual(dialogs.messages, [newCopyQuestion, newCopyQuestion]);

  assert.deepEqual(errors, []);
  assert.deepEqual(violations, []);
  await page.close();
});

test('the save notice tells when the copy had to change its encoding', async () => {
  const { page } = await openWorkPage(env.browser, env.kavel.url);
  const text = `1\r\n${T1}\r\n안녕 세상\r\n`;
  const file = writeFixture('keep euc-kr.srt', encodeEucKr(text));
  await upload(page, 'srt', file);
  await waitForReview(page, 1);

  let saved = await saveAndDownload(page);
  assert.deepEqual(saved.bytes, encodeEucKr(text));
  assert.equal(await page.isVisible('#encoding-notice'), false);

  await page.fill('#sub-edit-0', '안녕 😀');
  saved = await saveAndDownload(page);
  assert.deepEqual(saved.bytes, Buffer.from('\ufeff' + text.replace('세상', '😀')));
  await page.waitForSelector('#encoding-notice', { state: 'visible' });
  assert.equal(await page.textContent('#encoding-notice'), '원래 인코딩으로 쓸 수 없는 글자가 있어 UTF-8로 저장했습니다.');
  await page.close();
});
