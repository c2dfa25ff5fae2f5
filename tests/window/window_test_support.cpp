/*
 * Helpers for the window tests. TempTree builds a temporary folder of test files (plain, sparse,
 * padded and twin PNGs) and removes it by its byte path when it goes. answerNextDialog polls the
 * top-level widgets on a timer and hands the next visible, not yet answered dialog to a callback,
 * and dialogAnswered then tells whether one came. It must be called before the action that brings
 * the dialog up, since the dialogs are not modal. WindowFixture shows the window with counting
 * RecordingDialogs and runs the event loop in idle and settle until scans and commands are over.
 * Heartbeat measures how long the event loop goes between its ticks.
 */
#include "window_test_support.h"

#include "ui_review_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <filesystem>
#include <memory>

namespace twinpics::test {

// If the temporary folder could not be made, QVERIFY records the failure and returns from the
// constructor, and the object still exists.
TempTree::TempTree() {
    QVERIFY(dir_.isValid());
}

TempTree::~TempTree() {
    std::error_code ignored;
    // The error_code overload keeps remove_all from throwing in a destructor, so a failed removal
    // simply leaves files behind.
    std::filesystem::remove_all(rootBytes(), ignored);
}

std::string TempTree::rootBytes() const {
    // encodeName gives the local 8-bit bytes of the path, the form that std::filesystem and the
    // window's openPath take.
    return QFile::encodeName(root()).toStdString();
}

QString TempTree::path(const QString& relative) const {
    return dir_.filePath(relative);
}

bool TempTree::exists(const QString& relative) const {
    return QFile::exists(path(relative));
}

void TempTree::makeParent(const QString& relative) const {
    // Every writer calls this first, so a relative path may name subfolders that do not exist yet.
    QDir().mkpath(QFileInfo(path(relative)).absolutePath());
}

void TempTree::writePng(const QString& relative, QColor colour, QSize size, int dpi) {
    makeParent(relative);
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    if (dpi > 0) {
        // Dots per meter from dots per inch, an inch being 0.0254 m: dpi 72 gives 72 / 0.0254 ≈
        // 2834.6, which rounds to 2835.
        const int perMeter = int(std::lround(dpi / 0.0254));
        image.setDotsPerMeterX(perMeter);
        image.setDotsPerMeterY(perMeter);
    }
    QVERIFY(image.save(path(relative), "PNG"));
}

void TempTree::writeBytes(const QString& relative, const QByteArray& bytes) {
    makeParent(relative);
    QFile file(path(relative));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // write returns the count of bytes actually written, so a short write fails the test.
    QCOMPARE(file.write(bytes), bytes.size());
}

void TempTree::writeSparse(const QString& relative, qint64 size, qint64 offset,
                           const QByteArray& bytes) {
    makeParent(relative);
    QFile file(path(relative));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // resize grows the empty file to size bytes without writing them, and the seek then places
    // bytes at offset inside that hole.
    QVERIFY(file.resize(size));
    QVERIFY(file.seek(offset));
    QCOMPARE(file.write(bytes), bytes.size());
}

void TempTree::writePaddedPng(const QString& relative, QColor colour, qint64 size) {
    writePng(relative, colour);
    // The PNG is written first, so the file opens as a valid picture, and resize then pads it with
    // zeros up to size bytes.
    QVERIFY(QFile::resize(path(relative), size));
}

void TempTree::writeTwins(const QString& name, QColor colour, qint64 size) {
    writePaddedPng(name + ".png", colour, size);
    // Both files get the same colour, the default 40x30 size and the same padding, so their bytes
    // match exactly.
    writePaddedPng(name + " copy.png", colour, size);
}

void TempTree::copy(const QString& from, const QString& to) {
    makeParent(to);
    QVERIFY(QFile::copy(path(from), path(to)));
}

namespace {
// Shared by answerNextDialog, its timer callback and dialogAnswered. It starts true, so
// dialogAnswered holds before any wait begins.
bool answered = true;
}

void useOwnFolders() {
    // Being static, the folder lives until the program ends, so the environment always points at
    // folders that exist, and later calls reuse it.
    static QTemporaryDir own;
    QVERIFY(own.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(own.filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(own.filePath("data")));
    // The runtime folder is made owner-only, as the XDG base directory rules ask of
    // XDG_RUNTIME_DIR. The isDir test lets a repeated call pass when mkdir fails because the
    // folder already exists.
    QVERIFY(QDir(own.path())
                .mkdir("runtime",
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) ||
            QFileInfo(own.filePath("runtime")).isDir());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(own.filePath("runtime")));
}

// The dialogs are not modal: the one to answer is the visible dialog that was not there
// when the wait began.
void answerNextDialog(std::function<void(QWidget*)> answer, int timeoutMs) {
    // Reset before polling starts, so that dialogAnswered reports only on this wait.
    answered = false;
    // The timer is parented to qApp and deleted from its own callback, so it outlives this
    // function's stack.
    auto* timer = new QTimer(qApp);
    // Shared so that every copy of the lambda reads the one clock started here.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, started, timeoutMs, answer] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(widget);
            // The dynamic "answered" property marks a dialog once it has been handed out, so a
            // dialog still open from an earlier wait is not taken again.
            if (dialog == nullptr || !dialog->isVisible() || dialog->property("answered").toBool())
                continue;
            // The timer is stopped before answer runs: answer may spin nested event loops, and the
            // timer must not fire again inside them.
            timer->stop();
            timer->deleteLater();
            dialog->setProperty("answered", true);
            answered = true;
            answer(dialog);
            return;
        }
        // With no dialog the polling gives up after timeoutMs, and answered stays false.
        if (started->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    // Polls every 10 ms.
    timer->start(10);
}

bool dialogAnswered() {
    return answered;
}

void clickMessageBoxButton(QWidget* dialog, const QString& text) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    QVERIFY2(box != nullptr, "the dialog is not a message box");
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text) {
            button->click();
            return;
        }
    }
    // Reached only when no button's text equals text exactly.
    QFAIL(qPrintable("no button " + text));
}

void RecordingDialogs::askAlert(const std::string& title, const std::string& message,
                                const std::string& defaultButton,
                                const std::string& alternateButton,
                                std::function<void(int)> answered) {
    // The count goes up before forwarding, so it is already there while the real alert still waits
    // for its answer.
    ++alerts;
    QtDialogs::askAlert(title, message, defaultButton, alternateButton, std::move(answered));
}

void RecordingDialogs::beep() {
    ++beeps;
    QtDialogs::beep();
}

void RecordingDialogs::reportFailure(const std::string& title, const std::string& message,
                                     std::function<void()> closed) {
    ++failures;
    QtDialogs::reportFailure(title, message, std::move(closed));
}

Heartbeat::Heartbeat(std::function<void()> check) {
    timer_.setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5% off
    // The lambda keeps this, so a Heartbeat must stay where it was built while its timer runs.
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this, check = std::move(check)] {
        // restart returns the milliseconds since the previous tick and starts the clock again, so
        // a loop blocked for 300 ms shows a gap of about 300 ms instead of the usual 50 ms.
        longestGap_ = std::max(longestGap_, sinceLast_.restart());
        ++ticks_;
        if (check)
            check();
    });
    // The clock starts here, so the first gap is measured from construction.
    sinceLast_.start();
    timer_.start(50);
}

WindowFixture::WindowFixture() {
    window.resize(1024, 768);
    window.show();
    ui.imageType->setCurrentIndex(2); // PNG
    // Activated after it is shown, so that shortcuts reach the window from the start.
    activate();
}

QString WindowFixture::leftPath() const {
    return ui.leftPath->text();
}

QString WindowFixture::rightPath() const {
    return ui.rightPath->text();
}

void WindowFixture::setAsk(bool ask) {
    // A click toggles the box, so it is clicked only when the state differs, and the compare then
    // checks that the click took.
    if (ui.confirmation->isChecked() != ask)
        QTest::mouseClick(ui.confirmation, Qt::LeftButton);
    QCOMPARE(ui.confirmation->isChecked(), ask);
}

void WindowFixture::activate() {
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

void WindowFixture::idle(int timeoutMs) {
    // QTRY polls while it processes events. Each of the two waits gets the full timeoutMs, so idle
    // can take up to twice that.
    QTRY_VERIFY_WITH_TIMEOUT(!window.isSearching(), timeoutMs);
    if (window.hasPairOnDisplay())
        QTRY_VERIFY_WITH_TIMEOUT(window.takesAnswers(), timeoutMs);
}

void WindowFixture::settle(int timeoutMs) {
    // The open requests are delivered first, so that idle then waits on the scans they start.
    QTRY_COMPARE_WITH_TIMEOUT(window.pendingOpenRequests(), std::size_t(0), timeoutMs);
    idle(timeoutMs);
}

void WindowFixture::scan(const TempTree& tree) {
    // The root is given as bytes, in the same form that a path handed over by the desktop takes.
    window.openPath(tree.rootBytes());
    settle();
}

void WindowFixture::click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    idle();
}

void answerChooser(const QString& folder, QString* startedIn) {
    answerNextDialog([folder, startedIn](QWidget* dialog) {
        auto* chooser = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(chooser != nullptr);
        QCOMPARE(chooser->windowTitle(), QString("Select Folder"));
        QCOMPARE(chooser->fileMode(), QFileDialog::Directory);
        QVERIFY(chooser->testOption(QFileDialog::ShowDirsOnly));
        if (startedIn != nullptr)
            *startedIn = chooser->directory().absolutePath();
        // An empty folder cancels the chooser.
        if (folder.isEmpty()) {
            chooser->reject();
            return;
        }
        // Typed in full: what accept() takes first, whatever the file system model has
        // loaded so far.
        auto* name = chooser->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(name != nullptr);
        name->setText(folder);
        // A folder the chooser does not find comes back as a modal warning: closed, and the
        // chooser cancelled.
        QTimer refusal;
        // This timer is local, so it polls only while the nested event loop of accept and its
        // warning run. It rejects whatever modal message box is active.
        QObject::connect(&refusal, &QTimer::timeout, &refusal, [] {
            if (auto* warning = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                warning->reject();
        });
        refusal.start(10);
        static_cast<QDialog*>(chooser)->accept(); // QFileDialog::accept, which checks the folder
        // If the chooser refused the folder, it is still visible, and it is cancelled so that no
        // dialog is left open.
        if (chooser->isVisible())
            chooser->reject();
    });
}

} // namespace twinpics::test
