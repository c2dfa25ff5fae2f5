// Moving to the desktop's trash instead of deleting, and putting back.
#include "controller_fixture.h"
#include "trash.h"

#include <cstdlib>
#include <gmock/gmock.h>

namespace twinpics::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// A home trash of the test's own: XDG_DATA_HOME points into the test's tree.
class TrashTest : public ControllerTest {
protected:
    // Points the home trash at a folder inside the test tree and keeps the old value, so TearDown
    // can put it back, or unset it if it was not set.
    void SetUp() override {
        const char* old = std::getenv("XDG_DATA_HOME");
        saved_ = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        tree.folder("data");
        ::setenv("XDG_DATA_HOME", tree.path("data").c_str(), 1);
    }
    void TearDown() override {
        if (saved_)
            ::setenv("XDG_DATA_HOME", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }
    // The path where a trashed file with this name lands, relative to the tree.
    std::string trashed(const std::string& name) const { return "data/Trash/files/" + name; }
    // The .trashinfo text kept for a trashed name; it reads as empty when that file is missing.
    std::string info(const std::string& name) const {
        return tree.read("data/Trash/info/" + name + ".trashinfo");
    }

private:
    std::optional<std::string> saved_;
};

TEST_F(TrashTest, MovesTheFileWithWhatFileManagersNeedToPutItBack) {
    tree.file("caf\xe9 50%.jpg", "bytes");
    const auto result = moveToTrash(tree.path("caf\xe9 50%.jpg"));
    ASSERT_TRUE(std::holds_alternative<TrashedFile>(result));
    EXPECT_FALSE(tree.exists("caf\xe9 50%.jpg"));
    EXPECT_EQ(tree.read(trashed("caf\xe9 50%.jpg")), "bytes");
    // The name's bytes as they are, escaped as in URLs; the date in local time.
    const std::string text = info("caf\xe9 50%.jpg");
    // Each byte outside the plain set becomes %XX: the space becomes %20 and the percent sign %25.
    EXPECT_THAT(text, StartsWith("[Trash Info]\nPath=" + tree.root() + "/caf%E9%2050%25.jpg\n"));
    EXPECT_THAT(text, ::testing::MatchesRegex(
                          "(.|\n)*DeletionDate=[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}\n"));
}

// The data folder does not exist yet and its path has a space in it; moving to the trash must
// create every folder on the way.
TEST_F(TrashTest, MakesTheTrashAndTheFoldersAboveIt) {
    ::setenv("XDG_DATA_HOME", tree.path("new account/.local/share").c_str(), 1);
    tree.file("photo.jpg", "bytes");
    ASSERT_TRUE(std::holds_alternative<TrashedFile>(moveToTrash(tree.path("photo.jpg"))));
    EXPECT_EQ(tree.read("new account/.local/share/Trash/files/photo.jpg"), "bytes");
}

// The second photo.jpg must not replace the first, so it gets the suffix ".2", and its info file
// is named to match.
TEST_F(TrashTest, GivesASecondFileOfOneNameANameOfItsOwn) {
    tree.file("a/photo.jpg", "first");
    tree.file("b/photo.jpg", "second");
    moveToTrash(tree.path("a/photo.jpg"));
    const auto second = std::get<TrashedFile>(moveToTrash(tree.path("b/photo.jpg")));
    EXPECT_EQ(tree.read(trashed("photo.jpg")), "first");
    EXPECT_EQ(second.trashedPath, tree.path(trashed("photo.jpg.2")));
    EXPECT_THAT(info("photo.jpg.2"), HasSubstr("Path=" + tree.path("b/photo.jpg") + "\n"));
}

// A file in the trash whose info is gone (another program stopped half way) is still a file.
TEST_F(TrashTest, NeverMovesOverAFileLeftInTheTrashWithoutItsInfo) {
    // A trashed file with no info entry still blocks its name, so the new file also gets ".2".
    tree.file("data/Trash/files/photo.jpg", "left behind");
    tree.folder("data/Trash/info");
    tree.file("photo.jpg", "new");
    const auto moved = std::get<TrashedFile>(moveToTrash(tree.path("photo.jpg")));
    EXPECT_EQ(tree.read(trashed("photo.jpg")), "left behind");
    EXPECT_EQ(moved.trashedPath, tree.path(trashed("photo.jpg.2")));
    EXPECT_EQ(tree.read(trashed("photo.jpg.2")), "new");
}

// A restore while another file holds the name must fail with EEXIST and move nothing. Once the
// name is free the restore succeeds and the info entry is removed.
TEST_F(TrashTest, PutsBackOnlyWhereNothingHasTakenTheName) {
    tree.file("photo.jpg", "old");
    const auto moved = std::get<TrashedFile>(moveToTrash(tree.path("photo.jpg")));
    tree.file("photo.jpg", "new");
    EXPECT_EQ(restoreFromTrash(moved).value().code, EEXIST);
    EXPECT_EQ(tree.read("photo.jpg"), "new");
    EXPECT_EQ(tree.read(trashed("photo.jpg")), "old");
    ::unlink(tree.path("photo.jpg").c_str());
    EXPECT_FALSE(restoreFromTrash(moved).has_value());
    EXPECT_EQ(tree.read("photo.jpg"), "old");
    EXPECT_FALSE(tree.exists("data/Trash/info/photo.jpg.trashinfo"));
}

// Deleting the right file a moves it to the trash, counts one trashed file and makes a undoable.
// The undo puts a back, so its list slot reads a.jpg again, and the next skip goes on from (b, c)
// to (a, c).
TEST_F(TrashTest, TheReviewMovesToTheTrashAndUndoPutsTheEntryBack) {
    tree.file("pics/a.jpg", "same");
    tree.file("pics/b.jpg", "same");
    tree.file("pics/c.jpg", "same");
    controller.setMoveToTrash(true);
    controller.confirm(0);
    controller.applicationOpenFile(tree.path("pics")); // (b, a)
    controller.deleteRightImage();                     // a to the trash; (b, c)
    EXPECT_FALSE(tree.exists("pics/a.jpg"));
    EXPECT_EQ(controller.summary().undoable, tree.path("pics/a.jpg"));
    EXPECT_EQ(controller.summary().scan.filesTrashed, 1u);
    ASSERT_TRUE(controller.undoLastMove());
    EXPECT_EQ(tree.read("pics/a.jpg"), "same");
    EXPECT_EQ(files()[1], "a.jpg");
    EXPECT_EQ(controller.summary().scan.filesTrashed, 0u);
    EXPECT_FALSE(controller.summary().undoable.has_value());
    // The walk goes on forward from the pair on display.
    controller.skip();
    EXPECT_EQ(shownPairs(), (Pairs{{"b.jpg", "a.jpg"}, {"b.jpg", "c.jpg"}, {"a.jpg", "c.jpg"}}));
}

// A trash that cannot be made (its folder is a file here) leaves the file where it is.
TEST_F(TrashTest, AFileThatCannotBeTrashedIsKeptAndTheUserTold) {
    // XDG_DATA_HOME names a regular file, so no trash folder can be made under it.
    tree.file("not-a-folder", "");
    ::setenv("XDG_DATA_HOME", tree.path("not-a-folder").c_str(), 1);
    tree.file("pics/a.jpg", "same");
    tree.file("pics/b.jpg", "same");
    controller.setMoveToTrash(true);
    controller.confirm(0);
    controller.applicationOpenFile(tree.path("pics"));
    controller.deleteRightImage();
    // Both copies must stay on disk, one failure must name the file that could not be moved, and
    // its list slot must not be marked as removed.
    EXPECT_TRUE(tree.exists("pics/a.jpg"));
    EXPECT_TRUE(tree.exists("pics/b.jpg"));
    ASSERT_EQ(controls.failures.size(), 1u);
    EXPECT_THAT(controls.failures[0], HasSubstr("Could not move to the trash"));
    EXPECT_THAT(controls.failures[0], HasSubstr(tree.path("pics/b.jpg")));
    EXPECT_EQ(files()[1], "b.jpg"); // the pair was (a, b)
}

} // namespace
} // namespace twinpics::testing
