/*
 * Spreads picture requests over a fixed set of DecoderProcess workers. request and prefetch open
 * the file and key it by file identity and target. They then answer from cache_, join an identical
 * Job already running or queued, or enqueue a new one, and dispatch hands queued jobs to idle
 * workers. Each decoder reports back through ready, finished and stopped: finish caches the result
 * and emits loaded for every ticket, while replace starts a new decoder once one has ended.
 * Answers known at once still go out through a zero-delay timer, so loaded never fires before
 * request has returned its ticket.
 */
#include "image_loader.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace twinpics {
namespace {

constexpr std::size_t keptPictures = 8;
// A view's picture at a pane's size takes a megabyte or two; one at full size (24 MP,
// 92 MiB) is not kept, so that the window stays small.
constexpr qint64 keptBytes = qint64(64) * 1024 * 1024;
constexpr std::size_t queuedPrefetches = 4;
// Decoders that end before they are ready, in a row, before the loader gives up on them.
constexpr int startAttempts = 3;

} // namespace

struct ImageLoader::Job {
    PictureKey key;
    OwnedFd file; // kept until the answer, for a retry after a crash
    std::vector<LoadTicket> tickets;
    bool prefetch = false;
    bool retried = false;
};

// At least one worker even when processes is zero or negative, and each decoder is started here.
// The decoders are not started on first request.
ImageLoader::ImageLoader(QObject* parent, int processes, const std::string& program)
    : QObject(parent), program_(program), workers_(std::size_t(std::max(1, processes))),
      cache_(keptPictures, keptBytes) {
    for (Worker& worker : workers_)
        startWorker(worker);
}

ImageLoader::~ImageLoader() {
    for (Worker& worker : workers_)
        delete worker.process;
}

ImageLoader& ImageLoader::shared() {
    // The QPointer turns null once the application deletes the loader, so a call after that makes
    // a new one.
    static QPointer<ImageLoader> loader;
    if (loader.isNull())
        loader = new ImageLoader(QCoreApplication::instance());
    return *loader;
}

void ImageLoader::startWorker(Worker& worker) {
    auto* process = new DecoderProcess(program_, deadline, this);
    worker.process = process;
    worker.wasReady = false;
    // Handlers find their worker by process rather than holding it. Ready resets failedStarts_ and
    // lets dispatch use the new decoder.
    connect(process, &DecoderProcess::ready, this, [this, process] {
        workerOf(process)->wasReady = true;
        failedStarts_ = 0;
        dispatch();
    });
    connect(process, &DecoderProcess::finished, this,
            [this, process](const LoadedImage& image, bool decoderDied) {
                finish(process, image, decoderDied);
            });
    connect(process, &DecoderProcess::stopped, this, [this, process] { replace(process); });
}

// A decoder has ended: start another, unless decoders keep ending before they are ready,
// in which case every waiting request gets the reason.
void ImageLoader::replace(DecoderProcess* process) {
    Worker* worker = workerOf(process);
    if (worker == nullptr)
        return;
    // Deferred because this runs from the process's own stopped signal.
    process->deleteLater();
    worker->process = nullptr;
    // Ready resets the count to 0, so it takes three decoders in a row ending before ready to make
    // decodersBroken true.
    if (!worker->wasReady)
        ++failedStarts_;
    if (!decodersBroken()) {
        startWorker(*worker);
        return;
    }
    // Only queued jobs are answered here. The queue is emptied first, and later request and
    // prefetch calls refuse at once.
    for (const std::shared_ptr<Job>& job : std::exchange(queue_, {}))
        for (LoadTicket ticket : job->tickets)
            deliverLater(ticket, LoadedImage::decoderMissing());
}

bool ImageLoader::decodersBroken() const {
    return failedStarts_ >= startAttempts;
}

LoadTicket ImageLoader::request(const std::string& pathBytes, const DecodeTarget& target) {
    // Tickets start at 1, leaving 0 free for "no ticket" as the panes use it.
    const LoadTicket ticket = ++lastTicket_;
    OpenedImageFile opened = openImageFile(pathBytes);
    if (!opened.file.isValid()) {
        deliverLater(ticket, LoadedImage::cannotOpen(opened.error));
        return ticket;
    }
    const PictureKey key{opened.identity, target};
    if (const LoadedImage* kept = cache_.find(key)) {
        deliverLater(ticket, *kept);
        return ticket;
    }
    if (decodersBroken()) {
        deliverLater(ticket, LoadedImage::decoderMissing());
        return ticket;
    }
    // One decode answers every ticket that joins it.
    if (std::shared_ptr<Job> same = findJob(key)) {
        same->tickets.push_back(ticket);
        if (same->prefetch) { // asked for now: ahead of the other prefetches
            same->prefetch = false;
            const auto queued = std::find(queue_.begin(), queue_.end(), same);
            if (queued != queue_.end()) {
                queue_.erase(queued);
                enqueue(same);
            }
        }
        return ticket;
    }
    auto job = std::make_shared<Job>(Job{key, std::move(opened.file), {ticket}});
    enqueue(std::move(job));
    dispatch();
    return ticket;
}

void ImageLoader::prefetch(const std::string& pathBytes, const DecodeTarget& target) {
    OpenedImageFile opened = openImageFile(pathBytes);
    if (!opened.file.isValid() || decodersBroken())
        return;
    const PictureKey key{opened.identity, target};
    // Nothing to do when the picture is kept already or its decode is in flight.
    if (cache_.find(key) != nullptr || findJob(key) != nullptr)
        return;
    enqueue(std::make_shared<Job>(Job{key, std::move(opened.file), {}, true}));
    const auto prefetches =
        std::count_if(queue_.begin(), queue_.end(), [](const auto& job) { return job->prefetch; });
    // With four prefetches queued, a fifth drops the first one found, which is the oldest, since
    // prefetches keep their order.
    if (std::size_t(prefetches) > queuedPrefetches)
        queue_.erase(std::find_if(queue_.begin(), queue_.end(),
                                  [](const auto& job) { return job->prefetch; }));
    dispatch();
}

void ImageLoader::cancel(LoadTicket ticket) {
    // A job already running is left to finish and fill cache_.
    auto drop = [ticket](Job& job) { std::erase(job.tickets, ticket); };
    for (Worker& worker : workers_)
        if (worker.job)
            drop(*worker.job);
    std::erase_if(queue_, [&](const std::shared_ptr<Job>& job) {
        drop(*job);
        // A job still marked prefetch stays even with no tickets. A request left without tickets
        // goes, including one promoted from a prefetch.
        return job->tickets.empty() && !job->prefetch;
    });
}

// Requests go ahead of every prefetch; each kind keeps its order.
void ImageLoader::enqueue(std::shared_ptr<Job> job) {
    if (job->prefetch) {
        queue_.push_back(std::move(job));
        return;
    }
    const auto firstPrefetch = std::find_if(queue_.begin(), queue_.end(),
                                            [](const auto& queued) { return queued->prefetch; });
    queue_.insert(firstPrefetch, std::move(job));
}

std::shared_ptr<ImageLoader::Job> ImageLoader::findJob(const PictureKey& key) const {
    for (const Worker& worker : workers_)
        if (worker.job && worker.job->key == key)
            return worker.job;
    for (const std::shared_ptr<Job>& job : queue_)
        if (job->key == key)
            return job;
    return nullptr;
}

// The next request, or a prefetch if that leaves a decoder free for the next request.
std::shared_ptr<ImageLoader::Job> ImageLoader::takeNextJob() {
    if (queue_.empty())
        return nullptr;
    // A prefetch at the front may start only while fewer than max(1, workers − 1) workers
    // prefetch. With 2 workers that is 1, keeping one decoder for requests. With 1 worker it is
    // also 1, so a lone decoder may prefetch.
    if (queue_.front()->prefetch) {
        const auto prefetching =
            std::count_if(workers_.begin(), workers_.end(),
                          [](const Worker& w) { return w.job && w.job->prefetch; });
        if (prefetching >= std::max<std::ptrdiff_t>(1, std::ptrdiff_t(workers_.size()) - 1))
            return nullptr;
    }
    std::shared_ptr<Job> job = std::move(queue_.front());
    queue_.pop_front();
    return job;
}

void ImageLoader::dispatch() {
    for (Worker& worker : workers_) {
        if (worker.process == nullptr || !worker.process->isIdle() || worker.job)
            continue;
        worker.job = takeNextJob();
        // Nothing more can start now, so the rest of the workers are not tried.
        if (!worker.job)
            return;
        ++decodesStarted_;
        worker.process->decode(worker.job->file.get(), worker.job->key.target);
    }
}

void ImageLoader::finish(DecoderProcess* process, const LoadedImage& image, bool decoderDied) {
    Worker* worker = workerOf(process);
    if (worker == nullptr || !worker->job)
        return;
    std::shared_ptr<Job> job = std::move(worker->job);
    worker->job.reset();
    if (decoderDied && !job->retried) {
        // Perhaps not this file's doing (the decoder may have been killed from outside):
        // once more on a fresh decoder. A file that crashes two decoders gets the reason.
        job->retried = true;
        // At the front, ahead even of requests, and kept with its open file for the next idle
        // decoder.
        queue_.push_front(std::move(job));
        dispatch();
        return;
    }
    // A prefetch with no tickets ends here, its result left only to cache_.
    cache_.insert(job->key, image);
    for (LoadTicket ticket : job->tickets)
        Q_EMIT loaded(ticket, image);
    dispatch();
}

void ImageLoader::deliverLater(LoadTicket ticket, const LoadedImage& image) {
    // The image is captured by value, so the caller's copy may go away before the timer fires.
    QTimer::singleShot(0, this, [this, ticket, image] { Q_EMIT loaded(ticket, image); });
}

ImageLoader::Worker* ImageLoader::workerOf(const DecoderProcess* process) {
    const auto found = std::find_if(workers_.begin(), workers_.end(),
                                    [process](const Worker& w) { return w.process == process; });
    // Null for a process no worker holds any more, such as one already detached by replace.
    return found == workers_.end() ? nullptr : &*found;
}

std::vector<pid_t> ImageLoader::decoderProcessIds() const {
    std::vector<pid_t> ids;
    // Skips workers without a decoder and ids that are not positive.
    for (const Worker& worker : workers_)
        if (worker.process != nullptr && worker.process->processId() > 0)
            ids.push_back(worker.process->processId());
    return ids;
}

} // namespace twinpics
