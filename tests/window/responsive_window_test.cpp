// The window while a long search runs on its own thread: it goes on drawing and taking
// input, takes no answer for a pair the user cannot see (queued, typed ahead, held down),
// follows its question checkbox whenever it is ticked, stops on Stop or Escape, and can
// always be closed.
#include "application.h"
#include "main_window.h"
#include "ui_review_window.h"
#include "window_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace twinpics;
using twinpics::test::answerNextDialog;
using twinpics::test::clickMessageBoxButton;
using twinpics::test::Heartbeat;
using twinpics::test::TempTree;
using twinpics::test::WindowFixture;

namespace {

constexpr qint64 mebibyte = 1024 * 1024;
constexpr int pngTag = 2;

// count files of one size that agree in their first and last blocks and differ only just
// before the last: the search reads each one whole to tell them apart. They are holes, so
// that they take no room on the disk, but with more than two of a size the search takes
// the whole digest of each, and so reads the holes too.
void writeSlowRun(TempTree& tree, int count, qint64 size) {
    for (int file = 0; file < count; ++file)
        tree.writeSparse(QString("slow/%1.png").arg(file), size, size - 8 * 1024,
                         "file " + QByteArray::number(file));
}

// A search that takes far longer than any test watches it (several seconds of reading on
// this machine), with nothing to show at its end: the tests stop it.
void writeLongSearch(TempTree& tree) {
    writeSlowRun(tree, 6, 2048 * mebibyte);
}

// A search that reads for a second or so, and then shows the pair "first", with "second"
// after it.
void writeSearchBeforeTwoPairs(TempTree& tree) {
    writeSlowRun(tree, 4, 512 * mebibyte);
    tree.writeTwins("first", Qt::red, 513 * mebibyte);
    tree.writeTwins("second", Qt::blue, 514 * mebibyte);
}

QStringList filesBelow(const TempTree& tree) {
    QStringList files;
    for (QDirIterator it(tree.root(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next();
    files.sort();
    return files;
}

// Runs the window's event loop for ms, as the application's own loop would.
void runEventLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool answerButtonsDisabled(WindowFixture& f) {
    return !f.ui.left->isEnabled() && !f.ui.right->isEnabled() && !f.ui.skipTheRope->isEnabled();
}

// Every answer the window has, by key and by mouse, given at once.
void answerEveryWay(WindowFixture& f) {
    for (Qt::Key key : {Qt::Key_R, Qt::Key_L, Qt::Key_S})
        QTest::keyClick(&f.window, key, Qt::AltModifier);
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(f.ui.right), static_cast<QAbstractButton*>(f.ui.left),
          static_cast<QAbstractButton*>(f.ui.skipTheRope)})
        QTest::mouseClick(button, Qt::LeftButton);
}

void postAltKey(WindowFixture& f, Qt::Key key) {
    QCoreApplication::postEvent(&f.window, new QKeyEvent(QEvent::KeyPress, key, Qt::AltModifier));
    QCoreApplication::postEvent(&f.window, new QKeyEvent(QEvent::KeyRelease, key, Qt::AltModifier));
}

// The answer keys posted to the window's queue, to be handled after whatever runs now.
void postEveryAnswerKey(WindowFixture& f) {
    for (Qt::Key key : {Qt::Key_R, Qt::Key_L, Qt::Key_S})
        postAltKey(f, key);
}

// Starts a scan of tree and waits until it runs.
void startSearch(WindowFixture& f, const TempTree& tree) {
    f.window.openPath(tree.rootBytes());
    QTRY_VERIFY(f.window.isSearching());
}

} // namespace

class ResponsiveWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void aLongSearchNeverFreezesTheWindow();
    void inputDuringASearchIsDropped();
    void stopEndsTheSearch_data();
    void stopEndsTheSearch();
    void aHeldKeyDeletesOnce();
    void separatePressesEachAnswerThePairOnDisplay();
    void theQuestionFollowsTheBoxTickedDuringASearch_data();
    void theQuestionFollowsTheBoxTickedDuringASearch();
    void anAnswerTypedAheadIsNotTakenForTheNextPair();
    void closingDuringASearchEndsTheApplication();
    void closingDuringTheQuestionKeepsTheFile();
    void aWindowDestroyedWhileAFailureIsShownEndsAtOnce();
};

void ResponsiveWindowTest::initTestCase() {
    twinpics::test::useOwnFolders();
}

void ResponsiveWindowTest::aLongSearchNeverFreezesTheWindow() {
    TempTree tree;
    writeLongSearch(tree);
    WindowFixture f;
    startSearch(f, tree);

    int answerable = 0, idle = 0, stopDisabled = 0;
    QSet<QString> statusTexts;
    Heartbeat heartbeat([&] {
        answerable += answerButtonsDisabled(f) ? 0 : 1;
        idle += f.window.isSearching() ? 0 : 1;
        stopDisabled += f.window.stopButton().isEnabled() ? 0 : 1;
        statusTexts << f.window.statusMessage().text();
    });
    runEventLoop(1500);
    qInfo("longest gap between 50 ms ticks during the search: %lld ms (%d ticks)",
          heartbeat.longestGap(), heartbeat.ticks());
    QVERIFY2(f.window.isSearching(), "the slow tree no longer keeps the search busy for 1.5 s");
    QCOMPARE(idle, 0);
    QCOMPARE(answerable, 0);
    QCOMPARE(stopDisabled, 0);
    QVERIFY2(heartbeat.longestGap() <= 100, qPrintable(QString::number(heartbeat.longestGap())));
    QVERIFY(heartbeat.ticks() >= 20);
    QVERIFY(f.window.statusMessage().text().startsWith("Comparing "));
    // The status line follows the reading as it goes.
    QVERIFY2(statusTexts.size() >= 2, qPrintable(QStringList(statusTexts.values()).join('\n')));

    QTest::mouseClick(&f.window.stopButton(), Qt::LeftButton);
    f.idle(5000);
}

// Answers given while the search runs, or after it has shown a pair but before the pair is
// painted, are dropped: the first pair comes up untouched, and answers still work after.
void ResponsiveWindowTest::inputDuringASearchIsDropped() {
    TempTree tree;
    writeSearchBeforeTwoPairs(tree);
    const QStringList before = filesBelow(tree);
    WindowFixture f;
    f.setAsk(false);

    bool answeredBeforePainted = false;
    QObject::connect(&f.window, &MainWindow::commandFinished, &f.window, [&] {
        if (!f.window.hasPairOnDisplay())
            return;
        answeredBeforePainted = !f.window.takesAnswers();
        answerEveryWay(f);
        postEveryAnswerKey(f);
    });
    startSearch(f, tree);
    answerEveryWay(f);
    postEveryAnswerKey(f);
    QTest::qWait(100); // the posted keys are handled
    QVERIFY2(f.window.isSearching(), "the search ended before the answers were all given");
    f.idle(60000);

    QCOMPARE(filesBelow(tree), before);
    QVERIFY(answeredBeforePainted);
    QVERIFY(f.window.takesAnswers());
    QCOMPARE(QSet<QString>({f.leftPath(), f.rightPath()}),
             QSet<QString>({"first.png", "first copy.png"}));
    QVERIFY2(f.window.statusMessage().text().startsWith("Pair 1 "),
             qPrintable(f.window.statusMessage().text()));

    // The same posted key, now that the pair takes answers, is taken.
    postAltKey(f, Qt::Key_S);
    QTRY_COMPARE(QSet<QString>({f.leftPath(), f.rightPath()}),
                 QSet<QString>({"second.png", "second copy.png"}));
    f.idle();
    QCOMPARE(filesBelow(tree), before);
}

void ResponsiveWindowTest::stopEndsTheSearch_data() {
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("the Stop button") << false;
    QTest::newRow("the Escape key") << true;
}

// Stopped, the window is as at the end of a walk: a new search can start, nothing can be
// answered, and the status line says the search was stopped.
void ResponsiveWindowTest::stopEndsTheSearch() {
    QFETCH(bool, byEscape);
    TempTree tree;
    writeLongSearch(tree);
    const QStringList before = filesBelow(tree);
    WindowFixture f;
    startSearch(f, tree);
    QTRY_VERIFY(f.window.statusMessage().text().startsWith("Comparing "));

    QElapsedTimer stopping;
    stopping.start();
    if (byEscape)
        QTest::keyClick(&f.window, Qt::Key_Escape);
    else
        QTest::mouseClick(&f.window.stopButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!f.window.isSearching(), 5000);
    qInfo("stopped within %lld ms", stopping.elapsed());

    QVERIFY(f.ui.open->isEnabled());
    QVERIFY(answerButtonsDisabled(f));
    QVERIFY(!f.window.stopButton().isEnabled());
    QVERIFY(!f.window.hasPairOnDisplay());
    QVERIFY2(f.window.statusMessage().text().startsWith("Search stopped"),
             qPrintable(f.window.statusMessage().text()));
    QCOMPARE(f.desktop.beeps, 0); // a stop the user asked for makes no sound
    QCOMPARE(filesBelow(tree), before);
}

// Alt+R held down: the first press deletes; the repeats that follow, some of them after the
// next pair is painted, delete nothing.
void ResponsiveWindowTest::aHeldKeyDeletesOnce() {
    TempTree tree;
    tree.writePng("held.png", Qt::red);
    for (int copy = 1; copy <= 4; ++copy)
        tree.copy("held.png", QString("held copy %1.png").arg(copy));
    WindowFixture f;
    f.setAsk(false);
    f.scan(tree);

    QTest::sendKeyEvent(QTest::Press, &f.window, Qt::Key_R, 'r', Qt::AltModifier);
    int repeatsWhileAnswerable = 0;
    for (int repeat = 0; repeat < 20; ++repeat) {
        QTest::qWait(30);
        repeatsWhileAnswerable += f.window.takesAnswers() ? 1 : 0;
        QTest::simulateEvent(&f.window, false, Qt::Key_R, Qt::AltModifier, "r", true);
        QTest::simulateEvent(&f.window, true, Qt::Key_R, Qt::AltModifier, "r", true);
    }
    QTest::sendKeyEvent(QTest::Release, &f.window, Qt::Key_R, 'r', Qt::AltModifier);
    f.idle();

    QVERIFY2(repeatsWhileAnswerable > 0, "the next pair was never painted while the key was held");
    QCOMPARE(filesBelow(tree).size(), 4);
    QCOMPARE(f.desktop.alerts, 0);
}

// Alt+R pressed four times, 80 ms apart or as soon after as the next pair takes answers:
// each press deletes the right file of the pair then on display, and no other.
void ResponsiveWindowTest::separatePressesEachAnswerThePairOnDisplay() {
    TempTree tree;
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta};
    for (int pair = 0; pair < 5; ++pair) {
        tree.writePng(QString("pair %1.png").arg(pair), colours[pair], {40 + pair, 30});
        tree.copy(QString("pair %1.png").arg(pair), QString("pair %1 copy.png").arg(pair));
    }
    WindowFixture f;
    f.setAsk(false);
    f.scan(tree);

    QStringList answeredLeft, answeredRight;
    int readyAfter80ms = 0;
    QElapsedTimer sincePress;
    for (int press = 0; press < 4; ++press) {
        if (press > 0) {
            QTest::qWait(80 - int(std::min<qint64>(80, sincePress.elapsed())));
            readyAfter80ms += f.window.takesAnswers() ? 1 : 0;
            QTRY_VERIFY_WITH_TIMEOUT(f.window.takesAnswers(), 10000);
        }
        answeredLeft << f.leftPath();
        answeredRight << f.rightPath();
        sincePress.start();
        QTest::keyClick(&f.window, Qt::Key_R, Qt::AltModifier);
    }
    f.idle();
    qInfo("%d of 3 presses found the next pair answerable 80 ms after the one before",
          readyAfter80ms);

    QCOMPARE(QSet<QString>(answeredRight.begin(), answeredRight.end()).size(), 4);
    for (int press = 0; press < 4; ++press) {
        QVERIFY2(!tree.exists(answeredRight[press]), qPrintable(answeredRight[press]));
        QVERIFY2(tree.exists(answeredLeft[press]), qPrintable(answeredLeft[press]));
    }
    QCOMPARE(filesBelow(tree).size(), 6);
    QCOMPARE(f.desktop.alerts, 0);
}

void ResponsiveWindowTest::theQuestionFollowsTheBoxTickedDuringASearch_data() {
    QTest::addColumn<bool>("askedAtStart");
    QTest::newRow("unticked during the search") << true;
    QTest::newRow("ticked during the search") << false;
}

// Alt+A while a search runs flips the box at once, and the next deletion does what the box
// shows.
void ResponsiveWindowTest::theQuestionFollowsTheBoxTickedDuringASearch() {
    QFETCH(bool, askedAtStart);
    TempTree tree;
    writeSearchBeforeTwoPairs(tree);
    WindowFixture f;
    f.setAsk(askedAtStart);
    startSearch(f, tree);
    QTest::keyClick(&f.window, Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(f.ui.confirmation->isChecked(), !askedAtStart);
    QVERIFY2(f.window.isSearching(), "the search ended before the box was flipped");
    f.idle(60000);

    const QString right = f.rightPath();
    if (!askedAtStart)
        answerNextDialog([](QWidget* dialog) { clickMessageBoxButton(dialog, "No"); });
    f.click(f.ui.right);
    QCOMPARE(f.desktop.alerts, askedAtStart ? 0 : 1);
    QCOMPARE(tree.exists(right), !askedAtStart);
}

// Skip, and Alt+R at once after it, before the next pair is painted: the right file of the
// next pair stays. Then Alt+R, given for that pair, deletes it.
void ResponsiveWindowTest::anAnswerTypedAheadIsNotTakenForTheNextPair() {
    TempTree tree;
    tree.writeTwins("first", Qt::red, 1000);
    tree.writeTwins("second", Qt::blue, 2000);
    tree.writeTwins("third", Qt::green, 3000);
    const QStringList before = filesBelow(tree);
    WindowFixture f;
    f.setAsk(false);
    f.scan(tree);

    // At once, in the same turn of the event loop.
    QTest::mouseClick(f.ui.skipTheRope, Qt::LeftButton);
    QTest::keyClick(&f.window, Qt::Key_R, Qt::AltModifier);
    f.idle();
    QCOMPARE(QSet<QString>({f.leftPath(), f.rightPath()}),
             QSet<QString>({"second.png", "second copy.png"}));
    QCOMPARE(filesBelow(tree), before);

    // Once the command is over and the next pair is on display, but not yet painted.
    bool typedBeforePainted = false;
    const auto typeAhead =
        QObject::connect(&f.window, &MainWindow::commandFinished, &f.window, [&] {
            typedBeforePainted = f.window.hasPairOnDisplay() && !f.window.takesAnswers();
            QTest::keyClick(&f.window, Qt::Key_R, Qt::AltModifier);
            postAltKey(f, Qt::Key_R);
        });
    QTest::keyClick(&f.window, Qt::Key_S, Qt::AltModifier);
    f.idle();
    QObject::disconnect(typeAhead);
    QCOMPARE(filesBelow(tree), before);
    QVERIFY(typedBeforePainted);
    QCOMPARE(QSet<QString>({f.leftPath(), f.rightPath()}),
             QSet<QString>({"third.png", "third copy.png"}));

    const QString right = f.rightPath();
    QTest::keyClick(&f.window, Qt::Key_R, Qt::AltModifier);
    QTRY_VERIFY(!tree.exists(right));
    f.idle();
    QCOMPARE(filesBelow(tree).size(), before.size() - 1);
}

// A close in the middle of a long search ends the application at once: the search stops,
// and its thread is joined.
void ResponsiveWindowTest::closingDuringASearchEndsTheApplication() {
    TempTree tree;
    writeLongSearch(tree);
    const QStringList before = filesBelow(tree);
    QElapsedTimer sinceClose;
    {
        Application application({QFile::encodeName(tree.root())}, pngTag);
        QVERIFY(!application.handedOff());
        MainWindow& window = *application.window();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &window, [&] {
            if (!sinceClose.isValid() && window.isSearching() &&
                window.statusMessage().text().startsWith("Comparing ")) {
                sinceClose.start();
                window.close();
            }
        });
        poll.start(20);
        QTimer::singleShot(30000, &window, [] { QCoreApplication::exit(3); }); // a safety net
        QCOMPARE(application.exec(), 0);
        QVERIFY(sinceClose.isValid());
        qInfo("the event loop ended %lld ms after the close", sinceClose.elapsed());
    }
    qInfo("the application was gone %lld ms after the close", sinceClose.elapsed());
    QVERIFY(sinceClose.elapsed() < 2000);
    QCOMPARE(filesBelow(tree), before);
}

// A close while the question is open answers it No: the file stays, and the application
// ends.
void ResponsiveWindowTest::closingDuringTheQuestionKeepsTheFile() {
    TempTree tree;
    tree.writePng("asked.png", Qt::red);
    tree.copy("asked.png", "asked copy.png");
    const QStringList before = filesBelow(tree);
    QElapsedTimer sinceClose;
    bool asked = false;
    {
        Application application({QFile::encodeName(tree.root())}, pngTag);
        MainWindow& window = *application.window();
        window.ui().confirmation->setChecked(true);
        answerNextDialog(
            [&](QWidget* dialog) {
                asked = qobject_cast<QMessageBox*>(dialog) != nullptr;
                sinceClose.start();
                window.close();
            },
            20000);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &window, [&] {
            if (window.takesAnswers()) {
                poll.stop();
                window.ui().left->click();
            }
        });
        poll.start(20);
        QTimer::singleShot(30000, &window, [] { QCoreApplication::exit(3); }); // a safety net
        QCOMPARE(application.exec(), 0);
    }
    QVERIFY(asked);
    QVERIFY(sinceClose.elapsed() < 2000);
    QCOMPARE(filesBelow(tree), before);
}

// The window goes, without a close, while the search waits for a failure message to be read:
// the search gives up waiting, and its thread ends.
void ResponsiveWindowTest::aWindowDestroyedWhileAFailureIsShownEndsAtOnce() {
    TempTree tree;
    tree.writePng("kept.png", Qt::red);
    tree.copy("kept.png", "kept copy.png");
    auto f = std::make_unique<WindowFixture>();
    f->setAsk(false);
    f->scan(tree);
    // The left file goes behind the window's back: deleting the right one is refused.
    const QString left = f->leftPath(), right = f->rightPath();
    QVERIFY(QFile::remove(tree.path(left)));
    QTest::mouseClick(f->ui.right, Qt::LeftButton);
    QTRY_COMPARE(f->desktop.failures, 1);
    QVERIFY(f->window.isSearching());

    QElapsedTimer destroying;
    destroying.start();
    f.reset();
    qInfo("the window was gone after %lld ms", destroying.elapsed());
    QVERIFY(destroying.elapsed() < 2000);
    QVERIFY(tree.exists(right));
}

QTEST_MAIN(ResponsiveWindowTest)
#include "responsive_window_test.moc"
