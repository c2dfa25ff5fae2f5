// The duplicate remover must never lose the last copy of a picture, never hang on odd
// entries and never mistake one name for another.
#include "controller_fixture.h"
#include "undeletable.h"

#include <gmock/gmock.h>

namespace twinpics::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Pairs = std::vector<std::pair<std::string, std::string>>;

using OddEntries = ControllerTest;

// A symbolic link and a hard link make one file reachable under three names: all three are listed,
// but none of them pairs with another.
TEST_F(OddEntries, OneFileReachedTwiceIsNoPair) {
    tree.file("photo.jpg", "only copy");
    tree.symlink("photo.jpg", "link.jpg");
    tree.hardLink("photo.jpg", "hard.jpg");
    controller.applicationOpenFile(tree.root());
    EXPECT_EQ(files().size(), 3u);
    EXPECT_EQ(shownPairs(), Pairs{});
}

// Reading a FIFO waits for a writer and /dev/zero never ends, so the scan must not read these
// entries; folders named as pictures must not pair either. Only a and b pair, and the skip ends
// the walk.
TEST_F(OddEntries, FifosDevicesAndFoldersNeitherHangNorPair) {
    tree.fifo("pipe.jpg");
    tree.fifo("pipe2.jpg");
    tree.symlink("/dev/zero", "zero.jpg");
    tree.symlink("/dev/zero", "zero2.jpg");
    tree.folder("empty.jpg");
    tree.folder("empty2.jpg");
    tree.file("a.jpg", "same");
    tree.file("b.jpg", "same");
    controller.applicationOpenFile(tree.root());
    controller.skip();
    EXPECT_EQ(shownPairs(), (Pairs{{"a.jpg", "b.jpg"}}));
}

// Five copies under names with raw high bytes, a newline, a leading dash, spaces and a percent
// sign. Four right deletions with confirmation off must leave exactly one copy, and every shown
// name must match a created name byte for byte.
TEST_F(OddEntries, AwkwardNamesAreFoundShownAndRemovedAsTheyAre) {
    const std::vector<std::string> names = {"\xff\xfe latin1 \xe9.jpg", "new\nline.jpg", "-rf.jpg",
                                            " spaced .jpg", "100%d.jpg"};
    for (const auto& name : names)
        tree.file(name, "same bytes");
    controller.applicationOpenFile(tree.root());
    controller.confirm(0);
    for (std::size_t k = 1; k < names.size(); ++k)
        controller.deleteRightImage();
    int left = 0;
    for (const auto& name : names)
        left += tree.exists(name) ? 1 : 0;
    EXPECT_EQ(left, 1);
    EXPECT_EQ(shownPairs().size(), names.size() - 1);
    for (const auto& [leftName, rightName] : shownPairs()) {
        EXPECT_THAT(names, ::testing::Contains(leftName));
        EXPECT_THAT(names, ::testing::Contains(rightName));
    }
}

// 3000 levels of "d/" make a folder path of 6000 characters, longer than a path may be. Two right
// deletions must remove two of the three copies without any failure.
TEST_F(OddEntries, PairsDeeperThanAPathCanBeLongAreFoundAndDeleted) {
    const std::string deep = nestedFolders(3000);
    tree.file(deep + "a.jpg", "same");
    tree.file(deep + "b.jpg", "same");
    tree.file("top.jpg", "same");
    controller.applicationOpenFile(tree.root());
    controller.confirm(0);
    controller.deleteRightImage();
    controller.deleteRightImage();
    EXPECT_EQ(shownPairs().size(), 2u);
    EXPECT_EQ(controls.failures, std::vector<std::string>{});
    EXPECT_EQ(tree.exists(deep + "a.jpg") + tree.exists(deep + "b.jpg") + tree.exists("top.jpg"),
              1);
}

// The disk may change between showing a pair and the user's answer.
class ChangedAfterShown : public ControllerTest {
protected:
    // The scan shows (b, a); confirmation is off, so deletions go ahead at once without an alert.
    void SetUp() override {
        tree.file("a.jpg", "same");
        tree.file("b.jpg", "same");
        tree.file("c.jpg", "same");
        scanTree(); // shows (b, a)
        controller.confirm(0);
    }
    // After a refused deletion, b is still on disk, exactly one failure names b and the reason,
    // b's slot in the list is not marked removed, and the walk goes on to (b, c).
    void expectKeptWith(const std::string& reason) {
        EXPECT_TRUE(tree.exists("b.jpg"));
        ASSERT_EQ(controls.failures.size(), 1u);
        EXPECT_THAT(controls.failures[0], HasSubstr(fullPath("b.jpg")));
        EXPECT_THAT(controls.failures[0], HasSubstr(reason));
        EXPECT_EQ(files()[0], "b.jpg");
        // Goes on as after a refusal: the same left file with the next right file.
        EXPECT_EQ(shownPairs(), (Pairs{{"b.jpg", "c.jpg"}}));
    }
};

// The right copy is removed from disk after the pair was shown, so removing the left file is
// refused.
TEST_F(ChangedAfterShown, KeepsTheFileWhenItsCopyIsGone) {
    ASSERT_EQ(::unlink(tree.path("a.jpg").c_str()), 0);
    controller.deleteLeftImage();
    expectKeptWith("no longer exists");
}

// "edit" has the same 4 bytes of length as "same", so only a comparison of the contents can see
// that the copy changed.
TEST_F(ChangedAfterShown, KeepsTheFileWhenItsCopyChanged) {
    tree.file("a.jpg", "edit");
    controller.deleteLeftImage();
    expectKeptWith("no longer identical");
}

// a now shares b's inode, so the two names are no longer two copies.
TEST_F(ChangedAfterShown, KeepsTheFileWhenItsCopyIsNowTheSameFile) {
    ASSERT_EQ(::unlink(tree.path("a.jpg").c_str()), 0);
    tree.hardLink("b.jpg", "a.jpg");
    controller.deleteLeftImage();
    expectKeptWith("same file");
}

// Here the left file changed and the right one was answered, so the right file is the one kept and
// named.
TEST_F(ChangedAfterShown, KeepsTheRightFileWhenTheLeftOneChanged) {
    tree.file("b.jpg", "edit");
    controller.deleteRightImage();
    EXPECT_TRUE(tree.exists("a.jpg"));
    ASSERT_EQ(controls.failures.size(), 1u);
    EXPECT_THAT(controls.failures[0], HasSubstr(fullPath("a.jpg")));
}

// The scan runs before the folder is locked; the test is skipped where the lock cannot take
// effect. The failure must carry the system's error text, and the list and the walk go on as after
// a refusal.
TEST_F(ControllerTest, AFailedRemovalIsReportedAndChangesNothing) {
    tree.file("locked/a.jpg", "same");
    tree.file("locked/b.jpg", "same");
    tree.file("locked/c.jpg", "same");
    scanTree(); // shows (b, a)
    controller.confirm(0);
    const Undeletable lock(tree.path("locked"));
    if (!lock.active())
        GTEST_SKIP() << "this file system cannot make a folder undeletable";
    controller.deleteLeftImage();
    EXPECT_TRUE(tree.exists("locked/b.jpg"));
    ASSERT_EQ(controls.failures.size(), 1u);
    EXPECT_THAT(controls.failures[0], HasSubstr(fullPath("locked/b.jpg")));
    EXPECT_THAT(controls.failures[0], ::testing::AnyOf(HasSubstr("Operation not permitted"),
                                                       HasSubstr("Permission denied")));
    EXPECT_THAT(files(), ElementsAre("locked/b.jpg", "locked/a.jpg", "locked/c.jpg"));
    EXPECT_EQ(shownPairs(), (Pairs{{"locked/b.jpg", "locked/c.jpg"}}));
}

} // namespace
} // namespace twinpics::testing
