#pragma once

#include "tree_shapes.h"

#include <cstdint>
#include <string>

namespace twinpics::bench {

// What a written tree holds; pairs counts the pairs of identical candidate files, which is
// what twinpics-walk must print.
struct TreeSummary {
    std::uint64_t files = 0;
    std::uint64_t folders = 0;
    std::uint64_t candidates = 0;
    std::uint64_t pairs = 0;
    std::uint64_t bytes = 0; // the files' sizes added up, sparse parts included
};

// Writes the tree into the folder dir, which must not exist yet. Throws std::runtime_error.
TreeSummary writeTree(const TreeShape& shape, const std::string& dir, std::uint64_t seed);

// The giants: two identical sparse files of 4 GiB, two more that differ from them and from
// each other in their last byte only, and two identical files of 300 MiB of random bytes.
TreeSummary writeGiants(const std::string& dir, std::uint64_t seed);

// Creates a file that must not exist yet and writes size bytes to it.
void writeNewFile(const std::string& path, const char* data, std::uint64_t size);

// Creates the folder path and the folders above it that are missing.
void makeFolders(const std::string& path);

// Throws std::runtime_error naming what failed and errno's reason.
[[noreturn]] void failWithErrno(const std::string& what);

} // namespace twinpics::bench
