// What every endpoint gets besides the request and reply.
#pragma once

#include <httplib.h>

#include "server/form.h"
#include "server/server.h"

namespace server {

struct Context {
  const Settings& settings;
  int port;  // the port actually listened on
  const Form& form;
};

using Endpoint = void (*)(const Context&, const httplib::Request&, httplib::Response&);

}  // namespace server
