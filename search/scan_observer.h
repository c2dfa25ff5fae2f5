#pragma once

#include "file_error.h"
#include "regular_file.h"

#include <cstdint>

namespace twinpics {

enum class ScanPhase {
    listing,   // the tree listed, and each candidate's size read, in one pass
    sorting,   // the candidates put in order of size
    searching, // the walk, from the first search of a scan to the end of its last
};

// Hears how a scan and its walk go: for progress in the window and timings in the walk
// driver. Called on the thread that runs the search; each call must return quickly.
class ScanObserver {
public:
    virtual ~ScanObserver() = default;
    virtual void phaseStarted(ScanPhase) {}
    virtual void phaseEnded(ScanPhase) {}
    // Running totals during the listing, now and then, and once more at its end.
    virtual void listed(std::uint64_t /*entries*/, std::uint64_t /*candidates*/) {}
    // Running totals of the files and bytes read for their contents during this scan.
    virtual void contentsRead(const ReadTally& /*total*/) {}
    // The root could not be listed (missing, not a folder, unreadable).
    virtual void rootUnreadable(const FileError& /*error*/) {}
};

} // namespace twinpics
