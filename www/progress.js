// Waiting for a check: the poll of its result and progress, the time left,
// the cancel, and the word to a page in the background when it ends.

import { state } from "./state.js";
import { parseJson, request, serverIsGone, workChanged } from "./common.js";
import { failCheck, kFailure, resetWork } from "./upload.js";
import { buildReviewTable, loadCues } from "./review.js";

var kMaxChecksWithoutProgress = 180;
var kSecondsPerChunk = 0.5;
var kEmptyResultMarker = "KAVEL_RESULT_IS_EMPTY";

export function showProgressNotice(text) {
  $("#progress-msg-text").text(text);
  var bar = document.getElementById("check-progress");
  bar.removeAttribute("value");
  bar.setAttribute("max", "1");
  $("#check-progress-text").text("");
  $("#btn-cancel-check").prop("disabled", false).text("검사 중지");
  $("#on-progress-msg").show();
}

export function stopPoll() {
  if (state.txtBlockInterval !== null) {
    clearInterval(state.txtBlockInterval);
    state.txtBlockInterval = null;
  }
  state.runningCheck = null;
  state.pollGeneration += 1;
}

// A poll of the job of a result name, in the current generation: its counts
// of checks and of chunks done, and the time left it last showed.
export function newPoll(resultName) {
  return {
    generation: state.pollGeneration, resultName: resultName, checker: state.lastChecker,
    checks: 0, done: 0, lost: 0, asked: false, shown: null, jobs: null
  };
}

// The job is known by the upload's name, its result file by that name + ".tmp".
// A work opened again (reopened) is asked for at once: its result may be
// there, and a check left by a reload goes on only if it is asked for soon;
// its length was put to the user when it started.
export function startPoll(uploadName, reopened) {
  var poll = newPoll(uploadName + ".tmp");
  poll.asked = Boolean(reopened);
  state.runningCheck = poll.resultName;
  state.txtBlockInterval = setInterval(function () { pollOnce(poll); }, 1000);
  if (reopened) pollOnce(poll);
}

export function isCurrent(poll) {
  return poll.generation === state.pollGeneration;
}

// Polls that got no answer at all in a row before the page says the local
// server is gone.
var kLostPollsBeforeGone = 3;

function countLost(poll, xhr) {
  if (!isCurrent(poll) || !serverIsGone(xhr)) return;
  poll.lost += 1;
  if (poll.lost >= kLostPollsBeforeGone) {
    $("#on-progress-msg").hide();
    failCheck(kFailure.serverGone);
  }
}

// One tick: ask for the result; while there is none, ask how far the job is.
function pollOnce(poll) {
  request("GET", "/getResult", { resfile: poll.resultName }).done(function (text) {
    if (!isCurrent(poll)) return;
    poll.lost = 0;
    if (text === kEmptyResultMarker) {
      $("#on-progress-msg").hide();
      announceCheckEnd("맞춤법 검사 결과가 없습니다.");
      failCheck("자막 처리 결과가 없습니다. 과도한 요청에 의한 일시적인 문제일 수 있습니다. 잠시후 다시 시도바랍니다.");
      return;
    }
    if (text !== "") {
      var parsed = parseJson(text);
      if (!parsed.ok) return;  // caught half-written: ask again next tick
      if (parsed.value !== null) {
        if (!Array.isArray(parsed.value)) return;
        $("#on-progress-msg").hide();
        stopPoll();
        state.lastResultName = poll.resultName;
        buildReviewTable(parsed.value);
        loadCues(poll.resultName);
        announceCheckEnd("맞춤법 검사가 끝났습니다.");
        workChanged();
        return;
      }
    }
    pollProgress(poll);
  }).fail(function (xhr) {
    countLost(poll, xhr);
  });
}

// The message for a progress reply of a check that ended without its result
// (the disk was full, say), or null.
export function jobFailure(parsed) {
  if (!parsed.ok || parsed.value === null || typeof parsed.value !== "object") return null;
  if (parsed.value.state !== "failed") return null;
  return "검사 결과를 저장하지 못했습니다: " + String(parsed.value.error || "");
}

function pollProgress(poll) {
  request("GET", "/getProgress", { resfile: poll.resultName })
    .done(function (text) {
      if (!isCurrent(poll)) return;
      var moved = false;
      var parsed = parseJson(text);
      var failure = jobFailure(parsed);
      if (failure !== null) {
        $("#on-progress-msg").hide();
        failCheck(failure);
        return;
      }
      if (parsed.ok && parsed.value !== null && typeof parsed.value === "object") {
        var shown = showProgress(poll, parsed.value);
        if (shown !== null) {
          moved = shown.done > poll.done;
          if (moved) poll.done = shown.done;
          if (!poll.asked) askAboutLongCheck(poll, shown.estimate);
        }
      }
      countCheck(poll, moved);
    })
    .fail(function (xhr) {
      if (!isCurrent(poll)) return;
      countCheck(poll, false);
      countLost(poll, xhr);
    });
}

// The count is the number of checks since the progress last moved.
function countCheck(poll, moved) {
  poll.checks = moved ? 0 : poll.checks + 1;
  $("#progress-msg-text").text("자막을 처리하는 중입니다..잠시만 기다려주세요.(체크 횟수:" + poll.checks + "/최대180회,3분)");
  if (poll.checks >= kMaxChecksWithoutProgress) {
    $("#on-progress-msg").hide();
    failCheck("자막 처리 과정에 문제가 있는것 같습니다. 작업을 초기화 합니다.");
  }
}

// The server's estimate, which counts the turns other checks take; else
// the job's own chunks at its pace.
function secondsLeft(done, total, serverSeconds) {
  var left = parseInt(serverSeconds, 10);
  return left >= 0 ? left : Math.ceil(Math.max(total - done, 0) * kSecondsPerChunk);
}

// "1시간 12분", "3분 5초", "40초": hours drop the seconds.
export function formatDuration(seconds) {
  var s = Math.max(0, Math.ceil(seconds));
  var hours = Math.floor(s / 3600);
  var minutes = Math.floor((s % 3600) / 60);
  var rest = s % 60;
  if (hours > 0) return hours + "시간 " + minutes + "분";
  if (minutes > 0) return rest > 0 ? minutes + "분 " + rest + "초" : minutes + "분";
  return rest + "초";
}

// The time left as the page shows it. None until the job has shown its pace:
// 3 chunks done with the portal, 5 % of them offline. Then it follows the
// estimate, but from one poll to the next by at most 20 % or 10 s, whichever
// is more, unless a job started or ended in between (then the estimate has
// changed for real). Never under a second while chunks are left, and none
// once all are done (the result is being written).
var kPortalChunksBeforeTime = 3;
var kOfflineShareBeforeTime = 0.05;
var kSteadyShare = 0.2;
var kSteadySeconds = 10;

function steadySecondsLeft(poll, done, total, estimate, jobs) {
  var needed = poll.checker === "offline" ? Math.ceil(total * kOfflineShareBeforeTime) : kPortalChunksBeforeTime;
  if (done < Math.max(needed, 1) || done >= total) return null;
  var shown = estimate;
  if (poll.shown !== null && jobs === poll.jobs) {
    var step = Math.max(poll.shown * kSteadyShare, kSteadySeconds);
    shown = Math.min(Math.max(estimate, poll.shown - step), poll.shown + step);
  }
  poll.shown = Math.max(1, Math.round(shown));
  poll.jobs = jobs;
  return poll.shown;
}

// Shows a progress reply of the poll's job; returns its chunks done and the
// server's estimate, or null when the reply holds no counts.
export function showProgress(poll, reply) {
  var done = parseInt(reply.done, 10);
  var total = parseInt(reply.total, 10);
  if (!(done >= 0 && total > 0)) return null;
  var estimate = secondsLeft(done, total, reply.seconds);
  var seconds = steadySecondsLeft(poll, done, total, estimate, parseInt(reply.jobs, 10));
  var failed = parseInt(reply.failed, 10);
  var bar = document.getElementById("check-progress");
  bar.setAttribute("max", String(total));
  bar.setAttribute("value", String(Math.min(done, total)));
  var text = done + "/" + total + " 묶음 완료";
  if (seconds !== null) text += " · 약 " + formatDuration(seconds) + " 남음";
  if (failed > 0) text += " · " + failed + "묶음 검사 실패";
  $("#check-progress-text").text(text);
  return { done: done, estimate: estimate };
}

// A check longer than this is put to the user once, as soon as its size is known.
var kLongCheckSeconds = 20 * 60;
// Checks longer than this may end while the user is elsewhere: the page asks
// to be allowed to say so.
var kNotifyAfterSeconds = 60;

function askAboutLongCheck(poll, seconds) {
  poll.asked = true;
  if (seconds > kNotifyAfterSeconds) askForNotifications();
  if (seconds <= kLongCheckSeconds) return;
  // The job goes on while the question is open.
  if (confirm("검사에 약 " + formatDuration(seconds) + " 걸립니다. 계속할까요?")) return;
  if (!isCurrent(poll)) return;
  cancelCheck(poll.resultName);
  resetWork();
}

// Stops the job of a result name; the server writes what was checked so far.
export function cancelCheck(resultName) {
  return request("POST", "/cancelCheck", { resfile: resultName });
}

// "검사 중지": the job stops before its next request, and the page keeps
// polling for the result, which holds what was checked so far.
function onCancelCheckClick() {
  if (state.runningCheck === null) return;
  $("#btn-cancel-check").prop("disabled", true).text("검사를 멈추는 중입니다..");
  cancelCheck(state.runningCheck);
}

// Leaving or reloading the page: a request that outlives the page. A beacon
// cannot carry the header that the acting endpoints ask for, so this is a
// fetch that is kept alive. The server lets the job go on when a page asks
// for it again soon after.
function onPageHide() {
  if (state.runningCheck === null) return;
  fetch("/cancelCheck", {
    method: "POST",
    keepalive: true,
    headers: { "X-Requested-With": "XMLHttpRequest" },
    body: new URLSearchParams({ resfile: state.runningCheck, leaving: "1" })
  }).catch(function () {});
}

/* ---- telling that a check ended while the page was in the background ---- */

var kPageTitle = "카벨";

function askForNotifications() {
  if (!("Notification" in window) || Notification.permission !== "default") return;
  try {
    Notification.requestPermission();
  } catch (e) {
    // older browsers want a callback; not asking is fine
  }
}

function announceCheckEnd(text) {
  if (!document.hidden) return;
  document.title = "[검사 끝] " + kPageTitle;
  if ("Notification" in window && Notification.permission === "granted") {
    try {
      new Notification(kPageTitle, { body: text });
    } catch (e) {
      // a browser without page notifications: the title says it
    }
  }
}

function onVisibilityChange() {
  if (!document.hidden) document.title = kPageTitle;
}

export function init() {
  $("#btn-cancel-check").on("click", onCancelCheckClick);
  document.addEventListener("visibilitychange", onVisibilityChange);
  window.addEventListener("pagehide", onPageHide);
}
