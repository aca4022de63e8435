// The program's endpoints as the work page calls them, for end-to-end tests.
import assert from 'node:assert/strict';
import { before, after } from 'node:test';
import { url, startKavel } from './kavel.mjs';
import { startStandin } from './standin.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The header that every request of the page carries; the acting endpoints
// refuse requests without it.
export const scriptHeaders = { 'X-Requested-With': 'XMLHttpRequest' };

// Posts a document to /uploadXML, with any further form fields (such as
// { keep: '1', checker: 'offline' }); resolves to the reply's text.
export async function upload(name, bytes, workType, fields = {}) {
  const form = new FormData();
  form.append('workType', workType);
  for (const [key, value] of Object.entries(fields)) form.append(key, value);
  form.append('uploadFile', new Blob([bytes]), name);
  const res = await fetch(url + '/uploadXML', { method: 'POST', body: form, headers: scriptHeaders });
  assert.equal(res.status, 200);
  return res.text();
}

// Posts edited values to /saveData, with any further form fields; resolves
// to the reply's text.
export async function save(fname, saveData, workType, fields = {}) {
  const body = new URLSearchParams({ fname, saveData, workType, ...fields });
  const res = await fetch(url + '/saveData', { method: 'POST', body, headers: scriptHeaders });
  assert.equal(res.status, 200);
  return res.text();
}

// Polls /getResult for the upload's result file until it is there.
export async function waitForResult(name) {
  for (let i = 0; i < 600; i++) {
    const res = await fetch(`${url}/getResult?resfile=${encodeURIComponent(name + '.tmp')}`, { headers: scriptHeaders });
    const body = await res.text();
    if (body !== '') return body;
    await sleep(50);
  }
  assert.fail(`no result for ${name}`);
}

// Asks the program to end, as the page's shutdown button does; resolves to
// the reply.
export function shutdown(headers = scriptHeaders) {
  return fetch(url + '/shutdown', { method: 'POST', headers });
}

// Downloads a checked file from /getResFile/ (a link of the page: no script
// header).
export async function download(outputName) {
  const res = await fetch(`${url}/getResFile/${encodeURIComponent(outputName)}`);
  assert.equal(res.status, 200);
  return Buffer.from(await res.arrayBuffer());
}

// The page's "take every correction": the html without the stand-in's marks.
export const accept = (html) => html.replace(/<em class='red_text'>(.*?)<\/em>/g, '$1');

// Starts a stand-in service and the program before the tests of a file and
// stops both after them. The returned object holds { standin, kavel } once
// the tests run.
export function useKavelAndStandin(standinOptions = {}) {
  const ctx = {};
  before(async () => {
    ctx.standin = await startStandin(standinOptions);
    ctx.kavel = await startKavel({ standin: ctx.standin });
  });
  after(async () => {
    await ctx.kavel?.stop();
    await ctx.standin?.stop();
  });
  return ctx;
}
