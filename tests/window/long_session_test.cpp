// A long session in the real window, as a user who knows the keys would have it: thousands
// of pairs answered in a row with the question off, the files on disk checked after every
// answer, and the memory of the process the same at the end as after the first hundreds.
#include "main_window.h"
#include "ui_review_window.h"
#include "window_test_support.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QtTest>

#include <fstream>
#include <functional>
#include <random>

using namespace twinpics;
using twinpics::test::RecordingDialogs;
using twinpics::test::TempTree;

namespace {

constexpr int pairs = 5000;

#ifdef __SANITIZE_ADDRESS__
// AddressSanitizer keeps freed memory aside for a while to catch late uses of it, so the
// process grows by design there: only the normal build measures its memory.
constexpr bool memoryMeasured = false;
#else
constexpr bool memoryMeasured = true;
#endif

// The resident memory of this process, in kB.
long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// One small picture made distinct by the bytes after its end, which readers pass over.
QByteArray pictureNumber(int n) {
    static const QByteArray png = [] {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }();
    return png + QByteArray::number(n).rightJustified(6, '0');
}

// Runs the event loop until ready, in steps of a millisecond: QTRY's steps of 50 ms would
// make the session last minutes.
bool waitUntil(const std::function<bool()>& ready, int timeoutMs = 10000) {
    QElapsedTimer waited;
    waited.start();
    while (!ready()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QTest::qWait(1);
    }
    return true;
}

} // namespace

class LongSessionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { twinpics::test::useOwnFolders(); }
    void thousandsOfAnswersInARow();
};

void LongSessionTest::thousandsOfAnswersInARow() {
    TempTree tree;
    for (int n = 0; n < pairs; ++n) {
        const QString folder = QString("f%1/").arg(n % 50);
        tree.writeBytes(folder + QString("a%1.png").arg(n), pictureNumber(n));
        tree.writeBytes(folder + QString("b%1.png").arg(n), pictureNumber(n));
    }
    RecordingDialogs dialogs{nullptr};
    MainWindow window{&dialogs};
    Ui::ReviewWindow& ui = window.ui();
    window.resize(800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ui.imageType->setCurrentIndex(2); // PNG
    ui.confirmation->setChecked(false);
    window.openPath(tree.rootBytes());

    std::mt19937 random(5000);
    long memoryEarly = 0;
    for (int answer = 0; answer < pairs; ++answer) {
        QVERIFY(waitUntil([&] { return window.takesAnswers(); }));
        const QString left = ui.leftPath->text(), right = ui.rightPath->text();
        const int choice = std::uniform_int_distribution(0, 2)(random);
        const Qt::Key key = choice == 0 ? Qt::Key_L : choice == 1 ? Qt::Key_R : Qt::Key_S;
        QTest::keyClick(&window, key, Qt::AltModifier);
        QVERIFY(!window.takesAnswers()); // taken at once
        QVERIFY(waitUntil([&] { return !window.isSearching(); }));
        QCOMPARE(tree.exists(left), choice != 0);
        QCOMPARE(tree.exists(right), choice != 1);
        if (answer == 500)
            memoryEarly = residentKilobytes();
    }
    QTRY_VERIFY(!window.isSearching());
    QVERIFY(!window.hasPairOnDisplay());
    QCOMPARE(dialogs.failures, 0);
    const long memoryLate = residentKilobytes();
    qInfo("resident memory after 500 answers: %ld kB, after %d: %ld kB", memoryEarly, pairs,
          memoryLate);
    if (memoryMeasured)
        QVERIFY2(memoryLate < memoryEarly + 16 * 1024, "the memory grows with the answers");
}

QTEST_MAIN(LongSessionTest)
#include "long_session_test.moc"
