#pragma once

#include "qt_dialogs.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <string>

class QWidget;

namespace twinpics::test {

// A folder tree of test files that is removed at the end of the test.
class TempTree {
public:
    TempTree();
    QString root() const { return dir_.path(); }
    std::string rootBytes() const;
    QString path(const QString& relative) const;
    bool exists(const QString& relative) const;

    // A PNG of one colour; dpi 0 records no resolution.
    void writePng(const QString& relative, QColor colour, QSize size = {40, 30}, int dpi = 0);
    void writeBytes(const QString& relative, const QByteArray& bytes);
    void copy(const QString& from, const QString& to);

private:
    void makeParent(const QString& relative) const;
    QTemporaryDir dir_;
};

// Points the settings and the trash (XDG_CONFIG_HOME, XDG_DATA_HOME) at a folder of the test
// program's own, so that no run sees another's settings and nothing reaches the user's.
void useOwnSettingsAndTrash();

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
    std::string lastAlertMessage;
};

} // namespace twinpics::test
