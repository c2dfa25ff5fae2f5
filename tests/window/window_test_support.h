#pragma once

#include "main_window.h"
#include "qt_dialogs.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <string>

class QAbstractButton;
class QWidget;

namespace twinpics::test {

// A folder tree of test files that is removed at the end of the test.
class TempTree {
public:
    TempTree();
    // Removes the tree by the bytes of its names, which QTemporaryDir cannot do for names that
    // are not UTF-8.
    ~TempTree();
    QString root() const { return dir_.path(); }
    std::string rootBytes() const;
    QString path(const QString& relative) const;
    bool exists(const QString& relative) const;

    // A PNG of one colour; dpi 0 records no resolution.
    void writePng(const QString& relative, QColor colour, QSize size = {40, 30}, int dpi = 0);
    void writeBytes(const QString& relative, const QByteArray& bytes);
    // A file of size bytes that holds bytes at offset and a hole everywhere else: it takes no
    // room on the disk, yet reads as size bytes.
    void writeSparse(const QString& relative, qint64 size, qint64 offset, const QByteArray& bytes);
    // A PNG of one colour followed by a hole up to size bytes: a picture among large files.
    void writePaddedPng(const QString& relative, QColor colour, qint64 size);
    // name.png and "name copy.png", padded PNGs of size bytes: pairs of different sizes are
    // walked in the order of their sizes.
    void writeTwins(const QString& name, QColor colour, qint64 size);
    void copy(const QString& from, const QString& to);

private:
    void makeParent(const QString& relative) const;
    QTemporaryDir dir_;
};

// Ticks every 50 ms while the event loop runs, keeping the longest time between two ticks
// (how long the window's thread was kept from its events) and calling check, if given, on
// each.
class Heartbeat {
public:
    explicit Heartbeat(std::function<void()> check = {});
    qint64 longestGap() const { return longestGap_; }
    int ticks() const { return ticks_; }

private:
    QTimer timer_;
    QElapsedTimer sinceLast_;
    qint64 longestGap_ = 0;
    int ticks_ = 0;
};

// Points the settings, the trash and the runtime folder (XDG_CONFIG_HOME, XDG_DATA_HOME,
// XDG_RUNTIME_DIR) at folders of the test program's own, so that no run sees another's
// settings, nothing reaches the user's, and no running Twinpics takes the test's paths.
void useOwnFolders();

// Calls answer with the next dialog that comes up (the question, the chooser or a
// failure message) once it is shown, or gives up when none comes within timeout.
void answerNextDialog(std::function<void(QWidget* dialog)> answer, int timeoutMs = 5000);
// Clicks the button of the message box whose text is text.
void clickMessageBoxButton(QWidget* dialog, const QString& text);
// Whether a dialog has come up since the last answerNextDialog, and was answered.
bool dialogAnswered();

// The real dialogs, with the beeps, alerts and failure messages counted.
class RecordingDialogs : public QtDialogs {
public:
    using QtDialogs::QtDialogs;
    void askAlert(const std::string& title, const std::string& message,
                  const std::string& defaultButton, const std::string& alternateButton,
                  std::function<void(int)> answered) override;
    void beep() override;
    void reportFailure(const std::string& title, const std::string& message,
                       std::function<void()> closed) override;

    int beeps = 0;
    int alerts = 0;
    int failures = 0;
};

// The review window with the real dialogs, counted, shown, active, and set to PNG files.
struct WindowFixture {
    RecordingDialogs desktop{nullptr};
    MainWindow window{&desktop};
    Ui::ReviewWindow& ui = window.ui();

    WindowFixture();
    QString leftPath() const;
    QString rightPath() const;
    // Ticks or unticks the question before a deletion.
    void setAsk(bool ask);
    // Makes the window active again, as after a dialog: shortcuts only reach the active one.
    void activate();
    // Runs the event loop until the command under way is over and, when it left a pair on
    // display, the pair is painted and takes answers.
    void idle(int timeoutMs = 20000);
    // Runs the event loop until the open-file requests are delivered and their scans over.
    void settle(int timeoutMs = 20000);
    // Opens the tree, as the desktop would, and waits until its scan is over.
    void scan(const TempTree& tree);
    // Clicks the button and waits until the command it started is over.
    void click(QAbstractButton* button);
};

// Answers the next folder chooser with folder typed in its name field, or cancels it when
// folder is empty or the chooser refuses it; startedIn gets the folder it opened in.
void answerChooser(const QString& folder, QString* startedIn = nullptr);

} // namespace twinpics::test
