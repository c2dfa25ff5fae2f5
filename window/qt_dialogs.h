#pragma once

#include "dialogs.h"

#include <QList>
#include <QPointer>

class QDialog;
class QWidget;

namespace twinpics {

// The dialogs on Qt Widgets. None is modal: the window stays live behind them, so that it
// can still be closed (which dismisses them) and still draws; the window keeps its answer
// buttons disabled while one is open. Texts are shown as plain text.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* window) : window_(window) {}

    void askAlert(const std::string& title, const std::string& message,
                  const std::string& defaultButton, const std::string& alternateButton,
                  std::function<void(int)> answered) override;
    void chooseFolder(const std::string& title, const std::string& startFolder,
                      std::function<void(std::optional<std::string>)> chosen) override;
    void reportFailure(const std::string& title, const std::string& message,
                       std::function<void()> closed) override;
    void beep() override;
    void dismiss() override;

    // Where the folder chooser starts instead of the folder it is given: the last one used.
    void setStartFolder(const std::string& folder) { startFolder_ = folder; }

private:
    void open(QDialog* dialog);

    QWidget* window_;
    QList<QPointer<QDialog>> open_;
    std::string startFolder_;
};

} // namespace twinpics
