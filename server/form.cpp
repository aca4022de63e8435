#include "server/form.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "base/file_io.h"
#include "base/text.h"
#include "documents/save_json.h"
#include "server/url_form.h"

namespace server {
namespace {

const std::string& firstOf(const std::multimap<std::string, std::string>& fields,
                           const std::string& name) {
  static const std::string none;
  auto it = fields.find(name);
  return it == fields.end() ? none : it->second;
}

// Writes one file part into a fresh temporary file.
class Spool {
 public:
  explicit Spool(const std::string& dir) {
    if (auto temp = base::createTempFile(dir + "/" + base::kSpoolPrefix)) {
      fd_ = temp->fd;
      path_ = std::move(temp->path);
    } else {
      error_ = temp.error();
    }
  }
  ~Spool() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool write(const char* data, size_t len) {
    while (fd_ >= 0 && len > 0) {
      ssize_t n = ::write(fd_, data, len);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (!error_) error_ = writeError(n < 0 ? errno : ENOSPC);
        failed_ = true;
        return false;
      }
      data += n;
      len -= static_cast<size_t>(n);
    }
    return fd_ >= 0;
  }
  bool finish() {
    bool ok = fd_ >= 0 && !failed_;
    if (fd_ >= 0 && ::close(fd_) != 0) {
      if (!error_) error_ = writeError(errno);
      ok = false;
    }
    fd_ = -1;
    return ok;
  }
  const std::string& path() const { return path_; }
  // Why the part could not be written; nullopt while it could.
  const std::optional<base::Error>& error() const { return error_; }

 private:
  static base::Error writeError(int code) {
    const base::ErrorCode kind = code == ENOSPC ? base::ErrorCode::kNoSpace : base::ErrorCode::kIo;
    return base::Error{kind, std::string("cannot store the upload: ") + std::strerror(code)};
  }

  std::optional<base::Error> error_;
  std::string path_;
  int fd_ = -1;
  bool failed_ = false;
};

bool isUrlEncoded(const std::string& type) {
  return base::toLowerAscii(type).starts_with("application/x-www-form-urlencoded");
}

// "application/json", parameters such as a charset aside.
bool isJson(const std::string& type) {
  const std::string lower = base::toLowerAscii(type);
  std::string_view media(lower);
  media = media.substr(0, media.find(';'));
  while (!media.empty() && (media.back() == ' ' || media.back() == '\t')) media.remove_suffix(1);
  return media == "application/json";
}

}  // namespace

const std::string& Form::value(const std::string& name) const {
  auto it = query.find(name);
  return it != query.end() ? it->second : firstOf(body, name);
}

const std::string& Form::bodyValue(const std::string& name) const { return firstOf(body, name); }

namespace {

// Counts body bytes against kMaxBody; false (and tooLarge set) past it.
struct BodyCounter {
  Form& form;
  size_t total = 0;
  bool operator()(size_t len) {
    total += len;
    if (total > kMaxBody) form.tooLarge = true;
    return !form.tooLarge;
  }
};

// The multipart half: text fields into form.body, the first "uploadFile"
// part spooled when spoolDir is given.
void readMultipart(Form& form, const httplib::ContentReader& reader, const std::string& spoolDir) {
  BodyCounter count{form};
  size_t fieldBytes = 0;
  bool fieldsFull = false;
  std::optional<Spool> spool;
  enum class Part { kField, kSpooled, kDiscarded } part = Part::kDiscarded;
  std::string name, value;
  auto endPart = [&] {
    if (part == Part::kField && !fieldsFull) form.body.emplace(name, std::move(value));
    if (part == Part::kSpooled) {
      form.file->complete = spool->finish() && !form.tooLarge;
      form.file->storeError = spool->error();
    }
    value.clear();
  };
  bool started = false;
  const bool whole = reader(
      [&](const httplib::MultipartFormData& header) {
        if (started) endPart();
        started = true;
        name = header.name;
        if (header.filename.empty()) {
          part = Part::kField;
        } else if (header.name == "uploadFile" && !spoolDir.empty() && !form.file) {
          spool.emplace(spoolDir);
          form.file = UploadedFile{header.filename, spool->path(), false, std::nullopt};
          part = Part::kSpooled;
        } else {
          part = Part::kDiscarded;
        }
        return true;
      },
      [&](const char* data, size_t len) {
        if (!count(len)) return false;
        if (part == Part::kField && !fieldsFull) {
          fieldBytes += len;
          if (fieldBytes > kMaxFields + 4096) {
            fieldsFull = true;
          } else {
            value.append(data, len);
          }
        } else if (part == Part::kSpooled) {
          spool->write(data, len);
        }
        return true;
      });
  if (started) endPart();
  // A body cut short or malformed leaves its file part incomplete.
  if (form.file && !whole) form.file->complete = false;
  if (form.tooLarge) {
    form.body.clear();
    if (form.file) {
      base::removeFile(form.file->tempPath);
      form.file.reset();
    }
  }
}

// The other bodies: the fields of a URL-encoded one, or a JSON one as it
// stands, up to kMaxFields bytes; a larger body keeps nothing, whatever
// followed.
void readUrlEncoded(Form& form, const httplib::Request& req, const httplib::ContentReader& reader) {
  BodyCounter count{form};
  std::string text;
  // The whole body at once, rather than copied over as it grows, with the
  // JSON reader's room after it.
  const uint64_t length = req.get_header_value<uint64_t>("Content-Length");
  if (length <= kMaxFields) text.reserve(static_cast<size_t>(length) + documents::kSaveJsonRoom);
  reader([&](const char* data, size_t len) {
    if (!count(len)) return false;
    if (count.total <= kMaxFields) {
      text.append(data, len);
    } else if (!text.empty()) {
      text.clear();
      text.shrink_to_fit();
    }
    return true;
  });
  const std::string type = req.get_header_value("Content-Type");
  form.jsonBody = isJson(type);
  if (form.tooLarge || count.total > kMaxFields) return;
  if (form.jsonBody) {
    const size_t size = text.size();
    text.append(documents::kSaveJsonRoom, ' ');
    text.resize(size);
    form.json = std::move(text);
  } else if (isUrlEncoded(type)) {
    parseUrlEncoded(text, form.body);
  }
}

}  // namespace

Form parseForm(const httplib::Request& req, const httplib::ContentReader* reader,
               const std::string& spoolDir) {
  Form form;
  form.query.insert(req.params.begin(), req.params.end());
  if (reader == nullptr) return form;
  if (req.is_multipart_form_data()) {
    readMultipart(form, *reader, spoolDir);
  } else {
    readUrlEncoded(form, req, *reader);
  }
  return form;
}

}  // namespace server
