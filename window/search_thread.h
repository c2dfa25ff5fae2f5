#pragma once

#include "review_summary.h"

#include <QObject>
#include <QThread>

#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>

namespace twinpics {

class Controller;

// Runs the Controller's commands on a thread of its own, one at a time and in the order
// given, so that the window's thread only draws and takes input however long a scan or a
// comparison takes. Each command gets a stop token of its own: stop() ends the one under
// way, and none after it. While no command waits, the thread sifts ahead of the walk, so
// that the window can tell how much is left; a command that comes stops that at once.
class SearchThread : public QObject {
    Q_OBJECT

public:
    using Command = std::function<void(Controller&)>;

    SearchThread(Controller& controller, QObject* parent = nullptr);
    // Stops the command under way and waits for the thread to end.
    ~SearchThread() override;

    void run(Command command);
    void stop();
    // Whether the command under way was asked to stop: for whoever waits on its behalf.
    bool stopRequested() const;

Q_SIGNALS:
    // A command has ended. Comes after every change it made to the controls.
    void finished(const twinpics::ReviewSummary& summary);
    // The sifting ahead has ended, and what is left is counted.
    void counted(const twinpics::ReviewSummary& summary);

private:
    void execute(const Command& command, std::stop_token stop);
    void siftAhead();
    // A token for sifting ahead; nothing when a command waits.
    std::optional<std::stop_token> siftToken();

    Controller& controller_;
    QThread thread_;
    QObject* worker_; // lives on thread_, receives the commands
    mutable std::mutex stopMutex_;
    // Both under stopMutex_: a command given is stoppable from that moment, and the sifting
    // ahead never takes the source of a command that waits.
    int pending_ = 0;
    std::stop_source current_;
};

} // namespace twinpics
