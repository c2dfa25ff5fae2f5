// The search's own thread: a Stop given after a command, before that thread takes the command
// up (while it still sifts ahead, or ends the last command), stops that command.
#include "controller.h"
#include "recording_controls.h"
#include "search_thread.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

using namespace twinpics;

class SearchThreadTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aStopBeforeTheCommandStartsStopsIt();
};

void SearchThreadTest::aStopBeforeTheCommandStartsStopsIt() {
    testing::RecordingControls controls;
    Controller controller(controls.outlets());
    SearchThread thread(controller);
    QSignalSpy finished(&thread, &SearchThread::finished);
    QSemaphore held, release;
    // Keeps the thread busy, as a long sifting ahead would.
    thread.run([&](Controller&) {
        held.release();
        release.acquire();
    });
    held.acquire();
    bool stopSeen = false;
    thread.run([&](Controller&) { stopSeen = thread.stopRequested(); });
    thread.stop();
    release.release();
    QTRY_COMPARE(finished.count(), 2);
    QVERIFY(stopSeen);
}

QTEST_MAIN(SearchThreadTest)
#include "search_thread_test.moc"
