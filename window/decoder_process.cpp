/*
 * Runs the image decoder as a child process and talks to it over a Unix seqpacket socket pair,
 * with a pidfd that reports the child's exit. The process moves from starting to idle on the
 * decoder's ready reply, is busy while its one request (sent with the file's descriptor) is
 * outstanding, and is stopped once reaped; decode may be called only when it is idle. A picture
 * reply carries its pixels in a sealed memfd, which is checked and mapped read-only into a QImage
 * that unmaps it when the last copy goes. A deadline kills a request that runs over. Any end of
 * the child is reported as finished, if a request was open, and then as stopped.
 */
#include "decoder_process.h"

#include "descriptor_messages.h"

#include <QSocketNotifier>

#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <unistd.h>

// Declared here so that posix_spawn can pass this process's environment to the decoder.
extern char** environ;

namespace twinpics {
namespace {

using decoder::Reply;

// Unmaps the pixels when the last QImage that shares them goes.
struct Mapping {
    void* address;
    size_t length;
};
// Given to QImage as its cleanup function, with the Mapping as argument. It runs once the last
// image sharing the buffer is gone, and also frees the Mapping.
void unmap(void* mapping) {
    auto* pixels = static_cast<Mapping*>(mapping);
    munmap(pixels->address, pixels->length);
    delete pixels;
}

// The pixels of a reply, mapped from the memfd that came with it, after checking that the
// memfd is sealed against shrinking and writing and holds what the reply says.
QImage mapPixels(const Reply& reply, int memory) {
    const auto format = QImage::Format(reply.format);
    // Only the two formats are accepted, with positive sizes, at most maxShownPixels pixels, and
    // lines of 4 bytes per pixel plus up to 64 bytes of padding. Width 100 allows bytesPerLine
    // from 400 to 464. The products are taken in qint64, so large sizes cannot overflow.
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) ||
        reply.width <= 0 || reply.height <= 0 ||
        qint64(reply.width) * reply.height > maxShownPixels ||
        reply.bytesPerLine < qint64(reply.width) * 4 ||
        reply.bytesPerLine > qint64(reply.width) * 4 + 64)
        return {};
    // The shrink seal keeps the size checked below from changing afterwards, and the write seal
    // keeps the mapped pixels fixed.
    const int seals = fcntl(memory, F_GET_SEALS);
    const int needed = F_SEAL_SHRINK | F_SEAL_WRITE;
    struct stat status {};
    // With 464 bytes per line and 300 lines, the memfd must hold at least 139200 bytes.
    const qint64 length = reply.bytesPerLine * reply.height;
    if (seals < 0 || (seals & needed) != needed || fstat(memory, &status) != 0 ||
        status.st_size < length)
        return {};
    // The mapping stays valid after the memfd's descriptor is closed when the reply has been
    // handled.
    void* address = mmap(nullptr, size_t(length), PROT_READ, MAP_PRIVATE, memory, 0);
    if (address == MAP_FAILED)
        return {};
    // Built over a const buffer, the QImage is read-only, so any change to it works on its own
    // copy instead of the mapped pages.
    return QImage(static_cast<const uchar*>(address), reply.width, reply.height, reply.bytesPerLine,
                  format, unmap, new Mapping{address, size_t(length)});
}

LoadedImage loadedFrom(const Reply& reply, int memory) {
    const QSize fileSize(reply.fileWidth, reply.fileHeight);
    const auto outcome = DecodeOutcome(reply.status);
    // A failure status passes through with the size the file declared, and no pixels.
    if (outcome != DecodeOutcome::picture)
        return LoadedImage::failure(outcome, fileSize);
    LoadedImage image;
    image.pixels = mapPixels(reply, memory);
    // Written as a negated >= so that a NaN resolution also counts as a failure, as do pixels that
    // failed their checks and an empty file size.
    if (image.pixels.isNull() || fileSize.isEmpty() || !(reply.dpiX >= 1.0) || !(reply.dpiY >= 1.0))
        return LoadedImage::decoderFailed();
    image.fileSize = fileSize;
    image.dpiX = reply.dpiX;
    image.dpiY = reply.dpiY;
    return image;
}

bool executable(const std::string& path) {
    return ::access(path.c_str(), X_OK) == 0;
}

} // namespace

std::string decoderProgram() {
    char self[PATH_MAX];
    // readlink does not terminate the text, so the returned length is used, and one byte is kept
    // spare.
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        std::string beside(self, size_t(length));
        // /proc/self/exe links to an absolute path, so it holds a '/', and the erase keeps the
        // folder with its slash.
        beside.erase(beside.rfind('/') + 1);
        beside += "twinpics-decoder";
        if (executable(beside))
            return beside;
    }
    // The installed path is fixed at build time and is used when no executable decoder sits beside
    // this program.
    return TWINPICS_INSTALLED_DECODER;
}

DecoderProcess::DecoderProcess(const std::string& program, std::chrono::milliseconds deadline,
                               QObject* parent)
    : QObject(parent) {
    deadline_.setSingleShot(true);
    deadline_.setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5% early
    deadline_.setInterval(deadline);
    // overran_ marks the kill as the deadline's, so reap reports the request as tooLarge.
    connect(&deadline_, &QTimer::timeout, this, [this] {
        overran_ = true;
        kill();
    });
    start(program);
}

DecoderProcess::~DecoderProcess() {
    if (state_ != State::stopped && pid_ > 0) {
        // Killed and then waited for with blocking, so that no zombie is left once the object
        // goes.
        kill();
        ::waitpid(pid_, nullptr, 0);
    }
}

void DecoderProcess::start(const std::string& program) {
    if (!spawn(program)) {
        pid_ = -1;
        state_ = State::stopped;
        // Queued, so that a caller connecting after the constructor returns still receives
        // stopped.
        QTimer::singleShot(0, this, &DecoderProcess::stopped);
        return;
    }
    socketNotifier_ = new QSocketNotifier(socket_.get(), QSocketNotifier::Read, this);
    connect(socketNotifier_, &QSocketNotifier::activated, this, &DecoderProcess::readReplies);
    exitNotifier_ = new QSocketNotifier(pidfd_.get(), QSocketNotifier::Read, this);
    connect(exitNotifier_, &QSocketNotifier::activated, this, &DecoderProcess::reap);
}

// The decoder gets its end of the socket as descriptor 3, /dev/null as input, this
// process's output and error, and nothing else.
bool DecoderProcess::spawn(const std::string& program) {
    int ends[2];
    // SEQPACKET keeps message boundaries, so each receive is one whole Reply. CLOEXEC keeps the
    // ends out of other spawned programs, and NONBLOCK lets readReplies drain the socket until
    // EAGAIN.
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0)
        return false;
    socket_.reset(ends[0]);
    // The child's end is owned here and closed in this process on return, once the spawn has
    // duplicated it.
    const OwnedFd childEnd(ends[1]);
    // Clears O_NONBLOCK on the child's end, and the descriptor made by dup2 in the child shares
    // that setting.
    fcntl(childEnd.get(), F_SETFL, 0); // the decoder blocks on its requests

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The descriptor made by dup2 does not carry CLOEXEC, so the socket survives the exec as
    // decoderSocket.
    posix_spawn_file_actions_adddup2(&actions, childEnd.get(), decoder::decoderSocket);
    // Descriptors 0 to 2 and the socket are the only ones left open above this point.
    posix_spawn_file_actions_addclosefrom_np(&actions, decoder::decoderSocket + 1);
    char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return false;
    // The pidfd becomes readable when the child exits, which drives reap, and kill signals the
    // child through it.
    pidfd_.reset(int(::syscall(SYS_pidfd_open, pid_, 0)));
    if (!pidfd_.isValid()) { // a kernel before 5.3
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        return false;
    }
    return true;
}

void DecoderProcess::decode(int file, const DecodeTarget& target) {
    Q_ASSERT(state_ == State::idle);
    decoder::Request request;
    // Ids only grow, so takeReply can tell the answer to this request from any other reply.
    request.id = ++requestId_;
    request.boxWidth = target.box.width();
    request.boxHeight = target.box.height();
    state_ = State::busy;
    // The deadline starts before the send and covers the whole request.
    deadline_.start();
    if (!sendMessage(socket_.get(), &request, sizeof request, file))
        kill(); // it has gone or is going: reap() answers the request
}

void DecoderProcess::readReplies() {
    for (;;) {
        Reply reply;
        OwnedFd pixels;
        // A descriptor that comes with a reply is owned by pixels and closed at the end of each
        // pass. A mapping made from it stays.
        const ssize_t received = receiveMessage(socket_.get(), &reply, sizeof reply, pixels);
        if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (received != ssize_t(sizeof reply)) {
            // Closed, broken, or a message of the wrong size: either way this decoder is done.
            socketNotifier_->setEnabled(false);
            kill();
            return;
        }
        takeReply(reply, std::move(pixels));
        // Stops reading once the process is recorded as stopped.
        if (state_ == State::stopped)
            return;
    }
}

void DecoderProcess::takeReply(const Reply& reply, OwnedFd pixels) {
    // The first reply must be the ready status. A ready while busy, or a reply whose id is not the
    // latest request's, kills the decoder.
    if (state_ == State::starting && reply.status == std::int32_t(decoder::Status::ready)) {
        state_ = State::idle;
        Q_EMIT ready();
    } else if (state_ == State::busy && reply.id == requestId_) {
        deadline_.stop();
        state_ = State::idle;
        Q_EMIT finished(loadedFrom(reply, pixels.get()), false);
    } else {
        kill(); // an answer to nothing asked
    }
}

void DecoderProcess::reap() {
    // If the decoder answered and then exited, this read finishes the request with its picture, so
    // wasBusy is false and no failure follows.
    readReplies(); // an answer sent just before the end still counts
    int status = 0;
    const pid_t reaped = ::waitpid(pid_, &status, WNOHANG);
    // With WNOHANG, 0 means the child has not exited yet.
    if (reaped == 0 || (reaped < 0 && errno == EINTR))
        return; // not yet: the notifier fires again
    exitNotifier_->setEnabled(false);
    socketNotifier_->setEnabled(false);
    deadline_.stop();
    const bool wasBusy = state_ == State::busy;
    state_ = State::stopped;
    if (wasBusy) {
        // A deadline overrun counts like the decoder's out-of-memory exit status: both become
        // tooLarge, and the second argument of finished is true only for other failures.
        const bool outOfMemory =
            overran_ || (WIFEXITED(status) && WEXITSTATUS(status) == decoder::outOfMemoryStatus);
        Q_EMIT finished(outOfMemory ? LoadedImage::failure(DecodeOutcome::tooLarge)
                                    : LoadedImage::decoderFailed(),
                        !outOfMemory);
    }
    // Emitted after any finished, once per reaped child.
    Q_EMIT stopped();
}

void DecoderProcess::kill() {
    // After a failed spawn there is no pidfd, so nothing is sent.
    if (pidfd_.isValid())
        ::syscall(SYS_pidfd_send_signal, pidfd_.get(), SIGKILL, nullptr, 0);
}

} // namespace twinpics
