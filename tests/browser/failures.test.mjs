// What the page tells the user when an upload or a check goes wrong, and the
// reset that follows (or does not, when the user declines it).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  openWorkPage, upload, waitForMessage, waitUntil, writeFixture, srtOf, setUpAll, withKavel,
} from './browser.mjs';

const newWorkQuestion = '기존 작업이 초기화 됩니다. 정말 새로운 작업을 시작하시겠습니까?';

const env = setUpAll({ kavel: false });

async function assertIdle(page) {
  assert.equal(await page.isDisabled('#upload-xml-file'), false);
  assert.equal(await page.inputValue('#upload-xml-file'), '');
  assert.equal(await page.locator('input[name="work-type"]:disabled').count(), 0);
  for (const id of ['on-progress-msg', 'save-file-div', 'upluad-pre-process']) {
    assert.equal(await page.isVisible('#' + id), false, id);
  }
  assert.equal(await page.evaluate(() => subCnt), 0);
}

const cases = [
  {
    what: 'a document without eligible texts',
    standin: [],
    file: ['empty.srt', '\n\n'],
    message: '맞춤법 검사를할 데이터가 존재하지 않습니다. 올바른 파일인지 확인바랍니다.',
    stillShown: 'upluad-pre-process',
  },
  {
    what: 'an upload without a passport key (empty reply)',
    standin: ['--no-key'],
    file: ['nokey.srt', srtOf(['안되요'])],
    message: '업로드 오류!',
    stillShown: 'upluad-pre-process',
  },
  {
    what: 'a check that produced no pairs (the empty-result marker)',
    standin: ['--bad-body'],
    file: ['refused.srt', srtOf(['안되요', '그래요'])],
    message: '자막 처리 결과가 없습니다. 과도한 요청에 의한 일시적인 문제일 수 있습니다. 잠시후 다시 시도바랍니다.',
    stillShown: null,
  },
];

for (const c of cases) {
  test(`${c.what} shows its message and resets the page once the user agrees`, async () => {
    await withKavel(c.standin, async (kavel) => {
      const file = writeFixture(...c.file);

      // Declined: the page stays as the failure left it.
      {
        const { page, dialogs } = await openWorkPage(env.browser, kavel.url);
        dialogs.decline(1);
        await upload(page, 'srt', file);
        await waitForMessage(dialogs, newWorkQuestion);
        assert.deepEqual(dialogs.messages, [c.message, newWorkQuestion]);
        assert.equal(await page.isDisabled('#upload-xml-file'), true);
        assert.equal(await page.locator('input[name="work-type"]:disabled').count(), 4);
        if (c.stillShown) assert.equal(await page.isVisible('#' + c.stillShown), true);
        await page.close();
      }
      // Accepted: back to the idle page, ready for another upload.
      {
        const { page, dialogs } = await openWorkPage(env.browser, kavel.url);
        await upload(page, 'srt', file);
        await waitForMessage(dialogs, newWorkQuestion);
        assert.deepEqual(dialogs.messages, [c.message, newWorkQuestion]);
        await waitUntil(async () => !(await page.isDisabled('#upload-xml-file')));
        await assertIdle(page);
        await page.close();
      }
    });
  });
}
