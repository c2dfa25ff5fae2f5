#pragma once

#include "decoder_process.h"
#include "loaded_image.h"
#include "picture_cache.h"

#include <QObject>

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace twinpics {

using LoadTicket = quint64;

// Loads pictures for the views without ever blocking the window's thread: each request
// returns a ticket at once and is answered later by `loaded` with that ticket. The files are
// opened here and decoded by twinpics-decoder processes, each killed and replaced when a
// picture takes longer than `deadline` or when it crashes (a crash is retried once, on a
// fresh process). Identical requests in flight are decoded once; the last few pictures are
// kept; prefetches run on what the requests leave free and go to the back of the line.
class ImageLoader : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds deadline{2000};

    explicit ImageLoader(QObject* parent = nullptr, int processes = 2,
                         const std::string& program = decoderProgram());
    ~ImageLoader() override;

    // The loader the views share, made on first use and deleted with the application.
    static ImageLoader& shared();

    LoadTicket request(const std::string& pathBytes, const DecodeTarget& target);
    // Decodes ahead, into the kept pictures, what is likely to be requested next.
    void prefetch(const std::string& pathBytes, const DecodeTarget& target);
    // The ticket's answer is no longer wanted: a decode that nobody else waits for is dropped
    // unless it has started. An answer already on its way may still come, to be ignored.
    void cancel(LoadTicket ticket);

    // For tests and measurements.
    std::vector<pid_t> decoderProcessIds() const;
    int decodesStarted() const { return decodesStarted_; }

Q_SIGNALS:
    void loaded(twinpics::LoadTicket ticket, const twinpics::LoadedImage& image);

private:
    struct Job;
    struct Worker {
        DecoderProcess* process = nullptr;
        std::shared_ptr<Job> job;
        bool wasReady = false;
    };

    void startWorker(Worker& worker);
    void replace(DecoderProcess* process);
    void dispatch();
    std::shared_ptr<Job> takeNextJob();
    std::shared_ptr<Job> findJob(const PictureKey& key) const;
    void enqueue(std::shared_ptr<Job> job);
    void finish(DecoderProcess* process, const LoadedImage& image, bool decoderDied);
    void deliverLater(LoadTicket ticket, const LoadedImage& image);
    Worker* workerOf(const DecoderProcess* process);
    bool decodersBroken() const;

    std::string program_;
    std::vector<Worker> workers_;
    std::deque<std::shared_ptr<Job>> queue_; // requests first, then prefetches, oldest first
    PictureCache cache_;
    LoadTicket lastTicket_ = 0;
    int decodesStarted_ = 0;
    int failedStarts_ = 0;
};

} // namespace twinpics
