// The work page's script: this module and the sections it imports, each a
// module loaded from the page's own origin (the page allows no inline
// script). Every request goes to the origin the page came from, so the page
// works as http://127.0.0.1:30999 and as http://localhost:30999 alike.
// Each section wires its own controls in its init, once the document is
// ready; a new section is one more import and one more entry in kSections.
import { state } from "./state.js";
import * as choices from "./choices.js";
import * as upload from "./upload.js";
import * as progress from "./progress.js";
import * as review from "./review.js";
import * as corrections from "./corrections.js";
import * as tools from "./tools.js";
import * as save from "./save.js";
import * as page from "./page.js";
import * as worklist from "./worklist.js";

// The work list goes last: a reload's work is opened again once every other
// section is ready.
var kSections = [choices, upload, progress, review, corrections, tools, save, page, worklist];

// The page-wide values, for a look from outside (the browser tests): read-only.
window.kavel = {
  get subCnt() { return state.subCnt; },
  get txtBlockInterval() { return state.txtBlockInterval; },
  get txtIdArray() { return state.txtIdArray; },
  getWorkType: choices.getWorkType,
  formatDuration: progress.formatDuration
};

function initPage() {
  kSections.forEach(function (section) { section.init(); });
}

$(initPage);
