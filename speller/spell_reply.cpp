#include "speller/spell_reply.h"

#include <nlohmann/json.hpp>

#include "base/json_writer.h"
#include "base/utf8.h"

namespace speller {
namespace {

using Json = nlohmann::ordered_json;

bool sameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

base::Error wrongType(std::string_view key) {
  return base::Error{base::ErrorCode::kInvalidInput,
                     "json: wrong type for \"" + std::string(key) + "\""};
}

// Fills out from one JSON value; null leaves it as it is.
std::optional<base::Error> readString(const Json& value, std::string_view key, std::string& out) {
  if (value.is_null()) return std::nullopt;
  if (!value.is_string()) return wrongType(key);
  out = value.get<std::string>();
  return std::nullopt;
}

std::optional<base::Error> readInteger(const Json& value, std::string_view key, int64_t& out) {
  if (value.is_null()) return std::nullopt;
  if (value.is_number_integer() && !value.is_number_unsigned()) {
    out = value.get<int64_t>();
    return std::nullopt;
  }
  if (value.is_number_unsigned() && value.get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX)) {
    out = static_cast<int64_t>(value.get<uint64_t>());
    return std::nullopt;
  }
  return wrongType(key);
}

std::optional<base::Error> readResult(const Json& value, spellCheckResult& out) {
  if (value.is_null()) return std::nullopt;
  if (!value.is_object()) return wrongType("result");
  for (const auto& [key, member] : value.items()) {
    std::optional<base::Error> error;
    if (sameKey(key, "errata_count")) {
      error = readInteger(member, key, out.ErrataCount);
    } else if (sameKey(key, "origin_html")) {
      error = readString(member, key, out.OriginHTML);
    } else if (sameKey(key, "html")) {
      error = readString(member, key, out.HTML);
    } else if (sameKey(key, "notag_html")) {
      error = readString(member, key, out.NotagHTML);
    }
    if (error) return error;
  }
  return std::nullopt;
}

std::optional<base::Error> readMessage(const Json& value, spellCheckMessage& out) {
  if (value.is_null()) return std::nullopt;
  if (!value.is_object()) return wrongType("message");
  for (const auto& [key, member] : value.items()) {
    if (!sameKey(key, "result")) continue;
    if (auto error = readResult(member, out.Result)) return error;
  }
  return std::nullopt;
}

std::vector<std::string_view> splitAtBr(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (;;) {
    size_t at = text.find("<br>");
    if (at == std::string_view::npos) break;
    pieces.push_back(text.substr(0, at));
    text.remove_prefix(at + 4);
  }
  pieces.push_back(text);
  return pieces;
}

// The pieces of one field for textCount texts, or nullopt when a line is
// missing or extra.
std::optional<std::vector<std::string_view>> linesOf(std::string_view field, size_t textCount) {
  std::vector<std::string_view> pieces = splitAtBr(field);
  if (pieces.size() == textCount + 1 && pieces.back().empty()) {
    pieces.pop_back();
    return pieces;
  }
  if (pieces.size() == textCount && !pieces.back().empty()) return pieces;
  return std::nullopt;
}

// The reference that stands for c in HTML text or attributes, or nullptr.
const char* characterReference(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&#34;";
    case '\'':
      return "&#39;";
    default:
      return nullptr;
  }
}

}  // namespace

base::Result<std::string_view> unwrapReply(std::string_view body, std::string_view callbackName) {
  size_t end = body.find_last_not_of(" \t\n\r\f\v");
  body = end == std::string_view::npos ? std::string_view() : body.substr(0, end + 1);
  bool wrapped = body.size() >= callbackName.size() + 3 && body.starts_with(callbackName) &&
                 body[callbackName.size()] == '(' && body.ends_with(");");
  if (!wrapped) {
    return base::fail(base::ErrorCode::kInvalidInput, "reply is not wrapped in its callback");
  }
  return body.substr(callbackName.size() + 1, body.size() - callbackName.size() - 3);
}

base::Result<spellCheckMsg> decodeSpellCheckMsg(std::string_view json) {
  Json root;
  try {
    std::string text = base::replaceInvalidUtf8(json);
    root = Json::parse(text);
  } catch (const std::exception& e) {
    return base::fail(base::ErrorCode::kInvalidInput, e.what());
  }
  spellCheckMsg msg;
  if (root.is_null()) return msg;
  if (!root.is_object()) return std::unexpected(wrongType("(reply)"));
  for (const auto& [key, member] : root.items()) {
    if (!sameKey(key, "message")) continue;
    if (auto error = readMessage(member, msg.Message)) return std::unexpected(*error);
  }
  return msg;
}

std::optional<std::vector<spellResult>> pairChunk(std::string_view origin, std::string_view html,
                                                  size_t textCount) {
  if (textCount == 0) return std::nullopt;
  auto originLines = linesOf(origin, textCount);
  auto htmlLines = linesOf(html, textCount);
  if (!originLines || !htmlLines) return std::nullopt;
  std::vector<spellResult> pairs;
  pairs.reserve(textCount);
  for (size_t i = 0; i < textCount; ++i) {
    pairs.push_back({std::string((*originLines)[i]), std::string((*htmlLines)[i])});
  }
  return pairs;
}

std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (const char* reference = characterReference(c)) {
      out += reference;
    } else {
      out += c;
    }
  }
  return out;
}

std::string unescapeHtml(std::string_view html) {
  static constexpr std::pair<std::string_view, char> kReferences[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&#34;", '"'}, {"&#39;", '\''}};
  std::string out;
  out.reserve(html.size());
  while (!html.empty()) {
    bool replaced = false;
    for (const auto& [reference, c] : kReferences) {
      if (!html.starts_with(reference)) continue;
      out += c;
      html.remove_prefix(reference.size());
      replaced = true;
      break;
    }
    if (!replaced) {
      out += html.front();
      html.remove_prefix(1);
    }
  }
  return out;
}

spellResult fallbackPair(const std::string& text) {
  std::string escaped = escapeHtml(text);
  return {escaped, escaped, !text.empty()};
}

std::vector<spellResult> fallbackPairs(const std::vector<std::string>& texts) {
  std::vector<spellResult> pairs;
  pairs.reserve(texts.size());
  for (const std::string& text : texts) pairs.push_back(fallbackPair(text));
  return pairs;
}

bool blanksOriginal(std::string_view original, std::string_view html) {
  if (original.empty() || html == original) return false;
  while (!html.empty()) {
    if (html.front() == '<') {
      size_t end = html.find('>');
      if (end == std::string_view::npos) return false;
      html.remove_prefix(end + 1);
    } else if (html.starts_with("&nbsp;")) {
      html.remove_prefix(6);
    } else if (std::string_view(" \t\n\r\f\v").find(html.front()) != std::string_view::npos) {
      html.remove_prefix(1);
    } else {
      return false;
    }
  }
  return true;
}

base::Result<std::vector<spellResult>> readResultPairs(std::string_view bytes) {
  Json root;
  try {
    root = Json::parse(bytes);
  } catch (const std::exception& e) {
    return base::fail(base::ErrorCode::kInvalidInput, e.what());
  }
  auto notResult = [] { return base::fail(base::ErrorCode::kInvalidInput, "not a result file"); };
  if (!root.is_array()) return notResult();
  std::vector<spellResult> pairs;
  for (const Json& item : root) {
    if (!item.is_object()) return notResult();
    auto origin = item.find("origin_html");
    auto html = item.find("html");
    if (origin == item.end() || html == item.end() || !origin->is_string() || !html->is_string()) {
      return notResult();
    }
    spellResult pair{origin->get<std::string>(), html->get<std::string>()};
    auto flag = [&item](const char* key) {
      auto it = item.find(key);
      return it != item.end() && it->is_string() && it->get<std::string>() == "1";
    };
    auto fill = item.find("fill");
    if (fill != item.end() && fill->is_string()) pair.fill = fill->get<std::string>();
    pair.unchecked = flag("unchecked");
    pair.stopped = flag("stopped");
    pair.cancelled = flag("cancelled");
    pairs.push_back(std::move(pair));
  }
  return pairs;
}

std::string resultJson(const std::vector<spellResult>& pairs) {
  std::string out = "[";
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (i > 0) out += ',';
    out += "{\"origin_html\":";
    base::appendJsonString(out, pairs[i].OriginHTML);
    out += ",\"html\":";
    base::appendJsonString(out, pairs[i].HTML);
    if (pairs[i].fill) {
      out += ",\"fill\":";
      base::appendJsonString(out, *pairs[i].fill);
    }
    if (pairs[i].unchecked) out += ",\"unchecked\":\"1\"";
    if (pairs[i].stopped) out += ",\"stopped\":\"1\"";
    if (pairs[i].cancelled) out += ",\"cancelled\":\"1\"";
    out += '}';
  }
  out += ']';
  return out;
}

}  // namespace speller
