/*
 * Carries calls from the search's thread to the window's by queuing lambdas on a context object;
 * those lambdas capture this and the target, so both must outlive what is queued. Frequent numbers
 * go through passLatest, which stores the newest value and keeps at most one delivery queued;
 * text, images and button states are queued once per call. RelayedDesktop posts a question and
 * blocks its caller on a future, checking stopped_ every 20 ms, so a stopped search stops waiting
 * and dismisses the dialogs.
 */
#include "relayed_controls.h"

#include <chrono>
#include <future>
#include <memory>

namespace twinpics {
namespace {

constexpr std::chrono::milliseconds stopCheck{20};

// Passes the latest value on, with at most one delivery waiting at a time.
template <typename Value, typename Apply>
void passLatest(QObject* context, std::atomic<Value>& latest, std::atomic<bool>& posted,
                Value value, Apply apply) {
    latest = value;
    // A delivery already queued will read this value: values 1, 2 and 3 written before the window
    // runs give one delivery, of 3.
    if (posted.exchange(true))
        return;
    postTo(context, [&latest, &posted, apply] {
        // posted is cleared before the load, so a value stored after the load queues a fresh
        // delivery and is not lost.
        posted = false;
        apply(latest.load());
    });
}

} // namespace

void postTo(QObject* context, std::function<void()> work) {
    QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}

void RelayedNumber::setFloatValue(float value) {
    passLatest(context_, latest_, posted_, value,
               [this](float latest) { target_.setFloatValue(latest); });
}

void RelayedProgress::setDoubleValue(double percent) {
    passLatest(context_, latest_, posted_, percent,
               [this](double latest) { target_.setDoubleValue(latest); });
}

void RelayedText::setStringValue(const std::string& bytes) {
    postTo(context_, [this, bytes] { target_.setStringValue(bytes); });
}

void RelayedImage::showImageFile(const std::string& fullPath, ImageSizing sizing) {
    // The file's facts are read before posting, so the window's thread does not touch the file
    // system for them.
    const FileFacts facts = factsOf(fullPath);
    postTo(context_,
           [this, fullPath, sizing, facts] { target_.showFile(fullPath, sizing, facts); });
}

// The scaling actions come from the window's own thread: they take effect at once.
void RelayedImage::setImageScaling(ImageScaling scaling) {
    target_.setImageScaling(scaling);
}

void RelayedButton::setEnabled(bool enabled) {
    postTo(context_, [this, enabled] { target_.setEnabled(enabled); });
}

template <typename Answer>
Answer RelayedDesktop::waitFor(Answer refusal,
                               std::function<void(Dialogs&, std::function<void(Answer)>)> ask) {
    auto promise = std::make_shared<std::promise<Answer>>();
    auto future = promise->get_future();
    postTo(context_, [this, ask, promise] {
        // Only the first answer is taken, since a second set_value on a promise throws.
        auto once = std::make_shared<bool>(false);
        ask(target_, [promise, once](Answer answer) {
            if (!std::exchange(*once, true))
                promise->set_value(std::move(answer));
        });
    });
    while (future.wait_for(stopCheck) != std::future_status::ready) {
        if (stopped_()) {
            // The callback of a dismissed dialog may still fire later; the shared promise keeps
            // that safe to ignore.
            postTo(context_, [this] { target_.dismiss(); });
            return refusal;
        }
    }
    return future.get();
}

int RelayedDesktop::runAlert(const std::string& title, const std::string& message,
                             const std::string& defaultButton, const std::string& alternateButton) {
    return waitFor<int>(0, [=](Dialogs& dialogs, std::function<void(int)> answered) {
        dialogs.askAlert(title, message, defaultButton, alternateButton, std::move(answered));
    });
}

std::optional<std::string> RelayedDesktop::chooseFolder(const std::string& title,
                                                        const std::string& startFolder) {
    return waitFor<std::optional<std::string>>(
        std::nullopt,
        [=](Dialogs& dialogs, std::function<void(std::optional<std::string>)> chosen) {
            dialogs.chooseFolder(title, startFolder, std::move(chosen));
        });
}

void RelayedDesktop::beep() {
    postTo(context_, [this] { target_.beep(); });
}

void RelayedDesktop::reportFailure(const std::string& title, const std::string& message) {
    // The answer is ignored: this only waits until the failure box is closed, or the search stops.
    waitFor<bool>(false, [=](Dialogs& dialogs, std::function<void(bool)> closed) {
        dialogs.reportFailure(title, message, [closed] { closed(true); });
    });
}

} // namespace twinpics
