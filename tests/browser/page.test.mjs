// The work page before any upload: its title, the work types, the tools that
// need no review table, the warning before leaving, and shutdown.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openWorkPage, chooseWorkType, setUpAll, waitUntil } from './browser.mjs';

const env = setUpAll();

test('the title shows the version and every work type sets its file filter and save label', async () => {
  const { page, errors, violations, responses } = await openWorkPage(env.browser, env.kavel.url);
  assert.equal(await page.textContent('#title-ver'), "타몽길's 카벨 v1.6");
  assert.equal(await page.title(), '카벨');
  assert.equal(await page.getAttribute('#upload-xml-file', 'accept'), '.xml');
  assert.equal(await page.textContent('#btn-save-res'), 'XML저장하기');
  assert.equal(await page.evaluate(() => window.kavel.getWorkType()), 'app');

  const cases = [
    { type: 'fcp', accept: '.fcpxml', label: 'FCPXML저장하기' },
    { type: 'smi', accept: '.smi', label: 'SMI저장하기' },
    { type: 'srt', accept: '.srt', label: 'SRT저장하기' },
    { type: 'app', accept: '.xml', label: 'XML저장하기' },
  ];
  for (const c of cases) {
    await chooseWorkType(page, c.type);
    assert.equal(await page.evaluate(() => window.kavel.getWorkType()), c.type, c.type);
    assert.equal(await page.getAttribute('#upload-xml-file', 'accept'), c.accept, c.type);
    assert.equal(await page.textContent('#btn-save-res'), c.label, c.type);
  }
  for (const id of ['on-progress-msg', 'save-file-div', 'upluad-pre-process', 'savedata-pre-process']) {
    assert.equal(await page.isVisible('#' + id), false, id);
  }
  // The page declares its icon, so no request of its load goes unanswered.
  const icon = () => responses.find((r) => new URL(r.url).pathname === '/kavel-icon.svg');
  await waitUntil(icon, 10_000, 'the icon');
  assert.deepEqual([icon().status, icon().type], [200, 'image/svg+xml']);
  assert.deepEqual(responses.filter((r) => r.status >= 400), []);
  assert.deepEqual(errors, []);
  assert.deepEqual(violations, []);
  await page.close();
});

test('the tools that need a review table say so, and the review area keeps its minimum size', async () => {
  const { page, dialogs } = await openWorkPage(env.browser, env.kavel.url);
  const clicks = [
    { button: '작업 저장하기', message: '저장할 내용이 없습니다. 먼저 작업을 시작해 주세요.' },
    { button: '작업 불러오기', message: '적용할 자막이 없습니다. 기존에 작업하던 프리미어 XML 파일을 먼저 파일선택을 눌러 읽어주십시요.' },
    { button: 'XML저장하기', message: '저장할 데이터가 없습니다' },
    { button: '일괄변경', message: '찾을 문자열을 입력하세요.' },
  ];
  for (const c of clicks) {
    dialogs.clear();
    await page.getByRole('button', { name: c.button, exact: true }).click();
    assert.deepEqual(dialogs.messages, [c.message], c.button);
  }

  const size = () => page.evaluate(() => {
    const area = document.getElementById('subs-div');
    return [area.clientWidth, area.clientHeight];
  });
  assert.deepEqual(await size(), [950, 500]);
  const steps = [
    { button: '폭-', expected: [950, 500] },
    { button: '폭+', expected: [1100, 500] },
    { button: '폭-', expected: [950, 500] },
    { button: '높이-', expected: [950, 350] },
    { button: '높이-', expected: [950, 300] },
    { button: '높이-', expected: [950, 300] },
    { button: '높이+', expected: [950, 450] },
  ];
  for (const s of steps) {
    await page.getByRole('button', { name: s.button, exact: true }).click();
    assert.deepEqual(await size(), s.expected, s.button);
  }
  await page.close();
});

test('the link buttons open the maker\'s home page and the portal\'s spell-checker search in a new window', async () => {
  const { page, errors } = await openWorkPage(env.browser, env.kavel.url);
  // The portal is out of reach of the tests: its page is answered here.
  await page.context().route('https://search.naver.com/**', (route) => route.fulfill({ body: 'portal' }));
  const cases = [
    { button: '홈페이지', url: 'http://127.0.0.1:30999/' },
    { button: '네이버', url: 'https://search.naver.com/search.naver?query=%EB%A7%9E%EC%B6%A4%EB%B2%95+%EA%B2%80%EC%82%AC%EA%B8%B0' },
  ];
  for (const c of cases) {
    const opening = page.waitForEvent('popup');
    await page.getByRole('button', { name: c.button, exact: true }).click();
    const popup = await opening;
    await popup.waitForLoadState();
    assert.equal(popup.url(), c.url, c.button);
    await popup.close();
  }
  assert.deepEqual(errors, []);
  await page.close();
});

test('leaving the page asks first; a declined shutdown keeps that, a confirmed one ends the program', async () => {
  const { page, dialogs } = await openWorkPage(env.browser, env.kavel.url);
  const shutdowns = [];
  page.on('request', (r) => {
    if (new URL(r.url()).pathname === '/shutdown') shutdowns.push(r.url());
  });
  // Chromium asks before unloading only a page the user has touched.
  await page.click('#replace-match');
  dialogs.stayOnLeave = true;
  await page.close({ runBeforeUnload: true });
  await waitUntil(() => dialogs.beforeUnload === 1);
  assert.equal(page.isClosed(), false);

  dialogs.decline(1);
  await page.getByRole('button', { name: '종료', exact: true }).click();
  assert.deepEqual(dialogs.messages, ['카벨을 종료하시겠습니까?']);
  await page.close({ runBeforeUnload: true });
  await waitUntil(() => dialogs.beforeUnload === 2);
  assert.equal(page.isClosed(), false);
  assert.deepEqual(shutdowns, []);

  await page.getByRole('button', { name: '종료', exact: true }).click();
  assert.equal(await env.kavel.exited, 0);
  assert.equal(shutdowns.length, 1);
  assert.equal(shutdowns[0].startsWith('http://127.0.0.1:30999/shutdown'), true);
  // The page stays, saying that Kavel has stopped (stopped.test.mjs); leaving no longer asks.
  await page.waitForSelector('#shutdown-notice', { state: 'visible' });
  await page.close({ runBeforeUnload: true });
  await waitUntil(() => page.isClosed());
  assert.equal(dialogs.beforeUnload, 2);
});
