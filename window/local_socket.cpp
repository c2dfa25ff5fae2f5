#include "local_socket.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace twinpics::local {
namespace {

constexpr int retryMilliseconds = 20;

// The socket address of path; false when path does not fit in one.
bool addressOf(const QByteArray& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    return true;
}

// A stream socket for path, with flags, and its address; empty, with error set, when path
// does not fit in an address or there is no socket to be had.
OwnedFd socketFor(const QByteArray& path, int flags, sockaddr_un& address, int& error) {
    if (!addressOf(path, address)) {
        error = ENAMETOOLONG;
        return {};
    }
    OwnedFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | flags, 0));
    if (!socket.isValid())
        error = errno;
    return socket;
}

int remainingMilliseconds(QDeadlineTimer deadline) {
    return int(std::max<qint64>(0, deadline.remainingTime()));
}

// Waits until fd is ready for events or the deadline passes; false on the deadline.
bool waitFor(int fd, short events, QDeadlineTimer deadline) {
    pollfd entry{fd, events, 0};
    int ready = 0;
    do
        ready = ::poll(&entry, 1, remainingMilliseconds(deadline));
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

} // namespace

int makePrivateFolder(const QByteArray& folder) {
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return errno;
    // Opened without following a link: a link or a file there fails with ELOOP or ENOTDIR.
    const OwnedFd opened(
        ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened.isValid())
        return errno;
    struct stat info {};
    if (::fstat(opened.get(), &info) != 0)
        return errno;
    if (info.st_uid != ::geteuid())
        return EPERM;
    if ((info.st_mode & 077) != 0 && ::fchmod(opened.get(), 0700) != 0)
        return errno;
    return 0;
}

OwnedFd lockFile(const QByteArray& path, QDeadlineTimer deadline, int& error) {
    OwnedFd file(::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!file.isValid()) {
        error = errno;
        return {};
    }
    while (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error = errno;
            return {};
        }
        if (deadline.hasExpired()) {
            error = EWOULDBLOCK;
            return {};
        }
        ::usleep(retryMilliseconds * 1000);
    }
    return file;
}

OwnedFd connectTo(const QByteArray& path, QDeadlineTimer deadline, int& error) {
    sockaddr_un address;
    OwnedFd socket = socketFor(path, 0, address, error);
    if (!socket.isValid())
        return {};
    // A blocking connect waits for room in a full queue as long as the send timeout.
    const int wait = remainingMilliseconds(deadline);
    const timeval timeout{wait / 1000, (wait % 1000) * 1000};
    ::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    int result = 0;
    do
        result = ::connect(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address));
    while (result != 0 && errno == EINTR && !deadline.hasExpired());
    if (result != 0) {
        error = errno;
        return {};
    }
    ::fcntl(socket.get(), F_SETFL, ::fcntl(socket.get(), F_GETFL) | O_NONBLOCK);
    return socket;
}

OwnedFd listenAt(const QByteArray& path, int backlog, int& error) {
    sockaddr_un address;
    OwnedFd socket = socketFor(path, SOCK_NONBLOCK, address, error);
    if (!socket.isValid())
        return {};
    // bind fails on an existing file, so two launches never both take the path.
    if (::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        error = errno;
        return {};
    }
    if (::chmod(path.constData(), 0600) != 0 || ::listen(socket.get(), backlog) != 0) {
        error = errno;
        ::unlink(path.constData());
        return {};
    }
    return socket;
}

bool sendAll(int fd, QByteArrayView bytes, QDeadlineTimer deadline) {
    while (!bytes.isEmpty()) {
        const ssize_t sent =
            ::send(fd, bytes.data(), std::size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            bytes = bytes.sliced(sent);
            continue;
        }
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (!waitFor(fd, POLLOUT, deadline))
            return false;
    }
    return true;
}

QByteArray receive(int fd, qsizetype size, QDeadlineTimer deadline) {
    QByteArray received;
    char buffer[256];
    while (received.size() < size && waitFor(fd, POLLIN, deadline)) {
        const std::size_t wanted = std::min(sizeof(buffer), std::size_t(size - received.size()));
        const ssize_t got = ::recv(fd, buffer, wanted, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
            break;
        if (got > 0)
            received.append(buffer, got);
    }
    return received;
}

} // namespace twinpics::local
