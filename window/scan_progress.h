#pragma once

#include "scan_observer.h"

#include <QObject>

#include <atomic>
#include <optional>

namespace twinpics {

// How the scan under way is going, heard on the search's thread and read on the window's:
// the counts are kept as they come, and the window is told at most once per turn of its
// event loop that they changed.
class ScanProgress final : public QObject, public ScanObserver {
    Q_OBJECT

public:
    explicit ScanProgress(QObject* parent = nullptr) : QObject(parent) {}

    // On the search's thread.
    void phaseStarted(ScanPhase phase) override;
    void listed(std::uint64_t entries, std::uint64_t candidates) override;
    void contentsRead(const ReadTally& total) override;
    void rootUnreadable(const FileError& error) override;

    // On the window's thread.
    ScanPhase phase() const { return phase_; }
    std::uint64_t entries() const { return entries_; }
    std::uint64_t candidates() const { return candidates_; }
    std::uint64_t bytesRead() const { return bytesRead_; }
    // How many scans have started to list their folder.
    std::uint64_t scansStarted() const { return scans_; }

Q_SIGNALS:
    void changed();
    // The root of the scan just started could not be listed: why, as errno and its words.
    void unreadableRoot(const QString& path, const QString& reason, int error);

private:
    void tell();

    std::atomic<ScanPhase> phase_{ScanPhase::listing};
    std::atomic<std::uint64_t> entries_{0};
    std::atomic<std::uint64_t> candidates_{0};
    std::atomic<std::uint64_t> bytesRead_{0};
    std::atomic<std::uint64_t> scans_{0};
    std::atomic<bool> told_{false};
};

} // namespace twinpics
