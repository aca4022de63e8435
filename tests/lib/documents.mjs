// Pieces of test documents that several test files build.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const eucKrIndex = require('text-encoding/lib/encoding-indexes.js')['encoding-indexes']['euc-kr'];

// s in EUC-KR (code page 949's lead and trail bytes for every Hangul
// syllable); fails on a character that has no form there.
export function encodeEucKr(s) {
  const bytes = [];
  for (const ch of s) {
    const cp = ch.codePointAt(0);
    if (cp < 0x80) {
      bytes.push(cp);
      continue;
    }
    const pointer = eucKrIndex.indexOf(cp);
    assert.ok(pointer >= 0, `no EUC-KR form for ${ch}`);
    bytes.push(0x81 + Math.floor(pointer / 190), 0x41 + (pointer % 190));
  }
  return Buffer.from(bytes);
}

// A Premiere text generator as an export writes it; valueLine is its
// "<value>" element, and start (in frames at 25 fps), when given, its place
// on the timeline.
const timing = (start) => (start === undefined ? '' : `
          <rate><timebase>25</timebase></rate>
          <start>${start}</start>`);
export const generator = (id, valueLine, start) => `
        <generatoritem id="${id}">
          <name>Outline Text</name>${timing(start)}
          <effect>
            <name>Text</name>
            <effectid>Text</effectid>
            <parameter authoringApp="PremierePro">
              <parameterid>str</parameterid>
              <name>Text</name>
              ${valueLine}
            </parameter>
          </effect>
        </generatoritem>`;
