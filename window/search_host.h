#pragma once

#include "controller.h"
#include "relayed_controls.h"
#include "scan_progress.h"
#include "search_thread.h"

#include <QObject>

#include <memory>

namespace twinpics {

// The Controller on its own thread, as the window uses it: the window's side of each outlet
// is given here, and the Controller writes to relays that pass its writes on to them. The
// window runs commands through here; the few settings that may change while a command runs
// are set here at once.
class SearchHost : public QObject {
    Q_OBJECT

public:
    struct WindowSide {
        NumberField& fileNumber;
        NumberField& maxNumber;
        ProgressBar& progressView;
        TextField& leftPath;
        TextField& rightPath;
        PictureSide& leftImage;
        PictureSide& rightImage;
        Button& open;
        Button& left;
        Button& right;
        Button& skipTheRope;
        Dialogs& dialogs;
        Shell& shell;
    };

    explicit SearchHost(WindowSide window, QObject* parent = nullptr);
    ~SearchHost() override;

    void run(SearchThread::Command command) { thread_.run(std::move(command)); }
    void stop() { thread_.stop(); }
    const ScanProgress& progress() const { return progress_; }

    // What the next command reads, or does, whenever it comes.
    void setImageType(std::int32_t tag) { imageType_.setSelectedTag(tag); }
    void setAsk(bool ask) { controller_->confirm(ask ? 1 : 0); }
    void setMoveToTrash(bool trash) { controller_->setMoveToTrash(trash); }
    // The scaling actions touch no scan state: they go to the pane without waiting.
    void scale(void (Controller::*action)()) { (*controller_.*action)(); }

Q_SIGNALS:
    void finished(const twinpics::ReviewSummary& summary);
    void counted(const twinpics::ReviewSummary& summary);

private:
    ScanProgress progress_;
    RelayedNumber fileNumber_;
    RelayedNumber maxNumber_;
    RelayedProgress progressView_;
    RelayedText leftPath_;
    RelayedText rightPath_;
    RelayedImage leftImage_;
    RelayedImage rightImage_;
    RelayedButton open_;
    RelayedButton left_;
    RelayedButton right_;
    RelayedButton skipTheRope_;
    MirroredPopUp imageType_;
    RelayedDesktop desktop_;
    std::unique_ptr<Controller> controller_;
    SearchThread thread_; // last: stopped and joined first
};

} // namespace twinpics
