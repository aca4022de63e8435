// Options of the listening socket. The port may be bound again at once after
// an earlier run ended (its closed connections linger for a minute), but
// never while another socket listens on it, whoever owns that socket.
// One implementation per platform (listen_socket_posix.cpp, listen_socket_win32.cpp).
#pragma once

#include <httplib.h>

namespace server {

void setListenOptions(socket_t sock);

}  // namespace server
