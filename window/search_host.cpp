#include "search_host.h"

namespace twinpics {

SearchHost::SearchHost(WindowSide window, QObject* parent)
    : QObject(parent), fileNumber_(window.fileNumber, this), maxNumber_(window.maxNumber, this),
      progressView_(window.progressView, this), leftPath_(window.leftPath, this),
      rightPath_(window.rightPath, this), leftImage_(window.leftImage, this),
      rightImage_(window.rightImage, this), open_(window.open, this), left_(window.left, this),
      right_(window.right, this), skipTheRope_(window.skipTheRope, this),
      desktop_(window.dialogs, this, [this] { return thread_.stopRequested(); }),
      controller_(std::make_unique<Controller>(Outlets{
          fileNumber_, imageType_, left_, leftImage_, leftPath_, maxNumber_, open_, progressView_,
          right_, rightImage_, rightPath_, skipTheRope_, desktop_, window.shell})),
      thread_(*controller_) {
    controller_->setObserver(progress_);
    connect(&thread_, &SearchThread::finished, this, &SearchHost::finished);
    connect(&thread_, &SearchThread::counted, this, &SearchHost::counted);
    controller_->awakeFromNib();
}

// thread_, the last member, is stopped and joined first, before the relays and the Controller
// it uses, and while a question the search waits on can still ask it whether it was stopped.
SearchHost::~SearchHost() = default;

} // namespace twinpics
