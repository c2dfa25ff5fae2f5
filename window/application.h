#pragma once

#include "hand_off_message.h"
#include "single_instance.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <memory>

namespace twinpics {

class MainWindow;

// The shell around the review window: hands a launch's paths (and image type) to the
// instance running on this display, or builds the window, shows it, and delivers them to it
// once it is up.
class Application {
public:
    // Exit status of a launch that found Twinpics running but could not hand its paths over.
    static constexpr int exitNotHandedOff = 1;

    // paths: the folders of the command line; typeTag: its --type, or HandOff::noType.
    explicit Application(QList<QByteArray> paths, std::int32_t typeTag = HandOff::noType);
    ~Application();

    SingleInstance::Role role() const { return role_; }
    // Whether a running instance took this launch's paths: then there is no window.
    bool handedOff() const { return role_ == SingleInstance::Role::handedOff; }
    MainWindow* window() const { return window_.get(); }

    // Shows the window and runs the event loop; the exit status. Without a window, tells the
    // user how the hand-off went and returns at once.
    int exec();

private:
    QList<QByteArray> paths_;
    std::int32_t typeTag_;
    std::unique_ptr<SingleInstance> instance_;
    SingleInstance::Role role_;
    std::unique_ptr<MainWindow> window_;
};

} // namespace twinpics
