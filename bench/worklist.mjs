// How long the page waits for its list of recent work when the work folder
// holds many: uploads the drama subtitle of the offline dev set (1,066 cues)
// and the shared corpus's SMI and Premiere documents under many names,
// checked offline, then times POST /listWork. Prints one line per figure.
//
// Run after a build, in a network namespace of its own (the program takes
// port 30999):
//   unshare -n bash -c 'ip link set lo up; node bench/worklist.mjs [works]'
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { url, startKavel } from '../tests/lib/kavel.mjs';
import { upload, scriptHeaders } from '../tests/lib/api.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const works = Number(process.argv[2] || 200);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The documents to upload again and again: [extension, work type, bytes].
function documents() {
  const out = [['srt', 'srt', readFileSync(join(root, 'bench/offline_devset/film.srt'))]];
  const corpus = process.env.KAVEL_CORPUS || join(root, '..', 'shared', 'corpus');
  for (const [folder, ext, type] of [['smi', 'smi', 'smi'], ['xmeml', 'xml', 'app']]) {
    const dir = join(corpus, folder);
    if (!existsSync(dir)) continue;
    for (const name of readdirSync(dir).sort()) out.push([ext, type, readFileSync(join(dir, name))]);
  }
  return out;
}

const list = async () => {
  const res = await fetch(url + '/listWork', { method: 'POST', headers: scriptHeaders });
  return res.text();
};

const kavel = await startKavel();
try {
  const docs = documents();
  let accepted = 0;
  for (let i = 0; i < works; i++) {
    const [ext, type, bytes] = docs[i % docs.length];
    const reply = await upload(`work-${String(i).padStart(4, '0')}.${ext}`, bytes, type, { checker: 'offline', keep: '1' });
    if (!reply.includes('"TXTCNT":"0"') && reply.includes('TXTCNT')) accepted++;
  }
  // Every check ends before the list is timed.
  for (let round = 0; round < 2400; round++) {
    if (!(await list()).includes('"checking"')) break;
    await sleep(250);
  }
  const times = [];
  let reply = '';
  for (let i = 0; i < 30; i++) {
    const start = process.hrtime.bigint();
    reply = await list();
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  times.sort((a, b) => a - b);
  const entries = JSON.parse(reply);
  console.log(`works listed: ${entries.length} (${docs.length} documents uploaded under ${works} names, ${accepted} with texts to check)`);
  const lines = entries.reduce((sum, e) => sum + Number(e.lines || 0), 0);
  console.log(`lines in the listed works: ${lines}`);
  const states = {};
  for (const entry of entries) states[entry.state] = (states[entry.state] || 0) + 1;
  console.log(`states: ${JSON.stringify(states)}`);
  console.log(`/listWork reply: ${reply.length} bytes`);
  console.log(`/listWork time over 30 requests: median ${times[15].toFixed(1)} ms, slowest ${times[29].toFixed(1)} ms`);
} finally {
  await kavel.stop();
}
