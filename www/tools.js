// The editing tools over every line: replace, copy all originals or all
// corrections, and the size of the review area.

import { state } from "./state.js";
import { onClicks } from "./common.js";
import { copyTxt, editField } from "./review.js";

// A literal replace of every occurrence, left to right: org and dest are
// plain text, and "$" means nothing in dest (unlike String's replaceAll).
function replaceAllLiteral(text, org, dest) {
  return String(text).split(String(org)).join(String(dest));
}

function ReplaceAllBtn() {
  var match = $("#replace-match").val();
  var replacement = $("#replace-msg").val();
  if (match === "") {
    alert("찾을 문자열을 입력하세요.");
    return;
  }
  if (replacement === "" && !confirm("바꿀 문자열이 비어있습니다. 찾을 문자열이 삭제됩니다. 바꾸시겠습니까?")) return;
  if (state.subCnt === 0) return;
  var changed = 0;
  for (var i = 0; i < state.subCnt; i++) {
    var field = editField(i);
    if (!field || field.value.indexOf(match) < 0) continue;
    field.value = replaceAllLiteral(field.value, match, replacement);
    changed += 1;
  }
  alert("총 " + changed + "개의 줄을 변경하였습니다.");
}

function copyAll(question, fromKey) {
  if (!confirm(question)) return;
  if (!state.txtIdArray) return;
  for (var i = 0; i < state.txtIdArray.length; i++) {
    copyTxt(state.txtIdArray[i][fromKey], state.txtIdArray[i].editTxtID);
  }
}

function AllSetSrcTxt() {
  copyAll("전체 수정문을 원문으로 교체합니다.", "origTxtID");
}

function AllSetEditTxt() {
  copyAll("전체 수정문을 교정문으로 교체합니다.", "checkedTxtID");
}

function ResetSubWidth(addValue) {
  var area = $("#subs-div");
  area.width(Math.max(area.width() + addValue, 950));
}

function ResetSubHeight(addValue) {
  var area = $("#subs-div");
  area.height(Math.max(area.height() + addValue, 300));
}

export function init() {
  onClicks({
    "#btn-replace-all": ReplaceAllBtn,
    "#btn-all-origin": AllSetSrcTxt,
    "#btn-all-checked": AllSetEditTxt,
    "#btn-wider": function () { ResetSubWidth(150); },
    "#btn-narrower": function () { ResetSubWidth(-150); },
    "#btn-taller": function () { ResetSubHeight(150); },
    "#btn-shorter": function () { ResetSubHeight(-150); }
  });
}
