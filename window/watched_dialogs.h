#pragma once

#include "dialogs.h"

namespace twinpics {

// Passes every dialog on, and says when a question is asked and when it has been answered:
// the pair it asked about stays in view until then, so that the user sees what they are asked
// to delete, and the status line says that the search waits for them.
class WatchedDialogs final : public Dialogs {
public:
    WatchedDialogs(Dialogs& inner, std::function<void()> asked, std::function<void()> answered)
        : inner_(inner), asked_(std::move(asked)), answered_(std::move(answered)) {}

    void askAlert(const std::string& title, const std::string& message,
                  const std::string& defaultButton, const std::string& alternateButton,
                  std::function<void(int)> answered) override {
        asked_();
        inner_.askAlert(title, message, defaultButton, alternateButton,
                        [this, answered = std::move(answered)](int answer) {
                            answered_();
                            answered(answer);
                        });
    }
    void chooseFolder(const std::string& title, const std::string& startFolder,
                      std::function<void(std::optional<std::string>)> chosen) override {
        inner_.chooseFolder(title, startFolder, std::move(chosen));
    }
    void reportFailure(const std::string& title, const std::string& message,
                       std::function<void()> closed) override {
        inner_.reportFailure(title, message, std::move(closed));
    }
    void beep() override { inner_.beep(); }
    void dismiss() override { inner_.dismiss(); }

private:
    Dialogs& inner_;
    std::function<void()> asked_;
    std::function<void()> answered_;
};

} // namespace twinpics
