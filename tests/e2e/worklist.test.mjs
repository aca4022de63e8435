// The list of recent work and its delete, on the real program: each state a
// work can be in (a restart leaves a running check interrupted), a delete in
// the middle of a check, and what the endpoints refuse. The stand-in holds
// the requests of the texts marked HOLD until the test lets them go, so no
// case waits on a moment.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { url, prepareFolder, startKavel } from '../lib/kavel.mjs';
import { startStandin } from '../lib/standin.mjs';
import { upload, save, scriptHeaders, waitForResult } from '../lib/api.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const spellerPath = '/p/csearch/ocontent/util/SpellerProxy';

const srtOf = (texts) => Buffer.from(texts.map((t, i) => `${i + 1}\r\n00:00:0${i},000 --> 00:00:0${i},500\r\n${t}\r\n\r\n`).join(''));
// A text long enough for a chunk of its own.
const own = (text) => `${text} ${'가'.repeat(100)}`;

function post(path, fields = {}, headers = scriptHeaders) {
  return fetch(url + path, { method: 'POST', body: new URLSearchParams(fields), headers });
}

async function listWork() {
  const res = await post('/listWork');
  assert.equal(res.status, 200);
  assert.equal(res.headers.get('content-type'), 'text/plain; charset=utf-8');
  return JSON.parse(await res.text());
}

async function deleteWork(fname) {
  const res = await post('/deleteWork', { fname });
  assert.equal(res.status, 200);
  return res.text();
}

async function waitFor(what, condition) {
  for (let i = 0; i < 1200; i++) {
    if (await condition()) return;
    await sleep(50);
  }
  assert.fail(`timed out waiting for ${what}`);
}

const spellerRequests = (standin, text) =>
  standin.requests().filter((r) => r.path === spellerPath && new URLSearchParams(r.query).get('q').includes(text));

// Newest first; works of one second by name.
function assertNewestFirst(works) {
  for (let i = 1; i < works.length; i++) {
    const [a, b] = [works[i - 1], works[i]];
    assert.ok(Number(a.time) > Number(b.time) || (a.time === b.time && a.name < b.name), `${a.name} before ${b.name}`);
  }
}

test('the list shows every upload with its state, and after a restart the unfinished check as interrupted', async () => {
  const standin = await startStandin({ args: ['--hold', '--match', 'HOLD'] });
  const folder = prepareFolder();
  let kavel = await startKavel({ standin, folder });
  try {
    assert.equal(await upload('done.srt', srtOf(['안되', '둘']), 'srt'), '{"TXTCNT":"2"}');
    await waitForResult('done.srt');
    // Its checked copy is no work.
    const values = JSON.stringify([{ idx: 0, value: '안 돼' }, { idx: 0, value: '둘' }]);
    assert.match(await save('done.srt', values, 'srt'), /"result":"OK"/);

    // Stopped while its first chunk is out: the rest is left unchecked.
    assert.equal(await upload('stopped.smi', Buffer.from(
      `<SAMI><BODY><SYNC Start=0><P>${own('HOLD 하나')}\r\n<SYNC Start=1000><P>셋\r\n</BODY></SAMI>`), 'smi', { keep: '1' }), '{"TXTCNT":"2"}');
    await waitFor('the held request', () => spellerRequests(standin, 'HOLD 하나').length === 1);
    assert.equal(await (await post('/cancelCheck', { resfile: 'stopped.smi.tmp' })).text(), '{"cancelled":"1"}');
    standin.release();
    await waitForResult('stopped.smi');

    assert.equal(await upload('running.srt', srtOf([own('HOLD 넷'), '다섯', '여섯']), 'srt'), '{"TXTCNT":"3"}');
    await waitFor('the held request', () => spellerRequests(standin, 'HOLD 넷').length === 1);

    const works = await listWork();
    assertNewestFirst(works);
    const byName = Object.fromEntries(works.map((w) => [w.name, w]));
    assert.deepEqual(Object.keys(byName).sort(), ['done.srt', 'running.srt', 'stopped.smi']);
    const time = byName['done.srt'].time;
    assert.match(time, /^\d{10}$/);
    assert.deepEqual(byName['done.srt'], {
      checker: 'naver', keep: '0', lines: '2', name: 'done.srt', state: 'done', time, workType: 'srt',
    });
    assert.deepEqual({ ...byName['stopped.smi'], time: '' }, {
      checker: 'naver', keep: '1', lines: '2', name: 'stopped.smi', state: 'stopped', time: '', workType: 'smi',
    });
    const running = byName['running.srt'];
    assert.deepEqual([running.state, running.lines, running.done, running.failed, running.total],
      ['checking', '3', '0', '0', '2']);
    assert.match(running.seconds, /^\d+$/);

    // Ended in the middle of the check: the next run finds no job and no result.
    await kavel.stop();
    standin.release();
    kavel = await startKavel({ standin, folder });
    const after = await listWork();
    assert.deepEqual(after.map((w) => [w.name, w.state]).sort(),
      [['done.srt', 'done'], ['running.srt', 'interrupted'], ['stopped.smi', 'stopped']]);
    assert.equal(after.find((w) => w.name === 'running.srt').lines, '3');
    assert.ok(!('done' in after.find((w) => w.name === 'running.srt')), 'no progress without a job');
  } finally {
    standin.release();
    await kavel.stop();
    await standin.stop();
  }
});

test('deleting a work in the middle of its check stops the check and leaves no file of it', async () => {
  const standin = await startStandin({ args: ['--hold', '--match', 'HOLD'] });
  const kavel = await startKavel({ standin });
  try {
    assert.equal(await upload('gone.srt', srtOf([own('HOLD 하나'), own('HOLD 둘')]), 'srt'), '{"TXTCNT":"2"}');
    await waitFor('the held request', () => spellerRequests(standin, 'HOLD').length === 1);
    assert.equal(await deleteWork('gone.srt'), '{"cancelled":"1","deleted":"1"}');
    assert.deepEqual(readdirSync(kavel.workDir), []);
    assert.deepEqual(await listWork(), []);
    assert.equal(await deleteWork('gone.srt'), '{"deleted":"0"}', 'a second delete finds nothing');
    // The held reply comes, and the job ends without a further request or
    // a result; another check runs its whole course meanwhile.
    standin.release();
    assert.equal(await upload('next.srt', srtOf(['안되']), 'srt'), '{"TXTCNT":"1"}');
    await waitForResult('next.srt');
    assert.equal(spellerRequests(standin, 'HOLD').length, 1);
    assert.deepEqual(readdirSync(kavel.workDir).sort(), ['next.srt', 'next.srt.form', 'next.srt.tmp']);
    assert.deepEqual((await listWork()).map((w) => [w.name, w.state]), [['next.srt', 'done']]);
  } finally {
    standin.release();
    await kavel.stop();
    await standin.stop();
  }
});

test('the list and the delete answer the page alone, by POST, and only for names of works', async () => {
  const standin = await startStandin();
  const kavel = await startKavel({ standin });
  try {
    assert.equal(await upload('keep.srt', srtOf(['안되']), 'srt'), '{"TXTCNT":"1"}');
    await waitForResult('keep.srt');
    const files = readdirSync(kavel.workDir).sort();

    for (const path of ['/listWork', '/deleteWork?fname=keep.srt']) {
      for (const method of ['GET', 'PUT', 'DELETE']) {
        const res = await fetch(url + path, { method, headers: scriptHeaders });
        assert.equal(res.status, 405, `${method} ${path}`);
        assert.equal(res.headers.get('allow'), 'POST');
      }
      const refused = [
        {},
        { 'X-Requested-With': 'fetch' },
        { ...scriptHeaders, Origin: 'http://evil.example' },
        { ...scriptHeaders, 'Sec-Fetch-Site': 'cross-site' },
      ];
      for (const headers of refused) {
        const res = await fetch(url + path, { method: 'POST', headers });
        assert.equal(res.status, 403, `${path} ${JSON.stringify(headers)}`);
        assert.equal(await res.text(), 'Bad Request');
      }
    }
    for (const fname of ['', '.', '..', 'a/..', 'dir/', 'keep.srt.form', 'keep.srt.tmp', 'missing.srt']) {
      assert.equal(await deleteWork(fname), '{"deleted":"0"}', JSON.stringify(fname));
    }
    assert.deepEqual(readdirSync(kavel.workDir).sort(), files, 'nothing was deleted');
    assert.match(kavel.output(), /\/deleteWork \.\.: bad file name/);
    assert.equal((await listWork()).length, 1);

    // A path keeps its last element, as every name from the page does.
    assert.equal(await deleteWork('C:\\Users\\me\\keep.srt'), '{"cancelled":"0","deleted":"1"}');
    assert.deepEqual(readdirSync(kavel.workDir), []);
  } finally {
    await kavel.stop();
    await standin.stop();
  }
});
