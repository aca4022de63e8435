// Premiere XML and Final Cut XML documents through the real program and the
// stand-in service: upload, result, save and download, compared byte for byte
// with checked files written by hand.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { upload, save, waitForResult, download, accept, useKavelAndStandin } from '../lib/api.mjs';
import { generator, premiereHead, finalCutDocument } from '../lib/documents.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const MARK = Buffer.from([0xef, 0xbb, 0xbf]);

// The encodings an upload comes in. XML checked files never begin with a mark.
const encodings = {
  'utf-8 without mark': (s) => Buffer.from(s),
  'utf-8 with mark': (s) => Buffer.concat([MARK, Buffer.from(s)]),
  'utf-16le': (s) => Buffer.from('\ufeff' + s, 'utf16le'),
};

const R0 = '<rate><timebase></timebase><ntsc></ntsc></rate>';
const S0 = '<samplecharacteristics><width></width><height></height><anamorphic></anamorphic>' +
  '<pixelaspectratio></pixelaspectratio><fielddominance></fielddominance></samplecharacteristics>';
const checkedGenerator = (id, text) =>
  `<generatoritem id="${id}"><name>Outline Text</name><duration></duration>${R0}` +
  '<start></start><end></end><in></in><out></out><enabled></enabled><anamorphic></anamorphic>' +
  '<alphatype></alphatype><masterclipid></masterclipid><effect><name>Text</name>' +
  '<effectid>Text</effectid><effectcategory>Text</effectcategory><effecttype>generator</effecttype>' +
  '<mediatype></mediatype><parameter><parameterid>str</parameterid><name>Text</name>' +
  `<value>${text}<horiz></horiz><vert></vert><alpha></alpha><red></red><green></green><blue></blue>` +
  '</value><valuemin></valuemin><valuemax></valuemax><valuelist></valuelist></parameter></effect>' +
  '<sourcetrack><mediatype></mediatype></sourcetrack></generatoritem>';

// The title of a Final Cut asset clip; lines are the run's text lines.
const clip = (name, lines) => `
            <asset-clip name="${name}" offset="0s" ref="r2" duration="2s">
              <title name="${name}" lane="1" ref="r3" offset="0s" duration="2s">
                <param name="Position" value="0 -400"/>
                <text>
                  <text-style ref="ts-${name}">${lines.join('\n')}</text-style>
                </text>
              </title>
            </asset-clip>`;
const TITLE_DEF = '<text-style-def id=""><text-style alignment="" fontColor="" font="" ' +
  'fontSize="" lineSpacing="" baseline="" strokeColor="" strokeWidth=""></text-style></text-style-def>';
const checkedClip = (name, text) =>
  `<asset-clip name="${name}" start="" offset="0s" duration="2s" ref="r2">` +
  `<title lane="1" name="${name}" ref="r3" offset="0s" start="" duration="2s">` +
  `<text><text-style ref="ts-${name}">${text}</text-style></text>${TITLE_DEF}</title></asset-clip>`;

// Each document: its text, the eligible texts the checker gets, the values
// saved (the first takes the service's correction), and the checked file.
const documents = {
  app: {
    ext: 'xml',
    text: `${premiereHead('Sequence 01')}
        <track>${generator('g1', '<value>그건 안되&#13;정말</value>')}
        <transitionitem><name>Cross Dissolve</name></transitionitem>${generator('g2', '<value></value>')}
        </track>
        <track>${generator('g3', '<value>Tom &amp; Jerry</value>')}
        </track>
      </video>
      <audio>
        <track>
          <clipitem id="a1"><name>Audio</name></clipitem>
        </track>
      </audio>
    </media>
  </sequence>
</xmeml>
`,
    texts: ['그건 안되↵정말', '', 'Tom & Jerry'],
    values: (corrected) => [corrected, '빈 줄 "채움"', "A & <b> 'c'  "],
    checked:
      '<xmeml version="4"><sequence id="sequence-1"><name>Sequence 01</name><duration></duration>' +
      `${R0}<media><video><format>${S0}</format><track>` +
      checkedGenerator('g1', '그건 안 돼&#13;정말') + checkedGenerator('g2', '빈 줄 "채움"') +
      `</track><track>${checkedGenerator('g3', "A  b 'c'")}</track></video>` +
      '<audio><in></in><out></out><channelcount></channelcount><duration></duration><track>' +
      '<clipitem><name>Audio</name><enabled></enabled><in></in><out></out><start></start><end></end>' +
      '<file id=""></file><sourcetrack><mediatype></mediatype><trackindex></trackindex></sourcetrack>' +
      '</clipitem></track></audio></media></sequence></xmeml>',
  },
  fcp: {
    ext: 'fcpxml',
    text: finalCutDocument('Project', `${clip('c1', ['그건 안되', '정말'])}${clip('c2', [''])}
            <gap name="Gap" offset="4s" duration="1s"/>${clip('c3', ['Tom &amp; Jerry'])}${clip('c4', ['좋아요'])}`),
    texts: ['그건 안되↵정말', 'Tom & Jerry', '좋아요'],
    values: (corrected) => [corrected, "A & <b> \"c\" 'd' ", '둘↵줄'],
    checked:
      '<fcpxml version="1.8"><import-options><option value="" key=""></option></import-options>' +
      '<resources><format id="r1" frameDuration="100/3000s" width="1920" height="1080"></format>' +
      '<asset id="r2" src="file:///clip.mov" format="" duration="10s" name="clip" hasAudio="1" ' +
      'hasVideo="1"></asset><effect id="r3" name="Basic Title" uid=".../Basic Title.moti"></effect>' +
      '</resources><library><event><project name="Project"><sequence duration="8s" format="r1" ' +
      'tcStart="0s"><spine>' + checkedClip('c1', '그건 안 돼\n정말') + checkedClip('c2', '') +
      checkedClip('c3', 'A  b "c" \'d\' ') + checkedClip('c4', '둘\n줄') +
      '</spine></sequence></project></event></library></fcpxml>',
  },
};

const ctx = useKavelAndStandin();

// A text as the service shows it.
const asHtml = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

for (const [workType, doc] of Object.entries(documents)) {
  for (const [label, encode] of Object.entries(encodings)) {
    test(`${workType} in ${label}: upload, result, save and download`, async () => {
      const name = `movie ${label}.${doc.ext}`;
      const base = name.slice(0, name.lastIndexOf('.'));
      assert.equal(await upload(name, encode(doc.text), workType),
        `{"TXTCNT":"${doc.texts.length}"}`);

      const pairs = JSON.parse(await waitForResult(name));
      assert.equal(pairs.length, doc.texts.length);
      assert.deepEqual(pairs.map((p) => p.origin_html), doc.texts.map(asHtml));
      assert.match(pairs[0].html, /<em class='red_text'>안 돼<\/em>/);

      const values = doc.values(accept(pairs[0].html));
      const saveData = JSON.stringify(values.map((value) => ({ idx: 0, value })));
      const outputName = `${base}_checked.${doc.ext}`;
      assert.equal(await save(name, saveData, workType),
        JSON.stringify({ filename: outputName, result: 'OK' }));
      assert.deepEqual(await download(outputName), Buffer.from(doc.checked));
    });
  }
}

test('a document of the other XML kind counts 0, names its kind, and its save replies ERR', async () => {
  for (const [workType, otherType] of [['app', 'fcp'], ['fcp', 'app']]) {
    const name = `other.${documents[workType].ext}`;
    assert.equal(await upload(name, Buffer.from(documents[otherType].text), workType),
      `{"KIND":"${otherType}","TXTCNT":"0"}`);
    assert.equal(await save(name, '[]', workType), '{"result":"ERR"}');
  }
});

test('hostile entities are refused at once and the program keeps serving', async () => {
  let laughs = '<!DOCTYPE xmeml [<!ENTITY l0 "lol">';
  for (let i = 1; i <= 9; i++) laughs += `<!ENTITY l${i} "${`&l${i - 1};`.repeat(10)}">`;
  const hostile = [
    `${laughs}]><xmeml><sequence><name>&l9;</name></sequence></xmeml>`,
    `${laughs}]><xmeml version="&l9;"></xmeml>`,
    '<!DOCTYPE xmeml [<!ENTITY x SYSTEM "file:///etc/passwd">]><xmeml><sequence><name>&x;</name></sequence></xmeml>',
  ];
  for (const text of hostile) {
    const reply = JSON.parse(await upload('hostile.xml', Buffer.from(text), 'app'));
    assert.equal(reply.TXTCNT, '0');
    assert.match(reply.ERROR, /XML/);
    assert.equal(await save('hostile.xml', '[]', 'app'), '{"result":"ERR"}');
  }
  assert.equal((await fetch(ctx.kavel.url + '/checkAlive')).status, 200);
});
