#pragma once

#include "digest.h"
#include "regular_file.h"

#include <optional>
#include <stop_token>
#include <string>

namespace twinpics {

enum class Sameness {
    identical,  // two different regular files with the same bytes
    different,  // their bytes differ
    sameFile,   // one file reached twice: a hard link, or a symbolic link to the other
    unreadable, // either is missing, unreadable or not a regular file
    stopped,    // the comparison was asked to stop before it knew
};

// Compares the contents of two files in fixed blocks, stopping at the first difference, so
// memory stays small whatever their size. Only regular files (links followed) are read.
Sameness compareContents(const std::string& first, const std::string& second, ReadTally& tally,
                         const std::stop_token& stop = {});

struct StreamComparison {
    Sameness sameness = Sameness::unreadable; // identical, different, unreadable or stopped
    std::optional<Digest> firstDigest;        // the whole-file digests asked for
    std::optional<Digest> secondDigest;
};

// Compares two open files from their start. A file whose digest is asked for is read to its
// end even after a difference, so that one pass gives both the answer and the digest.
StreamComparison compareStreams(const RegularFile& first, const RegularFile& second,
                                bool digestFirst, bool digestSecond,
                                const std::stop_token& stop = {});

} // namespace twinpics
