#pragma once

#include "file_identity.h"
#include "regular_file.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace twinpics {

// Files of one recorded size sorted into classes of identical files.
struct Sift {
    std::vector<std::int32_t> classOf;    // per file: its class, or -1 when it has no twin
    std::vector<FileIdentity> identities; // per file in a class: as it was when compared
    std::int32_t classes = 0;
};

using PathOf = std::function<std::string(std::size_t file)>;

// Reads each of count files as little as tells them apart: a digest of the first block,
// for those alike a digest of the last block, and for those still alike a byte-for-byte
// comparison with the first file of each class. A file that differs takes its whole digest,
// which lets later files pass its class without reading it. Files that cannot be read, or
// change while they are read, join no class. Nothing when stop is requested first.
std::optional<Sift> siftFiles(std::size_t count, const PathOf& pathOf, ReadTally& tally,
                              const std::stop_token& stop);

} // namespace twinpics
