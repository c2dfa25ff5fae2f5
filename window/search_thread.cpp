#include "search_thread.h"

#include "controller.h"

namespace twinpics {

SearchThread::SearchThread(Controller& controller, QObject* parent)
    : QObject(parent), controller_(controller), worker_(new QObject) {
    thread_.setObjectName("search");
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.start();
}

SearchThread::~SearchThread() {
    stop();
    thread_.quit();
    thread_.wait();
}

void SearchThread::run(Command command) {
    ++pending_;
    stop(); // only sifting ahead can be under way: a command only comes once the last is over
    QMetaObject::invokeMethod(
        worker_, [this, command = std::move(command)] { execute(command); }, Qt::QueuedConnection);
}

void SearchThread::stop() {
    const std::lock_guard lock(stopMutex_);
    current_.request_stop();
}

bool SearchThread::stopRequested() const {
    const std::lock_guard lock(stopMutex_);
    return current_.stop_requested();
}

std::stop_token SearchThread::freshToken() {
    const std::lock_guard lock(stopMutex_);
    current_ = std::stop_source();
    return current_.get_token();
}

void SearchThread::execute(const Command& command) {
    controller_.setStopToken(freshToken());
    command(controller_);
    const ReviewSummary summary = controller_.summary();
    --pending_; // here, so that the sifting ahead queued next sees the command over
    // Queued to this object on the window's thread, behind every control change the command
    // posted there.
    QMetaObject::invokeMethod(
        this, [this, summary] { Q_EMIT finished(summary); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        worker_, [this] { siftAhead(); }, Qt::QueuedConnection);
}

void SearchThread::siftAhead() {
    // The token before the look at what waits: a command that comes after the look stops it.
    const std::stop_token stop = freshToken();
    if (pending_ != 0)
        return; // the next command first; it sifts ahead again when it is over
    if (!controller_.siftAhead(stop))
        return;
    const ReviewSummary summary = controller_.summary();
    QMetaObject::invokeMethod(
        this, [this, summary] { Q_EMIT counted(summary); }, Qt::QueuedConnection);
}

} // namespace twinpics
