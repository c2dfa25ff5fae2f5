/*
 * Counts are stored in atomics from the search's thread and read on the window's. A listing phase
 * counts as a new scan and zeroes the other counts. tell() keeps at most one changed() queued at a
 * time.
 */
#include "scan_progress.h"

#include "path_text.h"

namespace twinpics {

void ScanProgress::phaseStarted(ScanPhase phase) {
    if (phase == ScanPhase::listing) {
        ++scans_;
        entries_ = 0;
        candidates_ = 0;
        bytesRead_ = 0;
    }
    phase_ = phase;
    tell();
}

void ScanProgress::listed(std::uint64_t entries, std::uint64_t candidates) {
    entries_ = entries;
    candidates_ = candidates;
    tell();
}

void ScanProgress::contentsRead(const ReadTally& total) {
    bytesRead_ = total.bytes;
    tell();
}

void ScanProgress::rootUnreadable(const FileError& error) {
    const QString path = displayText(error.path);
    const QString reason = QString::fromStdString(error.reason());
    const int code = error.code;
    QMetaObject::invokeMethod(
        this, [this, path, reason, code] { Q_EMIT unreadableRoot(path, reason, code); },
        Qt::QueuedConnection);
}

void ScanProgress::tell() {
    // exchange returns the old flag, so only the first call since the last delivery posts.
    // Clearing the flag before emitting lets later changes post again.
    if (told_.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            told_ = false;
            Q_EMIT changed();
        },
        Qt::QueuedConnection);
}

} // namespace twinpics
