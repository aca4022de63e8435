// Finding the corrections in the review table: the counter, the filter
// "교정된 줄만 보기" and the keys J, K and T.

import { state } from "./state.js";
import { copyTxt } from "./review.js";

// The service's four marks, in the order of the legend.
var kCorrectionKinds = [
  { className: "red_text", label: "맞춤법" },
  { className: "violet_text", label: "표준어 의심" },
  { className: "green_text", label: "띄어쓰기" },
  { className: "blue_text", label: "통계적 교정" }
];

// The lines whose correction holds at least one mark, in table order, and
// the one the keys last moved to (an index into it, or -1).
var correctedLines = [];
var currentCorrection = -1;

function marksIn(element) {
  var selector = kCorrectionKinds.map(function (k) { return "." + k.className; }).join(",");
  return element ? element.querySelectorAll(selector) : [];
}

function lineTable(i) {
  var cell = document.getElementById("sub-checked-" + i);
  return cell ? cell.closest("table") : null;
}

export function setUpReviewTools() {
  correctedLines = [];
  currentCorrection = -1;
  var counts = kCorrectionKinds.map(function () { return 0; });
  for (var i = 0; i < state.subCnt; i++) {
    var cell = document.getElementById("sub-checked-" + i);
    if (marksIn(cell).length > 0) correctedLines.push(i);
    for (var k = 0; k < kCorrectionKinds.length; k++) {
      counts[k] += cell ? cell.getElementsByClassName(kCorrectionKinds[k].className).length : 0;
    }
  }
  var parts = kCorrectionKinds.map(function (kind, k) { return kind.label + " " + counts[k]; });
  $("#correction-count").text("교정된 줄 " + correctedLines.length + "개 / " + state.subCnt + "줄 · " + parts.join(" · "));
  $("#review-tools").show();
  applyCorrectedFilter();
}

export function resetReviewTools() {
  correctedLines = [];
  currentCorrection = -1;
  $("#correction-count").text("");
  $("#review-tools").hide();
  $("#no-corrected-notice").hide();
}

// "교정된 줄만 보기": the lines without a mark are hidden; with none left, a
// line says so.
function applyCorrectedFilter() {
  var only = $("#only-corrected").prop("checked");
  var corrected = {};
  for (var c = 0; c < correctedLines.length; c++) corrected[correctedLines[c]] = true;
  for (var i = 0; i < state.subCnt; i++) {
    var table = lineTable(i);
    if (table) table.classList.toggle("is_hidden", only && !corrected[i]);
  }
  $("#no-corrected-notice").toggle(only && state.subCnt > 0 && correctedLines.length === 0);
}

// Moves to the next (step 1) or previous (step -1) corrected line and shows it.
function moveToCorrection(step) {
  if (correctedLines.length === 0) return;
  var next = currentCorrection + step;
  if (currentCorrection < 0) next = step > 0 ? 0 : correctedLines.length - 1;
  if (next < 0 || next >= correctedLines.length) return;
  var old = lineTable(correctedLines[currentCorrection]);
  if (old) old.classList.remove("current_line");
  currentCorrection = next;
  var table = lineTable(correctedLines[next]);
  table.classList.add("current_line");
  table.scrollIntoView({ block: "nearest" });
}

function takeCurrentCorrection() {
  if (currentCorrection < 0) return;
  var i = correctedLines[currentCorrection];
  copyTxt("sub-checked-" + i, "sub-edit-" + i);
}

// The review keys, by key position so that they work in the Korean layout
// too. Typing in any field, and keys with a modifier, are left alone.
var kReviewKeys = {
  KeyJ: function () { moveToCorrection(1); },
  KeyK: function () { moveToCorrection(-1); },
  KeyT: takeCurrentCorrection
};

function isTypingTarget(target) {
  if (!target || !target.tagName) return false;
  var tag = target.tagName.toLowerCase();
  return tag === "input" || tag === "textarea" || tag === "select" || target.isContentEditable;
}

function onReviewKeyDown(event) {
  if (state.subCnt === 0 || state.stopped || event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return;
  if (isTypingTarget(event.target)) return;
  var action = kReviewKeys[event.code];
  if (!action) return;
  event.preventDefault();
  action();
}

export function init() {
  $("#only-corrected").on("change", applyCorrectedFilter);
  document.addEventListener("keydown", onReviewKeyDown);
}
