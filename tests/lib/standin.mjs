// Starts the local stand-in of the spell-checker service (tests/standin/standin.mjs)
// for a test, over HTTPS with a throw-away self-signed certificate for 127.0.0.1.
//
//   import { startStandin } from '../lib/standin.mjs';
//   const standin = await startStandin({ args: ['--delay', '200'] });
//   // start Kavel with KAVEL_SERVICE_ORIGIN=standin.origin, KAVEL_CA_FILE=standin.caFile
//   const log = standin.requests();  // [{n, time, method, path, query, headers}, ...]
//   await standin.stop();
//
// args are the stand-in's own switches; the header of tests/standin/standin.mjs lists
// them all. The most used:
//   --no-key, --search-delay MS          search page faults (the upload gets no key)
//   --delay MS, --hangup, --status N     slow, dropped or error-status speller replies
//   --hang, --hold                       no reply ever; no reply until release()
//   --blank N                            the N-th correction of a chunk comes back empty
//   --bad-body, --invalid-key, --mismatch, --drop-line, --wrong-callback
//                                        speller replies that do not check
//   --only LIST                          the speller faults only for request numbers LIST
//   --match TEXT                         the speller faults only for chunks holding TEXT
//   --replace FROM=TO                    the corrections it marks (default 안되=안 돼)
//   --gzip [--gzip-members N]            gzip replies
// --port, --cert, --key and --log are set here.
//
// Needs node and the openssl command. The certificate, key and log live in a temp
// folder that stop() removes.
import { createServer } from 'node:net';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const standinProgram = fileURLToPath(new URL('../standin/standin.mjs', import.meta.url));

// Writes cert.pem (its own CA: trust it to trust the server) and key.pem into dir.
export function makeCertificate(dir) {
  const cert = path.join(dir, 'cert.pem');
  const key = path.join(dir, 'key.pem');
  execFileSync('openssl', [
    'req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes',
    '-keyout', key, '-out', cert, '-days', '2', '-subj', '/CN=127.0.0.1',
    '-addext', 'subjectAltName=IP:127.0.0.1',
  ], { stdio: ['ignore', 'ignore', 'pipe'] });
  return { cert, key };
}

// Resolves with the first stdout line of child, or rejects when it exits first or
// stays silent for timeoutMs.
function firstLine(child, timeoutMs) {
  return new Promise((resolve, reject) => {
    let out = '';
    let err = '';
    const timer = setTimeout(() => done(new Error('stand-in did not start in time')), timeoutMs);
    const onData = (chunk) => {
      out += chunk;
      const nl = out.indexOf('\n');
      if (nl >= 0) done(null, out.slice(0, nl));
    };
    const onErr = (chunk) => { err += chunk; };
    const onExit = (code) => done(new Error(`stand-in exited (${code}): ${err.trim()}`));
    function done(error, line) {
      clearTimeout(timer);
      child.stdout.off('data', onData);
      child.off('exit', onExit);
      if (error) reject(error); else resolve(line);
    }
    child.stdout.setEncoding('utf8');
    child.stderr.setEncoding('utf8');
    child.stdout.on('data', onData);
    child.stderr.on('data', onErr);
    child.on('exit', onExit);
  });
}

export async function startStandin({ args = [] } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kavel-standin-'));
  const { cert, key } = makeCertificate(dir);
  const logFile = path.join(dir, 'requests.jsonl');
  fs.writeFileSync(logFile, '');
  const child = spawn(process.execPath, [
    standinProgram, '--port', '0', '--cert', cert, '--key', key, '--log', logFile, ...args,
  ], { stdio: ['ignore', 'pipe', 'pipe'] });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  let line;
  try {
    line = await firstLine(child, 10000);
  } catch (e) {
    child.kill('SIGKILL');
    fs.rmSync(dir, { recursive: true, force: true });
    throw e;
  }
  const match = /^listening (\S+):(\d+)$/.exec(line);
  if (!match) {
    child.kill('SIGKILL');
    fs.rmSync(dir, { recursive: true, force: true });
    throw new Error(`stand-in said: ${line}`);
  }
  const port = Number(match[2]);
  child.stdout.resume();
  let stopped = false;
  return {
    origin: `https://127.0.0.1:${port}`,
    caFile: cert,
    port,
    logFile,
    // Lets every request held by --hold so far be answered.
    release() {
      child.kill('SIGUSR1');
    },
    requests() {
      return fs.readFileSync(logFile, 'utf8').split('\n').filter(Boolean)
        .map((l) => JSON.parse(l));
    },
    async stop() {
      if (stopped) return;
      stopped = true;
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      await exited;
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

// A port that nothing listens on: the service that cannot be reached.
export async function closedPort() {
  const server = createServer();
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const { port } = server.address();
  await new Promise((r) => server.close(r));
  return port;
}
