#pragma once

#include <cstdint>

namespace twinpics {

// What a review has done: pairs shown and answered, files removed and the bytes they held.
struct ReviewTally {
    std::uint64_t pairsShown = 0;
    std::uint64_t pairsAnswered = 0;
    std::uint64_t filesDeleted = 0; // removed at once
    std::uint64_t bytesDeleted = 0;
    std::uint64_t filesTrashed = 0; // moved to the trash, and not put back
    std::uint64_t bytesTrashed = 0;
};

// How much a scan still holds in duplicates, once every run of it has been sifted.
struct DuplicateCensus {
    std::uint64_t pairsAfter = 0;     // the pairs the walk would still show after the current
    std::uint64_t redundantBytes = 0; // what deleting all copies but one of each would free
};

} // namespace twinpics
