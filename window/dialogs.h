#pragma once

#include <functional>
#include <optional>
#include <string>

namespace twinpics {

// The question before a deletion, the folder chooser, the failure messages and the beep, on
// the window's thread. Each returns at once and answers later through its callback, so
// that the window goes on drawing, and can be closed, while one is open.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // answered gets 1 for the default button and anything else for a refusal.
    virtual void askAlert(const std::string& title, const std::string& message,
                          const std::string& defaultButton, const std::string& alternateButton,
                          std::function<void(int)> answered) = 0;
    virtual void chooseFolder(const std::string& title, const std::string& startFolder,
                              std::function<void(std::optional<std::string>)> chosen) = 0;
    virtual void reportFailure(const std::string& title, const std::string& message,
                               std::function<void()> closed) = 0;
    virtual void beep() = 0;
    // Closes whatever is open: a question as refused, the chooser as cancelled.
    virtual void dismiss() = 0;
};

} // namespace twinpics
