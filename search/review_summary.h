#pragma once

#include "review_tally.h"

#include <cstddef>
#include <optional>
#include <string>

namespace twinpics {

// Where a review stands, as the window shows it between commands.
struct ReviewSummary {
    bool pairOnDisplay = false;
    std::string root; // the folder of the scan; empty before the first
    std::size_t candidates = 0;
    ReviewTally scan;                      // this scan's walk
    ReviewTally session;                   // every scan since the start
    std::optional<DuplicateCensus> census; // once every run ahead is sifted
    std::optional<std::string> undoable;   // the file that undoing would put back
};

} // namespace twinpics
