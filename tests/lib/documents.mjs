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
            <effectcategory>Text</effectcategory>
            <effecttype>generator</effecttype>
            <parameter authoringApp="PremierePro">
              <parameterid>str</parameterid>
              <name>Text</name>
              ${valueLine}
            </parameter>
          </effect>
        </generatoritem>`;

// A Final Cut project: the resources its clips refer to, and spine inside
// the sequence of a project of the given name.
export const finalCutDocument = (project, spine) => `<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE fcpxml>
<fcpxml version="1.8">
  <resources>
    <format id="r1" frameDuration="100/3000s" width="1920" height="1080"/>
    <asset id="r2" name="clip" src="file:///clip.mov" hasVideo="1" hasAudio="1" duration="10s"/>
    <effect id="r3" name="Basic Title" uid=".../Basic Title.moti"/>
  </resources>
  <library>
    <event name="Event">
      <project name="${project}">
        <sequence duration="8s" format="r1" tcStart="0s">
          <spine>${spine}
          </spine>
        </sequence>
      </project>
    </event>
  </library>
</fcpxml>
`;

// An asset clip holding one title of the given lines.
export const finalCutClip = (name, lines, offset = '0s') => `
            <asset-clip name="${name}" offset="${offset}" ref="r2" duration="2s">
              <title name="${name}" lane="1" ref="r3" offset="0s" duration="2s">
                <text>
                  <text-style ref="ts-${name}">${lines.join('\n')}</text-style>
                </text>
              </title>
            </asset-clip>`;

// The start of a Premiere export, up to its first sequence's video tracks.
export const premiereHead = (sequence) => `<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE xmeml>
<xmeml version="4">
  <sequence id="sequence-1">
    <name>${sequence}</name>
    <media>
      <video>`;

const T1 = '00:00:01,000 --> 00:00:02,000';
const T2 = '00:00:03,000 --> 00:00:04,500';

// Each document holds what today's save does not keep (tags, line ends,
// elements the document model does not know). texts: the texts of the keep
// form; edit: one word of one text changed, as it must show in the copy.
export const keepDocuments = {
  srt: {
    name: 'keep movie.srt',
    text: `1\n${T1}\n<i>그건 안되</i>\n<font color="#ffff00">정말</font>\n\n2\n${T2}\n좋아요 싫어요\n \n3\n${T2}\n끝\n`,
    texts: ['그건 안되↵정말', '좋아요 싫어요', '끝'],
    edit: { index: 0, from: '안되', to: '안 돼' },
  },
  smi: {
    name: 'keep movie.smi',
    text:
      '<SAMI>\n<HEAD><!-- 머리말 --></HEAD>\n<Body>\n<SYNC Start=1000><P Class=KRCC><i>그건 안되</i><BR>정말</P>\n' +
      '<Sync Start=2000><p Class=KRCC>&nbsp;\n<sync Start=3000><P Class=KRCC><font color=red>좋아요</font></P>\n' +
      '</body>\n</SAMI>\n',
    texts: ['그건 안되↵정말', '좋아요'],
    edit: { index: 1, from: '좋아요', to: '싫어요' },
  },
  app: {
    name: 'keep project.xml',
    text: `${premiereHead('Sequence 01')}
        <format><samplecharacteristics><width>1920</width></samplecharacteristics></format>
        <track>${generator('g1', '<value>그건 안되&#13;정말</value><!-- kept as written -->')}
        </track>
        <track>${generator('g2', '<value>Tom &amp; Jerry</value>')}
        </track>
      </video>
    </media>
  </sequence>
  <sequence id="sequence-2">
    <media><video><track>${generator('g3', '<value>좋아요</value>')}
    </track></video></media>
  </sequence>
</xmeml>
`,
    texts: ['그건 안되↵정말', 'Tom & Jerry', '좋아요'],
    edit: { index: 1, from: 'Jerry', to: 'Spike' },
  },
  fcp: {
    name: 'keep project.fcpxml',
    text: `<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE fcpxml>
<fcpxml version="1.8">
  <resources>
    <effect id="r3" name="Basic Title" uid=".../Basic Title.moti"/>
  </resources>
  <library>
    <event name="Event">
      <project name="Project">
        <sequence duration="8s" format="r1" tcStart="0s">
          <spine>
            <asset-clip name="c1" offset="0s" ref="r2" duration="2s">
              <title name="c1" lane="1" ref="r3" offset="0s" duration="2s">
                <text>
                  <text-style ref="ts1">그건 </text-style><text-style ref="ts2">안되</text-style>
                </text>
              </title>
            </asset-clip>
            <gap name="Gap" offset="2s" duration="2s">
              <title name="c2" lane="1" ref="r3" offset="2s" duration="2s">
                <text><text-style ref="ts3">Tom &amp; Jerry</text-style></text>
              </title>
            </gap>
          </spine>
        </sequence>
      </project>
    </event>
  </library>
</fcpxml>
`,
    texts: ['그건 안되', 'Tom & Jerry'],
    edit: { index: 1, from: 'Jerry', to: 'Spike' },
  },
};
