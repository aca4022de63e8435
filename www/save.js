// Work files (the edit fields' values, kept by the browser) and the save of
// the checked document.

import { state } from "./state.js";
import { onClicks, parseJson, request } from "./common.js";
import { getWorkType, keepFormField } from "./choices.js";
import { uploadedName } from "./upload.js";
import { editField } from "./review.js";

function SaveWork() {
  if (state.subCnt === 0) {
    alert("저장할 내용이 없습니다. 먼저 작업을 시작해 주세요.");
    return;
  }
  var values = [];
  for (var i = 0; i < state.subCnt; i++) {
    var field = editField(i);
    values.push(field ? field.value : "");
  }
  var name = uploadedName();
  var dot = name.lastIndexOf(".");
  var fileName = (dot < 0 ? name : name.substring(0, dot)) + "_(작업저장).json";
  var link = document.getElementById("tmp-link");
  link.setAttribute("href", "data:application/json;charset=utf-8," + encodeURIComponent(JSON.stringify(values)));
  link.setAttribute("download", fileName);
  link.click();
}

function LoadWork() {
  if (state.subCnt === 0) {
    alert("적용할 자막이 없습니다. 기존에 작업하던 프리미어 XML 파일을 먼저 파일선택을 눌러 읽어주십시요.");
    return;
  }
  var field = document.getElementById("load-work-file");
  field.value = "";
  field.click();
}

function onLoadWorkFileChange() {
  var field = document.getElementById("load-work-file");
  if (!field.files || field.files.length === 0) return;
  var reader = new FileReader();
  reader.onload = function () {
    var parsed = parseJson(String(reader.result));
    if (!parsed.ok) return;
    var entries = parsed.value;
    if (!Array.isArray(entries) || entries.length !== state.subCnt) {
      alert("불러온 작업의 자막 개수와 현재 작업중인 자막의 개수가 다릅니다. 올바른 파일인지 확인 바랍니다.");
      return;
    }
    for (var i = 0; i < entries.length; i++) {
      var edit = editField(i);
      if (edit) edit.value = entries[i] === null || entries[i] === undefined ? "" : String(entries[i]);
    }
    alert("작업 불러오기를 완료하였습니다.");
  };
  reader.readAsText(field.files[0], "UTF-8");
}

function showSavedFile(fileName) {
  // encodeURIComponent, so that a name holding "#" or "?" still reaches the server whole.
  var link = document.createElement("a");
  link.id = "checked-xml-download";
  link.href = "/getResFile/" + encodeURIComponent(fileName);
  link.setAttribute("download", "");
  link.textContent = "[다운로드 클릭!]";
  var box = $("#save-file-div").empty();
  box.append(document.createTextNode(fileName + " 파일로 저장되었습니다."));
  box.append(document.createElement("br"));
  box.append(document.createTextNode(" "));
  box.append(link);
  box.show();
  link.click();
}

// A copy written anew (the keep box off) leaves out what the page never
// showed; the first save of a work says what, and saves only when accepted.
var kNewCopyQuestion = "원본 서식과 구조 유지가 꺼져 있어 사본을 새로 씁니다. 새 사본에는 원본의 태그와 주석이 빠지고, " +
  "원래 인코딩도 지켜지지 않습니다. 이대로 저장할까요?";

function newCopyAccepted() {
  if (keepFormField() === "1" || state.newCopyAccepted) return true;
  state.newCopyAccepted = confirm(kNewCopyQuestion);
  return state.newCopyAccepted;
}

function SaveRes() {
  if (state.subCnt === 0) {
    alert("저장할 데이터가 없습니다");
    return;
  }
  if (!newCopyAccepted()) return;
  $("#savedata-pre-process").show();
  var records = [];
  $("[class='sub_input']").each(function () {
    records.push({ idx: 0, value: this.value });
  });
  // The values go as a JSON body, the other fields in the query.
  var query = $.param({ workType: getWorkType(), fname: uploadedName(), keep: keepFormField() });
  request("POST", "/saveData?" + query, JSON.stringify(records), { contentType: "application/json", processData: false })
    .always(function (text, status) {
      $("#savedata-pre-process").hide();
      if (status !== "success") return;
      var parsed = parseJson(text);
      if (!parsed.ok || parsed.value === null || typeof parsed.value !== "object") return;
      if (parsed.value.result === "ERR") {
        alert(typeof parsed.value.ERROR === "string" ? parsed.value.ERROR : "저장중 오류가 발생하였습니다.");
      } else if (parsed.value.result === "OK" && typeof parsed.value.filename === "string") {
        showSavedFile(parsed.value.filename);
        showEncodingChange(parsed.value);
      }
    });
}

// The save reply names the encoding only when the copy had to leave the
// upload's encoding for it.
function showEncodingChange(reply) {
  if (reply.encoding !== "utf-8") return;
  var notice = document.createElement("span");
  notice.id = "encoding-notice";
  notice.textContent = "원래 인코딩으로 쓸 수 없는 글자가 있어 UTF-8로 저장했습니다.";
  $("#save-file-div").append(document.createElement("br"), notice);
}

export function init() {
  onClicks({ "#btn-save-work": SaveWork, "#btn-load-work": LoadWork, "#btn-save-res": SaveRes });
  $("#load-work-file").on("change", onLoadWorkFileChange);
}
