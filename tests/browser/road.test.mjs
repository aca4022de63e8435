// The whole road in the page, for each of the four document kinds: choose the work type and
// the file, watch the progress, review the marked corrections, edit, replace,
// copy, save, and get the checked document as a download.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  openWorkPage, upload, waitForReview, editValues, setUpAll, artifactsDir, newCopyQuestion,
} from './browser.mjs';
import { generator as premiereGenerator, premiereHead, finalCutDocument, finalCutClip } from '../lib/documents.mjs';

const mark = '\u21b5';
const fixtures = mkdtempSync(join(tmpdir(), 'kavel-road-'));

// Slow replies keep the progress notice up long enough to be seen.
const env = setUpAll({ standinArgs: ['--delay', '1500'] });

// The four subtitles of every road document, and what the stand-in makes of
// them: it corrects 안되 to 안 돼 and marks the correction red.
const originals = ['오늘은 정말 안되겠어요', `첫째 줄${mark}둘째 줄`, '안되는 건 안되는 거야', '괜찮아요정말'];
const corrections = ['오늘은 정말 안 돼겠어요', `첫째 줄${mark}둘째 줄`, '안 돼는 건 안 돼는 거야', '괜찮아요정말'];

const srtDocument = [
  '1', '00:00:01,000 --> 00:00:02,500', '오늘은 정말 안되겠어요', '',
  '2', '00:00:03,000 --> 00:00:04,000', '첫째 줄', '둘째 줄', '',
  '3', '00:00:05,000 --> 00:00:06,000', '안되는 건 안되는 거야', '',
  '4', '00:00:07,000 --> 00:00:08,000', '괜찮아요정말', '',
].join('\n');

const smiDocument = [
  '<SAMI>', '<HEAD><TITLE>road</TITLE></HEAD>', '<BODY>',
  '<SYNC Start=1000><P Class=KRCC>', '오늘은 정말 안되겠어요',
  '<SYNC Start=2500><P Class=KRCC>&nbsp;',
  '<SYNC Start=3000><P Class=KRCC>', '첫째 줄<br>둘째 줄',
  '<SYNC Start=5000><P Class=KRCC>', '안되는 건 안되는 거야',
  '<SYNC Start=7000><P Class=KRCC>', '괜찮아요정말',
  '<SYNC Start=8000><P Class=KRCC>&nbsp;',
  '</BODY>', '</SAMI>', '',
].join('\r\n');

const generator = (id, value, start) => premiereGenerator(id, `<value>${value}</value>`, start);

const premiereDocument = `${premiereHead('Road')}
        <track>${generator('g1', '오늘은 정말 안되겠어요', 0)}${generator('g2', '첫째 줄&#13;둘째 줄', 75)}
        </track>
        <track>${generator('g3', '안되는 건 안되는 거야', 125)}${generator('g4', '괜찮아요정말', 175)}
        </track>
      </video>
    </media>
  </sequence>
</xmeml>
`;

const clip = finalCutClip;

const finalCutRoad = finalCutDocument('Road', `${clip('c1', ['오늘은 정말 안되겠어요'])}${clip('c2', ['첫째 줄', '둘째 줄'], '3s')}${clip('c3', ['안되는 건 안되는 거야'], '5s')}${clip('c4', ['괜찮아요정말'], '7s')}`);

// The values the road leaves in the edit fields, and how the checked
// document carries them.
const finalValues = ['오늘은 정말 안되겠어요', `첫째 줄${mark}둘째 줄`, '안돼는 건 안돼는 거야', `${mark}괜찮아요${mark}정말${mark}`];

const kinds = [
  {
    type: 'srt',
    title: 'an SRT document',
    saveLabel: 'SRT저장하기',
    // "#" and a blank in the name: the download must still find the file.
    fileName: 'road #1.srt',
    checkedName: 'road #1_checked.srt',
    content: srtDocument,
    cues: ['1번 · 00:00:01,000', '2번 · 00:00:03,000', '3번 · 00:00:05,000', '4번 · 00:00:07,000'],
    checkDocument(text) {
      const expected = finalValues.map((v, i) =>
        `${i + 1}\r\n${['00:00:01,000 --> 00:00:02,500', '00:00:03,000 --> 00:00:04,000', '00:00:05,000 --> 00:00:06,000',
          '00:00:07,000 --> 00:00:08,000'][i]}\r\n${v.replaceAll(mark, '<br>')}\r\n\r\n`).join('');
      assert.equal(text, expected);
    },
  },
  {
    type: 'smi',
    title: 'an SMI document',
    saveLabel: 'SMI저장하기',
    fileName: 'road.smi',
    checkedName: 'road_checked.smi',
    content: smiDocument,
    cues: ['1번 · 0:00:01.000', '2번 · 0:00:03.000', '3번 · 0:00:05.000', '4번 · 0:00:07.000'],
    checkDocument(text) {
      const starts = [1000, 3000, 5000, 7000];
      finalValues.forEach((v, i) => {
        const line = `<SYNC Start=${starts[i]}><P Class=KRCC>${v.replaceAll(mark, '<br>')}\r\n`;
        assert.ok(text.includes(line), `${line} in ${text}`);
      });
      assert.ok(text.includes('<SYNC Start=2500><P Class=KRCC>&nbsp;'), text);
      assert.ok(text.startsWith('<SAMI>\r\n<HEAD><TITLE>road</TITLE></HEAD>\r\n<BODY>'), text);
      assert.ok(text.endsWith('</BODY>\r\n</SAMI>\r\n'), text);
    },
  },
  {
    type: 'app',
    title: 'a Premiere XML document',
    saveLabel: 'XML저장하기',
    fileName: 'road.xml',
    checkedName: 'road_checked.xml',
    content: premiereDocument,
    cues: ['1번 · 00:00:00:00', '2번 · 00:00:03:00', '3번 · 00:00:05:00', '4번 · 00:00:07:00'],
    checkDocument(text) {
      // A line break inside a Premiere text is a carriage return reference.
      for (const v of finalValues) {
        const value = `<value>${v.replaceAll(mark, '&#13;')}<`;
        assert.ok(text.includes(value), `${value} in ${text}`);
      }
      assert.ok(text.startsWith('<xmeml version="4"><sequence id="sequence-1"><name>Road</name>'), text);
    },
  },
  {
    type: 'fcp',
    title: 'a Final Cut XML document',
    saveLabel: 'FCPXML저장하기',
    fileName: 'road.fcpxml',
    checkedName: 'road_checked.fcpxml',
    content: finalCutRoad,
    cues: ['1번 · 00:00:00:00', '2번 · 00:00:03:00', '3번 · 00:00:05:00', '4번 · 00:00:07:00'],
    checkDocument(text) {
      finalValues.forEach((v, i) => {
        const run = `<text-style ref="ts-c${i + 1}">${v.replaceAll(mark, '\n')}</text-style>`;
        assert.ok(text.includes(run), `${run} in ${text}`);
      });
      assert.ok(text.startsWith('<fcpxml version="1.8">'), text);
    },
  },
];

for (const kind of kinds) {
  test(`the whole road of ${kind.title}`, async () => {
    const file = join(fixtures, kind.fileName);
    writeFileSync(file, kind.content);
    const { page, dialogs, errors, violations } = await openWorkPage(env.browser, env.kavel.url);
    // The copy written anew (keep.test.mjs walks the road of the kept copy).
    await page.locator('#keep-form-box label').click();

    await upload(page, kind.type, file);
    assert.equal(await page.textContent('#btn-save-res'), kind.saveLabel);
    await page.waitForSelector('#on-progress-msg', { state: 'visible' });
    assert.match(await page.textContent('#progress-msg-text'), /^(총 4개의 자막을 처리중입니다\.\. 잠시만 기다려주십시요\.\.|자막을 처리하는 중입니다\.\.잠시만 기다려주세요\.\(체크 횟수:\d+\/최대180회,3분\))$/);
    assert.equal(await page.isDisabled('#upload-xml-file'), true);
    assert.equal(await page.locator('input[name="work-type"]:disabled').count(), 4);
    await page.waitForFunction(() => document.getElementById('check-progress-text').textContent !== '');
    // One chunk: too few for a time left.
    assert.match(await page.textContent('#check-progress-text'), /^[01]\/1 묶음 완료$/);

    await waitForReview(page, 4);
    assert.equal(await page.isVisible('#on-progress-msg'), false);
    assert.equal(await page.isDisabled('#upload-xml-file'), true, 'the file field stays disabled while reviewing');
    for (let i = 0; i < 4; i++) {
      assert.equal(await page.textContent(`#sub-orig-${i}`), originals[i]);
      assert.equal(await page.textContent(`#sub-checked-${i}`), corrections[i]);
    }
    assert.deepEqual(await editValues(page), corrections);
    // Each line says which subtitle it is.
    await page.waitForFunction(() => document.getElementById('sub-cue-3').textContent !== '');
    assert.deepEqual(await page.$$eval('.cue_label', (els) => els.map((e) => e.textContent)), kind.cues);
    // The service's mark keeps its class, and that class has the legend's colour.
    const marks = await page.$$eval('#sub-checked-2 .red_text', (els) => els.map((e) => e.textContent));
    assert.deepEqual(marks, ['안 돼', '안 돼']);
    const colours = await page.evaluate(() => [
      getComputedStyle(document.querySelector('#sub-checked-0 .red_text')).color,
      getComputedStyle(document.querySelector('.legend .red_text')).color,
    ]);
    assert.deepEqual(colours, ['rgb(255, 87, 87)', 'rgb(255, 87, 87)']);
    if (kind.type === 'srt') {
      await page.screenshot({ path: join(artifactsDir(), 'review-table.png') });
    }

    // Copy all originals (the first ask declined), then all corrections.
    dialogs.decline(1);
    await page.getByRole('button', { name: '원문으로 전체수정' }).click();
    assert.deepEqual(await editValues(page), corrections);
    await page.getByRole('button', { name: '원문으로 전체수정' }).click();
    assert.deepEqual(await editValues(page), originals);
    await page.getByRole('button', { name: '교정문으로 전체수정' }).click();
    assert.deepEqual(await editValues(page), corrections);
    assert.deepEqual(dialogs.messages, ['전체 수정문을 원문으로 교체합니다.', '전체 수정문을 원문으로 교체합니다.',
      '전체 수정문을 교정문으로 교체합니다.']);

    // Replace across lines: a field with two occurrences counts once.
    dialogs.clear();
    await page.fill('#replace-match', '안 돼');
    await page.fill('#replace-msg', '안돼');
    await page.getByRole('button', { name: '일괄변경' }).click();
    assert.deepEqual(dialogs.messages, ['총 2개의 줄을 변경하였습니다.']);
    assert.deepEqual(await editValues(page), ['오늘은 정말 안돼겠어요', `첫째 줄${mark}둘째 줄`, '안돼는 건 안돼는 거야', '괜찮아요정말']);

    // The check mark of the original row puts the original back into one line.
    await page.locator('#sub-orig-0 + td.sub_td3').click();
    assert.equal(await page.inputValue('#sub-edit-0'), '오늘은 정말 안되겠어요');

    // Enter types the mark at the caret: in the middle, at the end, and at the
    // start of a selection, which stays.
    const edit = page.locator('#sub-edit-3');
    await edit.focus();
    await edit.evaluate((e) => e.setSelectionRange(4, 4));
    await page.keyboard.press('Enter');
    assert.equal(await edit.inputValue(), `괜찮아요${mark}정말`);
    assert.deepEqual(await edit.evaluate((e) => [e.selectionStart, e.selectionEnd]), [5, 5]);
    await page.keyboard.press('End');
    await page.keyboard.press('Enter');
    await edit.evaluate((e) => e.setSelectionRange(0, 4));
    await page.keyboard.press('Enter');
    assert.equal(await edit.inputValue(), finalValues[3]);
    assert.deepEqual(await edit.evaluate((e) => [e.selectionStart, e.selectionEnd]), [1, 1]);
    assert.deepEqual(await editValues(page), finalValues);

    // Save: the notice names the checked file and the download starts by itself.
    dialogs.clear();
    const downloading = page.waitForEvent('download');
    await page.getByRole('button', { name: kind.saveLabel }).click();
    const download = await downloading;
    assert.equal(download.suggestedFilename(), kind.checkedName);
    kind.checkDocument(readFileSync(await download.path(), 'utf8'));
    await page.waitForSelector('#save-file-div', { state: 'visible' });
    assert.equal(await page.textContent('#save-file-div'), `${kind.checkedName} 파일로 저장되었습니다. [다운로드 클릭!]`);
    assert.equal(await page.getAttribute('#checked-xml-download', 'download'), '');
    assert.equal(await page.isVisible('#savedata-pre-process'), false);
    assert.deepEqual(dialogs.messages, [newCopyQuestion]);
    assert.deepEqual(errors, []);
    assert.deepEqual(violations, [], 'the page trips none of its own policy');

    // The link stays for another click.
    const again = page.waitForEvent('download');
    await page.click('#checked-xml-download');
    assert.equal((await again).suggestedFilename(), kind.checkedName);
    await page.close();
  });
}
