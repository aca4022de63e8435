// The project's test documents in tests/fixtures (its README lists them).
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const fixturesDir = join(dirname(fileURLToPath(import.meta.url)), '..', 'fixtures');

// The bytes of tests/fixtures/<path>, such as fixture('srt/euc_kr_crlf.srt').
export const fixture = (path) => readFileSync(join(fixturesDir, path));
