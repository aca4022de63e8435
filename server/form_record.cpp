#include "server/form_record.h"

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>

#include "base/file_io.h"
#include "base/json_writer.h"

namespace server {

constexpr std::string_view kSuffix = ".form";

bool isFormRecordName(std::string_view name) { return name.ends_with(kSuffix); }

std::string formRecordPath(std::string_view workDir, std::string_view uploadName) {
  return base::workPath(workDir, std::string(uploadName) + std::string(kSuffix));
}

base::Result<void> writeUploadForm(std::string_view workDir, std::string_view uploadName,
                                   const UploadForm& form) {
  std::string time = form.time;
  if (time.empty()) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    time = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
  }
  std::map<std::string, std::string> record = {{"checker", form.checker},
                                               {"keep", form.keep ? "1" : "0"},
                                               {"time", time},
                                               {"workType", form.workType}};
  if (!form.lines.empty()) record.emplace("lines", form.lines);
  return base::writeFileAtomic(formRecordPath(workDir, uploadName), base::writeJsonMap(record));
}

std::optional<UploadForm> readUploadForm(std::string_view workDir, std::string_view uploadName) {
  auto bytes = base::readFile(formRecordPath(workDir, uploadName), base::Links::kRefuse);
  // A record is a few dozen bytes; anything much larger is not one.
  if (!bytes || bytes->size() > 4096) return std::nullopt;
  const nlohmann::json json = nlohmann::json::parse(*bytes, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  UploadForm form;
  for (auto [key, field] : {std::pair{"workType", &form.workType}, std::pair{"checker", &form.checker},
                            std::pair{"time", &form.time}}) {
    auto it = json.find(key);
    if (it == json.end() || !it->is_string()) return std::nullopt;
    *field = it->get<std::string>();
  }
  auto keep = json.find("keep");
  if (keep == json.end() || !keep->is_string() || (*keep != "1" && *keep != "0")) return std::nullopt;
  form.keep = *keep == "1";
  // Optional: a count in decimal digits, or nothing.
  auto lines = json.find("lines");
  if (lines != json.end() && lines->is_string()) {
    const std::string digits = lines->get<std::string>();
    if (!digits.empty() && digits.size() < 12 &&
        digits.find_first_not_of("0123456789") == std::string::npos) {
      form.lines = digits;
    }
  }
  return form;
}

}  // namespace server
