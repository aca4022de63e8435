#include <sys/socket.h>

#include "server/listen_socket.h"

namespace server {

// SO_REUSEADDR alone: SO_REUSEPORT, the library's default here, would let a
// second listener of the same user share the port without an error.
void setListenOptions(socket_t sock) {
  int yes = 1;
  ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

}  // namespace server
