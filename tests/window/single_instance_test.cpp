// One running Twinpics per user and display: a later launch of the real program hands its
// paths (and its --type) to the first, this test process, and ends with 0; the socket is
// private and named after the display; a launch that cannot hand over fails loudly and leaves
// the first's socket alone; bad, slow and idle connections, and a flood of them, are dropped
// while the first goes on listening.
#include "application.h"
#include "local_socket.h"
#include "main_window.h"
#include "single_instance.h"
#include "ui_review_window.h"
#include "window_test_support.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cerrno>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace twinpics;
using twinpics::OwnedFd;
using twinpics::test::TempTree;
using Role = SingleInstance::Role;

namespace {

// The display of this test and of the launches it starts, unless a test says otherwise.
const QByteArray testDisplay = ":97";

QProcessEnvironment launchEnvironment(const QString& runtime, const QByteArray& display) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("DISPLAY", QString::fromLatin1(display));
    environment.remove("WAYLAND_DISPLAY");
    return environment;
}

// Runs a later launch of the real program to its end while this process's event loop runs,
// so that the first instance, here, can answer it.
void runLaunch(QProcess& launch, const QStringList& arguments) {
    launch.start(TWINPICS_PROGRAM, arguments);
    QVERIFY(launch.waitForStarted(5000));
    QTRY_COMPARE_WITH_TIMEOUT(launch.state(), QProcess::NotRunning, 30000);
    QCOMPARE(launch.exitStatus(), QProcess::NormalExit);
}

ino_t socketInode() {
    struct stat info {};
    return ::lstat(SingleInstance::socketPath().constData(), &info) == 0 ? info.st_ino : 0;
}

QString socketName() {
    return QFile::decodeName(SingleInstance::socketPath());
}

// Connects to the running instance and sends bytes; true when the connection was dropped
// within timeoutMs without an answer.
bool droppedWithoutAnswer(const QByteArray& bytes, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketName());
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(bytes);
    QElapsedTimer clock;
    clock.start();
    while (socket.state() == QLocalSocket::ConnectedState && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents();
        socket.waitForDisconnected(20);
    }
    return socket.state() != QLocalSocket::ConnectedState && !socket.readAll().contains("OK");
}

// Sends a hand-off to the running instance; true when it answered within timeoutMs.
bool answered(const HandOff& handOff, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketName());
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(encodeHandOff(handOff));
    QByteArray reply;
    QElapsedTimer clock;
    clock.start();
    while (!reply.contains("OK\n") && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents();
        socket.waitForReadyRead(20);
        reply += socket.readAll();
    }
    return reply == "OK\n";
}

// A connection to the running instance that sends nothing, or one waiting for room in its
// queue; empty, with errno set, when none could be made.
OwnedFd idleConnection() {
    OwnedFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.isValid())
        return socket;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, SingleInstance::socketPath().constData(), sizeof(address.sun_path));
    if (::connect(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 &&
        errno != EAGAIN)
        return {};
    return socket;
}

int openDescriptors() {
    return int(QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void aSecondLaunchHandsItsPathToTheFirst();
    void aLaunchHandsOverItsTypeAndANonUtf8Folder();
    void longPathsAndThousandsOfThemAreHandedOver();
    void theSocketIsPrivateToTheUser();
    void theDisplayNamesTheSocket_data();
    void theDisplayNamesTheSocket();
    void aLaunchOnAnotherDisplayDoesNotReachTheWindow();
    void aLaunchThatCannotHandOverLeavesTheSocket();
    void aBusyFirstKeepsItsSocketAndTheLaunchFails();
    void badMessagesAreDropped();
    void aFloodOfConnectionsLeavesTheFirstListening();
    void aSocketLeftByAnEndedInstanceIsReplaced();
    void launchesAtTheSameMomentMakeOneWindow();

private:
    // The runtime folder of the test's own.
    static QString runtime() { return QFile::decodeName(qgetenv("XDG_RUNTIME_DIR")); }
};

void SingleInstanceTest::initTestCase() {
    twinpics::test::useOwnFolders();
    qputenv("DISPLAY", testDisplay);
    qunsetenv("WAYLAND_DISPLAY");
    QVERIFY(SingleInstance::socketPath().startsWith(QFile::encodeName(runtime()) + "/twinpics/"));
}

void SingleInstanceTest::aSecondLaunchHandsItsPathToTheFirst() {
    TempTree tree;
    tree.writePng("pair/a.png", Qt::red);
    tree.copy("pair/a.png", "pair/b.png");
    tree.writePng("pair/c.png", Qt::blue);

    Application first({});
    QCOMPARE(first.role(), Role::first);
    Ui::ReviewWindow& ui = first.window()->ui();
    ui.imageType->setCurrentIndex(2); // PNG
    first.window()->show();

    // The second launch runs the real program, from another working folder, with a relative
    // path: it hands the path over and ends with 0, without a window of its own.
    QProcess second;
    second.setProcessEnvironment(launchEnvironment(runtime(), testDisplay));
    second.setWorkingDirectory(tree.root());
    runLaunch(second, {"pair"});
    QCOMPARE(second.exitCode(), 0);

    // The first scans it, as an open-file request.
    QTRY_COMPARE(ui.maxNumber->text(), QString("3"));
    QVERIFY(first.window()->hasPairOnDisplay());
    QVERIFY(!ui.open->isEnabled());
    QCOMPARE(ui.leftPath->text().at(1), QChar('.'));
    QCOMPARE(ui.rightPath->text().at(1), QChar('.'));

    // A second launch while a pair is on display starts a new scan: here one that finds
    // nothing, with two paths handed over in order.
    tree.writePng("single/only.png", Qt::green);
    QProcess third;
    third.setProcessEnvironment(launchEnvironment(runtime(), testDisplay));
    runLaunch(third, {tree.path("pair"), tree.path("single")});
    QCOMPARE(third.exitCode(), 0);
    QTRY_VERIFY(first.window()->statusMessage().text().startsWith("No duplicate PNG files in"));
    QTRY_VERIFY(ui.open->isEnabled());
}

void SingleInstanceTest::aLaunchHandsOverItsTypeAndANonUtf8Folder() {
    // A pair of GIFs and a pair of JPEGs in a folder whose name is not UTF-8.
    TempTree tree;
    tree.writePng("made/a.gif", Qt::red);
    tree.copy("made/a.gif", "made/b.gif");
    tree.writePng("made/c.jpg", Qt::blue);
    tree.copy("made/c.jpg", "made/d.jpg");
    tree.writePng("made/e.jpg", Qt::green);
    const QByteArray root = QFile::encodeName(tree.root());
    QCOMPARE(::rename((root + "/made").constData(), (root + "/g\xff").constData()), 0);

    Application first({});
    Ui::ReviewWindow& ui = first.window()->ui();
    QCOMPARE(ui.imageType->currentIndex(), 0); // JPEG
    first.window()->show();

    // Arguments that are not UTF-8 cannot pass through QProcess: the shell makes the name.
    QProcess second;
    second.setProcessEnvironment(launchEnvironment(runtime(), testDisplay));
    second.setWorkingDirectory(tree.root());
    second.setProgram("/bin/sh");
    second.setArguments({"-c", "exec \"$0\" --type gif \"$(printf 'g\\377')\"", TWINPICS_PROGRAM});
    second.start();
    QVERIFY(second.waitForStarted(5000));
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 30000);
    QCOMPARE(second.exitCode(), 0);

    QCOMPARE(ui.imageType->currentIndex(), 1); // GIF
    QTRY_COMPARE(ui.maxNumber->text(), QString("2"));
    QVERIFY(first.window()->hasPairOnDisplay());
    QVERIFY(ui.leftPath->text().endsWith(".gif"));
}

void SingleInstanceTest::longPathsAndThousandsOfThemAreHandedOver() {
    SingleInstance first;
    QCOMPARE(first.start({}), Role::first);
    QSignalSpy received(&first, &SingleInstance::handOffReceived);

    QStringList arguments{"/" + QString(5000, 'p')};
    for (int n = 0; n < 1500; ++n)
        arguments.append(QString("/folder %1").arg(n));
    QProcess second;
    second.setProcessEnvironment(launchEnvironment(runtime(), testDisplay));
    runLaunch(second, arguments);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(received.count(), 1);
    QList<QByteArray> expected;
    for (const QString& argument : arguments)
        expected.append(argument.toUtf8());
    QCOMPARE(received.at(0).at(0).value<QList<QByteArray>>(), expected);
    QCOMPARE(received.at(0).at(1).toInt(), HandOff::noType);
}

void SingleInstanceTest::theSocketIsPrivateToTheUser() {
    const QByteArray folder = SingleInstance::folder();
    // A folder left open to others is closed again.
    QVERIFY(::mkdir(folder.constData(), 0755) == 0 || errno == EEXIST);
    QCOMPARE(::chmod(folder.constData(), 0755), 0);
    {
        SingleInstance instance;
        QCOMPARE(instance.start({}), Role::first);
        QVERIFY(instance.isListening());
        QVERIFY(SingleInstance::socketPath().startsWith(folder + '/'));
        struct stat socket {};
        QCOMPARE(::lstat(SingleInstance::socketPath().constData(), &socket), 0);
        QVERIFY(S_ISSOCK(socket.st_mode));
        QCOMPARE(socket.st_uid, ::getuid());
        QCOMPARE(socket.st_mode & 077, 0u);
        struct stat parent {};
        QCOMPARE(::lstat(folder.constData(), &parent), 0);
        QVERIFY(S_ISDIR(parent.st_mode));
        QCOMPARE(parent.st_uid, ::getuid());
        QCOMPARE(parent.st_mode & 077, 0u);
    }
    QCOMPARE(socketInode(), ino_t(0)); // an instance that ends takes its socket with it

    // A link in the folder's place, to a folder open to all, is not followed: the instance
    // runs alone, says so, and makes nothing there.
    QTemporaryDir open;
    QCOMPARE(::chmod(QFile::encodeName(open.path()).constData(), 0777), 0);
    QVERIFY(QDir(QFile::decodeName(folder)).removeRecursively());
    QCOMPARE(::symlink(QFile::encodeName(open.path()).constData(), folder.constData()), 0);
    {
        SingleInstance instance;
        QCOMPARE(instance.start({}), Role::first);
        QVERIFY(!instance.isListening());
        QVERIFY(!instance.message().isEmpty());
    }
    QVERIFY(QDir(open.path())
                .isEmpty(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot));
    QCOMPARE(::unlink(folder.constData()), 0);
}

void SingleInstanceTest::theDisplayNamesTheSocket_data() {
    QTest::addColumn<QStringList>("one"); // platform, WAYLAND_DISPLAY, DISPLAY
    QTest::addColumn<QStringList>("other");
    QTest::addColumn<bool>("same");
    QTest::newRow("screen 0 of :0")
        << QStringList{"xcb", "", ":0"} << QStringList{"xcb", "", ":0.0"} << true;
    QTest::newRow("another screen of :0")
        << QStringList{"xcb", "", ":0"} << QStringList{"xcb", "", ":0.1"} << true;
    QTest::newRow("the local socket spelled out")
        << QStringList{"xcb", "", "unix:0"} << QStringList{"xcb", "", ":0"} << true;
    QTest::newRow("another display")
        << QStringList{"xcb", "", ":0"} << QStringList{"xcb", "", ":1"} << false;
    QTest::newRow("a forwarded display")
        << QStringList{"xcb", "", "localhost:10.0"} << QStringList{"xcb", "", ":10"} << false;
    QTest::newRow("X11 on a Wayland desktop")
        << QStringList{"xcb", "wayland-0", ":0"} << QStringList{"xcb", "wayland-1", ":0"} << true;
    QTest::newRow("another Wayland desktop") << QStringList{"wayland", "wayland-0", ":0"}
                                             << QStringList{"wayland", "wayland-1", ":0"} << false;
    QTest::newRow("the display set, not the platform's")
        << QStringList{"offscreen", "", ":0"} << QStringList{"offscreen", "", ":1"} << false;
    QTest::newRow("no display") << QStringList{"offscreen", "", ""}
                                << QStringList{"minimal", "", ""} << false;
}

void SingleInstanceTest::theDisplayNamesTheSocket() {
    QFETCH(QStringList, one);
    QFETCH(QStringList, other);
    QFETCH(bool, same);
    const auto key = [](const QStringList& display) {
        return SingleInstance::displayKey(display[0], display[1].toUtf8(), display[2].toUtf8());
    };
    QCOMPARE(key(one) == key(other), same);
    // Always one file name, whatever the variables hold.
    for (const QByteArray& display : {QByteArray("../../x"), QByteArray(300, '/')}) {
        const QByteArray name = SingleInstance::displayKey("xcb", "", display);
        QVERIFY(!name.contains('/') && !name.isEmpty() && name.size() <= 80);
    }
}

void SingleInstanceTest::aLaunchOnAnotherDisplayDoesNotReachTheWindow() {
    SingleInstance first;
    QCOMPARE(first.start({}), Role::first);
    QSignalSpy received(&first, &SingleInstance::handOffReceived);

    // Another display: the launch opens a window of its own there and goes on running.
    QTemporaryDir empty;
    QProcess elsewhere;
    elsewhere.setProcessEnvironment(launchEnvironment(runtime(), ":98"));
    elsewhere.start(TWINPICS_PROGRAM, {empty.path()});
    QVERIFY(elsewhere.waitForStarted(5000));
    QTest::qWait(3000);
    QCOMPARE(elsewhere.state(), QProcess::Running);
    QCOMPARE(received.count(), 0);
    elsewhere.kill();
    QVERIFY(elsewhere.waitForFinished(5000));

    // The same display, spelled with its screen: the launch reaches this instance.
    QProcess here;
    here.setProcessEnvironment(launchEnvironment(runtime(), testDisplay + ".0"));
    runLaunch(here, {"/tmp"});
    QCOMPARE(here.exitCode(), 0);
    QCOMPARE(received.count(), 1);
}

void SingleInstanceTest::aLaunchThatCannotHandOverLeavesTheSocket() {
    SingleInstance first;
    QCOMPARE(first.start({}), Role::first);
    const ino_t inode = socketInode();

    SingleInstance second;
    const HandOff tooMuch{HandOff::noType, QList<QByteArray>(9, "/" + QByteArray(1 << 20, 'a'))};
    QCOMPARE(second.start(tooMuch), Role::refused);
    QVERIFY(second.message().contains("more than it takes"));
    QVERIFY(!second.isListening());
    QVERIFY(first.isListening());
    QCOMPARE(socketInode(), inode);
    QVERIFY(answered({HandOff::noType, {"/still"}}, 2000));
}

void SingleInstanceTest::aBusyFirstKeepsItsSocketAndTheLaunchFails() {
    SingleInstance first;
    QCOMPARE(first.start({}), Role::first);
    QSignalSpy received(&first, &SingleInstance::handOffReceived);
    const ino_t inode = socketInode();

    // More than the socket holds, while this process does not read: its event loop does not
    // run until the launch has ended.
    QStringList arguments;
    for (int n = 0; n < 300; ++n)
        arguments.append("/" + QString(4000, QChar('a' + n % 26)));
    QProcess second;
    second.setProcessEnvironment(launchEnvironment(runtime(), testDisplay));
    second.start(TWINPICS_PROGRAM, arguments);
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(second.exitCode(), Application::exitNotHandedOff);
    QVERIFY(second.readAllStandardError().contains("did not take the folders"));
    QCOMPARE(socketInode(), inode);
    QVERIFY(first.isListening());

    // Back in the event loop, the half message is dropped and the next launch gets through.
    QProcess third;
    third.setProcessEnvironment(launchEnvironment(runtime(), testDisplay));
    runLaunch(third, {"/tmp"});
    QCOMPARE(third.exitCode(), 0);
    QCOMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).value<QList<QByteArray>>(), QList<QByteArray>{"/tmp"});
}

void SingleInstanceTest::badMessagesAreDropped() {
    SingleInstance instance;
    QCOMPARE(instance.start({}), Role::first);
    QSignalSpy received(&instance, &SingleInstance::handOffReceived);

    QVERIFY(droppedWithoutAnswer("GET / HTTP/1.0\r\n\r\n", 2000));
    QByteArray random(64 << 10, '\0');
    QRandomGenerator generator(11);
    for (char& byte : random)
        byte = char(generator.bounded(256));
    QVERIFY(droppedWithoutAnswer(random, 2000));
    // More bytes than a message may hold: a message of the largest size that announces one
    // path more than it has, and goes on.
    QByteArray tooLong = encodeHandOff({HandOff::noType, {QByteArray(maxHandOffBytes - 23, 'b')}});
    QCOMPARE(tooLong.size(), maxHandOffBytes);
    tooLong[18] = 2; // the low byte of the number of paths
    QVERIFY(droppedWithoutAnswer(tooLong + "more", 10000));
    QVERIFY(droppedWithoutAnswer(encodeHandOff({HandOff::noType, {"/tmp"}}) + "more", 2000));

    // Messages that stop half way and close: each is dropped at once, so they do not hold
    // the places of the connections served at the same time.
    const QByteArray valid = encodeHandOff({HandOff::noType, {"/tmp"}});
    for (int n = 0; n < 2 * SingleInstance::maxConnections; ++n) {
        QLocalSocket socket;
        socket.connectToServer(socketName());
        QVERIFY(socket.waitForConnected(1000));
        socket.write(valid.left(valid.size() / 2));
        socket.flush();
        QCoreApplication::processEvents();
    }
    QElapsedTimer clock;
    clock.start();
    QVERIFY(answered({HandOff::noType, {"/next"}}, 5000));
    QVERIFY(clock.elapsed() < SingleInstance::timeoutMilliseconds / 2);
    QCOMPARE(received.count(), 1);

    // A slow message, and a connection that sends nothing: both dropped after the timeout.
    for (const QByteArray& bytes : {valid.left(valid.size() / 2), QByteArray()}) {
        clock.restart();
        QVERIFY(droppedWithoutAnswer(bytes, SingleInstance::timeoutMilliseconds + 2000));
        QVERIFY(clock.elapsed() >= SingleInstance::timeoutMilliseconds * 9 / 10); // coarse timer
    }
    QCOMPARE(received.count(), 1);

    // The instance still takes a good message, sent in pieces.
    QLocalSocket socket;
    socket.connectToServer(socketName());
    QVERIFY(socket.waitForConnected(1000));
    const QByteArray message = encodeHandOff({2, {"/one", "/two"}});
    for (char byte : message) {
        socket.write(&byte, 1);
        socket.flush();
        QCoreApplication::processEvents();
    }
    QTRY_COMPARE(received.count(), 2);
    QCOMPARE(received.at(1).at(0).value<QList<QByteArray>>(), (QList<QByteArray>{"/one", "/two"}));
    QCOMPARE(received.at(1).at(1).toInt(), 2);
}

void SingleInstanceTest::aFloodOfConnectionsLeavesTheFirstListening() {
    SingleInstance instance;
    QCOMPARE(instance.start({}), Role::first);
    QSignalSpy received(&instance, &SingleInstance::handOffReceived);
    const ino_t inode = socketInode();

    // Idle connections, more than are served at once: the rest wait in line, and the
    // instance holds no more descriptors than it serves connections.
    const int before = openDescriptors();
    std::vector<OwnedFd> clients;
    for (int n = 0; n < 3 * SingleInstance::maxConnections; ++n)
        clients.push_back(idleConnection());
    QTest::qWait(300);
    const int served = openDescriptors() - before - int(clients.size());
    QVERIFY2(served > 0 && served <= SingleInstance::maxConnections,
             qPrintable(QString::number(served)));
    clients.clear();

    // Up to the descriptor limit of this process, the instance's own: a connection waits
    // while no descriptor is left to take it with.
    rlimit saved{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = rlim_t(openDescriptors() + 6);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &low), 0);
    for (OwnedFd client = idleConnection(); client.isValid(); client = idleConnection()) {
        clients.push_back(std::move(client));
        QTest::qWait(20);
    }
    clients.pop_back();
    clients.push_back(idleConnection());
    QVERIFY(clients.back().isValid());
    QTest::qWait(1000);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &saved), 0);

    QVERIFY(instance.isListening());
    QCOMPARE(socketInode(), inode);
    clients.clear();
    QVERIFY(answered({HandOff::noType, {"/after"}}, 5000));
    QCOMPARE(received.count(), 1);
}

void SingleInstanceTest::aSocketLeftByAnEndedInstanceIsReplaced() {
    // A socket file that nobody listens on, as a killed instance leaves it.
    const QByteArray path = SingleInstance::socketPath();
    QVERIFY(::mkdir(SingleInstance::folder().constData(), 0700) == 0 || errno == EEXIST);
    ::unlink(path.constData());
    {
        const OwnedFd left(::socket(AF_UNIX, SOCK_STREAM, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, path.constData(), sizeof(address.sun_path));
        QCOMPARE(::bind(left.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    }
    QCOMPARE(idleConnection().get(), -1);
    QCOMPARE(errno, ECONNREFUSED);

    SingleInstance instance;
    QCOMPARE(instance.start({}), Role::first);
    QVERIFY(instance.isListening());
    QSignalSpy received(&instance, &SingleInstance::handOffReceived);
    QProcess later;
    later.setProcessEnvironment(launchEnvironment(runtime(), testDisplay));
    runLaunch(later, {"/tmp"});
    QCOMPARE(later.exitCode(), 0);
    QCOMPARE(received.count(), 1);
}

void SingleInstanceTest::launchesAtTheSameMomentMakeOneWindow() {
    // A runtime folder of their own, where nothing runs yet.
    QTemporaryDir runtime;
    std::array<QProcess, 3> launches;
    for (QProcess& launch : launches) {
        launch.setProcessEnvironment(launchEnvironment(runtime.path(), testDisplay));
        launch.start(TWINPICS_PROGRAM, QStringList{});
    }
    const auto running = [&launches] {
        return int(std::count_if(launches.begin(), launches.end(), [](const QProcess& launch) {
            return launch.state() != QProcess::NotRunning;
        }));
    };
    QTRY_COMPARE_WITH_TIMEOUT(running(), 1, 30000);
    QTest::qWait(500);
    QCOMPARE(running(), 1);
    for (QProcess& launch : launches) {
        if (launch.state() == QProcess::NotRunning) {
            QCOMPARE(launch.exitCode(), 0);
        } else {
            launch.kill();
            QVERIFY(launch.waitForFinished(5000));
        }
    }
}

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
