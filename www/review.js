// The review table: per line the original, the correction with its marks
// and an edit field; the lines' cue labels, the unchecked rows and their
// re-check, and the offline checker's "사전에 추가".

import { state } from "./state.js";
import { onClicks, parseJson, request, sanitizedFragment } from "./common.js";
import { getWorkType } from "./choices.js";
import { isCurrent, jobFailure, newPoll, showProgress, showProgressNotice, stopPoll } from "./progress.js";
import { setUpReviewTools } from "./corrections.js";

var kLineBreakMark = "\u21b5";

function makeCell(className, content) {
  var cell = document.createElement("td");
  cell.className = className;
  if (typeof content === "string") {
    cell.textContent = content;
  } else if (content) {
    cell.appendChild(content);
  }
  return cell;
}

function makeRow(cells) {
  var row = document.createElement("tr");
  for (var i = 0; i < cells.length; i++) row.appendChild(cells[i]);
  return row;
}

function makeCopyCell(from, to, tooltip) {
  var cell = makeCell("sub_td3", "√");
  cell.title = tooltip;
  cell.addEventListener("click", function () { copyTxt(from, to); });
  return cell;
}

var kCopyOriginTip = "원문을 수정 칸에 복사합니다";
var kCopyCheckedTip = "교정문을 수정 칸에 복사합니다";

function isUnchecked(record) {
  return record !== null && typeof record === "object" && record.unchecked === "1";
}

// The rows' marks and the lines above the table, from state.reviewRecords.
export function showUncheckedState() {
  var count = 0;
  var stopped = false;
  for (var i = 0; i < state.reviewRecords.length; i++) {
    var unchecked = isUnchecked(state.reviewRecords[i]);
    if (unchecked) count += 1;
    if (unchecked && state.reviewRecords[i].stopped === "1") stopped = true;
    $("#sub-mark-" + i).text(unchecked ? "검사하지 못함" : "");
  }
  $("#unchecked-text").text("검사하지 못한 줄이 " + count + "개 있습니다.");
  $("#unchecked-notice").toggle(count > 0);
  $("#btn-recheck").prop("disabled", false);
  $("#stopped-notice").toggle(stopped);
}

// The text an edit field starts with: the offline checker's fill (its sure
// fixes only) where the record has one, else the correction as shown.
function startText(record, checkedCell) {
  if (record !== null && typeof record === "object" && typeof record.fill === "string") {
    var holder = document.createElement("div");
    holder.appendChild(sanitizedFragment(record.fill));
    return holder.textContent;
  }
  return checkedCell.textContent;
}

export function buildReviewTable(records) {
  state.reviewRecords = records.slice();
  state.txtIdArray = [];
  state.subCnt = 0;
  var tables = document.createDocumentFragment();
  var editTexts = [];
  for (var i = 0; i < records.length; i++) {
    var record = records[i] !== null && typeof records[i] === "object" ? records[i] : {};
    var ids = { origTxtID: "sub-orig-" + i, checkedTxtID: "sub-checked-" + i, editTxtID: "sub-edit-" + i };
    var orig = makeCell("sub_td2", sanitizedFragment(record.origin_html));
    orig.id = ids.origTxtID;
    var checked = makeCell("sub_td2", sanitizedFragment(record.html));
    checked.id = ids.checkedTxtID;
    var edit = document.createElement("input");
    edit.type = "text";
    edit.id = ids.editTxtID;
    edit.className = "sub_input";
    var editCell = makeCell("", edit);
    editCell.removeAttribute("class");
    editCell.colSpan = 2;

    var table = document.createElement("table");
    table.className = "sub_table";
    var body = document.createElement("tbody");
    var originLabel = makeCell("sub_td1", "원문");
    var cue = document.createElement("div");
    cue.id = "sub-cue-" + i;
    cue.className = "cue_label";
    originLabel.insertBefore(cue, originLabel.firstChild);
    body.appendChild(makeRow([originLabel, orig, makeCopyCell(ids.origTxtID, ids.editTxtID, kCopyOriginTip)]));
    var checkedLabel = makeCell("sub_td1", "교정문");
    var mark = document.createElement("div");
    mark.id = "sub-mark-" + i;
    mark.className = "unchecked_mark";
    checkedLabel.appendChild(mark);
    var words = document.createElement("div");
    words.id = "sub-words-" + i;
    words.className = "word_buttons";
    checkedLabel.appendChild(words);
    body.appendChild(makeRow([checkedLabel, checked, makeCopyCell(ids.checkedTxtID, ids.editTxtID, kCopyCheckedTip)]));
    body.appendChild(makeRow([makeCell("sub_td1", "수정"), editCell]));
    table.appendChild(body);
    tables.appendChild(table);

    editTexts.push(startText(record, checked));
    state.txtIdArray.push(ids);
    state.subCnt += 1;
  }
  $("#subs-div").empty().append(tables);
  for (var j = 0; j < state.txtIdArray.length; j++) {
    var field = document.getElementById(state.txtIdArray[j].editTxtID);
    field.value = editTexts[j];
    field.addEventListener("keyup", onEditKeyUp);
  }
  setUpReviewTools();
  showUncheckedState();
  for (var k = 0; k < state.subCnt; k++) showWordButtons(k);
}

// Which subtitle each line is: its number, and its start time where the
// document has one. The server reads them from the stored upload; lines
// without an answer keep an empty label.
export function loadCues(resultName) {
  var generation = state.pollGeneration;
  request("GET", "/getCues", { resfile: resultName, workType: getWorkType() }).done(function (text) {
    if (generation !== state.pollGeneration) return;
    var parsed = parseJson(text);
    if (!parsed.ok || !Array.isArray(parsed.value) || parsed.value.length !== state.subCnt) return;
    for (var i = 0; i < state.subCnt; i++) {
      var cue = parsed.value[i];
      if (cue === null || typeof cue !== "object") continue;
      var label = cue.no ? cue.no + "번" : "";
      if (cue.start) label += (label ? " · " : "") + cue.start;
      $("#sub-cue-" + i).text(label);
    }
  });
}

// The server checks the unchecked texts of the result file again and puts
// their new pairs in place; the page then updates just those rows. An edit
// field the user has changed keeps the user's text.
function recheckUnchecked() {
  if (!state.lastResultName) return;
  var rows = [];
  for (var i = 0; i < state.reviewRecords.length; i++) {
    if (isUnchecked(state.reviewRecords[i])) rows.push(i);
  }
  if (rows.length === 0) return;
  $("#btn-recheck").prop("disabled", true);
  request("POST", "/recheck", { resfile: state.lastResultName, checker: state.lastChecker }).done(function (text) {
    var parsed = parseJson(text);
    var reply = parsed.ok && parsed.value !== null && typeof parsed.value === "object" ? parsed.value : {};
    var count = parseInt(reply.TXTCNT, 10);
    if (!(count > 0)) {
      var why = typeof reply.ERROR === "string" && reply.ERROR !== "" ? " (" + reply.ERROR + ")" : "";
      alert("다시 검사하지 못했습니다" + why + ". 잠시후 다시 시도바랍니다.");
      $("#btn-recheck").prop("disabled", false);
      return;
    }
    stopPoll();
    showProgressNotice("검사하지 못한 " + count + "줄을 다시 검사하는 중입니다..");
    var poll = newPoll(state.lastResultName);
    state.txtBlockInterval = setInterval(function () { pollRecheck(poll, rows); }, 1000);
  }).fail(function () {
    $("#btn-recheck").prop("disabled", false);
  });
}

// While the job of the name runs its progress shows; then the result is read.
function pollRecheck(poll, rows) {
  request("GET", "/getProgress", { resfile: poll.resultName }).done(function (text) {
    if (!isCurrent(poll)) return;
    var parsed = parseJson(text);
    var failure = jobFailure(parsed);
    if (failure !== null) {
      // The earlier result stays as it was, and so does the table.
      stopPoll();
      $("#on-progress-msg").hide();
      $("#btn-recheck").prop("disabled", false);
      alert(failure);
      return;
    }
    if (parsed.ok && parsed.value !== null && typeof parsed.value === "object") {
      showProgress(poll, parsed.value);
      return;
    }
    request("GET", "/getResult", { resfile: poll.resultName }).done(function (result) {
      if (!isCurrent(poll)) return;
      var records = parseJson(result);
      if (!records.ok || !Array.isArray(records.value) || records.value.length !== state.reviewRecords.length) return;
      stopPoll();
      $("#on-progress-msg").hide();
      updateRows(records.value, rows);
    });
  });
}

function updateRows(records, rows) {
  for (var k = 0; k < rows.length; k++) {
    var i = rows[k];
    var record = records[i] !== null && typeof records[i] === "object" ? records[i] : {};
    var checked = document.getElementById("sub-checked-" + i);
    var field = document.getElementById("sub-edit-" + i);
    var untouched = field.value === startText(state.reviewRecords[i], checked);
    $("#sub-orig-" + i).empty().append(sanitizedFragment(record.origin_html));
    $(checked).empty().append(sanitizedFragment(record.html));
    if (untouched) field.value = startText(record, checked);
    state.reviewRecords[i] = records[i];
    showWordButtons(i);
  }
  showUncheckedState();
  setUpReviewTools();
}

/* ---- the user's word list ---- */

// After an offline check, each word the dictionary did not know (violet)
// gets a "사전에 추가" button beside its line; the server adds it to the
// user's word list, and the offline checker never flags it again.
function showWordButtons(i) {
  var box = document.getElementById("sub-words-" + i);
  if (!box) return;
  $(box).empty();
  if (state.lastChecker !== "offline") return;
  var seen = {};
  var marks = document.getElementById("sub-checked-" + i).getElementsByClassName("violet_text");
  for (var k = 0; k < marks.length; k++) {
    var word = marks[k].textContent;
    if (word === "" || seen[word]) continue;
    seen[word] = true;
    var button = document.createElement("button");
    button.type = "button";
    button.className = "add_word_button";
    button.textContent = "사전에 추가";
    button.title = word;
    button.setAttribute("data-word", word);
    button.addEventListener("click", onAddWordClick);
    var label = document.createElement("span");
    label.className = "add_word_label";
    label.textContent = word;
    box.appendChild(label);
    box.appendChild(button);
  }
}

function onAddWordClick(event) {
  var button = event.currentTarget;
  var word = button.getAttribute("data-word");
  button.disabled = true;
  request("POST", "/addWord", { word: word }).done(function (text) {
    var parsed = parseJson(text);
    if (!parsed.ok || parsed.value === null || parsed.value.added !== "1") {
      alert("사전에 추가하지 못했습니다.");
      button.disabled = false;
      return;
    }
    unmarkWord(word);
  }).fail(function () {
    alert("사전에 추가하지 못했습니다.");
    button.disabled = false;
  });
}

// The word's violet marks become plain text in every line, as the next
// check will leave them.
function unmarkWord(word) {
  for (var i = 0; i < state.subCnt; i++) {
    var cell = document.getElementById("sub-checked-" + i);
    if (!cell) continue;
    var marks = Array.prototype.slice.call(cell.getElementsByClassName("violet_text"));
    var changed = false;
    for (var k = 0; k < marks.length; k++) {
      if (marks[k].textContent !== word) continue;
      marks[k].replaceWith(document.createTextNode(word));
      changed = true;
    }
    if (changed) showWordButtons(i);
  }
  setUpReviewTools();
}

export function copyTxt(from, to) {
  var source = document.getElementById(from);
  var target = document.getElementById(to);
  if (!source || !target) return;
  target.value = source.textContent;
}

// Enter types the line-break mark at the caret; a selection stays and the
// mark goes in at its start.
function onEditKeyUp(event) {
  if (event.keyCode !== 13) return;
  var field = event.target;
  var caret = field.selectionStart;
  if (typeof caret !== "number") return;
  var value = field.value;
  field.value = value.substring(0, caret) + kLineBreakMark + value.substring(caret);
  field.selectionStart = caret + 1;
  field.selectionEnd = caret + 1;
}

export function editField(i) {
  return document.getElementById("sub-edit-" + i);
}

export function init() {
  onClicks({ "#btn-recheck": recheckUnchecked });
}
