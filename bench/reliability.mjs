// Reliability figures that need many rounds or moments chosen at random,
// which the tests leave out: racing requests for one name, kill -9 at any
// moment of an upload or a save, and how long a request waits behind idle
// connections. Prints one line per figure.
//
// Run after a build, in a network namespace of its own (the program takes
// port 30999):
//   unshare -n bash -c 'ip link set lo up; node bench/reliability.mjs [rounds] [idle,race,kills]'
import { readdirSync, readFileSync } from 'node:fs';
import { connect } from 'node:net';
import { join } from 'node:path';
import { url, prepareFolder, startKavel } from '../tests/lib/kavel.mjs';
import { startStandin } from '../tests/lib/standin.mjs';
import { upload, save, scriptHeaders } from '../tests/lib/api.mjs';

const rounds = Number(process.argv[2] || 40);
const parts = (process.argv[3] || 'idle,race,kills').split(',');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const srtOf = (texts) => texts.map((t, i) => `${i + 1}\r\n00:00:0${i},000 --> 00:00:0${i},500\r\n${t}\r\n\r\n`).join('');
const get = (path) => fetch(url + path, { headers: scriptHeaders }).then((r) => r.text());

async function settled(name) {
  for (;;) {
    if ((await get(`/getProgress?resfile=${name}.tmp`)) === '') {
      const result = await get(`/getResult?resfile=${name}.tmp`);
      if (result !== '') return result;
    }
    await sleep(50);
  }
}

// Two uploads of one name and a re-check at once: rounds whose result is
// not the stored upload's.
async function race(standin) {
  const kavel = await startKavel({ standin });
  const long = '가'.repeat(96);
  const versions = [[`하나 A ${long}`, '불가 A'], [`하나 B ${long}`, '둘 B', '불가 B']];
  const bytes = versions.map((texts) => Buffer.from(srtOf(texts)));
  let wrong = 0;
  const start = Date.now();
  try {
    for (let round = 0; round < rounds; round++) {
      await Promise.all([
        upload('race.srt', bytes[round % 2], 'srt'),
        upload('race.srt', bytes[1 - (round % 2)], 'srt'),
        fetch(url + '/recheck', { method: 'POST', body: new URLSearchParams({ resfile: 'race.srt.tmp' }), headers: scriptHeaders }),
      ]);
      const pairs = JSON.parse(await settled('race.srt'));
      const stored = Buffer.from(await (await fetch(url + '/getResFile/race.srt')).arrayBuffer());
      const version = stored.equals(bytes[0]) ? 0 : 1;
      if (JSON.stringify(pairs.map((p) => p.origin_html)) !== JSON.stringify(versions[version])) wrong++;
    }
  } finally {
    await kavel.stop();
  }
  console.log(`race: ${wrong} of ${rounds} rounds with another upload's result (${((Date.now() - start) / rounds).toFixed(0)} ms a round)`);
}

// kill -9 at a random moment of an upload and a save, then a new start:
// files half-written (a stored upload or checked copy that is neither the
// old nor the new whole) and temporary files left behind.
async function kills(standin) {
  const folder = prepareFolder();
  const texts = Array.from({ length: 3000 }, (_, i) => `자막 ${i} 안되 ${'가'.repeat(i % 40)}`);
  const bytes = Buffer.from(srtOf(texts));
  const values = JSON.stringify(texts.map((t) => ({ idx: 0, value: t.replace('안되', '안 돼') })));
  let half = 0;
  let parts = 0;
  let checkedCopy = null;
  for (let round = 0; round < rounds; round++) {
    const kavel = await startKavel({ standin, folder });
    parts += readdirSync(kavel.workDir).filter((f) => f.endsWith('.part')).length;
    const work = kavel.workDir;
    const pending = round % 2 === 0
      ? upload('kill.srt', bytes, 'srt').catch(() => {})
      : save('kill.srt', values, 'srt').catch(() => {});
    await sleep(Math.random() * 60);
    kavel.proc.kill('SIGKILL');
    await kavel.exited;
    await pending;
    const names = readdirSync(work);
    if (names.includes('kill.srt') && !readFileSync(join(work, 'kill.srt')).equals(bytes)) half++;
    if (names.includes('kill_checked.srt')) {
      const copy = readFileSync(join(work, 'kill_checked.srt'));
      if (checkedCopy === null && copy.length > 0) checkedCopy = copy;
      if (!copy.equals(checkedCopy)) half++;
    }
  }
  const last = await startKavel({ standin, folder });
  parts += readdirSync(last.workDir).filter((f) => f.endsWith('.part')).length;
  await last.stop();
  console.log(`kill -9: ${rounds} kills during uploads and saves, ${half} files half-written, ${parts} temporary files found after a start`);
}

// A request behind 64 kept-alive and 64 silent connections: its time.
async function idle() {
  const kavel = await startKavel();
  const sockets = [];
  try {
    for (let i = 0; i < 64; i++) {
      const kept = connect(kavel.port, '127.0.0.1');
      await new Promise((r) => kept.once('connect', r));
      const answered = new Promise((r) => kept.once('data', r));
      kept.write('GET /checkAlive HTTP/1.1\r\nHost: 127.0.0.1:30999\r\n\r\n');
      await answered;
      const silent = connect(kavel.port, '127.0.0.1');
      await new Promise((r) => silent.once('connect', r));
      sockets.push(kept, silent);
    }
    sockets.forEach((s) => s.on('error', () => {}));
    const start = process.hrtime.bigint();
    await (await fetch(url + '/getVer')).text();
    console.log(`idle: a request behind 64 kept-alive and 64 silent connections answered in ${Number(process.hrtime.bigint() - start) / 1e6} ms`);
  } finally {
    sockets.forEach((s) => s.destroy());
    await kavel.stop();
  }
}

const standin = await startStandin({ args: ['--bad-body', '--match', '불가'] });
try {
  if (parts.includes('idle')) await idle();
  if (parts.includes('race')) await race(standin);
  if (parts.includes('kills')) await kills(standin);
} finally {
  await standin.stop();
}
