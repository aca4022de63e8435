#include "documents/xml_writer.h"

#include "documents/xml_text.h"

namespace documents {
namespace {

void newLine(std::string& out, size_t depth) {
  out += '\n';
  out.append(2 * depth, ' ');
}

void writeElement(std::string& out, std::string_view name, const XmlRecordSpec& spec,
                  void* record, size_t depth) {
  out += '<';
  out += name;
  for (const XmlField& f : spec.fields) {
    if (f.binding != XmlBinding::kAttribute) continue;
    out += ' ';
    out += f.name;
    out += "=\"";
    appendXmlEscaped(out, *f.string(record));
    out += '"';
  }
  out += '>';
  bool children = false;
  for (const XmlField& f : spec.fields) {
    switch (f.binding) {
      case XmlBinding::kText:
        appendXmlEscaped(out, *f.string(record));
        break;
      case XmlBinding::kChild:
        newLine(out, depth + 1);
        out += '<';
        out += f.name;
        out += '>';
        appendXmlEscaped(out, *f.string(record));
        out += "</";
        out += f.name;
        out += '>';
        children = true;
        break;
      case XmlBinding::kRecord:
        newLine(out, depth + 1);
        writeElement(out, f.name, *f.spec, f.record(record), depth + 1);
        children = true;
        break;
      case XmlBinding::kList:
        for (size_t i = 0, n = f.count(record); i < n; ++i) {
          newLine(out, depth + 1);
          writeElement(out, f.name, *f.spec, f.entry(record, i), depth + 1);
          children = true;
        }
        break;
      case XmlBinding::kAttribute:
        break;
    }
  }
  if (children) newLine(out, depth);
  out += "</";
  out += name;
  out += '>';
}

}  // namespace

std::string writeXmlRecords(std::string_view rootName, const XmlRecordSpec& spec,
                            const void* root) {
  std::string out;
  // The accessors take mutable records; writing only reads through them.
  writeElement(out, rootName, spec, const_cast<void*>(root), 0);
  return out;
}

}  // namespace documents
