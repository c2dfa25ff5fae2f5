/*
 * Decides at launch whether this process takes the window or hands its paths to one already on the
 * display, and if it takes the window, serves later launches. start() takes a lock file, tries the
 * display's socket, and then either sends the hand-off and reads the answer, or listens itself.
 * Once listening, a socket notifier drives accept(). Each connection collects bytes in its own
 * buffer until parseHandOff decides. connections_ caps how many are open, and the notifier is
 * switched off while the cap is reached.
 */
#include "single_instance.h"

#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace twinpics {
namespace {

// Written back once a message parses. A waiting launch compares its reply with it byte for byte.
const QByteArray answer = "OK\n";
constexpr int lockMilliseconds = 5000;
constexpr int connectMilliseconds = 1000;
constexpr int acceptRetryMilliseconds = 200;
constexpr int backlog = 16;
// Percent-encoded keys up to this length are kept as file names; longer ones become "sha256-" plus
// 64 hex digits.
constexpr qsizetype longestKey = 64;

// ":0", ":0.0", "unix:0" and "unix/:0" reach the same X server: the screen number and the
// local-socket spellings are left out. Other hosts ("localhost:10", over TCP) stay apart.
QByteArray x11Server(const QByteArray& display) {
    // The last colon splits host from number. "unix/:0.1" gives host "unix/" and number "0.1",
    // then "0", and finally ":0". A value with no colon is returned unchanged.
    const qsizetype colon = display.lastIndexOf(':');
    if (colon < 0)
        return display;
    QByteArray host = display.left(colon);
    QByteArray number = display.mid(colon + 1);
    if (const qsizetype dot = number.indexOf('.'); dot >= 0)
        number.truncate(dot);
    if (host == "unix" || host == "unix/")
        host.clear();
    return host + ':' + number;
}

// Other bytes as %XX, so that distinct keys stay distinct file names; a long one as its hash.
QByteArray fileNameOf(const QByteArray& key) {
    // ':' is kept, so "x11_:0" stays readable. '/' is escaped to %2F, so a key never names a
    // subfolder.
    const QByteArray name = key.toPercentEncoding(":");
    if (name.size() <= longestKey)
        return name;
    // The hash is taken over the raw key, so two long keys differ exactly as their bytes do.
    return "sha256-" + QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
}

void drop(QLocalSocket& socket) {
    // abort closes at once and discards anything unsent. The socket is only queued for deletion
    // because drop runs from the socket's own readyRead handler and its timer.
    socket.abort();
    socket.deleteLater();
}

QString describe(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

SingleInstance::SingleInstance(QObject* parent)
    : QObject(parent), socketPath_(socketPath()),
      lockPath_(socketPath_.isEmpty() ? QByteArray() : socketPath_ + ".lock") {}

SingleInstance::~SingleInstance() {
    // Without a listener, becomeFirst never bound a socket file, so there is nothing to remove.
    if (!listener_.isValid())
        return;
    // The notifier is deleted here, before listener_ closes its descriptor as a member; as a child
    // it would otherwise outlive that descriptor.
    delete notifier_;
    // Only the file this instance bound: a socket that replaced it belongs to another.
    struct stat info {};
    // The device and inode recorded at bind tell this instance's socket file from one a later
    // instance put at the same path.
    if (::lstat(socketPath_.constData(), &info) == 0 && info.st_dev == device_ &&
        info.st_ino == inode_)
        ::unlink(socketPath_.constData());
}

QByteArray SingleInstance::displayKey(const QString& platform, const QByteArray& waylandDisplay,
                                      const QByteArray& x11Display) {
    // DISPLAY ":0.0" and "unix:0" both give "x11_:0".
    const QByteArray x11 = x11Display.isEmpty() ? QByteArray() : "x11_" + x11Server(x11Display);
    const QByteArray wayland =
        waylandDisplay.isEmpty() ? QByteArray() : "wayland_" + waylandDisplay;
    // Under xcb, the X11 key wins even when WAYLAND_DISPLAY is set; otherwise Wayland comes first.
    if (platform == "xcb" && !x11.isEmpty())
        return fileNameOf(x11);
    if (!wayland.isEmpty())
        return fileNameOf(wayland);
    if (!x11.isEmpty())
        return fileNameOf(x11);
    // With neither variable set, the key comes from the platform name, such as
    // "platform_offscreen", or "platform_none" when the name is empty.
    return fileNameOf("platform_" + (platform.isEmpty() ? "none" : platform.toUtf8()));
}

QByteArray SingleInstance::folder() {
    // Qt checks that the runtime folder is the user's and closed to others, and makes a
    // private one under the temporary folder when XDG_RUNTIME_DIR is not set.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QByteArray() : QFile::encodeName(runtime) + "/twinpics";
}

QByteArray SingleInstance::socketPath() {
    const QByteArray where = folder();
    if (where.isEmpty())
        return {};
    const QByteArray key =
        displayKey(QGuiApplication::platformName(), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"));
    return where + '/' + key + ".socket";
}

SingleInstance::Role SingleInstance::start(const HandOff& handOff) {
    message_.clear();
    // Without a runtime folder, this launch still gets the window, only without a socket; message_
    // says so.
    if (socketPath_.isEmpty())
        return alone(tr("There is no runtime folder"));
    if (const int error = local::makePrivateFolder(folder()); error != 0)
        return alone(
            tr("Cannot use the folder %1 (%2)").arg(QFile::decodeName(folder()), describe(error)));
    int error = 0;
    // Launches take turns from here until one listens, so that two never both do.
    const OwnedFd lock = local::lockFile(lockPath_, QDeadlineTimer(lockMilliseconds), error);
    // Not getting the lock within five seconds refuses rather than opening a second window,
    // because another launch holds it partway between connecting and listening.
    if (!lock.isValid())
        return refuse(tr("Another Twinpics launch holds %1: %2")
                          .arg(QFile::decodeName(lockPath_), describe(error)));
    OwnedFd peer = local::connectTo(socketPath_, QDeadlineTimer(connectMilliseconds), error);
    // A listener answered, so this launch only delivers its paths.
    if (peer.isValid())
        return handOffTo(std::move(peer), handOff);
    if (error == ECONNREFUSED)
        ::unlink(socketPath_.constData()); // nobody listens: an instance that ended left it
    // ENOENT means no socket exists yet. ENAMETOOLONG means the path does not fit a socket
    // address; becomeFirst then falls back to alone() if listening fails as well.
    if (error == ECONNREFUSED || error == ENOENT || error == ENAMETOOLONG)
        return becomeFirst();
    // Any other connect error means something is there but cannot be reached, so no second window
    // opens.
    return refuse(tr("Twinpics runs on this display but cannot be reached at %1: %2")
                      .arg(QFile::decodeName(socketPath_), describe(error)));
}

SingleInstance::Role SingleInstance::handOffTo(OwnedFd peer, const HandOff& handOff) {
    const QByteArray message = encodeHandOff(handOff);
    // encodeHandOff returns empty when the paths exceed the limit. maxHandOffBytes >> 20 gives the
    // limit in MiB for the text.
    if (message.isEmpty())
        return refuse(tr("Twinpics runs on this display, but %n path(s) are more than it takes "
                         "at once (%1 MiB in all). Open fewer folders at a time.",
                         nullptr, int(handOff.paths.size()))
                          .arg(maxHandOffBytes >> 20));
    if (!local::sendAll(peer.get(), message, QDeadlineTimer(handOffMilliseconds)))
        return refuse(tr("Twinpics runs on this display but did not take the folders: it is "
                         "busy or does not answer. Try again later."));
    // The answer gets its own deadline, started after the send, so a slow send does not eat the
    // time to answer.
    const QDeadlineTimer answerDeadline(handOffMilliseconds);
    const QByteArray reply = local::receive(peer.get(), answer.size(), answerDeadline);
    if (reply == answer)
        return Role::handedOff;
    // An empty reply after the deadline means the message was taken but not yet answered. A closed
    // socket before the deadline, or other bytes, falls through to refuse.
    if (reply.isEmpty() && answerDeadline.hasExpired()) {
        // The whole message waits on the socket; the window reads it once it is free.
        message_ = tr("Twinpics is busy: it opens the folders once it is free.");
        return Role::handedOff;
    }
    return refuse(tr("The running Twinpics turned the folders down; it may be another "
                     "version. Close it and try again."));
}

SingleInstance::Role SingleInstance::becomeFirst() {
    int error = 0;
    listener_ = local::listenAt(socketPath_, backlog, error);
    struct stat info {};
    // The file's identity is read right after binding. If it cannot be read, listening is given
    // up, since the destructor needs that identity to remove the file.
    if (!listener_.isValid() || ::lstat(socketPath_.constData(), &info) != 0) {
        listener_ = {};
        return alone(
            tr("Cannot listen at %1 (%2)").arg(QFile::decodeName(socketPath_), describe(error)));
    }
    device_ = info.st_dev;
    inode_ = info.st_ino;
    notifier_ = new QSocketNotifier(listener_.get(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SingleInstance::accept);
    return Role::first;
}

SingleInstance::Role SingleInstance::alone(const QString& why) {
    // The launch still takes the window (Role::first); only the hand-off from later launches is
    // lost.
    message_ = tr("%1, so later launches open windows of their own.").arg(why);
    return Role::first;
}

SingleInstance::Role SingleInstance::refuse(const QString& message) {
    message_ = message;
    return Role::refused;
}

void SingleInstance::accept() {
    // Accepts until nothing is pending (EAGAIN) or the cap is reached, so one notifier wake-up
    // drains the whole queue.
    while (connections_ < maxConnections) {
        const int fd = ::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            serve(fd);
            continue;
        }
        // An interrupted call or a connection aborted while queued is not a failure of the
        // listener; the loop tries the next one.
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        // Out of descriptors or memory: the listening socket stays, and tries again later.
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            pauseAccepting();
        return;
    }
    // Switching the notifier off leaves the remaining connections queued in the kernel backlog;
    // connectionEnded turns it back on.
    notifier_->setEnabled(false); // the rest wait in line until a connection ends
}

void SingleInstance::serve(int fd) {
    auto* socket = new QLocalSocket(this);
    // The socket did not take the descriptor, so it is closed here and not counted.
    if (!socket->setSocketDescriptor(fd)) {
        ::close(fd);
        delete socket;
        return;
    }
    // The count goes down when the socket is destroyed, whether after a disconnect or after
    // drop().
    ++connections_;
    // The buffer and read() both stop one byte past the limit, which is enough to tell an
    // over-long message from one exactly at it.
    socket->setReadBufferSize(maxHandOffBytes + 1);
    connect(socket, &QObject::destroyed, this, &SingleInstance::connectionEnded);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Shared with the readyRead lambda, so each connection's buffer lives as long as its
    // connection to this.
    auto received = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this,
            [this, socket, received] { read(*socket, *received); });
    // The timer is parented to the socket, so it dies with it. The three seconds count from the
    // accept, not from the last byte.
    QTimer::singleShot(timeoutMilliseconds, socket, [socket] { drop(*socket); });
    // Bytes may already be waiting, and readyRead would not announce them again.
    read(*socket, *received);
}

void SingleInstance::read(QLocalSocket& socket, QByteArray& received) {
    // Only what still fits is read: with 100 bytes held, at most maxHandOffBytes + 1 - 100 more.
    received.append(socket.read(maxHandOffBytes + 1 - received.size()));
    HandOff handOff;
    switch (parseHandOff(received, handOff)) {
    case HandOffParse::incomplete:
        return; // more to come, or the peer gives up and the socket closes
    case HandOffParse::malformed:
        drop(socket);
        return;
    case HandOffParse::complete:
        // Clearing the buffer stops a later readyRead before the disconnect from parsing the same
        // message a second time.
        received.clear();
        socket.write(answer);
        socket.disconnectFromServer();
        Q_EMIT handOffReceived(handOff.paths, handOff.typeTag);
        return;
    }
}

void SingleInstance::connectionEnded() {
    --connections_;
    // One slot is free, so the notifier comes back on if the count is now under the cap.
    resumeAccepting();
}

void SingleInstance::pauseAccepting() {
    // Out of descriptors or memory, accepting is paused for 200 ms rather than spinning on a
    // notifier that keeps firing.
    notifier_->setEnabled(false);
    QTimer::singleShot(acceptRetryMilliseconds, this, &SingleInstance::resumeAccepting);
}

void SingleInstance::resumeAccepting() {
    // notifier_ stays null until becomeFirst succeeds, so a retry timer before that does nothing.
    if (notifier_ != nullptr)
        notifier_->setEnabled(connections_ < maxConnections);
}

} // namespace twinpics
