// What the page tells the user when an upload or a check goes wrong: every
// failure names what failed, stays on the page as a notice, and leaves the
// page ready for the next file without a question.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import {
  openWorkPage, upload, waitForMessage, waitUntil, writeFixture, srtOf, setUpAll, withKavel, artifactsDir,
  startKavelWhenFree,
} from './browser.mjs';
import { startStandin } from '../lib/standin.mjs';

const serverGone = '카벨 프로그램에 연결할 수 없습니다. 카벨이 종료되었다면 다시 실행한 뒤 이 페이지를 새로 고쳐 주세요.';
const portal = '네이버 맞춤법 검사기에 연결할 수 없거나 검사기가 요청을 거절했습니다. 인터넷 연결을 확인하고 잠시 후 다시 시도해 주세요.';

const env = setUpAll({ kavel: false });

// Ready for another upload: nothing disabled, nothing left over but the failure.
async function assertReady(page, message) {
  await waitUntil(async () => !(await page.isDisabled('#upload-xml-file')), 5000, 'the file field enabled');
  assert.equal(await page.inputValue('#upload-xml-file'), '');
  assert.equal(await page.locator('input[name="work-type"]:disabled').count(), 0);
  for (const id of ['on-progress-msg', 'save-file-div', 'upluad-pre-process']) {
    assert.equal(await page.isVisible('#' + id), false, id);
  }
  assert.equal(await page.evaluate(() => window.kavel.subCnt), 0);
  assert.equal(await page.evaluate(() => window.kavel.txtBlockInterval), null);
  assert.equal(await page.textContent('#failure-msg'), message);
  assert.equal(await page.isVisible('#failure-msg'), true);
}

const cases = [
  {
    what: 'a document without eligible texts',
    standin: [],
    file: ['empty.srt', '\n\n'],
    message: '맞춤법 검사를할 데이터가 존재하지 않습니다. 올바른 파일인지 확인바랍니다.',
  },
  {
    what: 'a document that does not read',
    standin: [],
    type: 'smi',
    file: ['broken.smi', '<SAMI>\r\n<BODY>\r\n<SYNC Start=0><P>안되요\r\n'],
    message: '파일을 읽을 수 없습니다: SMI 자막에 </BODY> 태그가 없습니다.',
  },
  {
    what: 'the portal without a passport key, and no dictionary to check offline (an empty reply)',
    standin: ['--no-key'],
    env: { KAVEL_DICTIONARY_DIR: '/nonexistent' },
    file: ['nokey.srt', srtOf(['안되요'])],
    message: portal,
    screenshot: 'failure-portal.png',
  },
  {
    what: 'a check that produced no pairs (the empty-result marker)',
    standin: ['--bad-body'],
    file: ['refused.srt', srtOf(['안되요', '그래요'])],
    message: '자막 처리 결과가 없습니다. 과도한 요청에 의한 일시적인 문제일 수 있습니다. 잠시후 다시 시도바랍니다.',
  },
];

for (const c of cases) {
  test(`${c.what} says so and leaves the page ready, without asking`, async () => {
    await withKavel(c.standin, async (kavel) => {
      const { page, dialogs, errors } = await openWorkPage(env.browser, kavel.url);
      await upload(page, c.type ?? 'srt', writeFixture(...c.file));
      await waitForMessage(dialogs, c.message);
      await assertReady(page, c.message);
      assert.deepEqual(dialogs.messages, [c.message]);
      if (c.screenshot) await page.screenshot({ path: join(artifactsDir(), c.screenshot) });

      // The next upload starts afresh: the old failure goes away.
      dialogs.clear();
      await upload(page, c.type ?? 'srt', writeFixture(...c.file));
      await waitForMessage(dialogs, c.message);
      assert.deepEqual(dialogs.messages, [c.message]);
      assert.deepEqual(errors, []);
      await page.close();
    }, c.env);
  });
}

test('a stopped program is named as such, before an upload and while a check is awaited', async () => {
  const standin = await startStandin({ args: ['--delay', '60000'] });
  try {
    // Stopped before the upload: the upload gets no answer at all.
    {
      const kavel = await startKavelWhenFree({ standin });
      const { page, dialogs } = await openWorkPage(env.browser, kavel.url);
      await kavel.stop();
      await upload(page, 'srt', writeFixture('gone.srt', srtOf(['안되요'])));
      await waitForMessage(dialogs, serverGone);
      await assertReady(page, serverGone);
      assert.deepEqual(dialogs.messages, [serverGone]);
      await page.close();
    }
    // Stopped while the page polls: a few polls without an answer end the wait.
    {
      const kavel = await startKavelWhenFree({ standin });
      const { page, dialogs } = await openWorkPage(env.browser, kavel.url);
      await upload(page, 'srt', writeFixture('lost.srt', srtOf(['안되요'])));
      await page.waitForSelector('#on-progress-msg', { state: 'visible' });
      await kavel.stop();
      await waitForMessage(dialogs, serverGone, 20_000);
      await assertReady(page, serverGone);
      assert.deepEqual(dialogs.messages, [serverGone]);
      await page.close();
    }
  } finally {
    await standin.stop();
  }
});
