// The list of recent work in the page: what it shows, opening a work again
// (finished, stopped, running, interrupted) with the choices it was checked
// with, saving an opened work, and deleting one. The work folders are made
// by hand before the program starts, as a user's folder would be after
// earlier checks; the stand-in holds the requests of texts marked HOLD, so
// a running check stays running until the test lets it go.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  openWorkPage, waitForReview, waitUntil, editValues, srtOf, setUpAll, startKavelWhenFree, artifactsDir,
} from './browser.mjs';
import { prepareFolder } from '../lib/kavel.mjs';
import { startStandin } from '../lib/standin.mjs';
import { upload as uploadByApi } from '../lib/api.mjs';

const env = setUpAll({ kavel: false });
const spellerPath = '/p/csearch/ocontent/util/SpellerProxy';
const red = (text) => `<em class='red_text'>${text}</em>`;
const own = (text) => `${text} ${'가'.repeat(100)}`;  // a chunk of its own
const hour = 3600;
const now = Math.floor(Date.now() / 1000);

const smiOf = (texts) =>
  `<SAMI><BODY>${texts.map((t, i) => `<SYNC Start=${i * 1000}><P>${t}\r\n`).join('')}</BODY></SAMI>\r\n`;

// A work as earlier checks leave it: the upload, its form record and (unless
// result is null) its result file.
function putWork(work, name, { upload, workType, keep = '0', checker = 'naver', time, lines, result = null }) {
  writeFileSync(join(work, name), upload);
  writeFileSync(join(work, name + '.form'), JSON.stringify({ checker, keep, lines: String(lines), time: String(time), workType }));
  if (result !== null) writeFileSync(join(work, name + '.tmp'), JSON.stringify(result));
}

const works = {
  'done.srt': {
    upload: srtOf(['오늘 안되', '둘째']), workType: 'srt', time: now - hour, lines: 2,
    result: [{ origin_html: '오늘 안되', html: `오늘 ${red('안 돼')}` }, { origin_html: '둘째', html: '둘째' }],
  },
  'stopped.smi': {
    upload: smiOf(['하나 안되', '둘', '셋']), workType: 'smi', keep: '1', checker: 'offline', time: now - 2 * hour, lines: 3,
    result: [
      { origin_html: '하나 안되', html: `하나 ${red('안 돼')}` },
      { origin_html: '둘', html: '둘', unchecked: '1', cancelled: '1' },
      { origin_html: '셋', html: '셋', unchecked: '1', cancelled: '1' },
    ],
  },
  'lost.srt': { upload: srtOf(['끝나지 않은']), workType: 'srt', time: now - 30 * hour, lines: 1 },
  // A name is text in the list, never markup.
  '<img src=x onerror=alert(1)>.srt': {
    upload: srtOf(['이름']), workType: 'srt', time: now - 3 * hour, lines: 1, result: [{ origin_html: '이름', html: '이름' }],
  },
};

// Runs fn against a Kavel whose work folder holds the works above (and a
// checked copy, which is no work), with a stand-in that holds HOLD texts.
async function withWorks(fn) {
  const standin = await startStandin({ args: ['--hold', '--match', 'HOLD'] });
  const folder = prepareFolder();
  const work = join(folder.dir, 'work');
  mkdirSync(work);
  for (const [name, w] of Object.entries(works)) putWork(work, name, w);
  writeFileSync(join(work, 'done_checked.srt'), srtOf(['오늘 안 돼', '둘째']));
  const kavel = await startKavelWhenFree({ standin, folder });
  try {
    await fn(kavel, standin);
  } finally {
    standin.release();
    await kavel.stop();
    await standin.stop();
  }
}

const spellerRequests = (standin) => standin.requests().filter((r) => r.path === spellerPath).length;

// The list as the user reads it: one line of cells per work.
const listRows = (page) => page.$$eval('#work-list-rows tr', (rows) =>
  rows.map((r) => Array.from(r.querySelectorAll('td'), (td) => td.textContent)));

const row = (page, name) => page.locator('#work-list-rows tr', { has: page.locator('td.work_name', { hasText: name }) });

async function waitForRow(page, name, stateText) {
  await waitUntil(async () => (await listRows(page)).some((r) => r[0] === name && r[2].startsWith(stateText)),
    30_000, () => `${name} ${stateText} in the list`);
}

// The page's own way of showing a time, in the same time zone as the browser.
function timeText(seconds) {
  const t = new Date(seconds * 1000);
  const two = (n) => String(n).padStart(2, '0');
  return `${t.getFullYear()}-${two(t.getMonth() + 1)}-${two(t.getDate())} ${two(t.getHours())}:${two(t.getMinutes())}`;
}

// A check of three texts whose first chunk the stand-in holds.
async function startHeldCheck(standin, name) {
  assert.equal(await uploadByApi(name, srtOf([own('HOLD 하나'), '둘 안되', '셋']), 'srt'), '{"TXTCNT":"3"}');
  await waitUntil(() => spellerRequests(standin) >= 1, 30_000, 'the held request');
}

test('the list shows the recent work newest first, with its line count, state and time', async () => {
  await withWorks(async (kavel, standin) => {
    await startHeldCheck(standin, 'running.srt');
    const { page, errors, violations } = await openWorkPage(env.browser, kavel.url);
    await waitForRow(page, 'running.srt', '검사 중');
    const rows = await listRows(page);
    assert.equal(rows[0][0], 'running.srt');
    assert.deepEqual(rows[0].slice(1, 3), ['3줄', '검사 중 · 0/2 묶음']);
    assert.deepEqual(rows.slice(1), [
      ['done.srt', '2줄', '검사 끝', timeText(now - hour), '열기삭제'],
      ['stopped.smi', '3줄', '검사 중지됨', timeText(now - 2 * hour), '열기삭제'],
      ['<img src=x onerror=alert(1)>.srt', '1줄', '검사 끝', timeText(now - 3 * hour), '열기삭제'],
      ['lost.srt', '1줄', '검사 중단됨', timeText(now - 30 * hour), '열기삭제'],
    ]);
    assert.equal(await page.locator('#work-list img').count(), 0, 'the name went in as text');
    await page.locator('#work-list-box').screenshot({ path: join(artifactsDir(), 'worklist.png') });
    await page.screenshot({ path: join(artifactsDir(), 'worklist-page.png') });
    assert.deepEqual([errors, violations], [[], []]);
    await page.close();
  });
});

test('a finished work opens with its choices and its table, and saves as after an upload', async () => {
  await withWorks(async (kavel) => {
    const { page, dialogs, errors } = await openWorkPage(env.browser, kavel.url);
    assert.equal(await page.isChecked('#keep-form'), true, "the user's own choice");
    await row(page, 'done.srt').getByRole('button', { name: '열기' }).click();
    await waitForReview(page, 2);
    assert.deepEqual(await editValues(page), ['오늘 안 돼', '둘째']);
    assert.equal(await page.isChecked("input[name='work-type'][value='srt']"), true);
    assert.equal(await page.isChecked('#keep-form'), false, 'the work was checked without the keep form');
    assert.equal(await page.inputValue('#checker-select'), 'naver');
    assert.equal(await page.isDisabled('#upload-xml-file'), true);
    assert.equal(await page.textContent('#btn-save-res'), 'SRT저장하기');
    await waitUntil(async () => (await page.textContent('#sub-cue-1')) !== '', 10_000, 'the cue labels');
    assert.equal(await page.getAttribute('#work-list-rows tr.current_work', 'data-name'), 'done.srt');

    await page.fill('#sub-edit-1', '둘째 고침');
    const downloading = page.waitForEvent('download');
    await page.click('#btn-save-res');
    const download = await downloading;
    assert.equal(download.suggestedFilename(), 'done_checked.srt');
    assert.equal(readFileSync(await download.path(), 'utf8'),
      '1\r\n00:00:00,000 --> 00:00:01,000\r\n오늘 안 돼\r\n\r\n2\r\n00:00:01,000 --> 00:00:02,000\r\n둘째 고침\r\n\r\n');

    // 새 작업 closes it, and the user's own choices come back.
    await page.click('#btn-new-work');
    assert.equal(await page.isChecked('#keep-form'), true);
    assert.equal(await page.isDisabled('#upload-xml-file'), false);
    assert.equal(await page.locator('#work-list-rows tr.current_work').count(), 0);
    // The first save of a copy written anew asks once, as after an upload.
    assert.equal(dialogs.messages.length, 2);
    assert.match(dialogs.messages[0], /^원본 서식과 구조 유지가 꺼져 있어 사본을 새로 씁니다/);
    assert.equal(dialogs.messages[1], '기존 작업이 초기화 됩니다. 정말 새로운 작업을 시작하시겠습니까?');
    assert.deepEqual(errors, []);
    await page.close();
  });
});

test('a reload comes back to the open work; another tab opens none', async () => {
  await withWorks(async (kavel) => {
    const { page, errors } = await openWorkPage(env.browser, kavel.url);
    await row(page, 'stopped.smi').getByRole('button', { name: '열기' }).click();
    await waitForReview(page, 3);
    await page.reload();
    await waitForReview(page, 3);
    assert.equal(await page.isChecked("input[name='work-type'][value='smi']"), true);
    assert.equal(await page.getAttribute('#work-list-rows tr.current_work', 'data-name'), 'stopped.smi');
    const other = await openWorkPage(env.browser, kavel.url);
    await waitForRow(other.page, 'stopped.smi', '검사 중지됨');
    assert.equal(await other.page.evaluate(() => window.kavel.subCnt), 0);
    assert.equal(await other.page.locator('#work-list-rows tr.current_work').count(), 0);
    assert.deepEqual([errors, other.errors], [[], []]);
    await other.page.close();
    await page.close();
  });
});

test('a stopped work opens with its unchecked lines marked, and its checker and keep form', async () => {
  await withWorks(async (kavel) => {
    const { page, dialogs, errors } = await openWorkPage(env.browser, kavel.url);
    await page.selectOption('#checker-select', 'naver');
    await row(page, 'stopped.smi').getByRole('button', { name: '열기' }).click();
    await waitForReview(page, 3);
    assert.equal(await page.isChecked("input[name='work-type'][value='smi']"), true);
    assert.equal(await page.isChecked('#keep-form'), true);
    assert.equal(await page.inputValue('#checker-select'), 'offline');
    assert.equal(await page.textContent('#unchecked-text'), '검사하지 못한 줄이 2개 있습니다.');
    assert.deepEqual(await page.$$eval('.unchecked_mark', (e) => e.map((m) => m.textContent)), ['', '검사하지 못함', '검사하지 못함']);

    // Opening another while one is open asks first; declined, nothing changes.
    dialogs.decline(1);
    await row(page, 'done.srt').getByRole('button', { name: '열기' }).click();
    assert.equal(await page.getAttribute('#work-list-rows tr.current_work', 'data-name'), 'stopped.smi');
    assert.equal(await page.evaluate(() => window.kavel.subCnt), 3);
    await row(page, 'done.srt').getByRole('button', { name: '열기' }).click();
    await waitForReview(page, 2);
    assert.equal(await page.isChecked('#keep-form'), false);
    assert.equal(await page.inputValue('#checker-select'), 'naver');
    assert.equal(dialogs.messages.length, 2);
    assert.match(dialogs.messages[0], /^지금 열린 작업을 닫고 done\.srt 작업을 엽니다/);
    assert.deepEqual(errors, []);
    await page.close();
  });
});

test('a running check opened from the list shows its progress, then its table', async () => {
  await withWorks(async (kavel, standin) => {
    await startHeldCheck(standin, 'running.srt');
    const { page, errors } = await openWorkPage(env.browser, kavel.url);
    await row(page, 'running.srt').getByRole('button', { name: '열기' }).click();
    await page.waitForSelector('#on-progress-msg', { state: 'visible' });
    await waitUntil(async () => (await page.textContent('#check-progress-text')).startsWith('0/2 묶음 완료'), 10_000, 'the progress');
    assert.equal(await page.isChecked("input[name='work-type'][value='srt']"), true);
    standin.release();
    await waitForReview(page, 3);
    assert.deepEqual(await editValues(page), [own('HOLD 하나'), '둘 안 돼', '셋']);
    await waitForRow(page, 'running.srt', '검사 끝');
    assert.deepEqual(errors, []);
    await page.close();
  });
});

test('an interrupted work opens its choices and says to upload the file again', async () => {
  await withWorks(async (kavel) => {
    const { page, errors } = await openWorkPage(env.browser, kavel.url);
    await page.locator("label.form-radio", { hasText: '프리미어 XML' }).click();
    await row(page, 'lost.srt').getByRole('button', { name: '열기' }).click();
    assert.equal(await page.isChecked("input[name='work-type'][value='srt']"), true);
    assert.equal(await page.textContent('#failure-msg'),
      'lost.srt 작업의 검사가 끝나지 않았습니다. 같은 파일을 다시 올리면 이 작업의 설정으로 검사합니다.');
    assert.equal(await page.isDisabled('#upload-xml-file'), false, 'ready for the file');
    assert.deepEqual(errors, []);
    await page.close();
  });
});

test('deleting asks once, stops a running check first and takes the work\'s files', async () => {
  await withWorks(async (kavel, standin) => {
    await startHeldCheck(standin, 'running.srt');
    const { page, dialogs, errors } = await openWorkPage(env.browser, kavel.url);
    await row(page, 'running.srt').getByRole('button', { name: '열기' }).click();
    await page.waitForSelector('#on-progress-msg', { state: 'visible' });

    dialogs.decline(1);
    await row(page, 'running.srt').getByRole('button', { name: '삭제' }).click();
    assert.equal(dialogs.messages.length, 1);
    assert.equal(dialogs.messages[0], 'running.srt 작업을 지우시겠습니까? 올린 파일, 검사 결과와 검사된 사본이 작업 폴더에서 지워집니다. ' +
      '진행 중인 검사는 멈춥니다. 열린 작업도 닫힙니다.');
    assert.equal(await page.isVisible('#on-progress-msg'), true, 'declined: the check goes on');
    assert.ok(existsSync(join(kavel.workDir, 'running.srt')));

    await row(page, 'running.srt').getByRole('button', { name: '삭제' }).click();
    await waitUntil(async () => !(await listRows(page)).some((r) => r[0] === 'running.srt'), 10_000, 'the row to go');
    assert.equal(dialogs.messages.length, 2, 'one question per delete');
    assert.equal(await page.isVisible('#on-progress-msg'), false);
    assert.equal(await page.isDisabled('#upload-xml-file'), false);
    assert.ok(readdirSync(kavel.workDir).every((f) => !f.startsWith('running.srt')));
    // The held reply comes; the check sends nothing more and writes no result.
    const sent = spellerRequests(standin);
    standin.release();
    await row(page, 'done.srt').getByRole('button', { name: '삭제' }).click();
    await waitUntil(async () => (await listRows(page)).length === 3, 10_000, 'done.srt to go');
    for (const f of ['done.srt', 'done.srt.tmp', 'done.srt.form', 'done_checked.srt']) {
      assert.ok(!existsSync(join(kavel.workDir, f)), f);
    }
    assert.equal(spellerRequests(standin), sent);
    assert.ok(!existsSync(join(kavel.workDir, 'running.srt.tmp')));
    assert.deepEqual(errors, []);
    await page.close();
  });
});
