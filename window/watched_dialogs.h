#pragma once

#include "dialogs.h"

namespace twinpics {

// Passes every dialog on, and says when the search waits for the user (a question, or the
// folder chooser) and when they have answered: the pair a question asked about stays in view
// until then, so that the user sees what they are asked to delete.
class WatchedDialogs final : public Dialogs {
public:
    enum class Waited { question, folder };

    WatchedDialogs(Dialogs& inner, std::function<void()> asked,
                   std::function<void(Waited)> answered)
        : inner_(inner), asked_(std::move(asked)), answered_(std::move(answered)) {}

    void askAlert(const std::string& title, const std::string& message,
                  const std::string& defaultButton, const std::string& alternateButton,
                  std::function<void(int)> answered) override {
        asked_();
        inner_.askAlert(title, message, defaultButton, alternateButton,
                        [this, answered = std::move(answered)](int answer) {
                            answered_(Waited::question);
                            answered(answer);
                        });
    }
    void chooseFolder(const std::string& title, const std::string& startFolder,
                      std::function<void(std::optional<std::string>)> chosen) override {
        asked_();
        inner_.chooseFolder(title, startFolder,
                            [this, chosen = std::move(chosen)](std::optional<std::string> folder) {
                                answered_(Waited::folder);
                                chosen(std::move(folder));
                            });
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
    std::function<void(Waited)> answered_;
};

} // namespace twinpics
