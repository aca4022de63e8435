// From a chosen file to a running check: the upload, what the page says
// when it starts nothing, and 새 작업, which brings the page back to its start.

import { state } from "./state.js";
import { onClicks, parseJson, request, serverIsGone, workChanged } from "./common.js";
import {
  chosenChecker, getWorkType, keepFormField, kWorkTypes, noteCheckerThatRan, onWorkTypeRadioChang, restoreStoredChoices
} from "./choices.js";
import { cancelCheck, showProgressNotice, startPoll, stopPoll } from "./progress.js";
import { showUncheckedState } from "./review.js";
import { resetReviewTools } from "./corrections.js";

// While a file is in work its chooser stays disabled, and the line under it
// says how to go on.
export function setWorkControlsEnabled(enabled) {
  $("#upload-xml-file").prop("disabled", !enabled);
  $("input[name='work-type']").prop("disabled", !enabled);
  $("#checker-select").prop("disabled", !enabled);
  $("#upload-hint").toggle(!enabled);
}

// What the page says when an upload or a check cannot go on. Each names the
// part that failed, so the user knows what to look at.
export var kFailure = {
  serverGone: "카벨 프로그램에 연결할 수 없습니다. 카벨이 종료되었다면 다시 실행한 뒤 이 페이지를 새로 고쳐 주세요.",
  portal: "네이버 맞춤법 검사기에 연결할 수 없거나 검사기가 요청을 거절했습니다. 인터넷 연결을 확인하고 잠시 후 다시 시도해 주세요.",
  noText: "맞춤법 검사를할 데이터가 존재하지 않습니다. 올바른 파일인지 확인바랍니다.",
  unreadable: "파일을 읽을 수 없습니다: ",
  tooLarge: "파일이 너무 커서 올릴 수 없습니다.",
  other: "업로드 오류! "
};

// The message for an upload reply that starts no check, or null when it
// starts one. An empty body means that no passport key came from the portal.
function uploadFailure(text, xhr) {
  if (text === "") return kFailure.portal;
  var parsed = parseJson(text);
  var reply = parsed.ok ? parsed.value : null;
  if (reply === null || typeof reply !== "object") return kFailure.other + "(" + xhr.status + ")";
  if (typeof reply.ERROR === "string" && reply.ERROR !== "") return kFailure.unreadable + reply.ERROR;
  if (parseInt(reply.TXTCNT, 10) > 0) return null;
  return kFailure.noText;
}

function uploadRequestFailure(xhr) {
  if (serverIsGone(xhr)) return kFailure.serverGone;
  if (xhr.status === 413) return kFailure.tooLarge;
  return kFailure.other + "(" + xhr.status + ")";
}

// An upload of another kind than the chosen work type starts nothing; the
// reply names the kind the server found, and the page offers to switch to
// it and send the same file again. Returns whether the reply was such.
function offerFoundKind(text, file) {
  var parsed = parseJson(text);
  var reply = parsed.ok ? parsed.value : null;
  if (reply === null || typeof reply !== "object") return false;
  var found = kWorkTypes[reply.KIND];
  if (!found || reply.KIND === getWorkType()) return false;
  stopPoll();
  if (!confirm("이 파일은 " + found.asKind + " 보입니다. " + found.asKind + " 검사할까요?")) {
    resetWork();
    return true;
  }
  $("input[name='work-type'][value='" + reply.KIND + "']").prop("checked", true);
  onWorkTypeRadioChang();
  uploadFile(file);
  return true;
}

// A failure never leaves the page stuck: it says what happened, and the page
// is ready for another file at once (there is no work yet that could be
// lost). The message stays on the page until the next upload.
export function failCheck(message) {
  stopPoll();
  alert(message);
  resetWork();
  $("#failure-msg").text(message).show();
}

function onLoadFileChange() {
  var field = document.getElementById("upload-xml-file");
  if (!field.files || field.files.length === 0) return;
  uploadFile(field.files[0]);
}

function uploadFile(file) {
  $("#save-file-div").hide();
  $("#failure-msg").hide();
  $("#upluad-pre-process").show();
  var form = new FormData();
  form.append("uploadFile", file, file.name);
  form.append("workType", getWorkType());
  form.append("keep", keepFormField());
  form.append("checker", chosenChecker());
  $("#fallback-notice").hide();
  setWorkControlsEnabled(false);
  var generation = state.pollGeneration;

  request("POST", "/uploadXML", form, { processData: false, contentType: false })
    .done(function (text, status, xhr) {
      if (generation !== state.pollGeneration) return;
      if (offerFoundKind(text, file)) return;
      var failure = uploadFailure(text, xhr);
      if (failure !== null) {
        failCheck(failure);
        return;
      }
      var reply = JSON.parse(text);
      stopPoll();
      noteCheckerThatRan(reply);
      $("#upluad-pre-process").hide();
      showProgressNotice("총 " + reply.TXTCNT + "개의 자막을 처리중입니다.. 잠시만 기다려주십시요..");
      startPoll(file.name);
      state.workName = file.name;
      workChanged();
    })
    .fail(function (xhr) {
      if (generation !== state.pollGeneration) return;
      failCheck(uploadRequestFailure(xhr));
    });
}

// "새 작업": asks first, and stops a check that still runs.
function newWork() {
  if (!confirm("기존 작업이 초기화 됩니다. 정말 새로운 작업을 시작하시겠습니까?")) return;
  if (state.runningCheck !== null) cancelCheck(state.runningCheck);
  resetWork();
  // A work opened from the list brought its own choices; a new one starts
  // with the user's.
  restoreStoredChoices();
}

// The page as it loads: no table, no notice, the upload controls enabled.
export function resetWork() {
  stopPoll();
  setWorkControlsEnabled(true);
  $("#upload-xml-file").val("");
  $("#load-work-file").val("");
  $("#subs-div").empty();
  state.reviewRecords = [];
  showUncheckedState();
  $("#on-progress-msg").hide();
  $("#save-file-div").hide();
  $("#upluad-pre-process").hide();
  $("#failure-msg").hide();
  $("#fallback-notice").hide();
  state.subCnt = 0;
  state.newCopyAccepted = false;
  resetReviewTools();
  if (state.workName !== null) {
    state.workName = null;
    workChanged();
  }
}

// The name of the work the page holds; before its check starts, the file
// field's, without the made-up folder.
export function uploadedName() {
  if (state.workName !== null) return state.workName;
  var value = $("#upload-xml-file").val() || "";
  return value.substring(value.lastIndexOf("\\") + 1);
}

export function init() {
  onClicks({ "#btn-new-work": newWork });
  $("#upload-form").on("submit", function (event) { event.preventDefault(); });
  $("#upload-xml-file").on("change", onLoadFileChange);
}
