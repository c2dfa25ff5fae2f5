#include "run_sift.h"

#include "digest.h"
#include "file_compare.h"

#include <algorithm>
#include <array>
#include <span>

namespace twinpics {
namespace {

// Long enough to take in a picture's header and its first bytes of data.
constexpr std::int64_t edgeBlock = 4096;
// In a large run of one size the files mostly share their header (a scanner's pages, a
// camera's raw files), so there each file's tail is read in the same visit as its head.
constexpr std::size_t largeRun = 64;

struct Candidate {
    std::size_t file;
    FileIdentity identity;
    Digest head;
    Digest tail;
    std::optional<Digest> whole;
    bool dropped = false;
    bool tailRead = false;
};

std::optional<Digest> edgeDigest(const RegularFile& file, std::int64_t offset) {
    std::array<char, edgeBlock> block;
    const std::int64_t size = std::min(edgeBlock, file.size() - offset);
    if (file.readAt(block.data(), static_cast<std::size_t>(size), offset) != size)
        return std::nullopt;
    return digestOf(block.data(), static_cast<std::size_t>(size));
}

auto headKey(const Candidate& c) {
    return std::tuple(c.identity.size, c.head.low, c.head.high);
}
auto edgesKey(const Candidate& c) {
    return std::tuple(c.identity.size, c.head.low, c.head.high, c.tail.low, c.tail.high);
}

// Calls each with every run of two or more neighbours of equal key in sorted candidates.
template <typename Key, typename Each>
void forEachGroup(std::span<Candidate> candidates, Key key, Each each) {
    std::sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
        return std::tuple(key(a), a.file) < std::tuple(key(b), b.file);
    });
    for (std::size_t first = 0; first < candidates.size();) {
        std::size_t end = first + 1;
        while (end < candidates.size() && key(candidates[end]) == key(candidates[first]))
            ++end;
        if (end - first >= 2)
            each(candidates.subspan(first, end - first));
        first = end;
    }
}

class Sifter {
public:
    Sifter(const PathOf& pathOf, ReadTally& tally, const std::stop_token& stop)
        : pathOf_(pathOf), tally_(tally), stop_(stop) {}

    std::optional<Sift> run(std::size_t count) {
        std::vector<Candidate> candidates = readHeads(count);
        forEachGroup(candidates, headKey, [&](std::span<Candidate> group) { readTails(group); });
        std::erase_if(candidates, [](const Candidate& c) { return c.dropped; });
        forEachGroup(candidates, edgesKey, [&](std::span<Candidate> group) { classify(group); });
        if (stop_.stop_requested())
            return std::nullopt;
        return std::move(sift_);
    }

private:
    std::vector<Candidate> readHeads(std::size_t count) {
        sift_.classOf.assign(count, -1);
        sift_.identities.resize(count);
        std::vector<Candidate> candidates;
        for (std::size_t file = 0; file < count && !stop_.stop_requested(); ++file) {
            const RegularFile opened(pathOf_(file), tally_);
            const auto head = opened.isOpen() ? edgeDigest(opened, 0) : std::nullopt;
            if (!head)
                continue;
            Candidate candidate{file, opened.identity(), *head, *head, std::nullopt};
            if (count > largeRun && opened.size() > edgeBlock) {
                const auto tail = edgeDigest(opened, opened.size() - edgeBlock);
                if (!tail)
                    continue;
                candidate.tail = *tail;
                candidate.tailRead = true;
            }
            candidates.push_back(candidate);
        }
        return candidates;
    }

    // A file no longer than one block has its whole contents in its head.
    void readTails(std::span<Candidate> group) {
        for (Candidate& c : group) {
            if (c.identity.size <= edgeBlock || c.tailRead || stop_.stop_requested())
                continue;
            const RegularFile opened(pathOf_(c.file), tally_);
            const auto tail = unchanged(opened, c) ? edgeDigest(opened, c.identity.size - edgeBlock)
                                                   : std::nullopt;
            c.dropped = !tail;
            c.tail = tail.value_or(Digest{});
        }
    }

    // Splits files alike in size, head and tail into classes of identical files.
    void classify(std::span<Candidate> group) {
        std::vector<Candidate*> representatives;
        std::vector<std::vector<std::size_t>> members;
        // Whole digests only pay when a third file may be compared with them: the first file
        // of each class but the first has one, taken when it differed from that first.
        const bool digests = group.size() > 2;
        // Every file is compared with the first class's first file before any other: it is
        // kept open.
        std::optional<RegularFile> first;
        for (Candidate& file : group) {
            std::size_t joined = 0;
            while (joined < representatives.size() &&
                   !sameBytes(file, *representatives[joined], digests,
                              joined == 0 ? &*first : nullptr))
                ++joined;
            if (file.dropped || stop_.stop_requested())
                continue;
            if (joined == representatives.size()) {
                if (representatives.empty())
                    first.emplace(pathOf_(file.file), tally_);
                representatives.push_back(&file);
                members.emplace_back();
            }
            members[joined].push_back(file.file);
            sift_.identities[file.file] = file.identity;
        }
        // A class of one file (every other file of its group differed) is no class.
        for (const auto& files : members) {
            if (files.size() < 2)
                continue;
            for (const std::size_t file : files)
                sift_.classOf[file] = sift_.classes;
            ++sift_.classes;
        }
    }

    // Whether file holds the bytes of the class whose first file is representative. A file
    // that differs takes its whole digest, so that the classes after this one are passed by
    // their digests, without a read; a copy, the common case, is never hashed.
    // representativeOpen: the representative already open, or null.
    bool sameBytes(Candidate& file, Candidate& representative, bool digests,
                   const RegularFile* representativeOpen) {
        if (file.dropped || stop_.stop_requested())
            return false;
        if (file.whole && representative.whole && *file.whole != *representative.whole)
            return false;
        if (file.identity.sameFileAs(representative.identity))
            return true;
        const RegularFile a(pathOf_(file.file), tally_);
        std::optional<RegularFile> opened;
        const RegularFile& b = representativeOpen != nullptr
                                   ? *representativeOpen
                                   : opened.emplace(pathOf_(representative.file), tally_);
        if (!unchanged(a, file)) {
            file.dropped = true;
            return false;
        }
        if (!unchanged(b, representative))
            return false; // this class cannot take new members; the others still can
        const Sameness sameness = compareStreams(a, b, stop_);
        file.dropped = sameness == Sameness::unreadable;
        if (sameness == Sameness::different && digests && !file.whole)
            file.whole = wholeDigest(a, stop_);
        return sameness == Sameness::identical;
    }

    static bool unchanged(const RegularFile& opened, const Candidate& c) {
        return opened.isOpen() && opened.identity() == c.identity;
    }

    const PathOf& pathOf_;
    ReadTally& tally_;
    const std::stop_token& stop_;
    Sift sift_;
};

} // namespace

std::optional<Sift> siftFiles(std::size_t count, const PathOf& pathOf, ReadTally& tally,
                              const std::stop_token& stop) {
    return Sifter(pathOf, tally, stop).run(count);
}

} // namespace twinpics
