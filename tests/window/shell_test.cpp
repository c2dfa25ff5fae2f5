// The application shell: the launch's paths reach the window in order once
// it is up, scanned for the launch's image type; closing another window does not end the
// application; closing the review window does, at once, deleting nothing.
#include "application.h"
#include "command_line.h"
#include "main_window.h"
#include "ui_review_window.h"
#include "window_test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace twinpics;
using twinpics::test::TempTree;

class ShellTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void argumentsAreThePathsAfterQtsOptions();
    void closingTheWindowEndsTheApplication();
    void theLaunchTypeIsThatOfTheLaunchPaths();
};

void ShellTest::initTestCase() {
    twinpics::test::useOwnFolders();
}

void ShellTest::argumentsAreThePathsAfterQtsOptions() {
    QByteArray program = "twinpics", a = "first dir", b = "/second";
    char* argv[] = {program.data(), a.data(), b.data(), nullptr};
    QCOMPARE(parseCommandLine(argumentBytes(3, argv)).paths,
             (QList<QByteArray>{"first dir", "/second"}));
}

void ShellTest::closingTheWindowEndsTheApplication() {
    // The first path has a pair, the second has no candidate: if both are scanned, in this
    // order, the window ends saying that the second has no pairs.
    TempTree first, second;
    first.writePng("a.jpg", Qt::red);
    first.copy("a.jpg", "b.jpg");
    QImage(8, 8, QImage::Format_RGB32).save(first.path("c.jpg"), "JPEG");
    second.writePng("only.png", Qt::blue);

    Application application({QFile::encodeName(first.root()), QFile::encodeName(second.root())});
    QVERIFY(!application.handedOff());
    MainWindow& window = *application.window();
    Ui::ReviewWindow& ui = window.ui();

    bool firstPairShown = false;
    QObject::connect(&window, &MainWindow::commandFinished,
                     [&] { firstPairShown = firstPairShown || window.hasPairOnDisplay(); });
    bool pathsArrived = false, aliveAfterOtherWindowClosed = false, closedWhilePairShown = false;
    // Once the loop runs: the launch's paths have been delivered.
    QTimer::singleShot(300, [&] {
        // The first showed its pair; the last has none: the window says so, and shows no pair.
        pathsArrived = firstPairShown && window.statusMessage().text() ==
                                             "No duplicate JPEG files in " + second.root();
        pathsArrived = pathsArrived && ui.leftPath->text().isEmpty();
        // Another window opens and closes: the application goes on.
        auto* other = new QMessageBox(QMessageBox::Information, "Other", "Not the review window");
        other->setAttribute(Qt::WA_DeleteOnClose);
        other->show();
        QTimer::singleShot(50, other, &QWidget::close);
    });
    QTimer::singleShot(600, [&] {
        aliveAfterOtherWindowClosed = true;
        // Put a pair on display again, then close the window in the middle of the review.
        window.openPath(first.rootBytes());
        QTimer::singleShot(200, [&] {
            closedWhilePairShown = ui.skipTheRope->isEnabled();
            window.close();
        });
    });
    // A safety net, so that a broken shell fails instead of hanging.
    bool timedOut = false;
    QTimer::singleShot(20000, [&] {
        timedOut = true;
        QCoreApplication::exit(3);
    });

    const int status = application.exec();
    QVERIFY(!timedOut);
    QCOMPARE(status, 0);
    QVERIFY(pathsArrived);
    QVERIFY(aliveAfterOtherWindowClosed);
    QVERIFY(closedWhilePairShown);
    QVERIFY(first.exists("a.jpg") && first.exists("b.jpg")); // closing deleted nothing
}

void ShellTest::theLaunchTypeIsThatOfTheLaunchPaths() {
    // A pair of TIFFs and one JPEG: with --type tiff the first scan shows the pair.
    TempTree tree;
    tree.writePng("a.tiff", Qt::red);
    tree.copy("a.tiff", "b.tiff");
    tree.writePng("c.jpg", Qt::blue);

    Application application({QFile::encodeName(tree.root())}, 3);
    QCOMPARE(application.role(), SingleInstance::Role::first);
    MainWindow& window = *application.window();
    bool pairShown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        pairShown = window.hasPairOnDisplay() && window.ui().leftPath->text().endsWith(".tiff");
        if (pairShown)
            window.close();
    });
    poll.start(50);
    QTimer::singleShot(20000, [] { QCoreApplication::exit(3); }); // a safety net
    QCOMPARE(application.exec(), 0);
    QCOMPARE(window.ui().imageType->currentIndex(), 3);
    QVERIFY(pairShown);
}

QTEST_MAIN(ShellTest)
#include "shell_test.moc"
