#include <winsock2.h>

#include "server/listen_socket.h"

namespace server {

// SO_EXCLUSIVEADDRUSE: no other socket may bind the port while this one
// has it; Windows lets a closed connection's port be bound again at once.
void setListenOptions(socket_t sock) {
  BOOL yes = TRUE;
  ::setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
}

}  // namespace server
