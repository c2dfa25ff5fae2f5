#include "content_index.h"

#include "deep_path.h"
#include "file_compare.h"
#include "run_sift.h"
#include "scan_state.h"

#include <algorithm>

namespace twinpics {
namespace {

// Where a walk over the entries one by one stops after a run: the first live entry past it,
// which has another size, or the number of entries.
std::int32_t walkStop(const ScanState& state, std::int32_t last) {
    std::int32_t stop = last + 1;
    while (state.isIndex(stop) && !state.isLive(stop))
        ++stop;
    return stop;
}

using FileKey = std::pair<std::uint64_t, std::uint64_t>; // device and inode

FileKey keyOf(const FileIdentity& identity) {
    return {identity.device, identity.inode};
}

std::uint64_t pairsOf(std::uint64_t count) {
    return count < 2 ? 0 : count * (count - 1) / 2;
}

// Pairs among count files of which some are one file reached under several names: those
// groups are given by their sizes.
std::uint64_t pairsAmong(std::uint64_t count, const std::map<FileKey, std::uint64_t>& same) {
    std::uint64_t pairs = pairsOf(count);
    for (const auto& [file, names] : same)
        pairs -= pairsOf(names);
    return pairs;
}

} // namespace

// The lists are sorted by size, so a run is found by bisection without a pass over it.
ContentIndex::Run ContentIndex::runOf(const ScanState& state, std::int32_t entry) {
    const auto& sizes = state.sizeArray;
    const auto at = sizes.begin() + entry;
    const auto first = std::lower_bound(sizes.begin(), at, *at);
    const auto end = std::upper_bound(at, sizes.end(), *at);
    return {static_cast<std::int32_t>(first - sizes.begin()),
            static_cast<std::int32_t>(end - sizes.begin()) - 1};
}

ContentIndex::Twin ContentIndex::nextTwin(const ScanState& state, std::int32_t left,
                                          std::int32_t after, const std::stop_token& stop) {
    const Run run = runOf(state, left);
    const Twin none{walkStop(state, run.last), false};
    if (after >= run.last)
        return none;
    // A size that only two files have: one comparison settles it, so nothing is kept, unless
    // the run was sifted ahead already.
    if (run.last - run.first == 1 && !runs_.contains(run.first)) {
        if (!state.isLive(run.last))
            return none;
        const Sameness sameness =
            compareContents(state.fullPath(left), state.fullPath(run.last), tally_, stop);
        if (sameness == Sameness::stopped)
            return {run.last, false};
        return sameness == Sameness::identical ? Twin{run.last, true} : none;
    }
    SiftedRun* sift = sifted(state, run, stop);
    if (sift == nullptr)
        return {after, false};
    const std::int32_t leftClass = sift->classOf[static_cast<std::size_t>(left - run.first)];
    if (leftClass < 0)
        return none;
    const auto& members = sift->members[static_cast<std::size_t>(leftClass)];
    for (auto next = std::upper_bound(members.begin(), members.end(), after); next != members.end();
         ++next) {
        if (!state.isLive(*next))
            continue;
        if (stillTwins(state, *sift, run, left, *next, stop))
            return {*next, true};
        if (stop.stop_requested())
            return {*next, false};
    }
    return none;
}

ContentIndex::SiftedRun* ContentIndex::sifted(const ScanState& state, const Run& run,
                                              const std::stop_token& stop) {
    if (const auto known = runs_.find(run.first); known != runs_.end())
        return &known->second;
    SiftedRun result;
    result.startedAt = fileClockSeconds();
    // Entries deleted before the run is reached take no part.
    std::vector<std::int32_t> live;
    for (std::int32_t entry = run.first; entry <= run.last; ++entry)
        if (state.isLive(entry))
            live.push_back(entry);
    const auto sift = siftFiles(
        live.size(), [&](std::size_t file) { return state.fullPath(live[file]); }, tally_, stop);
    if (!sift)
        return nullptr;
    const auto length = static_cast<std::size_t>(run.last - run.first + 1);
    result.classOf.assign(length, -1);
    result.identities.resize(length);
    result.checkedAt.resize(length);
    result.members.resize(static_cast<std::size_t>(sift->classes));
    for (std::size_t file = 0; file < live.size(); ++file) {
        const std::int32_t id = sift->classOf[file];
        if (id < 0)
            continue;
        const auto at = static_cast<std::size_t>(live[file] - run.first);
        result.classOf[at] = id;
        result.identities[at] = sift->identities[file];
        result.members[static_cast<std::size_t>(id)].push_back(live[file]);
    }
    return &runs_.emplace(run.first, std::move(result)).first->second;
}

// Both files must still be what they were when their class was made, and two files rather
// than one reached twice; a pair of which either has changed since is compared afresh.
bool ContentIndex::stillTwins(const ScanState& state, SiftedRun& sift, const Run& run,
                              std::int32_t left, std::int32_t right, const std::stop_token& stop) {
    const auto recorded = [&](std::int32_t entry) -> const FileIdentity& {
        return sift.identities[static_cast<std::size_t>(entry - run.first)];
    };
    if (unchangedSinceSift(state, sift, run, left) && unchangedSinceSift(state, sift, run, right))
        return !recorded(left).sameFileAs(recorded(right));
    return compareContents(state.fullPath(left), state.fullPath(right), tally_, stop) ==
           Sameness::identical;
}

// A look at the file's identity, kept for a moment: a class of k copies shows k(k - 1) / 2
// pairs in a row, and they need no more than k looks. A change within that moment would go
// unseen until the next look; a deletion compares both files afresh in any case.
bool ContentIndex::unchangedSinceSift(const ScanState& state, SiftedRun& sift, const Run& run,
                                      std::int32_t entry) {
    constexpr auto lookKept = std::chrono::milliseconds(250);
    const auto at = static_cast<std::size_t>(entry - run.first);
    const Clock::time_point now = Clock::now();
    if (sift.checkedAt[at] != Clock::time_point{} && now - sift.checkedAt[at] < lookKept)
        return true;
    const FileIdentity& recorded = sift.identities[at];
    struct stat status {};
    if (!recorded.settledBefore(sift.startedAt) || statDeep(state.fullPath(entry), status) != 0 ||
        identityOf(status) != recorded)
        return false;
    sift.checkedAt[at] = now;
    return true;
}

bool ContentIndex::siftAhead(const ScanState& state, std::int32_t after,
                             const std::stop_token& stop) {
    for (std::int32_t first = std::max(after, 0); state.isIndex(first);) {
        const Run run = runOf(state, first);
        if (run.last > run.first && sifted(state, run, stop) == nullptr)
            return false;
        first = run.last + 1;
    }
    return true;
}

DuplicateCensus ContentIndex::census(const ScanState& state, std::int32_t left,
                                     std::int32_t right) const {
    DuplicateCensus total;
    for (const auto& [first, sift] : runs_) {
        if (first + static_cast<std::int32_t>(sift.classOf.size()) <= left)
            continue; // passed
        for (const auto& members : sift.members) {
            const DuplicateCensus part = censusOfClass(state, sift, members, left, right);
            total.pairsAfter += part.pairsAfter;
            total.redundantBytes += part.redundantBytes;
        }
    }
    return total;
}

// Names of one file count once: deleting one of them frees nothing, and they are no pair.
// What the walk has passed (members before left) counts no more.
DuplicateCensus ContentIndex::censusOfClass(const ScanState& state, const SiftedRun& sift,
                                            const std::vector<std::int32_t>& members,
                                            std::int32_t left, std::int32_t right) const {
    const std::int32_t first = runOf(state, members.front()).first;
    const auto file = [&](std::int32_t entry) {
        return keyOf(sift.identities[static_cast<std::size_t>(entry - first)]);
    };
    const bool leftIsMember =
        state.isLive(left) && std::binary_search(members.begin(), members.end(), left);
    std::map<FileKey, std::uint64_t> later; // the members after left, by file
    std::uint64_t laterCount = 0;
    std::uint64_t twinsOfLeft = 0; // after right
    for (const std::int32_t member : members) {
        if (member <= left || !state.isLive(member))
            continue;
        ++later[file(member)];
        ++laterCount;
        if (leftIsMember && member > right && file(member) != file(left))
            ++twinsOfLeft;
    }
    std::uint64_t files = later.size();
    if (leftIsMember && !later.contains(file(left)))
        ++files;
    const std::uint64_t size = state.sizeArray[static_cast<std::size_t>(members.front())];
    return {pairsAmong(laterCount, later) + twinsOfLeft, files > 1 ? (files - 1) * size : 0};
}

void ContentIndex::forgetRunOf(const ScanState& state, std::int32_t entry) {
    runs_.erase(runOf(state, entry).first);
}

} // namespace twinpics
