#!/usr/bin/python3
# Performance ratios of build/kavel, measured side by side in one run against
# Python's srt and json modules and nginx, each the median of several runs:
#
#   upload   /uploadXML reply for a 20 MB Korean SRT   vs srt.parse of the same bytes,
#            with no other check running (also shown: behind a running check,
#            where the passport-key request waits its turn in the pace)
#   save     /saveData of a 2 MB SRT, every value edited vs json.loads + srt.compose
#   idle     resident memory once started and idle
#   checked  resident memory once the first check has loaded libcurl
#   after    resident memory 1 s after the 20 MB upload, while its job runs,
#            against (idle + the job's texts) + 25 %, and against the same
#            with the idle figure after the first check
#   static   an 8.8 KB page file under wrk -t2 -c16  vs nginx serving the same bytes
#   arenas   resident memory after 40 concurrent uploads of 4 MB of random bytes
#
# and says which budgets hold. Needs Debian's python3-srt, nginx-light and wrk
# (installed here when missing, through apt-get; sudo when not root), node and
# openssl (for the stand-in spell-checker service of the tests). The program
# listens on port 30999: stop any other Kavel first, or run the benchmark in a
# network namespace of its own once the packages are in:
#
#   /usr/bin/python3 bench/perf_ratios.py [program]          (default build/kavel)
#   unshare -n bash -c 'ip link set lo up; /usr/bin/python3 bench/perf_ratios.py'
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PACKAGES = {'python3-srt': None, 'nginx-light': 'nginx', 'wrk': 'wrk'}


def install_missing():
    missing = []
    for package, command in PACKAGES.items():
        if command and shutil.which(command):
            continue
        status = subprocess.run(['dpkg-query', '-W', '-f=${Status}', package],
                                capture_output=True, text=True).stdout
        if 'install ok installed' not in status:
            missing.append(package)
    if not missing:
        return
    sudo = [] if os.geteuid() == 0 else ['sudo']
    env = dict(os.environ, DEBIAN_FRONTEND='noninteractive')
    subprocess.run(sudo + ['apt-get', 'update', '-q'], check=True, env=env)
    subprocess.run(sudo + ['apt-get', 'install', '-y', '-q', '--no-install-recommends'] + missing,
                   check=True, env=env)


install_missing()

import http.client  # noqa: E402
import json  # noqa: E402
import random  # noqa: E402
import re  # noqa: E402
import threading  # noqa: E402
import urllib.parse  # noqa: E402

import srt  # noqa: E402

PORT = 30999
STATIC = 'spectre-icons.min.css'
MIB = 1024 * 1024


def median_time(fn, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        fn()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def resident_kib(pid):
    with open(f'/proc/{pid}/status') as f:
        for line in f:
            if line.startswith('VmRSS:'):
                return int(line.split()[1])
    raise RuntimeError('no VmRSS')


# A Korean SRT of about `size` bytes from a fixed seed: two lines of words per
# subtitle now and then, CR LF line ends.
def korean_srt(size, seed):
    rng = random.Random(seed)
    syllables = [chr(c) for c in range(0xAC00, 0xD7A4, 37)]
    words = [''.join(rng.choice(syllables) for _ in range(rng.randint(1, 4))) for _ in range(3000)]
    out = []
    total = 0
    n = 0
    while total < size:
        n += 1
        start = n * 2000
        text = ' '.join(rng.choice(words) for _ in range(rng.randint(4, 9)))
        if rng.random() < 0.5:
            text += '\r\n' + ' '.join(rng.choice(words) for _ in range(rng.randint(2, 5)))
        entry = (f'{n}\r\n{stamp(start)} --> {stamp(start + 1500)}\r\n{text}\r\n\r\n').encode()
        out.append(entry)
        total += len(entry)
    return b''.join(out)


def stamp(ms):
    return f'{ms // 3600000:02}:{ms // 60000 % 60:02}:{ms // 1000 % 60:02},{ms % 1000:03}'


def multipart(fields, file_field, filename, data):
    boundary = '----kavelbench7MA4YWxkTrZu0gW'
    parts = []
    for name, value in fields.items():
        parts.append(f'--{boundary}\r\nContent-Disposition: form-data; name="{name}"\r\n\r\n{value}\r\n'.encode())
    parts.append(f'--{boundary}\r\nContent-Disposition: form-data; name="{file_field}"; '
                 f'filename="{filename}"\r\nContent-Type: application/octet-stream\r\n\r\n'.encode())
    parts.append(data)
    parts.append(f'\r\n--{boundary}--\r\n'.encode())
    return b''.join(parts), f'multipart/form-data; boundary={boundary}'


def post(path, body, content_type):
    conn = http.client.HTTPConnection('127.0.0.1', PORT, timeout=120)
    conn.request('POST', path, body, {'Content-Type': content_type})
    res = conn.getresponse()
    reply = res.read()
    conn.close()
    if res.status != 200:
        raise RuntimeError(f'{path}: status {res.status}')
    return reply


def upload(name, data):
    body, ctype = multipart({'workType': 'srt'}, 'uploadFile', name, data)
    return post('/uploadXML', body, ctype)


def cancel(name):
    conn = http.client.HTTPConnection('127.0.0.1', PORT, timeout=10)
    conn.request('POST', f'/cancelCheck?resfile={urllib.parse.quote(name)}.tmp', b'',
                 {'X-Requested-With': 'XMLHttpRequest'})
    res = conn.getresponse()
    res.read()
    conn.close()
    if res.status != 200:
        raise RuntimeError(f'/cancelCheck: status {res.status}')


def median_upload_time(name, data, runs, alone):
    """The upload's reply time. Alone: the job of the upload before is cancelled
    and the pace's half second has passed, as when nothing else is being
    checked; otherwise the upload's passport-key request waits its turn in the
    one pace of requests behind that job's."""
    times = []
    for _ in range(runs):
        if alone:
            cancel(name)
            time.sleep(0.6)
        start = time.perf_counter()
        upload(name, data)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


class Services:
    """The stand-in service, the program in a folder of its own, and nginx."""

    def __init__(self, program):
        self.dir = tempfile.mkdtemp(prefix='kavel-perf-')
        os.chmod(self.dir, 0o755)  # nginx's workers read its root below
        self.procs = []
        self.start_standin()
        self.start_kavel(program)
        self.start_nginx()

    def spawn(self, args, **kw):
        proc = subprocess.Popen(args, **kw)
        self.procs.append(proc)
        return proc

    def start_standin(self):
        cert, key = (os.path.join(self.dir, n) for n in ('cert.pem', 'key.pem'))
        subprocess.run(['openssl', 'req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1',
                        '-nodes', '-keyout', key, '-out', cert, '-days', '2', '-subj', '/CN=127.0.0.1',
                        '-addext', 'subjectAltName=IP:127.0.0.1'], check=True, capture_output=True)
        proc = self.spawn(['node', os.path.join(ROOT, 'tests/standin/standin.mjs'), '--port', '0',
                           '--cert', cert, '--key', key], stdout=subprocess.PIPE, text=True)
        line = proc.stdout.readline()
        match = re.match(r'listening (\S+):(\d+)$', line.strip())
        if not match:
            raise RuntimeError(f'stand-in said: {line!r}')
        self.standin_origin = f'https://127.0.0.1:{match.group(2)}'
        self.ca_file = cert

    def start_kavel(self, program):
        if self.answers(PORT):
            raise RuntimeError('port 30999 is taken: stop the other Kavel or use a namespace of its own')
        folder = os.path.join(self.dir, 'kavel')
        os.makedirs(os.path.join(folder, 'bin'))
        exe = os.path.join(folder, 'kavel')
        shutil.copy(program, exe)
        xdg = os.path.join(folder, 'bin', 'xdg-open')
        with open(xdg, 'w') as f:
            f.write('#!/bin/sh\n')
        os.chmod(xdg, 0o755)
        env = dict(os.environ, PATH=f'{folder}/bin:{os.environ["PATH"]}',
                   KAVEL_SERVICE_ORIGIN=self.standin_origin, KAVEL_CA_FILE=self.ca_file,
                   no_proxy='127.0.0.1', NO_PROXY='127.0.0.1')
        self.kavel = self.spawn([exe], env=env, stdout=subprocess.DEVNULL, cwd=folder)
        self.wait_for(PORT, '/checkAlive')
        time.sleep(2)  # past the opening of the page

    def start_nginx(self):
        root = os.path.join(self.dir, 'www')
        os.makedirs(root)
        os.chmod(root, 0o755)
        path = os.path.join(root, STATIC)
        with open(path, 'wb') as f:
            f.write(self.get(PORT, '/' + STATIC))
        os.chmod(path, 0o644)
        self.nginx_port = PORT - 1
        conf = os.path.join(self.dir, 'nginx.conf')
        user = 'user www-data;' if os.geteuid() == 0 else ''
        with open(conf, 'w') as f:
            f.write(f'''{user}
worker_processes auto;
pid {self.dir}/nginx.pid;
error_log {self.dir}/nginx-error.log;
events {{ }}
http {{
  include /etc/nginx/mime.types;
  access_log off;
  sendfile on;
  client_body_temp_path {self.dir}/body;
  proxy_temp_path {self.dir}/proxy;
  fastcgi_temp_path {self.dir}/fastcgi;
  uwsgi_temp_path {self.dir}/uwsgi;
  scgi_temp_path {self.dir}/scgi;
  server {{ listen 127.0.0.1:{self.nginx_port}; root {root}; }}
}}
''')
        self.spawn(['nginx', '-p', self.dir, '-c', conf, '-g', 'daemon off;'])
        self.wait_for(self.nginx_port, '/' + STATIC)
        if self.get(self.nginx_port, '/' + STATIC) != self.get(PORT, '/' + STATIC):
            raise RuntimeError('nginx does not serve the same bytes')

    @staticmethod
    def answers(port):
        try:
            Services.get(port, '/checkAlive')
            return True
        except (OSError, RuntimeError):
            return False

    @staticmethod
    def get(port, path):
        conn = http.client.HTTPConnection('127.0.0.1', port, timeout=5)
        conn.request('GET', path)
        res = conn.getresponse()
        body = res.read()
        conn.close()
        if res.status != 200:
            raise RuntimeError(f'{path} on port {port}: status {res.status}')
        return body

    def wait_for(self, port, path):
        for _ in range(200):
            try:
                self.get(port, path)
                return
            except (OSError, RuntimeError):
                time.sleep(0.05)
        raise RuntimeError(f'nothing answers {path} on port {port}')

    def stop(self):
        for proc in reversed(self.procs):
            proc.terminate()
            try:
                proc.wait(10)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def wrk(port, seconds):
    out = subprocess.run(['wrk', '-t2', '-c16', f'-d{seconds}s', f'http://127.0.0.1:{port}/{STATIC}'],
                         capture_output=True, text=True, check=True).stdout
    errors = re.search(r'Non-2xx or 3xx responses: (\d+)', out)
    socket_errors = re.search(r'Socket errors: (.*)', out)
    if errors or socket_errors:
        raise RuntimeError(f'port {port}: replies in error\n{out}')
    return float(re.search(r'Requests/sec:\s*([\d.]+)', out).group(1))


def main():
    program = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'build', 'kavel'))
    services = Services(program)
    rows = []
    try:
        pid = services.kavel.pid
        idle = resident_kib(pid) / 1024

        # What the first check adds for good: libcurl with OpenSSL and the
        # libraries they bring, loaded at the first passport-key request.
        upload('bench-first.srt', korean_srt(2_000, 4))
        cancel('bench-first.srt')
        time.sleep(1.5)
        checked = resident_kib(pid) / 1024

        # Upload: the reply time against srt.parse of the same bytes.
        big = korean_srt(20_000_000, 1)
        subs = list(srt.parse(big.decode()))
        texts = sum(len(s.content.replace('\n', '\u21b5').encode()) for s in subs) / MIB
        python = median_time(lambda: list(srt.parse(big.decode())), 3)
        upload('bench-upload.srt', big)
        busy = median_upload_time('bench-upload.srt', big, 3, alone=False)
        kavel = median_upload_time('bench-upload.srt', big, 5, alone=True)
        time.sleep(1)
        after = resident_kib(pid) / 1024
        rows.append((f'/uploadXML {len(big) / 1e6:.1f} MB SRT ({len(subs)} subtitles) vs srt.parse',
                     python / kavel, '>= 15x', python / kavel >= 15,
                     f'kavel {kavel * 1000:.0f} ms, python {python * 1000:.0f} ms'))
        rows.append(('the same upload while the one before is still being checked (its key waits in the pace)',
                     busy * 1000, None, None, f'ms; {python / busy:.2f}x srt.parse'))

        # Save: every value edited, against json.loads + srt.compose of the same records;
        # as the page sends it (the values as a JSON body, the other fields in the
        # query), as the form of old and in the keep form.
        small = korean_srt(2_000_000, 2)
        small_subs = list(srt.parse(small.decode()))
        upload('bench-save.srt', small)
        values = [s.content.replace('\n', '\u21b5') + ' 고침' for s in small_subs]
        save_json = json.dumps([{'idx': i, 'value': v} for i, v in enumerate(values)], ensure_ascii=False)
        form = urllib.parse.urlencode({'fname': 'bench-save.srt', 'saveData': save_json, 'workType': 'srt'})
        json_body = save_json.encode()

        def python_save():
            records = json.loads(save_json)
            srt.compose([srt.Subtitle(s.index, s.start, s.end, r['value'])
                         for s, r in zip(small_subs, records)])

        def kavel_save(path, body, content_type):
            def run():
                reply = post(path, body, content_type)
                if b'"OK"' not in reply:
                    raise RuntimeError(f'/saveData: {reply!r}')
            return run

        saves = [
            ('as a JSON body', '>= 5x',
             kavel_save('/saveData?fname=bench-save.srt&workType=srt&keep=0', json_body, 'application/json')),
            ('as a form', None, kavel_save('/saveData', form, 'application/x-www-form-urlencoded')),
            ('as a JSON body, keep form', None,
             kavel_save('/saveData?fname=bench-save.srt&workType=srt&keep=1', json_body, 'application/json')),
        ]
        python = median_time(python_save, 5)
        for how, budget, save in saves:
            kavel = median_time(save, 7)
            rows.append((f'/saveData {len(small) / 1e6:.1f} MB SRT {how}, every value edited, vs json + srt.compose',
                         python / kavel, budget, budget is not None and python / kavel >= 5,
                         f'kavel {kavel * 1000:.0f} ms, python {python * 1000:.0f} ms'))

        rows.append(('idle resident memory', idle, '< 4 MiB', idle < 4, 'MiB'))
        allowed = (idle + texts) * 1.25
        rows.append(('idle resident memory after the first check (libcurl and OpenSSL loaded)', checked, None, None,
                     f'MiB; the first check adds {checked - idle:.1f} MiB'))
        rows.append(('resident memory 1 s after the 20 MB upload', after, f'<= {allowed:.1f} MiB',
                     after <= allowed, f'MiB; (idle + texts {texts:.1f} MiB) + 25 %; {after / idle:.1f}x idle'))
        rows.append(('  the same against the idle figure after the first check', after,
                     f'<= {(checked + texts) * 1.25:.1f} MiB', after <= (checked + texts) * 1.25,
                     f'MiB; (idle after the first check + texts) + 25 %'))

        # Static: the same bytes from both servers under the same load.
        ours, theirs = [], []
        for _ in range(3):
            ours.append(wrk(PORT, 5))
            theirs.append(wrk(services.nginx_port, 5))
        ratio = statistics.median(ours) / statistics.median(theirs)
        rows.append((f'{STATIC} ({len(services.get(PORT, "/" + STATIC))} B) under wrk -t2 -c16 vs nginx',
                     ratio, '>= 0.5x', ratio >= 0.5,
                     f'kavel {statistics.median(ours):.0f} req/s, nginx {statistics.median(theirs):.0f} req/s'))

        # Arenas: what 40 uploads of random bytes on many threads leave behind; each
        # supersedes the one before, so one job at most keeps its texts.
        noise = random.Random(3).randbytes(4_000_000)
        failures = []

        def noisy(i):
            try:
                upload('bench-noise.srt', noise)
            except (OSError, RuntimeError) as e:
                failures.append(e)
        threads = [threading.Thread(target=noisy, args=(i,)) for i in range(40)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        if failures:
            raise RuntimeError(f'random uploads failed: {failures[0]}')
        time.sleep(1)
        arenas = resident_kib(pid) / 1024
        rows.append(('resident memory 1 s after 40 concurrent 4 MB random uploads', arenas, None, None,
                     f'MiB; {arenas / idle:.1f}x idle'))
    finally:
        services.stop()

    for name, value, budget, holds, note in rows:
        ratio = name.startswith('/') or (budget is not None and budget.endswith('x'))
        line = f'{name}: {value:.3f}x ({note})' if ratio else f'{name}: {value:.1f} {note}'
        if budget is not None:
            line += f'; budget {budget}: {"holds" if holds else "MISSED"}'
        print(line)


if __name__ == '__main__':
    main()
