#include "server/guard.h"

#include <algorithm>
#include <vector>

#include "base/text.h"

namespace server {
namespace {

bool isOwnAuthority(const std::string& authority, int port) {
  const std::string suffix = ":" + std::to_string(port);
  const std::string a = base::toLowerAscii(authority);
  return a == "127.0.0.1" + suffix || a == "localhost" + suffix;
}

}  // namespace

bool hostAllowed(const httplib::Request& req, int port) {
  return req.get_header_value_count("Host") == 1 && isOwnAuthority(req.get_header_value("Host"), port);
}

void refuse(httplib::Response& res) {
  res.status = 403;
  res.set_content("Bad Request", "text/plain; charset=utf-8");
}

bool clientIsLocalHost(httplib::Response& res, const httplib::Request& req, int port) {
  if (accessAllowed(req, port)) return true;
  refuse(res);
  return false;
}

bool accessAllowed(const httplib::Request& req, int port) {
  const std::string peer = req.remote_addr.substr(0, req.remote_addr.find(':'));
  bool ok = peer == "127.0.0.1";
  if (ok && req.has_header("Origin")) {
    const std::string origin = base::toLowerAscii(req.get_header_value("Origin"));
    const std::string suffix = ":" + std::to_string(port);
    ok = origin == "http://127.0.0.1" + suffix || origin == "http://localhost" + suffix;
  }
  if (ok && req.has_header("Sec-Fetch-Site")) {
    const std::string site = base::toLowerAscii(req.get_header_value("Sec-Fetch-Site"));
    ok = site != "cross-site" && site != "same-site";
  }
  if (ok && std::ranges::find(kActingPaths, req.path) != std::end(kActingPaths)) {
    ok = req.get_header_value_count("X-Requested-With") == 1 &&
         req.get_header_value("X-Requested-With") == "XMLHttpRequest";
  }
  return ok;
}

std::string cleanPath(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view part = path.substr(pos, slash - pos);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    pos = slash + 1;
  }
  std::string out;
  for (auto part : parts) {
    out += '/';
    out += part;
  }
  if (out.empty()) return "/";
  if (path.ends_with('/')) out += '/';
  return out;
}

std::string escapePath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || std::string_view("-_.~$&+,/:;=@!'()*").find(static_cast<char>(c)) !=
                               std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace server
