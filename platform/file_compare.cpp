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

// One side of a comparison: where it has got to, and its digest when one is asked for.
class Side {
public:
    Side(const RegularFile& file, bool digest) : file_(file) {
        if (digest)
            digest_.emplace();
    }

    bool wanted(bool differed) const { return !done_ && (!differed || digest_); }

    // Reads the block at offset; false on a read error.
    bool read(char* block, std::size_t size, std::int64_t offset) {
        count_ = file_.readAt(block, size, offset);
        if (count_ < 0)
            return false;
        if (digest_)
            digest_->add(block, static_cast<std::size_t>(count_));
        done_ = static_cast<std::size_t>(count_) < size;
        return true;
    }

    std::size_t count() const { return static_cast<std::size_t>(count_); }
    std::optional<Digest> digest() const {
        return digest_ ? std::optional(digest_->digest()) : std::nullopt;
    }

private:
    const RegularFile& file_;
    std::optional<DigestStream> digest_;
    ssize_t count_ = 0;
    bool done_ = false;
};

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

StreamComparison compareStreams(const RegularFile& first, const RegularFile& second,
                                bool digestFirst, bool digestSecond, const std::stop_token& stop) {
    char* firstBlock = blockPair();
    char* secondBlock = firstBlock + blockSize;
    Side a(first, digestFirst);
    Side b(second, digestSecond);
    bool differed = false;
    std::int64_t offset = 0;
    for (std::size_t size = firstBlockSize; a.wanted(differed) || b.wanted(differed);
         offset += static_cast<std::int64_t>(size), size = blockSize) {
        if (stop.stop_requested())
            return {Sameness::stopped, std::nullopt, std::nullopt};
        if (!digestFirst && !digestSecond && size == blockSize)
            offset = pastCommonHole(first, second, offset);
        const bool readA = a.wanted(differed);
        const bool readB = b.wanted(differed);
        if ((readA && !a.read(firstBlock, size, offset)) ||
            (readB && !b.read(secondBlock, size, offset)))
            return {Sameness::unreadable, std::nullopt, std::nullopt};
        // While no difference is known both sides are read, block for block.
        if (!differed)
            differed =
                a.count() != b.count() || std::memcmp(firstBlock, secondBlock, a.count()) != 0;
    }
    return {differed ? Sameness::different : Sameness::identical, a.digest(), b.digest()};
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
    return compareStreams(a, b, false, false, stop).sameness;
}

} // namespace twinpics
