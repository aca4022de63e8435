// The program as a user starts it: one instance, its work folder, the first
// opening of the page, --dev-web, and its ways to end.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startKavel, prepareFolder, launch, url } from '../lib/kavel.mjs';
import { shutdown } from '../lib/api.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

test('a second start ends at once and leaves the first serving', async () => {
  const first = await startKavel();
  try {
    assert.ok(existsSync(first.workDir), 'work folder beside the program');
    const folder = prepareFolder();
    const second = launch(folder);
    const code = await Promise.race([second.exited, sleep(5000).then(() => 'still running')]);
    assert.equal(code, 0);
    assert.ok(existsSync(join(folder.dir, 'work')), 'the second start made its work folder before it noticed');
    const res = await fetch(url + '/getVer');
    assert.equal(await res.text(), '{"ver":"1.6"}');
    await sleep(1300);
    assert.deepEqual(first.openedUrls(), [url], 'the first instance opened the page once');
    assert.deepEqual(existsSync(folder.log) ? ['opened'] : [], [], 'the second opened nothing');
  } finally {
    assert.equal(await first.stop(), 0, 'SIGTERM ends the program with exit code 0');
  }
});

test('/shutdown ends the program about a second later with exit code 0', async () => {
  const kavel = await startKavel();
  // Without the page's script header the request is refused and nothing ends.
  const refused = await shutdown({});
  assert.equal(refused.status, 403);
  assert.equal(await refused.text(), 'Bad Request');
  await sleep(1500);
  assert.equal((await fetch(url + '/checkAlive')).status, 200);

  const started = Date.now();
  const res = await shutdown();
  assert.equal(res.status, 200);
  assert.equal(await res.text(), '');
  const code = await Promise.race([kavel.exited, sleep(5000).then(() => 'still running')]);
  assert.equal(code, 0);
  assert.ok(Date.now() - started >= 900, 'the reply goes out before the end');
});

test('--dev-web serves the page files from the www folder beside the program', async () => {
  const folder = prepareFolder();
  mkdirSync(join(folder.dir, 'www'));
  writeFileSync(join(folder.dir, 'www', 'index.html'), '<p>edited</p>');
  const run = launch(folder, { args: ['--dev-web'] });
  try {
    for (let i = 0; i < 100; i++) {
      try {
        if ((await fetch(url + '/checkAlive')).ok) break;
      } catch {}
      await sleep(50);
    }
    const page = await fetch(url + '/');
    assert.equal(await page.text(), '<p>edited</p>');
    assert.equal(page.headers.get('content-type'), 'text/html; charset=utf-8');
    assert.equal((await fetch(url + '/jquery.js')).status, 404);
  } finally {
    run.proc.kill('SIGINT');
    assert.equal(await run.exited, 0);
  }
});
