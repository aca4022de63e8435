// The program on a user's worst day: racing requests for one name, a full
// disk, a kill in the middle of a check, idle connections. No case here hangs
// on a moment: each waits for what it needs (a request the stand-in holds, a
// reply) with limits only a real fault reaches.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, readdirSync, readFileSync, writeFileSync, chmodSync } from 'node:fs';
import { connect } from 'node:net';
import { join } from 'node:path';
import { url, prepareFolder, startKavel } from '../lib/kavel.mjs';
import { startStandin } from '../lib/standin.mjs';
import { upload, scriptHeaders, waitForResult, download } from '../lib/api.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const srtOf = (texts) => texts.map((t, i) => `${i + 1}\r\n00:00:0${i},000 --> 00:00:0${i},500\r\n${t}\r\n\r\n`).join('');

function post(path, fields) {
  return fetch(url + path, { method: 'POST', body: new URLSearchParams(fields), headers: scriptHeaders });
}

function progress(name) {
  return fetch(`${url}/getProgress?resfile=${encodeURIComponent(name + '.tmp')}`, { headers: scriptHeaders }).then((r) => r.text());
}

// Waits until no job of the name runs and its result is there; resolves to
// the result.
async function settled(name) {
  for (let i = 0; i < 1200; i++) {
    if ((await progress(name)) === '') {
      const res = await fetch(`${url}/getResult?resfile=${encodeURIComponent(name + '.tmp')}`, { headers: scriptHeaders });
      const body = await res.text();
      if (body !== '') return body;
    }
    await sleep(100);
  }
  assert.fail(`${name} never settled`);
}

// Releases what the stand-in holds until the name's result is there.
async function resultReleasing(standin, name) {
  await waitFor(`the result of ${name}`, async () => {
    standin.release();
    return (await progress(name)) === '';
  });
  return JSON.parse(await waitForResult(name));
}

async function waitFor(what, check) {
  for (let i = 0; i < 1200; i++) {
    if (await check()) return;
    await sleep(50);
  }
  assert.fail(`waited in vain for ${what}`);
}

test('two uploads of one name and a re-check, all at once: the result always belongs to the stored upload', async () => {
  // Chunks holding 불가 fail, so that a result has unchecked texts to check again.
  const standin = await startStandin({ args: ['--bad-body', '--match', '불가'] });
  const kavel = await startKavel({ standin });
  // The long first text fills a chunk of its own, so that every check has a
  // checked chunk and writes pairs rather than the empty-result marker.
  const long = '가'.repeat(96);
  const versions = [[`하나 A ${long}`, '불가 A'], [`하나 B ${long}`, '둘 B', '불가 B']];
  const bytes = versions.map((texts) => Buffer.from(srtOf(texts)));
  try {
    for (let round = 0; round < 25; round++) {
      const first = round % 2;
      const replies = await Promise.all([
        upload('race.srt', bytes[first], 'srt'),
        upload('race.srt', bytes[1 - first], 'srt'),
        post('/recheck', { resfile: 'race.srt.tmp' }).then((r) => r.text()),
      ]);
      assert.match(replies[0], /"TXTCNT":"[23]"/);
      assert.match(replies[1], /"TXTCNT":"[23]"/);
      const pairs = JSON.parse(await settled('race.srt'));
      const stored = await download('race.srt');
      const version = stored.equals(bytes[0]) ? 0 : 1;
      assert.ok(stored.equals(bytes[version]), `round ${round}: the stored upload is one of the two`);
      assert.deepEqual(pairs.map((p) => p.origin_html), versions[version], `round ${round}: the result is the stored upload's`);
    }
  } finally {
    standin.release();
    await kavel.stop();
    await standin.stop();
  }
});

const haveNamespaces = process.getuid?.() === 0 && spawnSync('unshare', ['-m', 'true']).status === 0 &&
  spawnSync('nsenter', ['--version']).status === 0;

// The program in a folder whose work folder is a small disk of its own (a
// tmpfs in a mount namespace that only the program sees).
function folderOnSmallDisk() {
  const folder = prepareFolder();
  mkdirSync(join(folder.dir, 'work'));
  const wrapper = join(folder.dir, 'on-small-disk');
  writeFileSync(wrapper, `#!/bin/sh
exec unshare -m sh -c 'mount -t tmpfs -o size=1m tmpfs "$0/work" && exec "$0/kavel"' '${folder.dir}'
`);
  chmodSync(wrapper, 0o755);
  return { ...folder, exe: wrapper };
}

// A command inside the program's mount namespace.
const inProgramsView = (kavel, script) =>
  spawnSync('nsenter', ['-t', String(kavel.proc.pid), '-m', 'sh', '-c', script], { encoding: 'utf8' });

test('a full disk is said: the check ends as failed, an upload answers why, nothing partial is left', { skip: !haveNamespaces && 'needs root, unshare and nsenter' }, async () => {
  const standin = await startStandin({ args: ['--hold'] });
  const kavel = await startKavel({ standin, folder: folderOnSmallDisk() });
  const work = kavel.workDir;
  const files = () => inProgramsView(kavel, `ls -A '${work}'`).stdout.split('\n').filter(Boolean).sort();
  try {
    assert.match(inProgramsView(kavel, `stat -f -c %T '${work}'`).stdout, /tmpfs/);
    assert.equal(await upload('full.srt', Buffer.from(srtOf(['안되', '둘'])), 'srt'), '{"TXTCNT":"2"}');
    await waitFor('the held request', () => standin.requests().some((r) => r.path !== '/search.naver'));
    inProgramsView(kavel, `cat /dev/zero > '${work}/fill'`);
    standin.release();
    let reply = '';
    await waitFor('the failed state', async () => (reply = await progress('full.srt')) !== '' && !reply.includes('"done"'));
    assert.equal(reply, '{"error":"디스크 공간 부족","state":"failed"}');
    assert.match(kavel.output(), /full\.srt: the result could not be written: .*No space left on device/);
    assert.deepEqual(files(), ['fill', 'full.srt', 'full.srt.form'], 'no result and no part of one');

    assert.equal(await upload('more.srt', Buffer.from(srtOf(['셋'])), 'srt'), '{"ERROR":"디스크 공간 부족","TXTCNT":"0"}');
    assert.match(kavel.output(), /\/uploadXML more\.srt: cannot store the upload: No space left on device/);
    assert.deepEqual(files(), ['fill', 'full.srt', 'full.srt.form'], 'no spooled part left');

    // Room again: the same upload checks as ever, and the failure is forgotten.
    inProgramsView(kavel, `rm '${work}/fill'`);
    assert.equal(await upload('full.srt', Buffer.from(srtOf(['안되', '둘'])), 'srt'), '{"TXTCNT":"2"}');
    assert.equal((await resultReleasing(standin, 'full.srt')).length, 2);
  } finally {
    standin.release();
    await kavel.stop();
    await standin.stop();
  }
});

test('kill -9 in the middle of a check leaves the stored upload whole and nothing half-written; the next run goes on', async () => {
  const standin = await startStandin({ args: ['--hold'] });
  const folder = prepareFolder();
  const bytes = Buffer.from(srtOf(['안되', '둘']));
  let kavel = await startKavel({ standin, folder });
  try {
    assert.equal(await upload('kill.srt', bytes, 'srt'), '{"TXTCNT":"2"}');
    await waitFor('the held request', () => standin.requests().some((r) => r.path !== '/search.naver'));
    kavel.proc.kill('SIGKILL');
    await kavel.exited;
    const left = readdirSync(kavel.workDir).sort();
    assert.deepEqual(left, ['kill.srt', 'kill.srt.form'], 'the upload and its form record, whole');
    assert.ok(readFileSync(join(kavel.workDir, 'kill.srt')).equals(bytes));
    standin.release();

    kavel = await startKavel({ standin, folder });
    assert.equal(await upload('kill.srt', bytes, 'srt'), '{"TXTCNT":"2"}');
    assert.equal((await resultReleasing(standin, 'kill.srt')).length, 2);
    assert.ok(readdirSync(kavel.workDir).every((f) => !f.endsWith('.part')));
  } finally {
    standin.release();
    await kavel.stop();
    await standin.stop();
  }
});

// Kept-alive connections after a request each, and connections that never
// send one: the page's next request is still answered while they are all
// open. (The limit is far past any wait but that for the idle ones' time-out.)
test('64 idle connections, kept alive or silent, do not hold off a new request', async () => {
  const kavel = await startKavel();
  const sockets = [];
  try {
    const opened = (socket) => new Promise((resolve, reject) => socket.once('connect', resolve).once('error', reject));
    for (let i = 0; i < 64; i++) {
      const kept = connect(kavel.port, '127.0.0.1');
      sockets.push(kept);
      await opened(kept);
      const answered = new Promise((resolve) => kept.once('data', resolve));
      kept.write('GET /checkAlive HTTP/1.1\r\nHost: 127.0.0.1:30999\r\n\r\n');
      await answered;
      const silent = connect(kavel.port, '127.0.0.1');
      sockets.push(silent);
      await opened(silent);
    }
    sockets.forEach((socket) => socket.on('error', () => {}));
    const res = await fetch(url + '/getVer', { signal: AbortSignal.timeout(45000) });
    assert.equal(await res.text(), '{"ver":"1.6"}');
  } finally {
    sockets.forEach((socket) => socket.destroy());
    await kavel.stop();
  }
});

