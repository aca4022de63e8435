// What keeps the loopback server to its own page and local tools.
//
// - hostAllowed: the Host header must be 127.0.0.1:P or localhost:P, with P
//   the port the server listens on; other hosts (DNS rebinding) are refused.
// - clientIsLocalHost: for endpoints that act or read work files. The peer
//   must be 127.0.0.1, an Origin header (when present) must be this server,
//   and Sec-Fetch-Site must not be "cross-site" or "same-site". A request to
//   an acting endpoint (kActingPaths) must also carry "X-Requested-With:
//   XMLHttpRequest": the page's own requests do, and a page of another site
//   cannot add it without a preflight, which is never allowed. On refusal it
//   writes 403 "Bad Request" and returns false.
// - cleanPath: the canonical form of a decoded path (no doubled slashes, no
//   "." or ".." segments, a trailing slash kept), for the 301 redirect.
#pragma once

#include <httplib.h>

#include <string>
#include <string_view>

namespace server {

// The endpoints that act (rather than read or upload), and the work list,
// which names the user's files: the one list of them.
inline constexpr std::string_view kActingPaths[] = {"/shutdown", "/recheck",  "/cancelCheck",
                                                    "/addWord",  "/listWork", "/deleteWork"};

// Sent with every page file: scripts, styles and anything else the page loads
// come from the page's own origin only; no inline script or style, no
// plugins, no framing by other pages.
inline constexpr std::string_view kPagePolicy =
    "default-src 'self'; script-src 'self'; style-src 'self'; object-src 'none'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

bool hostAllowed(const httplib::Request& req, int port);

bool clientIsLocalHost(httplib::Response& res, const httplib::Request& req, int port);

// The same test, without writing a reply.
bool accessAllowed(const httplib::Request& req, int port);

void refuse(httplib::Response& res);

std::string cleanPath(std::string_view path);

// The path escaped again for a Location header.
std::string escapePath(std::string_view path);

}  // namespace server
