#pragma once

#include "hand_off_message.h"
#include "local_socket.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <sys/types.h>

class QLocalSocket;
class QSocketNotifier;

namespace twinpics {

// One running Twinpics per user and display: the first launch listens on a socket in a
// private folder of the user's runtime folder, named after the display; a later launch on the
// same display hands its paths (see hand_off_message.h) to it, which answers "OK\n", and ends.
// A launch on another display never reaches that window, so it cannot delete files of another
// session. A connection that sends anything else, more than the limit, or takes longer than
// the timeout is dropped; at most maxConnections are served at once, the rest wait in line.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    static constexpr int maxConnections = 8;
    // A connection's time to deliver its message, from when it is taken.
    static constexpr int timeoutMilliseconds = 3000;
    // A later launch's time to send its message, and then to hear the answer.
    static constexpr int handOffMilliseconds = 5000;

    enum class Role {
        first,     // no other runs here: this one has the window (and listens, if it can)
        handedOff, // a running one took the paths: no window
        refused,   // a running one is there but did not take them: no window, a failure
    };

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // The display a window of this process is on, as a file name: the platform's own
    // (WAYLAND_DISPLAY, DISPLAY, screen numbers left out) or else the platform's name.
    static QByteArray displayKey(const QString& platform, const QByteArray& waylandDisplay,
                                 const QByteArray& x11Display);
    // <runtime folder>/twinpics, or empty when there is no runtime folder.
    static QByteArray folder();
    // The socket for this process's user and display; empty without a runtime folder.
    static QByteArray socketPath();

    // Hands handOff to the instance running on this display or, when there is none, becomes
    // it. A socket that refuses connections was left by an instance that ended and is
    // replaced; a running instance's socket is never touched.
    Role start(const HandOff& handOff);
    bool isListening() const { return listener_.isValid(); }
    // For the user: why start() was refused, or a note on how it went; empty when all is well.
    const QString& message() const { return message_; }

Q_SIGNALS:
    // A later launch's paths, in order, and its image type tag (HandOff::noType for none).
    void handOffReceived(const QList<QByteArray>& paths, int typeTag);

private:
    Role handOffTo(OwnedFd peer, const HandOff& handOff);
    Role becomeFirst();
    // The window without the socket: why, for the user.
    Role alone(const QString& why);
    Role refuse(const QString& message);
    void accept();
    void serve(int fd);
    void read(QLocalSocket& socket, QByteArray& received);
    void connectionEnded();
    void pauseAccepting();
    void resumeAccepting();

    QByteArray socketPath_;
    QByteArray lockPath_;
    OwnedFd listener_;
    // The socket file this instance made, so that it removes no other's when it ends.
    dev_t device_ = 0;
    ino_t inode_ = 0;
    QSocketNotifier* notifier_ = nullptr;
    int connections_ = 0;
    QString message_;
};

} // namespace twinpics
