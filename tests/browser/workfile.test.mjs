// The work file: the edit fields kept as a JSON list on the user's disk and
// taken up again; refused when its count differs, ignored when not JSON.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import {
  openWorkPage, upload, waitForReview, waitForMessage, editValues, writeFixture, srtOf, setUpAll, sleep,
} from './browser.mjs';

const env = setUpAll({ standinArgs: [] });
const mark = '\u21b5';

async function saveWork(page) {
  const downloading = page.waitForEvent('download');
  await page.getByRole('button', { name: '작업 저장하기' }).click();
  const download = await downloading;
  return { name: download.suggestedFilename(), text: readFileSync(await download.path(), 'utf8') };
}

async function loadWork(page, file) {
  const choosing = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: '작업 불러오기' }).click();
  await (await choosing).setFiles(file);
}

async function setValues(page, values) {
  await page.evaluate((vs) => vs.forEach((v, i) => { document.getElementById(`sub-edit-${i}`).value = v; }), values);
}

test('a work file keeps the edits, comes back with the right count, and is refused or ignored otherwise', async () => {
  const { page, dialogs, errors, violations } = await openWorkPage(env.browser, env.kavel.url);
  await upload(page, 'srt', writeFixture('the.walking.dead.s10e09.srt', srtOf(['안되요', '둘째\n줄', '셋째'])));
  await waitForReview(page, 3);

  const edited = [`"따옴표" 안돼요 ${mark} 100%`, `둘째${mark}줄 \\ 끝`, '셋째 &amp; <b>'];
  await setValues(page, edited);
  const saved = await saveWork(page);
  assert.equal(saved.name, 'the.walking.dead.s10e09_(작업저장).json');
  assert.equal(saved.text, JSON.stringify(edited));

  // Taken up again after other edits.
  await setValues(page, ['a', 'b', 'c']);
  const file = writeFixture('work.json', saved.text);
  await loadWork(page, file);
  await waitForMessage(dialogs, '작업 불러오기를 완료하였습니다.');
  assert.deepEqual(await editValues(page), edited);

  // A list of another length changes nothing.
  dialogs.clear();
  await setValues(page, ['a', 'b', 'c']);
  await loadWork(page, writeFixture('short.json', JSON.stringify(['x', 'y'])));
  await waitForMessage(dialogs, '불러온 작업의 자막 개수와 현재 작업중인 자막의 개수가 다릅니다. 올바른 파일인지 확인 바랍니다.');
  assert.deepEqual(await editValues(page), ['a', 'b', 'c']);

  // A file that is not JSON changes nothing and says nothing; the same file
  // chosen twice is read twice.
  dialogs.clear();
  const notJson = writeFixture('broken.json', '["x", "y", ');
  await loadWork(page, notJson);
  await sleep(500);
  await loadWork(page, notJson);
  await sleep(500);
  assert.deepEqual(dialogs.messages, []);
  assert.deepEqual(await editValues(page), ['a', 'b', 'c']);

  // Only the count is compared: a list from elsewhere with three entries is taken.
  await loadWork(page, writeFixture('other.json', JSON.stringify(['하나', '둘', '셋'])));
  await waitForMessage(dialogs, '작업 불러오기를 완료하였습니다.');
  assert.deepEqual(await editValues(page), ['하나', '둘', '셋']);
  assert.deepEqual(errors, []);
  assert.deepEqual(violations, [], 'the page trips none of its own policy');
  await page.close();
});

test('a work file of an upload named without a dot carries the whole name', async () => {
  const { page } = await openWorkPage(env.browser, env.kavel.url);
  await upload(page, 'srt', writeFixture('episode', srtOf(['안되요'])));
  await waitForReview(page, 1);
  const saved = await saveWork(page);
  assert.equal(saved.name, 'episode_(작업저장).json');
  assert.equal(saved.text, JSON.stringify(['안 돼요']));
  await page.close();
});
