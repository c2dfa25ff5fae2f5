/*
 * Records, as the scan's observer, when each scan phase starts and ends, along with the counts,
 * read tally and root error that the scan reports. twinpics-walk reads these through the const
 * getters once the scan is over. A span whose phase never started or ended keeps an empty
 * optional.
 */
#pragma once

#include "scan_observer.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

// The timings and counts that twinpics-walk reports, as the scan tells them.
namespace twinpics::walk {

using Clock = std::chrono::steady_clock;

class PhaseTimer final : public ScanObserver {
public:
    struct Span {
        std::optional<Clock::time_point> start;
        std::optional<Clock::time_point> end;
    };

    // A second start of the same phase overwrites the first, and nothing checks that the end comes
    // after the start.
    void phaseStarted(ScanPhase phase) override { span(phase).start = Clock::now(); }
    void phaseEnded(ScanPhase phase) override { span(phase).end = Clock::now(); }
    void listed(std::uint64_t entries, std::uint64_t candidates) override {
        entries_ = entries;
        candidates_ = candidates;
    }
    // Keeps only the last tally handed over, so the scan must pass its running total and not an
    // increment.
    void contentsRead(const ReadTally& total) override { read_ = total; }
    void rootUnreadable(const FileError& error) override { rootError_ = error; }

    const Span& span(ScanPhase phase) const { return spans_[static_cast<std::size_t>(phase)]; }
    std::uint64_t entries() const { return entries_; }
    std::uint64_t candidates() const { return candidates_; }
    const ReadTally& read() const { return read_; }
    const std::optional<FileError>& rootError() const { return rootError_; }

private:
    Span& span(ScanPhase phase) { return spans_[static_cast<std::size_t>(phase)]; }

    // Indexed by the phase's value cast to size_t, so every ScanPhase must have a value below 3.
    std::array<Span, 3> spans_;
    std::uint64_t entries_ = 0;
    std::uint64_t candidates_ = 0;
    ReadTally read_;
    std::optional<FileError> rootError_;
};

} // namespace twinpics::walk
