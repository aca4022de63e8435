// Shared pieces of the browser tests: Debian's Chromium driven by
// playwright-core, the work page of a real Kavel, and the page's dialogs.
//
//   const browser = await launchBrowser();
//   const { page, dialogs } = await openWorkPage(browser, kavel.url);
//   await chooseWorkType(page, 'srt');
//   await page.setInputFiles('#upload-xml-file', file);
//   await waitForReview(page, 3);
//   dialogs.messages          // every alert/confirm text so far, in order
//   dialogs.decline(1)        // the next confirm is declined
//
// Chromium runs headless with an empty profile and without background
// traffic; --no-sandbox because CI runs as root.
import { chromium } from 'playwright-core';
import { mkdtempSync, mkdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { before, after } from 'node:test';
import { startKavel } from '../lib/kavel.mjs';
import { startStandin } from '../lib/standin.mjs';

export const chromiumPath = '/usr/bin/chromium';
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function launchBrowser() {
  // playwright-core gives the browser a new, empty profile of its own.
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  return {
    browser,
    close: () => browser.close(),
  };
}

// Answers the page's alert and confirm boxes: confirms are accepted unless a
// decline was asked for. The texts are kept in order.
export function watchDialogs(page) {
  const dialogs = {
    messages: [],
    beforeUnload: 0,
    stayOnLeave: false,
    declines: 0,
    decline(n = 1) {
      dialogs.declines += n;
    },
    clear() {
      dialogs.messages.length = 0;
    },
  };
  page.on('dialog', async (dialog) => {
    if (dialog.type() === 'beforeunload') {
      dialogs.beforeUnload += 1;
      await (dialogs.stayOnLeave ? dialog.dismiss() : dialog.accept());
      return;
    }
    dialogs.messages.push(dialog.message());
    if (dialog.type() === 'confirm' && dialogs.declines > 0) {
      dialogs.declines -= 1;
      await dialog.dismiss();
    } else {
      await dialog.accept();
    }
  });
  return dialogs;
}

// Every page gets a browser context of its own (its own clock, storage and
// downloads), closed with the page.
export async function openWorkPage(browser, url, { clock = false } = {}) {
  const context = await browser.browser.newContext({ viewport: { width: 1280, height: 800 }, acceptDownloads: true });
  const page = await context.newPage();
  page.on('close', () => context.close().catch(() => {}));
  // Script errors, and the reports of what the page's Content-Security-Policy
  // blocked.
  const errors = [];
  const violations = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => {
    if (m.type() === 'error' && /Content Security Policy/.test(m.text())) violations.push(m.text());
  });
  // Every request the page makes, from its own loading on.
  const requests = [];
  page.on('request', (r) => requests.push({ url: r.url(), type: r.resourceType(), headers: r.headers() }));
  const responses = [];
  page.on('response', (r) => responses.push({ url: r.url(), status: r.status(), type: r.headers()['content-type'] }));
  const dialogs = watchDialogs(page);
  if (clock) await page.clock.install();
  await page.goto(url + '/');
  await page.waitForFunction(() => document.getElementById('title-ver').textContent.endsWith('v1.6'));
  // From here on the page's timers fire only when the test runs the clock.
  if (clock) await pauseSoon(page);
  return { page, dialogs, errors, violations, requests, responses };
}

// Pauses the page's clock a moment from now. On a loaded machine the moment
// may pass before the pause is set; then a later one is taken.
async function pauseSoon(page) {
  for (let margin = 100; ; margin *= 4) {
    try {
      await page.clock.pauseAt(await page.evaluate((m) => Date.now() + m, margin));
      return;
    } catch (e) {
      if (!/to the past/.test(e.message) || margin > 60_000) throw e;
    }
  }
}

const workTypeLabels = { app: '프리미어 XML', fcp: '파이널컷 XML', smi: 'SMI 자막', srt: 'SRT 자막' };

// The radios are drawn by Spectre over a hidden input: click the label.
export async function chooseWorkType(page, type) {
  await page.locator('label.form-radio', { hasText: workTypeLabels[type] }).click();
}

export async function upload(page, type, file) {
  await chooseWorkType(page, type);
  await page.setInputFiles('#upload-xml-file', file);
}

export async function waitForReview(page, lines, timeout = 60_000) {
  await page.waitForFunction((n) => window.kavel.subCnt === n && document.getElementById(`sub-edit-${n - 1}`) !== null,
    lines, { timeout });
}

export async function waitUntil(condition, timeout = 30_000, what = 'condition') {
  const until = Date.now() + timeout;
  while (!(await condition())) {
    if (Date.now() > until) throw new Error(`timed out waiting for ${typeof what === 'function' ? what() : what}`);
    await sleep(50);
  }
}

export async function waitForMessage(dialogs, text, timeout = 30_000) {
  await waitUntil(() => dialogs.messages.includes(text), timeout,
    () => `the dialog "${text}" (saw ${JSON.stringify(dialogs.messages)})`);
}

// The question before the first save of a copy written anew (the keep box off).
export const newCopyQuestion = '원본 서식과 구조 유지가 꺼져 있어 사본을 새로 씁니다. 새 사본에는 원본의 태그와 주석이 빠지고, ' +
  '원래 인코딩도 지켜지지 않습니다. 이대로 저장할까요?';

export async function editValues(page) {
  return page.evaluate(() => Array.from(document.querySelectorAll('[class="sub_input"]'), (e) => e.value));
}

// Starts Kavel, waiting while another test (of this or another checkout)
// still holds the port.
export async function startKavelWhenFree(options) {
  const until = Date.now() + 300_000;
  for (;;) {
    try {
      return await startKavel(options);
    } catch (e) {
      if (!/already serves/.test(e.message) || Date.now() > until) throw e;
    }
  }
}

// Starts, before the tests of a file, Chromium and (unless kavel is false) a
// Kavel whose stand-in gets standinArgs (none at all when they are null);
// stops them all after. The returned object is filled in by then.
export function setUpAll({ standinArgs = null, kavel = true } = {}) {
  const env = {};
  before(async () => {
    if (kavel) {
      if (standinArgs) env.standin = await startStandin({ args: standinArgs });
      env.kavel = await startKavelWhenFree({ standin: env.standin });
    }
    env.browser = await launchBrowser();
  });
  after(async () => {
    await env.browser?.close();
    await env.kavel?.stop();
    await env.standin?.stop();
  });
  return env;
}

// Runs fn(kavel, standin) against a Kavel of its own whose stand-in takes
// these switches; env is added to the program's environment.
export async function withKavel(standinArgs, fn, env = {}) {
  const standin = await startStandin({ args: standinArgs });
  try {
    const kavel = await startKavelWhenFree({ standin, env });
    try {
      await fn(kavel, standin);
    } finally {
      await kavel.stop();
    }
  } finally {
    await standin.stop();
  }
}

export function artifactsDir() {
  const dir = process.env.KAVEL_ARTIFACTS || join(tmpdir(), 'kavel-artifacts');
  mkdirSync(dir, { recursive: true });
  return dir;
}

// An SRT document of the given texts, one cue a second; "\n" in a text makes
// a cue of several lines.
export function srtOf(texts) {
  const time = (s) => `00:${String(Math.floor(s / 60)).padStart(2, '0')}:${String(s % 60).padStart(2, '0')},000`;
  return texts.map((t, i) => `${i + 1}\n${time(i)} --> ${time(i + 1)}\n${t}\n`).join('\n');
}

export function writeFixture(name, content) {
  const dir = mkdtempSync(join(tmpdir(), 'kavel-fixture-'));
  const file = join(dir, name);
  writeFileSync(file, content);
  return file;
}

// Uploads an SRT document of as many cues as records, and while its job is
// still waiting on a slow stand-in, puts these records in place as its
// result file, the way a finished job would. Needs a stand-in whose replies
// take longer than the page's first poll.
export async function reviewPlacedResult(page, kavel, records, name = 'placed.srt') {
  const file = writeFixture(name, srtOf(records.map((_, i) => `자막 ${i + 1}`)));
  await upload(page, 'srt', file);
  await page.waitForSelector('#on-progress-msg', { state: 'visible' });
  writeFileSync(join(kavel.workDir, name + '.tmp'), JSON.stringify(records));
  await waitForReview(page, records.length);
}
