#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>

#include "owned_fd.h"

// The POSIX side of the single-instance socket. Paths are bytes; errors are errno values.
namespace twinpics::local {

// Makes folder with mode 0700 unless it exists, and closes it to others if it is open; 0 when
// it is then a real folder (no link) of this user, else why not (EPERM: another user's).
int makePrivateFolder(const QByteArray& folder);

// An exclusive lock on the file at path, created if missing, held while the descriptor is
// open; empty, with error set, when another holder keeps it past the deadline.
OwnedFd lockFile(const QByteArray& path, QDeadlineTimer deadline, int& error);

// Connects to the stream socket at path, waiting for room in its queue until the deadline.
// On failure error tells why: ENOENT no socket there, ECONNREFUSED nobody listens on it,
// EAGAIN its queue stayed full.
OwnedFd connectTo(const QByteArray& path, QDeadlineTimer deadline, int& error);

// A stream socket bound at path, which must not exist yet, open to this user alone and
// listening; non-blocking.
OwnedFd listenAt(const QByteArray& path, int backlog, int& error);

// Sends all of bytes before the deadline; false when the time runs out or the peer goes.
bool sendAll(int fd, QByteArrayView bytes, QDeadlineTimer deadline);

// Receives until size bytes have come, the peer closes or the deadline passes.
QByteArray receive(int fd, qsizetype size, QDeadlineTimer deadline);

} // namespace twinpics::local
