// The state the page's sections share, on one object so that each section
// can change it (a module's own variables are read-only to its importers).
export var state = {
  // The running poll timer, or null.
  txtBlockInterval: null,
  // The number of lines in the review table; 0 when there is none.
  subCnt: 0,
  // For every line of the review table its three element ids, or null.
  txtIdArray: null,
  // Every stop of a poll (a result, a give-up, an accepted newWork) moves the
  // generation on; replies of an older generation are dropped on arrival.
  pollGeneration: 0,
  // The result name of the table shown, for its re-check.
  lastResultName: null,
  // The check whose result the page waits for: its result name, or null.
  runningCheck: null,
  // The records of the review table, kept to mark and re-check unchecked rows.
  reviewRecords: [],
  // The checker that ran the table's check: "naver" or "offline".
  lastChecker: "naver",
  // The upload name of the work the page holds (uploaded here or opened
  // from the list of recent work), or null.
  workName: null,
  // Whether the user has accepted, for this work, a copy written anew.
  newCopyAccepted: false,
  // Kavel has stopped (종료): the page takes no more input.
  stopped: false
};
