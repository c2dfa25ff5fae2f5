#pragma once

#include "file_identity.h"
#include "regular_file.h"
#include "review_tally.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <stop_token>
#include <string>
#include <vector>

namespace twinpics {

struct ScanState;

// What a scan has learned about the contents of its candidates, so that each file is read
// once rather than once for every file of its size. The first time the walk reaches a run of
// entries of one size, the run is sifted: the files are told apart by a digest of their
// first block, then of their last block, and those still alike are compared byte for byte,
// each with the first file of a class (a file that differs is then known by its whole
// digest). What remains are classes of files known to be identical. The walk then goes from one
// member of a class to the next without opening anything else.
//
// A class holds only what was true when its files were read: each member's identity is kept,
// and a pair is only given out while both are unchanged since, and were settled when read;
// any other pair of a class is compared afresh. Files of different classes are taken to
// differ for the rest of the scan.
class ContentIndex {
public:
    struct Twin {
        std::int32_t entry; // the twin, or where the walk of this left entry stops
        bool found;         // whether entry holds the same bytes as the left entry
    };

    // The first live entry after `after`, of left's size, that is another file with the same
    // bytes as left; or, when there is none, the first live entry of another size (or the
    // number of entries), where a walk over the entries one by one would have stopped.
    Twin nextTwin(const ScanState& state, std::int32_t left, std::int32_t after,
                  const std::stop_token& stop);

    // An entry came back (its deletion undone): its run is sifted again when next needed.
    void forgetRunOf(const ScanState& state, std::int32_t entry);

    // Sifts, in order, every run of two or more entries after `after` that is not sifted
    // yet, so that the census can count them; false when stopped before the last.
    bool siftAhead(const ScanState& state, std::int32_t after, const std::stop_token& stop);
    // What the sifted runs hold after the pair (left, right); complete once siftAhead has
    // returned true for an entry no later than left.
    DuplicateCensus census(const ScanState& state, std::int32_t left, std::int32_t right) const;

    ReadTally& tally() { return tally_; }

private:
    struct Run {
        std::int32_t first = 0;
        std::int32_t last = 0;
    };
    using Clock = std::chrono::steady_clock;
    struct SiftedRun {
        std::int64_t startedAt = 0;                     // file clock seconds, before any read
        std::vector<std::int32_t> classOf;              // per entry of the run; -1: none
        std::vector<FileIdentity> identities;           // per entry, when it was read
        std::vector<std::vector<std::int32_t>> members; // per class, ascending entries
        std::vector<Clock::time_point> checkedAt;       // per entry: last found unchanged
    };

    static Run runOf(const ScanState& state, std::int32_t entry);
    DuplicateCensus censusOfClass(const ScanState& state, const SiftedRun& sift,
                                  const std::vector<std::int32_t>& members, std::int32_t left,
                                  std::int32_t right) const;
    SiftedRun* sifted(const ScanState& state, const Run& run, const std::stop_token& stop);
    bool stillTwins(const ScanState& state, SiftedRun& sift, const Run& run, std::int32_t left,
                    std::int32_t right, const std::stop_token& stop);
    bool unchangedSinceSift(const ScanState& state, SiftedRun& sift, const Run& run,
                            std::int32_t entry);

    std::map<std::int32_t, SiftedRun> runs_; // by the run's first entry
    ReadTally tally_;
};

} // namespace twinpics
