// What every section of the page uses: requests to the page's own origin
// (read as text, with the header the acting endpoints ask for), JSON parsed
// without throwing, the service's fragments made inert, and click wiring.
$.ajaxSetup({ cache: false });

// Every reply is read as text; the page parses JSON itself. The acting
// endpoints answer only requests that say they come from a script.
export function request(method, path, data, extra) {
  var settings = {
    url: path,
    type: method,
    data: data,
    dataType: "text",
    headers: { "X-Requested-With": "XMLHttpRequest" }
  };
  return $.ajax($.extend(settings, extra || {}));
}

export function parseJson(text) {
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

export function sanitizedFragment(html) {
  return DOMPurify.sanitize(typeof html === "string" ? html : "", kFragmentPolicy);
}

// A request that got no answer at all: the local server is not there.
export function serverIsGone(xhr) {
  return !xhr || xhr.status === 0;
}

// Tells the sections that the page's work changed (another work, a check
// that started or ended): the list of recent work listens.
export var kWorkChanged = "kavel-work-changed";

export function workChanged() {
  document.dispatchEvent(new Event(kWorkChanged));
}

// Wires each selector's click to its handler, called with the element as this.
export function onClicks(clicks) {
  $.each(clicks, function (selector, handler) {
    $(selector).on("click", function () { handler.call(this); });
  });
}
