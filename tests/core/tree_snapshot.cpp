/*
 * Records a temporary tree before and after a scan so a test can tell whether anything was lost. A
 * recursive walk lists every entry by relative path and marks regular files, then each file gets a
 * key built from its size and digests of its contents. RandomAnswerer plays the user: for each
 * pair on display it deletes the left or the right file or skips, picking at random from a seeded
 * generator, and it logs each answer and each path it chose to delete. The intended order is
 * snapshot, walk, snapshot again, then expectNothingLost on the two snapshots and the walk.
 */
#include "tree_snapshot.h"

#include "digest.h"
#include "regular_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace twinpics::testing {
namespace {

// Uses lstat, so a link is recorded only as a name and never entered. A folder that cannot be
// opened is skipped with no error. status starts zeroed, so an entry whose lstat fails ends up as
// a name only.
void collect(const std::string& root, const std::string& relative, TreeSnapshot& into) {
    const std::string folder = relative.empty() ? root : root + "/" + relative;
    DIR* stream = ::opendir(folder.c_str());
    if (stream == nullptr)
        return;
    while (const dirent* item = ::readdir(stream)) {
        const std::string name = item->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = relative.empty() ? name : relative + "/" + name;
        struct stat status {};
        ::lstat((root + "/" + path).c_str(), &status);
        // Every entry goes into names, including folders, fifos and links; only regular files also
        // get a slot in regular, which is left empty until snapshot fills it.
        into.names.insert(path);
        if (S_ISDIR(status.st_mode))
            collect(root, path, into);
        else if (S_ISREG(status.st_mode))
            into.regular[path] = "";
    }
    ::closedir(stream);
}

std::string contentsKey(const std::string& path) {
    constexpr std::int64_t large = 64 << 20;
    constexpr std::size_t edge = 1 << 20;
    ReadTally tally;
    const RegularFile file(path, tally);
    // Files up to 64 MiB are read whole. Bigger ones are read in 1 MiB pieces: for a 100 MiB file,
    // the pieces start at 0 and at 99 MiB.
    std::string buffer(file.size() > large ? edge : static_cast<std::size_t>(file.size()), '\0');
    std::string key = std::to_string(file.size());
    // For a whole-file read, both offsets are 0, so the same digest appears twice. The key looks
    // like "size:low-high:low-high".
    for (const std::int64_t at : {std::int64_t{0}, file.size() - std::int64_t(buffer.size())}) {
        file.readAt(buffer.data(), buffer.size(), at);
        const Digest digest = digestOf(buffer.data(), buffer.size());
        key += ":" + std::to_string(digest.low) + "-" + std::to_string(digest.high);
    }
    return key;
}

} // namespace

TreeSnapshot snapshot(const TempTree& tree) {
    TreeSnapshot shot;
    collect(tree.root(), "", shot);
    // Keys are computed after the walk is done, from absolute paths that the tree builds.
    for (auto& [path, contents] : shot.regular)
        contents = contentsKey(tree.path(path));
    return shot;
}

void RandomAnswerer::answer(Controller& controller) {
    const auto& state = controller.scanState();
    // i and j index fileArray for the left and right images. Each path is looked up before the
    // delete call.
    const auto path = [&](std::int32_t k) { return state.fileArray[std::size_t(k)]; };
    // The three outcomes are equally likely. With the same seed and the same controller behaviour,
    // the walk repeats exactly.
    switch (std::uniform_int_distribution(0, 2)(random_)) {
    case 0:
        walk_.answers += 'L';
        walk_.answeredForDeletion.insert(path(state.i));
        controller.deleteLeftImage();
        break;
    case 1:
        walk_.answers += 'R';
        walk_.answeredForDeletion.insert(path(state.j));
        controller.deleteRightImage();
        break;
    default:
        walk_.answers += 'S';
        controller.skip();
    }
}

RandomWalk walkAnsweringAtRandom(Controller& controller, std::uint64_t seed) {
    RandomAnswerer answerer(seed);
    // If no pair is ever shown, the walk comes back empty.
    while (controller.hasPairOnDisplay())
        answerer.answer(controller);
    return answerer.walk();
}

void expectNothingLost(const TreeSnapshot& before, const TreeSnapshot& after,
                       const RandomWalk& walk, const std::string& trace) {
    // Contents are compared as a set, ignoring paths. A file counts as kept if any file afterwards
    // has the same key, such as a surviving duplicate.
    std::set<std::string> contentsAfter;
    for (const auto& [path, contents] : after.regular)
        contentsAfter.insert(contents);
    const std::string answers = trace + ", answers " + walk.answers;
    for (const auto& [path, contents] : before.regular)
        EXPECT_TRUE(contentsAfter.contains(contents))
            << "the contents of " << path << " are lost (" << answers << ")";
    // Names include folders. A folder that disappeared counts as lost unless its own path was
    // answered for deletion.
    for (const auto& name : before.names) {
        if (!after.names.contains(name)) {
            EXPECT_TRUE(walk.answeredForDeletion.contains(name))
                << name << " is gone without an answer to delete it (" << answers << ")";
        }
    }
}

} // namespace twinpics::testing
