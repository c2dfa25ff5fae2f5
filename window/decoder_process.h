#pragma once

#include "decoder_protocol.h"
#include "loaded_image.h"
#include "owned_fd.h"

#include <QObject>
#include <QTimer>

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>

class QSocketNotifier;

namespace twinpics {

// Where twinpics-decoder is: next to the running program (a build folder), else in the
// folder it is installed in.
std::string decoderProgram();

// One twinpics-decoder process, started at construction, that decodes one picture at a
// time. It is killed when a picture takes longer than deadline; when it crashes, is
// killed or exits, the picture it was on gets the reason and the object takes no more
// requests. Everything happens on the event loop: nothing here waits for the process,
// except the destructor for the reaping of a killed one.
class DecoderProcess : public QObject {
    Q_OBJECT

public:
    DecoderProcess(const std::string& program, std::chrono::milliseconds deadline,
                   QObject* parent = nullptr);
    ~DecoderProcess() override;

    // Started and waiting for a request.
    bool isIdle() const { return state_ == State::idle; }
    pid_t processId() const { return pid_; }
    // Sends the picture in file to decode for target; finished answers. Only when idle.
    void decode(int file, const DecodeTarget& target);

Q_SIGNALS:
    void ready(); // started, and idle for the first time
    void finished(const twinpics::LoadedImage& image, bool decoderDied);
    void stopped(); // the process has ended

private:
    enum class State { starting, idle, busy, stopped };

    void start(const std::string& program);
    bool spawn(const std::string& program);
    void readReplies();
    void takeReply(const decoder::Reply& reply, OwnedFd pixels);
    void reap();
    void kill();

    State state_ = State::starting;
    pid_t pid_ = -1;
    OwnedFd socket_;
    OwnedFd pidfd_;
    QSocketNotifier* socketNotifier_ = nullptr;
    QSocketNotifier* exitNotifier_ = nullptr;
    QTimer deadline_;
    std::uint64_t requestId_ = 0;
    bool overran_ = false;
};

} // namespace twinpics
