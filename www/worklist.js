// The list of recent work: the uploads in the work folder, newest first,
// each with its line count, state and time. A work opens again with the
// choices it was checked with (a running check shows its progress, then its
// table; a finished or stopped one its table), or is deleted. The tab keeps
// the name of the work it holds, so that a reload comes back to it, and to
// a running check in time for the check to go on.

import { state } from "./state.js";
import { kWorkChanged, onClicks, parseJson, request } from "./common.js";
import { showWorkChoices } from "./choices.js";
import { resetWork, setWorkControlsEnabled } from "./upload.js";
import { showProgressNotice, startPoll } from "./progress.js";

var kSessionKey = "kavel.openWork";
// While a listed check runs, the list is asked again this often.
var kRefreshMs = 5000;

var works = [];
var refreshTimer = null;
var refreshQueued = false;

var kStateTexts = { done: "검사 끝", stopped: "검사 중지됨", interrupted: "검사 중단됨" };

function stateText(work) {
  if (work.state !== "checking") return kStateTexts[work.state] || String(work.state);
  var done = parseInt(work.done, 10);
  var total = parseInt(work.total, 10);
  return done >= 0 && total > 0 ? "검사 중 · " + done + "/" + total + " 묶음" : "검사 중";
}

function twoDigits(n) {
  return (n < 10 ? "0" : "") + n;
}

// The upload's time in the browser's time zone: "2026-12-17 23:01".
function timeText(seconds) {
  var t = new Date(parseInt(seconds, 10) * 1000);
  if (isNaN(t.getTime())) return "";
  return t.getFullYear() + "-" + twoDigits(t.getMonth() + 1) + "-" + twoDigits(t.getDate()) + " " +
    twoDigits(t.getHours()) + ":" + twoDigits(t.getMinutes());
}

function cell(className, text) {
  var td = document.createElement("td");
  td.className = className;
  td.textContent = text;
  return td;
}

function button(label, className, handler) {
  var b = document.createElement("button");
  b.type = "button";
  b.className = "btn btn-sm " + className;
  b.textContent = label;
  b.addEventListener("click", handler);
  return b;
}

// Names come from the work folder: they go in as text, never as markup.
function drawList() {
  var rows = document.getElementById("work-list-rows");
  $(rows).empty();
  works.forEach(function (work) {
    var row = document.createElement("tr");
    row.className = "work_row" + (work.name === state.workName ? " current_work" : "");
    row.setAttribute("data-name", work.name);
    row.appendChild(cell("work_name", work.name));
    row.appendChild(cell("work_lines", work.lines + "줄"));
    var status = cell("work_state work_" + work.state, stateText(work));
    if (typeof work.error === "string") status.title = work.error;
    row.appendChild(status);
    row.appendChild(cell("work_time", timeText(work.time)));
    var actions = cell("work_actions", "");
    var open = button("열기", "work_open", function () { openWork(work, true); });
    open.disabled = work.name === state.workName;
    actions.appendChild(open);
    actions.appendChild(button("삭제", "work_delete", function () { deleteWork(work); }));
    row.appendChild(actions);
    rows.appendChild(row);
  });
  $("#work-list-empty").toggle(works.length === 0);
  $("#work-list").toggle(works.length > 0);
}

function scheduleRefresh() {
  if (refreshTimer !== null) clearTimeout(refreshTimer);
  refreshTimer = null;
  var checking = works.some(function (work) { return work.state === "checking"; });
  if (checking) refreshTimer = setTimeout(refreshWorkList, kRefreshMs);
}

export function refreshWorkList() {
  return request("POST", "/listWork").done(function (text) {
    // After 종료 the page stays as it was left.
    if (state.stopped) return;
    var parsed = parseJson(text);
    if (!parsed.ok || !Array.isArray(parsed.value)) return;
    works = parsed.value.filter(function (work) {
      return work !== null && typeof work === "object" && typeof work.name === "string";
    });
    drawList();
    scheduleRefresh();
  });
}

// Several changes in one turn of the page ask for the list once.
function queueRefresh() {
  if (refreshQueued) return;
  refreshQueued = true;
  setTimeout(function () {
    refreshQueued = false;
    refreshWorkList();
  }, 0);
}

function rememberWork() {
  try {
    if (state.workName === null) window.sessionStorage.removeItem(kSessionKey);
    else window.sessionStorage.setItem(kSessionKey, state.workName);
  } catch (e) {
    // Without storage a reload starts empty, as it always did.
  }
}

function rememberedWork() {
  try {
    return window.sessionStorage.getItem(kSessionKey);
  } catch (e) {
    return null;
  }
}

function holdsWork() {
  return state.workName !== null || state.subCnt > 0 || state.runningCheck !== null;
}

// A check that another work of the page still runs goes on; it stays in
// the list, to be opened again.
function openWork(work, ask) {
  if (work.name === state.workName) return;
  if (ask && holdsWork() && !confirm("지금 열린 작업을 닫고 " + work.name + " 작업을 엽니다. 계속하시겠습니까?")) return;
  resetWork();
  showWorkChoices(work.workType, work.keep === "1", work.checker);
  state.lastChecker = work.checker === "offline" ? "offline" : "naver";
  if (work.state === "interrupted") {
    // Nothing to show: the same file, uploaded again, is checked with these choices.
    var why = typeof work.error === "string" ? " (" + work.error + ")" : "";
    $("#failure-msg").text(work.name + " 작업의 검사가 끝나지 않았습니다" + why +
      ". 같은 파일을 다시 올리면 이 작업의 설정으로 검사합니다.").show();
    return;
  }
  setWorkControlsEnabled(false);
  if (work.state === "checking") {
    showProgressNotice("총 " + work.lines + "개의 자막을 처리중입니다.. 잠시만 기다려주십시요..");
  }
  startPoll(work.name, true);
  state.workName = work.name;
  rememberWork();
  drawList();
}

// The server stops a running check of the work before it deletes anything,
// so no result of it lands afterwards.
function deleteWork(work) {
  var current = work.name === state.workName;
  var question = work.name + " 작업을 지우시겠습니까? 올린 파일, 검사 결과와 검사된 사본이 작업 폴더에서 지워집니다.";
  if (work.state === "checking") question += " 진행 중인 검사는 멈춥니다.";
  if (current) question += " 열린 작업도 닫힙니다.";
  if (!confirm(question)) return;
  if (current) resetWork();
  request("POST", "/deleteWork", { fname: work.name }).done(function (text) {
    var parsed = parseJson(text);
    var reply = parsed.ok && parsed.value !== null && typeof parsed.value === "object" ? parsed.value : {};
    if (reply.deleted === "1") return;
    var why = typeof reply.ERROR === "string" ? " " + reply.ERROR : "";
    alert("작업을 지우지 못했습니다." + why);
  }).fail(function () {
    alert("작업을 지우지 못했습니다.");
  }).always(refreshWorkList);
}

// The page opens with the list, and comes back to the work its tab held.
function resumeRememberedWork() {
  var name = rememberedWork();
  if (name === null) return;
  var work = works.find(function (w) { return w.name === name; });
  if (work) openWork(work, false);
  else rememberWork();
}

export function init() {
  onClicks({ "#btn-refresh-works": refreshWorkList });
  document.addEventListener(kWorkChanged, function () {
    rememberWork();
    queueRefresh();
  });
  refreshWorkList().done(resumeRememberedWork);
}
