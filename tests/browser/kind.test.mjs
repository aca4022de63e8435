// A file of another kind than the chosen work type: nothing reaches the
// spell-checker service (not even the passport key's search page), and the
// page offers the kind it is; taking the offer checks the same file again.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  openWorkPage, upload, waitForReview, waitForMessage, waitUntil, writeFixture, srtOf, setUpAll, withKavel,
} from './browser.mjs';

const env = setUpAll({ kavel: false });

const smi = ['<SAMI>', '<BODY>', '<SYNC Start=1000><P Class=KRCC>', '그건 안되요',
  '<SYNC Start=2000><P Class=KRCC>', '정말요', '</BODY>', '</SAMI>', ''].join('\r\n');

const cases = [
  { chosen: 'srt', found: 'smi', name: 'movie.smi', content: smi, lines: 2, first: '그건 안 돼요',
    offer: '이 파일은 SMI 자막으로 보입니다. SMI 자막으로 검사할까요?', saveLabel: 'SMI저장하기' },
  { chosen: 'app', found: 'srt', name: 'movie.xml', content: srtOf(['안되요', '둘']), lines: 2, first: '안 돼요',
    offer: '이 파일은 SRT 자막으로 보입니다. SRT 자막으로 검사할까요?', saveLabel: 'SRT저장하기' },
];

for (const c of cases) {
  test(`a ${c.found} file chosen as ${c.chosen} sends nothing and is offered as ${c.found}`, async () => {
    await withKavel([], async (kavel, standin) => {
      const file = writeFixture(c.name, c.content);
      // Declined: the page is ready again, and the service heard nothing.
      {
        const { page, dialogs } = await openWorkPage(env.browser, kavel.url);
        dialogs.decline(1);
        await upload(page, c.chosen, file);
        await waitForMessage(dialogs, c.offer);
        await waitUntil(async () => !(await page.isDisabled('#upload-xml-file')), 5000, 'the reset');
        assert.deepEqual(dialogs.messages, [c.offer]);
        assert.equal(await page.evaluate(() => window.kavel.getWorkType()), c.chosen);
        assert.equal(await page.isVisible('#upluad-pre-process'), false);
        assert.deepEqual(standin.requests(), []);
        await page.close();
      }
      // Taken: the work type switches and the same file is checked.
      {
        const { page, dialogs } = await openWorkPage(env.browser, kavel.url);
        await upload(page, c.chosen, file);
        await waitForReview(page, c.lines);
        assert.deepEqual(dialogs.messages, [c.offer]);
        assert.equal(await page.evaluate(() => window.kavel.getWorkType()), c.found);
        assert.equal(await page.textContent('#btn-save-res'), c.saveLabel);
        assert.equal(await page.inputValue('#sub-edit-0'), c.first);
        assert.ok(standin.requests().length > 0);
        await page.close();
      }
    });
  });
}
