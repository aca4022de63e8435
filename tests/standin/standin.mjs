#!/usr/bin/env node
// Local stand-in for the portal's spell-checker service, for tests only.
//
// An HTTPS server (Node's standard library only) that answers the three
// addresses Kavel uses:
//   GET /search.naver?...                          search page with "passportKey=" + 40 bytes
//   GET /p/csearch/ocontent/util/SpellerProxy?...  JSONP reply in the service's shape
//   GET /                                          a small home page
// Any other path gets 404.
//
// The speller reply is `<_callback>(<json>);` where json is
//   {"message":{"result":{"errata_count":N,"origin_html":O,"html":H,"notag_html":T}}}
// O is the lines of q (split at CR LF, HTML-escaped) joined by "<br>", so a
// chunk "a\r\nb\r\n" gives "a<br>b<br>"; H is O with each correction marked as
// <em class='red_text'>...</em>; T is H without the marks; N counts the marks.
//
// Command line:
//   --port N             port to listen on; 0 (default) picks a free one
//   --host H             address to listen on (default 127.0.0.1)
//   --cert FILE --key FILE   PEM certificate and key (both required)
//   --log FILE           append one JSON line per request:
//                        {"n","time" (ms since 1970, fractional),"method","path",
//                         "query" (raw),"headers":[[name,value],...] in the order received,
//                         "peerPort" (the client's port: equal ports mean a reused connection)}
//   --passport-key KEY   the key in the search page (default: 40 bytes "kavelstandin...")
//   --search-body FILE   serve this file, byte for byte, as the search page
//   --no-key             search page without "passportKey="
//   --search-delay MS    wait before answering the search page
//   --replace FROM=TO    a correction (repeatable); default: 안되=안 돼
//   --status N           reply status for the search page and the faulty speller replies
//                        (the body stays as it would be)
//   --delay MS           wait before answering a speller request (slow reply)
//   --hangup             close the connection without replying to a speller request
//                        (a client that lost a kept-alive connection this way retries once
//                        on a new one, which counts as the next request)
//   --hang               never reply to a speller request (the client runs out of time)
//   --hold               hold a speller request until the stand-in gets SIGUSR1, which
//                        releases every request held so far
//   --blank N            the N-th line (1-based) of "html" comes back empty
//   --bad-body           speller body is wrapped but is not JSON
//   --invalid-key        the service's refusal: {"message":{"error":"유효한 키가 아닙니다."}}
//   --mismatch           "html" has one line fewer than "origin_html"
//   --drop-line          both fields lose their last line (k pieces, the last one empty)
//   --no-trailing-br     both fields without the trailing "<br>" (k pieces)
//   --wrong-callback     wrap the reply in another callback name
//   --only LIST          the speller faults above (and --delay, --status, --hangup) apply only
//                        to the speller requests with these 1-based numbers, e.g. "2" or "1,3"
//   --match TEXT         the speller faults apply only to requests whose q holds TEXT
//                        (every try of that chunk, whatever its number)
//   --gzip               gzip the replies when accept-encoding names gzip
//   --gzip-members N     with --gzip: split the body into N gzip members (default 1)
//   --encoding VALUE     content-encoding to send instead of "gzip" (with --gzip: over a
//                        gzip body; without: over the plain body)
//   --bad-gzip           content-encoding "gzip" over a body that is not gzip
//   --redirect           answer every first request with a 302 to the same address
//                        under "/moved"; the moved request is answered normally
//
// The first line on stdout is "listening HOST:PORT". SIGTERM or SIGINT ends it.
import fs from 'node:fs';
import https from 'node:https';
import { performance } from 'node:perf_hooks';
import zlib from 'node:zlib';

const kSearchPath = '/search.naver';
const kSpellerPath = '/p/csearch/ocontent/util/SpellerProxy';

function parseArgs(argv) {
  const o = {
    port: 0, host: '127.0.0.1', replace: [], only: null, gzipMembers: 1,
    passportKey: 'kavelstandin0123456789abcdefghijklmnopq', status: 200,
  };
  const flags = {
    '--no-key': 'noKey', '--hangup': 'hangup', '--bad-body': 'badBody',
    '--invalid-key': 'invalidKey', '--mismatch': 'mismatch', '--drop-line': 'dropLine',
    '--no-trailing-br': 'noTrailingBr', '--wrong-callback': 'wrongCallback', '--gzip': 'gzip',
    '--bad-gzip': 'badGzip', '--redirect': 'redirect', '--hang': 'hang', '--hold': 'hold',
  };
  const values = {
    '--port': ['port', Number], '--host': ['host', String], '--cert': ['cert', String],
    '--key': ['key', String], '--log': ['log', String], '--passport-key': ['passportKey', String],
    '--search-body': ['searchBody', String], '--search-delay': ['searchDelay', Number],
    '--status': ['status', Number], '--delay': ['delay', Number],
    '--gzip-members': ['gzipMembers', Number], '--encoding': ['encoding', String],
    '--blank': ['blank', Number], '--match': ['match', String],
  };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (flags[a]) { o[flags[a]] = true; continue; }
    if (i + 1 >= argv.length) throw new Error(`missing value for ${a}`);
    const v = argv[++i];
    if (values[a]) {
      const [name, type] = values[a];
      o[name] = type(v);
      if (type === Number && !Number.isFinite(o[name])) throw new Error(`bad number for ${a}`);
    } else if (a === '--replace') {
      const eq = v.indexOf('=');
      if (eq <= 0) throw new Error('--replace takes FROM=TO');
      o.replace.push([v.slice(0, eq), v.slice(eq + 1)]);
    } else if (a === '--only') {
      o.only = new Set(v.split(',').map(Number));
    } else {
      throw new Error(`unknown switch ${a}`);
    }
  }
  if (!o.cert || !o.key) throw new Error('--cert and --key are required');
  if (o.replace.length === 0) o.replace.push(['안되', '안 돼']);
  return o;
}

const escapeHtml = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;')
  .replace(/>/g, '&gt;').replace(/"/g, '&quot;');

function searchPage(o) {
  if (o.searchBody) return fs.readFileSync(o.searchBody);
  const key = o.noKey ? '' : `passportKey=${o.passportKey}`;
  return Buffer.from('<!doctype html><html><head><title>stand-in search</title></head><body>' +
    `<script>var config = {"speller":"${key}&where=nexearch"};</script></body></html>`);
}

// The service's result object for chunk q under the given faults.
function spellResult(q, faulty, o) {
  let lines = q.split('\r\n');
  const trailing = lines.length > 1 && lines[lines.length - 1] === '';
  if (trailing) lines.pop();
  if (faulty.dropLine) lines = lines.slice(0, -1);
  const origin = lines.map(escapeHtml);
  let errata = 0;
  const marked = origin.map((line) => {
    for (const [from, to] of o.replace) {
      const parts = line.split(escapeHtml(from));
      errata += parts.length - 1;
      line = parts.join(`<em class='red_text'>${escapeHtml(to)}</em>`);
    }
    return line;
  });
  const notag = marked.map((l) => l.replace(/<em class='red_text'>(.*?)<\/em>/g, '$1'));
  const tail = trailing && !faulty.noTrailingBr ? '<br>' : '';
  const join = (arr) => (arr.length ? arr.join('<br>') + tail : '');
  let html = faulty.mismatch ? marked.slice(0, -1) : marked;
  if (faulty.blank) html = html.map((line, i) => (i === faulty.blank - 1 ? '' : line));
  return {
    errata_count: errata, origin_html: join(origin), html: join(html), notag_html: join(notag),
  };
}

function spellerBody(params, faulty, o) {
  let callback = params.get('_callback') ?? '';
  if (faulty.wrongCallback) callback = 'jQuery99999999999999999999999_9999999999999';
  if (faulty.badBody) return `${callback}({"message": {"result": );`;
  const message = faulty.invalidKey
    ? { error: '유효한 키가 아닙니다.' }
    : { result: spellResult(params.get('q') ?? '', faulty, o) };
  return `${callback}(${JSON.stringify({ message })});`;
}

function gzipMembers(body, count) {
  const parts = [];
  const step = Math.max(1, Math.ceil(body.length / Math.max(1, count)));
  for (let at = 0; at < body.length || parts.length === 0; at += step) {
    parts.push(zlib.gzipSync(body.subarray(at, at + step)));
  }
  return Buffer.concat(parts);
}

function send(req, res, status, type, body, o) {
  let bytes = Buffer.isBuffer(body) ? body : Buffer.from(body);
  const headers = { 'content-type': type };
  const asked = /\bgzip\b/.test(req.headers['accept-encoding'] ?? '');
  if (o.badGzip) {
    headers['content-encoding'] = 'gzip';
  } else if (o.gzip && asked) {
    bytes = gzipMembers(bytes, o.gzipMembers);
    headers['content-encoding'] = o.encoding ?? 'gzip';
  } else if (o.encoding) {
    headers['content-encoding'] = o.encoding;
  }
  headers['content-length'] = bytes.length;
  res.writeHead(status, headers);
  res.end(bytes);
}

function main() {
  let o;
  try {
    o = parseArgs(process.argv.slice(2));
  } catch (e) {
    process.stderr.write(`standin: ${e.message}\n`);
    process.exit(2);
  }
  let requestCount = 0;
  let spellerCount = 0;
  let held = [];
  process.on('SIGUSR1', () => {
    const release = held;
    held = [];
    for (const reply of release) reply();
  });
  const server = https.createServer({
    cert: fs.readFileSync(o.cert), key: fs.readFileSync(o.key), keepAliveTimeout: 10000,
    maxHeaderSize: 1 << 23, // a long text alone makes a long query
  }, (req, res) => {
    const url = new URL(req.url, 'https://standin');
    const headers = [];
    for (let i = 0; i < req.rawHeaders.length; i += 2) {
      headers.push([req.rawHeaders[i], req.rawHeaders[i + 1]]);
    }
    const entry = {
      n: ++requestCount, time: performance.timeOrigin + performance.now(), method: req.method,
      path: url.pathname, query: url.search.slice(1), headers, peerPort: req.socket.remotePort,
    };
    if (o.log) fs.appendFileSync(o.log, `${JSON.stringify(entry)}\n`);
    req.resume();
    res.on('error', () => {});

    let path = url.pathname;
    if (o.redirect && !path.startsWith('/moved/')) {
      res.writeHead(302, { location: `/moved${req.url}`, 'content-length': 0 });
      res.end();
      return;
    }
    if (path.startsWith('/moved/')) path = path.slice('/moved'.length);

    if (path === kSearchPath) {
      setTimeout(() => send(req, res, o.status, 'text/html; charset=UTF-8', searchPage(o), o),
        o.searchDelay ?? 0);
    } else if (path === kSpellerPath) {
      const number = ++spellerCount;
      const chosen = (!o.only || o.only.has(number))
        && (o.match === undefined || (url.searchParams.get('q') ?? '').includes(o.match));
      const faulty = chosen ? o : {};
      if (faulty.hangup) {
        req.socket.destroy();
        return;
      }
      if (faulty.hang) return;
      const body = spellerBody(url.searchParams, faulty, o);
      const reply = () => send(req, res, faulty.status ?? 200,
        'text/javascript; charset=UTF-8', body, o);
      if (faulty.hold) held.push(reply);
      else if (faulty.delay) setTimeout(reply, faulty.delay);
      else reply();
    } else if (path === '/') {
      send(req, res, 200, 'text/html; charset=UTF-8', '<!doctype html><title>home</title>', o);
    } else {
      send(req, res, 404, 'text/plain', 'not found', o);
    }
  });
  server.on('tlsClientError', () => {});
  server.listen(o.port, o.host, () => {
    const { address, port } = server.address();
    process.stdout.write(`listening ${address}:${port}\n`);
  });
  const stop = () => {
    server.close();
    server.closeAllConnections();
    process.exit(0);
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}

main();
