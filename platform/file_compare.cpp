#include "file_compare.h"

#include <array>
#include <cstring>
#include <memory>

namespace twinpics {
namespace {

constexpr std::size_t blockSize = 256 * 1024;
// Files of one size mostly differ early (headers, the first scan lines), so a short first
// read settles most comparisons without the cost of a full block.
constexpr std::size_t firstBlockSize = 4 * 1024;

// Two blocks for each thread that compares: comparisons come by the thousand.
char* blockPair() {
    thread_local const auto buffers = std::make_unique<std::array<char, 2 * blockSize>>();
    return buffers->data();
}

// Where both files have a hole at offset, both read zeros up to where either has data
// again: a sparse disk image or a preallocated file compares in no time.
std::int64_t pastCommonHole(const RegularFile& first, const RegularFile& second,
                            std::int64_t offset) {
    if (!first.isSparse() || !second.isSparse())
        return offset;
    return std::min(first.nextData(offset), second.nextData(offset));
}

} // namespace

Sameness compareStreams(const RegularFile& first, const RegularFile& second,
                        const std::stop_token& stop) {
    char* firstBlock = blockPair();
    char* secondBlock = firstBlock + blockSize;
    std::int64_t offset = 0;
    for (std::size_t size = firstBlockSize;;
         offset += static_cast<std::int64_t>(size), size = blockSize) {
        if (stop.stop_requested())
            return Sameness::stopped;
        if (size == blockSize)
            offset = pastCommonHole(first, second, offset);
        const ssize_t a = first.readAt(firstBlock, size, offset);
        const ssize_t b = second.readAt(secondBlock, size, offset);
        if (a < 0 || b < 0)
            return Sameness::unreadable;
        if (a != b || std::memcmp(firstBlock, secondBlock, static_cast<std::size_t>(a)) != 0)
            return Sameness::different;
        if (static_cast<std::size_t>(a) < size)
            return Sameness::identical;
    }
}

std::optional<Digest> wholeDigest(const RegularFile& file, const std::stop_token& stop) {
    char* block = blockPair();
    DigestStream digest;
    for (std::int64_t offset = 0;; offset += static_cast<std::int64_t>(blockSize)) {
        if (stop.stop_requested())
            return std::nullopt;
        const ssize_t count = file.readAt(block, blockSize, offset);
        if (count < 0)
            return std::nullopt;
        digest.add(block, static_cast<std::size_t>(count));
        if (static_cast<std::size_t>(count) < blockSize)
            return digest.digest();
    }
}

Sameness compareContents(const std::string& first, const std::string& second, ReadTally& tally,
                         const std::stop_token& stop) {
    const RegularFile a(first, tally);
    const RegularFile b(second, tally);
    if (!a.isOpen() || !b.isOpen())
        return Sameness::unreadable;
    if (a.identity().sameFileAs(b.identity()))
        return Sameness::sameFile;
    if (a.size() != b.size())
        return Sameness::different;
    return compareStreams(a, b, stop);
}

} // namespace twinpics
