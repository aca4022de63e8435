// The page's frame: the link buttons, the version in the title, the warning
// before the page is left, and 종료.

import { state } from "./state.js";
import { onClicks, parseJson, request } from "./common.js";
import { stopPoll } from "./progress.js";

var kLeaveWarning = "자막수정중에 창을 닫거나 화면을 갱신하면 작업중이던 내용이 사라집니다. 계속 합니까? 타몽길은 책임 안집니다?";

function openWin(url) {
  window.open(url, "_blank");
}

// The link buttons carry their address, set at build time, in data-url.
function openButtonUrl() {
  openWin(this.getAttribute("data-url"));
}

function getVer() {
  request("GET", "/getVer").done(function (text) {
    var parsed = parseJson(text);
    if (!parsed.ok || parsed.value === null || typeof parsed.value !== "object") return;
    $("#title-ver").text("타몽길's 카벨 v" + parsed.value.ver);
  });
}

function onBeforeLeave(event) {
  event.preventDefault();
  event.returnValue = kLeaveWarning;
  return kLeaveWarning;
}

function shutdown() {
  if (!confirm("카벨을 종료하시겠습니까?")) return;
  window.removeEventListener("beforeunload", onBeforeLeave);
  request("GET", "/shutdown").done(showStopped);
}

// Kavel has stopped: the page says so, and where the work is, and takes no
// more input (a browser closes only the windows its scripts opened, so the
// page does not try). A running check stopped with the program, unfinished.
function showStopped() {
  $("#shutdown-check-note").toggle(state.runningCheck !== null);
  stopPoll();
  state.stopped = true;
  $("#on-progress-msg, #upluad-pre-process, #savedata-pre-process, #upload-hint").hide();
  var body = $("#page-body");
  body.find("button, input, select, textarea").prop("disabled", true);
  body.attr("inert", "");
  $("#shutdown-notice").show();
  window.scrollTo(0, 0);
}

export function init() {
  onClicks({ "#btn-home": openButtonUrl, "#btn-portal": openButtonUrl, "#btn-shutdown": shutdown });
  window.addEventListener("beforeunload", onBeforeLeave);
  getVer();
}
