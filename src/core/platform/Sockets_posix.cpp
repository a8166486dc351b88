/*
 * Narrows a socket handle held as an intptr_t to a POSIX descriptor for shutdown and close.
 */
#include <sys/socket.h>
#include <unistd.h>

#include "core/platform/Sockets.h"

namespace platform {

void ShutdownSocket(std::intptr_t socket) { ::shutdown(static_cast<int>(socket), SHUT_RDWR); }

void CloseSocket(std::intptr_t socket) { ::close(static_cast<int>(socket)); }

}  // namespace platform
