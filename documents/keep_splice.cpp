#include "documents/keep_splice.h"

#include <algorithm>

#include "documents/line_break.h"
#include "documents/text_diff.h"

namespace documents {

void MappedText::literal(size_t raw, std::string_view bytes) {
  if (bytes.empty()) return;
  if (!pieces.empty() && pieces.back().literal && pieces.back().rawEnd == raw) {
    pieces.back().rawEnd += bytes.size();
    pieces.back().shownEnd += bytes.size();
  } else {
    pieces.push_back({raw, raw + bytes.size(), shown.size(), shown.size() + bytes.size(), true});
  }
  shown += bytes;
}

void MappedText::whole(size_t raw, size_t rawEnd, std::string_view shows) {
  pieces.push_back({raw, rawEnd, shown.size(), shown.size() + shows.size(), false});
  shown += shows;
}

MappedText MappedText::keep(const std::vector<std::pair<size_t, size_t>>& ranges,
                            std::string_view drop) const {
  MappedText out;
  out.emptyAt = emptyAt;
  size_t p = 0;
  for (auto [from, to] : ranges) {
    while (p < pieces.size() && pieces[p].shownEnd <= from) ++p;
    for (size_t q = p; q < pieces.size() && pieces[q].shown < to; ++q) {
      const ShownPiece& piece = pieces[q];
      if (!piece.literal) {
        if (piece.shown >= from && piece.shownEnd <= to)
          out.whole(piece.raw, piece.rawEnd,
                    std::string_view(shown).substr(piece.shown, piece.shownEnd - piece.shown));
        continue;
      }
      size_t a = std::max(from, piece.shown), b = std::min(to, piece.shownEnd);
      size_t raw = piece.raw + (a - piece.shown);
      std::string_view bytes = std::string_view(shown).substr(a, b - a);
      size_t start = 0;
      for (size_t k = 0; k <= bytes.size(); ++k) {
        if (k < bytes.size() && drop.find(bytes[k]) == std::string_view::npos) continue;
        out.literal(raw + start, bytes.substr(start, k - start));
        start = k + 1;
      }
    }
  }
  if (!out.pieces.empty()) out.emptyAt = out.pieces.front().raw;
  return out;
}

namespace {

// The original offset of shown offset at, which a piece covers.
size_t rawAt(const ShownPiece& piece, size_t at) {
  return piece.literal ? piece.raw + (at - piece.shown) : (at == piece.shown ? piece.raw : piece.rawEnd);
}

}  // namespace

void spliceText(const MappedText& text, std::string_view value, const TextWriter& write,
                std::vector<RawEdit>& edits) {
  const auto& pieces = text.pieces;
  size_t p = 0;
  for (const TextChange& change : diffText(text.shown, value)) {
    std::string inserted;
    write(inserted, change.after);
    if (change.from == change.to) {  // a pure insertion
      size_t at = text.emptyAt;
      if (change.from > 0) {
        while (p < pieces.size() && pieces[p].shownEnd < change.from) ++p;
        at = rawAt(pieces[p], change.from);
      } else if (!pieces.empty()) {
        at = pieces.front().raw;
      }
      edits.push_back({at, at, std::move(inserted)});
      continue;
    }
    while (p < pieces.size() && pieces[p].shownEnd <= change.from) ++p;
    bool first = true;
    for (size_t q = p; q < pieces.size() && pieces[q].shown < change.to; ++q) {
      size_t a = std::max(change.from, pieces[q].shown), b = std::min(change.to, pieces[q].shownEnd);
      RawEdit edit{rawAt(pieces[q], a), rawAt(pieces[q], b), {}};
      if (first) edit.text = std::move(inserted);
      first = false;
      if (!edits.empty() && edits.back().to == edit.from && edit.text.empty()) {
        edits.back().to = edit.to;
      } else {
        edits.push_back(std::move(edit));
      }
    }
  }
}

TextWriter markWriter(std::string lineBreak, bool escapeXml) {
  return [lineBreak = std::move(lineBreak), escapeXml](std::string& out, std::string_view value) {
    for (size_t i = 0; i < value.size(); ++i) {
      if (value.substr(i).starts_with(kLineBreakMark)) {
        out += lineBreak;
        i += kLineBreakMark.size() - 1;
      } else if (escapeXml && value[i] == '&') {
        out += "&amp;";
      } else if (escapeXml && value[i] == '<') {
        out += "&lt;";
      } else if (escapeXml && value[i] == '>') {
        out += "&gt;";
      } else {
        out += value[i];
      }
    }
  };
}

std::string applyEdits(std::string_view original, const std::vector<RawEdit>& edits) {
  size_t size = original.size();
  for (const auto& e : edits) size += e.text.size();
  std::string out;
  out.reserve(size);
  size_t pos = 0;
  for (const auto& e : edits) {
    out.append(original, pos, e.from - pos);
    out += e.text;
    pos = e.to;
  }
  out.append(original, pos);
  return out;
}

}  // namespace documents
