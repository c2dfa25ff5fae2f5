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

// Compares two open files from their start: identical, different, unreadable or stopped.
Sameness compareStreams(const RegularFile& first, const RegularFile& second,
                        const std::stop_token& stop = {});

// The digest of a whole open file; nothing when it cannot be read or stop is requested.
std::optional<Digest> wholeDigest(const RegularFile& file, const std::stop_token& stop = {});

} // namespace twinpics
