// Fuzz target: form decoding, one half per selector value (the input's last
// byte):
//   low values: a URL-encoded body, in chunks, under any content type: the fields are
//     the library's query parser's reading of the body when the type says
//     so, none otherwise; fields percent-encoded by us decode back; a body
//     past the caps keeps nothing, one right at the field cap is still read;
//   middle values: a multipart body through the library's own multipart parser, in
//     chunks, spooling its file: the fields and the spooled file hold
//     exactly what the parts held, and no spool file is left but the one
//     the form hands over;
//   high values: a made-up sequence of multipart parts with bodies of many megabytes:
//     the caps hold and a body past kMaxBody keeps nothing.
#include <fuzzer/FuzzedDataProvider.h>
#include <httplib.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <source_location>
#include <string>
#include <vector>

#include "server/form.h"

namespace {

// Aborts, naming the line of the property that failed.
void check(bool ok, std::source_location at = std::source_location::current()) {
  if (ok) return;
  std::fprintf(stderr, "property at line %u does not hold\n", static_cast<unsigned>(at.line()));
  std::abort();
}

const std::string& spoolDir() {
  static const std::string dir = [] {
    static char name[] = "/tmp/kavel-fuzz-form-XXXXXX";
    check(mkdtemp(name) != nullptr);
    std::atexit([] { std::filesystem::remove_all(name); });
    return std::string(name);
  }();
  return dir;
}

size_t filesIn(const std::string& dir) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

std::string contentsOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A megabyte of zeros that the made-up parts hand over many times.
const std::string kMegabyte(size_t{1} << 20, '\0');

// Cuts data into the chunk sizes the input asks for.
std::vector<std::string_view> chunksOf(std::string_view data, FuzzedDataProvider& in) {
  std::vector<std::string_view> chunks;
  while (!data.empty()) {
    size_t n = std::min(data.size(), in.ConsumeIntegralInRange<size_t>(1, 4096));
    chunks.push_back(data.substr(0, n));
    data.remove_prefix(n);
  }
  return chunks;
}

std::string percentEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

void urlEncoded(FuzzedDataProvider& in) {
  static const char* const kTypes[] = {"application/x-www-form-urlencoded",
                                       "Application/X-WWW-Form-URLEncoded; charset=UTF-8", "text/plain", ""};
  httplib::Request req;
  req.method = "POST";
  const std::string type = kTypes[in.ConsumeIntegralInRange(0, 3)];
  if (!type.empty()) req.set_header("Content-Type", type);
  const uint8_t pad = in.ConsumeIntegral<uint8_t>();
  const bool ours = in.ConsumeBool();
  std::string body;
  httplib::Params expected;
  std::set<std::string> seen;
  if (ours) {
    // Fields encoded by us, every byte as %XX, read back as they were.
    while (in.remaining_bytes() > 0 && expected.size() < 16) {
      std::string key = in.ConsumeRandomLengthString(32), value = in.ConsumeRandomLengthString(64);
      if (key.empty()) continue;
      if (!body.empty()) body += '&';
      std::string field = percentEncoded(key) + "=" + percentEncoded(value);
      if (seen.insert(field).second) expected.emplace(key, value);  // a repeat counts once
      body += field;
    }
  } else {
    body = in.ConsumeRandomLengthString(8192);
    httplib::detail::parse_query_text(body, expected);
  }
  // Rarely, zeros after the body take it past one of the caps.
  const size_t extra = pad != 0xFF ? 0 : in.ConsumeBool() ? server::kMaxFields : server::kMaxBody;
  const std::vector<std::string_view> chunks = chunksOf(body, in);
  httplib::ContentReader reader(
      [&](const httplib::ContentReceiver& receive) {
        for (auto chunk : chunks)
          if (!receive(chunk.data(), chunk.size())) return false;
        for (size_t sent = 0; sent < extra; sent += kMegabyte.size())
          if (!receive(kMegabyte.data(), kMegabyte.size())) return false;
        return true;
      },
      [](const httplib::MultipartContentHeader&, const httplib::ContentReceiver&) { return false; });
  const server::Form form = server::parseForm(req, &reader, spoolDir());
  check(!form.file && form.query.empty());
  check(form.tooLarge == (body.size() + extra > server::kMaxBody));
  const bool counts = type.starts_with("application") || type.starts_with("Application");
  // The zeros go in whole megabytes.
  const size_t zeros = (extra + kMegabyte.size() - 1) / kMegabyte.size() * kMegabyte.size();
  if (!counts || body.size() + zeros > server::kMaxFields) {
    check(form.body.empty());
  } else if (extra == 0) {
    check(form.body == std::multimap<std::string, std::string>(expected.begin(), expected.end()));
  } else {
    // A body that ends right at the cap is still read, as the library reads it.
    httplib::Params whole;
    httplib::detail::parse_query_text(body + std::string(zeros, '\0'), whole);
    check(form.body == std::multimap<std::string, std::string>(whole.begin(), whole.end()));
  }
}

struct Part {
  std::string name, filename, data;
};

void multipart(FuzzedDataProvider& in) {
  const std::string boundary = in.ConsumeRandomLengthString(12);
  const bool spool = in.ConsumeBool();
  const std::string body = in.ConsumeRandomLengthString(16384);
  if (boundary.empty()) return;
  httplib::Request req;
  req.method = "POST";
  req.set_header("Content-Type", "multipart/form-data; boundary=" + boundary);
  const std::vector<std::string_view> chunks = chunksOf(body, in);
  // What the library's parser makes of the body, and whether it read it whole.
  auto parse = [&](const httplib::MultipartContentHeader& header, const httplib::ContentReceiver& receive) {
    httplib::detail::MultipartFormDataParser parser;
    parser.set_boundary(std::string(boundary));
    for (auto chunk : chunks)
      if (!parser.parse(chunk.data(), chunk.size(), receive, header)) return false;
    return parser.is_valid();
  };
  std::vector<Part> parts;
  const bool whole = parse(
      [&](const httplib::MultipartFormData& header) {
        parts.push_back({header.name, header.filename, {}});
        return true;
      },
      [&](const char* data, size_t n) {
        parts.back().data.append(data, n);
        return true;
      });
  httplib::ContentReader reader([](const httplib::ContentReceiver&) { return false; }, parse);
  const server::Form form = server::parseForm(req, &reader, spool ? spoolDir() : "");

  std::multimap<std::string, std::string> fields;
  const Part* file = nullptr;
  for (const Part& part : parts) {
    if (part.filename.empty()) {
      fields.emplace(part.name, part.data);
    } else if (spool && part.name == "uploadFile" && file == nullptr) {
      file = &part;
    }
  }
  check(!form.tooLarge && form.body == fields);
  check(form.file.has_value() == (file != nullptr));
  if (file != nullptr) {
    check(form.file->filename == file->filename && form.file->complete == whole);
    check(contentsOf(form.file->tempPath) == file->data);
    std::filesystem::remove(form.file->tempPath);
  }
  check(filesIn(spoolDir()) == 0);
}

void largeParts(FuzzedDataProvider& in) {
  const bool whole = in.ConsumeBool();
  struct MadePart {
    std::string name, filename;
    std::vector<std::string> small;
    size_t megabytes = 0;
  };
  std::vector<MadePart> parts;
  size_t total = 0;
  while (in.remaining_bytes() > 0 && parts.size() < 8) {
    static const char* const kNames[] = {"resfile", "uploadFile", "saveData"};
    MadePart part{kNames[in.ConsumeIntegralInRange(0, 2)], in.ConsumeBool() ? "a.srt" : "", {}, 0};
    for (int i = in.ConsumeIntegralInRange(0, 3); i > 0; --i) part.small.push_back(in.ConsumeRandomLengthString(64));
    // Now and then tens or hundreds of megabytes, most parts none.
    const uint8_t size = in.ConsumeIntegral<uint8_t>();
    part.megabytes = size >= 248 ? static_cast<size_t>(size - 247) * 40 : 0;
    total += part.megabytes << 20;
    for (const auto& s : part.small) total += s.size();
    parts.push_back(std::move(part));
  }
  httplib::Request req;
  req.method = "POST";
  req.set_header("Content-Type", "multipart/form-data; boundary=x");
  httplib::ContentReader reader(
      [](const httplib::ContentReceiver&) { return false; },
      [&](const httplib::MultipartContentHeader& header, const httplib::ContentReceiver& receive) {
        for (const MadePart& part : parts) {
          httplib::MultipartFormData data{part.name, "", part.filename, ""};
          if (!header(data)) return false;
          for (const auto& s : part.small)
            if (!receive(s.data(), s.size())) return false;
          for (size_t i = 0; i < part.megabytes; ++i)
            if (!receive(kMegabyte.data(), kMegabyte.size())) return false;
        }
        return whole;
      });
  // No spooling: a spooled part of hundreds of megabytes would be written out.
  const server::Form form = server::parseForm(req, &reader);
  check(!form.file && form.tooLarge == (total > server::kMaxBody));
  if (form.tooLarge) check(form.body.empty());
  size_t fieldBytes = 0;
  for (const auto& [name, value] : form.body) fieldBytes += value.size();
  check(fieldBytes <= server::kMaxFields + 4096);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  // The bodies of many megabytes are slow: they get a small share.
  const uint8_t half = in.ConsumeIntegral<uint8_t>();
  if (half < 112) {
    urlEncoded(in);
  } else if (half < 240) {
    multipart(in);
  } else {
    largeParts(in);
  }
  return 0;
}
