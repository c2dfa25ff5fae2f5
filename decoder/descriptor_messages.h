#pragma once

#include "owned_fd.h"

#include <sys/types.h>

#include <cstddef>

namespace twinpics {

// Sends one message on a SOCK_SEQPACKET socket with, unless fd is -1, a copy of that
// descriptor. False on failure, with errno set.
bool sendMessage(int socket, const void* data, std::size_t size, int fd);

// Receives one message into data and the descriptor that came with it, if any (further
// ones are closed). Returns the bytes received, 0 when the other end has closed, -1 on
// failure with errno set.
ssize_t receiveMessage(int socket, void* data, std::size_t size, OwnedFd& fd);

} // namespace twinpics
