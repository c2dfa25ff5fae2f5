#include "serve.h"

#include "decode_image.h"
#include "decoder_protocol.h"
#include "descriptor_messages.h"

#include <QFile>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <fcntl.h>

namespace twinpics {
namespace {

using decoder::Reply;
using decoder::Request;

// The pixels in a sealed memfd: the window maps it without a copy, and the seals keep this
// process from shrinking or changing it under the window's feet.
OwnedFd pixelsInMemory(const QImage& pixels) {
    OwnedFd memory(memfd_create("twinpics-picture", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!memory.isValid())
        return {};
    const uchar* next = pixels.constBits();
    qsizetype left = pixels.sizeInBytes();
    while (left > 0) {
        const ssize_t written = ::write(memory.get(), next, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return {};
        next += written;
        left -= written;
    }
    if (fcntl(memory.get(), F_ADD_SEALS,
              F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
        return {};
    return memory;
}

DecodedImage decodeFile(OwnedFd file, const Request& request) {
    // From the start, whatever a decoder that crashed on this file before left the shared
    // offset at.
    ::lseek(file.get(), 0, SEEK_SET);
    QFile device;
    if (!device.open(file.release(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return {};
    const DecodeTarget target{QSize(request.boxWidth, request.boxHeight)};
    return decodeImage(device, target);
}

bool answer(int socket, const Request& request, const DecodedImage& decoded) {
    Reply reply;
    reply.id = request.id;
    reply.status = std::int32_t(decoded.outcome);
    reply.fileWidth = decoded.fileSize.width();
    reply.fileHeight = decoded.fileSize.height();
    reply.dpiX = decoded.dpiX;
    reply.dpiY = decoded.dpiY;
    OwnedFd memory;
    if (decoded.outcome == DecodeOutcome::picture) {
        memory = pixelsInMemory(decoded.pixels);
        if (!memory.isValid())
            reply.status = std::int32_t(DecodeOutcome::tooLarge);
        reply.width = decoded.pixels.width();
        reply.height = decoded.pixels.height();
        reply.format = decoded.pixels.format();
        reply.bytesPerLine = decoded.pixels.bytesPerLine();
    }
    return sendMessage(socket, &reply, sizeof reply, memory.get());
}

} // namespace

int serveRequests(int socket) {
    const Reply ready;
    if (!sendMessage(socket, &ready, sizeof ready, -1))
        return 1;
    for (;;) {
        Request request;
        OwnedFd file;
        const ssize_t received = receiveMessage(socket, &request, sizeof request, file);
        if (received == 0)
            return 0; // the window has closed its end
        if (received != ssize_t(sizeof request) || !file.isValid())
            return 2;
        if (!answer(socket, request, decodeFile(std::move(file), request)))
            return 1;
    }
}

} // namespace twinpics
