// The work page's script. It is loaded from the page's own origin (the page
// allows no inline script), keeps its functions global, and wires every event
// in initPage once the document is ready. Every request goes to the origin
// the page came from, so the page works as http://127.0.0.1:30999 and as
// http://localhost:30999 alike.
$.ajaxSetup({ cache: false });

var txtBlockInterval = null;
var subCnt = 0;
var txtIdArray = null;

// Every stop of a poll (a result, a give-up, an accepted newWork) moves the
// generation on; replies of an older generation are dropped on arrival.
var pollGeneration = 0;
var lastResultName = null;

var kMaxChecksWithoutProgress = 180;
var kSecondsPerChunk = 0.5;
var kEmptyResultMarker = "KAVEL_RESULT_IS_EMPTY";
var kLineBreakMark = "\u21b5";
var kLeaveWarning = "자막수정중에 창을 닫거나 화면을 갱신하면 작업중이던 내용이 사라집니다. 계속 합니까? 타몽길은 책임 안집니다?";

// A literal replace of every occurrence, left to right: org and dest are
// plain text, and "$" means nothing in dest (unlike String's replaceAll).
function replaceAllLiteral(text, org, dest) {
  return String(text).split(String(org)).join(String(dest));
}

// Every reply is read as text; the page parses JSON itself. The acting
// endpoints answer only requests that say they come from a script.
function request(method, path, data, extra) {
  var settings = {
    url: path,
    type: method,
    data: data,
    dataType: "text",
    headers: { "X-Requested-With": "XMLHttpRequest" }
  };
  return $.ajax($.extend(settings, extra || {}));
}

function parseJson(text) {
  try {
    return { ok: true, value: JSON.parse(text) };
  } catch (e) {
    return { ok: false, value: undefined };
  }
}

// The service's fragments may hold anything a result file holds. Only inert
// text markup with its class attributes (the colour marks) is kept.
var kFragmentPolicy = {
  ALLOWED_TAGS: ["em", "span", "strong", "b", "i", "u", "s", "font", "mark", "small", "sub", "sup", "br"],
  ALLOWED_ATTR: ["class"],
  ALLOW_DATA_ATTR: false,
  RETURN_DOM_FRAGMENT: true
};

function sanitizedFragment(html) {
  return DOMPurify.sanitize(typeof html === "string" ? html : "", kFragmentPolicy);
}

/* ---- layout, work types, version, leaving ---- */

function openWin(url) {
  window.open(url, "_blank");
}

// The link buttons carry their address, set at build time, in data-url.
function openButtonUrl() {
  openWin(this.getAttribute("data-url"));
}

function getWorkType() {
  return $("input[name='work-type']:checked").val();
}

var kWorkTypes = {
  app: { asKind: "프리미어 XML로", accept: ".xml", saveLabel: "XML저장하기" },
  fcp: { asKind: "파이널컷 XML로", accept: ".fcpxml", saveLabel: "FCPXML저장하기" },
  smi: { asKind: "SMI 자막으로", accept: ".smi", saveLabel: "SMI저장하기" },
  srt: { asKind: "SRT 자막으로", accept: ".srt", saveLabel: "SRT저장하기" }
};

function onWorkTypeRadioChang() {
  var type = kWorkTypes[getWorkType()];
  if (!type) return;
  $("#upload-xml-file").attr("accept", type.accept);
  $("#btn-save-res").text(type.saveLabel);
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
  request("GET", "/shutdown").done(function () {
    window.close();
  });
}

/* ---- upload, polling, review table ---- */

function setWorkControlsEnabled(enabled) {
  $("#upload-xml-file").prop("disabled", !enabled);
  $("input[name='work-type']").prop("disabled", !enabled);
  $("#checker-select").prop("disabled", !enabled);
}

// What the page says when an upload or a check cannot go on. Each names the
// part that failed, so the user knows what to look at.
var kFailure = {
  serverGone: "카벨 프로그램에 연결할 수 없습니다. 카벨이 종료되었다면 다시 실행한 뒤 이 페이지를 새로 고쳐 주세요.",
  portal: "네이버 맞춤법 검사기에 연결할 수 없거나 검사기가 요청을 거절했습니다. 인터넷 연결을 확인하고 잠시 후 다시 시도해 주세요.",
  noText: "맞춤법 검사를할 데이터가 존재하지 않습니다. 올바른 파일인지 확인바랍니다.",
  unreadable: "파일을 읽을 수 없습니다: ",
  tooLarge: "파일이 너무 커서 올릴 수 없습니다.",
  other: "업로드 오류! "
};

// A request that got no answer at all: the local server is not there.
function serverIsGone(xhr) {
  return !xhr || xhr.status === 0;
}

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
function failCheck(message) {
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
  var generation = pollGeneration;

  request("POST", "/uploadXML", form, { processData: false, contentType: false })
    .done(function (text, status, xhr) {
      if (generation !== pollGeneration) return;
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
    })
    .fail(function (xhr) {
      if (generation !== pollGeneration) return;
      failCheck(uploadRequestFailure(xhr));
    });
}

function showProgressNotice(text) {
  $("#progress-msg-text").text(text);
  var bar = document.getElementById("check-progress");
  bar.removeAttribute("value");
  bar.setAttribute("max", "1");
  $("#check-progress-text").text("");
  $("#btn-cancel-check").prop("disabled", false).text("검사 중지");
  $("#on-progress-msg").show();
}

// The check whose result the page waits for: its result name, or null.
var runningCheck = null;

function stopPoll() {
  if (txtBlockInterval !== null) {
    clearInterval(txtBlockInterval);
    txtBlockInterval = null;
  }
  runningCheck = null;
  pollGeneration += 1;
}

// The job is known by the upload's name, its result file by that name + ".tmp".
function startPoll(uploadName) {
  var poll = {
    generation: pollGeneration, uploadName: uploadName, resultName: uploadName + ".tmp",
    checks: 0, done: 0, lost: 0, asked: false
  };
  runningCheck = poll.resultName;
  txtBlockInterval = setInterval(function () { pollOnce(poll); }, 1000);
}

function isCurrent(poll) {
  return poll.generation === pollGeneration;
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
        lastResultName = poll.resultName;
        buildReviewTable(parsed.value);
        loadCues(poll.resultName);
        announceCheckEnd("맞춤법 검사가 끝났습니다.");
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
function jobFailure(parsed) {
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
        var done = parseInt(parsed.value.done, 10);
        var total = parseInt(parsed.value.total, 10);
        if (done >= 0 && total > 0) {
          moved = done > poll.done;
          if (moved) poll.done = done;
          var seconds = secondsLeft(done, total, parsed.value.seconds);
          showProgress(done, total, seconds, parseInt(parsed.value.failed, 10));
          if (!poll.asked) askAboutLongCheck(poll, seconds);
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

// The server's estimate, which counts the turns other checks take; else
// the job's own chunks at its pace.
function secondsLeft(done, total, serverSeconds) {
  var left = parseInt(serverSeconds, 10);
  return left >= 0 ? left : Math.ceil(Math.max(total - done, 0) * kSecondsPerChunk);
}

// "1시간 12분", "3분 5초", "40초": hours drop the seconds.
function formatDuration(seconds) {
  var s = Math.max(0, Math.ceil(seconds));
  var hours = Math.floor(s / 3600);
  var minutes = Math.floor((s % 3600) / 60);
  var rest = s % 60;
  if (hours > 0) return hours + "시간 " + minutes + "분";
  if (minutes > 0) return rest > 0 ? minutes + "분 " + rest + "초" : minutes + "분";
  return rest + "초";
}

function showProgress(done, total, seconds, failed) {
  if (!(done >= 0 && total > 0)) return;
  var bar = document.getElementById("check-progress");
  bar.setAttribute("max", String(total));
  bar.setAttribute("value", String(Math.min(done, total)));
  var text = done + "/" + total + " 묶음 완료 · 약 " + formatDuration(seconds) + " 남음";
  if (failed > 0) text += " · " + failed + "묶음 검사 실패";
  $("#check-progress-text").text(text);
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
function cancelCheck(resultName) {
  return request("POST", "/cancelCheck", { resfile: resultName });
}

// "검사 중지": the job stops before its next request, and the page keeps
// polling for the result, which holds what was checked so far.
function onCancelCheckClick() {
  if (runningCheck === null) return;
  $("#btn-cancel-check").prop("disabled", true).text("검사를 멈추는 중입니다..");
  cancelCheck(runningCheck);
}

// Leaving or reloading the page: a request that outlives the page. A beacon
// cannot carry the header that the acting endpoints ask for, so this is a
// fetch that is kept alive. The server lets the job go on when a page asks
// for it again soon after.
function onPageHide() {
  if (runningCheck === null) return;
  fetch("/cancelCheck", {
    method: "POST",
    keepalive: true,
    headers: { "X-Requested-With": "XMLHttpRequest" },
    body: new URLSearchParams({ resfile: runningCheck, leaving: "1" })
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

// The count is the number of checks since the progress last moved.
function countCheck(poll, moved) {
  poll.checks = moved ? 0 : poll.checks + 1;
  $("#progress-msg-text").text("자막을 처리하는 중입니다..잠시만 기다려주세요.(체크 횟수:" + poll.checks + "/최대180회,3분)");
  if (poll.checks >= kMaxChecksWithoutProgress) {
    $("#on-progress-msg").hide();
    failCheck("자막 처리 과정에 문제가 있는것 같습니다. 작업을 초기화 합니다.");
  }
}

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

// The records of the review table, kept to mark and re-check unchecked rows.
var reviewRecords = [];

function isUnchecked(record) {
  return record !== null && typeof record === "object" && record.unchecked === "1";
}

// The rows' marks and the lines above the table, from reviewRecords.
function showUncheckedState() {
  var count = 0;
  var stopped = false;
  for (var i = 0; i < reviewRecords.length; i++) {
    var unchecked = isUnchecked(reviewRecords[i]);
    if (unchecked) count += 1;
    if (unchecked && reviewRecords[i].stopped === "1") stopped = true;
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

function buildReviewTable(records) {
  reviewRecords = records.slice();
  txtIdArray = [];
  subCnt = 0;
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
    txtIdArray.push(ids);
    subCnt += 1;
  }
  $("#subs-div").empty().append(tables);
  for (var j = 0; j < txtIdArray.length; j++) {
    var field = document.getElementById(txtIdArray[j].editTxtID);
    field.value = editTexts[j];
    field.addEventListener("keyup", onEditKeyUp);
  }
  setUpReviewTools();
  showUncheckedState();
  for (var k = 0; k < subCnt; k++) showWordButtons(k);
}

// Which subtitle each line is: its number, and its start time where the
// document has one. The server reads them from the stored upload; lines
// without an answer keep an empty label.
function loadCues(resultName) {
  var generation = pollGeneration;
  request("GET", "/getCues", { resfile: resultName, workType: getWorkType() }).done(function (text) {
    if (generation !== pollGeneration) return;
    var parsed = parseJson(text);
    if (!parsed.ok || !Array.isArray(parsed.value) || parsed.value.length !== subCnt) return;
    for (var i = 0; i < subCnt; i++) {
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
  if (!lastResultName) return;
  var rows = [];
  for (var i = 0; i < reviewRecords.length; i++) {
    if (isUnchecked(reviewRecords[i])) rows.push(i);
  }
  if (rows.length === 0) return;
  $("#btn-recheck").prop("disabled", true);
  request("POST", "/recheck", { resfile: lastResultName, checker: lastChecker }).done(function (text) {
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
    var poll = { generation: pollGeneration, resultName: lastResultName, checks: 0, done: 0 };
    txtBlockInterval = setInterval(function () { pollRecheck(poll, rows); }, 1000);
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
      var done = parseInt(parsed.value.done, 10);
      var total = parseInt(parsed.value.total, 10);
      showProgress(done, total, secondsLeft(done, total, parsed.value.seconds), parseInt(parsed.value.failed, 10));
      return;
    }
    request("GET", "/getResult", { resfile: poll.resultName }).done(function (result) {
      if (!isCurrent(poll)) return;
      var records = parseJson(result);
      if (!records.ok || !Array.isArray(records.value) || records.value.length !== reviewRecords.length) return;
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
    var untouched = field.value === startText(reviewRecords[i], checked);
    $("#sub-orig-" + i).empty().append(sanitizedFragment(record.origin_html));
    $(checked).empty().append(sanitizedFragment(record.html));
    if (untouched) field.value = startText(record, checked);
    reviewRecords[i] = records[i];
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
  if (lastChecker !== "offline") return;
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
  for (var i = 0; i < subCnt; i++) {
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

function copyTxt(from, to) {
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

// "새 작업": asks first, and stops a check that still runs.
function newWork() {
  if (!confirm("기존 작업이 초기화 됩니다. 정말 새로운 작업을 시작하시겠습니까?")) return;
  if (runningCheck !== null) cancelCheck(runningCheck);
  resetWork();
}

// The page as it loads: no table, no notice, the upload controls enabled.
function resetWork() {
  stopPoll();
  setWorkControlsEnabled(true);
  $("#upload-xml-file").val("");
  $("#load-work-file").val("");
  $("#subs-div").empty();
  reviewRecords = [];
  showUncheckedState();
  $("#on-progress-msg").hide();
  $("#save-file-div").hide();
  $("#upluad-pre-process").hide();
  $("#failure-msg").hide();
  $("#fallback-notice").hide();
  subCnt = 0;
  resetReviewTools();
}

/* ---- finding the corrections: counter, filter, keys ---- */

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

function setUpReviewTools() {
  correctedLines = [];
  currentCorrection = -1;
  var counts = kCorrectionKinds.map(function () { return 0; });
  for (var i = 0; i < subCnt; i++) {
    var cell = document.getElementById("sub-checked-" + i);
    if (marksIn(cell).length > 0) correctedLines.push(i);
    for (var k = 0; k < kCorrectionKinds.length; k++) {
      counts[k] += cell ? cell.getElementsByClassName(kCorrectionKinds[k].className).length : 0;
    }
  }
  var parts = kCorrectionKinds.map(function (kind, k) { return kind.label + " " + counts[k]; });
  $("#correction-count").text("교정된 줄 " + correctedLines.length + "개 / " + subCnt + "줄 · " + parts.join(" · "));
  $("#review-tools").show();
  applyCorrectedFilter();
}

function resetReviewTools() {
  correctedLines = [];
  currentCorrection = -1;
  $("#correction-count").text("");
  $("#review-tools").hide();
}

// "교정된 줄만 보기": the lines without a mark are hidden.
function applyCorrectedFilter() {
  var only = $("#only-corrected").prop("checked");
  var corrected = {};
  for (var c = 0; c < correctedLines.length; c++) corrected[correctedLines[c]] = true;
  for (var i = 0; i < subCnt; i++) {
    var table = lineTable(i);
    if (table) table.classList.toggle("is_hidden", only && !corrected[i]);
  }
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
  if (subCnt === 0 || event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return;
  if (isTypingTarget(event.target)) return;
  var action = kReviewKeys[event.code];
  if (!action) return;
  event.preventDefault();
  action();
}

/* ---- editing tools, work files, saving ---- */

function editField(i) {
  return document.getElementById("sub-edit-" + i);
}

function ReplaceAllBtn() {
  var match = $("#replace-match").val();
  var replacement = $("#replace-msg").val();
  if (match === "") {
    alert("찾을 문자열을 입력하세요.");
    return;
  }
  if (replacement === "" && !confirm("바꿀 문자열이 비어있습니다. 찾을 문자열이 삭제됩니다. 바꾸시겠습니까?")) return;
  if (subCnt === 0) return;
  var changed = 0;
  for (var i = 0; i < subCnt; i++) {
    var field = editField(i);
    if (!field || field.value.indexOf(match) < 0) continue;
    field.value = replaceAllLiteral(field.value, match, replacement);
    changed += 1;
  }
  alert("총 " + changed + "개의 줄을 변경하였습니다.");
}

function copyAll(question, fromKey) {
  if (!confirm(question)) return;
  if (!txtIdArray) return;
  for (var i = 0; i < txtIdArray.length; i++) {
    copyTxt(txtIdArray[i][fromKey], txtIdArray[i].editTxtID);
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

// The upload's name as the file field reports it, without the made-up folder.
function uploadedName() {
  var value = $("#upload-xml-file").val() || "";
  return value.substring(value.lastIndexOf("\\") + 1);
}

function SaveWork() {
  if (subCnt === 0) {
    alert("저장할 내용이 없습니다. 먼저 작업을 시작해 주세요.");
    return;
  }
  var values = [];
  for (var i = 0; i < subCnt; i++) {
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
  if (subCnt === 0) {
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
    if (!Array.isArray(entries) || entries.length !== subCnt) {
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

function SaveRes() {
  if (subCnt === 0) {
    alert("저장할 데이터가 없습니다");
    return;
  }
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

/* ---- the keep form ---- */

// The checkbox "keep" chooses the form of the checked copy: the uploaded
// document with only the changed texts replaced (checked, the default), or
// the copy written anew. Upload and save send the same choice, and the
// browser remembers it. Since the two forms may take different texts, a
// change while a document is in work starts over, as 새 작업 does.
var kKeepFormKey = "kavel.keepForm";

function keepFormField() {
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
  if (subCnt > 0 || uploadedName() !== "") {
    if (!confirm("원본 서식 유지 설정이 바뀌면 자막을 다시 읽어야 합니다. 기존 작업이 초기화 됩니다. 파일을 다시 올려 주시겠습니까?")) {
      box.checked = !box.checked;
      return;
    }
    resetWork();
  }
  storeKeepForm(box.checked);
}

function initKeepForm() {
  $("#keep-form").prop("checked", storedKeepForm()).on("change", onKeepFormChange);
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

/* ---- the checker ---- */

// The portal's checker ("naver", the default) or the offline one; the choice
// is kept in localStorage and goes with every upload. The server checks
// offline when the portal cannot be reached, and its reply then says so.
var kCheckerStorageKey = "kavel.checker";
var lastChecker = "naver";

function chosenChecker() {
  return $("#checker-select").val() === "offline" ? "offline" : "naver";
}

function initCheckerControl() {
  var kept = null;
  try {
    kept = window.localStorage.getItem(kCheckerStorageKey);
  } catch (e) {
    kept = null;
  }
  $("#checker-select").val(kept === "offline" ? "offline" : "naver");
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
function noteCheckerThatRan(reply) {
  lastChecker = reply.CHECKER === "offline" ? "offline" : "naver";
  $("#fallback-notice").toggle(lastChecker === "offline" && chosenChecker() === "naver");
}

/* ---- wiring ---- */

// Every handler of the page, wired once the document is ready.
function initPage() {
  var clicks = {
    "#btn-new-work": newWork,
    "#btn-save-work": SaveWork,
    "#btn-load-work": LoadWork,
    "#btn-save-res": SaveRes,
    "#btn-home": openButtonUrl,
    "#btn-portal": openButtonUrl,
    "#btn-shutdown": shutdown,
    "#btn-replace-all": ReplaceAllBtn,
    "#btn-all-origin": AllSetSrcTxt,
    "#btn-all-checked": AllSetEditTxt,
    "#btn-wider": function () { ResetSubWidth(150); },
    "#btn-narrower": function () { ResetSubWidth(-150); },
    "#btn-taller": function () { ResetSubHeight(150); },
    "#btn-shorter": function () { ResetSubHeight(-150); },
    "#btn-recheck": recheckUnchecked
  };
  $.each(clicks, function (selector, handler) {
    $(selector).on("click", function () { handler.call(this); });
  });
  $("#upload-form").on("submit", function (event) { event.preventDefault(); });
  $("#load-work-file").on("change", onLoadWorkFileChange);
  $("#upload-xml-file").on("change", onLoadFileChange);
  $("input[name='work-type']").on("change", onWorkTypeRadioChang);
  $("#btn-cancel-check").on("click", onCancelCheckClick);
  $("#only-corrected").on("change", applyCorrectedFilter);
  document.addEventListener("keydown", onReviewKeyDown);
  document.addEventListener("visibilitychange", onVisibilityChange);
  window.addEventListener("pagehide", onPageHide);
  window.addEventListener("beforeunload", onBeforeLeave);
  initKeepForm();
  initCheckerControl();
  getVer();
}

$(initPage);
