// Dates of HTTP headers (Last-Modified, If-Modified-Since, If-Range) in
// their one modern form, "Sun, 06 Nov 1994 08:49:37 GMT". One implementation
// per platform (http_date_posix.cpp, http_date_win32.cpp). Safe from any
// thread.
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace server {

std::string httpDate(time_t t);

// Nothing for any text that is not a whole date of that form.
std::optional<time_t> parseHttpDate(const std::string& text);

}  // namespace server
