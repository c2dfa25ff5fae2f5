/*
 * Sends and receives single SOCK_SEQPACKET messages that may carry an open descriptor as
 * SCM_RIGHTS data, retrying each call that a signal interrupts. sendMessage attaches a descriptor
 * only when fd is not -1. receiveMessage hands the first descriptor that arrives to the caller's
 * OwnedFd and closes any others.
 */
#include "descriptor_messages.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace twinpics {
namespace {

// Room for a few descriptors: a peer that sends more than one gets them closed, not leaked.
constexpr std::size_t descriptorRoom = 4;

} // namespace

bool sendMessage(int socket, const void* data, std::size_t size, int fd) {
    iovec part{const_cast<void*>(data), size};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    // Sized for exactly one descriptor, and attached only when there is one, so a message without
    // a descriptor carries no control data.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (fd >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &fd, sizeof(int));
    }
    ssize_t sent;
    do
        sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    // A partial send counts as failure: true only when all size bytes went out as one message.
    return sent == ssize_t(size);
}

ssize_t receiveMessage(int socket, void* data, std::size_t size, OwnedFd& fd) {
    iovec part{data, size};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    // Room for descriptorRoom descriptors, so several sent together still arrive here, where the
    // extras are closed.
    alignas(cmsghdr) char control[CMSG_SPACE(descriptorRoom * sizeof(int))] = {};
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t received;
    do
        received = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    while (received < 0 && errno == EINTR);
    // Cleared before any return, so a failed receive never leaves the descriptor from an earlier
    // message in fd.
    fd.reset();
    if (received < 0)
        return received;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
            continue;
        // The descriptors in this header, from its length less the bare header's; two sent
        // together give 2.
        const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int receivedFd;
            std::memcpy(&receivedFd, CMSG_DATA(header) + i * sizeof(int), sizeof(int));
            // The first descriptor is kept; each later one is closed so that none leaks.
            if (fd.isValid())
                ::close(receivedFd);
            else
                fd.reset(receivedFd);
        }
    }
    return received;
}

} // namespace twinpics
