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
    std::stop_token stop;
    {
        const std::lock_guard lock(stopMutex_);
        ++pending_;
        // Only sifting ahead can be under way: a command only comes once the last is over.
        current_.request_stop();
        current_ = std::stop_source();
        stop = current_.get_token();
    }
    QMetaObject::invokeMethod(
        worker_,
        [this, command = std::move(command), stop = std::move(stop)] { execute(command, stop); },
        Qt::QueuedConnection);
}

void SearchThread::stop() {
    const std::lock_guard lock(stopMutex_);
    current_.request_stop();
}

bool SearchThread::stopRequested() const {
    const std::lock_guard lock(stopMutex_);
    return current_.stop_requested();
}

std::optional<std::stop_token> SearchThread::siftToken() {
    const std::lock_guard lock(stopMutex_);
    if (pending_ != 0)
        return std::nullopt;
    current_ = std::stop_source();
    return current_.get_token();
}

void SearchThread::execute(const Command& command, std::stop_token stop) {
    controller_.setStopToken(std::move(stop));
    command(controller_);
    const ReviewSummary summary = controller_.summary();
    {
        // Here, so that the sifting ahead queued next sees the command over.
        const std::lock_guard lock(stopMutex_);
        --pending_;
    }
    // Queued to this object on the window's thread, behind every control change the command
    // posted there.
    QMetaObject::invokeMethod(
        this, [this, summary] { Q_EMIT finished(summary); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        worker_, [this] { siftAhead(); }, Qt::QueuedConnection);
}

void SearchThread::siftAhead() {
    // A command that comes after this stops the sifting; one that waits goes first, and sifts
    // ahead again when it is over.
    const std::optional<std::stop_token> stop = siftToken();
    if (!stop || !controller_.siftAhead(*stop))
        return;
    const ReviewSummary summary = controller_.summary();
    QMetaObject::invokeMethod(
        this, [this, summary] { Q_EMIT counted(summary); }, Qt::QueuedConnection);
}

} // namespace twinpics
