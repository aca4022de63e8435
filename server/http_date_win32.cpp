// The C runtime of Windows has neither strptime nor timegm: the standard
// library's time_get reads the date, _mkgmtime counts its seconds.
#include <iomanip>
#include <locale>
#include <sstream>

#include "server/http_date.h"

namespace server {

std::string httpDate(time_t t) {
  char buf[64];
  struct tm tm {};
  if (gmtime_s(&tm, &t) != 0) return {};
  strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  return buf;
}

std::optional<time_t> parseHttpDate(const std::string& text) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  struct tm tm {};
  in >> std::get_time(&tm, "%a, %d %b %Y %H:%M:%S GMT");
  if (in.fail() || in.peek() != std::char_traits<char>::eof()) return std::nullopt;
  const time_t t = _mkgmtime(&tm);
  if (t == -1) return std::nullopt;
  return t;
}

}  // namespace server
