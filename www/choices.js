// What an upload is sent with: the work type, the keep form and the checker.
// Each is a control above the file chooser; keep and checker are remembered
// by the browser.

import { state } from "./state.js";
import { resetWork, uploadedName } from "./upload.js";

export function getWorkType() {
  return $("input[name='work-type']:checked").val();
}

export var kWorkTypes = {
  app: { asKind: "프리미어 XML로", accept: ".xml", saveLabel: "XML저장하기" },
  fcp: { asKind: "파이널컷 XML로", accept: ".fcpxml", saveLabel: "FCPXML저장하기" },
  smi: { asKind: "SMI 자막으로", accept: ".smi", saveLabel: "SMI저장하기" },
  srt: { asKind: "SRT 자막으로", accept: ".srt", saveLabel: "SRT저장하기" }
};

export function onWorkTypeRadioChang() {
  var type = kWorkTypes[getWorkType()];
  if (!type) return;
  $("#upload-xml-file").attr("accept", type.accept);
  $("#btn-save-res").text(type.saveLabel);
}

/* ---- the keep form ---- */

// The checkbox "keep" chooses the form of the checked copy: the uploaded
// document with only the changed texts replaced (checked, the default), or
// the copy written anew. Upload and save send the same choice, and the
// browser remembers it. Since the two forms may take different texts, a
// change while a document is in work starts over, as 새 작업 does.
var kKeepFormKey = "kavel.keepForm";

export function keepFormField() {
  return document.getElementById("keep-form").checked ? "1" : "0";
}

function storedKeepForm() {
  try {
    return window.localStorage.getItem(kKeepFormKey) !== "0";
  } catch (e) {
    return true;
  }
}

function storeKeepForm(checked) {
  try {
    window.localStorage.setItem(kKeepFormKey, checked ? "1" : "0");
  } catch (e) {
    // Without storage the choice lasts as long as the page.
  }
}

function onKeepFormChange() {
  var box = document.getElementById("keep-form");
  if (state.subCnt > 0 || uploadedName() !== "") {
    if (!confirm("원본 서식 유지 설정이 바뀌면 자막을 다시 읽어야 합니다. 기존 작업이 초기화 됩니다. 파일을 다시 올려 주시겠습니까?")) {
      box.checked = !box.checked;
      return;
    }
    resetWork();
  }
  storeKeepForm(box.checked);
}

// The choices a work was checked with, shown while it is open again; the
// user's own stay stored.
export function showWorkChoices(workType, keep, checker) {
  if (kWorkTypes.hasOwnProperty(workType)) {
    $("input[name='work-type'][value='" + workType + "']").prop("checked", true);
    onWorkTypeRadioChang();
  }
  $("#keep-form").prop("checked", keep);
  $("#checker-select").val(checker === "offline" ? "offline" : "naver");
}

// Back to the user's stored choices of keep form and checker.
export function restoreStoredChoices() {
  $("#keep-form").prop("checked", storedKeepForm());
  $("#checker-select").val(storedChecker());
}

function initKeepForm() {
  $("#keep-form").prop("checked", storedKeepForm()).on("change", onKeepFormChange);
}

/* ---- the checker ---- */

// The portal's checker ("naver", the default) or the offline one; the choice
// is kept in localStorage and goes with every upload. The server checks
// offline when the portal cannot be reached, and its reply then says so.
var kCheckerStorageKey = "kavel.checker";

export function chosenChecker() {
  return $("#checker-select").val() === "offline" ? "offline" : "naver";
}

function storedChecker() {
  var kept = null;
  try {
    kept = window.localStorage.getItem(kCheckerStorageKey);
  } catch (e) {
    kept = null;
  }
  return kept === "offline" ? "offline" : "naver";
}

function initCheckerControl() {
  $("#checker-select").val(storedChecker());
  $("#checker-select").on("change", function () {
    try {
      window.localStorage.setItem(kCheckerStorageKey, chosenChecker());
    } catch (e) {
      // A page without storage still checks with the choice of the moment.
    }
  });
}

// The re-check uses the checker that ran; the notice shows when the portal
// was chosen but the offline checker ran.
export function noteCheckerThatRan(reply) {
  state.lastChecker = reply.CHECKER === "offline" ? "offline" : "naver";
  $("#fallback-notice").toggle(state.lastChecker === "offline" && chosenChecker() === "naver");
}

export function init() {
  $("input[name='work-type']").on("change", onWorkTypeRadioChang);
  initKeepForm();
  initCheckerControl();
}
