/*
 * Checks that listTree reports every entry below a root once, as paths relative to that root, in
 * depth-first byte order, without entering linked folders and without stopping at a folder it
 * cannot read. It also covers roots that are missing, not a folder, spelled with extra separators,
 * or nested deeper than PATH_MAX, and the FileError a failed root returns.
 */
#include "file_tree.h"
#include "temp_tree.h"

#include <climits>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace twinpics {
namespace {

using ::testing::ElementsAre;
using testing::TempTree;

// Collects the paths in the order the callback sees them and drops the error result, which the
// last test checks on its own.
std::vector<std::string> listing(const std::string& root) {
    std::vector<std::string> entries;
    listTree(root, [&](const TreeEntry& entry) { entries.emplace_back(entry.path); });
    return entries;
}

// Byte order puts 'B' (0x42) before 'a' (0x61) and the 0xff byte last. Each folder comes just
// before its contents, and hidden and empty entries are listed too.
TEST(FileTree, ListsEveryEntryDepthFirstInByteOrder) {
    TempTree tree;
    tree.file("b.jpg", "x");
    tree.file("a/z.jpg", "x");
    tree.file("a/.hidden.jpg", "x");
    tree.file("B.jpg", "x");
    tree.file("\xff-not-utf8.jpg", "x");
    tree.folder("a/empty");
    EXPECT_THAT(listing(tree.root()), ElementsAre("B.jpg", "a", "a/.hidden.jpg", "a/empty",
                                                  "a/z.jpg", "b.jpg", "\xff-not-utf8.jpg"));
}

// Both links are listed as entries, but neither is entered; entering "up", which leads back to its
// own parent, would never end.
TEST(FileTree, ListsLinksToFoldersWithoutEnteringThem) {
    TempTree tree;
    tree.file("real/photo.jpg", "x");
    tree.symlink("..", "real/up");
    tree.symlink(tree.path("real"), "again");
    EXPECT_THAT(listing(tree.root()), ElementsAre("again", "real", "real/photo.jpg", "real/up"));
}

TEST(FileTree, GivesNothingForARootThatIsNoFolder) {
    TempTree tree;
    tree.file("photo.jpg", "x");
    EXPECT_THAT(listing(tree.path("photo.jpg")), ElementsAre());
    EXPECT_THAT(listing(tree.path("missing")), ElementsAre());
}

TEST(FileTree, RootEndingWithASeparatorGivesTheSameEntries) {
    TempTree tree;
    tree.file("a/b.jpg", "x");
    EXPECT_EQ(listing(tree.root() + "/"), listing(tree.root()));
}

// The locked folder is still listed, but its contents are not; its mode is set back before the
// check so the tree can be removed afterwards.
TEST(FileTree, PassesOverAFolderThatCannotBeRead) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits stop nothing for root";
    TempTree tree;
    tree.file("locked/inside.jpg", "x");
    tree.file("open.jpg", "x");
    ASSERT_EQ(::chmod(tree.path("locked").c_str(), 0), 0);
    const auto entries = listing(tree.root());
    ::chmod(tree.path("locked").c_str(), 0700);
    EXPECT_THAT(entries, ElementsAre("locked", "open.jpg"));
}

// 300 folders plus the file make 301 entries, and the file, being deepest, comes last.
TEST(FileTree, WalksDeepTrees) {
    TempTree tree;
    const std::string deep = testing::nestedFolders(300);
    tree.file(deep + "bottom.jpg", "x");
    const auto entries = listing(tree.root());
    ASSERT_EQ(entries.size(), 301u);
    EXPECT_EQ(entries.back(), deep + "bottom.jpg");
}

// Below PATH_MAX bytes of path the kernel refuses a whole path: the listing goes folder by
// folder, so how the root is spelled makes no difference either.
TEST(FileTree, ListsTreesNestedDeeperThanAPathCanBeLong) {
    TempTree tree;
    const std::string deep = testing::nestedFolders(3000);
    tree.file(deep + "bottom.jpg", "x");
    ASSERT_GT(tree.path(deep).size(), std::size_t{PATH_MAX});
    // A trailing "//" and a "./d/.." detour must change neither the count nor the paths reported.
    for (const std::string& root : {tree.root(), tree.root() + "//", tree.root() + "/./d/.."}) {
        const auto entries = listing(root);
        ASSERT_EQ(entries.size(), 3001u) << root;
        EXPECT_EQ(entries.back(), deep + "bottom.jpg") << root;
    }
}

// The error keeps the errno code and the root exactly as it was passed in; a valid root gives no
// error.
TEST(FileTree, TellsWhyARootCannotBeListed) {
    TempTree tree;
    tree.file("photo.jpg", "x");
    const auto errorFor = [](const std::string& root) {
        return listTree(root, [](const TreeEntry&) {});
    };
    EXPECT_EQ(errorFor(tree.path("photo.jpg")).value().code, ENOTDIR);
    EXPECT_EQ(errorFor(tree.path("missing")).value().code, ENOENT);
    EXPECT_EQ(errorFor(tree.path("missing")).value().path, tree.path("missing"));
    EXPECT_FALSE(errorFor(tree.root()).has_value());
}

} // namespace
} // namespace twinpics
